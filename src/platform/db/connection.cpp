/*
 * Opens a SQLite file from a "Key=Value;" string, runs SQL on it, and tracks nested transactions,
 * changes and the recordsets reading from it. Open builds and checks a local handle before storing
 * it in db_, and nearly all other work depends on that field being set. Repeated statements go
 * through a cache keyed by text and are handed out as leases that reset them on release, while
 * Execute and ExecuteScalar prepare their own. transactionLevel_ mirrors SQLite's stack of
 * transaction and savepoints, so both must move together. Close undoes all this in a fixed order:
 * recordsets, transaction, statements, then the handle.
 */
#include "platform/db/connection.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/db/recordset.h"
#include "platform/db/sql_functions.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"
#include "platform/win/system.h"

namespace db {

namespace {

bool KeyIs(std::string_view a, std::string_view b) { return vb::AsciiEqualsNoCase(a, b); }

// "Key=Value;" pairs; a value may be enclosed in double or single quotes.
std::vector<std::pair<std::string, std::string>> ParseConnectionString(std::string_view s) {
  // Pairs keep their order and duplicates are kept, so in Open the last of two equal keys wins.
  // For example, Data Source="a;b.db";Mode=Read gives ("Data Source", "a;b.db") and ("Mode",
  // "Read"): the quotes protect the first semicolon.
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t eq = s.find('=', i);
    // Trailing text without an equals sign ends the parse; the pairs found before it are still
    // returned.
    if (eq == std::string_view::npos) break;
    std::string key = vb::TrimAsciiSpace(s.substr(i, eq - i));
    size_t v = eq + 1;
    while (v < s.size() && s[v] == ' ') ++v;
    std::string value;
    if (v < s.size() && (s[v] == '"' || s[v] == '\'')) {
      char q = s[v];
      size_t end = s.find(q, v + 1);
      // An unclosed quote takes the rest of the string as the value.
      if (end == std::string_view::npos) end = s.size();
      value = std::string(s.substr(v + 1, end - v - 1));
      size_t semi = s.find(';', end);
      i = semi == std::string_view::npos ? s.size() : semi + 1;
    } else {
      size_t semi = s.find(';', v);
      if (semi == std::string_view::npos) semi = s.size();
      value = vb::TrimAsciiSpace(s.substr(v, semi - v));
      // This can be one past the end of the string, which the loop condition accepts as finished.
      i = semi + 1;
    }
    if (!key.empty()) out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

bool InWalMode(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    // The text belongs to the statement, so it must be compared before sqlite3_finalize frees it.
    const unsigned char* mode = sqlite3_column_text(st, 0);
    wal = mode && vb::AsciiEqualsNoCase(reinterpret_cast<const char*>(mode), "wal");
  }
  sqlite3_finalize(st);
  return wal;
}

[[noreturn]] void RaiseOpen(const std::string& path, const std::string& what) {
  throw DbError(hr::E_Fail, what + " '" + path + "'.");
}

}  // namespace

StatementLease& StatementLease::operator=(StatementLease&& other) noexcept {
  if (this != &other) {
    // The statement held until now goes back to the cache reset. The self-assignment test matters
    // here, since without it a statement still in use would be reset.
    if (stmt_) stmt_->Reset();
    stmt_ = std::move(other.stmt_);
  }
  return *this;
}

StatementLease::~StatementLease() {
  // A moved-from lease holds no statement, so each handover leads to one reset, by the last
  // holder.
  if (stmt_) stmt_->Reset();
}

std::shared_ptr<Connection> Connection::Create() { return std::shared_ptr<Connection>(new Connection()); }

Connection::~Connection() {
  vb::IgnoreFailure("a destructor must not throw; Close rolls back and closes the file whatever fails",
                    [&] { Close(); });
}

void Connection::SetConnectionString(std::string_view s) {
  if (db_) RaiseAdo(ado_err::ObjectOpen);
  connectionString_ = std::string(s);
}

// Passes a copy, so the view that Open reads does not depend on the member that Open itself
// assigns.
void Connection::Open() { Open(std::string(connectionString_)); }

void Connection::Open(std::string_view connectionString, std::string_view, std::string_view) { Open(connectionString); }

void Connection::Open(std::string_view connectionString) {
  // An open connection is never reopened in place; the caller must Close first. Members describing
  // the file are set only after the checks below, so a failed check leaves State closed.
  if (db_) RaiseAdo(ado_err::ObjectOpen);
  std::string source;
  bool write = true;
  for (auto& [key, value] : ParseConnectionString(connectionString)) {
    if (KeyIs(key, "Data Source")) source = value;
    if (KeyIs(key, "Mode")) {
      // "ReadWrite" contains "write" and opens for writing; "Read" does not and opens read-only.
      // Without a Mode key the initial true stands.
      write = vb::AsciiLower(value).find("write") != std::string::npos;
    }
  }
  if (source.empty()) throw DbError(hr::E_Fail, "The connection string names no data source.");
  const std::string given = source;
  source = win::ToNativePath(source);
  std::error_code ec;
  std::filesystem::path p(source);
  std::string absolute = std::filesystem::absolute(p, ec).lexically_normal().string();
  if (ec) absolute = source;
  struct stat st {};
  // Checking the file first gives a message that tells a missing file from other failures, which
  // SQLite would report with one general code.
  if (::stat(source.c_str(), &st) != 0) RaiseOpen(source, "Could not find file");
  if (S_ISDIR(st.st_mode)) RaiseOpen(source, "Not a database file, but a folder:");
  // A pipe or device would block the first read for ever.
  if (!S_ISREG(st.st_mode)) RaiseOpen(source, "Not a database file:");
  if (write && win::IsReadOnlyFile(source)) RaiseOpen(source, "The database file is read-only:");

  sqlite3* db = nullptr;
  // There is no SQLITE_OPEN_CREATE, so a file that vanishes after the check above is not created
  // empty. NOMUTEX means that SQLite does not serialise calls on this handle: two threads must not
  // use it at once.
  int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(source.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails, and it must be closed; closing a
    // null handle does nothing.
    sqlite3_close_v2(db);
    RaiseOpen(source, "Cannot open the database file");
  }
  sqlite3_extended_result_codes(db, 1);
  // Set before the schema is read below, so that this first read already waits for a lock instead
  // of failing at once.
  sqlite3_busy_timeout(db, busyTimeoutMs_);
  // When the system refuses write access, SQLite quietly falls back to read-only and still reports
  // success, so the handle itself has to be asked.
  if (write && sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close_v2(db);
    RaiseOpen(source, "The database file is read-only:");
  }
  // Reading the schema tells a database from any other file, and a locked one from a free one.
  rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // The code is read before the close, because the handle is gone afterwards.
    int code = sqlite3_errcode(db);
    sqlite3_close_v2(db);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) RaiseOpen(source, "Unrecognized database format");
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
      RaiseOpen(source, "The database is locked by another user or program:");
    RaiseOpen(source, "Cannot open the database file");
  }
  if (write) {
    // Leaving write-ahead logging would rewrite the file's header: a file in that mode keeps it,
    // so opening changes nothing that is not written.
    if (!InWalMode(db)) sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // This setting is not stored in the file, so it has to be made at each open.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  RegisterSqlFunctions(db);
  try {
    // Prepared once and kept outside the statement cache, so ClearStatementCache does not affect
    // it and DataVersion can step it repeatedly.
    dataVersion_ = std::make_unique<Statement>(db, "PRAGMA data_version", true);
  } catch (const vb::Error&) {
    sqlite3_close_v2(db);
    RaiseOpen(source, "Cannot open the database file");
  }
  // From here on the connection counts as open and Close owns the handle.
  db_ = db;
  fileUse_ = win::FileUse(source);
  connectionString_ = std::string(connectionString);
  dataSource_ = given;
  dataSourcePath_ = absolute;
  readOnly_ = !write;
  transactionLevel_ = 0;
}

// Calling it on a closed connection does nothing. db_ stays set until the end, so recordsets can
// still use the connection while they are being closed.
void Connection::Close() {
  if (!db_) return;
  PruneRecordsets();
  // The loop walks its own list of strong references, so a recordset that unregisters while
  // closing changes recordsets_ without disturbing the iteration.
  auto open = OpenRecordsets();
  for (auto& rs : open) {
    vb::IgnoreFailure("closing the file closes its recordsets; a pending edit is dropped, not saved", [&] {
      if (rs->EditMode() != adEditNone) rs->CancelUpdate();
      rs->Close();
    });
  }
  recordsets_.clear();
  // One ROLLBACK ends the outer transaction together with all its savepoints, whatever the level.
  // Its result is ignored, because closing goes on regardless.
  if (transactionLevel_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  transactionLevel_ = 0;
  ClearStatementCache();
  // This statement is not in the cache and needs its own release; left alive, it would make
  // sqlite3_close refuse.
  dataVersion_.reset();
  // Every statement of the connection is finalised now; one kept elsewhere on the raw handle keeps
  // the file open until it goes (close_v2), rather than leaving a handle that cannot close.
  if (sqlite3_close(db_) != SQLITE_OK) sqlite3_close_v2(db_);
  db_ = nullptr;
  // Released only after the handle is closed, so the file stays marked as in use until then.
  fileUse_.Release();
}

vb::Variant Connection::Properties(std::string_view name) const {
  if (KeyIs(name, "Data Source")) return vb::Variant(dataSource_);
  if (KeyIs(name, "Data Source Name")) return vb::Variant(dataSourcePath_);
  RaiseAdo(ado_err::ItemNotFound);
}

void Connection::SetBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

void Connection::RequireOpen() const {
  if (!db_) RaiseAdo(ado_err::ObjectClosed);
}

// The key is the exact text, so "SELECT 1" and "select 1" are two entries. Bind values rather than
// writing them into the text, or the cache grows with each new value. Two leases of one text share
// a single Statement: finish with the first before taking the second.
StatementLease Connection::Prepare(const std::string& sql) {
  RequireOpen();
  auto it = statements_.find(sql);
  if (it != statements_.end()) return StatementLease(it->second);
  // If preparing throws, nothing has been added to the cache yet.
  auto stmt = std::make_shared<Statement>(db_, sql, true);
  statements_.emplace(sql, stmt);
  return StatementLease(std::move(stmt));
}

void Connection::ClearStatementCache() {
  // Finalised explicitly, because a lease may share ownership and dropping the map entry alone
  // would then leave the statement alive.
  for (auto& [sql, stmt] : statements_) stmt->Finalize();
  statements_.clear();
}

// A running count for this handle since it was opened; compare two readings rather than using the
// value itself.
uint64_t Connection::LocalChangeStamp() const { return db_ ? static_cast<uint64_t>(sqlite3_total_changes64(db_)) : 0; }

// Inside a transaction the last value read is returned without asking SQLite.
uint64_t Connection::DataVersion() const {
  if (!db_) return 0;
  // Inside our own transaction no other connection can write.
  if (sqlite3_get_autocommit(db_) && dataVersion_) {
    sqlite3_stmt* st = dataVersion_->Handle();
    if (sqlite3_step(st) == SQLITE_ROW) lastDataVersion_ = static_cast<uint64_t>(sqlite3_column_int64(st, 0));
    // Without the reset the next step would report SQLITE_DONE instead of a row, and the old value
    // would be returned again.
    sqlite3_reset(st);
  }
  return lastDataVersion_;
}

uint64_t Connection::ChangeStamp() const {
  if (!db_) return 0;
  // The local count sits above the low 24 bits, which hold the data version: 3 local changes and
  // version 2 give 3 * 16777216 + 2 = 50331650. Use the stamp for equality tests only; its order
  // has no meaning.
  return (LocalChangeStamp() << 24) ^ DataVersion();
}

int64_t Connection::Execute(std::string_view sql, std::initializer_list<vb::Variant> params) {
  return Execute(sql, std::span<const vb::Variant>(params.begin(), params.size()));
}

int64_t Connection::Execute(std::string_view sql, std::span<const vb::Variant> params) {
  RequireOpen();
  const std::string text(sql);
  Statement st(db_, text);
  // Text without a statement counts as no change. This also ends the recursion below.
  if (st.Empty()) return 0;
  // Trailing blanks and semicolons are not a further statement, so "DELETE FROM t WHERE id = ?; "
  // still accepts a value.
  bool more = st.Rest().find_first_not_of(" \t\r\n;") != std::string_view::npos;
  // Raised before Run, so no part of the text has taken effect.
  if (more && !params.empty()) RaiseAdo(ado_err::InvalidArgument, "Values can be bound to one statement only.");
  // Counts add up over the text: 2 rows from the first statement and 3 from the second return 5.
  // If a later statement fails, the earlier ones are not undone here; a caller who needs all or
  // nothing opens a transaction first.
  int64_t changed = st.BindAll(params).Run();
  // Further statements of the text (no values to bind) run in turn.
  if (more) return changed + Execute(st.Rest());
  return changed;
}

vb::Variant Connection::ExecuteScalar(std::string_view sql, std::span<const vb::Variant> params) {
  RequireOpen();
  const std::string text(sql);
  Statement st(db_, text);
  st.BindAll(params);
  // Only one row is fetched, and text after the first statement is not run.
  return st.Step() ? st.Value(0) : vb::Variant();
}

int Connection::RunTransactionStatement(const std::string& sql) {
  // From the statement cache: a command that runs many small steps would parse these again for
  // each. A statement that cannot be prepared fails with SQLite's code, as when it is run at once.
  std::optional<StatementLease> st;
  try {
    st.emplace(Prepare(sql));
  } catch (const DbError& e) {
    // An error that carries no SQLite code must not be returned as SQLITE_OK, which the callers
    // would take for success.
    return e.SqliteCode() != SQLITE_OK ? e.SqliteCode() : SQLITE_ERROR;
  }
  int rc = sqlite3_step(*st);
  // SQLITE_DONE is how a step reports success for a statement without rows; it is mapped to
  // SQLITE_OK so that callers test for one value.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int32_t Connection::BeginTrans() {
  RequireOpen();
  // The savepoint name carries the level it creates: at level 1 this runs SAVEPOINT zv_level2 and
  // returns 2. CommitTrans and RollbackTrans rebuild the same name from the current level.
  std::string sql = transactionLevel_ == 0 ? "BEGIN" : "SAVEPOINT zv_level" + std::to_string(transactionLevel_ + 1);
  if (int rc = RunTransactionStatement(sql); rc != SQLITE_OK) RaiseSqlite(db_, rc, "BeginTrans");
  return ++transactionLevel_;
}

void Connection::CommitTrans() {
  RequireOpen();
  if (transactionLevel_ == 0) RaiseAdo(hr::NoTransaction);
  std::string sql = transactionLevel_ == 1 ? "COMMIT" : "RELEASE zv_level" + std::to_string(transactionLevel_);
  // On failure, such as a lock held by another connection, the level stays as it was, so the
  // caller can commit again or roll back.
  if (int rc = RunTransactionStatement(sql); rc != SQLITE_OK) RaiseSqlite(db_, rc, "CommitTrans");
  --transactionLevel_;
}

void Connection::RollbackTrans() {
  RequireOpen();
  if (transactionLevel_ == 0) RaiseAdo(hr::NoTransaction);
  int rc;
  if (transactionLevel_ == 1) {
    rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  } else {
    std::string name = "zv_level" + std::to_string(transactionLevel_);
    // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack; RELEASE then
    // removes it, keeping the stack in step with transactionLevel_.
    std::string sql = "ROLLBACK TO " + name + "; RELEASE " + name;
    rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // After some errors SQLite rolls back the whole transaction by itself, and a further rollback
  // then fails for want of one. Autocommit being on again shows this, and the goal is reached, so
  // no error is raised.
  if (rc != SQLITE_OK && sqlite3_get_autocommit(db_) == 0) RaiseSqlite(db_, rc, "RollbackTrans");
  --transactionLevel_;
  // If SQLite ended everything while the level was 3, the level drops straight to 0 rather than 2,
  // as no outer level is left to end.
  if (sqlite3_get_autocommit(db_)) transactionLevel_ = 0;
}

void Connection::PruneRecordsets() const {
  std::erase_if(recordsets_, [](const std::weak_ptr<Recordset>& w) { return w.expired(); });
}

// Registering the same recordset twice keeps one entry.
void Connection::RegisterRecordset(const std::shared_ptr<Recordset>& rs) {
  PruneRecordsets();
  for (auto& w : recordsets_)
    if (w.lock() == rs) return;
  recordsets_.push_back(rs);
}

void Connection::UnregisterRecordset(const Recordset* rs) {
  std::erase_if(recordsets_, [rs](const std::weak_ptr<Recordset>& w) {
    auto p = w.lock();
    // A recordset already being destroyed can no longer be locked, so its entry is removed as
    // expired rather than by pointer.
    return !p || p.get() == rs;
  });
}

// The strong references keep the recordsets alive while the caller works through the list.
std::vector<std::shared_ptr<Recordset>> Connection::OpenRecordsets() const {
  std::vector<std::shared_ptr<Recordset>> out;
  for (auto& w : recordsets_)
    if (auto p = w.lock(); p && p->State() == adStateOpen) out.push_back(p);
  return out;
}

bool Connection::IsTableInUse(std::string_view table) const {
  for (auto& rs : OpenRecordsets())
    for (auto& t : rs->BaseTables())
      if (TextEqual(t, table)) return true;
  return false;
}

vb::Variant Connection::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (KeyIs(name, "ConnectionString")) return vb::Variant(connectionString_);
  if (KeyIs(name, "State")) return vb::Variant(State());
  if (KeyIs(name, "Properties") && args.size() == 1) return Properties(args[0].AsString());
  return vb::Object::GetProperty(name, args);
}

void Connection::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (KeyIs(name, "ConnectionString")) return SetConnectionString(value.AsString());
  vb::Object::LetProperty(name, value, args);
}

vb::Variant Connection::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (KeyIs(name, "Open")) {
    if (args.empty())
      Open();
    else
      Open(vb::CStr(args[0]));  // a user name and password after it are accepted and not kept
    return {};
  }
  if (KeyIs(name, "Close")) return Close(), vb::Variant();
  if (KeyIs(name, "Execute") && !args.empty()) {
    // The arguments after the SQL text become the bound values, in order, so they fall under the
    // one-statement rule of Execute.
    std::vector<vb::Variant> params(args.begin() + 1, args.end());
    // A double holds the 64-bit count exactly up to 2^53.
    return vb::Variant(static_cast<double>(Execute(args[0].AsString(), params)));
  }
  if (KeyIs(name, "BeginTrans")) return vb::Variant(BeginTrans());
  if (KeyIs(name, "CommitTrans")) return CommitTrans(), vb::Variant();
  if (KeyIs(name, "RollbackTrans")) return RollbackTrans(), vb::Variant();
  return vb::Object::Invoke(name, args);
}

}  // namespace db
