#pragma once
// The help file of the component (set once per thread) and the help windows opened on it.
#include <cstdint>
#include <string>
#include <string_view>

namespace MHelp {

// Sets the help file to the folder the registry value names (the installed share folder when the
// registry holds none) followed by "helpfiles/Indextextsystem.chm".
void InitHelpFile(int32_t root, std::string_view keyPath, std::string_view valueName);
const std::string& HelpFile();
// Opens the help file at the topic with that context number.
void ShowHelpContext(int32_t hwnd, int32_t context);
// Closes every help window of the component.
void CloseAllHelp();
void Reset();

}  // namespace MHelp
