// The font-class grid's event handlers: the name rule after a cell edit, the row written at once
// (also after a refused name), and the keys and buttons that run the font-class commands.
#include "editor/mtdbgrid_helper.h"
#include "editor/uc.h"
#include "editor/uc_grid_internal.h"
#include "frame/cinstance.h"
#include "model/cdouble_names.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/strings.h"

void UC::tdbFC_AfterColUpdate(int16_t ColIndex) {
  if (!instance_) return;
  ui::ColumnPtr column = tdbFC->Columns()->Item(ColIndex);
  if (column->DataField() == "Name") {
    const std::string stored = editor::StoredName(*instance_, "rsFontClasses");
    const std::string typed = editor::CellText(column->Value());
    if (typed.empty()) {
      column->SetValue(vb::Variant(stored));
      editor::ShowText(404);
    } else if (!instance_->FontClassNames()->ChangeName(stored, typed)) {
      column->SetValue(vb::Variant(stored));
      editor::ShowText(405);
    } else {
      instance_->ADO->rsFontClasses()->SetValue("Name", vb::Variant(typed));
    }
  }
  editor::WriteRowAtOnce(*tdbFC, ColIndex, [this](int16_t error, int16_t& response) { tdbFC_Error(error, response); });
}

void UC::tdbFC_Error(int16_t DataError, int16_t& Response) {
  if (instance_) MTDBGridHelper::GridDataError(*instance_, *tdbFC, DataError, Response);
}

void UC::tdbFC_KeyDown(int16_t& KeyCode, int16_t& Shift) {
  if (!instance_) return;
  bool paste = false;
  switch (MTDBGridHelper::GridKeyDown(*tdbFC, *instance_, KeyCode, Shift, paste)) {
    case MTDBGridHelper::kNew:
      MenuSwitcher(GetViewKey(), false);
      ClickTool("mnuFontClass", "mnuFontClassNew");
      return;
    case MTDBGridHelper::kDelete:
      // Only with the whole text of the cell selected: otherwise the key edits the text.
      if (tdbFC->SelLength() != vb::Len(tdbFC->Text())) return;
      ClickTool("mnuFontClass", "mnuFontClassDelete");
      KeyCode = 0;
      return;
    default:
      return;
  }
}

void UC::tdbFC_KeyUp(int16_t& KeyCode, int16_t& Shift) {
  if (instance_) MTDBGridHelper::GridKeyUp(*tdbFC, *instance_, KeyCode, Shift);
}

void UC::tdbFC_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
  if (Button == 1) MTDBGridHelper::FocusGridOnClick(*tdbFC, Button, X, Y);
  if (Button == 2) {
    MenuSwitcher(GetViewKey(), true);
    abr->PopupBand("mnuFontClass");
  }
}
