#pragma once
// Whether the code runs as the component's library file (and not linked into a test or tool).
namespace MDebugOrEXE {

inline constexpr const char* kLibraryFileName = "libzvindextexteditor.so";

// True when the file name of the module holding this code ends with kLibraryFileName, compared
// without regard to case.
bool IsDLL();

}  // namespace MDebugOrEXE
