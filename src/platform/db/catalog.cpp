/*
 * Reads and changes the tables, columns and indexes of a SQLite database through one borrowed
 * handle and one schema name, and copies whole tables between database files. A change to an
 * existing table first resolves the caller's name to the real one, then asks the in-use test, then
 * checks its own conditions, and only then runs its SQL inside a savepoint. Column attributes that
 * SQLite cannot hold live in a side table (kColumnPropsTable), written in the same savepoint so
 * that both stay in step. Table copying works on the target's handle with the source attached as
 * zvsrc, and uses one catalogue for each side.
 */
#include "platform/db/catalog.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"

namespace db {

namespace {

constexpr int32_t kCouldNotFindFile = 3024;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && vb::AsciiEqualsNoCase(s.substr(0, prefix.size()), prefix);
}

[[noreturn]] void RaiseNotFound(std::string_view what) {
  vb::Raise(jet_err::ItemNotFound, "Item not found in this collection. (" + std::string(what) + ")", "db");
}

std::string ColumnList(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += QuoteIdent(n);
  }
  return out;
}

// sqlite3_close_v2 accepts a null handle and, while statements are still open, puts the real close
// off until they are finalized.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

// Opens an existing database file for reading and writing; raises when it is missing, no database
// or (when it is to be written) read-only.
DbHandle OpenExisting(const std::string& path, bool write = true) {
  // With an error code the test does not throw; a path that cannot be examined counts as missing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    vb::Raise(kCouldNotFindFile, "Could not find file '" + path + "'.", "db");
  sqlite3* raw = nullptr;
  // Without the create flag SQLite does not make a missing file. It falls back to read-only access
  // when the file cannot be written, so success here does not yet mean that writing works;
  // sqlite3_db_readonly tells that below.
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // SQLite usually hands out a handle even when opening fails, so it gets its owner before rc is
  // looked at: the error text can still be read from it, and the raise then closes it.
  DbHandle db(raw);
  if (rc != SQLITE_OK) RaiseSqlite(raw, rc, "Cannot open '" + path + "'");
  sqlite3_busy_timeout(raw, 2000);
  RegisterSqlFunctions(raw);
  // Reading the schema fails for a file that is no database.
  if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
    RaiseSqlite(raw, SQLITE_ERROR, "Unrecognized database format '" + path + "'");
  if (write && sqlite3_db_readonly(raw, "main") == 1)
    vb::Raise(hr::E_Fail, "The database file '" + path + "' is read-only.", "db");
  return db;
}

}  // namespace

// SQLite keeps all index names of a database in one namespace, while a Jet index name is unique
// only within its table. The prefix lets two tables both have an index "Name", as "TidxFonts.Name"
// and "TidxFontClasses.Name".
std::string SqliteIndexName(std::string_view table, std::string_view index) {
  return std::string(table) + "." + std::string(index);
}

// The handle is not owned: it must stay open as long as the catalogue is used. An empty inUse
// turns the in-use test off.
Catalog::Catalog(sqlite3* db, InUseTest inUse, std::string schema)
    : db_(db), inUse_(std::move(inUse)), schema_(std::move(schema)) {
  if (!db_) vb::Raise(vb::err::ObjectVariableNotSet, {}, "db");
}

// A raise inside `change` skips Commit, and the savepoint is undone when `step` is destroyed.
// Checks made inside the callback may therefore raise at any point.
template <class F>
void Catalog::Atomically(F&& change) {
  Transaction step = Transaction::Savepoint(db_);
  change();
  step.Commit();
}

std::vector<std::string> Catalog::Tables() const {
  // The underscore is a wildcard in LIKE, so it is escaped; otherwise a user table such as
  // "sqlitedata" would be hidden along with SQLite's own "sqlite_..." tables.
  Statement st(db_, "SELECT name FROM " + QuoteIdent(schema_) +
                        ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                        "AND name <> ?1 COLLATE NOCASE ORDER BY rowid");
  st.BindText(1, kColumnPropsTable);
  std::vector<std::string> out;
  while (st.Step()) out.push_back(st.Text(0));
  return out;
}

std::optional<std::string> Catalog::FindTable(std::string_view name) const {
  for (auto& t : Tables())
    if (vb::AsciiEqualsNoCase(t, name)) return t;
  return std::nullopt;
}

// Gives the name as the database spells it. The changes build their statements, index names and
// side-table keys from this spelling, not from the caller's.
std::string Catalog::RequireTable(std::string_view name) const {
  auto t = FindTable(name);
  if (!t) RaiseNotFound(name);
  return *t;
}

std::optional<std::string> Catalog::FindColumn(std::string_view table, std::string_view column) const {
  Statement st(db_, "SELECT name FROM pragma_table_info(?1, ?2)");
  st.BindText(1, table).BindText(2, schema_);
  while (st.Step()) {
    auto n = st.Text(0);
    if (vb::AsciiEqualsNoCase(n, column)) return n;
  }
  return std::nullopt;
}

std::vector<ColumnDef> Catalog::Columns(std::string_view table) const {
  auto real = RequireTable(table);
  std::vector<std::string> names;
  {
    Statement st(db_, "SELECT name FROM pragma_table_info(?1, ?2)");
    st.BindText(1, real).BindText(2, schema_);
    while (st.Step()) names.push_back(st.Text(0));
  }
  std::vector<ColumnDef> out;
  // ReadColumn gives nothing only for a column that does not exist; these names were just read
  // from the same table, so the result can be dereferenced.
  for (auto& n : names) out.push_back(*ReadColumn(db_, real, n, schema_));
  return out;
}

ColumnDef Catalog::Column(std::string_view table, std::string_view column) const {
  auto real = RequireTable(table);
  auto def = ReadColumn(db_, real, column, schema_);
  if (!def) RaiseNotFound(column);
  return *def;
}

// Works in two passes: the list of indexes first, then the key columns of each, looked up by its
// SQLite name.
std::vector<IndexDef> Catalog::Indexes(std::string_view table) const {
  auto real = RequireTable(table);
  std::vector<IndexDef> out;
  {
    Statement st(db_, "SELECT name, \"unique\" FROM pragma_index_list(?1, ?2) ORDER BY seq DESC");
    st.BindText(1, real).BindText(2, schema_);
    while (st.Step()) {
      IndexDef d;
      d.sqliteName = st.Text(0);
      d.unique = st.Int(1) != 0;
      std::string prefix = real + ".";
      // "TidxTexts.PIDName" on TidxTexts becomes "PIDName". An index without the prefix, such as
      // one SQLite made for a UNIQUE constraint, keeps its full name.
      d.name = StartsWithNoCase(d.sqliteName, prefix) ? d.sqliteName.substr(prefix.size()) : d.sqliteName;
      out.push_back(std::move(d));
    }
  }
  for (auto& d : out) {
    Statement st(db_, "SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno");
    st.BindText(1, d.sqliteName).BindText(2, schema_);
    while (st.Step()) d.columns.push_back(st.Text(0));
  }
  return out;
}

std::optional<IndexDef> Catalog::FindIndex(std::string_view table, std::string_view index) const {
  for (auto& d : Indexes(table))
    if (vb::AsciiEqualsNoCase(d.name, index)) return d;
  return std::nullopt;
}

// Callers pass the real table name, after RequireTable. A catalogue without a test, as CopyTable
// and DeleteField use it, does not refuse here.
void Catalog::RefuseInUse(std::string_view table) const {
  if (inUse_ && inUse_(table))
    vb::Raise(jet_err::TableInUse,
              "The database engine couldn't lock table '" + std::string(table) +
                  "' because it's already in use by another person or process.",
              "db");
}

void Catalog::CreateTable(std::string_view name, const std::vector<ColumnDef>& columns) {
  if (auto t = FindTable(name)) vb::Raise(jet_err::TableExists, "Table '" + *t + "' already exists.", "db");
  if (columns.empty()) vb::Raise(vb::err::InvalidProcedureCall, "A table needs at least one column.", "db");
  Atomically([&] {
    std::string sql = "CREATE TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(name) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
      // Compares each column with those before it, so the second of "Name" and "NAME" raises 3191
      // before any SQL has run.
      for (size_t j = 0; j < i; ++j)
        if (vb::AsciiEqualsNoCase(columns[j].name, columns[i].name))
          vb::Raise(jet_err::FieldExists, "Cannot define field more than once. (" + columns[i].name + ")", "db");
      if (i) sql += ", ";
      sql += ColumnDeclaration(columns[i]);
    }
    ExecSql(db_, sql + ")");
    for (auto& c : columns) WriteColumnProps(db_, name, c, schema_);
  });
}

void Catalog::DropTable(std::string_view name) {
  auto real = RequireTable(name);
  RefuseInUse(real);
  Atomically([&] {
    // SQLite removes the table's indexes with it but knows nothing of the side table, whose rows
    // would otherwise stay behind under this name.
    ExecSql(db_, "DROP TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(real));
    DeleteTableProps(db_, real, schema_);
  });
}

void Catalog::AddColumn(std::string_view table, const ColumnDef& column) {
  auto real = RequireTable(table);
  RefuseInUse(real);
  if (auto c = FindColumn(real, column.name))
    vb::Raise(jet_err::FieldExists, "Cannot define field more than once. (" + *c + ")", "db");
  // SQLite cannot add a PRIMARY KEY column with ALTER TABLE, and an autonumber column is declared
  // as one.
  if (column.type == JetType::Counter)
    vb::Raise(hr::E_Fail, "An autonumber field cannot be added to an existing table.", "db");
  // Existing rows would get NULL in the new column, which NOT NULL forbids. One row is enough to
  // decide; an empty table takes such a column.
  if (column.required && !column.defaultValue) {
    Statement st(db_, "SELECT 1 FROM " + QuoteIdent(schema_) + "." + QuoteIdent(real) + " LIMIT 1");
    if (st.Step())
      vb::Raise(hr::E_Fail,
                "Field '" + column.name + "' cannot be required without a default value in a table that holds rows.",
                "db");
  }
  Atomically([&] {
    ExecSql(db_,
            "ALTER TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(real) + " ADD COLUMN " + ColumnDeclaration(column));
    WriteColumnProps(db_, real, column, schema_);
  });
}

// The whole definition is copied, the NOCASE collation included, but no index on the template is
// extended or repeated. AddColumn's refusals apply to the copy too: a required template without a
// default fails once the table holds rows, and an autonumber template fails in any case.
void Catalog::AddColumnLike(std::string_view table, std::string_view newName, std::string_view templateName) {
  ColumnDef def = Column(table, templateName);
  def.name = std::string(newName);
  if (IsTextType(def.type)) def.unicodeCompression = true;
  AddColumn(table, def);
}

void Catalog::DropColumn(std::string_view table, std::string_view column) {
  auto real = RequireTable(table);
  RefuseInUse(real);
  auto def = ReadColumn(db_, real, column, schema_);
  if (!def) RaiseNotFound(column);
  if (def->type == JetType::Counter)
    vb::Raise(jet_err::CannotDropField,
              "Can't delete a field that is part of an index or is needed by the system. (" + def->name + ")", "db");
  Atomically([&] {
    // SQLite refuses to drop a column that an index uses, so these indexes go first. The whole
    // index is lost, not just the one key column: dropping Name also removes an index on
    // (ParentID, Name).
    for (auto& idx : Indexes(real)) {
      bool uses = std::any_of(idx.columns.begin(), idx.columns.end(),
                              [&](const std::string& c) { return vb::AsciiEqualsNoCase(c, def->name); });
      if (uses) ExecSql(db_, "DROP INDEX " + QuoteIdent(schema_) + "." + QuoteIdent(idx.sqliteName));
    }
    ExecSql(db_,
            "ALTER TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(real) + " DROP COLUMN " + QuoteIdent(def->name));
    DeleteColumnProps(db_, real, def->name, schema_);
  });
}

void Catalog::RenameColumn(std::string_view table, std::string_view column, std::string_view newName) {
  auto real = RequireTable(table);
  RefuseInUse(real);
  auto old = FindColumn(real, column);
  if (!old) RaiseNotFound(column);
  // This test respects case, so renaming "l1031" to "L1031" goes on, while a rename to the
  // identical name ends here.
  if (*old == newName) return;
  if (newName.empty()) vb::Raise(vb::err::InvalidProcedureCall, "A field needs a name.", "db");
  // For a change of case alone the lookup finds the column itself, which does not count as taken.
  if (auto taken = FindColumn(real, newName); taken && !vb::AsciiEqualsNoCase(*taken, *old))
    vb::Raise(jet_err::FieldExists, "Cannot define field more than once. (" + *taken + ")", "db");
  Atomically([&] {
    // SQLite also rewrites the column's name in the table's constraints and indexes; only the side
    // table has to be renamed by hand.
    ExecSql(db_, "ALTER TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(real) + " RENAME COLUMN " + QuoteIdent(*old) +
                     " TO " + QuoteIdent(newName));
    RenameColumnProps(db_, real, *old, newName, schema_);
  });
}

void Catalog::CreateIndex(std::string_view table, const IndexDef& index) {
  auto real = RequireTable(table);
  RefuseInUse(real);
  if (FindIndex(real, index.name)) vb::Raise(jet_err::IndexExists, "Index already exists. (" + index.name + ")", "db");
  if (index.name.empty() || index.columns.empty())
    vb::Raise(vb::err::InvalidProcedureCall, "An index needs a name and at least one field.", "db");
  // The key columns are resolved to their real names before the savepoint opens, so an unknown one
  // raises 3265 with nothing started.
  std::vector<std::string> cols;
  for (auto& c : index.columns) {
    auto rc = FindColumn(real, c);
    if (!rc) RaiseNotFound(c);
    cols.push_back(*rc);
  }
  Atomically([&] {
    // In SQLite's syntax the schema qualifies the index name, and the table after ON must stand
    // without it. The index takes each column's own collation, so a unique index on a NOCASE
    // column refuses "Title" beside "TITLE".
    ExecSql(db_, std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + QuoteIdent(schema_) + "." +
                     QuoteIdent(SqliteIndexName(real, index.name)) + " ON " + QuoteIdent(real) + " (" +
                     ColumnList(cols) + ")");
  });
}

void Catalog::DropIndex(std::string_view table, std::string_view index) {
  auto real = RequireTable(table);
  RefuseInUse(real);
  auto idx = FindIndex(real, index);
  if (!idx) RaiseNotFound(index);
  // Uses the name read back rather than one built from table and index, so an index without the
  // table prefix can be dropped as well.
  Atomically([&] { ExecSql(db_, "DROP INDEX " + QuoteIdent(schema_) + "." + QuoteIdent(idx->sqliteName)); });
}

Catalog CatalogOf(const Connection& connection) {
  // The test keeps a pointer to the connection, so the catalogue must not outlive it.
  const Connection* cn = &connection;
  return Catalog(connection.Handle(), [cn](std::string_view table) { return cn->IsTableInUse(table); });
}

namespace {

// The statement text SQLite keeps for a schema object of the attached source.
std::vector<std::string> SourceSchemaSql(sqlite3* db, std::string_view type, std::string_view table) {
  // Indexes SQLite makes by itself for keys and UNIQUE constraints have no SQL text; they are left
  // out because the CREATE TABLE statement brings them back.
  Statement st(
      db,
      "SELECT sql FROM zvsrc.sqlite_master WHERE type = ?1 AND tbl_name = ?2 COLLATE NOCASE AND sql IS NOT NULL "
      "ORDER BY rowid");
  st.BindText(1, type).BindText(2, table);
  std::vector<std::string> out;
  while (st.Step()) out.push_back(st.Text(0));
  return out;
}

// Runs one step of a table copy; a failure names the table and the step.
template <class F>
void CopyStep(std::string_view table, std::string_view step, F&& body) {
  // The error number is passed on unchanged, so a caller can still tell the cause; only the
  // description grows.
  try {
    body();
  } catch (const vb::Error& e) {
    vb::Raise(e.Number(),
              "Copying table '" + std::string(table) + "' failed (" + std::string(step) + "): " + e.Description(),
              "db");
  }
}

// Carries over the autonumber counter, which can be higher than the highest ID left in the rows:
// with 50 in the source and 42 as the last row, the next ID in the copy is 51, not 43. Nothing
// happens when the source has no counter for the table.
void CopySequence(sqlite3* db, const std::string& srcName, const std::string& into) {
  Statement hasSeq(db, "SELECT 1 FROM zvsrc.sqlite_master WHERE name = 'sqlite_sequence'");
  if (!hasSeq.Step()) return;
  Statement seq(db, "SELECT seq FROM zvsrc.sqlite_sequence WHERE name = ?1 COLLATE NOCASE");
  seq.BindText(1, srcName);
  if (!seq.Step()) return;
  int64_t value = seq.Int(0);
  // The row copy may already have made an entry, and sqlite_sequence has no unique key, so
  // inserting without this delete could leave two entries for one table.
  Statement del(db, "DELETE FROM main.sqlite_sequence WHERE name = ?1");
  del.BindText(1, into);
  del.Step();
  Statement ins(db, "INSERT INTO main.sqlite_sequence (name, seq) VALUES (?1, ?2)");
  ins.BindText(1, into).BindInt(2, value);
  ins.Step();
}

void CopyColumnProps(sqlite3* db, const std::string& srcName, const std::string& into) {
  Statement has(db, "SELECT 1 FROM zvsrc.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  has.BindText(1, kColumnPropsTable);
  if (!has.Step()) return;
  EnsureColumnPropsTable(db);
  // Clears rows kept under this table name, which would collide with the inserted ones on the
  // primary key.
  Statement del(db, std::string("DELETE FROM main.") + QuoteIdent(kColumnPropsTable) + " WHERE TableName = ?1");
  del.BindText(1, into);
  del.Step();
  Statement ins(db, std::string("INSERT INTO main.") + QuoteIdent(kColumnPropsTable) +
                        " (TableName, ColumnName, UnicodeCompression) SELECT ?1, ColumnName, UnicodeCompression FROM "
                        "zvsrc." +
                        QuoteIdent(kColumnPropsTable) + " WHERE TableName = ?2");
  ins.BindText(1, into).BindText(2, srcName);
  ins.Step();
}

}  // namespace

void CopyTable(const std::string& sourcePath, const std::string& targetPath, std::string_view table, bool keepRows,
               bool overwriteExisting, bool appendRows, const CopyOptions& options) {
  std::error_code ec;
  // When either file is missing the comparison gives false with an error code, and OpenExisting
  // then reports the missing file.
  if (std::filesystem::equivalent(sourcePath, targetPath, ec))
    vb::Raise(vb::err::InvalidProcedureCall, "A table cannot be copied into its own database file.", "db");
  OpenExisting(sourcePath, false);  // a missing or broken source is the caller's error, as the target is
  DbHandle target = OpenExisting(targetPath);
  sqlite3* db = target.get();
  if (options.prepare) options.prepare(db);
  Catalog tgt(db);
  auto existing = tgt.FindTable(table);
  // The files have been checked by now, but not whether the source holds the table: a kept target
  // table ends the call without that error.
  if (existing && !overwriteExisting) return;

  Statement attach(db, "ATTACH DATABASE ?1 AS zvsrc");
  attach.BindText(1, sourcePath);
  attach.Step();
  // SQLite refuses to detach a database that is in a transaction. The savepoint is declared after
  // this guard, so it is destroyed, and on failure undone, before the detach runs.
  vb::ScopeGuard detach([db] { sqlite3_exec(db, "DETACH DATABASE zvsrc", nullptr, nullptr, nullptr); });
  Catalog src(db, {}, "zvsrc");
  auto srcName = src.FindTable(table);
  if (!srcName) RaiseNotFound(table);
  Transaction copy = Transaction::Savepoint(db);
  std::string into = existing ? *existing : *srcName;
  // True for a table that is new to the target or is to be replaced; false only when rows are
  // appended to an existing one.
  const bool make = !existing || !appendRows;
  if (make) {
    // The source's own statements make the copy, so keys, sort orders, collations and rules
    // come over exactly as they are.
    if (existing) CopyStep(*srcName, "drop the old table", [&] { tgt.DropTable(*existing); });
    // A replaced table takes the source's spelling: "tidxtexts" in the target becomes "TidxTexts".
    into = *srcName;
    CopyStep(*srcName, "create", [&] {
      // SQLite stores these statements without a schema name, so they create their objects in the
      // target's main database.
      for (const auto& sql : SourceSchemaSql(db, "table", *srcName)) ExecSql(db, sql);
      CopyColumnProps(db, *srcName, into);
    });
  }
  if (make) {
    // The indexes before the rows: a new table made by the source's own statements takes the rows
    // as they are stored, its indexes' entries with them, instead of building every index anew.
    CopyStep(*srcName, "indexes", [&] {
      for (const auto& sql : SourceSchemaSql(db, "index", *srcName)) ExecSql(db, sql);
    });
  }
  CopyStep(*srcName, make ? "copy the rows" : "append the rows", [&] {
    std::vector<std::string> names;
    std::string values;  // the select list: the source's columns or the expressions in their place
    bool transformed = false;
    // A plain copy needs no column list. Appending does, since the target's columns may stand in
    // another order, and so does asking for expressions.
    if (!make || options.columnExpression) {
      for (auto& c : src.Columns(*srcName)) names.push_back(c.name);
      for (const auto& n : names) {
        std::string expression = options.columnExpression ? options.columnExpression(n) : std::string();
        transformed = transformed || !expression.empty();
        values += (values.empty() ? "" : ", ") + (expression.empty() ? QuoteIdent(n) : expression);
      }
    }
    // The new table was made by the source's own statement, so its columns match by position.
    if (make && !transformed) {
      ExecSql(db, "INSERT INTO main." + QuoteIdent(into) + " SELECT * FROM zvsrc." + QuoteIdent(*srcName));
      return;
    }
    // Names and values run in parallel: for columns ID and Name with an expression f(Name) for the
    // second, this inserts ("ID", "Name") from SELECT "ID", f(Name).
    ExecSql(db, "INSERT INTO main." + QuoteIdent(into) + " (" + ColumnList(names) + ") SELECT " + values +
                    " FROM zvsrc." + QuoteIdent(*srcName));
  });
  if (make) CopyStep(*srcName, "keys", [&] { CopySequence(db, *srcName, into); });
  // The rows are copied first even if they are not kept, so a row that cannot be taken still fails
  // the call. Deleting them leaves the autonumber counter as it is.
  if (!keepRows) CopyStep(*srcName, "empty", [&] { ExecSql(db, "DELETE FROM main." + QuoteIdent(into)); });
  copy.Commit();
}

// Turns a raised vb::Error into false, so the caller does not learn the cause. The handle lives
// only for this call.
bool DeleteField(const std::string& databasePath, std::string_view table, std::string_view field) {
  try {
    DbHandle db = OpenExisting(databasePath);
    Catalog(db.get()).DropColumn(table, field);
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

}  // namespace db
