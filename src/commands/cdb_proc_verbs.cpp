// The verbs of the command-script language.
#include <algorithm>
#include <cmath>

#include "commands/cdb_proc.h"
#include "commands/field_values.h"
#include "commands/value_text.h"
#include "model/schema.h"
#include "platform/db/catalog.h"
#include "platform/db/transaction.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"

namespace {

using ValueText::EqualsNoCase;
using ValueText::Lower;
using ValueText::TextOf;
using ValueText::TrimBlanks;

// A script line with too few fields raises SubscriptOutOfRange here instead of reading past the
// end. The arguments of a verb start at index 2.
const std::string& F(const std::vector<std::string>& f, size_t i) {
  if (i >= f.size()) vb::Raise(vb::err::SubscriptOutOfRange);
  return f[i];
}

template <class T>
const T& At(const std::vector<T>& v, size_t i) {
  if (i >= v.size()) vb::Raise(vb::err::SubscriptOutOfRange);
  return v[i];
}

std::string Trimmed(const std::string& s) { return std::string(TrimBlanks(s)); }

// A single key value is passed to Seek as it is, several as an array; an empty list becomes an
// empty array.
vb::Variant KeyValue(std::vector<vb::Variant> values) {
  if (values.size() == 1) return values[0];
  return vb::SafeArray::FromList(std::move(values));
}

}  // namespace

// The keys are in lower case, so a verb has to be lowered before the lookup. The table is built on
// the first call and shared by all objects.
const std::unordered_map<std::string, CDBProc::Handler>& CDBProc::Verbs() {
  static const std::unordered_map<std::string, Handler> verbs = {
      {"addlanguage", &CDBProc::cmdAddLanguage},
      {"addnew", &CDBProc::cmdAddNew},
      {"addnewifnotexist", &CDBProc::cmdAddNewIfNotExist},
      {"addnewignoreifexist", &CDBProc::cmdAddNewIgnoreIfExist},
      {"addsimpledataarray1", &CDBProc::cmdAddSimpleDataArray1},
      {"command", &CDBProc::cmdCommand},
      {"datashape", &CDBProc::cmdDataShape},
      {"destroyrs", &CDBProc::cmdDestroyRS},
      {"event", &CDBProc::cmdEvent},
      {"find", &CDBProc::cmdFind},
      {"generatetemplatename", &CDBProc::cmdGenerateTemplateName},
      {"generatetemplatenamefromindex", &CDBProc::cmdGenerateTemplateNameFromIndex},
      {"getextfieldinfo", &CDBProc::cmdGetExtFieldInfo},
      {"getfieldinfo", &CDBProc::cmdGetFieldInfo},
      {"getrecordset", &CDBProc::cmdGetRecordset},
      {"getrows", &CDBProc::cmdGetRows},
      {"read", &CDBProc::cmdRead},
      {"seek", &CDBProc::cmdSeek},
      {"seterrortext", &CDBProc::cmdSetErrorText},
      {"sql", &CDBProc::cmdSQL},
      {"sqlindex", &CDBProc::cmdSQLIndex},
      {"status", &CDBProc::cmdStatus},
      {"updatewithdataarray", &CDBProc::cmdUpdateWithDataArray},
      {"write", &CDBProc::cmdWrite},
  };
  return verbs;
}

bool CDBProc::cmdDataShape(int32_t, const Fields&) { return true; }
bool CDBProc::cmdStatus(int32_t, const Fields&) { return true; }

// A slot that holds nothing is no failure. The entry is erased before the recordset is closed, and
// rs keeps the object alive until then. The loop has to end after the erase, which invalidates its
// iterator.
bool CDBProc::cmdDestroyRS(int32_t slot, const Fields&) {
  for (auto it = slots_.begin(); it != slots_.end(); ++it) {
    if (it->first != slot) continue;
    db::RecordsetPtr rs = it->second;
    slots_.erase(it);
    vb::IgnoreFailure("a recordset that cannot close leaves its slot all the same", [&] {
      if (rs && rs->State() == db::adStateOpen) {
        if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
        rs->Close();
      }
    });
    break;
  }
  return true;
}

// Leading blanks are dropped, trailing ones stay, and parameter names such as @FullName are stored
// unreplaced. A text of blanks alone becomes empty, and CImExport::DBProc_CommandError then tells
// ErrorCause instead.
bool CDBProc::cmdSetErrorText(int32_t, const Fields& f) {
  return Guarded([&] {
    std::string_view t = F(f, 2);
    size_t b = t.find_first_not_of(' ');
    ErrorScriptText = b == std::string_view::npos ? std::string() : std::string(t.substr(b));
    errorScriptTextDone_ = false;
    return true;
  });
}

bool CDBProc::cmdSQL(int32_t slot, const Fields& f) {
  return Guarded([&] {
    GetRecordset(slot, OpenMode::Statement, F(f, 2));
    return true;
  });
}

bool CDBProc::cmdSQLIndex(int32_t slot, const Fields& f) {
  return Guarded([&] {
    // A slot in use keeps its recordset, and the line's table and index are not even read. Another
    // table in the same slot needs DestroyRS first.
    for (const auto& s : slots_)
      if (s.first == slot) return true;
    std::string table = Trimmed(SubstituteParameters(F(f, 2)));
    std::string index = Trimmed(SubstituteParameters(F(f, 3)));
    GetRecordset(slot, OpenMode::Table, table, index);
    return true;
  });
}

// Each list is split before its parameters are replaced, so a value that contains the list
// separator stays one element. The values are still texts and the lists may differ in length: the
// callers convert them and compare the lengths.
std::pair<std::vector<std::string>, std::vector<vb::Variant>> CDBProc::NamesAndValues(const Fields& f) const {
  std::pair<std::vector<std::string>, std::vector<vb::Variant>> out;
  out.first = SplitFieldList(F(f, 2));
  for (auto& n : out.first) n = SubstituteParameters(n);
  for (const auto& t : SplitFieldList(F(f, 3))) out.second.emplace_back(SubstituteParameters(t));
  return out;
}

// Adds a row in one of two ways. If NextLineUpdates answers false, AddNew with names and values
// writes it at once. Otherwise the row stays open in edit mode, and pendingAdd_ hands it to
// cmdUpdateWithDataArray, which writes it or reports its failure.
bool CDBProc::cmdAddNew(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    auto [names, values] = NamesAndValues(f);
    ConvertFieldValue(*rs, names, values);
    if (values.size() != names.size())
      db::RaiseAdo(db::ado_err::InvalidArgument, "The field list and the value list differ in length.");
    if (!NextLineUpdates(slot)) {
      rs->AddNew(names, values);
      return true;
    }
    // The row is written with the next line's values, in one insert.
    rs->AddNew();
    // A value the recordset refuses would leave a half-filled new row open, so the row is
    // cancelled before the failure goes on.
    try {
      db::Fields& fields = rs->Fields();
      for (size_t k = 0; k < names.size(); ++k)
        rs->SetFieldValue(fields.Item(std::string_view(names[k]))->Index(), values[k]);
    } catch (...) {
      if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
      throw;
    }
    // The indexes are looked up while names is still filled, because the next statement moves it
    // away. cmdUpdateWithDataArray uses them to see whether it overwrites a value of the new row.
    std::vector<int32_t> columns;
    for (const std::string& name : names) columns.push_back(rs->Fields().Item(std::string_view(name))->Index());
    // The line number and the verb travel with the row, so that a failure met while the next line
    // runs can still be told as this line's.
    pendingAdd_ = PendingAdd{slot, line_, verb_, std::move(names), std::move(values), std::move(columns)};
    return true;
  });
}

bool CDBProc::cmdWrite(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    auto [names, values] = NamesAndValues(f);
    if (AtNoRow(*rs)) db::RaiseAdo(db::ado_err::NoCurrentRecord, db::kNoCurrentRecordText);
    ConvertFieldValue(*rs, names, values);
    if (values.size() != names.size())
      db::RaiseAdo(db::ado_err::InvalidArgument, "The field list and the value list differ in length.");
    // The fields are set one by one and saved by a single Update. If either step fails, the edit
    // is cancelled, so the values already set do not stay pending on the row.
    try {
      for (size_t i = 0; i < names.size(); ++i) rs->Fields(names[i])->SetValue(values[i]);
      rs->Update();
    } catch (const vb::Error&) {
      if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
      throw;
    }
    return true;
  });
}

// A miss is no failure: the verb returns true and leaves the recordset at no row, which SearchKey
// and cmdRead test with AtNoRow. An empty recordset is not searched at all.
bool CDBProc::cmdFind(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    std::string field = Trimmed(F(f, 2));
    std::string value = Trimmed(F(f, 3));
    if (!value.empty() && value[0] == '@') value = ParameterText(value);
    if (rs->RecordCount() != 0) {
      // Find starts at the current row, so without this move the rows before it would be missed.
      rs->MoveFirst();
      vb::Variant typed = FieldValues::ConvertFieldValue(rs->Fields(field)->Type(), vb::Variant(value));
      rs->Find(Criterion(field, typed), 0, db::adSearchForward);
    }
    return true;
  });
}

bool CDBProc::cmdSeek(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, true);
    std::vector<std::string> keys = SplitFieldList(F(f, 2));
    std::vector<vb::Variant> values;
    for (const auto& e : SplitFieldList(F(f, 3))) values.push_back(ElementValue(e));
    if (rs->RecordCount() != 0) {
      rs->MoveFirst();
      ConvertFieldValue(*rs, keys, values);
      // The key needs one value for each key field: surplus values are dropped and missing ones
      // become Empty. With three key fields and two values, the third element is Empty.
      values.resize(keys.size());
      rs->Seek(KeyValue(std::move(values)), db::adSeekFirstEQ);
    }
    return true;
  });
}

// A recordset without an index is searched by cmdFind, an indexed one by cmdSeek; both read fields
// 2 and 3 of the line. A false return means that the search itself failed, and exists is then not
// set. A search that finds nothing returns true with exists false.
bool CDBProc::SearchKey(int32_t slot, const Fields& f, bool& exists) {
  db::RecordsetPtr rs = OpenSlot(slot, true);
  bool searched = rs->Index().empty() ? cmdFind(slot, f) : cmdSeek(slot, f);
  if (!searched) return false;
  exists = !AtNoRow(*rs);
  return true;
}

bool CDBProc::cmdAddNewIfNotExist(int32_t slot, const Fields& f) {
  return Guarded([&] {
    // The line is rebuilt in the layout of cmdAddNew: "x | 1 | K | V | A | B" searches with K and
    // V and becomes "x | 1 | A | B" for the insert. A line without fields 4 and 5 fails before the
    // search.
    Fields add = {F(f, 0), F(f, 1), F(f, 4), F(f, 5)};
    bool exists = false;
    // A row that exists fails the line here, while cmdAddNewIgnoreIfExist accepts it and skips the
    // insert.
    if (!SearchKey(slot, f, exists) || exists) return FailZero();
    if (!cmdAddNew(slot, add)) return FailZero();
    return true;
  });
}

bool CDBProc::cmdAddNewIgnoreIfExist(int32_t slot, const Fields& f) {
  return Guarded([&] {
    Fields add = {F(f, 0), F(f, 1), F(f, 4), F(f, 5)};
    bool exists = false;
    if (!SearchKey(slot, f, exists)) return FailZero();
    if (!exists && !cmdAddNew(slot, add)) return FailZero();
    // The optional field 6 names a parameter that receives 1 when a row was added and 0 when it
    // was there already.
    if (f.size() > 6) Parameters.Set(Trimmed(f[6]), vb::Variant(static_cast<int16_t>(exists ? 0 : 1)));
    return true;
  });
}

bool CDBProc::cmdAddSimpleDataArray1(int32_t, const Fields& f) {
  return Guarded([&] {
    (void)Parameters.Get(Trimmed(F(f, 2)));
    (void)Parameters.Get(Trimmed(F(f, 3)));
    vb::Variant list = Parameters.Get(Trimmed(F(f, 4)));
    std::vector<std::string> names;
    if (list.IsArray() && !list.IsByteArray()) {
      for (const vb::Variant& e : list.AsArray().Data()) names.push_back(Trimmed(TextOf(e)));
    } else {
      names = SplitFieldList(TextOf(list));
    }
    // The answers are dropped: a script that returns false neither stops the ones after it nor
    // fails this line.
    for (const auto& name : names) (void)Command(Parameters.Get(name));
    return true;
  });
}

// Only the reading of the parameter runs under Guarded. The script runs outside it, and its answer
// becomes the answer of this line.
bool CDBProc::cmdCommand(int32_t, const Fields& f) {
  vb::Variant script;
  if (!Guarded([&] {
        script = Parameters.Get(Trimmed(F(f, 2)));
        return true;
      }))
    return false;
  return Command(script);
}

// The slot field serves as the event number. Name, number and list are locals, so what a handler
// writes into them is lost; it answers through cancel, which fails the line, or by setting
// parameters, as CImExport::DBProc_Mission does. Without a handler the line succeeds.
bool CDBProc::cmdEvent(int32_t slot, const Fields& f) {
  return Guarded([&] {
    std::string name = Trimmed(F(f, 2));
    std::vector<vb::Variant> values;
    for (const auto& e : SplitFieldList(F(f, 3))) values.emplace_back(SubstituteParameters(e));
    vb::Variant list = vb::SafeArray::FromList(std::move(values));
    int32_t number = slot;
    bool cancel = false;
    if (Mission) Mission(name, number, list, cancel);
    if (cancel) return FailZero();
    return true;
  });
}

// Counts up until no row holds the candidate and stores that in the result parameter. The loops
// run while the recordset is not at EOF, so the position left by earlier lines decides whether
// they start: at EOF the text case stores the base unchanged.
bool CDBProc::cmdGenerateTemplateName(int32_t slot, const Fields& f) {
  return Guarded([&] {
    std::string field = Trimmed(F(f, 2));
    const std::string& baseField = F(f, 3);
    std::string base =
        baseField.find('@') != std::string::npos ? ParameterText(Trimmed(baseField)) : Trimmed(baseField);
    std::string result = Trimmed(F(f, 4));
    db::RecordsetPtr rs = OpenSlot(slot, false);
    int32_t type = rs->Fields(field)->Type();
    switch (type) {
      case AdoType::SmallInt:
      case AdoType::Integer:
      case AdoType::Single:
      case AdoType::Double: {
        // One is taken off because the loop adds one before each search. Starting on a row, with
        // base "5" and the values 5 and 6 present, the searches for 5 and 6 succeed, the one for 7
        // ends at EOF, and 7 is stored.
        double n = vb::Val(base) - 1;
        while (!rs->Eof()) {
          n += 1;
          rs->MoveFirst();
          // Str writes a decimal point in every locale, so the criterion does not depend on the
          // user's settings.
          rs->Find(field + " = " + vb::Str(vb::Variant(n)), 0, db::adSearchForward);
        }
        Parameters.Set(result, vb::Variant(n));
        return true;
      }
      case AdoType::VarWChar: {
        int32_t counter = 1;
        // Once the loop starts, each candidate carries a number: with base "Text" and "Text1"
        // taken, "Text2" is stored.
        std::string candidate = base;
        while (!rs->Eof()) {
          candidate = base + std::to_string(counter);
          rs->MoveFirst();
          rs->Find(field + "='" + DoubleQuotes(candidate) + "'", 0, db::adSearchForward);
          ++counter;
        }
        Parameters.Set(result, vb::Variant(candidate));
        return true;
      }
      default:
        return FailZero();
    }
  });
}

// Tests its candidates with Seek on a key of one or more fields. The candidate is stored in the
// result parameter first, and the key is then read from the parameters named in field 4. The
// result parameter has to be among them, or the key stays the same from one try to the next.
bool CDBProc::cmdGenerateTemplateNameFromIndex(int32_t slot, const Fields& f) {
  return Guarded([&] {
    const std::string& baseField = F(f, 2);
    std::string base =
        baseField.find('@') != std::string::npos ? ParameterText(Trimmed(baseField)) : Trimmed(baseField);
    std::string result = Trimmed(F(f, 3));
    std::vector<std::string> keyParams = SplitFieldList(F(f, 4));
    std::vector<std::string> keyFields = SplitFieldList(F(f, 5));
    // Letters anywhere in field 6 choose the form, and n goes before b. Base "Text" gives "Text1",
    // "Text2" without options and "Text(0)", "Text(1)" with "b0"; base "10" with "n" gives 11, 12.
    std::string options = f.size() > 6 ? Lower(f[6]) : std::string();
    const bool numeric = options.find('n') != std::string::npos;
    const bool brackets = options.find('b') != std::string::npos;
    int32_t counter = options.find('0') != std::string::npos ? 0 : 1;
    db::RecordsetPtr rs = OpenSlot(slot, false);
    // A key that does not follow the candidate would be found for ever: give up once more
    // candidates were taken than the table has rows.
    const int64_t limit = static_cast<int64_t>(rs->RecordCount()) + 1;
    for (int64_t tries = 0;; ++tries) {
      // With 3 rows the limit is 4, so five candidates are tested and the sixth round raises.
      // Three rows can take three names at most, so a key that follows the candidate comes free
      // earlier.
      if (tries > limit) vb::Raise(vb::err::InvalidProcedureCall, "No free name is found: the key does not change");
      vb::Variant candidate;
      if (numeric)
        candidate = vb::Variant(vb::Val(base) + counter);
      else if (brackets)
        candidate = vb::Variant(base + "(" + std::to_string(counter) + ")");
      else
        candidate = vb::Variant(base + std::to_string(counter));
      Parameters.Set(result, candidate);
      std::vector<vb::Variant> key;
      for (const auto& p : keyParams) key.push_back(Parameters.Get(p));
      ConvertFieldValue(*rs, keyFields, key);
      key.resize(keyFields.size());
      rs->Seek(KeyValue(std::move(key)), db::adSeekFirstEQ);
      ++counter;
      // EOF after the Seek means that no row has this key. The result parameter already holds the
      // candidate, so nothing is left to store.
      if (rs->Eof()) return true;
    }
  });
}

bool CDBProc::cmdGetExtFieldInfo(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    std::string name = Trimmed(F(f, 2));
    // Find is used because the parameter may be missing: then, or when it is Empty, a new
    // collection is made. A CDBFields already there is reused, and anything else ends in
    // ObjectRequired.
    const vb::Variant* held = Parameters.Find(name);
    CDBFieldsPtr collection;
    if (!held || held->IsEmpty()) {
      collection = std::make_shared<CDBFields>();
      Parameters.Set(name, vb::Variant(collection));
    } else if (held->IsObject()) {
      collection = std::dynamic_pointer_cast<CDBFields>(held->AsObject());
    }
    if (!collection) vb::Raise(vb::err::ObjectRequired);
    BuildFieldInfos(*rs, *collection);
    return true;
  });
}

bool CDBProc::cmdGetFieldInfo(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    std::vector<vb::Variant> names;
    for (const db::FieldPtr& field : rs->Fields()) names.emplace_back(field->Name());
    Parameters.Set(Trimmed(F(f, 2)), vb::SafeArray::FromList(std::move(names)));
    return true;
  });
}

// The parameter shares the recordset with the slot: a move made through one is seen through the
// other, and DestroyRS closes it for both.
bool CDBProc::cmdGetRecordset(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    Parameters.Set(Trimmed(F(f, 2)), vb::Variant(rs));
    return true;
  });
}

bool CDBProc::cmdGetRows(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    std::string list = Trimmed(F(f, 2));
    std::string result = Trimmed(F(f, 3));
    // An empty recordset gives an Empty parameter, not an array without rows, so a reader has to
    // test for that before asking for bounds.
    if (rs->RecordCount() == 0) {
      Parameters.Set(result, vb::Variant());
      return true;
    }
    vb::Variant data;
    if (list.empty()) {
      data = rs->GetRows();
      vb::SafeArray& table = data.AsArray();
      // GetRows puts the fields in the first dimension and the rows in the second.
      const int32_t rows = table.Dimensions() == 2 ? table.Bounds()[1].count : 0;
      int32_t i = 0;
      for (const db::FieldPtr& field : rs->Fields()) {
        std::string column = BaseProperty(*field, "BASECOLUMNNAME");
        if (IsStoredTextColumn(BaseProperty(*field, "BASETABLENAME"), column)) {
          for (int32_t j = 0; j < rows; ++j) {
            vb::Variant& v = table.At(i, j);
            if (!v.IsNull()) v = vb::Variant(FieldValues::ConvertAnsi2Unicode(TextOf(v), column));
          }
        }
        // Counts every field, converted or not, because i is the first index into the table.
        ++i;
      }
    } else {
      // Here list is the name of a parameter, and the value of that parameter names the fields.
      data = rs->GetRows(db::adGetRowsRest, vb::Variant(), Parameters.Get(list));
    }
    Parameters.Set(result, std::move(data));
    return true;
  });
}

// Defaults are recognised by the line having exactly five fields. They are set first and
// overwritten if there is a row, so a missing row succeeds with defaults and raises error 513
// without them. Fewer parameters than fields raise SubscriptOutOfRange.
bool CDBProc::cmdRead(int32_t slot, const Fields& f) {
  return Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    std::vector<std::string> fields = SplitFieldList(F(f, 2));
    std::vector<std::string> params = SplitFieldList(F(f, 3));
    const bool withDefaults = f.size() == 5;
    if (withDefaults) {
      std::vector<std::string> defaults = SplitFieldList(f[4]);
      for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = SubstituteParameters(fields[i]);
        vb::Variant d(SubstituteParameters(At(defaults, i)));
        Parameters.Set(At(params, i), FieldValues::ConvertFieldValue(rs->Fields(fields[i])->Type(), d));
      }
    }
    if (!AtNoRow(*rs)) {
      for (size_t i = 0; i < fields.size(); ++i) Parameters.Set(At(params, i), rs->Fields(fields[i])->Value());
      return true;
    }
    if (withDefaults) return true;
    throw vb::Error(513, "Either BOF or EOF is True", "Recordset");
  });
}

// Pairs each column of the array with a field of the recordset. The reference returned is to the
// member dataArrayTargets_, which the next call may refill.
const CDBProc::DataArrayTargets& CDBProc::TargetsOf(const db::RecordsetPtr& rs, const vb::SafeArray& a) {
  const int32_t r0 = a.LBound(1);
  DataArrayTargets& t = dataArrayTargets_;
  // The recordset is held weakly, so this memory does not keep it alive; once it is gone, lock
  // gives null and matches no open one. The generation and the header, in exact case, must agree
  // as well.
  bool same = t.recordset.lock() == rs && t.generation == rs->Generation() &&
              t.header.size() == static_cast<size_t>(a.UBound(2) - a.LBound(2) + 1);
  for (int32_t j = a.LBound(2); same && j <= a.UBound(2); ++j) {
    const vb::Variant& name = a.At(r0, j);
    same = name.IsString() && name.AsString() == t.header[static_cast<size_t>(j - a.LBound(2))];
  }
  if (same) return t;
  // The records of a paste share one header: the pairing of its names with the fields is made once.
  t = DataArrayTargets();
  t.recordset = rs;
  t.generation = rs->Generation();
  db::Fields& fields = rs->Fields();
  for (int32_t j = a.LBound(2); j <= a.UBound(2); ++j) {
    const vb::Variant& cell = a.At(r0, j);
    const std::string name = TextOf(cell);
    // A header that is not text is paired anew each time.
    t.header.push_back(cell.IsString() ? name : std::string("\x01"));
    db::FieldPtr target;
    for (const db::FieldPtr& field : fields)
      if (EqualsNoCase(field->Name(), name)) {
        target = field;
        break;
      }
    // A name with exactly one dot is read as table and column: "T.C" fits the field C if its base
    // table is T. The first field called C decides.
    if (!target) {
      size_t dot = name.find('.');
      if (dot != std::string::npos && name.find('.', dot + 1) == std::string::npos) {
        std::string_view table = std::string_view(name).substr(0, dot);
        std::string_view column = std::string_view(name).substr(dot + 1);
        for (const db::FieldPtr& field : fields)
          if (EqualsNoCase(field->Name(), column)) {
            if (EqualsNoCase(BaseProperty(*field, "BASETABLENAME"), table)) target = field;
            break;
          }
      }
    }
    // A column without a field still gets an entry, which keeps targets parallel to the columns;
    // cmdUpdateWithDataArray skips it by its negative index.
    DataArrayTargets::Target one;
    if (target) {
      one.index = target->Index();
      one.type = target->Type();
      one.baseTable = BaseProperty(*target, "BASETABLENAME");
      one.baseColumn = BaseProperty(*target, "BASECOLUMNNAME");
    }
    t.targets.push_back(std::move(one));
  }
  return t;
}

// Writes the second row of a two-dimensional array to the fields named in its first row. A new row
// waiting from the line before is saved together with these values in one insert. Where that
// insert fails or would hide what the first line does, the two lines are carried out singly, so
// that the failure is told for the right one.
bool CDBProc::cmdUpdateWithDataArray(int32_t slot, const Fields& f) {
  // A new row of the line before that waits for this line's values (see PendingAdd).
  std::optional<PendingAdd> pending = std::move(pendingAdd_);
  // Moving from an optional leaves it engaged, so it is emptied here; otherwise a later line would
  // take the same row for a waiting one.
  pendingAdd_.reset();
  bool pendingFailed = false;
  // After a failure: would the new row alone have been written? If not, the failure is that line's.
  auto alone = [&](db::Recordset& rs) {
    if (!pending) return true;
    OpenRunChange();  // two statements from here: the run's level undoes the first if the second fails
    try {
      rs.AddNew(pending->names, pending->values);
      return true;
    } catch (const vb::Error& first) {
      // The failure is charged to the earlier line. For "addnew" it is reported here; for the
      // verbs that call cmdAddNew themselves, the end of this method answers with FailZero, as
      // they do.
      failedEarlierLine_.emplace(pending->line, pending->verb);
      pendingFailed = true;
      if (pending->verb == "addnew") Fail(first);
      return false;
    }
  };
  bool outcome = Guarded([&] {
    db::RecordsetPtr rs = OpenSlot(slot, false);
    // The waiting row counts for its own slot and while its recordset is still adding; otherwise
    // this is a plain update of the current row.
    if (pending && (pending->slot != slot || rs->EditMode() != db::adEditAdd)) pending.reset();
    auto cancel = [&] {
      if (rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone) rs->CancelUpdate();
    };
    const vb::Variant* found = Parameters.Find(Trimmed(F(f, 2)));
    const vb::Variant none;
    const vb::Variant& record = found ? *found : none;
    std::vector<std::pair<std::string, std::string>> lostReports;
    std::vector<std::pair<int32_t, vb::Variant>> written;  // kept while a new row waits for its insert
    bool changesNewRow = false;
    // The reports go out once the values are set (a handler might replace the parameter read
    // here), before the row is saved or the failure leaves.
    auto tell = [&] {
      if (!lostReports.empty() && CharactersLost) OpenRunChange();  // what the handler does is the run's too
      for (const auto& [column, characters] : lostReports)
        if (CharactersLost) CharactersLost(column, characters);
    };
    try {
      if (!record.IsArray() || record.IsByteArray() || record.AsArray().Dimensions() != 2 ||
          record.AsArray().Bounds()[0].count < 2)
        vb::Raise(vb::err::TypeMismatch);
      const vb::SafeArray& rows = record.AsArray();
      const int32_t r0 = rows.LBound(1);
      const DataArrayTargets& targets = TargetsOf(rs, rows);
      if (pending) written.reserve(targets.targets.size());
      for (int32_t j = rows.LBound(2); j <= rows.UBound(2); ++j) {
        const DataArrayTargets::Target& target = targets.targets[static_cast<size_t>(j - rows.LBound(2))];
        if (target.index < 0) continue;
        std::string lost;
        const vb::Variant& cell = rows.At(r0 + 1, j);
        const std::string asText = cell.IsString() ? std::string() : TextOf(cell);  // a text is read where it is
        vb::Variant value = FieldValues::ConvertRowValue(cell.IsString() ? cell.AsString() : asText, target.type,
                                                         target.baseTable, target.baseColumn, &lost);
        if (value.IsEmpty()) continue;  // a type the definition text does not carry keeps its value
        if (pending &&
            std::find(pending->columns.begin(), pending->columns.end(), target.index) != pending->columns.end()) {
          // A value of the new row changes: the row alone might not have been written.
          const vb::Variant before = rs->FieldValue(target.index);
          // The value is compared as the recordset holds it before and after the change. Setting
          // "a" over "a" keeps the single insert; "b" over "a" leads to two statements.
          rs->SetFieldValue(target.index, value);
          if (!before.SameAs(rs->FieldValue(target.index))) changesNewRow = true;
        } else {
          rs->SetFieldValue(target.index, value);
        }
        if (pending) written.emplace_back(target.index, std::move(value));
        if (!lost.empty()) lostReports.emplace_back(target.baseColumn, std::move(lost));
      }
    } catch (const vb::Error&) {
      // The open edit has to go before alone adds the row afresh. If that insert fails, its
      // failure is the one told; otherwise this line's own failure goes on.
      cancel();
      if (!alone(*rs)) return false;
      tell();
      throw;
    }
    if (changesNewRow) {
      // As the lines stand: the new row first, then this line's values on it.
      cancel();
      if (!alone(*rs)) return false;
      // The new row is written by now, so a failure of the Update below is this line's and must
      // not start the repeat line by line.
      pending.reset();
      try {
        for (const auto& [index, value] : written) rs->SetFieldValue(index, value);
      } catch (const vb::Error&) {
        cancel();
        tell();
        throw;
      }
    }
    tell();
    try {
      rs->Update();
    } catch (const vb::Error&) {
      cancel();
      // Without a waiting row there is nothing to repeat. With one, the line still succeeds if the
      // row goes in alone and takes the values afterwards.
      if (!pending) throw;
      // The lines one by one: the new row alone, then this line's values on it.
      if (!alone(*rs)) return false;
      try {
        for (const auto& [index, value] : written) rs->SetFieldValue(index, value);
        rs->Update();
      } catch (const vb::Error&) {
        cancel();
        throw;
      }
    }
    return true;
  });
  // pending is still set after such a failure, because it is given up only once alone has
  // succeeded.
  if (!outcome && pendingFailed && pending && pending->verb != "addnew") return FailZero();
  return outcome;
}

bool CDBProc::cmdAddLanguage(int32_t, const Fields& f) {
  return Guarded([&] {
    const std::string newColumn = Trimmed(F(f, 2));
    const std::string sourceColumn = Trimmed(F(f, 3));
    int32_t newLcid = 0;
    int32_t sourceLcid = 0;
    if (!schema::IsLanguageColumnName(newColumn, &newLcid) || !schema::IsLanguageColumnName(sourceColumn, &sourceLcid))
      vb::Raise(vb::err::InvalidProcedureCall,
                "Invalid language column name: '" + newColumn + "', '" + sourceColumn + "'");
    if (!cnn) vb::Raise(vb::err::ObjectVariableNotSet);
    cnn->ClearStatementCache();
    // Leaving before Commit undoes the new columns as well, so the checks on the language rows may
    // raise after the tables were altered.
    db::Transaction change(*cnn);
    db::ConnectionPtr c = cnn;
    db::Catalog catalog(cnn->Handle(), [c](std::string_view table) { return c->IsTableInUse(table); });
    for (const char* table : schema::kLanguageTables) {
      // A language table that the catalog does not find is passed over.
      auto real = catalog.FindTable(table);
      if (real) catalog.AddColumnLike(*real, newColumn, sourceColumn);
    }
    const vb::Variant lcidArg[] = {vb::Variant(sourceLcid)};
    vb::Variant found = cnn->ExecuteScalar("SELECT COUNT(*) FROM \"TcfgLanguages\" WHERE \"LCID\" = ?", lcidArg);
    if (vb::CLng(found) == 0)
      vb::Raise(vb::err::InvalidProcedureCall,
                "The source language " + std::to_string(sourceLcid) + " has no language row");
    const vb::Variant newArg[] = {vb::Variant(newLcid)};
    if (vb::CLng(cnn->ExecuteScalar("SELECT COUNT(*) FROM \"TcfgLanguages\" WHERE \"LCID\" = ?", newArg)) != 0)
      vb::Raise(vb::err::InvalidProcedureCall, "The language " + std::to_string(newLcid) + " exists already");
    vb::Variant kbLayout = cnn->ExecuteScalar("SELECT \"kbLayout\" FROM \"TcfgLanguages\" WHERE \"LCID\" = ?", lcidArg);
    vb::Variant font = cnn->ExecuteScalar("SELECT \"Font\" FROM \"TcfgLanguages\" WHERE \"LCID\" = ?", lcidArg);
    // CLng raises on Null, so a source language without a keyboard layout has its value copied as
    // it is.
    if (!kbLayout.IsNull() && !kbLayout.IsEmpty()) kbLayout = vb::Variant(vb::CLng(kbLayout));
    cnn->Execute("INSERT INTO \"TcfgLanguages\" (\"LCID\", \"kbLayout\", \"Font\") VALUES (?, ?, ?)",
                 {vb::Variant(newLcid), kbLayout, font});
    change.Commit();
    return true;
  });
}
