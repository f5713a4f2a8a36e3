#include "platform/db/column_props.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/db/statement.h"
#include "platform/vb/strings.h"

namespace db {

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast matters: toupper is undefined for negative values, which the bytes of non-ASCII
  // characters can be where char is signed.
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool ContainsNoCase(std::string_view hay, std::string_view needle) {
  return Upper(hay).find(Upper(needle)) != std::string::npos;
}

// The size in a declared type such as "TEXT(255)", or -1.
int DeclaredSize(std::string_view declared) {
  // In "TEXT(60)" the parentheses stand at 4 and 7, so the inner text is "60". For "DECIMAL(10,2)"
  // parsing stops at the comma and gives 10; text without a leading number leaves -1.
  auto open = declared.find('(');
  auto close = declared.find(')', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || close == std::string_view::npos) return -1;
  int n = -1;
  auto inner = declared.substr(open + 1, close - open - 1);
  while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
  std::from_chars(inner.data(), inner.data() + inner.size(), n);
  return n;
}

// ColumnDeclaration writes this text and ReadColumn looks for it in the table's SQL. If its
// wording changed, columns of existing files would read back as allowing empty strings.
std::string ZeroLengthCheck(const std::string& quoted) { return "CHECK (" + quoted + " <> '')"; }

bool TableExists(sqlite3* db, std::string_view schema, std::string_view table) {
  Statement st(db, "SELECT 1 FROM pragma_table_list WHERE schema = ?1 AND name = ?2 COLLATE NOCASE");
  st.BindText(1, schema).BindText(2, table);
  return st.Step();
}

std::string TableSql(sqlite3* db, std::string_view schema, std::string_view table) {
  Statement st(
      db, "SELECT sql FROM " + QuoteIdent(schema) + ".sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  st.BindText(1, table);
  return st.Step() ? st.Text(0) : std::string();
}

}  // namespace

// Counter and Long share the code 4, so the code alone does not tell an autonumber column.
int DaoTypeCode(JetType type) {
  switch (type) {
    case JetType::YesNo:
      return 1;
    case JetType::Byte:
      return 2;
    case JetType::Short:
      return 3;
    case JetType::Counter:
    case JetType::Long:
      return 4;
    case JetType::Currency:
      return 5;
    case JetType::Single:
      return 6;
    case JetType::Double:
      return 7;
    case JetType::DateTime:
      return 8;
    case JetType::Text:
      return 10;
    case JetType::OleObject:
      return 11;
    case JetType::Memo:
      return 12;
  }
  return 0;
}

std::string_view JetTypeName(JetType type) {
  switch (type) {
    case JetType::Counter:
      return "COUNTER";
    case JetType::Long:
      return "LONG";
    case JetType::Short:
      return "SHORT";
    case JetType::Byte:
      return "BYTE";
    case JetType::YesNo:
      return "YESNO";
    case JetType::Currency:
      return "CURRENCY";
    case JetType::Single:
      return "SINGLE";
    case JetType::Double:
      return "DOUBLE";
    case JetType::DateTime:
      return "DATETIME";
    case JetType::Text:
      return "TEXT";
    case JetType::Memo:
      return "MEMO";
    case JetType::OleObject:
      return "OLEOBJECT";
  }
  return "";
}

std::string DeclaredType(JetType type, int size) {
  // Only the exact type INTEGER makes an autonumber key in SQLite. Memo is declared LONGTEXT
  // because SQLite derives text affinity from "TEXT" in the name; "MEMO" would get numeric
  // affinity and turn "007" into 7.
  switch (type) {
    case JetType::Counter:
      return "INTEGER";
    case JetType::Text:
      return "TEXT(" + std::to_string(size) + ")";
    case JetType::Memo:
      return "LONGTEXT";
    default:
      return std::string(JetTypeName(type));
  }
}

bool IsTextType(JetType type) { return type == JetType::Text || type == JetType::Memo; }

// Also accepts type names this layer does not write itself. "varchar(40)" gives Text with size 40,
// and plain "TEXT" gives 255. An unlisted name falls to Memo if it contains TEXT or CHAR, so
// "NVARCHAR(50)" is a Memo of size 0, and otherwise to Double, as "DECIMAL(10,2)" is. `size` may
// be null.
JetType JetTypeFromDeclared(std::string_view declared, bool primaryKey, int* size) {
  std::string up = Upper(declared);
  auto base = up.substr(0, up.find('('));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  JetType t;
  int n = -1;
  // INTEGER means autonumber only as the table's sole key; any other INTEGER column is a Long.
  if (base == "COUNTER" || (primaryKey && base == "INTEGER"))
    t = JetType::Counter;
  else if (base == "LONG" || base == "INTEGER" || base == "INT")
    t = JetType::Long;
  else if (base == "SHORT" || base == "SMALLINT")
    t = JetType::Short;
  else if (base == "BYTE" || base == "TINYINT")
    t = JetType::Byte;
  else if (base == "YESNO" || base == "BIT" || base == "BOOLEAN")
    t = JetType::YesNo;
  else if (base == "CURRENCY" || base == "MONEY")
    t = JetType::Currency;
  else if (base == "SINGLE" || base == "REAL" || base == "FLOAT4")
    t = JetType::Single;
  else if (base == "DOUBLE" || base == "FLOAT" || base == "FLOAT8")
    t = JetType::Double;
  else if (base == "DATETIME" || base == "DATE")
    t = JetType::DateTime;
  else if (base == "MEMO" || base == "LONGTEXT" || base == "LONGCHAR")
    t = JetType::Memo;
  else if (base == "OLEOBJECT" || base == "BLOB" || base == "LONGBINARY" || base.empty())
    t = JetType::OleObject;
  else if (base == "TEXT" || base == "VARCHAR" || base == "CHAR") {
    t = JetType::Text;
    n = DeclaredSize(up);
    if (n <= 0) n = 255;
  } else {
    t = up.find("TEXT") != std::string::npos || up.find("CHAR") != std::string::npos ? JetType::Memo : JetType::Double;
  }
  if (size) {
    switch (t) {
      case JetType::Text:
        *size = n;
        break;
      case JetType::YesNo:
      case JetType::Byte:
        *size = 1;
        break;
      case JetType::Short:
        *size = 2;
        break;
      case JetType::Counter:
      case JetType::Long:
      case JetType::Single:
        *size = 4;
        break;
      case JetType::Currency:
      case JetType::Double:
      case JetType::DateTime:
        *size = 8;
        break;
      case JetType::Memo:
      case JetType::OleObject:
        *size = 0;
        break;
    }
  }
  return t;
}

// Required and without empty strings, which is also how ReadColumn reports such a column.
ColumnDef ColumnDef::Counter(std::string name) {
  ColumnDef d;
  d.name = std::move(name);
  d.type = JetType::Counter;
  d.size = 4;
  d.required = true;
  d.allowZeroLength = false;
  return d;
}

ColumnDef ColumnDef::Of(std::string name, JetType type) {
  ColumnDef d;
  d.name = std::move(name);
  d.type = type;
  // Gets the size by declaring the type and reading it back: Short gives "SHORT" and 2, Text gives
  // "TEXT(255)" and 255.
  JetTypeFromDeclared(DeclaredType(type, 255), type == JetType::Counter, &d.size);
  d.allowZeroLength = IsTextType(type);
  return d;
}

ColumnDef ColumnDef::Text(std::string name, int size, bool required, bool allowZeroLength) {
  ColumnDef d;
  d.name = std::move(name);
  d.type = JetType::Text;
  d.size = size;
  d.required = required;
  d.allowZeroLength = allowZeroLength;
  return d;
}

// Keeps SQL text, not the value, because ColumnDeclaration pastes it behind DEFAULT. Null and
// Empty remove the default, and returning the definition allows chained calls.
ColumnDef& ColumnDef::Default(const vb::Variant& value) {
  if (value.IsNull() || value.IsEmpty())
    defaultValue.reset();
  else
    defaultValue = SqlLiteral(value);
  return *this;
}

// Needed because a DEFAULT clause cannot take bound parameters.
std::string SqlLiteral(const vb::Variant& value) {
  switch (value.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
      return "NULL";
    case vb::VarType::Boolean:
      return value.AsBoolean() ? std::to_string(kYesNoTrue) : "0";
    case vb::VarType::Byte:
      return std::to_string(value.AsByte());
    case vb::VarType::Integer:
      return std::to_string(value.AsInteger());
    case vb::VarType::Long:
      return std::to_string(value.AsLong());
    case vb::VarType::Single:
    case vb::VarType::Double: {
      double d = value.Type() == vb::VarType::Single ? value.AsSingle() : value.AsDouble();
      // SQL has no literal for infinity or NaN.
      if (!std::isfinite(d)) return "NULL";
      char buf[40];
      // 17 significant digits are enough for a double to read back as the same value; 0.1 is
      // written as 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.17g", d);
      return buf;
    }
    case vb::VarType::Currency: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.4f", value.AsCurrency().ToDouble());
      return buf;
    }
    case vb::VarType::Date: {
      char buf[40];
      // A date is written as its serial number, not as date text.
      std::snprintf(buf, sizeof buf, "%.17g", value.AsDate().serial);
      return buf;
    }
    case vb::VarType::String: {
      std::string out = "'";
      for (char c : value.AsString()) {
        // A quote inside the text is doubled: it's becomes 'it''s'.
        if (c == '\'') out += '\'';
        out += c;
      }
      return out + "'";
    }
    default:
      vb::Raise(vb::err::TypeMismatch, {}, "db");
  }
}

// For Text("Name", 60, true, false) without noCase this gives "Name" TEXT(60) NOT NULL, then a
// check for length("Name") <= 60 and one for "Name" <> ''. SQLite ignores the 60 in the type, so
// only the check enforces it; length counts characters, not bytes. NULL passes both checks, so NOT
// NULL alone decides about it.
std::string ColumnDeclaration(const ColumnDef& def) {
  std::string q = QuoteIdent(def.name);
  // An autonumber column ends here; its other attributes, such as a default, do not reach the SQL.
  if (def.type == JetType::Counter) return q + " INTEGER PRIMARY KEY AUTOINCREMENT";
  std::string out = q + " " + DeclaredType(def.type, def.size);
  if (def.required) out += " NOT NULL";
  if (def.noCase && IsTextType(def.type)) out += " COLLATE NOCASE";
  if (def.defaultValue) out += " DEFAULT " + *def.defaultValue;
  // Named constraints, so that a refused value tells which rule it broke.
  if (def.type == JetType::Text) {
    auto n = std::to_string(def.size);
    out += " CONSTRAINT " + QuoteIdent("length <= " + n) + " CHECK (length(" + q + ") <= " + n + ")";
  }
  if (IsTextType(def.type) && !def.allowZeroLength)
    out += " CONSTRAINT " + QuoteIdent("text <> ''") + " " + ZeroLengthCheck(q);
  return out;
}

// Both key columns are NOCASE, so the statements below match a table or column in any spelling,
// and writing "NAME" after "Name" replaces the row instead of adding a second one. Calling it
// again changes nothing.
void EnsureColumnPropsTable(sqlite3* db, std::string_view schema) {
  ExecSql(db, "CREATE TABLE IF NOT EXISTS " + QuoteIdent(schema) + "." + QuoteIdent(kColumnPropsTable) +
                  " (\"TableName\" TEXT NOT NULL COLLATE NOCASE, \"ColumnName\" TEXT NOT NULL COLLATE "
                  "NOCASE, \"UnicodeCompression\" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY "
                  "(\"TableName\", \"ColumnName\"))");
}

void WriteColumnProps(sqlite3* db, std::string_view table, const ColumnDef& def, std::string_view schema) {
  // Only text columns have a row. The side table itself is made when the first of them is written.
  if (!IsTextType(def.type)) return;
  EnsureColumnPropsTable(db, schema);
  Statement st(db, "INSERT OR REPLACE INTO " + QuoteIdent(schema) + "." + QuoteIdent(kColumnPropsTable) +
                       " (\"TableName\", \"ColumnName\", \"UnicodeCompression\") VALUES (?1, ?2, ?3)");
  st.BindText(1, table).BindText(2, def.name).BindInt(3, def.unicodeCompression ? 1 : 0);
  st.Step();
}

void DeleteColumnProps(sqlite3* db, std::string_view table, std::string_view column, std::string_view schema) {
  // A database may have no side table yet, and a DELETE on a missing table would fail instead of
  // doing nothing.
  if (!TableExists(db, schema, kColumnPropsTable)) return;
  Statement st(db, "DELETE FROM " + QuoteIdent(schema) + "." + QuoteIdent(kColumnPropsTable) +
                       " WHERE \"TableName\" = ?1 AND \"ColumnName\" = ?2");
  st.BindText(1, table).BindText(2, column);
  st.Step();
}

void RenameColumnProps(sqlite3* db, std::string_view table, std::string_view column, std::string_view newName,
                       std::string_view schema) {
  if (!TableExists(db, schema, kColumnPropsTable)) return;
  // The value moves with the column; a column without a row, such as a number, updates nothing.
  Statement st(db, "UPDATE " + QuoteIdent(schema) + "." + QuoteIdent(kColumnPropsTable) +
                       " SET \"ColumnName\" = ?3 WHERE \"TableName\" = ?1 AND \"ColumnName\" = ?2");
  st.BindText(1, table).BindText(2, column).BindText(3, newName);
  st.Step();
}

void DeleteTableProps(sqlite3* db, std::string_view table, std::string_view schema) {
  if (!TableExists(db, schema, kColumnPropsTable)) return;
  Statement st(db,
               "DELETE FROM " + QuoteIdent(schema) + "." + QuoteIdent(kColumnPropsTable) + " WHERE \"TableName\" = ?1");
  st.BindText(1, table);
  st.Step();
}

// Gives nothing when either the table or the column is missing; the caller decides whether that is
// an error.
std::optional<ColumnDef> ReadColumn(sqlite3* db, std::string_view table, std::string_view column,
                                    std::string_view schema) {
  Statement st(db,
               "SELECT name, type, \"notnull\", dflt_value, pk, "
               "(SELECT count(*) FROM pragma_table_info(?1, ?2) WHERE pk > 0) "
               "FROM pragma_table_info(?1, ?2)");
  st.BindText(1, table).BindText(2, schema);
  while (st.Step()) {
    std::string name = st.Text(0);
    if (!vb::AsciiEqualsNoCase(name, column)) continue;
    ColumnDef def;
    def.name = name;
    // pk is the column's position within the primary key, counted from 1. The first column of a
    // two-column key also has 1, so the number of key columns must be 1 as well; without that an
    // INTEGER there would be taken for an autonumber.
    bool soleKey = st.Int(4) == 1 && st.Int(5) == 1;
    def.type = JetTypeFromDeclared(st.Text(1), soleKey, &def.size);
    // SQLite does not report an autonumber key as NOT NULL, since its declaration does not say so.
    def.required = st.Int(2) != 0 || def.type == JetType::Counter;
    if (!st.IsNull(3)) def.defaultValue = st.Text(3);
    def.allowZeroLength = false;
    if (IsTextType(def.type)) {
      const char* collation = nullptr;
      // The metadata call, used because table_info does not report the collation, needs
      // zero-terminated names, which a string_view does not promise.
      std::string schemaName(schema), tableName(table);
      if (sqlite3_table_column_metadata(db, schemaName.c_str(), tableName.c_str(), name.c_str(), nullptr, &collation,
                                        nullptr, nullptr, nullptr) == SQLITE_OK &&
          collation)
        def.noCase = vb::AsciiEqualsNoCase(collation, "NOCASE");
      // Empty strings are allowed unless the table's SQL holds the check for this column. The
      // quoted name is part of the searched text, so the check of another column does not count.
      def.allowZeroLength = !ContainsNoCase(TableSql(db, schema, table), ZeroLengthCheck(QuoteIdent(name)));
      if (TableExists(db, schema, kColumnPropsTable)) {
        Statement p(db, "SELECT \"UnicodeCompression\" FROM " + QuoteIdent(schema) + "." +
                            QuoteIdent(kColumnPropsTable) + " WHERE \"TableName\" = ?1 AND \"ColumnName\" = ?2");
        p.BindText(1, table).BindText(2, name);
        // Without a row, compression reads as off.
        def.unicodeCompression = p.Step() && p.Int(0) != 0;
      }
    }
    return def;
  }
  return std::nullopt;
}

}  // namespace db
