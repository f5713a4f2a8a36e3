#pragma once
// The window model: handles, parents, style bits, rectangles, show state, activation and
// sub-classing, as the component's window code expects them of the system.
//
// Rules callers rely on:
// - Handles are Longs (HWND); 0 is no window. A destroyed handle is no window any more: calls on it
//   fail quietly (0, False or an empty rectangle), as they do on a stale handle.
// - SetParent returns the previous parent (0 for a top-level window); the parent must be a window
//   or 0, and a window can not become its own ancestor (both fail with 0 and change nothing).
// - Rectangles are in pixels (96 dpi, 15 twips to the pixel). GetWindowRect is in screen
//   coordinates (the parent chain's positions added up); MoveWindow takes coordinates relative to
//   the parent and sends WM_MOVE and WM_SIZE (lParam = width | height << 16) through the window's
//   procedure chain, as does every other change of position and size.
// - Window procedures are values: ProcAddress turns a handler into a Long procedure number (the
//   original's AddressOf). GetWindowLong(GWL_WNDPROC) reads the installed number, SetWindowLong
//   installs another and returns the one it replaced; a handler passes a message on with
//   CallWindowProc and the number it replaced. The first procedure of every window is its class
//   procedure: it hands the message to the window's owner (SetWindowOwnerHandler) and then does the
//   default processing (0 for unknown messages).
// - SendMessage calls the installed procedure at once; PostMessage queues the message for the
//   message loop (message_loop.h).
// - Activation: ActivateWindow makes a window the active one and sends WM_ACTIVATE with state 0
//   (WA_INACTIVE) to the window that was active before (lParam = the new window), then state 1 or 2
//   (WA_ACTIVE, WA_CLICKACTIVE) to the new one (lParam = the old one). A minimised window gets the
//   state in the low word and 1 in the high word. Activating the active window again sends nothing.
//   Hiding or destroying the active window deactivates it.
// - RegisterWindowMessage gives ids from 0xC000 on; the same name (without regard to case) gives the
//   same id.
// - FindWindowEx finds a child by class name (without regard to case) and optional caption, after a
//   given child or from the first; children are kept in creation order.
// - The model is per thread; ResetWindows (or a WindowsScope) clears it for a test.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

using HWND = int32_t;
using LRESULT = int32_t;
using WNDPROC = int32_t;

inline constexpr int32_t GWL_WNDPROC = -4;
inline constexpr int32_t GWL_ID = -12;
inline constexpr int32_t GWL_STYLE = -16;
inline constexpr int32_t GWL_EXSTYLE = -20;
inline constexpr int32_t GWL_USERDATA = -21;

inline constexpr uint32_t WS_POPUP = 0x80000000u;
inline constexpr uint32_t WS_CHILD = 0x40000000u;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000u;
inline constexpr uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr uint32_t WS_DISABLED = 0x08000000u;
inline constexpr uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr uint32_t WS_BORDER = 0x00800000u;
inline constexpr uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000u;
inline constexpr uint32_t WS_MAXIMIZE = 0x01000000u;

inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_USER = 0x0400;

inline constexpr int32_t WA_INACTIVE = 0;
inline constexpr int32_t WA_ACTIVE = 1;
inline constexpr int32_t WA_CLICKACTIVE = 2;

inline constexpr int32_t SW_HIDE = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_SHOWMINIMIZED = 2;
inline constexpr int32_t SW_SHOWMAXIMIZED = 3;
inline constexpr int32_t SW_SHOW = 5;
inline constexpr int32_t SW_MINIMIZE = 6;
inline constexpr int32_t SW_RESTORE = 9;

inline constexpr int32_t kTwipsPerPixel = 15;

struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const RECT&) const = default;
};

using WindowProcFn = std::function<LRESULT(HWND, uint32_t msg, int32_t wParam, int32_t lParam)>;

// A procedure number for a handler (AddressOf); the number stays valid until ReleaseProc.
WNDPROC ProcAddress(WindowProcFn fn);
void ReleaseProc(WNDPROC proc);

// Create a window of a class; `rect` is relative to the parent. Style WS_VISIBLE makes it visible.
HWND CreateWindowEx(std::string_view className, std::string_view caption, uint32_t style, HWND parent, RECT rect = {});
// Destroys the window and its children (children first). False for no window.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

// The owner's handler sees every message that reaches the class procedure (the end of the chain).
void SetWindowOwnerHandler(HWND hwnd, WindowProcFn handler);

HWND SetParent(HWND hwnd, HWND newParent);
HWND GetParent(HWND hwnd);
// Children in creation order.
std::vector<HWND> GetChildren(HWND hwnd);
HWND FindWindowEx(HWND parent, HWND childAfter, std::string_view className, std::string_view caption = {});
std::string GetClassName(HWND hwnd);
std::string GetWindowText(HWND hwnd);
void SetWindowText(HWND hwnd, std::string_view text);

int32_t GetWindowLong(HWND hwnd, int32_t index);
// Returns the previous value; for GWL_WNDPROC the procedure it replaced (0 and nothing changed for a
// procedure number that is not registered).
int32_t SetWindowLong(HWND hwnd, int32_t index, int32_t value);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, uint32_t msg, int32_t wParam, int32_t lParam);
// The default processing of a message (what the class procedure does after the owner's handler).
LRESULT DefWindowProc(HWND hwnd, uint32_t msg, int32_t wParam, int32_t lParam);
LRESULT SendMessage(HWND hwnd, uint32_t msg, int32_t wParam = 0, int32_t lParam = 0);

uint32_t RegisterWindowMessage(std::string_view name);

bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint = true);
// Position relative to the parent, without messages (for the owner keeping its own geometry in step).
void SetWindowRectSilently(HWND hwnd, RECT rect);
// Screen coordinates; false (and an empty rectangle) for no window.
bool GetWindowRect(HWND hwnd, RECT& rect);
// Relative to the parent.
RECT GetRelativeRect(HWND hwnd);
// The client area of a window, from 0,0.
bool GetClientRect(HWND hwnd, RECT& rect);

bool ShowWindow(HWND hwnd, int32_t command);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);

// Makes hwnd the active window (see above); state WA_ACTIVE or WA_CLICKACTIVE. 0 deactivates.
HWND ActivateWindow(HWND hwnd, int32_t state = WA_ACTIVE);
HWND GetActiveWindow();
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Clears every window and procedure of this thread.
void ResetWindows();

class WindowsScope {
 public:
  WindowsScope() { ResetWindows(); }
  ~WindowsScope() { ResetWindows(); }
  WindowsScope(const WindowsScope&) = delete;
  WindowsScope& operator=(const WindowsScope&) = delete;
};

}  // namespace win
