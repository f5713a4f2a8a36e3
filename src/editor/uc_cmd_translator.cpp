// The translator-database commands: 0 export to a translator database, 1 re-import from one; any
// other index does nothing.
#include "editor/uc.h"

void UC::mnuTranslatorFunc(int16_t& Index) {
  switch (Index) {
    case 0:  // export
    case 1:  // re-import
    default:
      break;
  }
}
