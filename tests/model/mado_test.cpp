#include "model/mado.h"

#include <gtest/gtest.h>

#include "platform/db/data_environment.h"
#include "support/project_fixture.h"

namespace {

class RecordsetHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    a = p.Group("A");
    b = p.Group("B");
    p.Close();
    de = db::DataEnvironment::Create();
    de->Open(p.ConnectionString());
  }
  void TearDown() override { de->Close(); }
  fixture::ProjectBuilder p;
  db::DataEnvironmentPtr de;
  int32_t a = 0, b = 0;
};

TEST_F(RecordsetHelpers, RequeryOpensClearsTheFilterAndStandsOnTheFirstRow) {
  auto rs = de->rsIdxGroups();
  ASSERT_EQ(rs->State(), db::adStateClosed);
  EXPECT_TRUE(MADO::RequeryRecordset(rs));
  int32_t all = rs->RecordCount();
  EXPECT_EQ(all, 3);  // the root group and two more
  rs->SetFilter(vb::Variant("Name = 'B'"));
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_TRUE(MADO::RequeryRecordset(rs));
  EXPECT_EQ(rs->RecordCount(), all);
  EXPECT_EQ(rs->AbsolutePosition(), 1);

  auto empty = de->rsTextFlags();
  EXPECT_FALSE(MADO::RequeryRecordset(empty));
  EXPECT_TRUE(empty->Eof());
}

TEST_F(RecordsetHelpers, CloseSavesOrDropsAPendingRow) {
  struct Case {
    bool save;
    int64_t fonts;
  } cases[] = {{true, 1}, {false, 0}};
  for (auto& c : cases) {
    p.Exec("DELETE FROM TidxFonts");
    p.Close();
    auto rs = de->Fonts();
    rs->AddNew();
    rs->SetValue("Name", vb::Variant("Pending"));
    EXPECT_TRUE(MADO::CloseRecordset(rs, c.save)) << c.save;
    EXPECT_EQ(rs->State(), db::adStateClosed);
    EXPECT_EQ(p.Count("TidxFonts"), c.fonts) << c.save;
  }
  // A row that cannot be saved (no name) is not passed off as saved: the answer is False and the
  // row stays pending in the open recordset, so it can still be corrected and stored.
  p.Close();
  auto rs = de->Fonts();
  rs->AddNew();
  rs->SetValue("Size", vb::Variant(int32_t{10}));
  EXPECT_FALSE(MADO::CloseRecordset(rs, true));
  EXPECT_EQ(rs->State(), db::adStateOpen);
  EXPECT_EQ(rs->EditMode(), db::adEditAdd);
  EXPECT_EQ(p.Count("TidxFonts"), 0);
  rs->SetValue("Name", vb::Variant("Corrected"));
  EXPECT_TRUE(MADO::CloseRecordset(rs, true));
  EXPECT_EQ(p.Count("TidxFonts"), 1);
  EXPECT_TRUE(MADO::CloseRecordset(rs, true));  // closed already: nothing to do
  // Without saving, a row that could not be stored is dropped and the recordset closes.
  rs->Open();
  rs->AddNew();
  rs->SetValue("Size", vb::Variant(int32_t{12}));
  EXPECT_TRUE(MADO::CloseRecordset(rs, false));
  EXPECT_EQ(rs->State(), db::adStateClosed);
  EXPECT_EQ(p.Count("TidxFonts"), 1);
}

TEST_F(RecordsetHelpers, GroupExistsReadsTheTableAnew) {
  auto rs = de->rsGroupExists();
  MGroupExists::OpenWithIDIndex(rs);
  std::string keyB = "IDXU" + std::to_string(b) + "/0/1/1";
  EXPECT_TRUE(MGroupExists::IDExists(rs, keyB));
  EXPECT_TRUE(MGroupExists::IDExists(rs, "IDXU" + std::to_string(a)));
  p.Exec("DELETE FROM TidxGroups WHERE ID = ?1", {vb::Variant(b)});
  p.Close();
  EXPECT_FALSE(MGroupExists::IDExists(rs, keyB));
  EXPECT_FALSE(MGroupExists::IDExists(rs, "IDX0"));  // no group has the ID 0
  EXPECT_FALSE(MGroupExists::IDExists(rs, "IDXU99999"));
}

}  // namespace
