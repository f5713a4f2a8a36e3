/*
 * Keeps a per-thread table of windows and a second table of message procedures, both keyed by
 * plain integers, and runs the whole window model on them. A message goes from SendMessage to the
 * procedure number installed on the window, through whatever sub-classing handlers pass it on, to
 * the class procedure, then the owner's handler and last DefWindowProc. Calls happen at once on
 * the caller's stack, so a handler may destroy or change windows in the middle of an operation.
 * Code that sends a message therefore looks the handle up again before it relies on the window
 * afterwards.
 */
#include "platform/win/window.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/vb/strings.h"

namespace win {
namespace {

bool SameText(std::string_view a, std::string_view b) { return vb::AsciiEqualsNoCase(a, b); }

std::string Fold(std::string_view s) { return vb::AsciiLower(s); }

// `proc` is the number messages go to now; `classProc` is the one made at creation and stays the
// same, so destruction can release it even after sub-classing has replaced `proc`. `parent` and
// the parent's `children` list mirror each other and must be changed together.
struct WindowData {
  std::string className;
  std::string caption;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int32_t id = 0;
  int32_t userData = 0;
  HWND parent = 0;
  std::vector<HWND> children;
  RECT rect;  // relative to the parent
  WNDPROC proc = 0;
  WNDPROC classProc = 0;
  WindowProcFn owner;
};

// Handle and procedure counters only go up, so a stale number is not given to something new until
// ResetWindows. `windows` is an ordered map for two reasons: WindowData pointers stay valid while
// other windows are added or removed, and iteration follows creation order because handles grow.
struct State {
  HWND nextHandle = 0x10010;
  WNDPROC nextProc = 0x00400000;
  std::map<HWND, WindowData> windows;
  std::unordered_map<WNDPROC, std::shared_ptr<WindowProcFn>> procs;
  std::map<std::string, uint32_t> messages;
  uint32_t nextMessage = 0xC000;
  HWND active = 0;
  HWND focus = 0;
};

thread_local State g_state;

WindowData* Find(HWND h) {
  auto it = g_state.windows.find(h);
  return it == g_state.windows.end() ? nullptr : &it->second;
}

// Low word is the first value, high word the second: 640 by 480 gives 0x01E00280. The mask keeps a
// negative first value from spilling into the high word. WM_MOVE uses it for left and top as well.
int32_t PackSize(int32_t w, int32_t h) {
  return static_cast<int32_t>((static_cast<uint32_t>(w) & 0xFFFFu) | (static_cast<uint32_t>(h) << 16));
}

// Walks up from `h` and counts `h` itself, so SetParent also refuses to make a window its own
// parent.
bool IsAncestor(HWND ancestor, HWND h) {
  for (HWND p = h; p != 0;) {
    if (p == ancestor) return true;
    WindowData* w = Find(p);
    if (!w) break;
    p = w->parent;
  }
  return false;
}

// Removes the window from its parent's list and leaves it top-level; a caller that wants a new
// parent must set both sides of the link afterwards.
void Detach(HWND h, WindowData& w) {
  if (w.parent == 0) return;
  if (WindowData* p = Find(w.parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), h), c.end());
  }
  w.parent = 0;
}

void SendActivate(HWND h, int32_t state, HWND other) {
  WindowData* w = Find(h);
  if (!w) return;
  int32_t wParam = state;
  if (state != WA_INACTIVE && (w->style & WS_MINIMIZE)) wParam |= 0x10000;
  SendMessage(h, WM_ACTIVATE, wParam, other);
}

void SendGeometry(HWND h) {
  WindowData* w = Find(h);
  if (!w) return;
  RECT r = w->rect;
  SendMessage(h, WM_MOVE, 0, PackSize(r.left, r.top));
  // The WM_MOVE handler may have destroyed the window, so `w` is touched again only if the handle
  // still resolves. wParam 1 marks a minimised window; the rectangle itself is not altered by
  // minimising.
  if (Find(h)) SendMessage(h, WM_SIZE, (w->style & WS_MINIMIZE) ? 1 : 0, PackSize(r.Width(), r.Height()));
}

}  // namespace

WNDPROC ProcAddress(WindowProcFn fn) {
  WNDPROC id = g_state.nextProc;
  g_state.nextProc += 0x10;
  g_state.procs[id] = std::make_shared<WindowProcFn>(std::move(fn));
  return id;
}

// Numbers still installed on a window are not checked: once its procedure is released, messages to
// that window find nothing in CallWindowProc and yield 0.
void ReleaseProc(WNDPROC proc) { g_state.procs.erase(proc); }

HWND CreateWindowEx(std::string_view className, std::string_view caption, uint32_t style, HWND parent, RECT rect) {
  if (parent != 0 && !Find(parent)) return 0;
  HWND h = g_state.nextHandle;
  g_state.nextHandle += 4;
  WindowData w;
  w.className = std::string(className);
  w.caption = std::string(caption);
  w.style = style;
  w.rect = rect;
  w.parent = parent;
  // The lambda captures the handle, not a pointer, because `w` is a local that is moved into the
  // map below. A nonzero result from the owner ends processing; 0 lets DefWindowProc run, so an
  // owner can stop WM_CLOSE from destroying the window by returning nonzero.
  w.classProc = ProcAddress([h](HWND hwnd, uint32_t msg, int32_t wParam, int32_t lParam) -> LRESULT {
    WindowData* self = Find(h);
    if (self && self->owner) {
      WindowProcFn owner = self->owner;  // the handler may destroy the window
      LRESULT r = owner(hwnd, msg, wParam, lParam);
      if (r != 0) return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  });
  w.proc = w.classProc;
  g_state.windows.emplace(h, std::move(w));
  if (parent != 0) Find(parent)->children.push_back(h);
  return h;
}

// Sends no messages: active window and focus are simply cleared if they point here. Only the class
// procedure is released; numbers that sub-classing code got from ProcAddress remain registered
// until that code releases them.
bool DestroyWindow(HWND hwnd) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  // A copy is needed because each child's destruction erases it from this window's own list.
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyWindow(c);
  w = Find(hwnd);
  if (!w) return true;
  if (g_state.active == hwnd) g_state.active = 0;
  if (g_state.focus == hwnd) g_state.focus = 0;
  Detach(hwnd, *w);
  ReleaseProc(w->classProc);
  g_state.windows.erase(hwnd);
  return true;
}

bool IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

void SetWindowOwnerHandler(HWND hwnd, WindowProcFn handler) {
  if (WindowData* w = Find(hwnd)) w->owner = std::move(handler);
}

HWND SetParent(HWND hwnd, HWND newParent) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  if (newParent != 0 && (!Find(newParent) || IsAncestor(hwnd, newParent))) return 0;
  HWND old = w->parent;
  Detach(hwnd, *w);
  w->parent = newParent;
  // The window goes to the end of the new parent's list, so after a move the list order is order
  // of attachment.
  if (newParent != 0) Find(newParent)->children.push_back(hwnd);
  return old;
}

HWND GetParent(HWND hwnd) {
  WindowData* w = Find(hwnd);
  return w ? w->parent : 0;
}

std::vector<HWND> GetChildren(HWND hwnd) {
  WindowData* w = Find(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

// Parent 0 searches the top-level windows. An empty class name or caption matches anything, a
// caption must match exactly, and a `childAfter` that is not in the searched list gives 0. Passing
// the last result as `childAfter` steps through all matches.
HWND FindWindowEx(HWND parent, HWND childAfter, std::string_view className, std::string_view caption) {
  std::vector<HWND> list;
  if (parent == 0) {
    for (auto& [h, w] : g_state.windows)
      if (w.parent == 0) list.push_back(h);
  } else {
    WindowData* p = Find(parent);
    if (!p) return 0;
    list = p->children;
  }
  auto it = list.begin();
  if (childAfter != 0) {
    it = std::find(list.begin(), list.end(), childAfter);
    if (it == list.end()) return 0;
    ++it;
  }
  for (; it != list.end(); ++it) {
    WindowData* w = Find(*it);
    if (!w) continue;
    if (!className.empty() && !SameText(w->className, className)) continue;
    if (!caption.empty() && w->caption != caption) continue;
    return *it;
  }
  return 0;
}

std::string GetClassName(HWND hwnd) {
  WindowData* w = Find(hwnd);
  return w ? w->className : std::string();
}

std::string GetWindowText(HWND hwnd) {
  WindowData* w = Find(hwnd);
  return w ? w->caption : std::string();
}

void SetWindowText(HWND hwnd, std::string_view text) {
  if (WindowData* w = Find(hwnd)) w->caption = std::string(text);
}

int32_t GetWindowLong(HWND hwnd, int32_t index) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return w->proc;
    case GWL_STYLE:
      return static_cast<int32_t>(w->style);
    case GWL_EXSTYLE:
      return static_cast<int32_t>(w->exStyle);
    case GWL_ID:
      return w->id;
    case GWL_USERDATA:
      return w->userData;
    default:
      return 0;
  }
}

int32_t SetWindowLong(HWND hwnd, int32_t index, int32_t value) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  int32_t old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      if (!g_state.procs.count(value)) return 0;
      w->proc = value;
      break;
    case GWL_STYLE: {
      uint32_t before = w->style;
      w->style = static_cast<uint32_t>(value);
      // Writing the style sends no WM_SHOWWINDOW, but clearing the visible bit of the active
      // window still deactivates it.
      if ((before & WS_VISIBLE) && !(w->style & WS_VISIBLE) && g_state.active == hwnd) ActivateWindow(0);
      break;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<uint32_t>(value);
      break;
    case GWL_ID:
      w->id = value;
      break;
    case GWL_USERDATA:
      w->userData = value;
      break;
    default:
      return 0;
  }
  return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, uint32_t msg, int32_t wParam, int32_t lParam) {
  auto it = g_state.procs.find(proc);
  if (it == g_state.procs.end()) return 0;
  std::shared_ptr<WindowProcFn> fn = it->second;  // stays alive if released while it runs
  return (*fn)(hwnd, msg, wParam, lParam);
}

// WM_CLOSE destroys the window while its class procedure is still running; the shared pointer held
// by CallWindowProc keeps that procedure alive until it returns.
LRESULT DefWindowProc(HWND hwnd, uint32_t msg, int32_t, int32_t) {
  if (msg == WM_CLOSE) DestroyWindow(hwnd);
  return 0;
}

LRESULT SendMessage(HWND hwnd, uint32_t msg, int32_t wParam, int32_t lParam) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  return CallWindowProc(w->proc, hwnd, msg, wParam, lParam);
}

// Ids are handed out in order of first use: "Foo" gets 0xC000, "Bar" 0xC001, and "FOO" then gives
// 0xC000 again. An empty name gives 0 and uses up no id.
uint32_t RegisterWindowMessage(std::string_view name) {
  if (name.empty()) return 0;
  std::string key = Fold(name);
  auto it = g_state.messages.find(key);
  if (it != g_state.messages.end()) return it->second;
  uint32_t id = g_state.nextMessage++;
  g_state.messages.emplace(key, id);
  return id;
}

bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  // Negative sizes become 0, so right and bottom never lie before left and top: x 10 with width -5
  // gives left 10 and right 10.
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  SendGeometry(hwnd);
  return true;
}

void SetWindowRectSilently(HWND hwnd, RECT rect) {
  if (WindowData* w = Find(hwnd)) w->rect = rect;
}

bool GetWindowRect(HWND hwnd, RECT& rect) {
  WindowData* w = Find(hwnd);
  if (!w) {
    rect = RECT{};
    return false;
  }
  RECT r = w->rect;
  // Each ancestor shifts the rectangle by its own left and top. A child at left 5, right 15 in a
  // parent at left 100 ends up at 105 to 115.
  for (HWND p = w->parent; p != 0;) {
    WindowData* pw = Find(p);
    if (!pw) break;
    r.left += pw->rect.left;
    r.right += pw->rect.left;
    r.top += pw->rect.top;
    r.bottom += pw->rect.top;
    p = pw->parent;
  }
  rect = r;
  return true;
}

RECT GetRelativeRect(HWND hwnd) {
  WindowData* w = Find(hwnd);
  return w ? w->rect : RECT{};
}

bool GetClientRect(HWND hwnd, RECT& rect) {
  WindowData* w = Find(hwnd);
  if (!w) {
    rect = RECT{};
    return false;
  }
  rect = RECT{0, 0, w->rect.Width(), w->rect.Height()};
  return true;
}

bool ShowWindow(HWND hwnd, int32_t command) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  uint32_t before = w->style;
  switch (command) {
    case SW_HIDE:
      w->style &= ~WS_VISIBLE;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      w->style = (w->style | WS_VISIBLE | WS_MINIMIZE) & ~WS_MAXIMIZE;
      break;
    case SW_SHOWMAXIMIZED:
      w->style = (w->style | WS_VISIBLE | WS_MAXIMIZE) & ~WS_MINIMIZE;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      w->style = (w->style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
      break;
    default:
      // Any other command, SW_SHOW included, only makes the window visible and keeps a minimised
      // or maximised state.
      w->style |= WS_VISIBLE;
      break;
  }
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, visible ? 1 : 0, 0);
  if (!visible && g_state.active == hwnd) ActivateWindow(0);
  // The earlier messages may have destroyed the window, hence the fresh lookups. The exclusive-or
  // keeps only the bits that changed, so restoring a window that is already normal sends no
  // geometry messages.
  if (Find(hwnd) && ((before ^ Find(hwnd)->style) & (WS_MINIMIZE | WS_MAXIMIZE))) SendGeometry(hwnd);
  return wasVisible;
}

// A window counts as visible only if every ancestor is visible too; its own style bit alone is not
// enough.
bool IsWindowVisible(HWND hwnd) {
  for (HWND p = hwnd; p != 0;) {
    WindowData* w = Find(p);
    if (!w || !(w->style & WS_VISIBLE)) return false;
    p = w->parent;
  }
  return hwnd != 0;
}

bool IsIconic(HWND hwnd) {
  WindowData* w = Find(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

bool IsZoomed(HWND hwnd) {
  WindowData* w = Find(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

bool EnableWindow(HWND hwnd, bool enable) {
  WindowData* w = Find(hwnd);
  if (!w) return false;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  WindowData* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

HWND ActivateWindow(HWND hwnd, int32_t state) {
  if (hwnd != 0 && !Find(hwnd)) return 0;
  HWND old = g_state.active;
  if (old == hwnd) return old;
  // Set before any message goes out, so handlers already see the new active window and a nested
  // call for the same window returns at once.
  g_state.active = hwnd;
  if (old != 0) SendActivate(old, WA_INACTIVE, hwnd);
  // The handler of the old window may have activated another window or destroyed this one; the new
  // window is told only if it is still the active one.
  if (hwnd != 0 && g_state.active == hwnd)
    SendActivate(hwnd, state == WA_CLICKACTIVE ? WA_CLICKACTIVE : WA_ACTIVE, old);
  return old;
}

HWND GetActiveWindow() { return g_state.active; }

HWND SetFocus(HWND hwnd) {
  if (hwnd != 0 && !Find(hwnd)) return 0;
  HWND old = g_state.focus;
  if (old == hwnd) return old;
  // As with activation, the new focus is in place before WM_KILLFOCUS and WM_SETFOCUS; each
  // carries the other window in wParam.
  g_state.focus = hwnd;
  if (old != 0) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  if (hwnd != 0) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus() { return g_state.focus; }

// Drops everything without sending messages and restarts the counters, so handles and procedure
// numbers kept from before must not be used: the same values are given out again.
void ResetWindows() { g_state = State{}; }

}  // namespace win
