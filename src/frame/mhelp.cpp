#include "frame/mhelp.h"

#include "platform/vb/conversions.h"
#include "platform/win/help.h"
#include "platform/win/registry.h"

namespace MHelp {
namespace {
thread_local std::string g_helpFile;
}

void InitHelpFile(int32_t root, std::string_view keyPath, std::string_view valueName) {
  std::string folder = vb::CStr(win::RegReadValue(root, keyPath, valueName, vb::Variant("")));
  if (folder.empty()) folder = win::InstalledShareDir();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  g_helpFile = folder + "helpfiles/Indextextsystem.chm";
}

const std::string& HelpFile() { return g_helpFile; }

void ShowHelpContext(int32_t hwnd, int32_t context) { win::HtmlHelp(hwnd, g_helpFile, win::HH_HELP_CONTEXT, context); }

void CloseAllHelp() { win::HtmlHelp(0, "", win::HH_CLOSE_ALL, 0); }

void Reset() { g_helpFile.clear(); }

}  // namespace MHelp
