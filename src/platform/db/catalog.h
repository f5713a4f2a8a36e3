#pragma once
// Schema work on a project database: what the catalogue and database-object libraries of the Jet
// engine did (tables, columns with their definitions, indexes, copying tables between files).
//
// Rules this file guarantees:
// - Tables, columns and indexes are found without regard to case; results carry the real names.
// - A missing table, column or index raises 3265 "Item not found in this collection."; a column name
//   that is taken raises 3191; a table name that is taken raises 3010; an index name that is taken on
//   the table raises 3284.
// - Every change runs as one savepoint on the catalogue's connection: it joins the caller's
//   transaction and, when it fails, leaves nothing half done.
// - A change refuses to run (3211, "couldn't lock table") while an open recordset of the same
//   connection uses the table (the in-use test given to the catalogue).
// - AddColumnLike copies the template's type, size, required, default and (text) allow-zero-length;
//   a new text column gets Unicode compression on, whatever the template has.
// - DropColumn first drops the indexes that include the column; the primary key cannot be dropped.
// - RenameColumn to the column's own name changes nothing; a change of letter case alone is made.
// - Index names are per table, as in Jet: the SQLite index behind index I of table T is named
//   "T.I" (SqliteIndexName); FindIndex resolves a Jet index name to its SQLite name and columns.
// - Every SQLite handle this file opens gets the layer's SQL functions and text collation, so an
//   index on a NOCASE column is ordered the same way whichever handle writes it.
// - Values are always bound and identifiers always quoted.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/column_props.h"

struct sqlite3;

namespace db {

class Connection;

namespace jet_err {
inline constexpr int32_t TableExists = 3010;      // "Table 'X' already exists."
inline constexpr int32_t FieldExists = 3191;      // "Cannot define field more than once."
inline constexpr int32_t TableInUse = 3211;       // "... couldn't lock table 'X' because it's already in use ..."
inline constexpr int32_t ItemNotFound = 3265;     // "Item not found in this collection."
inline constexpr int32_t IndexExists = 3284;      // "Index already exists."
inline constexpr int32_t CannotDropField = 3280;  // the field is the primary key
}  // namespace jet_err

struct IndexDef {
  std::string name;                  // the Jet name ("PIDName")
  std::vector<std::string> columns;  // key columns, in key order
  bool unique = false;
  std::string sqliteName;  // filled when read back ("TidxTexts.PIDName")
};

// The SQLite name of index `index` of table `table`.
std::string SqliteIndexName(std::string_view table, std::string_view index);

class Catalog {
 public:
  // Says whether an open recordset uses the table (names without regard to case).
  using InUseTest = std::function<bool(std::string_view table)>;

  explicit Catalog(sqlite3* db, InUseTest inUse = {}, std::string schema = "main");

  sqlite3* Handle() const { return db_; }

  // Tables of the user (not SQLite's own, not this layer's metadata table), in creation order.
  std::vector<std::string> Tables() const;
  std::optional<std::string> FindTable(std::string_view name) const;
  std::optional<std::string> FindColumn(std::string_view table, std::string_view column) const;
  std::vector<ColumnDef> Columns(std::string_view table) const;
  ColumnDef Column(std::string_view table, std::string_view column) const;
  std::vector<IndexDef> Indexes(std::string_view table) const;
  std::optional<IndexDef> FindIndex(std::string_view table, std::string_view index) const;

  void CreateTable(std::string_view name, const std::vector<ColumnDef>& columns);
  void DropTable(std::string_view name);
  void AddColumn(std::string_view table, const ColumnDef& column);
  void AddColumnLike(std::string_view table, std::string_view newName, std::string_view templateName);
  void DropColumn(std::string_view table, std::string_view column);
  void RenameColumn(std::string_view table, std::string_view column, std::string_view newName);
  void CreateIndex(std::string_view table, const IndexDef& index);
  void DropIndex(std::string_view table, std::string_view index);

 private:
  std::string RequireTable(std::string_view name) const;
  void RefuseInUse(std::string_view table) const;
  template <class F>
  void Atomically(F&& change);

  sqlite3* db_;
  InUseTest inUse_;
  std::string schema_;
};

// The catalogue of a connection's database: its changes refuse to run while one of the
// connection's open recordsets uses the table.
Catalog CatalogOf(const Connection& connection);

// Copies table `table` (found without regard to case) with its rows, column definitions, keys and
// indexes from the database file `sourcePath` into the existing file `targetPath`; the copy is made
// by the source's own table and index statements, so primary keys, sort orders, collations and
// rules are kept exactly. A table of that name in the target is kept untouched unless
// `overwriteExisting`; then it is replaced, or, with `appendRows`, kept and the source rows
// appended (columns paired by name; nothing is appended when any row cannot be taken, and no index
// is copied). Without `keepRows` the copied table is emptied. Every failing step raises, its
// description naming the table and the step (a source table that is missing raises 3265); the
// target then holds what it held before the call. A file that cannot be opened raises.
// `options` may change how the rows are taken (see CopyOptions).
struct CopyOptions {
  // Runs on the copy's connection to the target before anything is copied: the application
  // functions the column expressions call, the target's journal settings.
  std::function<void(sqlite3* db)> prepare;
  // The SQL expression (on the source row's columns) whose value a column of the copy takes
  // instead of the column's own; "" keeps the column as it is. A failing expression fails the
  // copy. Without any expression a new table takes the rows as they are stored.
  std::function<std::string(const std::string& column)> columnExpression;
};
void CopyTable(const std::string& sourcePath, const std::string& targetPath, std::string_view table, bool keepRows,
               bool overwriteExisting, bool appendRows, const CopyOptions& options = {});

// Drops a column of a table in a database file; false on any failure (file, table or column
// missing, table in use).
bool DeleteField(const std::string& databasePath, std::string_view table, std::string_view field);

}  // namespace db
