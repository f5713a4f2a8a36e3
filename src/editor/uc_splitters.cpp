// The splitter bars beside the grids: dragging one with the left button moves the boundary between
// the grid's fixed split 0 and its scrolling split 1.
#include <algorithm>

#include "editor/mactivebar_helper.h"
#include "editor/uc.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"

namespace {
constexpr int16_t kLeftButton = 1;
constexpr int32_t kBlack = 0;
}  // namespace

void UC::Splitter_MouseDown(ui::PictureBox& bar, int16_t Button, int16_t, float, float) {
  if (Button != kLeftButton) return;
  splitterDragging_ = true;
  bar.SetBackColor(kBlack);
}

void UC::Splitter_MouseMove(ui::PictureBox& bar, int16_t Button, int16_t, float X, float) {
  if (Button != kLeftButton || !splitterDragging_) return;
  bar.SetLeft(static_cast<int32_t>(static_cast<float>(bar.Left()) + X));
}

void UC::Splitter_MouseUp(ui::PictureBox& bar, ui::Grid& grid, int16_t Button, int16_t, float, float) {
  if (Button != kLeftButton || !splitterDragging_) return;
  splitterDragging_ = false;
  const float offset = MActiveBarHelper::kSplitterOffset;
  float w = static_cast<float>(bar.Left()) - static_cast<float>(grid.Left()) - offset;
  if (static_cast<float>(grid.Width()) - 2 * offset < w) w = static_cast<float>(grid.Width()) - 2 * offset;
  if (w < 0) w = 0;
  bar.SetLeft(static_cast<int32_t>(static_cast<float>(grid.Left()) + w + offset));
  grid.Splits(0)->SetSize(w);
}
