#pragma once
// Column definitions of the Jet-like schema kept in SQLite.
//
// Rules this file guarantees:
// - A Jet type is kept as the column's declared type: "LONG", "SHORT", "BYTE", "YESNO",
//   "CURRENCY", "SINGLE", "DOUBLE", "DATETIME", "TEXT(n)", "LONGTEXT" (Memo), "OLEOBJECT"; an
//   autonumber (Counter) is "INTEGER PRIMARY KEY AUTOINCREMENT", so keys are never reused.
//   Memo is declared "LONGTEXT", not "MEMO": a declared type without TEXT gives the column numeric
//   affinity and SQLite would turn a stored "1.50" into the number 1.5. "MEMO" and "COUNTER" are
//   still read as Memo and Counter.
// - The properties SQLite lacks are kept in the declaration, so SQLite itself enforces them:
//   Required is NOT NULL, a text size n is CHECK (length(col) <= n) (code points) named
//   "length <= n", a text column that does not allow zero-length strings has CHECK (col <> '')
//   named "text <> ''"; SQLite's message names the rule that was broken. Unicode compression has no
//   effect on storage; it, and AllowZeroLength, are also recorded in the table "ZVColumnProps" so
//   that they read back as they were set. A text column may compare without regard to case
//   (COLLATE NOCASE, which the connection folds over all of Unicode); the collation is copied too.
// - A column definition read back (ReadColumn) gives what was declared: type, size, required,
//   allow-zero-length, default, Unicode compression.
// - Identifiers are always quoted (QuoteIdent); a default is an SQL literal made by SqlLiteral.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/statement.h"  // QuoteIdent
#include "platform/vb/variant.h"

struct sqlite3;

namespace db {

enum class JetType {
  Counter,  // autonumber, 32-bit
  Long,     // 32-bit integer
  Short,    // 16-bit integer
  Byte,     // 8-bit unsigned
  YesNo,    // Boolean
  Currency,
  Single,
  Double,
  DateTime,
  Text,       // TEXT(n), n 1..255
  Memo,       // long text
  OleObject,  // binary
};

// The DAO field type code (dbLong 4, dbText 10, dbMemo 12, ...).
int DaoTypeCode(JetType type);
// The Jet name of the type ("LONG", "TEXT", "MEMO", "COUNTER", ...).
std::string_view JetTypeName(JetType type);
// The declared type for a column of this type ("TEXT(255)", "LONG", "LONGTEXT", ...).
std::string DeclaredType(JetType type, int size);
// The Jet type and size of a declared type; a declared type this layer does not write (plain
// "INTEGER", "VARCHAR(20)", empty) maps to the nearest Jet type. `primaryKey` tells an INTEGER
// PRIMARY KEY (a Counter) apart.
JetType JetTypeFromDeclared(std::string_view declared, bool primaryKey, int* size = nullptr);
// True for Text and Memo, the types with AllowZeroLength and UnicodeCompression.
bool IsTextType(JetType type);

// The value a YESNO column stores for True (Jet's -1); False is 0. Any non-zero value reads True.
inline constexpr int kYesNoTrue = -1;

struct ColumnDef {
  std::string name;
  JetType type = JetType::Text;
  int size = 255;  // Text: characters; other types: their byte size
  bool required = false;
  bool allowZeroLength = true;              // Text and Memo only
  std::optional<std::string> defaultValue;  // an SQL literal as written by SqlLiteral; none: Null
  bool unicodeCompression = false;          // Text and Memo only
  bool noCase = false;                      // Text and Memo: COLLATE NOCASE (compare and index without case)

  static ColumnDef Counter(std::string name);
  static ColumnDef Of(std::string name, JetType type);
  static ColumnDef Text(std::string name, int size, bool required = false, bool allowZeroLength = true);
  ColumnDef& Default(const vb::Variant& value);
  ColumnDef& Required(bool on = true) {
    required = on;
    return *this;
  }
};

// 'text' with inner single quotes doubled; numbers as written; Boolean as kYesNoTrue/0; Null.
std::string SqlLiteral(const vb::Variant& value);

// The column part of CREATE TABLE / ALTER TABLE ADD COLUMN for a definition.
std::string ColumnDeclaration(const ColumnDef& def);

// The table that records AllowZeroLength and UnicodeCompression per column.
inline constexpr const char* kColumnPropsTable = "ZVColumnProps";
void EnsureColumnPropsTable(sqlite3* db, std::string_view schema = "main");
// Records the two properties of a text column (nothing for other types).
void WriteColumnProps(sqlite3* db, std::string_view table, const ColumnDef& def, std::string_view schema = "main");
void DeleteColumnProps(sqlite3* db, std::string_view table, std::string_view column, std::string_view schema = "main");
void RenameColumnProps(sqlite3* db, std::string_view table, std::string_view column, std::string_view newName,
                       std::string_view schema = "main");
void DeleteTableProps(sqlite3* db, std::string_view table, std::string_view schema = "main");

// The definition of an existing column (names compared without regard to case), or none.
std::optional<ColumnDef> ReadColumn(sqlite3* db, std::string_view table, std::string_view column,
                                    std::string_view schema = "main");

}  // namespace db
