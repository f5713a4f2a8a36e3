// The language menu's commands: 0 add, 1 configure, 2 delete a project language.
#include "editor/uc.h"

void UC::mnuLanguageFunc(int16_t&) {}
