#pragma once
// Transaction: a change to a database that is kept whole or not at all. The one way code of this
// system brackets a change: every way out of a scope ends the transaction it opened.
//
//   db::Transaction tx(*connection);   // BEGIN, or a savepoint inside the caller's transaction
//   ... writes that may raise ...
//   tx.Commit();                       // without it, leaving the scope rolls the change back
//
// Rules this file guarantees:
// - Transaction(connection) opens the connection's next level (BeginTrans): the transaction itself
//   when none is open, else a savepoint inside the open one, so a step nested in a caller's change
//   is undone alone and the caller decides on the rest. It keeps the connection alive.
// - Commit ends the level and keeps its changes, with any deeper level a step left open inside it.
//   A commit that fails raises; the level stays open and is rolled back when the object ends.
// - Ending the object without Commit rolls the level back, with every deeper level. The destructor
//   never throws: a rollback that fails is dropped (IgnoreFailure), so the error that made the
//   change fail is the one its caller sees, and Close rolls back whatever is still open.
// - Rollback undoes now and raises when that fails (the level counts as ended either way).
// - A level ended by someone else (the connection closed, SQLite ending the transaction after a
//   severe error, RollbackTrans by hand) is left alone; Commit then raises XACT_E_NOTRANSACTION, as
//   the change it was to keep is gone.
// - Transaction::Savepoint(db) is the same on a raw SQLite handle, for schema work on a file this
//   layer opened itself or inside one call of a connection: a savepoint that joins the handle's
//   open transaction or makes one. Savepoints nest by scope, innermost first.
//
// ReadScope: a run of many reads that takes the file's read lock once. Outside a transaction it
// opens one (deferred: nothing is locked before the first read) and commits it on every way out,
// so the statements inside neither lock and check the file one by one nor see another
// connection's commit halfway; a writer elsewhere waits (its busy timeout) until the scope ends.
// - Inside a caller's transaction it does nothing: the caller's level decides. A transaction that
//   cannot begin leaves the reads to lock the file one by one.
// - It is meant for reads. A change a step makes inside it is kept or undone by that step's own
//   Transaction as ever and reaches the file when the scope commits.
// - Its end never throws: a commit that fails rolls the transaction back (with a change a step
//   made inside it), and a level someone else ended is left alone.
#include <cstdint>
#include <memory>

struct sqlite3;

namespace db {

class Connection;

class Transaction {
 public:
  explicit Transaction(Connection& connection);
  static Transaction Savepoint(sqlite3* db);
  ~Transaction();
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  void Rollback();
  // Still open: neither committed nor rolled back.
  bool Active() const { return active_; }
  // The connection level this transaction holds (0 for a savepoint on a raw handle).
  int32_t Level() const { return level_; }

 private:
  explicit Transaction(sqlite3* db);
  // Rolls back this level and every deeper one; true when the level is ended.
  void RollbackLevels();

  std::shared_ptr<Connection> connection_;  // the connection form; kept alive until the end
  sqlite3* db_ = nullptr;                   // the raw-handle form (not owned)
  int32_t level_ = 0;                       // the connection level opened (connection form)
  bool active_ = false;                     // opened and not yet committed or rolled back
};

class ReadScope {
 public:
  explicit ReadScope(Connection& connection);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  std::shared_ptr<Connection> connection_;  // kept alive until the end
  int32_t level_ = 0;                       // the level opened; 0 when a caller's transaction was open
};

}  // namespace db
