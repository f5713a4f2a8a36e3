/*
 * Runs Connection over real files: opening and refusing them, executing SQL with bound values,
 * nesting transactions, closing dependent recordsets, and turning refused changes into errors with
 * a number and a state. The last tests cover the functions and the text comparison it brings to
 * SQL. A Connection is created closed, opened with a connection string and can be opened again
 * after Close or after a failed Open, which several tests use. Where a file must be in a certain
 * condition, a raw SQLite handle or the file system sets it up beside the Connection.
 */
#include "platform/db/connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "db_test_util.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_functions.h"
#include "support/raises.h"

namespace {

using dbtest::TempDb;
using vb::testing::Raises;

TEST(Connection, KeepsTheConnectionStringAndNamesTheFile) {
  TempDb t;
  std::string cs = dbtest::ProjectConnectionString(t.Path());
  auto c = db::Connection::Create();
  EXPECT_EQ(c->State(), db::adStateClosed);
  c->Open(cs);
  EXPECT_EQ(c->State(), db::adStateOpen);
  EXPECT_EQ(c->ConnectionString(), cs);
  EXPECT_EQ(c->Properties("Data Source").AsString(), t.Path());
  // Data Source gives the text as written in the connection string, while this property gives the
  // absolute path of the file.
  EXPECT_EQ(c->Properties("data source name").AsString(), std::filesystem::absolute(t.Path()).string());
  // A property the connection does not know raises an error; it is not returned empty.
  EXPECT_THAT([&] { c->Properties("Password"); }, Raises(db::ado_err::ItemNotFound));
  c->Close();
  EXPECT_EQ(c->State(), db::adStateClosed);
}

// The Data Source may be written the original way; while open, the file cannot be deleted or
// overwritten by this process, as Windows would not let it.
TEST(Connection, TheOpenFileIsInUse) {
  TempDb t;
  // Written with a backslash before the file name. The two property checks below show the split:
  // one keeps this spelling, the other names the real file.
  std::string original = t.Dir().string() + "\\project.zvs";
  auto c = db::Connection::Create();
  c->Open(dbtest::ProjectConnectionString(original));
  EXPECT_EQ(c->Properties("Data Source").AsString(), original);
  EXPECT_EQ(c->Properties("Data Source Name").AsString(), std::filesystem::absolute(t.Path()).string());
  EXPECT_TRUE(win::IsFileInUse(t.Path()));
  EXPECT_THAT([&] { win::Kill(t.Path()); }, Raises(win::file_err::PermissionDenied));
  c->Close();
  EXPECT_FALSE(win::IsFileInUse(t.Path()));
  // The same object is opened a second time, now with the native path.
  c->Open(dbtest::ProjectConnectionString(t.Path()), "", "");  // with an empty user name and password
  EXPECT_EQ(c->State(), db::adStateOpen);
  c->Close();
  // The same call that was refused above succeeds now, so the refusal came from the open
  // connection.
  win::Kill(t.Path());
  EXPECT_FALSE(std::filesystem::exists(t.Path()));
}

TEST(Connection, OpenRefusesFilesThatAreNoUsableDatabase) {
  TempDb t;
  std::string text = (t.Dir() / "notes.zvs").string();
  // sqlite3_open accepts such a file, since SQLite looks at the content on first access. Open
  // therefore has to read from the file before it can report success.
  std::ofstream(text) << "this is not a database, only some words that fill the first page of the file";
  std::string pipe = (t.Dir() / "pipe.zvs").string();
  // An ASSERT, because without the pipe this case would merely repeat the one for a missing file.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::string path;
  } cases[] = {{"missing", (t.Dir() / "missing.zvs").string()},
               {"not a database", text},
               {"folder", t.Dir().string()},
               {"pipe", pipe},  // would block the first read for ever
               {"device", "/dev/zero"}};
  for (const auto& k : cases) {
    // A new Connection for each case, so the state checked at the end comes from this failure
    // alone.
    auto c = db::Connection::Create();
    try {
      c->Open(dbtest::ProjectConnectionString(k.path));
      ADD_FAILURE() << k.name << " opened";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), db::hr::E_Fail) << k.name;
      // The message must name the path as it was given, so a user can tell which file was refused.
      EXPECT_NE(e.Description().find(k.path), std::string::npos) << k.name << ": " << e.Description();
    }
    EXPECT_EQ(c->State(), db::adStateClosed) << k.name;
  }
}

// A file in write-ahead-log mode stays in it, byte for byte, when nothing is written; a write
// works in that mode.
TEST(Connection, OpeningForWritingLeavesTheJournalModeOfTheFile) {
  TempDb t;
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(t.Path().c_str(), &raw), SQLITE_OK);
  // The mode is recorded in the file itself, so it outlasts the raw handle.
  ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE T (A LONG)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closing the last handle moves the log into the main file. The bytes read next are therefore
  // the complete database.
  sqlite3_close(raw);
  std::string before = fixture::TempFolder::Read(t.Path());
  auto c = db::Connection::Create();
  c->Open(dbtest::ProjectConnectionString(t.Path()));
  // Reads through a connection opened for writing; neither this nor opening or closing may alter a
  // byte.
  EXPECT_EQ(c->ExecuteScalar("SELECT count(*) FROM T").AsLong(), 0);
  c->Close();
  EXPECT_EQ(fixture::TempFolder::Read(t.Path()), before);
  c->Open(dbtest::ProjectConnectionString(t.Path()));
  c->Execute("INSERT INTO T (A) VALUES (1)");
  EXPECT_EQ(c->ExecuteScalar("PRAGMA journal_mode").AsString(), "wal");
  c->Close();
  EXPECT_EQ(c->State(), db::adStateClosed);
}

// The read-only attribute holds for every user, as on Windows.
TEST(Connection, AReadOnlyFileOpensOnlyForReading) {
  TempDb t;
  // Replaces all permission bits, so reading by the owner is the one that remains. A user such as
  // root could write regardless, so the refusal below must rest on these bits and not on a failed
  // write.
  std::filesystem::permissions(t.Path(), std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
  auto c = db::Connection::Create();
  EXPECT_THAT([&] { c->Open(dbtest::ProjectConnectionString(t.Path())); }, Raises(db::hr::E_Fail));
  EXPECT_EQ(c->State(), db::adStateClosed);
  // Mode=Read is what makes the difference: the same file opens now, and the connection reports
  // itself as read-only.
  c->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + t.Path() + ";Mode=Read;");
  EXPECT_TRUE(c->ReadOnly());
  c->Close();
  std::filesystem::permissions(t.Path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

TEST(Connection, OpenReportsAFileLockedByAnotherProgram) {
  TempDb t;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(t.Path().c_str(), &other), SQLITE_OK);
  // An exclusive transaction keeps other connections from reading too, so Open already runs into
  // the lock.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto c = db::Connection::Create();
  // Set before Open, because the wait happens there; a small value keeps the test short.
  c->SetBusyTimeout(50);
  try {
    c->Open(dbtest::ProjectConnectionString(t.Path()));
    ADD_FAILURE() << "a locked file opened";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), db::hr::E_Fail);
    EXPECT_NE(e.Description().find("locked"), std::string::npos) << e.Description();
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The same object is used after the lock is released, so the failed attempt must not have left
  // anything that blocks a new one.
  c->Open(dbtest::ProjectConnectionString(t.Path()));
  EXPECT_EQ(c->State(), db::adStateOpen);
}

TEST(Connection, ReadModeRefusesWrites) {
  TempDb t;
  // The table is made through another connection, as the one under test cannot write.
  t.Connect()->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(20))");
  auto c = db::Connection::Create();
  c->Open("Provider=x;Data Source=" + t.Path() + ";Mode=Read;");
  EXPECT_TRUE(c->ReadOnly());
  EXPECT_THAT([&] { c->Execute("INSERT INTO T (Name) VALUES ('a')"); }, Raises(db::hr::E_Fail));
  // Opening a table still works in this mode; the recordset just reports that rows cannot be
  // added.
  auto rs = dbtest::OpenTable(c, "T");
  EXPECT_FALSE(rs->Supports(db::adAddNew));
}

TEST(Connection, ExecuteBindsValuesAndNeverPastesThem) {
  TempDb t;
  auto c = t.Connect();
  c->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(80) COLLATE NOCASE)");
  std::string evil = "x'); DROP TABLE T; --";
  // Execute returns the number of rows changed. The text holds a quote and a second statement, yet
  // arrives as one plain value.
  EXPECT_EQ(c->Execute("INSERT INTO T (Name) VALUES (?)", {vb::Variant(evil)}), 1);
  // ?1 refers to the same value twice, so one value fills two rows, with the IDs 2 and 3.
  EXPECT_EQ(c->Execute("INSERT INTO T (Name) VALUES (?1), (?1)", {vb::Variant("b")}), 2);
  EXPECT_EQ(c->ExecuteScalar("SELECT Name FROM T WHERE ID = 1").AsString(), evil);
  // Values are bound from left to right. 'B' matches both rows holding 'b' because the column
  // compares without case, hence 2.
  EXPECT_EQ(c->Execute("UPDATE T SET Name = ? WHERE Name = ?", {vb::Variant("c"), vb::Variant("B")}), 2);
  EXPECT_THAT([&] { c->Execute("SELEC nothing"); }, Raises(db::hr::ErrorsInCommand));
  // Without values several statements may run in one call, and their counts are added: 1 + 1.
  EXPECT_EQ(c->Execute("DELETE FROM T WHERE ID = 1; DELETE FROM T WHERE ID = 2;"), 2);
  EXPECT_THAT([&] { c->Execute("DELETE FROM T WHERE ID = ?; DROP TABLE T", {vb::Variant(3)}); },
              Raises(db::ado_err::InvalidArgument));
  // Row 3 and the table are still there, so the refused call ran neither of its statements.
  EXPECT_EQ(c->ExecuteScalar("SELECT count(*) FROM T").AsLong(), 1);
}

TEST(Connection, TransactionsNestAsSavepoints) {
  TempDb t;
  auto c = t.Connect();
  c->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, N LONG)");
  auto count = [&] { return c->ExecuteScalar("SELECT count(*) FROM T").AsLong(); };
  // BeginTrans returns the new level: 1 for the real transaction, 2 for a savepoint inside it.
  EXPECT_EQ(c->BeginTrans(), 1);
  c->Execute("INSERT INTO T (N) VALUES (1)");
  EXPECT_EQ(c->BeginTrans(), 2);
  c->Execute("INSERT INTO T (N) VALUES (2)");
  c->RollbackTrans();  // only the inner level
  EXPECT_EQ(c->TransactionLevel(), 1);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(c->BeginTrans(), 2);
  c->Execute("INSERT INTO T (N) VALUES (3)");
  // This commit ends only the inner level. Row 3 becomes permanent with the outer commit that
  // follows.
  c->CommitTrans();
  c->CommitTrans();
  EXPECT_EQ(c->TransactionLevel(), 0);
  // Rows 1 and 3 remain; row 2 went with the inner rollback.
  EXPECT_EQ(count(), 2);
  c->BeginTrans();
  c->Execute("INSERT INTO T (N) VALUES (4)");
  c->RollbackTrans();
  EXPECT_EQ(count(), 2);
  EXPECT_THAT([&] { c->CommitTrans(); }, Raises(db::hr::NoTransaction));
  EXPECT_THAT([&] { c->RollbackTrans(); }, Raises(db::hr::NoTransaction));
}

TEST(Connection, CloseClosesItsRecordsetsAndTracksTablesInUse) {
  TempDb t;
  auto c = t.Connect();
  c->Execute("CREATE TABLE TidxTexts (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(20))");
  c->Execute("CREATE TABLE Other (ID INTEGER PRIMARY KEY AUTOINCREMENT)");
  c->Execute("INSERT INTO TidxTexts (Name) VALUES ('a')");
  EXPECT_FALSE(c->IsTableInUse("TidxTexts"));
  auto rs = dbtest::OpenTable(c, "TidxTexts");
  auto q = dbtest::OpenQuery(c, "SELECT Name FROM TidxTexts");
  // Either recordset reads TidxTexts; the name is compared without case, and the table Other stays
  // free.
  EXPECT_TRUE(c->IsTableInUse("tidxtexts"));
  EXPECT_FALSE(c->IsTableInUse("Other"));
  // The value is set but no update follows, so the edit is still pending when the connection
  // closes.
  rs->SetValue("Name", vb::Variant("pending"));
  c->Close();
  EXPECT_EQ(rs->State(), db::adStateClosed);
  EXPECT_EQ(q->State(), db::adStateClosed);
  // Without an argument Open uses the connection string kept from before. The recordset is
  // reopened in the same way below, with its earlier source.
  c->Open();
  EXPECT_EQ(c->ExecuteScalar("SELECT Name FROM TidxTexts").AsString(), "a");  // the pending edit was cancelled
  rs->Open();
  EXPECT_TRUE(c->IsTableInUse("TIDXTEXTS"));
  rs->Close();
  EXPECT_FALSE(c->IsTableInUse("TidxTexts"));
}

TEST(Connection, RefusedChangesTellTheirCause) {
  TempDb t;
  auto c = t.Connect();
  c->Execute(
      "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(5) COLLATE NOCASE NOT NULL CHECK (\"Name\" <> "
      "'') "
      "CHECK (length(\"Name\") <= 5))");
  c->Execute("CREATE UNIQUE INDEX \"T.Name\" ON T (Name)");
  c->Execute("INSERT INTO T (Name) VALUES ('abc')");
  struct Case {
    const char* value;  // nullptr: Null
    // One broken rule per value: "ABC" equals the stored abc without case, Null breaks NOT NULL,
    // the empty text breaks the first CHECK, and "toolong" has 7 characters where 5 are allowed.
    const char* state;
  } cases[] = {{"ABC", "3022"}, {nullptr, "3314"}, {"", "3315"}, {"toolong", "3316"}};
  for (const auto& k : cases) {
    try {
      c->Execute("INSERT INTO T (Name) VALUES (?)", {k.value ? vb::Variant(k.value) : vb::Variant(vb::Null)});
      ADD_FAILURE() << k.state << " accepted";
    } catch (const db::DbError& e) {
      // The number is the same for all four cases, so callers have to look at the state to learn
      // the cause.
      EXPECT_EQ(e.Number(), db::hr::E_Fail) << k.state;
      EXPECT_EQ(e.State(), k.state) << e.Description();
      EXPECT_EQ(db::IsDuplicateKey(e), std::string(k.state) == "3022");
    }
  }
}

TEST(SqlFunctions, ValFollowsTheLanguage) {
  // Reading stops at the first character that does not fit: "10x9" gives 10 and "1.2.3" gives 1.2.
  // Blanks are skipped even between digits, D works as an exponent like E, and four hex digits are
  // a signed 16-bit number, so &HFFFF is -1.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"12", 12},   {"  12abc", 12}, {"1 2 3", 123}, {"-3.5", -3.5}, {"1E3", 1000},
               {"2D2", 200}, {"&HFF", 255},   {"&HFFFF", -1}, {"&O17", 15},   {"abc", 0},
               {"", 0},      {".5", 0.5},     {"10x9", 10},   {"1.2.3", 1.2}};
  for (const auto& k : cases) EXPECT_DOUBLE_EQ(db::SqlVal(k.text), k.value) << k.text;
  TempDb t;
  auto c = t.Connect();
  EXPECT_DOUBLE_EQ(c->ExecuteScalar("SELECT Val(?)", std::vector<vb::Variant>{vb::Variant("42 units")}).AsDouble(), 42);
  // Null stays Null in SQL, unlike the empty text, which gives 0.
  EXPECT_TRUE(c->ExecuteScalar("SELECT Val(NULL)").IsNull());
}

TEST(SqlFunctions, TextColumnsCompareWithoutRegardToCaseOverUnicode) {
  EXPECT_TRUE(db::TextEqual("Ärger", "äRGER"));
  EXPECT_TRUE(db::TextEqual("ЖУК", "жук"));
  EXPECT_FALSE(db::TextEqual("Motor", "Motoren"));
  EXPECT_LT(db::CompareText("apfel", "Birne"), 0);
  // ASCII first, then other characters: the order is the one of the folded characters throughout.
  struct Order {
    const char *a, *b;
    int sign;
  } orders[] = {{"Motör", "MOTÖR", 0}, {"MotÖr", "motor", 1},    {"abcK", "abc\u212A", 0},    {"abc\u212A", "abcL", -1},
                {"Z", "ä", -1},        {"Motor", "Motoren", -1}, {"Motor ä", "MOTOR Ä x", -1}};
  for (const auto& o : orders) {
    // Reduces the result to -1, 0 or 1, as a comparison may return any number of the right sign.
    // Each pair is also tested the other way round, since an index needs an order that is
    // consistent in both directions.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(db::CompareText(o.a, o.b)), o.sign) << o.a << " / " << o.b;
    EXPECT_EQ(sign(db::CompareText(o.b, o.a)), -o.sign) << o.b << " / " << o.a;
  }
  EXPECT_TRUE(db::LikeMatch("mo*", "MOTOR"));
  EXPECT_TRUE(db::LikeMatch("m?t_r", "Motor"));
  // Each ? takes exactly one character, so this pattern needs five and "Moor" has four.
  EXPECT_FALSE(db::LikeMatch("m?tor", "Moor"));

  TempDb t;
  auto c = t.Connect();
  c->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(20) COLLATE NOCASE)");
  // SQLite's own NOCASE folds ASCII letters alone. For Ä and ä to be equal here, in the query and
  // in this index, the connection has to supply its own comparison under that name.
  c->Execute("CREATE UNIQUE INDEX \"T.Name\" ON T (Name)");
  c->Execute("INSERT INTO T (Name) VALUES ('Ärger')");
  EXPECT_EQ(c->ExecuteScalar("SELECT count(*) FROM T WHERE Name = 'äRGER'").AsLong(), 1);
  try {
    c->Execute("INSERT INTO T (Name) VALUES ('ÄRGER')");
    ADD_FAILURE() << "a name differing only in case was accepted";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), db::hr::E_Fail);
    EXPECT_TRUE(db::IsDuplicateKey(e)) << e.Description();
  }
}

}  // namespace
