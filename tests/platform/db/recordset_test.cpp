/*
 * Checks how a db::Recordset opens, moves, searches, edits and reads rows, using a real database
 * and expecting ADO's results and error numbers. Nearly all tests run on a fixture that builds the
 * same Items and Links rows before each one, so the expected IDs, counts and positions follow from
 * the insert order there. A test opens a recordset through OpenTable, OpenQuery or
 * Recordset::Create, acts on it, and then checks either the recordset or the stored row through
 * ExecuteScalar on the connection. The steps inside a test build on each other, because the
 * cursor, the filter and a pending edit carry over from one line to the next.
 */
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <optional>

#include "db_test_util.h"
#include "platform/db/connection.h"
#include "support/raises.h"

namespace {

using dbtest::Ids;
using dbtest::OpenQuery;
using dbtest::OpenTable;
using dbtest::TempDb;
using vb::testing::Raises;

// A table with one column of each Jet type and two indexes, holding six rows.
class RecordsetTest : public ::testing::Test {
 protected:
  // GoogleTest runs this before every fixture test on a new fixture object, so changes made by one
  // test do not reach the next.
  void SetUp() override {
    c = t.Connect();
    c->Execute(
        "CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID LONG, Name TEXT(20) COLLATE NOCASE NOT "
        "NULL, Type SHORT, Flag YESNO DEFAULT 0, Price CURRENCY, Ratio DOUBLE, Small SINGLE, Level BYTE, Stamp "
        "DATETIME, "
        "Notes LONGTEXT, Data OLEOBJECT)");
    // Index names carry the table as a prefix here, while the tests open the same index as plain
    // "PIDName". The index is unique on both columns together and Name ignores case, so (1, Motor)
    // and (2, motor) can coexist but (1, MOTOR) would be a duplicate.
    c->Execute("CREATE UNIQUE INDEX \"Items.PIDName\" ON Items (ParentID, Name)");
    c->Execute("CREATE INDEX \"Items.Name\" ON Items (Name)");
    c->Execute("CREATE TABLE Links (ID INTEGER PRIMARY KEY AUTOINCREMENT, TextID LONG, ControlID LONG)");
    c->Execute("CREATE INDEX \"Links.TextID\" ON Links (TextID)");
    // The autonumber follows this order: 1 Motor, 2 pump, 3 Valve, 4 motor, 5 Fan, 6 Axle. Parent
    // 1 owns rows 1, 2 and 6, and parent 2 owns rows 3 and 4. Adding or reordering rows shifts the
    // IDs and counts expected throughout the tests.
    const char* rows[][3] = {{"1", "Motor", "0"}, {"1", "pump", "-1"}, {"2", "Valve", "-101"},
                             {"2", "motor", "5"}, {"3", "Fan", "7"},   {"1", "Axle", "-200"}};
    for (auto& r : rows)
      c->Execute("INSERT INTO Items (ParentID, Name, Type) VALUES (?, ?, ?)",
                 {vb::Variant(std::atoi(r[0])), vb::Variant(r[1]), vb::Variant(std::atoi(r[2]))});
    // Gives links 1 to 4 the TextIDs 5, 3, 5 and 1: out of order, with 5 twice and 2, 4 and 6 left
    // out, so that index order, equal keys and misses can all be tested.
    for (int link : {5, 3, 5, 1})
      c->Execute("INSERT INTO Links (TextID, ControlID) VALUES (?, 10)", {vb::Variant(link)});
  }
  TempDb t;
  // Declared after t and so destroyed before it: the fixture lets go of its connection first.
  db::ConnectionPtr c;
};

// Needs no database, so it uses plain TEST. The streamed t names the code that failed, since a
// loop would otherwise hide it.
TEST(DataTypes, TextTypesAreTheCharacterCodes) {
  for (int32_t t :
       {db::adBSTR, db::adChar, db::adWChar, db::adVarChar, db::adLongVarChar, db::adVarWChar, db::adLongVarWChar})
    EXPECT_TRUE(db::IsTextDataType(t)) << t;
  for (int32_t t : {db::adEmpty, db::adInteger, db::adDate, db::adBoolean, db::adVariant, db::adBinary, db::adVarBinary,
                    db::adLongVarBinary, db::adDBTimeStamp})
    EXPECT_FALSE(db::IsTextDataType(t)) << t;
}

TEST_F(RecordsetTest, SettingsSurviveCloseAndOpen) {
  auto rs = db::Recordset::Create();
  rs->SetCursorLocation(db::adUseServer);
  rs->SetIndex("PIDName");
  rs->Open("Items", c, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
  // The filter is the one setting here that Close drops. The count of 6 after the second Open
  // shows that it is not applied again, as ParentID = 1 would leave 3 rows.
  rs->SetFilter(vb::Variant("ParentID = 1"));
  rs->Close();
  EXPECT_TRUE(rs->Filter().IsEmpty());
  rs->Open();  // everything unspecified: the kept settings
  EXPECT_EQ(rs->Source(), "Items");
  EXPECT_EQ(rs->ActiveConnection(), c);
  EXPECT_EQ(rs->CursorType(), db::adOpenKeyset);
  EXPECT_EQ(rs->LockType(), db::adLockOptimistic);
  EXPECT_EQ(rs->Options(), db::adCmdTableDirect);
  EXPECT_EQ(rs->Index(), "PIDName");
  EXPECT_EQ(rs->RecordCount(), 6);
  EXPECT_TRUE(rs->Supports(db::adSeek | db::adIndex));
  // A key over several columns is an array in the order of the index columns, here ParentID and
  // then Name. "VALVE" finds "Valve" because the column's collation ignores case.
  rs->Seek(vb::Variant(vb::SafeArray::FromList({vb::Variant(2), vb::Variant("VALVE")})));
  EXPECT_EQ(rs->Value("Name").AsString(), "Valve");
  // The source is fixed while the recordset is open; it may be set again only after Close.
  EXPECT_THAT([&] { rs->SetSource("Links"); }, Raises(db::ado_err::ObjectOpen));
  rs->Close();
  EXPECT_THAT([&] { rs->Close(); }, Raises(db::ado_err::ObjectClosed));
  EXPECT_THAT([&] { rs->MoveFirst(); }, Raises(db::ado_err::ObjectClosed));
}

TEST_F(RecordsetTest, CountsAndMovesLikeAdo) {
  auto rs = OpenTable(c, "Items");
  EXPECT_EQ(rs->RecordCount(), 6);
  EXPECT_FALSE(rs->Bof());
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  EXPECT_EQ(Ids(*rs), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(rs->Eof());
  // Ids has walked the cursor to EOF. Stepping further in the same direction is an error there,
  // but stepping back is allowed and lands on the last row.
  EXPECT_THAT([&] { rs->MoveNext(); }, Raises(db::ado_err::NoCurrentRecord));
  EXPECT_THAT([&] { rs->Value("Name"); }, Raises(db::ado_err::NoCurrentRecord));
  rs->MovePrevious();
  EXPECT_EQ(rs->Value("ID").AsLong(), 6);
  // Counts from row 6, so -2 gives row 4.
  rs->Move(-2);
  EXPECT_EQ(rs->Value("ID").AsLong(), 4);
  // Overshooting from a real row stops at EOF without an error; only a move that already starts at
  // the end raises.
  rs->Move(10);
  EXPECT_TRUE(rs->Eof());
  rs->MoveFirst();
  rs->MovePrevious();
  EXPECT_TRUE(rs->Bof());
  EXPECT_EQ(rs->AbsolutePosition(), db::adPosBOF);
  // BOF mirrors EOF: the first step before row 1 is allowed, the second one raises.
  EXPECT_THAT([&] { rs->MovePrevious(); }, Raises(db::ado_err::NoCurrentRecord));
  rs->SetAbsolutePosition(3);
  EXPECT_EQ(rs->Value("ID").AsLong(), 3);
  rs->MoveLast();
  EXPECT_EQ(rs->Value("ID").AsLong(), 6);

  // With no row left, BOF and EOF are both true, just as for the empty table below.
  rs->SetFilter(vb::Variant("ParentID = 7"));
  EXPECT_EQ(rs->RecordCount(), 0);
  EXPECT_TRUE(rs->Bof());
  EXPECT_TRUE(rs->Eof());

  c->Execute("CREATE TABLE Empty (ID INTEGER PRIMARY KEY AUTOINCREMENT)");
  auto e = OpenTable(c, "Empty");
  EXPECT_TRUE(e->Bof() && e->Eof());
  EXPECT_EQ(e->RecordCount(), 0);
}

TEST_F(RecordsetTest, IndexOrdersTheRowsAndSeekFindsTheFirstEqualKey) {
  auto links = OpenTable(c, "Links", "TextID");
  // In index order the links come as IDs 4, 2, 1, 3. The two rows with key 5 keep their ID order,
  // which the walk below relies on.
  EXPECT_EQ(Ids(*links, "TextID"), (std::vector<int32_t>{1, 3, 5, 5}));
  // All links of one text: seek, then walk while the key holds.
  links->Seek(vb::Variant(5));
  std::vector<int32_t> found;
  while (!links->Eof() && links->Value("TextID").AsLong() == 5) {
    found.push_back(links->Value("ID").AsLong());
    links->MoveNext();
  }
  EXPECT_EQ(found, (std::vector<int32_t>{1, 3}));
  // Key 4 lies between 3 and 5. A miss goes to EOF and does not stop at the next greater key.
  links->Seek(vb::Variant(4));
  EXPECT_TRUE(links->Eof());

  auto items = OpenTable(c, "Items", "PIDName");
  // The names differ in case from the stored ones. (3, pump) must miss although pump exists under
  // parent 1, since all the key columns have to match.
  struct Case {
    int parent;
    const char* name;
    int id;  // 0: not found
  } cases[] = {{1, "motor", 1}, {2, "MOTOR", 4}, {1, "Pump", 2}, {3, "pump", 0}, {9, "Fan", 0}};
  for (const auto& k : cases) {
    // A key that is not found raises nothing, so callers have to test Eof before they read a
    // value.
    items->Seek(vb::Variant(vb::SafeArray::FromList({vb::Variant(k.parent), vb::Variant(k.name)})), db::adSeekFirstEQ);
    if (k.id == 0)
      EXPECT_TRUE(items->Eof()) << k.name;
    else
      EXPECT_EQ(items->Value("ID").AsLong(), k.id) << k.name;
  }
  // A shorter key matches on the leading columns, in index order (Axle before Motor before pump).
  items->Seek(vb::Variant(1));
  EXPECT_EQ(items->Value("Name").AsString(), "Axle");
  items->MoveNext();
  EXPECT_EQ(items->Value("Name").AsString(), "Motor");

  auto plain = OpenTable(c, "Items");
  // Seek needs an open index: a table opened without one and a query both refuse it, even though
  // the table has suitable indexes.
  EXPECT_FALSE(plain->Supports(db::adSeek));
  EXPECT_THAT([&] { plain->Seek(vb::Variant(1)); }, Raises(db::ado_err::NotSupported));
  auto query = OpenQuery(c, "SELECT * FROM Items");
  EXPECT_THAT([&] { query->Seek(vb::Variant(1)); }, Raises(db::ado_err::NotSupported));
  // The index name is checked on opening, not at the first Seek.
  EXPECT_THAT([&] { OpenTable(c, "Items", "NoSuchIndex"); }, Raises(db::ado_err::ItemNotFound));
}

// Enough rows that positions are looked up through the sorted position map.
TEST_F(RecordsetTest, PositionsStayRightInLargeRecordsets) {
  c->Execute("CREATE TABLE Big (ID INTEGER PRIMARY KEY AUTOINCREMENT, Grp LONG, Name TEXT(20) COLLATE NOCASE)");
  c->Execute("CREATE INDEX \"Big.Name\" ON Big (Name)");
  // One transaction spares a separate commit for each of the 300 inserts.
  c->BeginTrans();
  // Names N1000 (ID 1), then N999 down to N701 (IDs 2 to 300): in text order N1000 comes first,
  // then N701 (ID 300) up to N999 (ID 2).
  for (int i = 0; i < 300; ++i)
    c->Execute("INSERT INTO Big (Grp, Name) VALUES (?, ?)",
               {vb::Variant(i % 3), vb::Variant("N" + std::to_string(1000 - i))});
  c->CommitTrans();
  auto rs = OpenTable(c, "Big", "Name");
  rs->MoveLast();  // the keys are loaded: positions come from the map
  EXPECT_EQ(rs->Value("ID").AsLong(), 2);
  // The ID is 1001 minus the number in the name, so N900 has ID 101. Its position is the number
  // minus 699, because N1000 takes position 1 and N701 position 2: 900 - 699 = 201.
  rs->Seek(vb::Variant("n900"));
  EXPECT_EQ(rs->Value("ID").AsLong(), 101);
  EXPECT_EQ(rs->AbsolutePosition(), 201);
  rs->MoveNext();
  EXPECT_EQ(rs->Value("ID").AsLong(), 100);
  vb::Variant mark = rs->Bookmark();
  // Removes N901 (ID 100) at position 202. The next row, N902 with ID 99, moves up from 203 to
  // 202, and the bookmark taken before the delete no longer leads anywhere.
  rs->Delete();
  rs->MoveNext();
  EXPECT_EQ(rs->Value("ID").AsLong(), 99);
  EXPECT_EQ(rs->AbsolutePosition(), 202);
  EXPECT_THAT([&] { rs->SetBookmark(mark); }, Raises(db::ado_err::BadBookmark));
  // Seeking before the keys are loaded, then walking on.
  auto fresh = OpenTable(c, "Big", "Name");
  fresh->Seek(vb::Variant("N750"));
  fresh->MoveNext();
  EXPECT_EQ(fresh->Value("Name").AsString(), "N751");
  EXPECT_EQ(fresh->RecordCount(), 299);
  // A seek lands on EOF when its row is filtered out.
  fresh->SetFilter(vb::Variant("Grp = 1"));
  // Grp is (ID - 1) % 3, so group 1 holds IDs 2, 5, up to 299, which is 100 rows. The deleted ID
  // 100 was in group 0 and does not change this count.
  EXPECT_EQ(fresh->RecordCount(), 100);
  fresh->Seek(vb::Variant("N1000"));  // ID 1, group 0
  EXPECT_TRUE(fresh->Eof());
  fresh->Seek(vb::Variant("N999"));  // ID 2, group 1
  EXPECT_EQ(fresh->Value("ID").AsLong(), 2);
  // Positions count only the rows the filter lets through: N999 is the last of 100 here. The clone
  // below starts without the filter and sees the same row as the last of 299.
  EXPECT_EQ(fresh->AbsolutePosition(), 100);
  auto clone = fresh->Clone();
  clone->SetBookmark(fresh->Bookmark());
  EXPECT_EQ(clone->AbsolutePosition(), 299);
}

TEST_F(RecordsetTest, FindSearchesFromTheCurrentRow) {
  // Runs the same searches over a table and a query, as both must give the same result.
  for (bool table : {true, false}) {
    auto rs = table ? OpenTable(c, "Items") : OpenQuery(c, "SELECT * FROM Items");
    SCOPED_TRACE(table ? "table" : "query");
    rs->Find("Name='motor'");
    EXPECT_EQ(rs->Value("ID").AsLong(), 1);
    rs->Find("Name='motor'");  // the current row matches: it stays
    EXPECT_EQ(rs->Value("ID").AsLong(), 1);
    // The second argument skips rows before the search starts. With 1 it leaves the current match
    // and goes on to ID 4; repeated from there it finds nothing and ends at EOF.
    rs->Find("Name='motor'", 1);
    EXPECT_EQ(rs->Value("ID").AsLong(), 4);
    rs->Find("Name='motor'", 1);
    EXPECT_TRUE(rs->Eof());
    rs->MoveLast();
    // Going backward from row 6 the search passes Axle and Fan and stops at motor (4).
    rs->Find("Name = 'MOTOR'", 0, db::adSearchBackward);
    EXPECT_EQ(rs->Value("ID").AsLong(), 4);
    // A failed search ends on the side it was heading for: BOF when going backward, EOF when going
    // forward.
    rs->Find("ParentID = 9", 0, db::adSearchBackward);
    EXPECT_TRUE(rs->Bof());
    rs->MoveFirst();
    // The spacing around the operator is free; the other criteria here have none, or a space on
    // both sides.
    rs->Find("ID= 3");
    EXPECT_EQ(rs->Value("Name").AsString(), "Valve");
  }
  // The placeholder name of a new row, unquoted, as the callers write it.
  c->Execute("INSERT INTO Items (ParentID, Name) VALUES (4, '@New@')");
  auto rs = OpenTable(c, "Items");
  rs->Find("Name=@New@");
  // The loop above only searches, so the row just inserted is the seventh.
  EXPECT_EQ(rs->Value("ID").AsLong(), 7);
}

TEST_F(RecordsetTest, BookmarksCloneAndFilterWorkTogether) {
  auto rs = OpenTable(c, "Items");
  rs->SetAbsolutePosition(4);
  vb::Variant mark = rs->Bookmark();
  rs->MoveFirst();
  rs->SetBookmark(mark);
  EXPECT_EQ(rs->Value("ID").AsLong(), 4);

  auto clone = rs->Clone();
  // A clone starts on its first row, not on row 4 where the original stands.
  EXPECT_EQ(clone->Value("ID").AsLong(), 1);  // own cursor
  clone->SetBookmark(mark);                   // shared bookmarks
  EXPECT_EQ(clone->Value("Name").AsString(), "motor");
  clone->SetFilter(vb::Variant("ParentID = 1"));
  EXPECT_EQ(clone->RecordCount(), 3);
  EXPECT_EQ(rs->RecordCount(), 6);                                                   // own filter
  EXPECT_THAT([&] { clone->SetBookmark(mark); }, Raises(db::ado_err::BadBookmark));  // row 4 is filtered out

  // Rows added through one are seen by the other.
  rs->AddNew(std::vector<std::string>{"ParentID", "Name"}, {vb::Variant(1), vb::Variant("Belt")});
  EXPECT_EQ(clone->RecordCount(), 3);  // a filter keeps the rows it chose
  // An empty string removes the filter. The clone then shows all seven rows, including Belt, which
  // it had left out until now.
  clone->SetFilter(vb::Variant(""));
  EXPECT_EQ(clone->RecordCount(), 7);

  // The clone lives on through a close and re-open of the original.
  rs->Close();
  rs->Open();
  clone->MoveLast();
  EXPECT_EQ(clone->Value("Name").AsString(), "Belt");
  // Bookmarks stay interchangeable after the original was closed and opened again; mark, taken
  // before the Close, is used once more below.
  rs->SetBookmark(clone->Bookmark());
  EXPECT_EQ(rs->Value("Name").AsString(), "Belt");

  // A filter from bookmarks.
  rs->SetFilter(vb::Variant(vb::SafeArray::FromList({mark, clone->Bookmark()})));
  EXPECT_EQ(Ids(*rs), (std::vector<int32_t>{4, 7}));
}

TEST_F(RecordsetTest, FieldsReportTheirJetTypes) {
  // Written as raw SQL values so that the reads have to convert them: -1 becomes a Boolean,
  // 45000.5 a Date, and the blob a byte array.
  c->Execute(
      "INSERT INTO Items (ParentID, Name, Type, Flag, Price, Ratio, Small, Level, Stamp, Notes, Data) VALUES (1, "
      "'All', "
      "-3, -1, 12.345, 0.25, 1.5, 200, 45000.5, 'long text', x'0102')");
  auto rs = OpenTable(c, "Items");
  rs->MoveLast();
  // For each field, the ADO type, the defined size and the type of the Variant that reading gives.
  // Text counts characters, as in the 20 of TEXT(20), while the numeric types count bytes.
  struct Case {
    const char* field;
    int32_t adoType;
    int32_t size;
    vb::VarType varType;
  } cases[] = {
      {"ID", db::adInteger, 4, vb::VarType::Long},
      {"ParentID", db::adInteger, 4, vb::VarType::Long},
      {"Name", db::adVarWChar, 20, vb::VarType::String},
      {"Type", db::adSmallInt, 2, vb::VarType::Integer},
      {"Flag", db::adBoolean, 2, vb::VarType::Boolean},
      {"Price", db::adCurrency, 8, vb::VarType::Currency},
      {"Ratio", db::adDouble, 8, vb::VarType::Double},
      {"Small", db::adSingle, 4, vb::VarType::Single},
      {"Level", db::adUnsignedTinyInt, 1, vb::VarType::Byte},
      {"Stamp", db::adDate, 8, vb::VarType::Date},
      {"Notes", db::adLongVarWChar, 536870910, vb::VarType::String},
  };
  for (const auto& k : cases) {
    auto f = rs->Fields(k.field);
    EXPECT_EQ(f->Type(), k.adoType) << k.field;
    EXPECT_EQ(f->DefinedSize(), k.size) << k.field;
    EXPECT_EQ(f->Value().Type(), k.varType) << k.field;
  }
  EXPECT_EQ(rs->Fields("Data")->Type(), db::adLongVarBinary);
  EXPECT_TRUE(rs->Value("Data").IsByteArray());
  // Currency is held as an integer scaled by 10000: 12.345 * 10000 = 123450.
  EXPECT_EQ(rs->Value("Price").AsCurrency().scaled, 123450);
  EXPECT_TRUE(rs->Value("Flag").AsBoolean());
  EXPECT_EQ(rs->Fields().Count(), 12);
  // Fields count from 0, so Name, the third column, has index 2, and with 12 columns the index 12
  // is already out of range.
  EXPECT_EQ(rs->Fields(2)->Name(), "Name");
  // A field is found without regard to case, and also by its name qualified with the table.
  EXPECT_EQ(rs->Fields("pARENTid")->Name(), "ParentID");
  EXPECT_EQ(rs->Fields("Items.Name")->Index(), 2);
  EXPECT_THAT([&] { rs->Fields("Missing"); }, Raises(db::ado_err::ItemNotFound));
  EXPECT_THAT([&] { rs->Fields(12); }, Raises(db::ado_err::ItemNotFound));
  EXPECT_TRUE(rs->Fields("ID")->Properties("ISAUTOINCREMENT").AsBoolean());
  EXPECT_FALSE(rs->Fields("ParentID")->Properties("ISAUTOINCREMENT").AsBoolean());
  // A field object is tied to the recordset while it stays open.
  auto f = rs->Fields("Name");
  // f is still a valid object after this, but reading through it fails because it needs the open
  // recordset.
  rs->Close();
  EXPECT_THAT([&] { f->Value(); }, Raises(db::ado_err::ObjectClosed));
}

TEST_F(RecordsetTest, QueryFieldsNameTheirBaseTableAndColumn) {
  // Both tables supply an ID, so those two fields are reached by table name, Items.ID and
  // Links.ID, and not by the aliases i and l. The computed Number has no base column and reports
  // empty names.
  auto rs = OpenQuery(c,
                      "SELECT i.Name AS Caption, Val(i.Name) AS Number, i.ID, l.ID, l.TextID FROM Items i "
                      "JOIN Links l ON l.TextID = i.ID ORDER BY l.ID");
  struct Case {
    const char* field;
    const char* table;
    const char* column;
  } cases[] = {{"Caption", "Items", "Name"},
               {"Number", "", ""},
               {"Items.ID", "Items", "ID"},
               {"Links.ID", "Links", "ID"},
               {"TextID", "Links", "TextID"}};
  for (const auto& k : cases) {
    auto f = rs->Fields(k.field);
    EXPECT_EQ(f->Properties("BASETABLENAME").AsString(), k.table) << k.field;
    EXPECT_EQ(f->Properties("BASECOLUMNNAME").AsString(), k.column) << k.field;
  }
  // There is one row per link, ordered by link ID, and the first link points at item 5, so Caption
  // starts with Fan.
  EXPECT_EQ(rs->RecordCount(), 4);
  EXPECT_EQ(rs->Value("Caption").AsString(), "Fan");
  // Only the fields of a table whose key is in the result can be changed; rows cannot be added.
  EXPECT_TRUE(rs->Supports(db::adUpdate));
  EXPECT_FALSE(rs->Supports(db::adAddNew));
  // A computed field is refused as soon as it is set, before any Update.
  EXPECT_THAT([&] { rs->SetValue("Number", vb::Variant(1)); }, Raises(db::hr::ErrorsOccurred));
  rs->SetValue("Caption", vb::Variant("Blower"));
  rs->Update();
  EXPECT_EQ(c->ExecuteScalar("SELECT Name FROM Items WHERE ID = 5").AsString(), "Blower");
}

TEST_F(RecordsetTest, RowsOfAnOuterJoinAreChangedInBothTables) {
  c->Execute("CREATE TABLE Flags (TextID LONG, L1031 LONG)");
  // Flags has no primary key; this unique index is the only key it declares, and its rows can
  // still be changed through the join.
  c->Execute("CREATE UNIQUE INDEX \"Flags.TextID\" ON Flags (TextID)");
  c->Execute("INSERT INTO Flags (TextID, L1031) VALUES (1, 1), (3, 5)");
  // The right join keeps all six items. Only items 1 and 3 have a Flags row; the others show Null
  // in the Flags fields.
  auto rs =
      OpenQuery(c, "SELECT Items.*, Flags.* FROM Flags RIGHT JOIN Items ON Flags.TextID = Items.ID ORDER BY Items.ID");
  EXPECT_EQ(rs->RecordCount(), 6);
  // Two fields from different tables are set in one edit, and the single Update writes both
  // tables.
  rs->SetValue("Name", vb::Variant("Motor1"));
  rs->SetValue("Flags.L1031", vb::Variant(3));
  rs->Update();
  EXPECT_EQ(c->ExecuteScalar("SELECT L1031 FROM Flags WHERE TextID = 1").AsLong(), 3);
  EXPECT_EQ(c->ExecuteScalar("SELECT Name FROM Items WHERE ID = 1").AsString(), "Motor1");
  rs->MoveNext();  // item 2 has no flag row
  EXPECT_TRUE(rs->Value("L1031").IsNull());
  // Setting the value is accepted; Update fails because there is no Flags row to change, and it
  // does not insert one. The edit then stays pending, so it has to be cancelled before going on.
  rs->SetValue("L1031", vb::Variant(1));
  EXPECT_THAT([&] { rs->Update(); }, Raises(db::hr::E_Fail));
  rs->CancelUpdate();
  // A joined row can be changed but not deleted.
  EXPECT_THAT([&] { rs->Delete(); }, Raises(db::ado_err::NotSupported));
}

TEST_F(RecordsetTest, ValuesKeepTheirColumnsType) {
  // The cursor stays on item 1 throughout, and each value is converted to its column's type when
  // it is set.
  auto rs = OpenTable(c, "Items");
  rs->SetValue("Flag", vb::Variant(true));
  rs->SetValue("Level", vb::Variant("17"));
  // Currency keeps four decimals: 1.23456 * 10000 = 12345.6, which rounds to 12346.
  rs->SetValue("Price", vb::Variant(1.23456));
  rs->SetValue("Type", vb::Variant(2.5));  // halves to even
  rs->SetValue("Name", vb::Variant(42));
  rs->Update();
  EXPECT_EQ(c->ExecuteScalar("SELECT Flag FROM Items WHERE ID = 1").AsLong(), -1);
  EXPECT_EQ(c->ExecuteScalar("SELECT Level FROM Items WHERE ID = 1").AsLong(), 17);
  EXPECT_EQ(c->ExecuteScalar("SELECT Type FROM Items WHERE ID = 1").AsLong(), 2);
  EXPECT_TRUE(rs->Value("Flag").AsBoolean());
  EXPECT_EQ(rs->Value("Price").AsCurrency().scaled, 12346);
  EXPECT_EQ(rs->Value("Name").AsString(), "42");

  // Each value breaks one rule of its column: 21 characters in a field of 20, text that is no
  // number, 256 for a byte, 40000 for a 16-bit integer, text that is no Boolean, an empty string
  // for a Double, and a value for the autonumber. SetValue itself refuses them, so Update is not
  // reached.
  struct Bad {
    const char* field;
    vb::Variant value;
  } bad[] = {{"Name", vb::Variant(std::string(21, 'x'))},
             {"ParentID", vb::Variant("twelve")},
             {"Level", vb::Variant(256)},
             {"Type", vb::Variant(40000)},
             {"Flag", vb::Variant("maybe")},
             {"Ratio", vb::Variant("")},
             {"ID", vb::Variant(99)}};
  for (const auto& k : bad) {
    EXPECT_THAT([&] { rs->SetValue(k.field, k.value); }, Raises(db::hr::ErrorsOccurred)) << k.field;
  }
  EXPECT_EQ(rs->EditMode(), db::adEditNone);  // nothing was taken
  EXPECT_EQ(rs->Value("Name").AsString(), "42");

  // A date as text: its parts are read as far as they go; a part too long to be a date is refused.
  struct DateText {
    const char* text;
    // Optional rather than a special number, because 0.0 is a real date, 1899-12-30, from which
    // the days are counted. The time is a fraction of a day: 06 hours is 6 / 24 = 0.25.
    std::optional<double> date;  // none: refused
  } dates[] = {{"2023-03-15", 45000},
               {" 2023-03-15 12:00:00", 45000.5},
               {"2023-03-15 06", 45000.25},
               {"2023-03-15x", 45000},
               {"1899-12-30", 0.0},
               {"2023-03-1500000", std::nullopt},
               {"99999999999-01-01", std::nullopt},
               {"2023-03-15 12:00:12345678901", std::nullopt}};
  for (const DateText& d : dates) {
    SCOPED_TRACE(d.text);
    if (!d.date) {
      EXPECT_THAT([&] { rs->SetValue("Stamp", vb::Variant(d.text)); }, Raises(db::hr::ErrorsOccurred));
    } else {
      rs->SetValue("Stamp", vb::Variant(d.text));
      EXPECT_DOUBLE_EQ(rs->Value("Stamp").AsDate().serial, *d.date);
      // Drops the pending edit so that the next text starts from the stored row. The refused texts
      // need no cancel, as a failed SetValue starts no edit.
      rs->CancelUpdate();
    }
  }
}

TEST_F(RecordsetTest, EditsArePendingUntilUpdate) {
  auto rs = OpenTable(c, "Items");
  EXPECT_EQ(rs->EditMode(), db::adEditNone);
  rs->SetValue("Name", vb::Variant("Rotor"));
  EXPECT_EQ(rs->EditMode(), db::adEditInProgress);
  // Value already shows the pending text, while OriginalValue and UnderlyingValue still give the
  // stored one.
  EXPECT_EQ(rs->Value("Name").AsString(), "Rotor");
  EXPECT_EQ(rs->Fields("Name")->OriginalValue().AsString(), "Motor");
  EXPECT_EQ(rs->Fields("Name")->UnderlyingValue().AsString(), "Motor");
  EXPECT_THAT([&] { rs->Close(); }, Raises(db::ado_err::IllegalOperation));  // refused, still open and pending
  EXPECT_EQ(rs->State(), db::adStateOpen);
  EXPECT_EQ(rs->EditMode(), db::adEditInProgress);
  rs->CancelUpdate();
  EXPECT_EQ(rs->Value("Name").AsString(), "Motor");
  rs->SetValue("Name", vb::Variant("Rotor"));
  rs->MoveNext();  // moving saves the pending edit
  EXPECT_EQ(c->ExecuteScalar("SELECT Name FROM Items WHERE ID = 1").AsString(), "Rotor");
  rs->SetValue("Name", vb::Variant("Pumpe"));
  rs->Update();
  EXPECT_EQ(rs->EditMode(), db::adEditNone);
  EXPECT_EQ(c->ExecuteScalar("SELECT Name FROM Items WHERE ID = 2").AsString(), "Pumpe");
  rs->Update();  // nothing pending: nothing to do
  rs->Close();
}

TEST_F(RecordsetTest, AddNewMakesTheNewRowCurrentWithItsAutonumber) {
  // Both passes work on the same table, so the second one finds the rows of the first. The names
  // differ between passes because a repeated name under parent 1 would break the unique index.
  for (bool table : {true, false}) {
    SCOPED_TRACE(table ? "table" : "query");
    auto rs = table ? OpenTable(c, "Items") : OpenQuery(c, "SELECT * FROM Items WHERE ParentID = 1");
    int count = rs->RecordCount();
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), db::adEditAdd);
    rs->SetValue("ParentID", vb::Variant(1));
    rs->SetValue("Name", vb::Variant(table ? "New1" : "New2"));
    rs->Update();
    EXPECT_EQ(rs->EditMode(), db::adEditNone);
    // The number given by the database is readable directly after Update, with no requery, since
    // the cursor stands on the new row.
    int32_t id = rs->Value("ID").AsLong();
    EXPECT_EQ(id, c->ExecuteScalar("SELECT max(ID) FROM Items").AsLong());
    EXPECT_FALSE(rs->Value("Flag").AsBoolean());  // the column's default
    EXPECT_EQ(rs->RecordCount(), count + 1);
    rs->AddNew(vb::Variant(vb::SafeArray::FromList({vb::Variant("ParentID"), vb::Variant("Name")})),
               vb::Variant(vb::SafeArray::FromList({vb::Variant(1), vb::Variant(table ? "New3" : "New4")})));
    EXPECT_EQ(rs->EditMode(), db::adEditNone);  // saved at once
    EXPECT_EQ(rs->Value("ID").AsLong(), id + 1);
    rs->MovePrevious();
    EXPECT_EQ(rs->Value("ID").AsLong(), id);
    // A cancelled add leaves the cursor where it was.
    rs->AddNew();
    // ParentID is left unset, which does no harm as this row is dropped before it is saved.
    rs->SetValue("Name", vb::Variant("never"));
    rs->CancelUpdate();
    EXPECT_EQ(rs->Value("ID").AsLong(), id);
    EXPECT_EQ(rs->RecordCount(), count + 2);
  }
}

TEST_F(RecordsetTest, AFailedUpdateKeepsTheEditPending) {
  auto rs = OpenTable(c, "Items");
  rs->AddNew();
  rs->SetValue("ParentID", vb::Variant(1));
  rs->SetValue("Name", vb::Variant("MOTOR"));  // (1, Motor) exists: the unique index compares without case
  // Caught by hand instead of with Raises, because the error object is needed for IsDuplicateKey
  // as well as the number. ADD_FAILURE reports the case where Update does not throw.
  try {
    rs->Update();
    ADD_FAILURE() << "duplicate accepted";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), db::hr::E_Fail);
    EXPECT_TRUE(db::IsDuplicateKey(e));
  }
  EXPECT_EQ(rs->EditMode(), db::adEditAdd);
  // Corrects the same pending row; a second AddNew is not needed.
  rs->SetValue("Name", vb::Variant("Motor2"));
  rs->Update();
  EXPECT_EQ(rs->Value("Name").AsString(), "Motor2");

  rs->AddNew();  // a required value missing
  rs->SetValue("ParentID", vb::Variant(8));
  try {
    rs->Update();
    ADD_FAILURE() << "missing name accepted";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), db::hr::E_Fail);
    // The number is E_Fail for both failures, so only IsDuplicateKey tells a duplicate from a
    // missing value.
    EXPECT_FALSE(db::IsDuplicateKey(e));
  }
  rs->CancelUpdate();
  // Six rows plus Motor2; the cancelled row leaves nothing behind.
  EXPECT_EQ(rs->RecordCount(), 7);
}

TEST_F(RecordsetTest, DeleteLeavesTheCursorOnTheGoneRow) {
  auto rs = OpenTable(c, "Items");
  // Leaves rows 1, 2 and 6, so deleting 2 makes 6 the next row, not 3.
  rs->SetFilter(vb::Variant("ParentID = 1"));
  rs->MoveNext();  // pump (2)
  rs->Delete();
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_FALSE(rs->Eof());
  // The cursor is neither at EOF nor on a readable row, so Eof alone does not show that a value
  // can be read after Delete. A move is needed first.
  EXPECT_THAT([&] { rs->Value("Name"); }, Raises(db::ado_err::NoCurrentRecord));
  rs->Update();  // nothing to save
  rs->MoveNext();
  EXPECT_EQ(rs->Value("ID").AsLong(), 6);  // the row after the deleted one
  EXPECT_EQ(c->ExecuteScalar("SELECT count(*) FROM Items").AsLong(), 5);
  rs->Delete();
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  // The number 0 removes the filter, as the empty string does.
  rs->SetFilter(vb::Variant(0));
  EXPECT_EQ(Ids(*rs), (std::vector<int32_t>{1, 3, 4, 5}));
}

TEST_F(RecordsetTest, ReadOnlyRecordsetsRefuseChanges) {
  auto rs = db::Recordset::Create();
  rs->Open("Items", c);  // a new recordset's defaults: forward-only, read-only
  EXPECT_EQ(rs->LockType(), db::adLockReadOnly);
  EXPECT_FALSE(rs->Supports(db::adUpdate));
  EXPECT_THAT([&] { rs->SetValue("Name", vb::Variant("x")); }, Raises(db::ado_err::NotSupported));
  EXPECT_THAT([&] { rs->AddNew(); }, Raises(db::ado_err::NotSupported));
  EXPECT_THAT([&] { rs->Delete(); }, Raises(db::ado_err::NotSupported));
  // A grouped row stands for several stored rows, so it cannot be changed even though the query is
  // opened in the usual way. The first group is parent 1 with rows 1, 2 and 6.
  auto grouped = OpenQuery(c, "SELECT ParentID, count(*) AS N FROM Items GROUP BY ParentID");
  EXPECT_FALSE(grouped->Supports(db::adUpdate));
  EXPECT_EQ(grouped->Value("N").AsLong(), 3);
}

TEST_F(RecordsetTest, SingleTableQueryRowsCanBeChanged) {
  // The ID is selected along with the name, which gives the changed row a key to be found by. The
  // order ignores case: motor (4) comes before Valve (3).
  auto rs = OpenQuery(c, "SELECT Name, ID FROM Items WHERE ParentID = 2 ORDER BY Name");
  EXPECT_TRUE(rs->Supports(db::adUpdate | db::adAddNew | db::adDelete));
  EXPECT_EQ(rs->Value("Name").AsString(), "motor");
  rs->SetValue("Name", vb::Variant("Gear"));
  rs->Update();
  EXPECT_EQ(c->ExecuteScalar("SELECT Name FROM Items WHERE ID = 4").AsString(), "Gear");
  // The rename to Gear does not reorder the open rows; the next one is still Valve (3).
  rs->MoveNext();
  rs->Delete();
  EXPECT_EQ(c->ExecuteScalar("SELECT count(*) FROM Items WHERE ID = 3").AsLong(), 0);
  // Parameters are bound to the query's placeholders.
  auto p = db::Recordset::Create();
  // Set before Open, because the query runs there and needs its value for the placeholder.
  p->SetParameters({vb::Variant(1)});
  p->Open("SELECT ID FROM Items WHERE ParentID = ? ORDER BY ID", c, db::adOpenStatic, db::adLockReadOnly,
          db::adCmdText);
  EXPECT_EQ(Ids(*p), (std::vector<int32_t>{1, 2, 6}));
}

TEST_F(RecordsetTest, AStatementWithoutRowsRunsAndLeavesTheRecordsetClosed) {
  auto rs = db::Recordset::Create();
  // Open executes the statement even though it yields no rows; parent 1 loses its three items and
  // three remain.
  rs->Open("DELETE FROM Items WHERE ParentID = 1", c, db::adOpenStatic, db::adLockOptimistic, db::adCmdText);
  EXPECT_EQ(rs->State(), db::adStateClosed);
  EXPECT_EQ(c->ExecuteScalar("SELECT count(*) FROM Items").AsLong(), 3);
}

TEST_F(RecordsetTest, GetRowsGivesFieldByRowArrays) {
  auto rs = OpenTable(c, "Items");
  // Reading starts at the current row, so row 1 is left out.
  rs->MoveNext();
  vb::Variant all = rs->GetRows();
  const auto& a = all.AsArray();
  ASSERT_EQ(a.Dimensions(), 2);
  // UBound numbers the dimensions from 1, while the elements count from 0: 12 fields give 11 and 5
  // rows give 4. At takes the field first and then the row.
  EXPECT_EQ(a.UBound(1), 11);  // fields
  EXPECT_EQ(a.UBound(2), 4);   // rows 2..6
  EXPECT_EQ(a.At(2, 0).AsString(), "pump");
  EXPECT_EQ(a.At(0, 4).AsLong(), 6);
  EXPECT_TRUE(rs->Eof());
  EXPECT_THAT([&] { rs->GetRows(); }, Raises(db::ado_err::NoCurrentRecord));

  // The start bookmark makes this work although the cursor is at EOF. The fields come in the order
  // asked for, Name as 0 and ID as 1, not in table order.
  vb::Variant some = rs->GetRows(2, vb::Variant(int32_t{db::adBookmarkFirst}),
                                 vb::Variant(vb::SafeArray::FromList({vb::Variant("Name"), vb::Variant("ID")})));
  const auto& s = some.AsArray();
  EXPECT_EQ(s.UBound(1), 1);
  EXPECT_EQ(s.UBound(2), 1);
  EXPECT_EQ(s.At(0, 1).AsString(), "pump");
  EXPECT_EQ(s.At(1, 1).AsLong(), 2);
  EXPECT_EQ(rs->Value("ID").AsLong(), 3);  // after the last row read

  rs->SetFilter(vb::Variant("ParentID = 2"));
  // -1 reads to the end, and a single field can be named without an array. Plain auto gives f its
  // own array, as the Variant from GetRows is gone when the statement ends.
  auto f = rs->GetRows(-1, vb::Variant(), vb::Variant("Name")).AsArray();
  EXPECT_EQ(f.UBound(2), 1);
  EXPECT_EQ(f.At(0, 1).AsString(), "motor");
}

TEST_F(RecordsetTest, RequeryReadsAgainWithTheSameFilter) {
  auto rs = OpenTable(c, "Items");
  rs->SetFilter(vb::Variant("ParentID = 1"));
  c->Execute("INSERT INTO Items (ParentID, Name) VALUES (1, 'Late')");
  c->Execute("INSERT INTO Items (ParentID, Name) VALUES (2, 'Other')");
  // The filter is evaluated afresh here: Late joins rows 1, 2 and 6, while Other, under parent 2,
  // stays out. The cursor goes back to the first row.
  rs->Requery();
  EXPECT_EQ(rs->RecordCount(), 4);
  EXPECT_EQ(rs->Value("ID").AsLong(), 1);
}

TEST_F(RecordsetTest, RowsChangedElsewhereAreReadAgain) {
  auto rs = OpenTable(c, "Items");
  EXPECT_EQ(rs->Value("Name").AsString(), "Motor");
  // A change made through the recordset's own connection shows at the next read, without any move.
  c->Execute("UPDATE Items SET Name = 'Engine' WHERE ID = 1");
  EXPECT_EQ(rs->Value("Name").AsString(), "Engine");
  auto other = t.Connect();
  other->Execute("UPDATE Items SET Name = 'Drive' WHERE ID = 1");
  rs->MoveFirst();  // another program's change is seen once the row is read again
  EXPECT_EQ(rs->Value("Name").AsString(), "Drive");
}

TEST_F(RecordsetTest, ResyncDropsTheEditAndReadsTheRowAgain) {
  for (bool table : {true, false}) {
    SCOPED_TRACE(table ? "table" : "query");
    auto rs = table ? OpenTable(c, "Items") : OpenQuery(c, "SELECT * FROM Items ORDER BY ID");
    // Leaves an edit pending, so that Resync has both a local change to drop and, from the second
    // connection, a newer stored value to fetch.
    rs->SetValue("Name", vb::Variant("Edited"));
    auto other = t.Connect();
    // Each pass writes a different name, so the second cannot succeed on what the first one left.
    other->Execute("UPDATE Items SET Name = ? WHERE ID = 1", {vb::Variant(table ? "Table" : "Query")});
    rs->Resync();
    EXPECT_EQ(rs->EditMode(), db::adEditNone);
    EXPECT_EQ(rs->Value("Name").AsString(), table ? "Table" : "Query");
  }
}

TEST_F(RecordsetTest, LateBoundMembersReachTheSameRecordset) {
  auto rs = OpenTable(c, "Items");
  // The same object seen through its base class: moves and filters made by name act on rs itself.
  std::shared_ptr<vb::Object> o = rs;
  EXPECT_FALSE(o->GetProperty("EOF").AsBoolean());
  o->Invoke("MoveLast");
  std::vector<vb::Variant> arg{vb::Variant("Name")};
  auto field = o->GetProperty("Fields", arg);
  // The property returns a field object, and ValueOf takes the value out of it. Axle is the name
  // in row 6, where MoveLast went.
  EXPECT_EQ(vb::ValueOf(field).AsString(), "Axle");
  o->LetProperty("Filter", vb::Variant("Type < -100"));
  // Only -101 (Valve) and -200 (Axle) are below -100.
  EXPECT_EQ(o->GetProperty("RecordCount").AsLong(), 2);
}

}  // namespace
