#pragma once
// The external authorisation level: while it applies, a level below 3 (below 2) forbids what
// AllowedLevel3 (AllowedLevel2) guards. Per thread; starts as level 0, not applying.
#include <cstdint>

namespace MAuthorization {

void SetLevel(int16_t level, bool overwriteInternal);
bool AllowedLevel3();
bool AllowedLevel2();
// No database password is set anywhere, so connection strings carry no password part.
inline const char* GetDBPasswordPart() { return ""; }
int16_t ExternalLevel();
bool OverwriteInternal();
void Reset();

}  // namespace MAuthorization
