// The grid bound to real recordsets on a temporary database file.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/db/db_test_util.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"

namespace ui {
namespace {

using vb::Variant;

struct GridOnDatabase : ::testing::Test {
  dbtest::TempDb file;
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  GridPtr grid = std::make_shared<Grid>("tdbI");

  void SetUp() override {
    cn = file.Connect();
    cn->Execute(
        "CREATE TABLE \"TidxTexts\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"ParentID\" LONG, "
        "\"Name\" TEXT(50), \"L1031\" TEXT(255))");
    cn->Execute("CREATE UNIQUE INDEX \"NameIdx\" ON \"TidxTexts\" (\"Name\")");
    for (auto [parent, name, text] :
         {std::tuple{0, "Alpha", "eins"}, {0, "Beta", "zwei"}, {1, "Gamma", "drei"}, {0, "Delta", "vier"}})
      cn->Execute("INSERT INTO \"TidxTexts\" (\"ParentID\", \"Name\", \"L1031\") VALUES (?, ?, ?)",
                  {Variant(parent), Variant(name), Variant(text)});
    rs = db::Recordset::Create();
    rs->Open("SELECT * FROM TidxTexts WHERE ParentID = 0", cn, db::adOpenKeyset, db::adLockOptimistic);
    for (int i = 0; i < rs->Fields().Count(); ++i) grid->Columns()->Add(i)->SetDataField(rs->Fields(i)->Name());
    grid->SetDataSource(rs);
  }
  void TearDown() override {
    grid.reset();
    if (rs->State() == db::adStateOpen) {
      if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
      rs->Close();
    }
    cn->Close();
  }
  std::string StoredText(const std::string& name) {
    std::vector<Variant> params{Variant(name)};
    return ToText(cn->ExecuteScalar("SELECT \"L1031\" FROM \"TidxTexts\" WHERE \"Name\" = ?", params));
  }
};

TEST_F(GridOnDatabase, TheGridShowsTheQueryRowsAndSharesTheRecordsetCursor) {
  ASSERT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Column(Variant("Name"))->CellText(grid->RowBookmark(2)), "Delta");
  grid->SetRow(1);
  EXPECT_EQ(ToText(rs->Value("Name")), "Beta");
  rs->MoveLast();
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Column(Variant("L1031"))->Text(), "vier");

  // Unlinked, the recordset can walk the rows without moving the grid.
  grid->Close(false);
  rs->MoveFirst();
  EXPECT_EQ(grid->Row(), 2);
  grid->ReBind();
  EXPECT_EQ(grid->Row(), 0);

  rs->SetFilter(Variant("Name = 'Beta'"));
  grid->ReBind();
  EXPECT_EQ(grid->RowCount(), 1) << "the grid shows the rows under the recordset's filter";
}

TEST_F(GridOnDatabase, EditsReachTheDatabaseWhenTheGridWritesTheRow) {
  auto s = grid->AfterColUpdate.Add([&](int16_t) { grid->Update(); });
  ASSERT_TRUE(grid->EnterText(1, 3, "zwo"));
  EXPECT_EQ(StoredText("Beta"), "zwo");
  EXPECT_EQ(rs->EditMode(), db::adEditNone);
  s.Reset();

  grid->EnterText(0, 3, "one");
  EXPECT_EQ(StoredText("Alpha"), "eins") << "not written before the row is left";
  grid->SetRow(2);
  EXPECT_EQ(StoredText("Alpha"), "one");
}

TEST_F(GridOnDatabase, ADuplicateNameRaisesTheDataErrorAndCanBeCancelled) {
  std::vector<int> errors;
  auto s = grid->Error.Add([&](int16_t number, int16_t& response) {
    errors.push_back(number);
    response = 0;
  });
  grid->EnterText(0, 2, "Delta");
  EXPECT_FALSE(grid->ClickCell(1, 2));
  EXPECT_EQ(errors, std::vector<int>{kGridDataAccessError});
  EXPECT_EQ(grid->LastMessage(), "") << "a response of 0 keeps the grid's own message back";
  ASSERT_FALSE(grid->DataSourceErrors().empty());
  EXPECT_EQ(grid->DataSourceErrors()[0].Number, -2147467259);
  EXPECT_NE(rs->EditMode(), db::adEditNone) << "the failed write stays pending in the recordset";

  // What the editor's data-error handling does: drop the grid's edit, cancel, re-read.
  grid->SetDataChanged(false);
  grid->SetEditActive(false);
  rs->CancelUpdate();
  grid->Refresh();
  EXPECT_EQ(grid->Column(Variant("Name"))->Text(), "Alpha");
  EXPECT_TRUE(grid->ClickCell(1, 2));
  EXPECT_EQ(ToText(cn->ExecuteScalar("SELECT COUNT(*) FROM \"TidxTexts\" WHERE \"Name\" = 'Delta'")), "1");
}

TEST_F(GridOnDatabase, MovingPastEitherEndLeavesNoCurrentRowAndMovingBackReturns) {
  std::vector<bool> lastWasNull;
  auto s = grid->RowColChange.Add([&](const Variant& last, int16_t) { lastWasNull.push_back(last.IsNull()); });
  grid->MoveLast();
  grid->MoveNext();
  EXPECT_TRUE(grid->AtEOF());
  EXPECT_TRUE(rs->Eof());
  EXPECT_TRUE(grid->Bookmark().IsNull());
  grid->MoveLast();
  EXPECT_EQ(grid->Row(), 2);
  grid->MoveFirst();
  grid->MovePrevious();
  EXPECT_TRUE(grid->AtBOF());
  EXPECT_FALSE(grid->AtEOF());
  grid->MoveNext();
  EXPECT_EQ(grid->Row(), 0) << "from before the first row the next row is the first";
  EXPECT_EQ(lastWasNull, (std::vector<bool>{false, false, true, false, false, true}));
}

// Bound as the editor binds it: the data environment as data source and a command as data member.
TEST_F(GridOnDatabase, TheDataEnvironmentsCommandRecordsetIsFoundByDataMember) {
  auto env = db::DataEnvironment::Create();
  env->Open(cn->ConnectionString());
  auto texts = env->tabIdxTexts();
  auto g = std::make_shared<Grid>("tdbI");
  g->Columns()->Add(0)->SetDataField("Name");
  g->SetDataSource(env);
  g->SetDataMember("tabIdxTexts");
  ASSERT_EQ(g->RowCount(), 3);

  // The editor re-opens the texts of another group and re-binds.
  texts->Close();
  EXPECT_TRUE(g->Bookmark().IsNull());
  EXPECT_NO_THROW(g->RenderText());
  EXPECT_FALSE(g->ClickCell(1, 0)) << "a row of a closed recordset cannot be entered";
  texts->Open("SELECT * FROM TidxTexts WHERE ParentID = 1");
  g->ReBind();
  ASSERT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->Column(0)->Text(), "Gamma");
  g.reset();
  env->Close();
}

// The fill of an edited value into the selected rows works on the recordset while the grid is
// unlinked, then links it again and restores selection and current cell.
TEST_F(GridOnDatabase, AFillUnderTheUnlinkedGridLeavesItAloneUntilReBind) {
  grid->SetMultiSelect(1);
  grid->ClickRecordSelector(2);
  grid->ClickRecordSelector(0);
  grid->SetCol(3);
  std::vector<Variant> marks;
  for (int i = 0; i < grid->SelBookmarks()->Count(); ++i) marks.push_back(grid->SelBookmarks()->Item(i));
  Variant current = grid->Bookmark();
  std::vector<std::string> changes;
  auto s = grid->RowColChange.Add([&](const Variant&, int16_t) { changes.push_back("RowColChange"); });

  grid->Close(false);
  for (auto& bm : marks) {
    rs->SetBookmark(bm);
    rs->SetValue("L1031", Variant("filled"));
    rs->Update();
  }
  EXPECT_EQ(grid->Column(Variant("L1031"))->Text(), "eins") << "the unlinked grid still shows what it fetched";
  EXPECT_TRUE(grid->Bookmark() == current);
  EXPECT_TRUE(changes.empty());

  rs->MoveFirst();
  grid->ReBind();
  EXPECT_EQ(grid->SelBookmarks()->Count(), 0) << "ReBind clears the selection";
  for (auto& bm : marks) grid->SelBookmarks()->Add(bm);
  grid->SetBookmark(current);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->Column(Variant("L1031"))->CellText(grid->RowBookmark(2)), "filled");
  EXPECT_EQ(grid->Column(Variant("L1031"))->CellText(grid->RowBookmark(1)), "zwei");
  EXPECT_EQ(StoredText("Delta"), "filled");
}

}  // namespace
}  // namespace ui
