#pragma once
// Connection: an open project database (an ADO-like connection over a SQLite file).
//
// Rules this file guarantees:
// - Open takes a connection string of "Key=Value;" pairs (keys without regard to case, values may
//   be quoted); "Data Source" names the SQLite file. The string is kept verbatim
//   (ConnectionString), so two connections can be compared by it. "Mode" containing "Write" (or no
//   Mode) opens for reading and writing, "Mode=Read" read-only.
// - A missing file, a file that is not a database, a locked or a read-only file (when writing was
//   asked for) raise E_FAIL with a clear description naming the file; the connection stays closed.
// - State is 0 closed, 1 open. Close first closes every open recordset of the connection (pending
//   edits are cancelled), rolls back an open transaction and then closes the file.
// - Execute runs a statement with values bound to its "?" / "?N" placeholders, never pasted into
//   the text; it returns the number of rows changed. The values must be as many as the statement's
//   parameters (3001 otherwise, see Statement). A text of several statements runs them all when no
//   values are given (with values it raises 3001).
// - Every statement of the connection is a Statement: its cache (Prepare) and the statements of
//   Execute and ExecuteScalar. Close finalises them all before it closes the file, so after Close no
//   statement is left and the file is closed.
// - BeginTrans/CommitTrans/RollbackTrans nest: the first level is a transaction, deeper levels are
//   savepoints. BeginTrans returns the new level (1 for the outermost); CommitTrans and
//   RollbackTrans end the innermost level; with none open they raise XACT_E_NOTRANSACTION.
// - Properties("Data Source") is the path as given, Properties("Data Source Name") the absolute
//   path of the file; other names raise 3265.
// - Every SQLite handle this layer opens (RegisterSqlFunctions) knows: Val(x) with the language's
//   Val rules, and the collation NOCASE replaced by a comparison that folds case over all of
//   Unicode (ICU simple folding, as vb::TextEquals), so text columns declared COLLATE NOCASE compare
//   and index names as Jet did. ZvLike(pattern, value) is the criteria LIKE (* % any, ? _ one).
// - The connection keeps weak references to its open recordsets: IsTableInUse tells whether one of
//   them reads a table (names without regard to case).
// - Rollback journal (the project file is one file at rest), busy timeout (SetBusyTimeout, default
//   3000 ms) before a lock error is reported.
// - A Data Source written the original way ("folder\name.zvs") names the file with slashes when
//   it does not name a file as it stands. While open, the file is in use (win::FileUse): this
//   process neither deletes nor overwrites it with Kill or FileCopy.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/vb/variant.h"
#include "platform/win/file_system.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Recordset;

enum ObjectStateEnum : int32_t { adStateClosed = 0, adStateOpen = 1 };

// A cached prepared statement in use: reset and unbound when it goes out of scope. A lease that
// outlives the connection's Close holds a closed statement (its uses raise 3704).
class StatementLease {
 public:
  StatementLease() = default;
  explicit StatementLease(std::shared_ptr<Statement> stmt) : stmt_(std::move(stmt)) {}
  StatementLease(StatementLease&& other) noexcept = default;
  StatementLease& operator=(StatementLease&& other) noexcept;
  StatementLease(const StatementLease&) = delete;
  StatementLease& operator=(const StatementLease&) = delete;
  ~StatementLease();
  Statement* operator->() const { return stmt_.get(); }
  Statement& operator*() const { return *stmt_; }
  sqlite3_stmt* get() const { return stmt_ ? stmt_->Handle() : nullptr; }
  operator sqlite3_stmt*() const { return get(); }

 private:
  std::shared_ptr<Statement> stmt_;
};

class Connection : public vb::Object {
 public:
  static std::shared_ptr<Connection> Create();
  ~Connection() override;

  std::string TypeName() const override { return "Connection"; }

  void Open(std::string_view connectionString);
  // With a user name and password, as the project connection of the translator exchange is
  // opened: a file has no users here, so both are accepted and not kept.
  void Open(std::string_view connectionString, std::string_view userId, std::string_view password);
  void Close();
  int32_t State() const { return db_ ? adStateOpen : adStateClosed; }

  const std::string& ConnectionString() const { return connectionString_; }
  // Sets the string Open() uses when called without one; refused (3705) while open.
  void SetConnectionString(std::string_view s);
  void Open();

  // "Data Source" (as given) and "Data Source Name" (absolute path); 3265 for other names.
  vb::Variant Properties(std::string_view name) const;
  const std::string& DataSource() const { return dataSource_; }
  const std::string& DataSourcePath() const { return dataSourcePath_; }
  bool ReadOnly() const { return readOnly_; }

  // The raw SQLite handle (nullptr when closed), for the schema work of this layer.
  sqlite3* Handle() const { return db_; }

  // Milliseconds to wait for a lock held by another connection; applies now and to later opens.
  void SetBusyTimeout(int milliseconds);

  // Runs one statement with bound values; returns the rows it changed.
  int64_t Execute(std::string_view sql, std::span<const vb::Variant> params = {});
  int64_t Execute(std::string_view sql, std::initializer_list<vb::Variant> params);
  // The first column of the first row of a query (Empty when it gives no row).
  vb::Variant ExecuteScalar(std::string_view sql, std::span<const vb::Variant> params = {});

  int32_t BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  int32_t TransactionLevel() const { return transactionLevel_; }

  // Open recordsets of this connection that read `table` (without regard to case)?
  bool IsTableInUse(std::string_view table) const;
  std::vector<std::shared_ptr<Recordset>> OpenRecordsets() const;

  // A prepared statement from the connection's cache; the lease resets it when released.
  StatementLease Prepare(const std::string& sql);
  // Runs BEGIN, SAVEPOINT, COMMIT or RELEASE; the SQLite result code (SQLITE_OK when done).
  int RunTransactionStatement(const std::string& sql);
  // Finalises the cached statements (before schema changes that need a table free of them).
  void ClearStatementCache();
  // Changes whenever this connection or another one changed the database file; recordsets use it
  // to know when rows they read before may be stale (asks SQLite, so call it once per row read).
  uint64_t ChangeStamp() const;
  // Changes whenever this connection changed the database (cheap).
  uint64_t LocalChangeStamp() const;
  // Changes whenever another connection committed a change (asks SQLite outside a transaction).
  uint64_t DataVersion() const;

  // vb::Object: "ConnectionString", "State", "Properties"; "Open", "Close", "Execute", "BeginTrans",
  // "CommitTrans", "RollbackTrans".
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

  // Recordsets register while open (weakly) so that Close and IsTableInUse reach them.
  void RegisterRecordset(const std::shared_ptr<Recordset>& rs);
  void UnregisterRecordset(const Recordset* rs);

 protected:
  Connection() = default;

 private:
  void RequireOpen() const;
  void PruneRecordsets() const;

  sqlite3* db_ = nullptr;
  std::string connectionString_;
  std::string dataSource_;
  std::string dataSourcePath_;
  bool readOnly_ = false;
  int busyTimeoutMs_ = 3000;
  int32_t transactionLevel_ = 0;
  std::unordered_map<std::string, std::shared_ptr<Statement>> statements_;  // the cache of Prepare, by text
  std::unique_ptr<Statement> dataVersion_;                                  // "PRAGMA data_version", while open
  mutable uint64_t lastDataVersion_ = 0;
  mutable std::vector<std::weak_ptr<Recordset>> recordsets_;
  win::FileUse fileUse_;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Registers Val, ZvLike and the Unicode NOCASE collation on a SQLite handle (Open does this for
// its own handle; call it for handles opened elsewhere in this layer).
void RegisterSqlFunctions(sqlite3* db);

}  // namespace db
