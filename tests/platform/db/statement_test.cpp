/*
 * Checks how SQL is prepared, bound, stepped and closed, both with db::Statement on the raw handle
 * and through the connection's Execute and Prepare. Each test starts from an empty table T that
 * the fixture creates. Refused calls are matched by error number and often by a part of the
 * message, and the row count shows that they stored nothing. The last test counts this process's
 * open descriptors to prove that Close let go of the file, so it needs /proc.
 */
#include "platform/db/statement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "db_test_util.h"
#include "platform/db/catalog.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/raises.h"

namespace {

using ::testing::HasSubstr;
using vb::Variant;
using vb::testing::Raises;

// Descriptors of this process open on the file.
int OpenDescriptors(const std::string& path) {
  int n = 0;
  std::error_code ec;
  // The links under /proc/self/fd hold resolved paths, so a path that runs through a symbolic link
  // would match none of them unless resolved first.
  auto target = std::filesystem::canonical(path, ec);
  for (auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code lec;
    if (std::filesystem::read_symlink(e.path(), lec) == target) ++n;
  }
  return n;
}

class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = t_.Connect();
    // A and B have no declared type, so SQLite stores what is bound to them without converting it.
    c_->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, A, B)");
  }
  int64_t Rows() { return c_->ExecuteScalar("SELECT count(*) FROM T").AsLong(); }

  // Declared before c_ and so destroyed after it: the fixture lets go of its connection before the
  // database goes.
  dbtest::TempDb t_;
  db::ConnectionPtr c_;
};

// A value too many or one missing is an error, not a NULL bound or a value dropped.
TEST_F(StatementTest, TheValuesMustBeAsManyAsTheParameters) {
  struct Case {
    const char* sql;
    std::vector<Variant> values;
    // 0 marks a call that must succeed.
    int32_t error;
  } cases[] = {
      {"INSERT INTO T (A, B) VALUES (?, ?)", {Variant(1)}, db::ado_err::InvalidArgument},
      {"INSERT INTO T (A, B) VALUES (?, ?)", {Variant(1), Variant(2), Variant(3)}, db::ado_err::InvalidArgument},
      {"INSERT INTO T (A) VALUES (1)", {Variant(1)}, db::ado_err::InvalidArgument},
      {"INSERT INTO T (A, B) VALUES (?2, ?1)", {Variant(1)}, db::ado_err::InvalidArgument},
      {"INSERT INTO T (A, B) VALUES (?1, ?1)", {Variant(1)}, 0},
      {"INSERT INTO T (A, B) VALUES (?, ?)", {Variant(1), Variant(vb::Null)}, 0},
  };
  int64_t made = 0;
  // The count needed is the highest parameter number, not the number of question marks: "?2, ?1"
  // takes two values, "?1, ?1" takes one and stores it in both columns.
  for (const auto& k : cases) {
    EXPECT_THAT([&] { c_->Execute(k.sql, k.values); }, Raises(k.error)) << k.sql << " with " << k.values.size();
    if (k.error == 0) ++made;
  }
  // Two cases succeed, so two rows: a refused call must not have inserted anything before it
  // raised.
  EXPECT_EQ(Rows(), made);
  EXPECT_THAT([&] { c_->Execute("INSERT INTO T (A, B) VALUES (?, ?)", {Variant(1)}); },
              Raises(db::ado_err::InvalidArgument, HasSubstr("takes 2 values; 1 were given")));
  db::Statement st(c_->Handle(), "SELECT A FROM T WHERE A = ?1");
  // Positions start at 1, so 2 lies past the single ?1.
  EXPECT_THAT([&] { st.Bind(2, Variant(1)); }, Raises(db::hr::E_Fail, HasSubstr("Value 2")));
  EXPECT_THAT([&] { st.Bind(1, Variant(vb::SafeArray::FromList({Variant(1)}))); },
              Raises(vb::err::TypeMismatch, HasSubstr("value 1")));
}

// One encoding of every value: what is stored, by its storage class, and what reads back.
TEST_F(StatementTest, BindsEachTypeOneWay) {
  // `storage` is SQLite's name for the storage class, `stored` the value cast to text. True is
  // stored as -1, the whole double 2.0 as the integer 2, and Currency 12345 counts
  // ten-thousandths, hence 1.2345. The three empty kinds all become NULL, which reads as "" and is
  // told from an empty text by its class alone.
  struct Case {
    Variant value;
    const char* storage;
    const char* stored;
  } cases[] = {
      {Variant(true), "integer", "-1"},
      {Variant(false), "integer", "0"},
      {Variant(static_cast<uint8_t>(200)), "integer", "200"},
      {Variant(static_cast<int16_t>(-7)), "integer", "-7"},
      {Variant(70000), "integer", "70000"},
      {Variant(2.0), "integer", "2"},
      {Variant(2.5), "real", "2.5"},
      {Variant(vb::Currency{12345}), "real", "1.2345"},
      {Variant(vb::Date{36526.5}), "real", "36526.5"},
      {Variant("Wort"), "text", "Wort"},
      {Variant(vb::ByteArray{1, 2}), "blob", "\x01\x02"},
      {Variant(vb::Null), "null", ""},
      {Variant(), "null", ""},
      {Variant(vb::Nothing), "null", ""},
  };
  for (const auto& k : cases) {
    // A bare parameter has no column affinity, so typeof reports the class exactly as bound. Both
    // uses of ?1 share one Bind.
    db::Statement st(c_->Handle(), "SELECT typeof(?1), CAST(?1 AS TEXT)");
    st.Bind(1, k.value);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Text(0), k.storage) << k.value.TypeName();
    EXPECT_EQ(st.Text(1), k.stored) << k.value.TypeName();
  }
}

TEST_F(StatementTest, ErrorsSayWhatFailed) {
  // The SQL is prepared in the constructor, so bad SQL raises there, before any Step.
  EXPECT_THAT([&] { db::Statement(c_->Handle(), "SELEC 1"); }, Raises(db::hr::ErrorsInCommand, HasSubstr("syntax")));
  EXPECT_THAT([&] { db::Statement(c_->Handle(), "SELECT * FROM Missing"); },
              Raises(db::hr::NoTable, HasSubstr("Missing")));
  // SQL with nothing but a comment is no error: there is no statement, and Step answers as if
  // there were no rows. A finalized statement, below, raises instead.
  db::Statement empty(c_->Handle(), "  -- nothing\n");
  EXPECT_TRUE(empty.Empty());
  EXPECT_FALSE(empty.Step());
  db::Statement st(c_->Handle(), "SELECT 1");
  st.Finalize();
  EXPECT_THAT([&] { st.Step(); }, Raises(db::ado_err::ObjectClosed));
  EXPECT_THAT([&] { db::Statement(nullptr, "SELECT 1"); }, Raises(db::ado_err::ObjectClosed));
}

// Every way the connection runs SQL leaves no statement behind: after Close the file is closed,
// and a lease kept past Close holds a closed statement instead of a dangling one.
TEST_F(StatementTest, AfterCloseNoStatementIsLeftAndTheFileIsClosed) {
  c_->Execute("INSERT INTO T (A, B) VALUES (?, ?)", {Variant(1), Variant(2)});
  c_->ExecuteScalar("SELECT count(*) FROM T");
  // The two recordsets stay open on purpose; Close has to deal with their statements too.
  auto rs = dbtest::OpenTable(c_, "T");
  auto q = dbtest::OpenQuery(c_, "SELECT A FROM T");
  c_->Execute("CREATE TABLE U (A LONG)");
  db::CatalogOf(*c_).AddColumn("U", db::ColumnDef::Text("C", 10));
  db::StatementLease kept = c_->Prepare("SELECT A FROM T");
  // SQLite cannot fully close a database while a statement on it is unfinalized, so this half-read
  // one would keep the file open if Close passed it over.
  ASSERT_TRUE(kept->Step());  // mid-way through its rows
  // Shows that the counter does see the file; without this the 0 after Close would prove nothing.
  EXPECT_GE(OpenDescriptors(t_.Path()), 1);
  c_->Close();
  EXPECT_EQ(OpenDescriptors(t_.Path()), 0);
  EXPECT_THAT([&] { kept->Step(); }, Raises(db::ado_err::ObjectClosed));
}

}  // namespace
