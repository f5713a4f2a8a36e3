/*
 * Runs the data environment against a small project file built afresh for each test. The
 * environment keeps one recordset per named command: the rs accessor hands it out as it is, while
 * the command's own method runs the command and returns that same recordset, opened anew. The
 * tests cover this pairing, access by name, the errors raised by schema rules and missing tables,
 * schema changes beside open recordsets, and opening and closing the environment itself.
 */
#include "platform/db/data_environment.h"

#include <gtest/gtest.h>

#include "platform/db/catalog.h"
#include "support/project_fixture.h"
#include "support/raises.h"

namespace db {
namespace {

using vb::testing::Raises;

class DataEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    alarms = p.Group("Alarms");
    motors = p.Group("Motors", alarms);
    p.Text(alarms, "Start", {{1031, "Start"}});
    p.Text(0, "TopText");
    int32_t f = p.Font("Standard");
    p.FontClass("Buttons", {{1031, f}});
    p.FontClass("Labels");
    // The builder is closed once its rows are written, before the environment opens the same file.
    p.Close();
    de->Open(p.ConnectionString());
  }
  // Close may be repeated, so this also works after a test that has closed the environment itself.
  void TearDown() override { de->Close(); }

  fixture::ProjectBuilder p{{1031, 1033}};
  DataEnvironmentPtr de = DataEnvironment::Create();
  int32_t alarms = 0;
  int32_t motors = 0;
};

TEST_F(DataEnvironmentTest, EveryCommandHasItsRecordsetClosedUntilRun) {
  EXPECT_EQ(de->Connection()->ConnectionString(), p.ConnectionString());
  ASSERT_EQ(DataEnvironment::Commands().size(), 14u);
  for (auto& c : DataEnvironment::Commands()) {
    auto rs = de->Recordset("rs" + c.name);
    ASSERT_TRUE(rs) << c.name;
    EXPECT_EQ(rs->State(), adStateClosed) << c.name;
    EXPECT_EQ(rs->Source(), c.source) << c.name;
  }
  // Names are matched without regard to case, but the rs prefix is required: plain IdxTexts is not
  // found.
  EXPECT_EQ(de->Recordset("RSIDXTEXTS"), de->rsIdxTexts());
  EXPECT_THAT([&] { de->Recordset("rsNothing"); }, Raises(ado_err::ItemNotFound));
  EXPECT_THAT([&] { de->Recordset("IdxTexts"); }, Raises(ado_err::ItemNotFound));
  EXPECT_THAT([&] { de->Run("Nothing"); }, Raises(ado_err::ItemNotFound));
}

TEST_F(DataEnvironmentTest, RunningACommandOpensItsRecordsetAnew) {
  auto rs = de->FontClasses();
  EXPECT_EQ(rs, de->rsFontClasses());
  EXPECT_EQ(rs->State(), adStateOpen);
  EXPECT_EQ(rs->RecordCount(), 2);
  rs->SetFilter(vb::Variant("Name = 'Labels'"));
  EXPECT_EQ(rs->RecordCount(), 1);
  // A row added elsewhere is there after the next run, and the filter is gone.
  p.FontClass("Titles");
  p.Close();
  // The result can be ignored because rs is the very recordset the command reopens. Three rows are
  // Buttons, Labels and Titles; with the old filter still set there would be one.
  de->FontClasses();
  EXPECT_EQ(rs->RecordCount(), 3);
  // An edit left pending is dropped, not saved.
  rs->MoveFirst();
  rs->SetValue("Name", vb::Variant("Changed"));
  de->FontClasses();
  EXPECT_EQ(p.Scalar("SELECT count(*) FROM TidxFontClasses WHERE Name = 'Changed'").AsLong(), 0);
}

TEST_F(DataEnvironmentTest, SettingsACallerGivesStayWithTheRecordset) {
  auto rs = de->rsGroupExists();
  // The index is chosen before the command runs and has to survive that run, since Seek looks the
  // key up in the current index.
  rs->SetIndex("ID");
  de->GroupExists();
  rs->Seek(vb::Variant(motors));
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Value("Name").AsString(), "Motors");
  rs->Close();
  rs->Open();
  EXPECT_EQ(rs->Index(), "ID");
  // The texts of a group through the editor's own query.
  auto texts = de->rstabIdxTexts();
  texts->Open("SELECT * FROM TidxTexts WHERE ParentID = " + std::to_string(alarms));
  EXPECT_EQ(texts->RecordCount(), 1);
  de->tabIdxTexts();
  EXPECT_EQ(texts->RecordCount(), 1);
}

TEST_F(DataEnvironmentTest, FixedQueriesAndParameters) {
  EXPECT_EQ(de->tabIdxTexts()->RecordCount(), 1);  // the top level's texts until the editor chooses a group
  EXPECT_EQ(de->tabIdxTexts()->Value("Name").AsString(), "TopText");
  // Alarms holds the group Motors and the text Start, whereas Motors holds nothing and so gives no
  // row.
  EXPECT_EQ(de->IsIn(vb::Variant(alarms))->RecordCount(), 1);
  EXPECT_EQ(de->IsIn(vb::Variant(std::to_string(alarms)))->RecordCount(), 1);  // the group ID as text
  EXPECT_EQ(de->IsIn(vb::Variant(motors))->RecordCount(), 0);
  std::vector<vb::Variant> args{vb::Variant(p.RootGroup())};
  // Invoke finds the command by name in any case, takes its arguments as a list and returns the
  // recordset as an object inside a Variant.
  auto byName = de->Invoke("isin", args);
  EXPECT_EQ(std::dynamic_pointer_cast<Recordset>(byName.AsObject())->RecordCount(), 1);
}

TEST_F(DataEnvironmentTest, TheSchemasRulesReachTheRecordsetAsClearErrors) {
  auto rs = de->FontClasses();
  struct Case {
    const char* what;
    vb::Variant name;
    const char* state;
  };
  // The third name differs only in case from the Buttons class made in SetUp, so it counts as a
  // duplicate.
  const Case cases[] = {
      {"empty name", vb::Variant(""), "3315"},
      {"no name", vb::Variant(vb::Null), "3314"},
      {"name of another case", vb::Variant("BUTTONS"), "3022"},
  };
  for (auto& c : cases) {
    // Starts empty, so a row that is accepted without an error fails the comparison below.
    std::string state;
    try {
      rs->AddNew(std::vector<std::string>{"Name"}, std::vector<vb::Variant>{c.name});
    } catch (const DbError& e) {
      state = e.State();
    }
    EXPECT_EQ(state, c.state) << c.what;
    // A refused AddNew can leave the new row in edit mode. It is cancelled here so that the next
    // case starts without a pending row.
    if (rs->EditMode() != adEditNone) rs->CancelUpdate();
  }
  EXPECT_EQ(p.Count("TidxFontClasses"), 2);
}

TEST_F(DataEnvironmentTest, ObjectAccessByName) {
  auto cn = de->GetProperty("connection");
  EXPECT_EQ(cn.AsObject(), de->Connection());
  auto rs = de->GetProperty("rsTLanguages");
  EXPECT_EQ(rs.AsObject(), de->rsTLanguages());
  EXPECT_EQ(de->TLanguages()->RecordCount(), 2);
}

TEST_F(DataEnvironmentTest, ATableTheProjectLacksIsAClearError) {
  EXPECT_THAT([&] { de->pdbStructs(); }, Raises(db::hr::NoTable));
  // The failed run must not leave the recordset half open.
  EXPECT_EQ(de->rspdbStructs()->State(), adStateClosed);
}

TEST_F(DataEnvironmentTest, SchemaChangesRunBesideRecordsetsOfOtherTables) {
  // These two recordsets stay open during the schema changes to show that only one on the altered
  // table, TidxTexts, stands in the way.
  auto fonts = de->Fonts();
  auto groups = de->IdxGroups();
  groups->MoveFirst();
  de->IdxTexts();
  auto cat = CatalogOf(*de->Connection());
  EXPECT_THAT([&] { cat.AddColumnLike("TidxTexts", "L1049", "L1031"); }, Raises(jet_err::TableInUse));
  // Closing this one recordset is enough for the same AddColumnLike call to succeed.
  de->rsIdxTexts()->Close();
  cat.AddColumnLike("TidxTexts", "L1049", "L1031");
  cat.RenameColumn("TidxTexts", "L1049", "L1036");
  cat.DropColumn("TidxTexts", "L1036");
  EXPECT_EQ(fonts->RecordCount(), 1);
  // The added column was renamed and then dropped, so the command, run again, finds the eight
  // columns of the unchanged table.
  EXPECT_EQ(de->IdxTexts()->Fields().Count(), 8);
}

TEST_F(DataEnvironmentTest, OpenTwiceOrOnAMissingFileFails) {
  EXPECT_THAT([&] { de->Open(p.ConnectionString()); }, Raises(ado_err::ObjectOpen));
  auto other = DataEnvironment::Create();
  auto missing = fixture::ProjectBuilder::ConnectionStringFor((p.Folder() / "missing.zvs").string());
  // A missing file is an error and is not created. The environment stays closed afterwards, and
  // its commands raise ObjectClosed.
  EXPECT_THAT([&] { other->Open(missing); }, Raises(db::hr::E_Fail));
  EXPECT_FALSE(other->IsOpen());
  EXPECT_THAT([&] { other->IdxTexts(); }, Raises(db::ado_err::ObjectClosed));
}

TEST_F(DataEnvironmentTest, CloseClosesEverythingAndMayRepeat) {
  de->IdxTexts();
  de->IdxGroups();
  de->Close();
  EXPECT_EQ(de->rsIdxTexts()->State(), adStateClosed);
  EXPECT_EQ(de->rsIdxGroups()->State(), adStateClosed);
  EXPECT_EQ(de->Connection()->State(), adStateClosed);
  de->Close();
  EXPECT_THAT([&] { de->IdxTexts(); }, Raises(db::ado_err::ObjectClosed));
}

}  // namespace
}  // namespace db
