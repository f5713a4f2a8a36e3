#include "frame/mauthorization.h"

namespace MAuthorization {
namespace {
thread_local int16_t g_ExternalLevel = 0;
thread_local bool g_OverwriteInternal = false;
}  // namespace

void SetLevel(int16_t level, bool overwriteInternal) {
  g_ExternalLevel = level;
  g_OverwriteInternal = overwriteInternal;
}
bool AllowedLevel3() { return !(g_OverwriteInternal && g_ExternalLevel < 3); }
bool AllowedLevel2() { return !(g_OverwriteInternal && g_ExternalLevel < 2); }
int16_t ExternalLevel() { return g_ExternalLevel; }
bool OverwriteInternal() { return g_OverwriteInternal; }
void Reset() { SetLevel(0, false); }

}  // namespace MAuthorization
