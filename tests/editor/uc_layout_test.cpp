// The editor's layout in its window and the splitter bars beside the grids, driven as a person
// resizes the window and drags a bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "editor/frmtabgrid.h"
#include "editor/uc.h"
#include "editor_studio.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

namespace {

class Layout : public fixture::EditorStudio {
 protected:
  void SetUp() override {
    EditorStudio::SetUp();
    OpenGroup();
    connect_->HostForm()->Show();
    bar_ = uc_->pctIdxTabSplit.get();
    grid_ = uc_->tdbI.get();
  }
  // A person presses the left button on the bar, moves it by dx and lets go.
  void Drag(ui::PictureBox& bar, float dx, int16_t button = 1) {
    bar.UserMouseDown(button, 0, 0, 0);
    bar.UserMouseMove(button, 0, dx, 0);
    bar.UserMouseUp(button, 0, dx, 0);
  }
  ui::PictureBox* bar_ = nullptr;
  ui::Grid* grid_ = nullptr;
};

TEST_F(Layout, AResizedWindowLaysOutTheBarsGridsAndStatusBar) {
  struct Case {
    int32_t width, height;
  } cases[] = {{9000, 6000}, {12000, 9000}, {3000, 500}};  // the last leaves the grids no height
  for (const Case& c : cases) {
    connect_->HostForm()->Move(0, 0, c.width, c.height);
    ui::ToolBar& abr = *uc_->abr;
    ui::StatusBar& sb = *uc_->sb;
    const int32_t W = abr.ClientAreaWidth(), H = abr.ClientAreaHeight();
    const int32_t m = abr.Bands("mnuMain")->Height();
    EXPECT_EQ(W, c.width) << c.width;
    EXPECT_EQ(sb.Top() + sb.Height(), m + H) << c.width;
    EXPECT_EQ(sb.Width(), W);
    EXPECT_FLOAT_EQ(sb.Panels(1)->Width(), static_cast<float>(W) / static_cast<float>(sb.PanelCount()));
    const int32_t gridHeight = std::max(0, H - sb.Height() - uc_->tbrfunc->Height());
    for (const auto& [grid, bar] : {std::pair{uc_->tdbI, uc_->pctIdxTabSplit},
                                    {uc_->tdbF, uc_->pctFontTabSplit},
                                    {uc_->tdbFC, uc_->pctFontClassTabSplit}}) {
      EXPECT_EQ(grid->Width(), W) << grid->Name();
      EXPECT_EQ(grid->Height(), gridHeight) << grid->Name() << " " << c.height;
      EXPECT_EQ(grid->Top(), m + uc_->tbrfunc->Height()) << grid->Name();
      EXPECT_EQ(bar->Left(), static_cast<int32_t>(grid->Left() + grid->Splits(0)->Size() + 30)) << bar->Name();
      EXPECT_EQ(bar->Height(), gridHeight) << bar->Name();
    }
  }
}

TEST_F(Layout, ADroppedSplitterSizesTheFixedSplitWithinTheGrid) {
  connect_->HostForm()->Move(0, 0, 9000, 6000);
  const int32_t width = grid_->Width();
  struct Case {
    const char* what;
    int32_t dropAt;  // the bar's left edge after the move, from the grid's left edge
    float size;      // split 0 afterwards
  } cases[] = {
      {"inside", 2000, 1970},
      {"left of the first 30", 10, 0},
      {"beyond the last 30", width + 500, static_cast<float>(width - 60)},
  };
  for (const Case& c : cases) {
    Drag(*bar_, static_cast<float>(grid_->Left() + c.dropAt - bar_->Left()));
    EXPECT_FLOAT_EQ(grid_->Splits(0)->Size(), c.size) << c.what;
    EXPECT_EQ(bar_->Left(), static_cast<int32_t>(grid_->Left() + c.size + 30)) << c.what;
    EXPECT_EQ(bar_->BackColor(), 0) << c.what;  // black once dragged, and it stays so
  }
  // A grid 50 wide leaves split 0 no room at all.
  grid_->Move(grid_->Left(), grid_->Top(), 50, grid_->Height());
  Drag(*bar_, 20);
  EXPECT_FLOAT_EQ(grid_->Splits(0)->Size(), 0);
}

TEST_F(Layout, OnlyTheLeftButtonDragsAndTheBarsShareOneDrag) {
  connect_->HostForm()->Move(0, 0, 9000, 6000);
  const float size = grid_->Splits(0)->Size();
  const int32_t left = bar_->Left();
  Drag(*bar_, 700, 2);  // the right button
  Drag(*bar_, 700, 3);  // both buttons
  EXPECT_EQ(bar_->Left(), left);
  EXPECT_FLOAT_EQ(grid_->Splits(0)->Size(), size);
  // A press on the text grid's bar and a release on the font grid's bar end the drag there.
  ui::PictureBox& fonts = *uc_->pctFontTabSplit;
  bar_->UserMouseDown(1, 0, 0, 0);
  fonts.UserMouseUp(1, 0, 0, 0);
  bar_->UserMouseMove(1, 0, 900, 0);
  EXPECT_EQ(bar_->Left(), left);
}

}  // namespace
