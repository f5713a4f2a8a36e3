// The extras menu's commands: 0 statistics, 2 refresh the view, 5 link controls, 8 show text
// length errors, 9 report, 13 options.
#include "editor/uc.h"

void UC::mnuExtraFunc(int16_t&) {}
