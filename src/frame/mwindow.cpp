/*
 * Embeds the editor's form in the studio window, sizes it, and sub-classes it to see its
 * activation. HookWindow stores a CWindow record per window handle and installs WindowProc, which
 * finds the record again for each message and hands the message on to the previous procedure;
 * UnhookWindow reverses this. Open message boxes are counted, and while the count is above zero
 * WindowProc runs no activation handling. Records, count and clock value are per thread, so
 * hooking, unhooking and message handling belong on the same thread.
 */
#include "frame/mwindow.h"

#include <cstdio>

#include "editor/frmtabgrid.h"
#include "frame/cwindow.h"
#include "frame/czv4addin.h"
#include "platform/ui/form.h"
#include "platform/vb/collection.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

namespace MWindow {
namespace {
// A count rather than a flag, so closing an inner box does not end the state while an outer scope
// is still open.
thread_local int g_msgBoxDepth = 0;
thread_local float g_lastTime = 0;
thread_local std::unique_ptr<vb::Collection<std::shared_ptr<CWindow>>> g_colWindows;
thread_local uint32_t g_msgEditors = 0;

std::string WindowKey(win::HWND hwnd) { return "hwnd" + std::to_string(hwnd); }

// Only HookWindow needs the collection created; the other functions test g_colWindows themselves
// and treat a missing collection as having no hooked window.
vb::Collection<std::shared_ptr<CWindow>>& Windows() {
  if (!g_colWindows) g_colWindows = std::make_unique<vb::Collection<std::shared_ptr<CWindow>>>();
  return *g_colWindows;
}

}  // namespace

std::string ComponentTitle() { return "ZVIndextextEditor"; }

MsgBoxActiveScope::MsgBoxActiveScope() { ++g_msgBoxDepth; }
MsgBoxActiveScope::~MsgBoxActiveScope() { --g_msgBoxDepth; }

bool MsgBoxActive() { return g_msgBoxDepth > 0; }

int32_t MsgBoxEx(std::string_view prompt, int32_t buttons, std::string_view title, std::string_view helpFile,
                 int32_t context) {
  std::string caption = title.empty() ? ComponentTitle() : std::string(title);
  // Lives until win::MsgBox has returned, so the activation changes caused by opening and closing
  // the box fall inside the scope.
  MsgBoxActiveScope active;
  return win::MsgBox(prompt, buttons, caption, helpFile, context);
}

// The result is meant to be kept and handed to GetParentFromMe later. A result of 0 can mean a
// failure or a form that had no parent before.
int32_t SetParentFromMe(ui::Form& frm, CZV4AddIn& AddIn) {
  try {
    win::HWND hwnd = frm.hWnd();
    if (!win::IsWindow(hwnd)) vb::Raise(vb::err::InvalidProcedureCall, "The form has no window.");
    uint32_t style = static_cast<uint32_t>(win::GetWindowLong(hwnd, win::GWL_STYLE));
    win::SetWindowLong(hwnd, win::GWL_STYLE, static_cast<int32_t>(style | kEmbedStyle));
    win::HWND parent = AddIn.hwndParent();
    if (parent != 0 && !win::IsWindow(parent))
      vb::Raise(vb::err::InvalidProcedureCall, "The studio window does not exist.");
    // Must be read before SetParent, which replaces it.
    win::HWND previous = win::GetParent(hwnd);
    win::SetParent(hwnd, parent);
    if (win::GetParent(hwnd) != parent) vb::Raise(vb::err::InvalidProcedureCall, "The form cannot be embedded.");
    return previous;
  } catch (const vb::Error& e) {
    win::MsgBox(e.Description(), win::vbOKOnly, "SetParentFromMe");
    return 0;
  }
}

// A parent of 0 is accepted and leaves the form without a parent; any other value must still be a
// window.
bool GetParentFromMe(ui::Form& frm, int32_t hwndParent) {
  try {
    win::HWND hwnd = frm.hWnd();
    if (!win::IsWindow(hwnd)) vb::Raise(vb::err::InvalidProcedureCall, "The form has no window.");
    if (hwndParent != 0 && !win::IsWindow(hwndParent))
      vb::Raise(vb::err::InvalidProcedureCall, "The previous parent window does not exist.");
    win::SetParent(hwnd, hwndParent);
    if (win::GetParent(hwnd) != hwndParent) vb::Raise(vb::err::InvalidProcedureCall, "The form cannot be re-parented.");
    return true;
  } catch (const vb::Error& e) {
    win::MsgBox(e.Description(), win::vbOKOnly, "GetParentFromMe");
    return false;
  }
}

int32_t GetHostMainHwnd(const vb::ObjectPtr& host, int16_t& kind) {
  if (host) {
    int32_t hwnd = 0;
    if (vb::IgnoreFailure("a host without a main window is asked for its own window next", [&] {
          vb::Variant main = host->GetProperty("MainWindow");
          const vb::ObjectPtr& mainObj = main.AsObject();
          // Turns an empty MainWindow into a failure, so that the host's own hwnd is tried next.
          if (!mainObj) vb::Raise(vb::err::ObjectVariableNotSet);
          hwnd = vb::CLng(mainObj->GetProperty("hwnd"));
        })) {
      kind = 1;
      return hwnd;
    }
    if (vb::IgnoreFailure("a host without a window of its own leaves the form where it is",
                          [&] { hwnd = vb::CLng(host->GetProperty("hwnd")); })) {
      kind = 2;
      return hwnd;
    }
  }
  kind = 3;
  return 0;
}

void FitToMDIClient(ui::Form& frm, const vb::ObjectPtr& host) {
  if (!host) return;
  if (frm.WindowState() == ui::vbMinimized) frm.SetWindowState(ui::vbNormal);
  int16_t kind = 0;
  win::HWND main = GetHostMainHwnd(host, kind);
  // A parent of 0 would make FindWindowEx search the top-level windows, so the search is skipped
  // without a main window.
  win::HWND client = main ? win::FindWindowEx(main, 0, "MDIClient") : 0;
  win::RECT rect;
  // Without a client area to fill the form keeps its place rather than shrinking to nothing.
  if (!client || !win::GetWindowRect(client, rect)) return;
  // The rectangle is in screen coordinates, so only its size is used: left 100, right 900, top 50,
  // bottom 650 gives 800 by 600.
  win::MoveWindow(frm.hWnd(), 0, 0, rect.right - rect.left, rect.bottom - rect.top, true);
}

// Every call restarts the clock, so times are laps, not totals: calls at 100, 102.5 and 103
// seconds, the first with Start True, report nothing, 2.5 and 0.5.
std::string TimeMeasure(std::string_view Text, bool Start) {
  float now = static_cast<float>(win::SecondsSinceMidnight());
  std::string result = "TimeMeasure   " + std::string(Text);
  if (!Start) result += "   " + vb::CStr(vb::Variant(now - g_lastTime));
  g_lastTime = now;
  return result;
}

bool HookWindow(const std::shared_ptr<frmtabgrid>& frm) {
  win::HWND hwnd = frm->hWnd();
  std::string key = WindowKey(hwnd);
  // A second hook would find our own procedure installed and pass every message back to itself.
  if (Windows().Exists(key)) return false;
  auto record = std::make_shared<CWindow>();
  record->frm = frm;
  // The record must be in the collection before the procedure is installed, because WindowProc
  // beeps and uses default processing for a window it finds no record for.
  Windows().Add(record, key);
  // Read before the new procedure goes in; WindowProc forwards to this value and UnhookWindow
  // restores it.
  record->PreviousWindowProc = win::GetWindowLong(hwnd, win::GWL_WNDPROC);
  record->OwnProc = win::ProcAddress(&WindowProc);
  win::SetWindowLong(hwnd, win::GWL_WNDPROC, record->OwnProc);
  g_msgEditors = win::RegisterWindowMessage("ZV_EDITORS");
  return true;
}

void UnhookWindow(ui::Form& frm) {
  vb::IgnoreFailure("unhooking runs on the way out; a window that is gone is unhooked already", [&] {
    win::HWND hwnd = frm.hWnd();
    std::string key = WindowKey(hwnd);
    auto* found = g_colWindows ? g_colWindows->Find(key) : nullptr;
    if (!found) return;
    // A copy of the pointer, so the record stays valid when Remove takes the collection's entry
    // away.
    std::shared_ptr<CWindow> record = *found;
    // Has its own guard so that a failure here still lets the procedure be released and the record
    // removed.
    vb::IgnoreFailure("a window already destroyed has no procedure to give back", [&] {
      if (record->PreviousWindowProc != 0) win::SetWindowLong(hwnd, win::GWL_WNDPROC, record->PreviousWindowProc);
    });
    if (record->OwnProc) win::ReleaseProc(record->OwnProc);
    record->OwnProc = 0;
    record->frm.reset();
    g_colWindows->Remove(key);
  });
}

// Holding the record by shared pointer keeps PreviousWindowProc readable for the final call even
// if a handler unhooks the window meanwhile.
win::LRESULT WindowProc(win::HWND hWnd, uint32_t uMsg, int32_t wParam, int32_t lParam) {
  std::shared_ptr<CWindow> record = WindowRecord(hWnd);
  if (!record) {
    win::Beep();
    return win::DefWindowProc(hWnd, uMsg, wParam, lParam);
  }
  // A handler that fails must not keep the message from the window's own procedure.
  vb::IgnoreFailure("the window's own procedure still gets the message", [&] {
    if (uMsg == win::WM_ACTIVATE && !MsgBoxActive()) {
      // The high word carries the minimised flag and is masked off: wParam 0x00010001 gives state
      // 1 and counts as an activation.
      int32_t state = wParam & 0xFFFF;
      if (state == win::WA_ACTIVE || state == win::WA_CLICKACTIVE)
        record->FormActivate();
      else
        record->FormDeactivate();
    }
  });
  vb::IgnoreFailure("the window's own procedure still gets the message", [&] {
    // The test for 0 keeps message number 0 from matching while nothing is registered.
    if (g_msgEditors != 0 && uMsg == g_msgEditors) {
      int32_t w = wParam, l = lParam;
      record->IntercomReceive(w, l);
    }
  });
  return win::CallWindowProc(record->PreviousWindowProc, hWnd, uMsg, wParam, lParam);
}

std::shared_ptr<CWindow> WindowRecord(win::HWND hwnd) {
  if (!g_colWindows) return nullptr;
  auto* found = g_colWindows->Find(WindowKey(hwnd));
  return found ? *found : nullptr;
}

int32_t HookedWindowCount() { return g_colWindows ? g_colWindows->Count() : 0; }

uint32_t EditorsMessage() { return g_msgEditors; }

// g_msgBoxDepth is left alone, because scopes still open count it down themselves.
void Reset() {
  g_colWindows.reset();
  g_msgEditors = 0;
  g_lastTime = 0;
}

}  // namespace MWindow
