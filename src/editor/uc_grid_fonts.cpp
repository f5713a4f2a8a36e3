// The font grid's event handlers: the name rule after a cell edit, the row written at once, the
// keys, buttons and double-click that run the font commands.
#include "editor/msurfing_grid.h"
#include "editor/mtdbgrid_helper.h"
#include "editor/uc.h"
#include "editor/uc_grid_internal.h"
#include "frame/cinstance.h"
#include "model/cdouble_names.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"

void UC::tdbF_AfterColUpdate(int16_t ColIndex) {
  if (!instance_) return;
  ui::ColumnPtr column = tdbF->Columns()->Item(ColIndex);
  if (column->DataField() == "Name") {
    const std::string stored = editor::StoredName(*instance_, "rsFonts");
    const std::string typed = editor::CellText(column->Value());
    if (typed.empty()) {
      column->SetValue(vb::Variant(stored));
      editor::ShowText(406);
      return;
    }
    if (!instance_->FontNames()->ChangeName(stored, typed)) {
      column->SetValue(vb::Variant(stored));
      editor::ShowText(405);
      return;
    }
  }
  const bool written = editor::WriteRowAtOnce(
      *tdbF, ColIndex, [this](int16_t error, int16_t& response) { tdbF_Error(error, response); });
  // The font-class grid's lists are read from the table: only once the new name is in it.
  if (written && column->DataField() == "Name") MSurfingGrid::FillFontValueItems(*instance_);
}

void UC::tdbF_DblClick() {
  // Only the record selector of a row edits the font; a data cell is left to the grid.
  if (tdbF->PointAt(fontGridPointerX_, fontGridPointerY_) == ui::kAtRecordSelectors)
    ClickTool("mnuFont", "mnuFontEdit");
}

void UC::tdbF_Error(int16_t DataError, int16_t& Response) {
  if (instance_) MTDBGridHelper::GridDataError(*instance_, *tdbF, DataError, Response);
}

void UC::tdbF_KeyDown(int16_t& KeyCode, int16_t& Shift) {
  if (!instance_) return;
  bool paste = false;
  const char* tool = nullptr;
  switch (MTDBGridHelper::GridKeyDown(*tdbF, *instance_, KeyCode, Shift, paste)) {
    case MTDBGridHelper::kNew:
      tool = "mnuFontNew";
      break;
    case MTDBGridHelper::kEdit:
      tool = "mnuFontEdit";
      break;
    case MTDBGridHelper::kDelete:
      tool = "mnuFontDelete";
      break;
    default:
      return;
  }
  MenuSwitcher(GetViewKey(), false);
  ClickTool("mnuFont", tool);
}

void UC::tdbF_KeyUp(int16_t& KeyCode, int16_t& Shift) {
  if (instance_) MTDBGridHelper::GridKeyUp(*tdbF, *instance_, KeyCode, Shift);
}

void UC::tdbF_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
  if (Button == 1) MTDBGridHelper::FocusGridOnClick(*tdbF, Button, X, Y);
  if (Button == 2) {
    MenuSwitcher(GetViewKey(), true);
    abr->PopupBand("mnuFont");
  }
}

void UC::tdbF_MouseMove(int16_t, int16_t, float X, float Y) {
  fontGridPointerX_ = X;
  fontGridPointerY_ = Y;
}
