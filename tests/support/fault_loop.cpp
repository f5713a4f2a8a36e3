/*
 * Runs an operation again and again and refuses one database write per run, the first in run 1,
 * the second in run 2, to show that a failure at any of these points leaves the project as it was.
 * Run arms the loop, SQLite asks Authorize about each action while it prepares a statement, and
 * Check compares the file with a snapshot taken before the first run. The loop ends with the first
 * run in which nothing was refused. The authorizer finds the running loop through one global
 * pointer, so only one loop can be armed at a time.
 */
#include "fault_loop.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/db/column_props.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace fixture {

namespace {

constexpr int kMaxRuns = 5000;  // an operation with more write points than this is a runaway loop

FaultLoop* g_active = nullptr;  // the loop whose run goes on; the authorizer of every handle asks it

// SQLite calls this while it prepares a statement, not while it steps it. With no loop armed
// everything is allowed, so handles may keep this authorizer after a run.
int AuthorizeAny(void*, int action, const char* a, const char* b, const char* database, const char* trigger) {
  return g_active ? g_active->Authorize(action, a, b, database, trigger) : SQLITE_OK;
}

// Puts the authorizer on every handle the process opens (only a loop that runs answers it).
int OnOpen(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
  sqlite3_set_authorizer(db, AuthorizeAny, nullptr);
  return SQLITE_OK;
}

void InstallOnOpen() {
  // The static makes the registration happen once per process. It reaches only handles opened
  // afterwards; one that is already open has to be given to Watch.
  static const bool installed = [] {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(OnOpen));
    return true;
  }();
  (void)installed;
}

// SQLite writes its own tables as part of other statements, so they are no write points of the
// operation.
bool IsSqliteTable(const char* name) { return name && std::strncmp(name, "sqlite_", 7) == 0; }

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, DbCloser>;

// A handle of the loop's own on the file (opened while no run goes on, so nothing refuses it).
Handle OpenOwn(const std::string& file) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // Wrapped before the result is tested, because a failed open can still yield a handle that must
  // be closed.
  Handle db(raw);
  if (rc != SQLITE_OK) throw std::runtime_error("fault loop: cannot open " + file);
  db::RegisterSqlFunctions(raw);
  return db;
}

// Marks the type as well as the value, so that the number 1, the text '1' and NULL give different
// snapshot lines.
std::string Quoted(const db::Statement& st, int column) {
  if (st.IsNull(column)) return "NULL";
  switch (sqlite3_column_type(st.Handle(), column)) {
    case SQLITE_INTEGER:
      return std::to_string(st.Int(column));
    case SQLITE_FLOAT: {
      std::ostringstream os;
      // 17 significant digits tell any two different doubles apart.
      os.precision(17);
      os << st.Double(column);
      return os.str();
    }
    case SQLITE_BLOB:
      return "x'" + std::to_string(sqlite3_column_bytes(st.Handle(), column)) + " bytes'";
    default:
      return "'" + st.Text(column) + "'";
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Refusal& r) {
  os << "refused write " << r.point << " (" << r.write << ")";
  if (r.raised) os << ", raised " << r.raised->Number() << " \"" << r.raised->Description() << "\"";
  return os;
}

FaultLoop::FaultLoop(std::string databaseFile) : file_(std::move(databaseFile)) { InstallOnOpen(); }

FaultLoop::~FaultLoop() {
  Disarm();
  // The watched handles must still be open here, so they have to outlive the loop.
  for (sqlite3* db : watched_) sqlite3_set_authorizer(db, nullptr, nullptr);
}

FaultLoop& FaultLoop::Watch(sqlite3* db) {
  // Null and repeated handles are ignored.
  if (db && std::find(watched_.begin(), watched_.end(), db) == watched_.end()) watched_.push_back(db);
  return *this;
}

FaultLoop& FaultLoop::PassOver(std::function<bool(const Refusal&)> passedOver) {
  passedOver_ = std::move(passedOver);
  return *this;
}

// Counts the write points of the armed run and denies exactly the one numbered refuseAt_. With
// refuseAt_ 3 the first two pass, the third makes its statement fail to prepare, and all later
// ones pass.
int FaultLoop::Authorize(int action, const char* a, const char* b, const char* database, const char* trigger) {
  // Remembered for every action, even those let through: any other question between two UPDATE
  // questions starts a new write point.
  int last = std::exchange(lastAction_, action);
  std::string lastTable = std::exchange(lastTable_, a ? a : "");
  // After the refusal nothing more is denied, so the operation's own clean-up can write.
  if (refuseAt_ == 0 || !refused_.empty()) return SQLITE_OK;
  // A trigger's writes belong to the statement that fired it, and temporary tables are not part of
  // the project file.
  if (trigger || (database && std::strcmp(database, "temp") == 0)) return SQLITE_OK;
  std::string write;
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_DELETE:
      if (IsSqliteTable(a)) return SQLITE_OK;
      write = std::string(action == SQLITE_INSERT ? "INSERT on " : "DELETE on ") + a;
      break;
    case SQLITE_UPDATE: {
      if (IsSqliteTable(a)) return SQLITE_OK;
      // One UPDATE statement asks once per column it sets; only its first column is a write point.
      std::string column = b ? b : "";
      // Setting columns a and b of one table asks for a, then b: one point. If a is asked for
      // again, it is already in the streak, so a second UPDATE has begun.
      bool sameStatement = last == SQLITE_UPDATE && lastTable == lastTable_ &&
                           std::find(streak_.begin(), streak_.end(), column) == streak_.end();
      if (sameStatement) {
        streak_.push_back(column);
        return SQLITE_OK;
      }
      streak_ = {column};
      write = "UPDATE on " + std::string(a);
      break;
    }
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
      // For ALTER TABLE SQLite passes the database name first and the table second; the other
      // actions name their object first.
      write = "schema change of " + std::string(action == SQLITE_ALTER_TABLE && b ? b : (a ? a : ""));
      break;
    case SQLITE_TRANSACTION:
      // A rollback is how the operation undoes its work, so it is never refused.
      if (!a || std::strcmp(a, "ROLLBACK") == 0) return SQLITE_OK;
      write = a;
      break;
    case SQLITE_SAVEPOINT:
      if (!a || !b) return SQLITE_OK;
      if (std::strcmp(a, "ROLLBACK") == 0) {
        // Rolling back to a savepoint leaves it open until it is released; the name is kept to
        // recognise that release.
        rolledBack_ = b;
        return SQLITE_OK;
      }
      // The release that ends a rollback is part of the rollback.
      if (std::strcmp(a, "RELEASE") == 0 && rolledBack_ == b) return SQLITE_OK;
      write = std::string(std::strcmp(a, "BEGIN") == 0 ? "SAVEPOINT " : "RELEASE ") + b;
      break;
    default:
      return SQLITE_OK;
  }
  if (++seen_ != refuseAt_) return SQLITE_OK;
  refused_ = write;
  return SQLITE_DENY;
}

void FaultLoop::Arm(int point) {
  refuseAt_ = point;
  seen_ = 0;
  refused_.clear();
  lastAction_ = 0;
  lastTable_.clear();
  streak_.clear();
  rolledBack_.clear();
  g_active = this;
  // Setting the authorizer again makes the handle's prepared statements prepare again.
  for (sqlite3* db : watched_) sqlite3_set_authorizer(db, AuthorizeAny, nullptr);
}

void FaultLoop::Disarm() {
  // Leaves another loop's run alone.
  if (g_active == this) g_active = nullptr;
  refuseAt_ = 0;
}

// Gives the schema and all rows as text lines in a fixed order, so equal lists mean an unchanged
// project. Sorting by rowid requires that each table has one.
std::vector<std::string> FaultLoop::Snapshot(const std::string& databaseFile) {
  Handle db = OpenOwn(databaseFile);
  std::vector<std::string> out;
  std::vector<std::string> tables;
  {
    db::Statement st(db.get(), "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    while (st.Step()) {
      out.push_back("schema " + st.Text(0) + " " + st.Text(1) + " on " + st.Text(2) + ": " + st.Text(3));
      if (st.Text(0) == "table") tables.push_back(st.Text(1));
    }
  }
  for (const auto& t : tables) {
    db::Statement st(db.get(), "SELECT * FROM " + db::QuoteIdent(t) + " ORDER BY rowid");
    while (st.Step()) {
      std::string line = "row of " + t + ":";
      for (int c = 0; c < st.ColumnCount(); ++c) line += " " + Quoted(st, c);
      out.push_back(std::move(line));
    }
  }
  return out;
}

bool FaultLoop::Check(const Refusal& refusal, const std::vector<std::string>& before) {
  bool sound = true;
  std::vector<std::string> after = Snapshot(file_);
  if (after != before) {
    sound = false;
    std::ostringstream diff;
    size_t shown = 0;
    // A changed row shows up twice, as a lost line with its old values and an added line with the
    // new ones.
    for (const auto& line : before)
      if (std::find(after.begin(), after.end(), line) == after.end() && shown++ < 5) diff << "\n  lost:  " << line;
    for (const auto& line : after)
      if (std::find(before.begin(), before.end(), line) == before.end() && shown++ < 10) diff << "\n  added: " << line;
    ADD_FAILURE() << "after " << refusal << " the project is not as it was:" << diff.str();
  }
  // A write transaction left open holds the file's reserved lock: a write of our own cannot start.
  Handle own = OpenOwn(file_);
  // Fails at once instead of waiting for a lock.
  sqlite3_busy_timeout(own.get(), 0);
  if (sqlite3_exec(own.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sound = false;
    ADD_FAILURE() << "after " << refusal << " a write transaction is still open on the project";
  } else {
    // Gives the lock back, or the next run could not write.
    sqlite3_exec(own.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // Catches a transaction that has not written yet and so holds no lock the test above could meet.
  for (sqlite3* db : watched_)
    if (!sqlite3_get_autocommit(db)) {
      sound = false;
      ADD_FAILURE() << "after " << refusal << " a watched handle is in a transaction";
    }
  return sound;
}

// Returns the number of write points when all went well: with three of them, runs 1 to 3 are
// refused, run 4 completes and the result is 3. Otherwise it returns the point at which it
// stopped. The completed run's changes stay in the file.
int FaultLoop::Run(const std::function<void()>& operation, const std::function<void(const Refusal&)>& told) {
  const std::vector<std::string> before = Snapshot(file_);
  for (int point = 1; point <= kMaxRuns; ++point) {
    Refusal refusal;
    refusal.point = point;
    Arm(point);
    try {
      operation();
    } catch (const std::exception& e) {
      // Stays empty if the operation handles the failure itself; whether a write was refused is
      // read from refused_, not from the exception.
      refusal.raised = vb::ToError(e);
    }
    refusal.write = refused_;
    bool wasRefused = !refused_.empty();
    Disarm();
    if (!wasRefused) {
      if (refusal.raised)
        ADD_FAILURE() << "the run without a refusal raised " << refusal.raised->Number() << " \""
                      << refusal.raised->Description() << "\"";
      return point - 1;
    }
    // A refusal passed over is neither checked nor told.
    if (passedOver_ && passedOver_(refusal)) continue;
    // Later runs would start from a changed project: the first unsound run ends the loop.
    if (!Check(refusal, before)) return point;
    if (told) told(refusal);
    // A fatal assertion inside told only leaves told, so the loop has to stop itself.
    if (::testing::Test::HasFatalFailure()) return point;
  }
  ADD_FAILURE() << "the operation met a refusal in each of " << kMaxRuns << " runs";
  return kMaxRuns;
}

}  // namespace fixture
