// The index-text group menu's commands (tools mnuIndexGroup...): 0 new, 1 rename, 2 copy,
// 3 paste, 4 delete.
#include "editor/uc.h"

void UC::mnuIndexGroupFunc(int16_t&) {}
