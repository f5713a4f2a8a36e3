#include "frame/mwindow.h"

#include "platform/win/msgbox.h"

namespace MWindow {
namespace {
thread_local int g_msgBoxDepth = 0;
}

std::string ComponentTitle() { return "ZVIndextextEditor"; }

MsgBoxActiveScope::MsgBoxActiveScope() { ++g_msgBoxDepth; }
MsgBoxActiveScope::~MsgBoxActiveScope() { --g_msgBoxDepth; }

bool MsgBoxActive() { return g_msgBoxDepth > 0; }

int32_t MsgBoxEx(std::string_view prompt, int32_t buttons, std::string_view title, std::string_view helpFile,
                 int32_t context) {
  std::string caption = title.empty() ? ComponentTitle() : std::string(title);
  MsgBoxActiveScope active;
  return win::MsgBox(prompt, buttons, caption, helpFile, context);
}

}  // namespace MWindow
