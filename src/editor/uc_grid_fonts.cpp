// The font grid's event handlers.
#include "editor/uc.h"
#include "platform/ui/grid.h"

void UC::tdbF_AfterColUpdate(int16_t) {}
void UC::tdbF_DblClick() {}
void UC::tdbF_Error(int16_t, int16_t&) {}
void UC::tdbF_KeyDown(int16_t&, int16_t&) {}
void UC::tdbF_KeyUp(int16_t&, int16_t&) {}
void UC::tdbF_MouseUp(int16_t, int16_t, float, float) {}
void UC::tdbF_MouseMove(int16_t, int16_t, float, float) {}
