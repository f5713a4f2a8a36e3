// The font and font-class menus' commands: fonts 0 new, 1 edit, 2 delete; font classes 0 new,
// 2 delete.
#include "editor/uc.h"

void UC::mnuFontFunc(int16_t&) {}

void UC::mnuFontClassFunc(int16_t&) {}
