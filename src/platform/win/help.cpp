/*
 * Finds pages in folder-based help and keeps a process-wide record of the help requests made.
 * HtmlHelp resolves the page first, through HelpFolder and PageIn, and only then takes the mutex,
 * so its file access does not hold up other callers. The log, the count of open windows and the
 * next window id share that mutex.
 */
#include "platform/win/help.h"

#include <filesystem>
#include <mutex>

#include "platform/win/ini_file.h"
#include "platform/win/system.h"

namespace win {
namespace {

namespace fs = std::filesystem;

struct State {
  std::mutex mutex;
  std::vector<HelpRequest> log;
  int32_t open = 0;
  // Starts at 1 because HtmlHelp returns 0 when no page was found.
  int32_t nextId = 1;
};

State& S() {
  static State state;
  return state;
}

std::string HelpFolder(std::string_view file) {
  std::string path = ToNativePath(file);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) return path;
  // "docs/app.chm" gives "docs/app"; a path of just ".chm" is too short and would leave no folder
  // name.
  if (path.size() > 4 && EqualsNoCase(path.substr(path.size() - 4), ".chm")) {
    std::string folder = path.substr(0, path.size() - 4);
    if (fs::is_directory(folder, ec)) return folder;
  }
  return {};
}

std::string PageIn(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty()) return {};
  std::error_code ec;
  fs::path page = fs::path(folder) / name;
  return fs::is_regular_file(page, ec) ? page.string() : std::string();
}

}  // namespace

std::string ResolveHelpPage(std::string_view file, int32_t context) {
  std::string folder = HelpFolder(file);
  if (folder.empty()) return {};
  IniFile map((fs::path(folder) / "contexts.ini").string());
  std::string mapped = map.GetString("Contexts", std::to_string(context), "");
  // A mapping is final: when the page it names is missing, the result is empty and "<id>.html" is
  // not tried.
  if (!mapped.empty()) return PageIn(folder, mapped);
  return PageIn(folder, std::to_string(context) + ".html");
}

int32_t HtmlHelp(int32_t hwndCaller, std::string_view file, int32_t command, int32_t data) {
  HelpRequest request{hwndCaller, std::string(file), command, data, {}};
  if (command == HH_HELP_CONTEXT) {
    request.page = ResolveHelpPage(file, data);
  } else if (command == HH_DISPLAY_TOPIC) {
    request.page = PageIn(HelpFolder(file), "index.html");
  }
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Recorded before the page is checked, so failed requests appear in the log too.
  s.log.push_back(request);
  if (command == HH_CLOSE_ALL) {
    s.open = 0;
    return 0;
  }
  if (request.page.empty()) return 0;
  ++s.open;
  return s.nextId++;
}

std::vector<HelpRequest> HelpLog() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.log;
}

int32_t OpenHelpWindowCount() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.open;
}

void ResetHelp() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.log.clear();
  s.open = 0;
  s.nextId = 1;
}

}  // namespace win
