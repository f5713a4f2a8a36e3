#include "model/mado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/data_environment.h"
#include "support/project_fixture.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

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
  db::Connection& cnn = *de->Connection();
  std::string keyB = "IDXU" + std::to_string(b) + "/0/1/1";
  EXPECT_TRUE(MGroupExists::IDExists(cnn, keyB));
  EXPECT_TRUE(MGroupExists::IDExists(cnn, "IDXU" + std::to_string(a)));
  p.Exec("DELETE FROM TidxGroups WHERE ID = ?1", {vb::Variant(b)});
  p.Close();
  EXPECT_FALSE(MGroupExists::IDExists(cnn, keyB));
  EXPECT_FALSE(MGroupExists::IDExists(cnn, "IDX0"));  // no group has the ID 0
  EXPECT_FALSE(MGroupExists::IDExists(cnn, "IDXU99999"));
  // A table locked by another writer is no group gone (the caller would drop its node): it raises.
  cnn.SetBusyTimeout(0);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(p.Path().c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_THAT([&] { MGroupExists::IDExists(cnn, "IDXU" + std::to_string(a)); }, Raises(db::hr::E_Fail));
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_TRUE(MGroupExists::IDExists(cnn, "IDXU" + std::to_string(a)));
}

}  // namespace
