// The index-text menu's commands (tools mnuIndextext...): 0 new, 1 copy, 2 edit, 3 paste,
// 4 delete.
#include "editor/uc.h"

void UC::mnuIndextextFunc(int16_t&) {}
