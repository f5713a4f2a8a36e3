/*
 * Runs the schema layer against real SQLite files: a Catalog creates, changes and looks up tables,
 * columns and indexes on an open handle, while CopyTable and DeleteField take file paths and do
 * their work on closed or shared files. TempDb supplies the file and a raw handle, through which
 * the tests plant rows and read results with plain SQL, past the Catalog. CatalogChange starts
 * from one filled table and a set of names that count as in use; TableCopy starts from a filled
 * source whose handle is closed and an open, empty target. Refused changes are often followed by a
 * look at what remains, because a change has to happen whole or not at all.
 */
#include "platform/db/catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/raises.h"
#include "support/temp_folder.h"

namespace db {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// A database file in a temporary folder with a raw handle.
class TempDb {
 public:
  // The path comes from folder_, so folder_ has to be constructed first; the member order below
  // ensures that.
  explicit TempDb(const std::string& fileName = "test.db") : path_(folder_.PathOf(fileName)) { Open(); }
  // The destructor body runs before the members are destroyed, so the handle is closed before the
  // folder object goes.
  ~TempDb() { CloseHandle(); }
  // Call it with no handle open, as the constructor does or after CloseHandle: it overwrites db_
  // without closing what was there.
  void Open() {
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open");
  }
  void CloseHandle() {
    // Clearing db_ makes a second call do nothing. TableCopy depends on this: it closes the source
    // by hand, and the destructor comes here again.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  sqlite3* db() const { return db_; }
  const std::string& path() const { return path_; }
  const std::filesystem::path& folder() const { return folder_.Path(); }

  // SQLite's result code of a statement (SQLITE_OK when it ran).
  int Try(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
  // For steps that must succeed: a failure throws and names the statement. Statements that are
  // expected to fail go through Try, which hands back the code instead.
  void Run(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      // The message is copied before sqlite3_free, since err points to memory of SQLite and the
      // text is still needed for the exception.
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(msg + " in " + sql);
    }
  }
  // Gives the first column of the first row. The marker for no row keeps a missing row apart from
  // an empty text.
  std::string Text(const std::string& sql) {
    Statement st(db_, sql);
    return st.Step() ? st.Text(0) : std::string("<none>");
  }
  // Here -1 means no row. A count(*) yields a row even for an empty table, so it gives 0 and not
  // -1.
  int64_t Int(const std::string& sql) {
    Statement st(db_, sql);
    return st.Step() ? st.Int(0) : -1;
  }

 private:
  // Keep this before path_: members are initialised in the order of declaration, whatever the
  // initialiser list says.
  fixture::TempFolder folder_{"zvcatalog"};
  std::string path_;
  sqlite3* db_ = nullptr;
};

using ::testing::HasSubstr;
using vb::testing::Raises;

// Keeps the order of the columns, so comparing two results checks their sequence as well as their
// names.
std::vector<std::string> Names(const std::vector<ColumnDef>& cols) {
  std::vector<std::string> out;
  for (auto& c : cols) out.push_back(c.name);
  return out;
}

// Uses EXPECT throughout, so one run reports all differences of a column, each with the column's
// name. The three text attributes are compared for text types alone.
void ExpectSameDefinition(const ColumnDef& got, const ColumnDef& want) {
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.type, want.type) << want.name;
  EXPECT_EQ(got.size, want.size) << want.name;
  EXPECT_EQ(got.required, want.required) << want.name;
  EXPECT_EQ(got.defaultValue, want.defaultValue) << want.name;
  if (IsTextType(want.type)) {
    EXPECT_EQ(got.allowZeroLength, want.allowZeroLength) << want.name;
    EXPECT_EQ(got.unicodeCompression, want.unicodeCompression) << want.name;
    EXPECT_EQ(got.noCase, want.noCase) << want.name;
  }
}

// The default is SQL source and not the plain value: "'it''s'" with its quotes stands for the text
// it's. Without one the column has no default.
ColumnDef TextCol(std::string name, int size, bool required, bool zeroLength, bool compression,
                  std::optional<std::string> def = std::nullopt) {
  // The factory takes four of the attributes; compression and default have to be set on the
  // finished definition.
  auto c = ColumnDef::Text(std::move(name), size, required, zeroLength);
  c.unicodeCompression = compression;
  c.defaultValue = def;
  return c;
}

TEST(ColumnDefinition, EveryJetTypeReadsBackAsDeclared) {
  TempDb t;
  Catalog cat(t.db());
  // Finished before the list is built, because the list takes a copy; a change to name after that
  // would not reach the table.
  auto name = TextCol("Name", 40, true, false, false);
  name.noCase = true;
  std::vector<ColumnDef> cols = {
      ColumnDef::Counter("ID"),
      ColumnDef::Of("Count", JetType::Long).Required().Default(int32_t{7}),
      ColumnDef::Of("Small", JetType::Short),
      ColumnDef::Of("Tiny", JetType::Byte),
      ColumnDef::Of("Flag", JetType::YesNo).Default(true),
      ColumnDef::Of("Money", JetType::Currency),
      ColumnDef::Of("Ratio", JetType::Single),
      ColumnDef::Of("Exact", JetType::Double),
      ColumnDef::Of("When", JetType::DateTime),
      name,
      TextCol("Free", 255, false, true, true, "'it''s'"),
      ColumnDef::Of("Notes", JetType::Memo),
      ColumnDef::Of("Blob", JetType::OleObject),
  };
  cat.CreateTable("Things", cols);
  auto back = cat.Columns("things");
  // An ASSERT, because the loop below indexes back by the size of cols and would read past its end
  // if a column were missing.
  ASSERT_EQ(Names(back), Names(cols));
  for (size_t i = 0; i < cols.size(); ++i) ExpectSameDefinition(back[i], cols[i]);
  EXPECT_EQ(back[4].defaultValue, "-1");  // True is stored as Jet's -1
  EXPECT_EQ(back[0].type, JetType::Counter);
  // The counter reads back as required although the list above does not call Required() on it.
  EXPECT_TRUE(back[0].required);
}

TEST(ColumnDefinition, DeclaredConstraintsRefuseBadRows) {
  TempDb t;
  Catalog cat(t.db());
  cat.CreateTable(
      "T", {ColumnDef::Counter("ID"), TextCol("Name", 3, true, false, false), TextCol("Opt", 3, false, true, false)});
  struct Case {
    const char* sql;
    bool accepted;
  };
  // The cases share one table and run in order. The final UPDATE needs the row with ID 1 that the
  // first INSERT leaves; without it the statement would match no row and succeed, and the refusal
  // would go untested.
  const Case cases[] = {
      {"INSERT INTO T (Name) VALUES ('abc')", true},
      {"INSERT INTO T (Name) VALUES ('\xC3\xA4\xC3\xB6\xC3\xBC')", true},  // three characters, six bytes
      {"INSERT INTO T (Name) VALUES ('abcd')", false},                     // longer than the size
      {"INSERT INTO T (Name) VALUES ('')", false},                         // zero length not allowed
      {"INSERT INTO T (Name) VALUES (NULL)", false},                       // required
      {"INSERT INTO T (Opt) VALUES ('x')", false},                         // Name missing
      {"INSERT INTO T (Name, Opt) VALUES ('a', '')", true},                // zero length allowed
      {"INSERT INTO T (Name, Opt) VALUES ('a', NULL)", true},
      {"UPDATE T SET Name = '' WHERE ID = 1", false},
  };
  // Compares whether a statement ran at all; any code other than SQLITE_OK counts as refused,
  // whichever constraint caused it.
  for (auto& c : cases) EXPECT_EQ(t.Try(c.sql) == SQLITE_OK, c.accepted) << c.sql;
}

TEST(ColumnDefinition, MemoKeepsNumberLikeTextAsWritten) {
  TempDb t;
  Catalog cat(t.db());
  cat.CreateTable("T", {ColumnDef::Of("Notes", JetType::Memo), ColumnDef::Text("Short", 10)});
  // SQLite converts by the affinity of the declared type. With numeric affinity '1.50' would be
  // stored as 1.5 and '007' as 7, so both columns must come out with text affinity.
  t.Run("INSERT INTO T VALUES ('1.50', '007')");
  EXPECT_EQ(t.Text("SELECT Notes || '|' || Short || '|' || typeof(Notes) FROM T"), "1.50|007|text");
}

TEST(ColumnDefinition, LiteralsQuoteAndIdentifiersQuote) {
  // The quote character is doubled inside its own kind of quotes: O'Neil gets a second apostrophe
  // here, and the identifier a"b a second double quote below.
  EXPECT_EQ(SqlLiteral(vb::Variant("O'Neil")), "'O''Neil'");
  EXPECT_EQ(SqlLiteral(vb::Variant(false)), "0");
  EXPECT_EQ(SqlLiteral(vb::Variant(vb::Null)), "NULL");
  EXPECT_EQ(QuoteIdent("a\"b"), "\"a\"\"b\"");
}

TEST(Catalog, FindsTablesColumnsAndIndexesWithoutCase) {
  TempDb t;
  Catalog cat(t.db());
  cat.CreateTable("TidxTexts",
                  {ColumnDef::Counter("ID"), ColumnDef::Of("ParentID", JetType::Long), ColumnDef::Text("Name", 50)});
  // The column names are given in another letter case on purpose. The index found below lists them
  // as the table spells them, ParentID and Name. The true asks for a unique index.
  cat.CreateIndex("TidxTexts", {"PIDName", {"parentid", "NAME"}, true, {}});
  EXPECT_EQ(cat.FindTable("tidxtexts"), "TidxTexts");
  EXPECT_EQ(cat.FindColumn("TIDXTEXTS", "parentID"), "ParentID");
  // A Find method answers a missing name with an empty result. Column, by contrast, raises
  // ItemNotFound, as the next test shows.
  EXPECT_FALSE(cat.FindTable("TidxNothing"));
  EXPECT_FALSE(cat.FindColumn("TidxTexts", "Nothing"));
  auto idx = cat.FindIndex("tidxTexts", "pidname");
  // Stops the test here if nothing was found, since the lines below dereference the result.
  ASSERT_TRUE(idx);
  EXPECT_EQ(idx->name, "PIDName");
  // SQLite keeps index names in one namespace for the whole database, so the stored name carries
  // the table in front; name holds the part after the dot.
  EXPECT_EQ(idx->sqliteName, "TidxTexts.PIDName");
  EXPECT_EQ(idx->columns, (std::vector<std::string>{"ParentID", "Name"}));
  EXPECT_TRUE(idx->unique);
  EXPECT_EQ(cat.Tables(), std::vector<std::string>{"TidxTexts"});  // the property table is not listed
}

TEST(Catalog, MissingOrTakenNamesRaiseJetNumbers) {
  TempDb t;
  Catalog cat(t.db());
  cat.CreateTable("A", {ColumnDef::Counter("ID"), ColumnDef::Text("Name", 10)});
  cat.CreateTable("B", {ColumnDef::Counter("ID")});
  // Index names are per table: both tables may have an index "ID".
  cat.CreateIndex("A", {"ID", {"ID"}, true, {}});
  // This works because the names in SQLite differ by their table part, A.ID and B.ID.
  cat.CreateIndex("B", {"ID", {"ID"}, true, {}});
  struct Case {
    const char* what;
    std::function<void()> op;
    int32_t number;
  };
  // The cases share both tables, and each is expected to change nothing, so the later ones still
  // find A with ID and Name. Taken names are written in another case, such as "name" for Name,
  // because a clash is judged without regard to case.
  const Case cases[] = {
      {"column of missing table", [&] { cat.Column("Nope", "ID"); }, jet_err::ItemNotFound},
      {"missing column", [&] { cat.Column("A", "Nope"); }, jet_err::ItemNotFound},
      {"drop missing column", [&] { cat.DropColumn("A", "Nope"); }, jet_err::ItemNotFound},
      {"rename missing column", [&] { cat.RenameColumn("A", "Nope", "X"); }, jet_err::ItemNotFound},
      {"template missing", [&] { cat.AddColumnLike("A", "X", "Nope"); }, jet_err::ItemNotFound},
      {"drop missing index", [&] { cat.DropIndex("A", "Nope"); }, jet_err::ItemNotFound},
      {"index on missing column",
       [&] {
         cat.CreateIndex("A", {"X", {"Nope"}, false, {}});
       },
       jet_err::ItemNotFound},
      {"add taken column", [&] { cat.AddColumn("A", ColumnDef::Text("name", 5)); }, jet_err::FieldExists},
      {"rename onto taken column", [&] { cat.RenameColumn("A", "Name", "id"); }, jet_err::FieldExists},
      {"create taken table", [&] { cat.CreateTable("a", {ColumnDef::Counter("ID")}); }, jet_err::TableExists},
      {"create taken index",
       [&] {
         cat.CreateIndex("A", {"id", {"Name"}, false, {}});
       },
       jet_err::IndexExists},
      {"drop the key", [&] { cat.DropColumn("A", "ID"); }, jet_err::CannotDropField},
  };
  for (auto& c : cases) EXPECT_THAT(c.op, Raises(c.number)) << c.what;
}

class CatalogChange : public ::testing::Test {
 protected:
  // The two indexes differ on purpose: PIDText includes L1031 and ParentID does not, so dropping
  // L1031 must take the first and spare the second. The INSERT leaves out Flags, whose default 0
  // fills in.
  void SetUp() override {
    cat.CreateTable("TidxTexts", {ColumnDef::Counter("ID"), ColumnDef::Of("ParentID", JetType::Long),
                                  TextCol("L1031", 255, false, true, false, "'-'"),
                                  ColumnDef::Of("Flags", JetType::Long).Default(int32_t{0})});
    cat.CreateIndex("TidxTexts", {"PIDText", {"ParentID", "L1031"}, false, {}});
    cat.CreateIndex("TidxTexts", {"ParentID", {"ParentID"}, false, {}});
    t.Run("INSERT INTO TidxTexts (ParentID, L1031) VALUES (1, 'Hallo'), (2, 'Welt')");
  }
  // Declared before cat, which is built from its handle.
  TempDb t;
  // The callback stands in for open recordsets. It reads inUse through this at the time of the
  // call, which matters because inUse is constructed after cat. The lookup in the set is exact, so
  // a name must be inserted in the spelling the callback receives.
  Catalog cat{t.db(), [this](std::string_view table) { return inUse.count(std::string(table)) > 0; }};
  std::set<std::string> inUse;
};

TEST_F(CatalogChange, AddColumnLikeCopiesTheDefinitionAndSwitchesCompressionOn) {
  cat.AddColumnLike("tidxtexts", "L1033", "l1031");
  // The expected definition is read back from the model column and then changed in the two points
  // where the copy differs: its name and the compression, which is off in L1031.
  auto want = cat.Column("TidxTexts", "L1031");
  want.name = "L1033";
  want.unicodeCompression = true;
  ExpectSameDefinition(cat.Column("TidxTexts", "L1033"), want);
  EXPECT_EQ(t.Text("SELECT group_concat(L1033) FROM TidxTexts"), "-,-");  // existing rows take the default

  cat.AddColumnLike("TidxTexts", "Flags2", "Flags");
  // Compression is switched on for text alone; a copied Long column keeps it off and takes over
  // the default.
  auto flags = cat.Column("TidxTexts", "Flags2");
  EXPECT_EQ(flags.type, JetType::Long);
  EXPECT_FALSE(flags.unicodeCompression);
  EXPECT_EQ(flags.defaultValue, "0");
}

TEST_F(CatalogChange, AddingARequiredColumnWithoutDefaultToRowsIsRefused) {
  // The fourth attribute of a text column, zero length, is left to its default; the true makes the
  // column required.
  auto req = ColumnDef::Text("L1049", 10, true);
  // The table has two rows that would hold Null in the new column, so a required column needs a
  // default to fill them. The check after it makes sure the refused column was not left behind.
  EXPECT_THAT([&] { cat.AddColumn("TidxTexts", req); }, Raises(hr::E_Fail, HasSubstr("cannot be required")));
  EXPECT_FALSE(cat.FindColumn("TidxTexts", "L1049"));
  req.defaultValue = "'?'";
  cat.AddColumn("TidxTexts", req);
  EXPECT_TRUE(cat.Column("TidxTexts", "L1049").required);
}

TEST_F(CatalogChange, DropColumnTakesItsIndexesAndPropertiesAlong) {
  // Gives the table a second text column, so that dropping L1031 happens beside a column with the
  // same kind of definition.
  cat.AddColumnLike("TidxTexts", "L1033", "L1031");
  cat.DropColumn("TidxTexts", "l1031");
  EXPECT_FALSE(cat.FindColumn("TidxTexts", "L1031"));
  EXPECT_FALSE(cat.FindIndex("TidxTexts", "PIDText"));
  EXPECT_TRUE(cat.FindIndex("TidxTexts", "ParentID"));
  // Properties are stored in a table of their own, found by column name. Rows left there would
  // attach themselves to a later column of that name.
  EXPECT_EQ(t.Int("SELECT count(*) FROM ZVColumnProps WHERE ColumnName = 'L1031'"), 0);
  EXPECT_EQ(t.Int("SELECT count(*) FROM TidxTexts"), 2);
  // A column of the same name added later does not inherit the dropped column's properties.
  cat.AddColumn("TidxTexts", ColumnDef::Text("L1031", 20));
  EXPECT_FALSE(cat.Column("TidxTexts", "L1031").unicodeCompression);
}

TEST_F(CatalogChange, AFailedDropLeavesEverythingAsItWas) {
  t.Run("CREATE VIEW V AS SELECT L1031 FROM TidxTexts");  // SQLite refuses to drop a column a view reads
  // SQLite will not drop a column that an index uses, so PIDText has to go first. The view then
  // makes the column drop fail after that step, which is where an undo is needed.
  EXPECT_THAT([&] { cat.DropColumn("TidxTexts", "L1031"); }, Raises(hr::E_Fail));
  EXPECT_TRUE(cat.FindColumn("TidxTexts", "L1031"));
  EXPECT_TRUE(cat.FindIndex("TidxTexts", "PIDText"));  // the index dropped first came back
}

TEST_F(CatalogChange, RenameColumnKeepsDataIndexesAndProperties) {
  cat.AddColumnLike("TidxTexts", "L1033", "L1031");
  // L1033 has compression on because AddColumnLike set it, so finding it on under the new name
  // shows that the stored property moved along.
  cat.RenameColumn("TidxTexts", "L1033", "L1036");
  EXPECT_FALSE(cat.FindColumn("TidxTexts", "L1033"));
  EXPECT_TRUE(cat.Column("TidxTexts", "L1036").unicodeCompression);
  // L1031 is part of PIDText; the index has to list the new name afterwards and the rows keep
  // their texts.
  cat.RenameColumn("TidxTexts", "L1031", "L1040");
  EXPECT_EQ(t.Text("SELECT group_concat(L1040) FROM TidxTexts"), "Hallo,Welt");
  EXPECT_EQ(cat.FindIndex("TidxTexts", "PIDText")->columns, (std::vector<std::string>{"ParentID", "L1040"}));
  // Its own name changes nothing; a change of letter case alone is made.
  cat.RenameColumn("TidxTexts", "L1040", "L1040");
  EXPECT_EQ(cat.FindColumn("TidxTexts", "l1040"), "L1040");
  // Names are looked up without regard to case, so the new name finds the column itself. That must
  // not count as a taken name, or this would raise FieldExists.
  cat.RenameColumn("TidxTexts", "L1040", "l1040");
  EXPECT_EQ(cat.FindColumn("TidxTexts", "L1040"), "l1040");
}

TEST_F(CatalogChange, ChangesRefuseToRunWhileTheTableIsInUse) {
  inUse.insert("TidxTexts");
  struct Case {
    const char* what;
    std::function<void()> op;
  };
  // Each operation would be valid on a free table: the names it needs exist, and L1033 and F are
  // not taken. The use of the table is thus the one reason left for refusing.
  const Case cases[] = {
      {"add", [&] { cat.AddColumnLike("TidxTexts", "L1033", "L1031"); }},
      {"drop", [&] { cat.DropColumn("TidxTexts", "Flags"); }},
      {"rename", [&] { cat.RenameColumn("TidxTexts", "Flags", "F"); }},
      {"index",
       [&] {
         cat.CreateIndex("TidxTexts", {"F", {"Flags"}, false, {}});
       }},
      {"drop index", [&] { cat.DropIndex("TidxTexts", "ParentID"); }},
      {"drop table", [&] { cat.DropTable("TidxTexts"); }},
  };
  for (auto& c : cases) EXPECT_THAT(c.op, Raises(jet_err::TableInUse)) << c.what;
  // Checked after all six attempts, so a refusal that came too late and had already changed a
  // column would show here.
  EXPECT_EQ(Names(cat.Columns("TidxTexts")), (std::vector<std::string>{"ID", "ParentID", "L1031", "Flags"}));
  EXPECT_TRUE(cat.FindIndex("TidxTexts", "ParentID"));
}

TEST_F(CatalogChange, AChangeJoinsTheCallersTransaction) {
  // Started on the same handle the Catalog works on. SQLite refuses a BEGIN inside a transaction,
  // so the two changes must do without one of their own and must not commit the caller's.
  t.Run("BEGIN");
  cat.AddColumnLike("TidxTexts", "L1033", "L1031");
  cat.DropColumn("TidxTexts", "Flags");
  t.Run("ROLLBACK");
  EXPECT_EQ(Names(cat.Columns("TidxTexts")), (std::vector<std::string>{"ID", "ParentID", "L1031", "Flags"}));
  // The properties live in the same file, so the rollback has to take them back together with the
  // column.
  EXPECT_EQ(t.Int("SELECT count(*) FROM ZVColumnProps WHERE ColumnName = 'L1033'"), 0);
}

TEST(Catalog, OfAConnectionRefusesTablesItsRecordsetsHoldOpen) {
  TempDb t;
  // A Catalog built from a bare handle gets no callback for tables in use; the one from CatalogOf
  // below does know about the connection's recordsets.
  Catalog(t.db()).CreateTable("TidxFonts", {ColumnDef::Counter("ID"), ColumnDef::Text("Name", 20)});
  t.CloseHandle();
  auto cn = Connection::Create();
  cn->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + t.path() + ";Mode=Read|Write|Share Deny None;");
  auto rs = Recordset::Create();
  rs->Open("TidxFonts", cn, adOpenKeyset, adLockOptimistic, adCmdTableDirect);
  auto cat = CatalogOf(*cn);
  // The recordset was opened as TidxFonts and the change names tidxfonts, so the check for use
  // must ignore case. The same call succeeds after rs->Close().
  EXPECT_THAT([&] { cat.AddColumn("tidxfonts", ColumnDef::Text("L1031", 10)); }, Raises(jet_err::TableInUse));
  rs->Close();
  cat.AddColumn("tidxfonts", ColumnDef::Text("L1031", 10));
  EXPECT_TRUE(cat.FindColumn("TidxFonts", "L1031"));
  cn->Close();
}

// Two files: a source with a table of rows and indexes, and a target.
class TableCopy : public ::testing::Test {
 protected:
  // Leaves the source closed, so CopyTable meets a file that nobody else holds; a test that wants
  // to add to it must call Open first and CloseHandle afterwards.
  void SetUp() override {
    Catalog s(src.db());
    s.CreateTable("TidxTexts", {ColumnDef::Counter("ID"), TextCol("Name", 20, true, false, false),
                                TextCol("L1031", 255, false, true, true)});
    s.CreateIndex("TidxTexts", {"Name", {"Name"}, true, {}});
    s.CreateIndex("TidxTexts", {"ID", {"ID"}, true, {}});
    src.Run("INSERT INTO TidxTexts (Name, L1031) VALUES ('a', 'A'), ('b', 'B'), ('c', 'C')");
    src.Run("DELETE FROM TidxTexts WHERE Name = 'c'");  // the autonumber has reached 3
    src.CloseHandle();
  }
  // Sorted, so the tests do not depend on the order in which Indexes lists them.
  std::vector<std::string> IndexNames(Catalog& c, const std::string& table) {
    std::vector<std::string> out;
    for (auto& i : c.Indexes(table)) out.push_back(i.name);
    std::sort(out.begin(), out.end());
    return out;
  }
  TempDb src{"source.zvs"};
  TempDb dst{"it's target.zvs"};  // a quote in the path
};

TEST_F(TableCopy, ReplaceModeLeavesExactlyTheSourceTable) {
  Catalog d(dst.db());
  // The old table shares nothing but its name with the source's, not even the spelling, so
  // leftovers of it would be seen at once.
  d.CreateTable("tidxtexts", {ColumnDef::Of("Other", JetType::Long)});
  dst.Run("INSERT INTO tidxtexts VALUES (42)");
  // The three flags are, in order: copy the rows, overwrite a table that exists, and append to it
  // instead of replacing it.
  CopyTable(src.path(), dst.path(), "tidxTEXTS", true, true, false);  // found without regard to case
  auto cols = d.Columns("TidxTexts");
  EXPECT_EQ(Names(cols), (std::vector<std::string>{"ID", "Name", "L1031"}));
  EXPECT_FALSE(cols[1].allowZeroLength);
  EXPECT_TRUE(cols[2].unicodeCompression);
  EXPECT_EQ(IndexNames(d, "TidxTexts"), (std::vector<std::string>{"ID", "Name"}));
  EXPECT_EQ(dst.Text("SELECT group_concat(ID || Name || L1031) FROM TidxTexts"), "1aA,2bB");
  dst.Run("INSERT INTO TidxTexts (Name) VALUES ('d')");
  // The source's highest remaining ID is 2, but its counter had reached 3. The next key in the
  // copy is 4, so the counter is copied and not derived from the rows.
  EXPECT_EQ(dst.Int("SELECT ID FROM TidxTexts WHERE Name = 'd'"), 4);  // keys stay unused in the copy
}

TEST_F(TableCopy, AppendModeAddsRowsAndKeepsTheTargetsIndexes) {
  Catalog d(dst.db());
  // Extra is missing in the source. Appending copes with that; the reverse case, a target lacking
  // a source column, is an error tested further down.
  d.CreateTable("TidxTexts", {ColumnDef::Counter("ID"), ColumnDef::Text("Name", 20), ColumnDef::Text("L1031", 255),
                              ColumnDef::Text("Extra", 5)});
  d.CreateIndex("TidxTexts", {"Own", {"Extra"}, false, {}});
  // ID 10 stays clear of the source's keys 1 and 2, so the first append does not collide.
  dst.Run("INSERT INTO TidxTexts (ID, Name) VALUES (10, 'x')");
  CopyTable(src.path(), dst.path(), "TidxTexts", true, true, true);
  EXPECT_EQ(dst.Text("SELECT group_concat(ID || Name) FROM TidxTexts"), "1a,2b,10x");
  // The source's indexes Name and ID are not brought along when appending.
  EXPECT_EQ(IndexNames(d, "TidxTexts"), std::vector<std::string>{"Own"});
  // A second append collides on the key: the whole statement fails, is reported, and adds no row.
  EXPECT_THAT([&] { CopyTable(src.path(), dst.path(), "TidxTexts", true, true, true); },
              ThrowsMessage<vb::Error>(HasSubstr("append the rows")));
  EXPECT_EQ(dst.Int("SELECT count(*) FROM TidxTexts"), 3);
}

// A column may take an expression's value instead of its own, made by a function the copy's
// connection gets first; a failing expression fails the copy and leaves the target as it was.
TEST_F(TableCopy, ColumnExpressionsGiveTheCopiedValues) {
  Catalog d(dst.db());
  d.CreateTable("TidxTexts", {ColumnDef::Counter("ID"), ColumnDef::Text("Name", 20), ColumnDef::Text("L1031", 255)});
  dst.Run("INSERT INTO TidxTexts (ID, Name, L1031) VALUES (10, 'x', 'X')");
  CopyOptions options;
  // SQL functions belong to one connection, so twice has to be registered on the handle CopyTable
  // itself uses; registering it on dst would not help.
  options.prepare = [](sqlite3* db) {
    sqlite3_create_function_v2(
        db, "twice", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
          std::string t(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
          if (t == "B") return sqlite3_result_error(ctx, "no B", -1);
          t += t;
          // SQLITE_TRANSIENT makes SQLite copy the text at once, which is needed because t is gone
          // when the function returns.
          sqlite3_result_text(ctx, t.c_str(), -1, SQLITE_TRANSIENT);
        },
        nullptr, nullptr, nullptr);
  };
  // An empty result means the column keeps its own value. For L1031 the value 'A' becomes 'a'
  // through lower and 'aa' through twice, so the first row reads 1, a, aa.
  options.columnExpression = [](const std::string& column) {
    return column == "L1031" ? std::string("twice(lower(L1031))") : std::string();
  };
  CopyTable(src.path(), dst.path(), "TidxTexts", true, true, true, options);  // appended
  // The expression touches copied rows only; row 10 was there before and keeps its 'X'.
  EXPECT_EQ(dst.Text("SELECT group_concat(ID || Name || L1031) FROM TidxTexts"), "1aaa,2bbb,10xX");
  CopyTable(src.path(), dst.path(), "TidxTexts", true, true, false, options);  // replaced
  EXPECT_EQ(dst.Text("SELECT group_concat(ID || Name || L1031) FROM TidxTexts"), "1aaa,2bbb");
  EXPECT_EQ(IndexNames(d, "TidxTexts"), (std::vector<std::string>{"ID", "Name"}));
  // Without lower the second row hands 'B' to twice, which reports an error. The first row has no
  // such trouble, so the failure comes in the middle of the rows.
  options.columnExpression = [](const std::string& column) {
    return column == "L1031" ? std::string("twice(L1031)") : std::string();
  };
  EXPECT_THAT([&] { CopyTable(src.path(), dst.path(), "TidxTexts", true, true, false, options); },
              ThrowsMessage<vb::Error>(HasSubstr("no B")));
  // Still the result of the replacement before: the failed copy neither removed the old table nor
  // left part of a new one.
  EXPECT_EQ(dst.Text("SELECT group_concat(ID || Name || L1031) FROM TidxTexts"), "1aaa,2bbb");
}

TEST_F(TableCopy, AppendIntoATableLackingAColumnAddsNothing) {
  Catalog d(dst.db());
  d.CreateTable("TidxTexts", {ColumnDef::Counter("ID"), ColumnDef::Text("Name", 20)});
  // The source's L1031 has no place to go. The copy raises instead of quietly leaving that column
  // out, and no row arrives.
  EXPECT_THAT([&] { CopyTable(src.path(), dst.path(), "TidxTexts", true, true, true); },
              Raises(db::hr::ErrorsInCommand));
  EXPECT_EQ(dst.Int("SELECT count(*) FROM TidxTexts"), 0);
}

TEST_F(TableCopy, AFailedReplaceIsReportedAndKeepsTheOldTable) {
  Catalog d(dst.db());
  d.CreateTable("TidxTexts", {ColumnDef::Of("Other", JetType::Long)});
  dst.Run("INSERT INTO TidxTexts VALUES (42)");
  // An object of the target already bears the name of one of the source's indexes.
  dst.Run("CREATE TABLE \"TidxTexts.Name\" (x)");
  // SQLite keeps tables and indexes in one namespace, so the table just made blocks the source's
  // index of that name and the replacement cannot be completed.
  EXPECT_THAT([&] { CopyTable(src.path(), dst.path(), "TidxTexts", true, true, false); },
              ThrowsMessage<vb::Error>(HasSubstr("TidxTexts")));
  // The old table must be back with its column and its row, not just some table of that name.
  EXPECT_EQ(Names(d.Columns("TidxTexts")), std::vector<std::string>{"Other"});
  EXPECT_EQ(dst.Int("SELECT Other FROM TidxTexts"), 42);
}

TEST_F(TableCopy, KeysSortOrdersAndCollationsComeOverExactly) {
  // SetUp closed the source, so it is opened again to add a table by plain SQL, with a key over
  // two columns and a descending index.
  src.Open();
  src.Run("CREATE TABLE Pairs (A LONG NOT NULL, B TEXT(10) COLLATE NOCASE, PRIMARY KEY (A, B))");
  src.Run("CREATE INDEX \"Pairs.Newest\" ON Pairs (A DESC, B)");
  src.Run("INSERT INTO Pairs VALUES (1, 'x'), (2, 'y')");
  src.CloseHandle();
  CopyTable(src.path(), dst.path(), "Pairs", true, true, false);
  // The primary key stays: a second (1, 'X') is refused without regard to case.
  EXPECT_NE(dst.Try("INSERT INTO Pairs VALUES (1, 'X')"), SQLITE_OK);
  EXPECT_EQ(dst.Text("SELECT group_concat(desc) FROM pragma_index_xinfo('Pairs.Newest') WHERE key"), "1,0");
}

TEST_F(TableCopy, KeepModesAndFailures) {
  Catalog d(dst.db());
  d.CreateTable("TidxTexts", {ColumnDef::Of("Other", JetType::Long)});
  // Not overwriting leaves the target's table untouched.
  CopyTable(src.path(), dst.path(), "TidxTexts", true, false, false);
  EXPECT_EQ(Names(d.Columns("TidxTexts")), std::vector<std::string>{"Other"});
  // Without rows the table keeps its structure and indexes.
  CopyTable(src.path(), dst.path(), "TidxTexts", false, true, false);
  // These two checks show that the flag for rows does not govern the indexes: the table is
  // replaced, empty, and has both.
  EXPECT_EQ(dst.Int("SELECT count(*) FROM TidxTexts"), 0);
  EXPECT_EQ(IndexNames(d, "TidxTexts"), (std::vector<std::string>{"ID", "Name"}));
  // A source table that does not exist is an error.
  EXPECT_THAT([&] { CopyTable(src.path(), dst.path(), "TidxNothing", true, true, false); },
              Raises(jet_err::ItemNotFound));
  // Files that are missing or no database raise.
  EXPECT_THAT([&] { CopyTable(src.path(), (dst.folder() / "missing.zvs").string(), "TidxTexts", true, true, false); },
              Raises(3024));
  std::filesystem::permissions(dst.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  // Asks whether the permission took effect for this user and skips the check if not.
  if (access(dst.path().c_str(), W_OK) != 0) {  // (root may write anyway)
    EXPECT_THAT([&] { CopyTable(src.path(), dst.path(), "TidxTexts", true, true, false); }, Raises(hr::E_Fail));
  }
  // Writing is allowed again before the next case, so that its failure comes from the junk source
  // and not from the target.
  std::filesystem::permissions(dst.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  std::ofstream((dst.folder() / "junk.zvs").string()) << "this is no database, just some text to fill a page";
  EXPECT_THAT([&] { CopyTable((dst.folder() / "junk.zvs").string(), dst.path(), "TidxTexts", true, true, false); },
              Raises(hr::E_Fail, HasSubstr("Unrecognized database format")));
}

TEST_F(TableCopy, DeleteFieldReportsThroughItsResult) {
  // Errors come back as false instead of being raised: the second call finds the column gone, the
  // third no table, the fourth no file.
  EXPECT_TRUE(DeleteField(src.path(), "TidxTexts", "L1031"));
  EXPECT_FALSE(DeleteField(src.path(), "TidxTexts", "L1031"));
  EXPECT_FALSE(DeleteField(src.path(), "TidxNothing", "L1031"));
  EXPECT_FALSE(DeleteField((src.folder() / "missing.zvs").string(), "TidxTexts", "Name"));
}

}  // namespace
}  // namespace db
