#pragma once
// Window services of the component: its message box and the message-box-open state, embedding
// the editor's host form in the studio window, and sub-classing the host form so that the editor
// sees its activation.
//
// Rules:
// - The message-box-open state nests: every modal step that must not trigger the editor window's
//   activation handling opens a MsgBoxActiveScope, and the state is True while any scope is open,
//   also when a step ends by an error.
// - SetParentFromMe adds the style bits 0x80880000 (WS_POPUP, WS_BORDER, WS_SYSMENU), makes the
//   studio window AddIn.hwndParent the form's parent and returns the previous parent; a failure
//   (no form window, a parent that is no window) shows a plain message box titled
//   "SetParentFromMe" and gives 0. GetParentFromMe gives the form its old parent back (False and
//   a box titled "GetParentFromMe" on failure).
// - FitToMDIClient does nothing without host application object; a minimised form is restored;
//   the form is moved to 0,0 of its parent with the size of the studio main window's "MDIClient"
//   child. When there is no main window or no such child the form keeps its place and size.
// - GetHostMainHwnd: host.MainWindow.hwnd (kind 1), else host.hwnd (kind 2), else 0 (kind 3).
// - TimeMeasure: "TimeMeasure" + 3 blanks + text, and after a call with start False also 3 blanks
//   and the seconds since the previous call; the clock is the message loop's.
// - HookWindow records the form under "hwnd" + its handle before it installs WindowProc, and
//   registers "ZV_EDITORS"; a window that is hooked already keeps its hook (HookWindow refuses,
//   False). UnhookWindow puts the previous procedure back before it drops the
//   record, ignoring every error. WindowProc passes every message on to the previous procedure;
//   WM_ACTIVATE runs FormActivate (low word 1 or 2: an activation, also of a minimised window) or
//   FormDeactivate (any other state) only while the message-box-open state is False; the
//   registered message reaches IntercomReceive, which does nothing. A window without record beeps
//   and gets the default processing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vb/variant.h"
#include "platform/win/window.h"

namespace ui {
class Form;
}
class CZV4AddIn;
class CWindow;
class frmtabgrid;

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

inline constexpr uint32_t kEmbedStyle = 0x80880000u;

int32_t SetParentFromMe(ui::Form& frm, CZV4AddIn& AddIn);
bool GetParentFromMe(ui::Form& frm, int32_t hwndParent);
void FitToMDIClient(ui::Form& frm, const vb::ObjectPtr& host);
int32_t GetHostMainHwnd(const vb::ObjectPtr& host, int16_t& kind);
std::string TimeMeasure(std::string_view Text, bool Start);

// Sub-classing of the editor's host form.
// False (and nothing changes) when the window is hooked already.
bool HookWindow(const std::shared_ptr<frmtabgrid>& frm);
void UnhookWindow(ui::Form& frm);
win::LRESULT WindowProc(win::HWND hWnd, uint32_t uMsg, int32_t wParam, int32_t lParam);
// The record of a sub-classed window (nullptr when it has none).
std::shared_ptr<CWindow> WindowRecord(win::HWND hwnd);
int32_t HookedWindowCount();
// The number of the registered message "ZV_EDITORS" (0 before the first HookWindow).
uint32_t EditorsMessage();

// Forgets the window records and the timing state, as a new thread would (tests).
void Reset();

}  // namespace MWindow
