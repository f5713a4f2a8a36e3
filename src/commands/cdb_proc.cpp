/*
 * Runs scripts of pipe-separated lines against a database connection so that a failed run leaves
 * no change of its own. Command counts the nesting and RunScript parses each line, finds the
 * verb's handler and calls it with a slot number and the fields. Recordsets stay open in numbered
 * slots from line to line, and after a successful run too, until Init or a failed run closes them.
 * Parameters go into messages as text and into statements as bound values. A failing step records
 * its error in shared members; the run then completes the error texts, rolls back, closes the
 * slots and calls CommandError, in that order.
 */
#include "commands/cdb_proc.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "commands/field_values.h"
#include "commands/value_text.h"
#include "platform/db/catalog.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"

namespace {

using ValueText::Lower;
using ValueText::TextOf;
using ValueText::TrimBlanks;

constexpr int32_t kNoCommandText = static_cast<int32_t>(0x80040E0Cu);
constexpr int32_t kOutOfStackSpace = 28;

// Empty fields are kept: "a||b" gives three fields, and a line without a pipe gives one. A pipe
// cannot be escaped, so no field can contain one.
std::vector<std::string> SplitPipes(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t p = line.find('|', start);
    if (p == std::string_view::npos) {
      fields.emplace_back(line.substr(start));
      return fields;
    }
    fields.emplace_back(line.substr(start, p - start));
    start = p + 1;
  }
}

// A whole number in decimal text, blanks around it allowed.
bool ParseSlot(std::string_view text, int32_t& slot) {
  std::string_view t = TrimBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // Blank text and a lone sign are not numbers.
  if (i == t.size()) return false;
  int64_t n = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    n = n * 10 + (t[i] - '0');
    // Checking after each digit keeps n far from overflowing 64 bits, however long the text is.
    // 2147483648 still passes here because, with a minus sign, it is the smallest 32-bit value;
    // without one the check after the loop refuses it.
    if (n > 2147483648LL) return false;
  }
  if (negative) n = -n;
  if (n > 2147483647LL) return false;
  slot = static_cast<int32_t>(n);
  return true;
}

}  // namespace

// Makes text fit for the inside of a quoted SQL literal: "O'Brien" becomes "O''Brien". The caller
// adds the outer quotes.
std::string CDBProc::DoubleQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  for (char c : s) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

// A property that cannot be read counts as empty text, so a computed column without a base table
// or base column does not stop the caller.
std::string CDBProc::BaseProperty(db::Field& field, const char* name) {
  try {
    return TextOf(field.Properties(name));
  } catch (const vb::Error&) {
    return {};
  }
}

// ---------------------------------------------------------------------------------------------
// Parameters

const vb::Variant* ScriptParameters::Find(std::string_view name) const {
  // The pointer refers to the stored value itself, so it must not be kept across a Remove of that
  // name or an Init, which replaces all parameters.
  auto it = values_.find(Lower(name));
  return it == values_.end() ? nullptr : &it->second;
}

// An unset name gives a default variant here; a caller that must tell "unset" from "set but empty"
// needs Find, which gives nullptr.
vb::Variant ScriptParameters::Get(std::string_view name) const {
  const vb::Variant* v = Find(name);
  return v ? *v : vb::Variant();
}

void ScriptParameters::Set(std::string_view name, vb::Variant value) { values_[Lower(name)] = std::move(value); }

bool ScriptParameters::Remove(std::string_view name) { return values_.erase(Lower(name)) > 0; }

// ---------------------------------------------------------------------------------------------
// Life, runs and failure state

CDBProc::CDBProc() { Init(true, 0, {}); }

// The slots are closed before the connection is let go, since their recordsets were opened on it.
CDBProc::~CDBProc() {
  Init(true, 0, {});
  cnn.reset();
}

// Passing false for ResetStatusCounter lets one count run on over several scripts. Parameters and
// slots are cleared either way, so parameters have to be set after this call, not before it.
void CDBProc::Init(bool ResetStatusCounter, int32_t NewStatusCounterMax, std::string NewSuccessText) {
  if (ResetStatusCounter) StatusCounter = 0;
  StatusCounterMax = NewStatusCounterMax;
  SuccessText = std::move(NewSuccessText);
  Parameters = ScriptParameters();
  CloseAllSlots();
}

void CDBProc::CloseAllSlots() {
  dataArrayTargets_ = DataArrayTargets();
  // The list is moved out and emptied first, so code reached while a recordset closes finds no
  // slots in use. Closing goes backwards, the last opened slot first.
  auto slots = std::move(slots_);
  slots_.clear();
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    vb::IgnoreFailure("a slot that cannot close is dropped all the same; the run's outcome is told already", [&] {
      if (it->second && it->second->State() == db::adStateOpen) {
        // A row still being edited is given up before the close, so its unfinished values are not
        // written.
        if (it->second->EditMode() != db::adEditNone) it->second->CancelUpdate();
        it->second->Close();
      }
    });
  }
}

// The numbers come in the order the slots were opened, not sorted.
std::vector<int32_t> CDBProc::SlotsInUse() const {
  std::vector<int32_t> out;
  for (const auto& s : slots_) out.push_back(s.first);
  return out;
}

bool CDBProc::Fail(const vb::Error& e) {
  ErrorNumber = e.Number();
  ErrorText = e.Description();
  const auto* d = dynamic_cast<const db::DbError*>(&e);
  // The mask reduces an extended SQLite code to its primary one: SQLITE_IOERR_READ is 266, and 266
  // & 0xff is 10, SQLITE_IOERR. The listed codes stem from the disk, memory, file access or
  // another user's lock rather than from the script's content. An error that is no DbError counts
  // as SQLITE_OK and so as not from outside.
  switch (d ? d->SqliteCode() & 0xff : SQLITE_OK) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOMEM:
      ErrorFromOutside = true;
      break;
    default:
      ErrorFromOutside = false;
  }
  // The result is false on every path, so a handler can record an error and fail in one statement.
  return false;
}

// Fails the step without an error of its own. Clearing the members keeps an earlier error from
// being told as the cause of this one.
bool CDBProc::FailZero() {
  ErrorNumber = 0;
  ErrorText.clear();
  ErrorFromOutside = false;
  return false;
}

bool CDBProc::Command(const vb::Variant& cmd) {
  // A Null script is a success that runs nothing: neither the status counter nor the transaction
  // level is touched.
  if (cmd.IsNull()) return true;
  ++nesting_;
  vb::ScopeGuard leave([this] { --nesting_; });  // a handler that throws leaves the run too
  return RunScript(cmd);
}

bool CDBProc::RunScript(const vb::Variant& cmd) {
  // Every way out of the run ends it: a handler that throws leaves with the change rolled back.
  std::optional<db::Transaction> change;
  int32_t failedLine = 0;
  std::string failedVerb;
  bool failed = false;

  // nesting_ already counts this run, so exactly kMaxNesting runs may be active inside one
  // another. A script that calls itself ends here with an error instead of using up the real
  // stack.
  if (nesting_ > kMaxNesting) {
    Fail(vb::Error(kOutOfStackSpace, "Out of stack space"));
    failed = true;
  } else {
    try {
      if (!cnn) vb::Raise(vb::err::ObjectVariableNotSet);
      // On its own a run is a transaction from its start; inside the caller's, its level waits
      // for the first line that may change the database.
      if (cnn->TransactionLevel() == 0) change.emplace(*cnn);
    } catch (const vb::Error& e) {
      Fail(e);
      failed = true;
    }
  }

  if (!failed) {
    ++StatusCounter;
    // A byte array is an array too, but holds data and not lines, so it is refused along with
    // arrays of more than one dimension.
    if (!cmd.IsArray() || cmd.IsByteArray() || cmd.AsArray().Dimensions() != 1) {
      Fail(vb::Error(vb::err::TypeMismatch));
      failed = true;
    } else {
      // The run works on its own copy: a handler may replace the parameter that held the script.
      const vb::SafeArray script = cmd.AsArray();
      // A handler may start another run on this same object. The outer run's script, line and verb
      // are kept here and put back by the guard, so the outer handler finds its own place again
      // when the inner run returns.
      const vb::SafeArray* outerScript = script_;
      const int32_t outerLine = line_;
      const std::string outerVerb = verb_;
      std::optional<db::Transaction>* outerChange = runChange_;
      // Points at a local of this call. The guard is declared after `change` and so runs before it
      // is destroyed, which keeps runChange_ from ever pointing at a dead transaction.
      runChange_ = &change;
      vb::ScopeGuard back([&] {
        script_ = outerScript;
        line_ = outerLine;
        verb_ = outerVerb;
        runChange_ = outerChange;
        // A new row still waiting for its values ends with the run that made it and cannot be
        // taken up by a later one.
        pendingAdd_.reset();
      });
      for (int32_t i = script.LBound(1); i <= script.UBound(1) && !failed; ++i) {
        // Holding the shared pointer keeps the fields alive while the handler runs, even if a
        // nested run empties the cache of parsed lines meanwhile.
        std::shared_ptr<const ParsedLine> parsed;
        bool outcome = Guarded([&] {
          parsed = Parse(script.At(i));
          return true;
        });
        std::string verb;
        if (outcome) {
          const std::vector<std::string>& fields = parsed->fields;
          // A line without a pipe is passed over silently, so blank lines and remarks may stand in
          // a script.
          if (fields.size() < 2) continue;
          verb = parsed->verb;
          Handler handler = parsed->handler;
          int32_t slot = parsed->slot;
          if (!handler) {
            outcome = Fail(vb::Error(vb::err::InvalidProcedureCall, "Unknown script verb '" + verb + "'"));
          } else if (verb == "event") {
            // The second field of "event" is read leniently, as Val does: "12abc" gives 12 and
            // "abc" gives 0, where any other verb would fail with a type mismatch. The guard turns
            // a number that cannot be rounded into a failed line.
            outcome = Guarded([&] {
              slot = ValueText::RoundToLong(vb::Val(TrimBlanks(fields[1])));
              return true;
            });
          } else if (!parsed->slotFine) {
            outcome = Fail(vb::Error(vb::err::TypeMismatch, "Recordset number is not a whole number"));
          }
          if (outcome) {
            // The place in the script has to be set before MayChange is asked, because
            // NextLineUpdates works from script_ and line_.
            script_ = &script;
            line_ = i;
            verb_ = verb;
            failedEarlierLine_.reset();
            // Only a run inside an open transaction gets here without a level of its own. The
            // level opens once, at the first line that needs it, and covers every line after that.
            if (!change && MayChange(script, i, *parsed)) {
              try {
                OpenRunChange();
              } catch (const vb::Error& e) {
                // Told as a run that could not begin, as when its transaction opens at its start.
                Fail(e);
                failed = true;
                failedLine = 0;
                failedVerb.clear();
                break;
              }
            }
            // Not wrapped in Guarded: an exception that leaves a handler also leaves the run, and
            // the scope guard and the transaction's destructor clean up on the way.
            outcome = (this->*handler)(slot, fields);
          }
        }
        if (!outcome) {
          failed = true;
          failedLine = i;
          failedVerb = verb;
          // When the cause lies in an earlier line, such as a row that was left waiting and could
          // not be inserted, that line and its verb are reported instead of the current one.
          if (failedEarlierLine_) std::tie(failedLine, failedVerb) = *failedEarlierLine_;
          failedEarlierLine_.reset();
        }
      }
    }
  }

  if (!failed) {
    if (!TrimBlanks(SuccessText).empty()) {
      vb::IgnoreFailure("a success text that cannot be filled in is passed on as written",
                        [&] { SuccessText = SubstituteParameters(SuccessText); });
      std::string name = "SUCCESS";
      int32_t number = StatusCounter;
      vb::Variant none(vb::Nothing);
      bool cancel = false;
      if (Mission) Mission(name, number, none, cancel);
    }
    try {
      // There is nothing to commit for a nested run whose lines never needed a level; its work
      // then belongs to the caller's transaction. A failing commit turns the whole run into a
      // failed one, with no line to blame.
      if (change) change->Commit();
      return true;
    } catch (const vb::Error& e) {
      Fail(e);
      failed = true;
      failedLine = 0;
      failedVerb.clear();
    }
  }

  // A failure in "addnew" is told as "cmdaddnew"; one that belongs to no line as plain "cmd".
  ErrorSourceFunction = "cmd" + failedVerb;
  ErrorScriptLine = failedLine;
  // The technical text moves to ErrorCause and ErrorText is left empty, so from here on ErrorCause
  // is the place to read what went wrong.
  ErrorCause = ErrorText;
  ErrorText.clear();
  // The flag makes the substitution happen once. With nested runs each level passes here, and a
  // second pass would take an "@" inside an inserted value for a new reference.
  if (!errorScriptTextDone_) {
    vb::IgnoreFailure("an error text that cannot be filled in is told as written",
                      [&] { ErrorScriptText = SubstituteParameters(ErrorScriptText); });
    errorScriptTextDone_ = true;
  }
  change.reset();  // undone before the error handler runs
  // By the time CommandError is called, this run's changes are undone and no slot is open, so the
  // handler can use the connection freely but cannot look at the failed recordsets.
  CloseAllSlots();
  if (CommandError) CommandError();
  return false;
}

// Decides whether a line needs the run to have its own transaction level. A verb missing from the
// reading list counts as changing, so a new verb that only reads has to be added to that list in
// Parse to avoid the extra level.
bool CDBProc::MayChange(const vb::SafeArray& script, int32_t index, const ParsedLine& line) {
  if (line.reads) return false;
  const std::string& verb = line.verb;
  const int32_t slot = line.slot;
  const bool last = index == script.UBound(1);
  // One statement: the update of a row, or the insert of the row the line before left waiting.
  if (verb == "updatewithdataarray") return !last;
  // A new row that waits for the last line's values changes nothing itself.
  const bool adds = verb == "addnew" || verb == "addnewifnotexist" || verb == "addnewignoreifexist";
  // A nested script of just "addnew" and then "updatewithdataarray" on the same slot therefore
  // opens no level at all: the first line only waits and the second is the last. If the slots
  // differ, or a third line follows, the level opens at "addnew".
  return !(adds && index + 1 == script.UBound(1) && NextLineUpdates(slot));
}

void CDBProc::OpenRunChange() {
  // Calling this again is harmless: it does nothing when no run is active, when the run already
  // has its level or when there is no connection.
  if (runChange_ && !*runChange_ && cnn) runChange_->emplace(*cnn);
}

std::shared_ptr<const CDBProc::ParsedLine> CDBProc::Parse(const vb::Variant& line) {
  // Scripts run their lines again and again (a paste runs one script per record): a line's
  // fields, verb and slot are worked out once per text.
  const std::string* text = line.IsString() ? &line.AsString() : nullptr;
  if (text) {
    auto it = parsedLines_.find(*text);
    if (it != parsedLines_.end()) return it->second;
  }
  // What is stored depends on the line's text alone and never on parameters, so an entry stays
  // right when parameters change between runs. An unknown verb or a bad slot is only noted here;
  // RunScript decides whether that is an error, since "event" accepts a loose number.
  auto parsed = std::make_shared<ParsedLine>();
  parsed->fields = SplitPipes(text ? *text : TextOf(line));
  if (parsed->fields.size() >= 2) {
    parsed->verb = Lower(TrimBlanks(parsed->fields[0]));
    const auto& verbs = Verbs();
    auto it = verbs.find(parsed->verb);
    if (it != verbs.end()) parsed->handler = it->second;
    parsed->slotFine = ParseSlot(parsed->fields[1], parsed->slot);
    // The verbs that only read.
    static const std::unordered_set<std::string> reading = {"datashape",
                                                            "destroyrs",
                                                            "find",
                                                            "generatetemplatename",
                                                            "generatetemplatenamefromindex",
                                                            "getextfieldinfo",
                                                            "getfieldinfo",
                                                            "getrows",
                                                            "read",
                                                            "seek",
                                                            "seterrortext",
                                                            "sqlindex",
                                                            "status"};
    parsed->reads = reading.contains(parsed->verb);
  }
  if (text) {
    // A full cache is emptied as a whole instead of entry by entry. Runs that still hold a parsed
    // line keep it through their shared pointer.
    if (parsedLines_.size() >= kParsedLinesKept) parsedLines_.clear();
    parsedLines_.emplace(*text, parsed);
  }
  return parsed;
}

// Looks one line ahead without running it. The answer is false outside a run and on the last line.
bool CDBProc::NextLineUpdates(int32_t slot) {
  if (!script_ || line_ + 1 > script_->UBound(1)) return false;
  const vb::Variant& next = script_->At(line_ + 1);
  // A line that is not a string is not converted just for this look ahead; a plain "no" means the
  // row is not held back for it.
  if (!next.IsString()) return false;
  const std::shared_ptr<const ParsedLine> parsed = Parse(next);  // the run parses it next anyway
  return parsed->fields.size() >= 3 && parsed->verb == "updatewithdataarray" && parsed->slotFine &&
         parsed->slot == slot;
}

// ---------------------------------------------------------------------------------------------
// Substitution and values

std::string CDBProc::ProjectName() const {
  if (!cnn) return {};
  try {
    return TextOf(cnn->Properties("Data Source Name"));
  } catch (const vb::Error&) {
    return {};
  }
}

std::string CDBProc::ParameterText(std::string_view key) const {
  const vb::Variant* v = Parameters.Find(key);
  if (!v) return {};
  // A fraction is written in the user's number format, the one the verbs read typed values in,
  // so that a number set by the owner reaches its field unchanged.
  vb::Variant ofObject;  // an object's value; any other value is read where it is
  // The comma form gives an object's value a place to live, while any other value is used by
  // reference and not copied, which matters for long texts.
  const vb::Variant& value = v->IsObject() ? (ofObject = vb::ValueOf(*v)) : *v;
  if (value.Type() == vb::VarType::Single || value.Type() == vb::VarType::Double ||
      value.Type() == vb::VarType::Currency)
    return vb::CStr(value);
  return TextOf(value);
}

namespace {
constexpr std::string_view kProjectName = "<#ProjectName#>";

size_t ReferenceEnd(std::string_view text, size_t at) {
  // Only a blank or a single quote ends a reference. In "@ID, next" the name looked up is "@ID,"
  // with the comma, so a reference has to be followed by a blank, a quote or the end of the text.
  size_t end = text.find_first_of(" '", at);
  return end == std::string_view::npos ? text.size() : end;
}
}  // namespace

std::string CDBProc::SubstituteParameters(std::string_view text) const {
  // Text with nothing to replace is returned as it is.
  if (text.find('@') == std::string_view::npos && text.find(kProjectName) == std::string_view::npos)
    return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<' && text.substr(i, kProjectName.size()) == kProjectName) {
      out += ProjectName();
      i += kProjectName.size();
    } else if (text[i] == '@') {
      size_t end = ReferenceEnd(text, i);
      // The "@" is part of the key, so parameters are stored under names such as "@ID". An unset
      // one leaves nothing in its place. Inserted text is not scanned again, so an "@" within a
      // value stays as it is.
      out += ParameterText(text.substr(i, end - i));
      i = end;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::vector<std::string> CDBProc::SplitFieldList(std::string_view text) {
  std::vector<std::string> out;
  // Empty text means no fields at all, whereas "a,,b" gives three with an empty one in the middle,
  // and a text of blanks gives one empty field.
  if (text.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t p = text.find(',', start);
    std::string_view part = text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
    out.emplace_back(TrimBlanks(part));
    if (p == std::string_view::npos) return out;
    start = p + 1;
  }
}

// A reference gives the parameter with its type kept, unlike ParameterText, which makes text of
// it. Anything else is the literal text of the element.
vb::Variant CDBProc::ElementValue(const std::string& element) const {
  if (!element.empty() && element[0] == '@') return Parameters.Get(element);
  return element;
}

void CDBProc::ConvertFieldValue(db::Recordset& rs, const std::vector<std::string>& names,
                                std::vector<vb::Variant>& values) {
  // Names and values are paired by position. Too few values raise before anything is converted;
  // values beyond the last name are left as they are. Conversion is done in place, so an error at
  // the third value leaves the first two converted.
  if (values.size() < names.size()) vb::Raise(vb::err::SubscriptOutOfRange);
  for (size_t i = 0; i < names.size(); ++i)
    values[i] = FieldValues::ConvertFieldValue(rs.Fields(names[i])->Type(), values[i]);
}

// Builds one comparison from a value that already has its field's type: text O'Brien gives "Name =
// 'O''Brien'", True gives "= -1". Null needs IS NULL, because in SQL "= NULL" matches no row.
std::string CDBProc::Criterion(const std::string& field, const vb::Variant& typed) const {
  if (typed.IsString()) return field + " = '" + DoubleQuotes(typed.AsString()) + "'";
  if (typed.IsBoolean()) return field + " = " + (typed.AsBoolean() ? "-1" : "0");
  if (typed.IsNull()) return field + " IS NULL";
  return field + " = " + TextOf(typed);
}

// An empty recordset stands before its first and after its last row at once, so this covers it as
// well.
bool CDBProc::AtNoRow(db::Recordset& rs) const { return rs.Bof() || rs.Eof(); }

std::string CDBProc::ConvertUnicode2Ansi(std::string_view sUnicode, std::string_view ColumnName) const {
  return FieldValues::ConvertUnicode2Ansi(sUnicode, ColumnName);
}

vb::Variant CDBProc::ConvertRowValue(std::string_view Text, db::Field& Field, std::string* lost) {
  // The conversion is chosen by the base table and base column, so a column given an alias in the
  // statement is still treated by its origin.
  return FieldValues::ConvertRowValue(Text, Field.Type(), BaseProperty(Field, "BASETABLENAME"),
                                      BaseProperty(Field, "BASECOLUMNNAME"), lost);
}

std::string CDBProc::ConvertAnsi2Unicode(std::string_view sAnsi, std::string_view ColumnName) const {
  return FieldValues::ConvertAnsi2Unicode(sAnsi, ColumnName);
}

// ---------------------------------------------------------------------------------------------
// Slots

// The statement's text with every reference and "<#ProjectName#>" bound as a value ("?"). The scan
// knows the statement's quoting and comment forms: '...' literals ('' inside), "...", [...] and
// `...` names, -- and /* */ comments. Nothing in a name or comment is a reference; a reference
// inside a literal splits it: 'a@X b' becomes ('a' || ? || ' b') with the parameter's text.
std::string CDBProc::BindReferences(std::string_view text, std::vector<vb::Variant>& bound) const {
  std::string sql;
  sql.reserve(text.size() + 8);
  const size_t n = text.size();
  // Copies text[from, to) as it is and returns `to`.
  auto copy = [&](size_t from, size_t to) {
    sql.append(text.substr(from, to - from));
    return to;
  };
  // Where a quoted name or a comment that opens at i ends (one past its last character).
  auto endOf = [&](size_t i) -> size_t {
    const char c = text[i];
    // A line comment ends before its newline, which the main loop then copies like any other
    // character. A comment or quoted name that is never closed runs to the end of the text.
    if (c == '-') {
      size_t e = text.find('\n', i);
      return e == std::string_view::npos ? n : e;
    }
    if (c == '/') {
      size_t e = text.find("*/", i + 2);
      return e == std::string_view::npos ? n : e + 2;
    }
    const char close = c == '[' ? ']' : c;
    size_t e = i + 1;
    while (true) {
      e = text.find(close, e);
      if (e == std::string_view::npos) return n;
      // Doubling keeps "a""b" one name. Square brackets have no such form: the first "]" closes
      // them.
      if (close != ']' && e + 1 < n && text[e + 1] == close) {  // a doubled quote stays inside
        e += 2;
        continue;
      }
      return e + 1;
    }
  };
  // Outside a literal the parameter is bound with its own type, so a number is compared as a
  // number. An unset one is bound as a default variant and raises no error; an array, or an object
  // whose value is still an object, cannot be bound and raises.
  auto value = [&](std::string_view key) {
    const vb::Variant* v = Parameters.Find(key);
    vb::Variant out = v ? vb::ValueOf(*v) : vb::Variant();
    if (out.IsArray() || out.IsObject()) vb::Raise(vb::err::TypeMismatch);
    return out;
  };
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '"' || c == '[' || c == '`' || (c == '-' && i + 1 < n && text[i + 1] == '-') ||
        (c == '/' && i + 1 < n && text[i + 1] == '*')) {
      i = copy(i, endOf(i));
    } else if (c == '\'') {
      // A literal: its text up to each reference, then the reference's text as a value.
      std::string literal = "'";
      bool split = false;
      size_t j = i + 1;
      while (j < n) {
        if (text[j] == '\'') {
          if (j + 1 < n && text[j + 1] == '\'') {
            literal += "''";
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        if (text[j] == '@' || (text[j] == '<' && text.substr(j, kProjectName.size()) == kProjectName)) {
          size_t end = text[j] == '@' ? ReferenceEnd(text, j) : j + kProjectName.size();
          std::string_view key = text.substr(j, end - j);
          // Values are appended in the order their "?" appear from left to right, which is how
          // they are matched when the statement runs. Both branches that write a "?" have to keep
          // to this.
          bound.emplace_back(text[j] == '@' ? ParameterText(key) : ProjectName());
          // Closes the literal, joins the value and opens a new literal: 'x@A' turns into ('x' ||
          // ? || ''), where the empty last part does no harm.
          literal += "' || ? || '";
          split = true;
          j = end;
          continue;
        }
        literal += text[j++];
      }
      literal += '\'';
      // The parentheses make an operator in front, such as = or LIKE, apply to the whole joined
      // text and not just to its first part.
      sql += split ? "(" + literal + ")" : literal;
      i = j;
    } else if (c == '<' && text.substr(i, kProjectName.size()) == kProjectName) {
      sql += '?';
      bound.emplace_back(ProjectName());
      i += kProjectName.size();
    } else if (c == '@') {
      size_t end = ReferenceEnd(text, i);
      bound.push_back(value(text.substr(i, end - i)));
      sql += '?';
      i = end;
    } else {
      sql += c;
      ++i;
    }
  }
  return sql;
}

db::RecordsetPtr CDBProc::GetRecordset(int32_t slot, OpenMode mode, const std::string& a0, const std::string& a1) {
  // An open slot is returned as it stands, whatever mode, statement or table is asked for now. To
  // run another statement in the same slot it has to be closed first.
  for (const auto& s : slots_)
    if (s.first == slot) return s.second;
  auto rs = db::Recordset::Create();
  rs->SetCursorLocation(db::adUseServer);
  if (mode == OpenMode::Statement) {
    std::vector<vb::Variant> bound;
    std::string sql = BindReferences(a0, bound);
    // The values have to be in place before Open, which runs the statement with them.
    rs->SetParameters(std::move(bound));
    rs->Open(sql, cnn, db::adOpenStatic, db::adLockOptimistic, db::adCmdText);
  } else if (mode == OpenMode::Table) {
    rs->SetIndex(a1);
    rs->Open(a0, cnn, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
  } else {
    // Any other mode may only reuse an open slot; it has nothing to open one with.
    vb::Raise(vb::err::SubscriptOutOfRange);
  }
  // The slot is entered only after a successful Open, so a failed one leaves the number free and
  // no closed recordset behind.
  slots_.emplace_back(slot, rs);
  return rs;
}

// Finds a slot that an earlier line must have opened and never opens one itself. needsIndex only
// chooses which error a missing slot raises.
db::RecordsetPtr CDBProc::OpenSlot(int32_t slot, bool needsIndex) {
  for (const auto& s : slots_)
    if (s.first == slot) return s.second;
  if (needsIndex) vb::Raise(vb::err::SubscriptOutOfRange);
  throw db::DbError(kNoCommandText, "Command text was not set for the command object.");
}

// ---------------------------------------------------------------------------------------------
// Field descriptors

CDBFieldPtr CDBProc::FillFieldInfo(db::Field& field, int32_t index) {
  auto d = std::make_shared<CDBField>();
  d->ColumnName = BaseProperty(field, "BASECOLUMNNAME");
  d->BaseTableName = BaseProperty(field, "BASETABLENAME");
  const std::string name = field.Name();
  // A column L1031 of TidxTexts read under its own name becomes "TidxTexts.L1031"; read under an
  // alias, or computed, it keeps the name the recordset gives it.
  d->Name = (!d->ColumnName.empty() && name == d->ColumnName) ? d->BaseTableName + "." + d->ColumnName : name;
  vb::Variant autoValue = vb::ValueOf(field.Properties("ISAUTOINCREMENT"));
  // The property may come as something other than a Boolean, a number for example, and is then
  // converted.
  d->IsAutoValue = autoValue.IsBoolean() ? autoValue.AsBoolean() : vb::CBool(autoValue);
  d->MaxLen = field.DefinedSize();
  d->DataType = field.Type();
  d->DBColIndex = index;
  d->IsLanguageColumn = IsLanguageColumnOf(d->BaseTableName, d->ColumnName);
  return d;
}

void CDBProc::BuildFieldInfos(db::Recordset& rs, CDBFields& collection) {
  int32_t index = 0;
  for (const db::FieldPtr& field : rs.Fields()) {
    CDBFieldPtr d;
    try {
      d = FillFieldInfo(*field, index);
    } catch (const vb::Error&) {
      // A failure on the first field is passed on to the caller, while a later field that cannot
      // be described is just left out.
      if (index == 0) throw;
    }
    // Add refuses a name that is already there, so of two fields with the same name the first one
    // stays.
    if (d) collection.Add(d);
    // Counts skipped fields too, so DBColIndex stays the field's real place in the recordset, from
    // 0, even where the collection has gaps.
    ++index;
  }
}
