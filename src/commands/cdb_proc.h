#pragma once
// CDBProc: the interpreter of command scripts, the small line language in which all database work
// of the studio's global commands is written.
//
// A script is Null (nothing to do) or an array of lines; a line is fields separated by "|":
// verb (blanks ignored, any case), recordset slot number, then the verb's own fields. Lists inside
// a field are separated by ",", each element trimmed of blanks. A line with fewer than two fields
// is skipped.
//
// Rules this class guarantees:
// - One run (Command) is one transaction on cnn: every line succeeds and it commits, or the first
//   failing line stops the run, which rolls back, records ErrorSourceFunction ("cmd" + verb),
//   ErrorScriptLine (from 0), keeps ErrorNumber, substitutes ErrorScriptText, closes and removes
//   every slot, raises CommandError once and returns false. A verb's failure never escapes as an
//   exception. A handler (Mission, CommandError) that throws ends the run all the same: its
//   transaction is rolled back and the handler's exception escapes. Nested runs (verbs "command",
//   "addsimpledataarray1") nest transactions, share parameters and slots, and a failed nested run fails the line that
//   ran it. Nesting is bounded (kMaxNesting), so a script that runs itself fails instead of exhausting the stack.
//   Inside a transaction the caller holds, a run's own level (a savepoint) opens before the first
//   line that may change the database: lines that only read, a new row that waits for the next
//   line's values, and a last line that writes a data array (one statement, which SQLite keeps or
//   undoes whole) open none, so a run that fails having changed nothing has nothing to undo. A
//   data-array line that must write in two statements, or tell its handler of lost characters,
//   opens it first.
// - An unknown verb, a slot number that is not a whole number, and a script that is neither Null
//   nor an array fail the run like a failing line (error 5, 13 and 13).
// - Parameters: keys are the names with their "@", compared without regard to case. A reference
//   "@name" in a substituted field runs up to the first blank or "'" (or the field's end); it is
//   replaced by the parameter's text (absent: ""); an array or object there fails the verb (13).
//   A number with a fraction is written in the user's number format, so a verb that types the
//   text for its field reads back the same number.
//   Inserted text is never scanned again, so substitution always ends.
// - "sql" statements never receive parameter values as text: every reference becomes a bound
//   value. The scan knows the statements' quoting and comment forms ('...' literals, "...", [...]
//   and `...` names, -- and /* */ comments): nothing inside a name or comment is a reference, and
//   a reference inside a literal binds the parameter's text in its place.
//   Criteria that "find" and "generatetemplatename" build double the quotes of text values.
// - Slots: opened by "sql" (static snapshot) or "sqlindex" (table direct with an index), kept
//   from run to run until Init, a failed run or "destroyrs"; a later opening line for a slot in
//   use does not run its statement.
// - "updatewithdataarray" writes only the fields it can convert; a field whose type the
//   definition text does not carry keeps its value. A language-column text whose code page lacks
//   some of its characters is written with "?" for them and raises CharactersLost (the column and
//   the characters) once per such field, before the row is saved.
// - "addlanguage" checks both column names ("L" followed by digits) and adds the column to every
//   text table and the language row in one nested transaction of its own: all or nothing.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/cdb_field.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vb/variant.h"

// The script parameters: values by name, names compared without regard to case.
class ScriptParameters {
 public:
  // nullptr when absent.
  const vb::Variant* Find(std::string_view name) const;
  vb::Variant Get(std::string_view name) const;
  void Set(std::string_view name, vb::Variant value);
  bool Remove(std::string_view name);
  int32_t Count() const { return static_cast<int32_t>(values_.size()); }

 private:
  std::unordered_map<std::string, vb::Variant> values_;
};

class CDBProc {
 public:
  static constexpr int kMaxNesting = 64;

  CDBProc();
  ~CDBProc();
  CDBProc(const CDBProc&) = delete;
  CDBProc& operator=(const CDBProc&) = delete;

  ScriptParameters Parameters;
  db::ConnectionPtr cnn;
  std::string ErrorText;
  int32_t ErrorNumber = 0;
  int32_t ErrorScriptLine = 0;
  std::string ErrorScriptText;
  // The failing line's own description, kept after the run (ErrorText is cleared).
  std::string ErrorCause;
  // True when the run failed from outside the script: a full disk, an I/O error, a lock held past
  // the wait, a file that cannot be written; the script's own error text alone would hide that.
  bool ErrorFromOutside = false;
  std::string ErrorSourceFunction;
  int32_t StatusCounter = 0;
  int32_t StatusCounterMax = 0;
  std::string SuccessText;

  // Events: Mission(Name, Number, Parameters, cancel) and CommandError().
  std::function<void(std::string& Name, int32_t& Number, vb::Variant& Parameters, bool& cancel)> Mission;
  std::function<void()> CommandError;
  // Event CharactersLost(ColumnName, Characters): see the rules.
  std::function<void(const std::string& ColumnName, const std::string& Characters)> CharactersLost;

  void Init(bool ResetStatusCounter = false, int32_t NewStatusCounterMax = 0, std::string NewSuccessText = {});
  bool Command(const vb::Variant& cmd);
  vb::Variant GetParameterValue(std::string_view ParamName) const { return Parameters.Get(ParamName); }
  void SetParameterValue(std::string_view ParamName, vb::Variant Value) { Parameters.Set(ParamName, std::move(Value)); }

  std::string ConvertUnicode2Ansi(std::string_view sUnicode, std::string_view ColumnName) const;
  // The value "updatewithdataarray" stores in `Field` for a definition-text value (FieldValues).
  static vb::Variant ConvertRowValue(std::string_view Text, db::Field& Field, std::string* lost = nullptr);
  std::string ConvertAnsi2Unicode(std::string_view sAnsi, std::string_view ColumnName) const;

  // Field descriptors of a recordset's fields, added in field order; names already present
  // (without regard to case) are not added again.
  static void BuildFieldInfos(db::Recordset& rs, CDBFields& collection);
  static CDBFieldPtr FillFieldInfo(db::Field& field, int32_t index);

  // The text with "<#ProjectName#>" and every parameter reference replaced.
  std::string SubstituteParameters(std::string_view text) const;
  // Splits at "," and trims blanks from each element; "" gives no element.
  static std::vector<std::string> SplitFieldList(std::string_view text);

  // Slot numbers in use, in the order they were opened (for tests and diagnostics).
  std::vector<int32_t> SlotsInUse() const;

 private:
  using Fields = std::vector<std::string>;
  using Handler = bool (CDBProc::*)(int32_t, const Fields&);
  static const std::unordered_map<std::string, Handler>& Verbs();

  bool RunScript(const vb::Variant& cmd);
  // True when the line `index` of the script may change the database (see the rules).
  struct ParsedLine;
  bool MayChange(const vb::SafeArray& script, int32_t index, const ParsedLine& line);
  // Opens the running run's own level if it is not open yet.
  void OpenRunChange();
  bool Fail(const vb::Error& e);
  bool FailZero();
  template <class F>
  bool Guarded(F&& body);

  enum class OpenMode { None, Statement, Table };
  db::RecordsetPtr GetRecordset(int32_t slot, OpenMode mode, const std::string& a0 = {}, const std::string& a1 = {});
  db::RecordsetPtr OpenSlot(int32_t slot, bool needsIndex);
  void CloseAllSlots();
  std::string ProjectName() const;
  std::string ParameterText(std::string_view key) const;
  vb::Variant ElementValue(const std::string& element) const;
  void ConvertFieldValue(db::Recordset& rs, const std::vector<std::string>& names, std::vector<vb::Variant>& values);
  std::string Criterion(const std::string& field, const vb::Variant& typed) const;
  // A "sql" statement with its references bound (see the rules): the text for SQLite, and the
  // values in `bound` in the order of their "?".
  std::string BindReferences(std::string_view statement, std::vector<vb::Variant>& bound) const;
  // The text with every "'" doubled, for the inside of a quoted SQL literal.
  static std::string DoubleQuotes(std::string_view s);
  // A base property of a field ("BASETABLENAME", "BASECOLUMNNAME") as text; "" when it has none.
  static std::string BaseProperty(db::Field& field, const char* name);
  bool AtNoRow(db::Recordset& rs) const;
  // The field names (field 2) and the values (field 3) of a writing verb, references substituted.
  std::pair<std::vector<std::string>, std::vector<vb::Variant>> NamesAndValues(const Fields& f) const;

  bool cmdAddLanguage(int32_t slot, const Fields& f);
  bool cmdAddNew(int32_t slot, const Fields& f);
  bool cmdAddNewIfNotExist(int32_t slot, const Fields& f);
  bool cmdAddNewIgnoreIfExist(int32_t slot, const Fields& f);
  bool cmdAddSimpleDataArray1(int32_t slot, const Fields& f);
  bool cmdCommand(int32_t slot, const Fields& f);
  bool cmdDataShape(int32_t slot, const Fields& f);
  bool cmdDestroyRS(int32_t slot, const Fields& f);
  bool cmdEvent(int32_t slot, const Fields& f);
  bool cmdFind(int32_t slot, const Fields& f);
  bool cmdGenerateTemplateName(int32_t slot, const Fields& f);
  bool cmdGenerateTemplateNameFromIndex(int32_t slot, const Fields& f);
  bool cmdGetExtFieldInfo(int32_t slot, const Fields& f);
  bool cmdGetFieldInfo(int32_t slot, const Fields& f);
  bool cmdGetRecordset(int32_t slot, const Fields& f);
  bool cmdGetRows(int32_t slot, const Fields& f);
  bool cmdRead(int32_t slot, const Fields& f);
  bool cmdSeek(int32_t slot, const Fields& f);
  bool cmdSetErrorText(int32_t slot, const Fields& f);
  bool cmdSQL(int32_t slot, const Fields& f);
  bool cmdSQLIndex(int32_t slot, const Fields& f);
  bool cmdStatus(int32_t slot, const Fields& f);
  bool cmdUpdateWithDataArray(int32_t slot, const Fields& f);
  bool cmdWrite(int32_t slot, const Fields& f);
  // Search of the two add-if verbs: true when the search ran; `exists` tells whether the key is there.
  bool SearchKey(int32_t slot, const Fields& f, bool& exists);

  // The fields the names of a data array's header pair with, kept for the next record of the same
  // header on the same open recordset.
  struct DataArrayTargets {
    struct Target {
      int32_t index = -1;  // -1: no field of that name
      int32_t type = 0;
      std::string baseTable, baseColumn;
    };
    std::weak_ptr<db::Recordset> recordset;
    uint64_t generation = 0;
    std::vector<std::string> header;
    std::vector<Target> targets;
  };
  const DataArrayTargets& TargetsOf(const db::RecordsetPtr& rs, const vb::SafeArray& a);

  std::vector<std::pair<int32_t, db::RecordsetPtr>> slots_;
  DataArrayTargets dataArrayTargets_;

  // A script line split into its fields, with its verb's handler (nullptr: unknown verb) and
  // its slot number (slotFine false: not a whole number).
  struct ParsedLine {
    std::vector<std::string> fields;
    std::string verb;
    Handler handler = nullptr;
    int32_t slot = 0;
    bool slotFine = false;
    bool reads = false;  // the verb only reads: it changes nothing in the database
  };
  static constexpr size_t kParsedLinesKept = 512;
  std::shared_ptr<const ParsedLine> Parse(const vb::Variant& line);
  std::unordered_map<std::string, std::shared_ptr<const ParsedLine>> parsedLines_;

  // The running run's own level: empty until the run may change the database (not owned; the
  // run's local, restored for a nested run like script_).
  std::optional<db::Transaction>* runChange_ = nullptr;
  // The line being run, for a verb that looks at the next one.
  const vb::SafeArray* script_ = nullptr;
  int32_t line_ = 0;
  std::string verb_;
  // True when the script's next line is "updatewithdataarray" on the slot.
  bool NextLineUpdates(int32_t slot);
  // A new row whose insert waits for the data array of the next line, so that the two lines
  // write it with one insert. Should that insert fail, the lines run one by one again, so each
  // failure is told by the line that meets it.
  struct PendingAdd {
    int32_t slot = 0;
    int32_t line = 0;
    std::string verb;
    std::vector<std::string> names;
    std::vector<vb::Variant> values;
    std::vector<int32_t> columns;  // the field indices of `names`
  };
  std::optional<PendingAdd> pendingAdd_;
  // A failure that belongs to an earlier line than the one that met it.
  std::optional<std::pair<int32_t, std::string>> failedEarlierLine_;
  int nesting_ = 0;
  bool errorScriptTextDone_ = false;
};

template <class F>
inline bool CDBProc::Guarded(F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Fail(vb::Error(vb::err::OutOfMemory));
  } catch (const vb::Error& e) {
    return Fail(e);  // as it is, so a database error keeps its cause
  } catch (const std::exception& e) {
    return Fail(vb::ToError(e));
  }
}
