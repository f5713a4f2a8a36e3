#pragma once
// Window services of the component: its message box and the message-box-open state.
//
// The message-box-open state nests: every modal step that must not trigger the editor window's
// activation handling opens a MsgBoxActiveScope, and the state is True while any scope is open,
// also when a step ends by an error.
#include <cstdint>
#include <string>
#include <string_view>

namespace MWindow {

// The component's application title: its file name without extension.
std::string ComponentTitle();

// The component's message box: an empty title gives ComponentTitle(); returns the result code.
int32_t MsgBoxEx(std::string_view prompt, int32_t buttons = 0, std::string_view title = {},
                 std::string_view helpFile = {}, int32_t context = 0);

// g_bMsgBoxActive.
bool MsgBoxActive();

class MsgBoxActiveScope {
 public:
  MsgBoxActiveScope();
  ~MsgBoxActiveScope();
  MsgBoxActiveScope(const MsgBoxActiveScope&) = delete;
  MsgBoxActiveScope& operator=(const MsgBoxActiveScope&) = delete;
};

}  // namespace MWindow
