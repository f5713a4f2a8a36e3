#include "platform/db/transaction.h"

#include <sqlite3.h>

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/vb/scope.h"

namespace db {

namespace {

// Savepoints on a raw handle share one name: SQLite releases and rolls back to the innermost
// savepoint of a name, which is the innermost open Transaction, as scopes nest.
constexpr const char* kSavepoint = "SAVEPOINT zv_step";
constexpr const char* kRelease = "RELEASE zv_step";
constexpr const char* kRollback = "ROLLBACK TO zv_step; RELEASE zv_step";

}  // namespace

Transaction::Transaction(Connection& connection)
    : connection_(std::static_pointer_cast<Connection>(connection.shared_from_this())) {
  level_ = connection_->BeginTrans();
  active_ = true;
}

Transaction::Transaction(sqlite3* db) : db_(db) {
  if (!db_) RaiseAdo(ado_err::ObjectClosed);
  ExecSql(db_, kSavepoint);
  active_ = true;
}

Transaction Transaction::Savepoint(sqlite3* db) { return Transaction(db); }

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::move(other.connection_)), db_(other.db_), level_(other.level_), active_(other.active_) {
  other.active_ = false;
}

Transaction::~Transaction() {
  if (!active_) return;
  active_ = false;
  vb::IgnoreFailure("the error that ended the change is the one to report, not a failed rollback",
                    [&] { RollbackLevels(); });
}

void Transaction::Commit() {
  if (!active_) RaiseAdo(hr::NoTransaction);
  if (db_) {
    ExecSql(db_, kRelease);
    active_ = false;
    return;
  }
  if (connection_->State() != adStateOpen || connection_->TransactionLevel() < level_) {
    active_ = false;
    RaiseAdo(hr::NoTransaction, "The transaction was ended before it could be committed.");
  }
  // Levels a step left open inside this one are kept with it.
  while (connection_->TransactionLevel() > level_) connection_->CommitTrans();
  connection_->CommitTrans();
  active_ = false;
}

void Transaction::Rollback() {
  if (!active_) return;
  active_ = false;
  RollbackLevels();
}

void Transaction::RollbackLevels() {
  if (db_) {
    if (!sqlite3_get_autocommit(db_)) ExecSql(db_, kRollback);
    return;
  }
  if (connection_->State() != adStateOpen) return;
  for (int32_t n = connection_->TransactionLevel() - level_ + 1; n > 0 && connection_->TransactionLevel() >= level_;
       --n)
    connection_->RollbackTrans();
}

ReadScope::ReadScope(Connection& connection)
    : connection_(std::static_pointer_cast<Connection>(connection.shared_from_this())) {
  if (connection_->TransactionLevel() != 0) return;
  vb::IgnoreFailure("without the transaction each read locks the file on its own, as it would anyway",
                    [&] { level_ = connection_->BeginTrans(); });
}

ReadScope::~ReadScope() {
  if (level_ == 0 || connection_->State() != adStateOpen || connection_->TransactionLevel() < level_) return;
  // Levels a step left open inside the scope are kept with it, as a commit keeps them.
  const bool committed = vb::IgnoreFailure("a commit that fails ends the transaction by the rollback below", [&] {
    while (connection_->TransactionLevel() >= level_) connection_->CommitTrans();
  });
  if (committed) return;
  vb::IgnoreFailure("the reads are done; a rollback that fails leaves the connection to roll back at Close", [&] {
    while (connection_->TransactionLevel() >= level_) connection_->RollbackTrans();
  });
}

}  // namespace db
