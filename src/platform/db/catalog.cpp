#include "platform/db/catalog.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/db/connection.h"
#include "platform/vb/strings.h"

namespace db {

using catalog_detail::Exec;
using catalog_detail::Stmt;

namespace {

constexpr int32_t kGenericError = static_cast<int32_t>(0x80004005u);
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

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

// Opens an existing database file for reading and writing; raises when it is missing, no database
// or (when it is to be written) read-only.
DbHandle OpenExisting(const std::string& path, bool write = true) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    vb::Raise(kCouldNotFindFile, "Could not find file '" + path + "'.", "db");
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) catalog_detail::RaiseSqlite(raw, "Cannot open '" + path + "'");
  sqlite3_busy_timeout(raw, 2000);
  RegisterSqlFunctions(raw);
  Exec(raw, "SELECT count(*) FROM sqlite_master");  // fails for a file that is no database
  if (write && sqlite3_db_readonly(raw, "main") == 1)
    vb::Raise(kGenericError, "The database file '" + path + "' is read-only.", "db");
  return db;
}

}  // namespace

std::string SqliteIndexName(std::string_view table, std::string_view index) {
  return std::string(table) + "." + std::string(index);
}

Catalog::Catalog(sqlite3* db, InUseTest inUse, std::string schema)
    : db_(db), inUse_(std::move(inUse)), schema_(std::move(schema)) {
  if (!db_) vb::Raise(vb::err::ObjectVariableNotSet, {}, "db");
}

template <class F>
void Catalog::Atomically(F&& change) {
  Exec(db_, "SAVEPOINT zv_catalog");
  try {
    change();
    Exec(db_, "RELEASE zv_catalog");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK TO zv_catalog; RELEASE zv_catalog", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<std::string> Catalog::Tables() const {
  Stmt st(db_, "SELECT name FROM " + QuoteIdent(schema_) +
                   ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                   "AND name <> ?1 COLLATE NOCASE ORDER BY rowid");
  st.Bind(1, kColumnPropsTable);
  std::vector<std::string> out;
  while (st.Step()) out.push_back(st.Text(0));
  return out;
}

std::optional<std::string> Catalog::FindTable(std::string_view name) const {
  for (auto& t : Tables())
    if (vb::AsciiEqualsNoCase(t, name)) return t;
  return std::nullopt;
}

std::string Catalog::RequireTable(std::string_view name) const {
  auto t = FindTable(name);
  if (!t) RaiseNotFound(name);
  return *t;
}

std::optional<std::string> Catalog::FindColumn(std::string_view table, std::string_view column) const {
  Stmt st(db_, "SELECT name FROM pragma_table_info(?1, ?2)");
  st.Bind(1, table).Bind(2, schema_);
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
    Stmt st(db_, "SELECT name FROM pragma_table_info(?1, ?2)");
    st.Bind(1, real).Bind(2, schema_);
    while (st.Step()) names.push_back(st.Text(0));
  }
  std::vector<ColumnDef> out;
  for (auto& n : names) out.push_back(*ReadColumn(db_, real, n, schema_));
  return out;
}

ColumnDef Catalog::Column(std::string_view table, std::string_view column) const {
  auto real = RequireTable(table);
  auto def = ReadColumn(db_, real, column, schema_);
  if (!def) RaiseNotFound(column);
  return *def;
}

std::vector<IndexDef> Catalog::Indexes(std::string_view table) const {
  auto real = RequireTable(table);
  std::vector<IndexDef> out;
  {
    Stmt st(db_, "SELECT name, \"unique\" FROM pragma_index_list(?1, ?2) ORDER BY seq DESC");
    st.Bind(1, real).Bind(2, schema_);
    while (st.Step()) {
      IndexDef d;
      d.sqliteName = st.Text(0);
      d.unique = st.Int(1) != 0;
      std::string prefix = real + ".";
      d.name = StartsWithNoCase(d.sqliteName, prefix) ? d.sqliteName.substr(prefix.size()) : d.sqliteName;
      out.push_back(std::move(d));
    }
  }
  for (auto& d : out) {
    Stmt st(db_, "SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno");
    st.Bind(1, d.sqliteName).Bind(2, schema_);
    while (st.Step()) d.columns.push_back(st.Text(0));
  }
  return out;
}

std::optional<IndexDef> Catalog::FindIndex(std::string_view table, std::string_view index) const {
  for (auto& d : Indexes(table))
    if (vb::AsciiEqualsNoCase(d.name, index)) return d;
  return std::nullopt;
}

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
      for (size_t j = 0; j < i; ++j)
        if (vb::AsciiEqualsNoCase(columns[j].name, columns[i].name))
          vb::Raise(jet_err::FieldExists, "Cannot define field more than once. (" + columns[i].name + ")", "db");
      if (i) sql += ", ";
      sql += ColumnDeclaration(columns[i]);
    }
    Exec(db_, sql + ")");
    for (auto& c : columns) WriteColumnProps(db_, name, c, schema_);
  });
}

void Catalog::DropTable(std::string_view name) {
  auto real = RequireTable(name);
  RefuseInUse(real);
  Atomically([&] {
    Exec(db_, "DROP TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(real));
    DeleteTableProps(db_, real, schema_);
  });
}

void Catalog::AddColumn(std::string_view table, const ColumnDef& column) {
  auto real = RequireTable(table);
  RefuseInUse(real);
  if (auto c = FindColumn(real, column.name))
    vb::Raise(jet_err::FieldExists, "Cannot define field more than once. (" + *c + ")", "db");
  if (column.type == JetType::Counter)
    vb::Raise(kGenericError, "An autonumber field cannot be added to an existing table.", "db");
  if (column.required && !column.defaultValue) {
    Stmt st(db_, "SELECT 1 FROM " + QuoteIdent(schema_) + "." + QuoteIdent(real) + " LIMIT 1");
    if (st.Step())
      vb::Raise(kGenericError,
                "Field '" + column.name + "' cannot be required without a default value in a table that holds rows.",
                "db");
  }
  Atomically([&] {
    Exec(db_,
         "ALTER TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(real) + " ADD COLUMN " + ColumnDeclaration(column));
    WriteColumnProps(db_, real, column, schema_);
  });
}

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
    for (auto& idx : Indexes(real)) {
      bool uses = std::any_of(idx.columns.begin(), idx.columns.end(),
                              [&](const std::string& c) { return vb::AsciiEqualsNoCase(c, def->name); });
      if (uses) Exec(db_, "DROP INDEX " + QuoteIdent(schema_) + "." + QuoteIdent(idx.sqliteName));
    }
    Exec(db_, "ALTER TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(real) + " DROP COLUMN " + QuoteIdent(def->name));
    DeleteColumnProps(db_, real, def->name, schema_);
  });
}

void Catalog::RenameColumn(std::string_view table, std::string_view column, std::string_view newName) {
  auto real = RequireTable(table);
  RefuseInUse(real);
  auto old = FindColumn(real, column);
  if (!old) RaiseNotFound(column);
  if (*old == newName) return;
  if (newName.empty()) vb::Raise(vb::err::InvalidProcedureCall, "A field needs a name.", "db");
  if (auto taken = FindColumn(real, newName); taken && !vb::AsciiEqualsNoCase(*taken, *old))
    vb::Raise(jet_err::FieldExists, "Cannot define field more than once. (" + *taken + ")", "db");
  Atomically([&] {
    Exec(db_, "ALTER TABLE " + QuoteIdent(schema_) + "." + QuoteIdent(real) + " RENAME COLUMN " + QuoteIdent(*old) +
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
  std::vector<std::string> cols;
  for (auto& c : index.columns) {
    auto rc = FindColumn(real, c);
    if (!rc) RaiseNotFound(c);
    cols.push_back(*rc);
  }
  Atomically([&] {
    Exec(db_, std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + QuoteIdent(schema_) + "." +
                  QuoteIdent(SqliteIndexName(real, index.name)) + " ON " + QuoteIdent(real) + " (" + ColumnList(cols) +
                  ")");
  });
}

void Catalog::DropIndex(std::string_view table, std::string_view index) {
  auto real = RequireTable(table);
  RefuseInUse(real);
  auto idx = FindIndex(real, index);
  if (!idx) RaiseNotFound(index);
  Atomically([&] { Exec(db_, "DROP INDEX " + QuoteIdent(schema_) + "." + QuoteIdent(idx->sqliteName)); });
}

Catalog CatalogOf(const Connection& connection) {
  const Connection* cn = &connection;
  return Catalog(connection.Handle(), [cn](std::string_view table) { return cn->IsTableInUse(table); });
}

namespace {

// The statement text SQLite keeps for a schema object of the attached source.
std::vector<std::string> SourceSchemaSql(sqlite3* db, std::string_view type, std::string_view table) {
  Stmt st(db,
          "SELECT sql FROM zvsrc.sqlite_master WHERE type = ?1 AND tbl_name = ?2 COLLATE NOCASE AND sql IS NOT NULL "
          "ORDER BY rowid");
  st.Bind(1, type).Bind(2, table);
  std::vector<std::string> out;
  while (st.Step()) out.push_back(st.Text(0));
  return out;
}

// Runs one step of a table copy; a failure names the table and the step.
template <class F>
void CopyStep(std::string_view table, std::string_view step, F&& body) {
  try {
    body();
  } catch (const vb::Error& e) {
    vb::Raise(e.Number(),
              "Copying table '" + std::string(table) + "' failed (" + std::string(step) + "): " + e.Description(),
              "db");
  }
}

void CopySequence(sqlite3* db, const std::string& srcName, const std::string& into) {
  Stmt hasSeq(db, "SELECT 1 FROM zvsrc.sqlite_master WHERE name = 'sqlite_sequence'");
  if (!hasSeq.Step()) return;
  Stmt seq(db, "SELECT seq FROM zvsrc.sqlite_sequence WHERE name = ?1 COLLATE NOCASE");
  seq.Bind(1, srcName);
  if (!seq.Step()) return;
  int64_t value = seq.Int(0);
  Stmt del(db, "DELETE FROM main.sqlite_sequence WHERE name = ?1");
  del.Bind(1, into);
  del.Step();
  Stmt ins(db, "INSERT INTO main.sqlite_sequence (name, seq) VALUES (?1, ?2)");
  ins.Bind(1, into).Bind(2, value);
  ins.Step();
}

void CopyColumnProps(sqlite3* db, const std::string& srcName, const std::string& into) {
  Stmt has(db, "SELECT 1 FROM zvsrc.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  has.Bind(1, kColumnPropsTable);
  if (!has.Step()) return;
  EnsureColumnPropsTable(db);
  Stmt del(db, std::string("DELETE FROM main.") + QuoteIdent(kColumnPropsTable) + " WHERE TableName = ?1");
  del.Bind(1, into);
  del.Step();
  Stmt ins(db, std::string("INSERT INTO main.") + QuoteIdent(kColumnPropsTable) +
                   " (TableName, ColumnName, UnicodeCompression) SELECT ?1, ColumnName, UnicodeCompression FROM "
                   "zvsrc." +
                   QuoteIdent(kColumnPropsTable) + " WHERE TableName = ?2");
  ins.Bind(1, into).Bind(2, srcName);
  ins.Step();
}

}  // namespace

void CopyTable(const std::string& sourcePath, const std::string& targetPath, std::string_view table, bool keepRows,
               bool overwriteExisting, bool appendRows) {
  std::error_code ec;
  if (std::filesystem::equivalent(sourcePath, targetPath, ec))
    vb::Raise(vb::err::InvalidProcedureCall, "A table cannot be copied into its own database file.", "db");
  OpenExisting(sourcePath, false);  // a missing or broken source is the caller's error, as the target is
  DbHandle target = OpenExisting(targetPath);
  sqlite3* db = target.get();
  Catalog tgt(db);
  auto existing = tgt.FindTable(table);
  if (existing && !overwriteExisting) return;

  Stmt attach(db, "ATTACH DATABASE ?1 AS zvsrc");
  attach.Bind(1, sourcePath);
  attach.Step();
  struct Detach {
    sqlite3* db;
    ~Detach() { sqlite3_exec(db, "DETACH DATABASE zvsrc", nullptr, nullptr, nullptr); }
  } detach{db};
  Catalog src(db, {}, "zvsrc");
  auto srcName = src.FindTable(table);
  if (!srcName) RaiseNotFound(table);
  Exec(db, "SAVEPOINT zv_copy");
  try {
    std::string into = existing ? *existing : *srcName;
    const bool make = !existing || !appendRows;
    if (make) {
      // The source's own statements make the copy, so keys, sort orders, collations and rules
      // come over exactly as they are.
      if (existing) CopyStep(*srcName, "drop the old table", [&] { tgt.DropTable(*existing); });
      into = *srcName;
      CopyStep(*srcName, "create", [&] {
        for (const auto& sql : SourceSchemaSql(db, "table", *srcName)) Exec(db, sql);
        CopyColumnProps(db, *srcName, into);
      });
    }
    CopyStep(*srcName, make ? "copy the rows" : "append the rows", [&] {
      std::vector<std::string> names;
      for (auto& c : src.Columns(*srcName)) names.push_back(c.name);
      Exec(db, "INSERT INTO main." + QuoteIdent(into) + " (" + ColumnList(names) + ") SELECT " + ColumnList(names) +
                   " FROM zvsrc." + QuoteIdent(*srcName));
    });
    if (make) {
      CopyStep(*srcName, "keys", [&] { CopySequence(db, *srcName, into); });
      CopyStep(*srcName, "indexes", [&] {
        for (const auto& sql : SourceSchemaSql(db, "index", *srcName)) Exec(db, sql);
      });
    }
    if (!keepRows) CopyStep(*srcName, "empty", [&] { Exec(db, "DELETE FROM main." + QuoteIdent(into)); });
    Exec(db, "RELEASE zv_copy");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK TO zv_copy; RELEASE zv_copy", nullptr, nullptr, nullptr);
    throw;
  }
}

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
