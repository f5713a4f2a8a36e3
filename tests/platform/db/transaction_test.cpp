#include "platform/db/transaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "db_test_util.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

// Refuses every transaction statement whose verb is `*verb` ("COMMIT", "ROLLBACK").
int RefuseVerb(void* verb, int action, const char* a, const char*, const char*, const char*) {
  const char* refused = *static_cast<const char**>(verb);
  if ((action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT) && refused && a && std::strcmp(a, refused) == 0)
    return SQLITE_DENY;
  return SQLITE_OK;
}

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = t_.Connect();
    c_->Execute("CREATE TABLE T (N LONG)");
    sqlite3_set_authorizer(c_->Handle(), RefuseVerb, &refused_);
  }
  // Setting the authorizer again expires the cached statements, so a cached COMMIT is checked too.
  void Refuse(const char* verb) {
    refused_ = verb;
    sqlite3_set_authorizer(c_->Handle(), RefuseVerb, &refused_);
  }
  void Insert(int n) { c_->Execute("INSERT INTO T (N) VALUES (?)", {vb::Variant(n)}); }
  std::string Rows() {
    std::string out;
    db::Statement st(c_->Handle(), "SELECT N FROM T ORDER BY rowid");
    while (st.Step()) out += std::to_string(st.Int(0)) + " ";
    return out;
  }

  dbtest::TempDb t_;
  db::ConnectionPtr c_;
  const char* refused_ = nullptr;
};

TEST_F(TransactionTest, EveryWayOutWithoutCommitRollsBack) {
  {
    db::Transaction tx(*c_);
    Insert(1);
    tx.Commit();
    EXPECT_FALSE(tx.Active());
  }
  {
    db::Transaction tx(*c_);
    Insert(2);
  }  // the scope ends
  EXPECT_THAT(
      [&] {
        db::Transaction tx(*c_);
        Insert(3);
        vb::Raise(vb::err::Overflow);
      },
      Raises(vb::err::Overflow));
  {
    db::Transaction tx(*c_);
    Insert(4);
    tx.Rollback();
    EXPECT_FALSE(tx.Active());
  }
  EXPECT_EQ(Rows(), "1 ");
  EXPECT_EQ(c_->TransactionLevel(), 0);
}

// A nested step is a savepoint: undone alone, kept only with the outer change.
TEST_F(TransactionTest, NestedStepsAreUndoneAlone) {
  db::Transaction outer(*c_);
  EXPECT_EQ(outer.Level(), 1);
  Insert(1);
  {
    db::Transaction inner(*c_);
    EXPECT_EQ(inner.Level(), 2);
    Insert(2);
  }
  {
    db::Transaction inner(*c_);
    Insert(3);
    inner.Commit();
  }
  // A level opened by hand and left open inside is kept with the transaction around it.
  c_->BeginTrans();
  Insert(4);
  outer.Commit();
  EXPECT_EQ(c_->TransactionLevel(), 0);
  EXPECT_EQ(Rows(), "1 3 4 ");
}

// The error the caller sees is the one that made the change fail, never the failed rollback;
// the destructor does not throw, and the connection's Close still undoes the change.
TEST_F(TransactionTest, AFailedRollbackNeverReplacesTheError) {
  refused_ = "ROLLBACK";
  EXPECT_THAT(
      [&] {
        db::Transaction tx(*c_);
        Insert(1);
        vb::Raise(vb::err::DivisionByZero);
      },
      Raises(vb::err::DivisionByZero));
  refused_ = nullptr;
  c_->Close();
  c_->Open();
  EXPECT_EQ(Rows(), "");
}

// A commit that fails raises and leaves the change open, to be rolled back on the way out.
TEST_F(TransactionTest, AFailedCommitRaisesAndTheChangeIsRolledBack) {
  {
    db::Transaction tx(*c_);
    Insert(1);
    refused_ = "COMMIT";
    EXPECT_THAT([&] { tx.Commit(); }, Raises(db::hr::E_Fail));
    EXPECT_TRUE(tx.Active());
    refused_ = nullptr;
  }
  EXPECT_EQ(c_->TransactionLevel(), 0);
  EXPECT_EQ(Rows(), "");
}

// A level that someone else ended is left alone; there is nothing to commit any more.
TEST_F(TransactionTest, ALevelEndedElsewhereIsLeftAlone) {
  {
    db::Transaction tx(*c_);
    Insert(1);
    c_->RollbackTrans();
    EXPECT_THAT([&] { tx.Commit(); }, Raises(db::hr::NoTransaction));
  }
  {
    db::Transaction tx(*c_);
    Insert(2);
    c_->Close();
  }  // the destructor finds the connection closed
  c_->Open();
  EXPECT_EQ(Rows(), "");
  db::Transaction again(*c_);
  Insert(3);
  again.Commit();
  EXPECT_EQ(Rows(), "3 ");
}

TEST_F(TransactionTest, SavepointsOnARawHandleNest) {
  sqlite3* db = c_->Handle();
  {
    db::Transaction outer = db::Transaction::Savepoint(db);
    Insert(1);
    {
      db::Transaction inner = db::Transaction::Savepoint(db);
      Insert(2);
    }
    {
      db::Transaction inner = db::Transaction::Savepoint(db);
      Insert(3);
      inner.Commit();
    }
    outer.Commit();
  }
  EXPECT_TRUE(sqlite3_get_autocommit(db));
  {
    db::Transaction outer = db::Transaction::Savepoint(db);
    Insert(4);
  }
  EXPECT_EQ(Rows(), "1 3 ");
  EXPECT_TRUE(sqlite3_get_autocommit(db));
}

// The reads of a scope share one read lock: a writer elsewhere waits until the scope ends, however
// it ends, and then the connection is out of its transaction.
TEST_F(TransactionTest, AReadScopeHoldsTheReadLockUntilItEnds) {
  Insert(1);
  db::ConnectionPtr other = t_.Connect();
  other->SetBusyTimeout(0);
  auto otherWrites = [&](int n) { other->Execute("INSERT INTO T (N) VALUES (?)", {vb::Variant(n)}); };
  {
    db::ReadScope reads(*c_);
    EXPECT_EQ(Rows(), "1 ");
    EXPECT_THAT([&] { otherWrites(2); }, Raises(db::hr::E_Fail));
    EXPECT_EQ(Rows(), "1 ");
  }
  otherWrites(2);
  EXPECT_THAT(
      [&] {
        db::ReadScope reads(*c_);
        EXPECT_EQ(Rows(), "1 2 ");
        vb::Raise(vb::err::Overflow);
      },
      Raises(vb::err::Overflow));
  EXPECT_EQ(c_->TransactionLevel(), 0);
  otherWrites(3);
  EXPECT_EQ(Rows(), "1 2 3 ");
}

// A scope never decides on changes: a caller's transaction keeps its say, a step's own level keeps
// or undoes its change, and a scope that cannot begin or commit leaves the connection as without it.
TEST_F(TransactionTest, AReadScopeLeavesChangesToTheirOwnLevels) {
  {
    db::Transaction caller(*c_);
    Insert(1);
    {
      db::ReadScope reads(*c_);
      Insert(2);
    }
    EXPECT_EQ(c_->TransactionLevel(), 1);
  }  // the caller rolls back
  {
    db::ReadScope reads(*c_);
    {
      db::Transaction step(*c_);
      Insert(3);
      step.Commit();
    }
    {
      db::Transaction step(*c_);
      Insert(4);
    }
  }
  EXPECT_EQ(Rows(), "3 ");
  Refuse("COMMIT");
  {
    db::ReadScope reads(*c_);
    db::Transaction step(*c_);
    Insert(5);
    step.Commit();
  }  // the failed commit rolls the scope back, with the step made inside it
  EXPECT_EQ(c_->TransactionLevel(), 0);
  Refuse("BEGIN");
  {
    db::ReadScope reads(*c_);
    EXPECT_EQ(c_->TransactionLevel(), 0);
    Insert(6);
  }
  Refuse(nullptr);
  EXPECT_EQ(Rows(), "3 6 ");
}

}  // namespace
