// The text-flags window over the index-text grid.
#include "model/ftext_flags.h"

#include <gtest/gtest.h>

#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "tree_fixture.h"

namespace {

// Checks the window whose ticks stand for the flag bits of one text in one language. The window
// takes both from the grid's current cell: GoTo moves that cell, UserCheck plays the user's tick
// and stores it through m_TFlags, and RefreshMarks loads the ticks from the stored flags. Marks
// reads what the window shows and Stored what the database holds; the two can differ, since moving
// the grid does not by itself change the ticks.
class TextFlagsWindow : public treetest::TreeTest {
 protected:
  // The texts and flags exist before the editor opens the project, and ed->Show fills the grid
  // with the group's texts, which RowOf needs to find them. The window gets its instance before it
  // is shown.
  void SetUp() override {
    treetest::TreeTest::SetUp();
    group = p.Group("G");
    t17 = p.Text(group, "Seventeen");
    t18 = p.Text(group, "Eighteen");
    // 4 | 128 corresponds to the keys TL and CC, the starting marks in the tests below.
    p.Flags(t18, 1033, 4 | 128);
    ed = std::make_unique<treetest::Editor>(p);
    auto langs = std::make_shared<CDBLanguages>();
    langs->Init(ed->inst->ADO->rsIdxTexts(), ed->inst->ADO->rsTLanguages(), p.Path());
    ed->inst->m_TFlags()->Initialize(langs, ed->inst->tdbI, ed->inst->ADO->Connection());
    ed->inst->m_TFlags()->UpdateTableStruct();
    ed->Show(treetest::GroupKey(group));
    win_ = FTextFlags::Default();
    win_->Editinst = ed->inst;
    win_->Show();
  }
  // The default window is shared between tests, so it is dropped first and this fixture's
  // reference after it. Then the flags are detached, and last the editor they work with is
  // destroyed.
  void TearDown() override {
    FTextFlags::ResetDefault();
    win_.reset();
    ed->inst->m_TFlags()->Terminate();
    ed.reset();
    treetest::TreeTest::TearDown();
  }
  void GoTo(int32_t text, const char* column) {
    auto& grid = *ed->inst->tdbI;
    grid.SetRow(ed->RowOf(text));
    grid.SetCol(grid.Column(vb::Variant(column))->ColIndex());
  }
  // Lists the ticked keys in window order with a blank after each, so TL and CC give "TL CC ",
  // trailing blank included.
  std::string Marks() {
    std::string s;
    for (const auto& item : win_->lvw()->Items()) s += item->Checked() ? item->Key() + " " : "";
    return s;
  }
  int32_t Stored(int32_t text, int lcid) { return ed->inst->m_TFlags()->GetFlags(text, "L" + std::to_string(lcid)); }

  fixture::ProjectBuilder p{{1031, 1033}};
  int32_t group = 0, t17 = 0, t18 = 0;
  std::unique_ptr<treetest::Editor> ed;
  std::shared_ptr<FTextFlags> win_;
};

TEST_F(TextFlagsWindow, ItemsInWindowOrder) {
  std::vector<std::pair<std::string, int32_t>> items;
  for (const auto& item : win_->lvw()->Items()) items.emplace_back(item->Key(), FTextFlags::FlagOfKey(item->Key()));
  // ENE (64) stands after CC (128): the bit follows from the key, not from the item's position.
  EXPECT_EQ(items, (std::vector<std::pair<std::string, int32_t>>{
                       {"E", 1}, {"R", 2}, {"TL", 4}, {"TU", 8}, {"DU", 16}, {"DC", 32}, {"CC", 128}, {"ENE", 64}}));
  EXPECT_EQ(win_->Caption(), "Textmarkierungen");
  EXPECT_EQ(win_->lvw()->Item("TL")->Text(), "Textlängenfehler Übersetzer");
}

TEST_F(TextFlagsWindow, TickingSetsAndClearsOneBit) {
  GoTo(t17, "L1031");
  win_->lvw()->UserCheck("DC", true);
  EXPECT_EQ(Stored(t17, 1031), 32);
  win_->lvw()->UserCheck("CC", true);
  win_->lvw()->UserCheck("ENE", true);
  EXPECT_EQ(Stored(t17, 1031), 32 | 128 | 64);
  win_->lvw()->UserCheck("DC", false);
  // 32 + 128 + 64 = 224, and taking away 32 leaves 192; the other ticks are untouched.
  EXPECT_EQ(Stored(t17, 1031), 128 | 64);
  EXPECT_EQ(Stored(t17, 1033), 0);
}

TEST_F(TextFlagsWindow, MarksFollowTheGridOnRefreshOnly) {
  GoTo(t18, "L1033");
  EXPECT_EQ(Marks(), "");  // a new window shows nothing until the grid moves
  win_->RefreshMarks();
  EXPECT_EQ(Marks(), "TL CC ");
  GoTo(t18, "Name");
  win_->RefreshMarks();
  EXPECT_EQ(Marks(), "");
  win_->lvw()->UserCheck("E", true);  // not a language column: the row is there, no flag
  EXPECT_EQ(Stored(t18, 1033), 4 | 128);
  GoTo(t17, "L1033");
  win_->RefreshMarks();
  EXPECT_EQ(Marks(), "");
  win_->lvw()->UserCheck("R", true);
  // Text 17 had no row in the flag table; its first tick created exactly one.
  EXPECT_EQ(vb::CLng(p.Scalar("SELECT COUNT(*) FROM TidxTextFlags WHERE TextID = ?1", {vb::Variant(t17)})), 1);
  win_->Unload();
  win_->Show();
  EXPECT_EQ(Marks(), "");
}

// A flag that cannot be stored is not shown as stored: the mark goes back and the user is told.
TEST_F(TextFlagsWindow, AFailedStoreIsToldAndTheMarkPutBack) {
  GoTo(t18, "L1033");
  win_->RefreshMarks();
  // Text 18 has a flag row and text 17 has none, so storing takes an update for one and an insert
  // for the other; a trigger is needed for both.
  p.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON TidxTextFlags BEGIN SELECT RAISE(ABORT, 'flags refused'); END");
  p.Exec("CREATE TRIGGER refuseNew BEFORE INSERT ON TidxTextFlags BEGIN SELECT RAISE(ABORT, 'flags refused'); END");
  struct Case {
    int32_t text;
    const char* key;
    bool tick;
    const char* marks;
  } cases[] = {{t18, "DC", true, "TL CC "}, {t18, "TL", false, "TL CC "}, {t17, "E", true, ""}};
  for (const Case& c : cases) {
    GoTo(c.text, "L1033");
    // Refreshing makes the marks equal to the stored flags before the tick, so c.marks is also the
    // state that must come back.
    win_->RefreshMarks();
    win::ModalService::Current().ClearLog();
    EXPECT_NO_THROW(win_->lvw()->UserCheck(c.key, c.tick)) << c.key;
    EXPECT_EQ(Marks(), c.marks) << c.key;
    const auto& log = win::ModalService::Current().Log();
    // ASSERT stops here on a wrong count, because log[0] is read next.
    ASSERT_EQ(log.size(), 1u) << c.key;
    EXPECT_NE(log[0].prompt.find("flags refused"), std::string::npos) << log[0].prompt;
  }
  EXPECT_EQ(Stored(t18, 1033), 4 | 128);
  EXPECT_EQ(vb::CLng(p.Scalar("SELECT COUNT(*) FROM TidxTextFlags WHERE TextID = ?1", {vb::Variant(t17)})), 0);
}

TEST_F(TextFlagsWindow, LockedColumnIsReadOnly) {
  GoTo(t18, "L1033");
  // The lock is noticed by RefreshMarks, which greys the items. Ticks are then refused in both
  // directions, setting and clearing.
  ed->inst->tdbI->Column(vb::Variant("L1033"))->SetLocked(true);
  win_->RefreshMarks();
  EXPECT_TRUE(win_->lvw()->Item("E")->Ghosted());
  win_->lvw()->UserCheck("TL", false);
  win_->lvw()->UserCheck("E", true);
  EXPECT_EQ(Marks(), "TL CC ");
  EXPECT_EQ(Stored(t18, 1033), 4 | 128);
}

TEST_F(TextFlagsWindow, NothingStoredWithoutInstanceOrRow) {
  win_->Editinst = nullptr;
  win_->lvw()->UserCheck("E", true);
  win_->Editinst = ed->inst;
  ed->Show(treetest::GroupKey(p.RootGroup()));  // no texts: no current row
  win_->lvw()->UserCheck("R", true);
  win_->RefreshMarks();
  EXPECT_EQ(Marks(), "");
  // The one row is that of text 18 from SetUp, so neither tick has stored anything.
  EXPECT_EQ(p.Count("TidxTextFlags"), 1);
}

}  // namespace
