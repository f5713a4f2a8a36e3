// The editor after a language command: the index-text and font-class grids re-read and, when the
// languages changed, rebuilt with their language columns.
#include "editor/uc.h"

bool UC::LanguageUpdate(bool) {
  // Re-binding drops what a grid has not written: the edits are stored first, and a refused one
  // keeps the grids as they are.
  if (!CommitGridEdit(tdbI) || !CommitGridEdit(tdbFC)) return false;
  return false;
}
