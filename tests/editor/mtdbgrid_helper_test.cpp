// The grids' shared key handling, data errors and small services, on the index-text grid of an
// editor started on a project with a group of five texts.
#include "editor/mtdbgrid_helper.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/frmtabgrid.h"
#include "editor/uc.h"
#include "editor_studio.h"
#include "frame/cinstance.h"
#include "frame/host_kind.h"
#include "frame/mresources.h"
#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/ui/grid.h"
#include "platform/vb/strings.h"

namespace {

using fixture::ColumnOf;

class GridHelper : public fixture::EditorStudio {
 protected:
  void SetUp() override {
    EditorStudio::SetUp();
    for (const char* name : {"Fill", "Drain", "Flush"}) project_.Text(group_, name, {{1031, name}, {1033, name}});
    ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
    ASSERT_EQ(explorer_->ExpandNode("IDX0"), 0);
    ASSERT_EQ(explorer_->ClickNode(groupKey_), 0);
    fixture::EnsureColumns(*uc_->tdbI, {"Name", "L1031", "L1033"});
    grid_ = uc_->tdbI.get();
    ASSERT_EQ(grid_->RowCount(), 5);
  }
  // Presses a key through the helper; the key code it leaves is in key_.
  int32_t Press(int16_t key, int16_t shift = 0) {
    key_ = key;
    return MTDBGridHelper::GridKeyDown(*grid_, *inst_, key_, shift, allowPaste_);
  }
  std::vector<int32_t> Selected() {
    std::vector<int32_t> rows;
    for (const vb::Variant& bm : grid_->SelectedBookmarks())
      for (int32_t r = 0; r < grid_->RowCount(); ++r)
        if (vb::CStr(grid_->RowBookmark(r)) == vb::CStr(bm)) rows.push_back(r);
    return rows;
  }
  ui::Grid* grid_ = nullptr;
  int16_t key_ = 0;
  bool allowPaste_ = true;
};

constexpr int16_t kShift = 1, kCtrl = 2, kAlt = 4;

TEST_F(GridHelper, ShiftUpAndDownGrowAndShrinkTheRowSelection) {
  grid_->SetRow(2);
  EXPECT_EQ(Press(40, kShift), MTDBGridHelper::kHandled);
  EXPECT_EQ(key_, 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(grid_->Row(), 3);
  EXPECT_EQ(Press(38, kShift), MTDBGridHelper::kHandled);  // back over the selection
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
  EXPECT_EQ(grid_->Row(), 2);
  // At the last row the selection holds it and the row stays current.
  grid_->SelectRows({});
  grid_->SetRow(4);
  Press(40, kShift);
  EXPECT_EQ(grid_->Row(), 4);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4}));
  // Ctrl+Shift is neither: the grid moves as usual.
  EXPECT_EQ(Press(40, kShift | kCtrl), MTDBGridHelper::kNotHandled);
  EXPECT_EQ(key_, 40);
  // Page Down clears the selection and leaves the key to the grid.
  grid_->SelectRows({0, 1, 2});
  EXPECT_EQ(Press(34), MTDBGridHelper::kHandled);
  EXPECT_EQ(key_, 34);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(GridHelper, CommandKeysByHostKind) {
  struct Case {
    const char* host;
    int16_t key, shift;
    int32_t action;
  } cases[] = {
      {HostKind::kToolBox, 119, 0, MTDBGridHelper::kNew},
      {HostKind::kToolBox, 119, kCtrl, MTDBGridHelper::kNotHandled},
      {HostKind::kDevelopment, 120, 0, MTDBGridHelper::kEdit},
      {HostKind::kStudioDocument, 119, 0, MTDBGridHelper::kNotHandled},
      {HostKind::kStudioDocument, 119, kCtrl, MTDBGridHelper::kNew},
      {HostKind::kStudioDocument, 120, kCtrl, MTDBGridHelper::kEdit},
      {HostKind::kToolBox, 46, kCtrl, MTDBGridHelper::kDelete},
      {HostKind::kToolBox, 'O', kCtrl, MTDBGridHelper::kSort},
      {HostKind::kToolBox, 'Q', kCtrl, MTDBGridHelper::kNotHandled},
  };
  for (const Case& c : cases) {
    inst_->Container = c.host;
    EXPECT_EQ(Press(c.key, c.shift), c.action) << c.host << " " << c.key << "/" << c.shift;
  }
  EXPECT_EQ(Press(46, kCtrl), MTDBGridHelper::kDelete);
  EXPECT_EQ(key_, 0);  // the grid does not delete the row itself
}

TEST_F(GridHelper, CopyWithoutRowsClearsThePasteFlag) {
  EXPECT_EQ(Press('V', kCtrl), MTDBGridHelper::kPaste);
  grid_->SelectRows({1});
  EXPECT_EQ(Press('C', kCtrl), MTDBGridHelper::kCopy);
  EXPECT_TRUE(allowPaste_);
  grid_->SelectRows({});
  EXPECT_EQ(Press('C', kCtrl), MTDBGridHelper::kNotHandled);
  EXPECT_FALSE(allowPaste_);
  EXPECT_EQ(Press('V', kCtrl), MTDBGridHelper::kNotHandled);
}

TEST_F(GridHelper, AltF6GivesTheExplorerTheFocus) {
  const int32_t before = explorer_->FocusCount();
  EXPECT_EQ(Press(117, kAlt), MTDBGridHelper::kHandled);
  EXPECT_EQ(key_, 0);
  EXPECT_EQ(explorer_->FocusCount(), before + 1);
}

TEST_F(GridHelper, ShiftLeftAndRightWithRowsSelectedMoveToTheNextVisibleColumn) {
  const int name = ColumnOf(*grid_, "Name");
  const int german = ColumnOf(*grid_, "L1031"), english = ColumnOf(*grid_, "L1033");
  auto split = grid_->Splits(1);
  grid_->SetCurrentSplit(1);
  // Display order in the scrolling split: German, a hidden column, English last.
  split->Column(vb::Variant(german))->SetOrder(0);
  split->Column(vb::Variant(name))->SetOrder(1);
  split->Column(vb::Variant(name))->SetVisible(false);
  split->Column(vb::Variant(english))->SetOrder(split->Columns()->Count() - 1);
  grid_->SetCol(german);
  grid_->SelectRows({0, 1});
  EXPECT_EQ(Press(39, kShift), MTDBGridHelper::kHandled);
  EXPECT_EQ(key_, 0);
  // The visible column after German, skipping the hidden one.
  MTDBGridHelper::GridKeyUp(*grid_, *inst_, 39, kShift);
  int expected = -1;
  for (int position = 2; expected < 0 && position < split->Columns()->Count(); ++position)
    if (split->ColumnAtPosition(position)->Visible()) expected = split->ColumnAtPosition(position)->ColIndex();
  ASSERT_NE(expected, -1);
  EXPECT_EQ(grid_->Col(), expected);
  // At the last visible column it stays; Alt+Right is swallowed and moves nothing.
  grid_->SetCol(english);
  MTDBGridHelper::GridKeyUp(*grid_, *inst_, 39, kShift);
  EXPECT_EQ(grid_->Col(), english);
  EXPECT_EQ(Press(39, kAlt), MTDBGridHelper::kHandled);
  MTDBGridHelper::GridKeyUp(*grid_, *inst_, 39, kAlt);
  EXPECT_EQ(grid_->Col(), english);
  EXPECT_EQ(Selected().size(), 2u);
}

TEST_F(GridHelper, SelectedValuesInSelectionOrder) {
  EXPECT_TRUE(MTDBGridHelper::GetSelectedValues(*grid_, "Name").IsEmpty());
  grid_->SelectRows({3, 0});
  vb::Variant values = MTDBGridHelper::GetSelectedValues(*grid_, "Name");
  ASSERT_TRUE(values.IsArray());
  const auto& data = values.AsArray().Data();
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(vb::CStr(data[0]), grid_->Column(vb::Variant(ColumnOf(*grid_, "Name")))->CellText(grid_->RowBookmark(3)));
  EXPECT_EQ(vb::CStr(data[1]), grid_->Column(vb::Variant(ColumnOf(*grid_, "Name")))->CellText(grid_->RowBookmark(0)));
}

TEST_F(GridHelper, ADataErrorIsToldAndTheEditDroppedOnTheSameCell) {
  for (int16_t error : {int16_t{6160}, int16_t{-1605}}) {
    win::ModalService::Current().ClearLog();
    const int col = ColumnOf(*grid_, "L1033");
    ASSERT_TRUE(grid_->TypeText(1, col, "half typed"));
    int16_t response = 1;
    MTDBGridHelper::GridDataError(*inst_, *grid_, error, response);
    EXPECT_EQ(response, 0);
    ASSERT_EQ(Boxes().size(), 1u) << error;
    std::string expected = MResources::LoadResStringR(27);
    expected = vb::Replace(expected, "<DataError>", std::to_string(error));
    EXPECT_EQ(Boxes()[0].prompt, expected);
    EXPECT_FALSE(grid_->DataChanged()) << error;
    EXPECT_EQ(grid_->Row(), 1);
    EXPECT_EQ(grid_->Col(), col);
    EXPECT_NE(grid_->Column(vb::Variant(col))->CellText(grid_->RowBookmark(1)), "half typed");
    EXPECT_EQ(StoredText(second_, 1033), "Stop");
  }
}

// A row the database refuses is told by the database's reason; only a value its unique index holds
// already is a name in use. A file another program holds locked is no name in use.
TEST_F(GridHelper, ARefusedRowIsToldByItsReasonAndOnlyADuplicateIsANameInUse) {
  // A text another program added after the grid was filled: the editor's names do not know it.
  project_.Text(group_, "Late");
  inst_->ADO->Connection()->SetBusyTimeout(0);
  sqlite3* holder = nullptr;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* field;
    const char* typed;
    const char* reason;  // in the first box
    bool nameInUse;      // a second box says so
  } cases[] = {
      {"a duplicate", [] {}, "Name", "Late", "duplicate values", true},
      {"a locked file",
       [&] {
         ASSERT_EQ(sqlite3_open(project_.Path().c_str(), &holder), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       "L1033", "Halt", "locked", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    win::ModalService::Current().ClearLog();
    grid_->EnterText(1, ColumnOf(*grid_, c.field), c.typed);
    const std::vector<std::string> prompts = Prompts();
    ASSERT_EQ(prompts.size(), c.nameInUse ? 2u : 1u) << ::testing::PrintToString(prompts);
    EXPECT_NE(prompts[0].find(c.reason), std::string::npos) << prompts[0];
    if (c.nameInUse) {
      EXPECT_EQ(prompts[1], MResources::LoadResStringR(25));
    }
  }
  sqlite3_close_v2(holder);
  EXPECT_EQ(StoredText(second_, 1033), "Stop");
  EXPECT_EQ(StoredName(second_), "Stop");
}

TEST_F(GridHelper, AClickBelowTheRowsFocusesTheGrid) {
  connect_->HostForm()->Show();
  uc_->tdbF->SetFocus();
  ASSERT_FALSE(grid_->HasFocus());
  const float below = ui::Grid::kHeaderHeight + grid_->RowHeight() * 6;
  MTDBGridHelper::FocusGridOnClick(*grid_, 2, 100, below);  // not the left button
  EXPECT_FALSE(grid_->HasFocus());
  MTDBGridHelper::FocusGridOnClick(*grid_, 1, 100, below);
  EXPECT_TRUE(grid_->HasFocus());
}

}  // namespace
