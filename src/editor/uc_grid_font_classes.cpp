// The font-class grid's event handlers.
#include "editor/uc.h"
#include "platform/ui/grid.h"

void UC::tdbFC_AfterColUpdate(int16_t) {}
void UC::tdbFC_Error(int16_t, int16_t&) {}
void UC::tdbFC_KeyDown(int16_t&, int16_t&) {}
void UC::tdbFC_KeyUp(int16_t&, int16_t&) {}
void UC::tdbFC_MouseUp(int16_t, int16_t, float, float) {}
