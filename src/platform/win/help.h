#pragma once
// HTML help: a help file is a folder of pages, and a context ID names a page in it.
//
// Rules callers rely on:
// - The help file path may be written the original way (backslashes, ending in ".chm"). Its
//   folder is the path itself when that is a folder, else the path without ".chm".
// - A context ID resolves through the folder's "contexts.ini" (section [Contexts], "10038=group.html")
//   and otherwise to "<id>.html". HH_DISPLAY_TOPIC opens "index.html".
// - HtmlHelp(HH_HELP_CONTEXT) opens the page when it exists and returns a help window id (not 0);
//   when the folder or the page is missing it returns 0. Each request is recorded with the page
//   it opened ("" when none); HH_CLOSE_ALL closes every open help window and returns 0.
// - ResetHelp forgets the record and the open windows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

inline constexpr int32_t HH_DISPLAY_TOPIC = 0;
inline constexpr int32_t HH_HELP_CONTEXT = 15;
inline constexpr int32_t HH_CLOSE_ALL = 18;

struct HelpRequest {
  int32_t owner = 0;
  std::string file;
  int32_t command = 0;
  int32_t context = 0;
  std::string page;  // full path of the page opened, "" when none
};

int32_t HtmlHelp(int32_t hwndCaller, std::string_view file, int32_t command, int32_t data);
// The page a context ID names in a help file ("" when there is none).
std::string ResolveHelpPage(std::string_view file, int32_t context);
std::vector<HelpRequest> HelpLog();
int32_t OpenHelpWindowCount();
void ResetHelp();

}  // namespace win
