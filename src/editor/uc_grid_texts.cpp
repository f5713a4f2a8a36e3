// The index-text grid's event handlers.
#include "editor/uc.h"
#include "platform/ui/grid.h"

void UC::tdbI_KeyDown(int16_t&, int16_t&) {}
void UC::tdbI_KeyUp(int16_t&, int16_t&) {}
void UC::tdbI_MouseUp(int16_t, int16_t, float, float) {}
void UC::tdbI_Error(int16_t, int16_t&) {}
void UC::tdbI_RowColChange(const vb::Variant&, int16_t) {}
void UC::tdbI_ButtonClick(int16_t) {}
void UC::tdbI_FetchCellStyle(int16_t, int16_t, const vb::Variant&, int16_t, ui::Style&) {}
void UC::tdbI_FetchCellTips(int16_t, int16_t, int32_t, std::string&, bool, ui::Style&) {}
void UC::tdbI_BeforeColUpdate(int16_t, vb::Variant&, int16_t&) {}
void UC::tdbI_AfterColUpdate(int16_t) {}
void UC::tdbI_BeforeColEdit(int16_t, int16_t, int16_t&) {}
void UC::tdbI_AfterColEdit(int16_t) {}
void UC::tdbI_DragCell(int16_t, vb::Variant&, int16_t) {}
void UC::tdbI_OLEStartDrag(ui::DataObject&, int32_t&) {}
void UC::tdbI_OLECompleteDrag(int32_t&) {}
