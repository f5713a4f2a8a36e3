#pragma once
// CGlobalImExport: the definition text (named tab-separated sections) in both directions, and the
// small array, record and grid-selection helpers the global commands use around it.
//
// Writer rules (ArrayToString):
// - One line per record, values separated by TAB, each line followed by CR LF; a header line of the
//   descriptors' names first unless ExclamateHeader; "" when arr is not an array.
// - Numbers in their invariant text (" 12", "-3", " .5", " 1E+20"; 7 digits for single and
//   currency, 15 otherwise), Booleans "-1"/"0", long binary as upper-case hex, text unchanged;
//   other types (dates, memo text, ...) are not carried. Null: "" for numbers and text, "0" for
//   currency and Booleans.
// - A text value is quoted (enclosed in '"', every '"' doubled) when it holds a TAB, CR, LF or '"',
//   begins or ends with a blank, or begins with "<"; a record that would be a line of nothing but
//   TABs gets '""' as its first value. So every record reads back as written and no record line
//   can pass for a tag line or an empty line.
// Reader rules (DefinitionFromCSVToArray):
// - Lines end at CR LF, except inside a quoted part that is closed later by a '"' followed by a
//   TAB, a CR LF or the end of the text; a quote without such an end runs to the end of its line.
// - Tags compare without regard to case. The line after the section's tag is its header unless it
//   is empty or a tag line; then the section has no header and each record is one column with an
//   empty name. A record keeps min(values, names) columns.
// - Result: Null when the section is missing or has no record, Empty for an empty text, else an
//   array from 0 of records; a record is a (0 To 1, 0 To n-1) array: row 0 names, row 1 values.
// - Never fails on content; lines of any length are read. What a writer never writes is noted for
//   the caller (Problems, one line each with its line number, the first kMaxProblems and a count
//   of the rest): in the section read, a quote that is never closed, a record whose value count
//   differs from its header's, records without a header line.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "commands/cdb_field.h"
#include "platform/vb/variant.h"

class CGlobalImExport {
 public:
  // Event Status(Message, Value, Max).
  std::function<void(const std::string& Message, int32_t Value, int32_t Max)> Status;

  std::string ArrayToString(const vb::Variant& arr, const CDBFields& DBFields, const vb::Variant& ExcludedFieldNames,
                            bool ExclamateHeader = false);
  // DBFields given as a Variant holding the collection object (13 for anything else).
  std::string ArrayToString(const vb::Variant& arr, const vb::Variant& DBFields, const vb::Variant& ExcludedFieldNames,
                            bool ExclamateHeader = false);
  // The writer's lines for rows read one at a time (a query as it runs), appended to out: the
  // header of the descriptors' names (none without a record), then one line per call of `next`,
  // which fills the row's values in descriptor order and answers false at the end. The number of
  // records.
  int64_t AppendRows(std::string& out, const CDBFields& DBFields, const vb::Variant& ExcludedFieldNames,
                     const std::function<bool(std::vector<vb::Variant>&)>& next);
  std::string PasteTogetherArrayOfStrings(const vb::Variant& StringArray, int32_t StartLine = 0,
                                          bool SuppressDoubleCrLF = false);
  // Both arguments by reference: sCSV loses its NUL characters.
  vb::Variant DefinitionFromCSVToArray(std::string& DefinitionName, std::string& sCSV);
  vb::Variant DefinitionFromCSVToArray(std::string_view DefinitionName, std::string_view sCSV);

  // What the last DefinitionFromCSVToArray met in its section that a writer never writes (see the
  // rules); empty when the section reads as written.
  std::vector<std::string> Problems() const;
  static constexpr size_t kMaxProblems = 10;

  // Field tables of one row each joined into one field-by-row table. Elements that are not field
  // tables (a query without rows) are left out; Empty when none is left.
  vb::Variant ConvertArrayOfArraysTo2DArray(const vb::Variant& arr);
  // Column of the first field name equal to ParameterName (no regard to case); the column count
  // when there is none.
  int32_t GetParameterIndex(const vb::Variant& v, std::string_view ParameterName);
  bool GetParameterValue(const vb::Variant& v, std::string_view ParameterName, std::string& Parametervalue);
  // The grid late-bound: SelBookmarks (Count, Item(i)) and the property Columns(IdField).CellValue(bookmark).
  bool GetTDBGridSelection(vb::Variant& arrids, const vb::Variant& tdb, std::string_view IdField);
  // The number of steps of the records in `values`. Each value is read where it is, not copied:
  // the records of a paste are large.
  struct InPlace {
    InPlace(const vb::Variant& v) : value(v) {}  // implicit, so that a braced list of values is one
    const vb::Variant& value;
  };
  int32_t StatusMaxFromArrays(std::initializer_list<InPlace> values);

  // Dimensions of an array value, 0 for anything else.
  static int ArrayDimensions(const vb::Variant& value);
  // One value as the writer writes it for an ADO type code.
  static std::string FormatValue(const vb::Variant& value, int32_t typeCode);

 private:
  void RaiseStatus(const std::string& message, int32_t value, int32_t max) {
    if (Status) Status(message, value, max);
  }
  void NoteProblem(std::string line);

  std::vector<std::string> problems_;  // of the last read, the first kMaxProblems
  size_t moreProblems_ = 0;            // of the last read, how many more there were
};
