// The component's entry: creates its public classes by ProgID, as an in-process server would.
#include "addin/factory.h"

extern "C" ZV_EXPORT void* zvCreateObject(const char* progId) {
  (void)progId;
  return nullptr;  // no classes registered yet
}

extern "C" ZV_EXPORT const char* zvComponentVersion() { return ZV_VERSION; }
