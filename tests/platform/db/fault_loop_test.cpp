#include "support/fault_loop.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_test_util.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace {

class FaultLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto c = t_.Connect();
    c->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, N LONG)");
    c->Execute("INSERT INTO T (N) VALUES (1), (2)");
  }
  // Adds a row, changes one and deletes one.
  static void Change(db::Connection& c) {
    auto insert = c.Prepare("INSERT INTO T (N) VALUES (?1)");
    insert->Bind(1, vb::Variant(3)).Run();
    c.Execute("UPDATE T SET N = N + 10 WHERE N = 1");
    c.Execute("DELETE FROM T WHERE N = 2");
  }

  dbtest::TempDb t_;
};

// Every write of a change made as one transaction is refused once, the project stays as it was
// each time, and a statement the connection keeps from an earlier run is refused again.
TEST_F(FaultLoopTest, RefusesEachWriteInTurnUntilARunMeetsNone) {
  auto c = t_.Connect();
  fixture::FaultLoop loop(t_.Path());
  loop.Watch(c->Handle());
  std::vector<std::string> refused;
  int runs = loop.Run(
      [&] {
        db::Transaction tx(*c);
        Change(*c);
        tx.Commit();
      },
      [&](const fixture::Refusal& r) {
        refused.push_back(r.write);
        EXPECT_TRUE(r.raised) << r;
      });
  EXPECT_EQ(refused, (std::vector<std::string>{"BEGIN", "INSERT on T", "UPDATE on T", "DELETE on T", "COMMIT"}));
  EXPECT_EQ(runs, 5);
  EXPECT_EQ(c->ExecuteScalar("SELECT group_concat(N) FROM T").AsString(), "11,3");
}

// The loop finds the faults it is for: a change left half done, a transaction left open.
TEST_F(FaultLoopTest, FindsAHalfDoneChangeAndATransactionLeftOpen) {
  EXPECT_NONFATAL_FAILURE(
      {
        fixture::FaultLoop loop(t_.Path());
        loop.Run([&] { Change(*t_.Connect()); }, {});
      },
      "the project is not as it was");

  dbtest::TempDb other;
  other.Connect()->Execute("CREATE TABLE T (N LONG)");
  db::ConnectionPtr kept;
  EXPECT_NONFATAL_FAILURE(
      {
        fixture::FaultLoop loop(other.Path());
        loop.Run(
            [&] {
              kept = other.Connect();  // the connection of the run before goes, and rolls back
              kept->BeginTrans();
              kept->Execute("INSERT INTO T (N) VALUES (1)");
              kept->Execute("INSERT INTO T (N) VALUES (2)");
              kept->CommitTrans();
            },
            {});
      },
      "a write transaction is still open");
}

}  // namespace
