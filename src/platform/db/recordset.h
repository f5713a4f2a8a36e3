#pragma once
// Recordset, Fields and Field: ADO-like access to the rows of a table or query.
//
// Rules this file guarantees (each is tested in tests/platform/db):
// Settings
// - Source, ActiveConnection, CursorType, LockType, CursorLocation, the command options
//   (adCmdText, adCmdTable, adCmdTableDirect), Index and Parameters are kept across Close and
//   Open(); an argument left unspecified (empty source, nullptr, -1) takes the kept setting.
//   Changing Source or ActiveConnection while open raises 3705. Filter is cleared by Close.
// - A source that is a bare table name opened table-direct, as adCmdTable, or unspecified, is a
//   keyset over the table: the row IDs in order (the Index's key order when Index is set, else
//   the table's own order), rows read on demand. Any other source is a query run once into a
//   static snapshot; a query over one table (no join, grouping or DISTINCT) keeps each row's
//   identity, so its rows can be changed, added and deleted. In a join without grouping, the
//   fields of a table whose row ID column or a unique key is in the result can be changed (one
//   UPDATE per table, the row found by that key); other fields and other queries are read-only,
//   and a field of the missing side of an outer join raises E_FAIL when saved.
// - A statement that returns no rows is executed by Open; the recordset then stays closed.
// - LockType adLockReadOnly (the default of a new recordset) refuses changes with 3251.
// Position
// - RecordCount is exact, also under a Filter. Bof/Eof as ADO's BOF/EOF: both True on an empty
//   recordset; MoveNext at EOF and MovePrevious at BOF raise 3021; Move(n) moves relative to the
//   current row (or a start bookmark) and stops at BOF/EOF.
// - A keyset reads a row when the cursor reaches it: changes made through the same connection are
//   seen at once, changes of other connections once the recordset goes back to its first row,
//   filters, seeks or Resyncs.
// - AbsolutePosition is 1-based (-2 at BOF, -3 at EOF) and can be set.
// - Bookmark identifies a row for as long as the row exists: the row ID for keysets and
//   single-table queries. Bookmarks of a recordset and of its clones are interchangeable; setting
//   a bookmark of a row that is not in the recordset (or under its filter) raises 3001.
// - Clone gives its own cursor and filter over the same rows (adds and deletes through either are
//   seen by both); it lives on when the original is closed and opened again.
// - Requery runs the source again with the same settings and filter and stands on the first row.
// Searching
// - Filter takes criteria ("ParentID = 5", "Type < -100", "Name = 'x'", "Name LIKE 'a*'",
//   "A = 1 AND (B = 2 OR C IS NULL)"), an array of bookmarks, or "" / 0 / Empty to clear it. The
//   recordset then holds only the matching rows, in their order, and stands on the first of them.
//   Text compares without regard to case; a Null never equals anything; a quote inside a quoted
//   text is doubled. A criterion that the parser does not understand, or that names no field,
//   raises 3001 and never reaches SQL: values are bound, field names quoted.
// - Find(criteria, skip, direction, start) searches from the current row (or `start`) after
//   skipping `skip` rows, forwards or backwards; without a match the recordset is at EOF (forward)
//   or BOF (backward). Unquoted text values are allowed ("Name=@New@").
// - Seek(keyValues, option) uses the Index (one or more columns; a single value or an array):
//   adSeekFirstEQ stands on the first row of the index order whose key equals the values, text
//   compared without regard to case; without a match the recordset is at EOF. Only table-direct
//   recordsets with an Index seek (Supports(adSeek)); others raise 3251.
// Fields
// - Fields by position (from 0) and by name without regard to case ("T.C" also finds column C of
//   table T); a missing one raises 3265. Field::Type is the ADO type code of the column's Jet type
//   (LONG adInteger 3, SHORT adSmallInt 2, BYTE adUnsignedTinyInt 17, YESNO adBoolean 11, CURRENCY
//   adCurrency 6, SINGLE adSingle 4, DOUBLE adDouble 5, DATETIME adDate 7, TEXT(n) adVarWChar 202,
//   MEMO/LONGTEXT adLongVarWChar 203, OLEOBJECT adLongVarBinary 205, COUNTER adInteger 3) and
//   Value gives the matching Variant type (Long, Integer, Byte, Boolean, Currency, Single, Double,
//   Date, String, byte array; Null for NULL). DefinedSize is the text size or the type's byte size.
// - Field::Properties("BASETABLENAME"), ("BASECOLUMNNAME") (both empty for a computed column; the
//   real table and column behind an alias), ("ISAUTOINCREMENT") (True for a COUNTER column).
//   Two result columns of the same name are both named "Table.Column" ("TidxTexts.L1031" and
//   "TidxTextFlags.L1031" of a join). Columns of a table joined with itself stay alike even so
//   (SQLite does not tell the alias): a query gives such columns names of their own with AS.
// - Writing Value converts to the column's type (a YESNO column stores -1/0 and reads Boolean);
//   a value that does not fit (text longer than the size, text that is no number for a number
//   column, out of range), or a write to an autonumber or computed field, raises 0x80040E21 and
//   leaves the field unchanged.
// Editing
// - Writing a field starts an edit (EditMode 1); Update saves it, CancelUpdate drops it;
//   OriginalValue is the value as read. Moving to another row first saves a pending edit.
// - AddNew() starts a new row (EditMode 2), saved by Update; AddNew(fields, values) saves at once.
//   Either way the new row is then current and its autonumber readable.
// - Resync drops a pending edit and reads the current row again from the database.
// - Delete removes the current row at once; the recordset keeps standing on it (fields raise 3021)
//   until it moves; Update then has nothing to do. RecordCount counts it no more.
// - Close while an edit is pending raises 3219 and leaves the recordset open and the edit pending.
// - A failed Update (duplicate key: E_FAIL with IsDuplicateKey; required value missing; ...) keeps
//   the edit pending, so the caller can correct it or CancelUpdate.
// - GetRows(count, start, fields) gives a 2-D array indexed (field, row) from 0, at most `count`
//   rows (-1: all the rest) from `start` (a bookmark, adBookmarkFirst/Last, or the current row),
//   of all fields or the named ones; the recordset then stands after the last row read. At BOF or
//   EOF it raises 3021.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/vb/variant.h"

namespace db {

enum CursorTypeEnum : int32_t {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3,
};

enum LockTypeEnum : int32_t {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4,
};

enum CursorLocationEnum : int32_t { adUseServer = 2, adUseClient = 3 };

enum CommandTypeEnum : int32_t {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdStoredProc = 4,
  adCmdUnknown = 8,
  adCmdTableDirect = 512,
};

enum EditModeEnum : int32_t { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

enum SeekEnum : int32_t {
  adSeekFirstEQ = 1,
  adSeekLastEQ = 2,
  adSeekAfterEQ = 4,
  adSeekAfter = 8,
  adSeekBeforeEQ = 16,
  adSeekBefore = 32,
};

enum SearchDirectionEnum : int32_t { adSearchForward = 1, adSearchBackward = -1 };

enum BookmarkEnum : int32_t { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };

enum PositionEnum : int32_t { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

enum GetRowsOptionEnum : int32_t { adGetRowsRest = -1 };

enum FilterGroupEnum : int32_t { adFilterNone = 0 };

enum CursorOptionEnum : int32_t {
  adHoldRecords = 0x100,
  adMovePrevious = 0x200,
  adAddNew = 0x1000400,
  adDelete = 0x1000800,
  adUpdate = 0x1008000,
  adBookmark = 0x2000,
  adApproxPosition = 0x4000,
  adUpdateBatch = 0x10000,
  adResync = 0x20000,
  adNotify = 0x40000,
  adFind = 0x80000,
  adSeek = 0x400000,
  adIndex = 0x800000,
};

enum DataTypeEnum : int32_t {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adVariant = 12,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adBigInt = 20,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBTimeStamp = 135,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

// The ADO type codes of text: adBSTR, adChar, adWChar, adVarChar, adLongVarChar, adVarWChar and
// adLongVarWChar.
bool IsTextDataType(int32_t adoType);

class Recordset;
class RowSource;
struct ColumnInfo;

// One column of a recordset. Reads and writes go to the recordset's current row. A Field taken
// from a recordset that has since been closed or re-opened raises 3704.
class Field : public vb::Object {
 public:
  Field(std::weak_ptr<Recordset> owner, int32_t index, uint64_t generation);
  std::string TypeName() const override { return "Field"; }

  std::string Name() const;
  int32_t Type() const;
  int32_t DefinedSize() const;
  int32_t Index() const { return index_; }

  vb::Variant Value() const;
  void SetValue(const vb::Variant& value);
  // The value as read from the database, before pending changes (Null on a new row).
  vb::Variant OriginalValue() const;
  // The value the database holds now for the current row.
  vb::Variant UnderlyingValue() const;

  // "BASETABLENAME", "BASECOLUMNNAME", "ISAUTOINCREMENT" (3265 for other names).
  vb::Variant Properties(std::string_view name) const;

  vb::Variant DefaultValue() const override { return Value(); }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;

 private:
  std::shared_ptr<Recordset> Owner() const;
  const ColumnInfo& Info() const;
  std::weak_ptr<Recordset> owner_;
  int32_t index_;
  uint64_t generation_;
};

using FieldPtr = std::shared_ptr<Field>;

// The fields of an open recordset, by position or name.
class Fields : public vb::Object {
 public:
  std::string TypeName() const override { return "Fields"; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  FieldPtr Item(int32_t index) const;
  FieldPtr Item(std::string_view name) const;
  FieldPtr Item(const vb::Variant& indexOrName) const;
  FieldPtr operator()(int32_t index) const { return Item(index); }
  FieldPtr operator()(std::string_view name) const { return Item(name); }
  FieldPtr operator()(const char* name) const { return Item(std::string_view(name)); }
  // -1 when no field has the name.
  int32_t IndexOf(std::string_view name) const;

  std::vector<FieldPtr>::const_iterator begin() const { return items_.begin(); }
  std::vector<FieldPtr>::const_iterator end() const { return items_.end(); }

  // "Count", "Item"(index or name).
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  // The default member Item needs an argument: without one it raises 438.
  vb::Variant DefaultValue() const override;

 private:
  friend class Recordset;
  std::vector<FieldPtr> items_;
  std::function<int32_t(std::string_view)> lookup_;
};

class Recordset : public vb::Object {
 public:
  static std::shared_ptr<Recordset> Create();
  ~Recordset() override;
  std::string TypeName() const override { return "Recordset"; }

  // --- settings (kept across Close/Open) ---
  const std::string& Source() const { return source_; }
  void SetSource(std::string_view source);
  const ConnectionPtr& ActiveConnection() const { return connection_; }
  void SetActiveConnection(ConnectionPtr connection);
  int32_t CursorType() const { return cursorType_; }
  void SetCursorType(int32_t type);
  int32_t LockType() const { return lockType_; }
  void SetLockType(int32_t type);
  int32_t CursorLocation() const { return cursorLocation_; }
  void SetCursorLocation(int32_t location);
  // The command type the recordset was (or will be) opened with (adCmdTableDirect, adCmdText, ...).
  int32_t Options() const { return options_; }
  void SetOptions(int32_t options);
  const std::string& Index() const { return index_; }
  // Settable while open on a table-direct recordset: the rows are then in the new index's order.
  void SetIndex(std::string_view index);
  // Values bound to the "?" placeholders of a query source.
  const std::vector<vb::Variant>& Parameters() const { return parameters_; }
  void SetParameters(std::vector<vb::Variant> values);

  // --- life ---
  void Open(std::string_view source, ConnectionPtr connection = nullptr, int32_t cursorType = adOpenUnspecified,
            int32_t lockType = adLockUnspecified, int32_t options = adCmdUnspecified);
  // Opens with the kept settings.
  void Open();
  void Close();
  int32_t State() const;
  void Requery();
  // A second cursor over the same rows (own position and filter, shared bookmarks).
  std::shared_ptr<Recordset> Clone(int32_t lockType = adLockUnspecified);
  bool Supports(int32_t cursorOptions) const;

  // --- position ---
  int32_t RecordCount() const;
  // BOF and EOF (named Bof/Eof here: EOF is a C macro).
  bool Bof() const;
  bool Eof() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(int32_t numRecords, const vb::Variant& start = vb::Variant());
  int32_t AbsolutePosition() const;
  void SetAbsolutePosition(int32_t position);
  vb::Variant Bookmark() const;
  void SetBookmark(const vb::Variant& bookmark);

  // --- searching ---
  const vb::Variant& Filter() const { return filter_; }
  void SetFilter(const vb::Variant& criteria);
  void Find(std::string_view criteria, int32_t skipRecords = 0, int32_t direction = adSearchForward,
            const vb::Variant& start = vb::Variant());
  void Seek(const vb::Variant& keyValues, int32_t option = adSeekFirstEQ);

  // --- fields ---
  db::Fields& Fields();
  FieldPtr Fields(int32_t index);
  FieldPtr Fields(std::string_view name);
  FieldPtr Fields(const char* name) { return Fields(std::string_view(name)); }
  // Shortcuts for Fields(name)->Value() and ->SetValue(v).
  vb::Variant Value(std::string_view field);
  void SetValue(std::string_view field, const vb::Variant& value);

  // --- editing ---
  int32_t EditMode() const;
  void AddNew();
  void AddNew(const vb::Variant& fields, const vb::Variant& values);
  void AddNew(const std::vector<std::string>& fields, const std::vector<vb::Variant>& values);
  void Update();
  void Update(const vb::Variant& fields, const vb::Variant& values);
  void CancelUpdate();
  // Drops a pending edit and reads the current row again from the database.
  void Resync();
  void Delete();
  vb::Variant GetRows(int32_t rows = adGetRowsRest, const vb::Variant& start = vb::Variant(),
                      const vb::Variant& fields = vb::Variant());

  // Tables this open recordset reads (for Connection::IsTableInUse).
  std::vector<std::string> BaseTables() const;

  // vb::Object: the properties and methods above by name ("Fields", "EOF", "MoveNext", ...);
  // the default member is Fields.
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

  // Used by Field.
  const ColumnInfo& Column(int32_t index) const;
  vb::Variant FieldValue(int32_t index) const;
  void SetFieldValue(int32_t index, const vb::Variant& value);
  vb::Variant FieldOriginalValue(int32_t index) const;
  vb::Variant FieldUnderlyingValue(int32_t index) const;
  uint64_t Generation() const { return generation_; }

  struct Impl;

 protected:
  Recordset();

 private:
  void RequireOpen() const;
  void RequireClosed() const;
  void DoOpen();
  void BuildFields();
  void Register();

  // settings
  std::string source_;
  ConnectionPtr connection_;
  int32_t cursorType_ = adOpenForwardOnly;
  int32_t lockType_ = adLockReadOnly;
  int32_t cursorLocation_ = adUseServer;
  int32_t options_ = adCmdUnspecified;
  std::string index_;
  std::vector<vb::Variant> parameters_;
  vb::Variant filter_;

  // open state
  std::unique_ptr<Impl> impl_;          // null while closed
  std::shared_ptr<db::Fields> fields_;  // the Fields of this opening (built at open from the source's columns)
  uint64_t generation_ = 0;             // bumped at every open and close: a Field of an earlier opening raises 3704
};

using RecordsetPtr = std::shared_ptr<Recordset>;

// Column facts of an open recordset (what Field reports).
struct ColumnInfo {
  std::string name;          // the field's name in the recordset
  std::string baseTable;     // "" for a computed column
  std::string baseColumn;    // "" for a computed column
  std::string declaredType;  // the SQLite declared type ("LONG", "TEXT(50)", ...), "" when none
  int32_t adoType = adVarWChar;
  int32_t definedSize = 0;
  bool autoIncrement = false;
  bool primaryKey = false;                    // the table's row ID column
  bool textCompare = false;                   // text column: criteria and seeks compare without regard to case
  vb::VarType varType = vb::VarType::String;  // what Value gives for a non-Null value
};

// The ADO type code, the defined size and the Variant type of a declared column type.
struct TypeMapping {
  int32_t adoType;
  int32_t definedSize;
  vb::VarType varType;
};
TypeMapping MapDeclaredType(std::string_view declaredType, bool primaryKey = false);

// Converts a value to what a column of the given ADO type stores (raises 0x80040E21 when it does
// not fit); `definedSize` bounds text in characters.
vb::Variant CoerceForColumn(const vb::Variant& value, int32_t adoType, int32_t definedSize);

}  // namespace db
