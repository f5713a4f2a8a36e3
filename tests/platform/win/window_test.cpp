/*
 * Checks the emulated window tree and its message delivery through the Win32-style calls. Each
 * test creates windows, changes them by handle and reads the effect back from the calls or from a
 * log that its handlers fill. A message goes to the window's current procedure; a sub-classing
 * procedure reaches the owner handler only by calling the procedure it replaced. Handles,
 * procedures and message numbers are shared state, which the fixture's scope object confines to
 * one test.
 */
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace win;

class WindowTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture for each test, so this scope is too. The test of registered
  // messages relies on it: its first name must get 0xC000 although another test registers a name
  // as well.
  WindowsScope scope;
};

TEST_F(WindowTest, SetParentReturnsThePreviousParentAndRefusesCycles) {
  HWND studio = CreateWindowEx("ZVStudio", "Studio", WS_VISIBLE, 0);
  HWND form = CreateWindowEx("ThunderFormDC", "Editor", 0, 0);
  HWND child = CreateWindowEx("Static", "", 0, form);
  // The form had no parent, so 0 is a success here. A refusal also returns 0, which is why the
  // parent is read back after the refused calls below.
  EXPECT_EQ(SetParent(form, studio), 0);
  EXPECT_EQ(SetParent(form, 0), studio);
  EXPECT_EQ(GetParent(form), 0);
  // A window can not move below its own child, nor below a window that does not exist.
  EXPECT_EQ(SetParent(form, child), 0);
  EXPECT_EQ(GetParent(form), 0);
  EXPECT_EQ(SetParent(form, 0x7777), 0);
  EXPECT_EQ(GetParent(child), form);
  // Destroying a window takes its children along, and both handles go stale.
  EXPECT_TRUE(DestroyWindow(form));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(SetParent(form, studio), 0);
}

TEST_F(WindowTest, StyleBitsAndStaleHandles) {
  HWND h = CreateWindowEx("ThunderFormDC", "", WS_CAPTION, 0);
  int32_t old = GetWindowLong(h, GWL_STYLE);
  EXPECT_EQ(SetWindowLong(h, GWL_STYLE, old | static_cast<int32_t>(0x80880000u)), old);
  // The added bits include the sign bit, so the signed result is compared as unsigned.
  EXPECT_EQ(static_cast<uint32_t>(GetWindowLong(h, GWL_STYLE)), WS_CAPTION | 0x80880000u);
  DestroyWindow(h);
  EXPECT_EQ(GetWindowLong(h, GWL_STYLE), 0);
  // Filled with other values first, to show that a failed call clears the rectangle.
  RECT r{1, 2, 3, 4};
  EXPECT_FALSE(GetWindowRect(h, r));
  EXPECT_EQ(r, RECT{});
}

TEST_F(WindowTest, FindWindowExByClassAfterAChild) {
  HWND main = CreateWindowEx("ZVStudioMain", "Studio", WS_VISIBLE, 0);
  HWND bar = CreateWindowEx("ToolbarWindow32", "", 0, main);
  HWND mdi1 = CreateWindowEx("MDIClient", "", 0, main, RECT{0, 40, 800, 600});
  HWND mdi2 = CreateWindowEx("MDIClient", "", 0, main);
  // The second argument is the child after which the search starts, 0 for the first one; class
  // names match without regard to case.
  EXPECT_EQ(FindWindowEx(main, 0, "mdiclient"), mdi1);
  EXPECT_EQ(FindWindowEx(main, mdi1, "MDIClient"), mdi2);
  EXPECT_EQ(FindWindowEx(main, mdi2, "MDIClient"), 0);
  EXPECT_EQ(FindWindowEx(main, 0, "ToolbarWindow32"), bar);
  // Parent 0 searches the top-level windows, and a given title must match too.
  EXPECT_EQ(FindWindowEx(0, 0, "ZVStudioMain", "Studio"), main);
  EXPECT_EQ(FindWindowEx(main, 0, "Nothing"), 0);
}

TEST_F(WindowTest, GetWindowRectIsInScreenCoordinatesAndMoveWindowSendsSize) {
  HWND main = CreateWindowEx("Main", "", 0, 0, RECT{100, 50, 1100, 850});
  HWND mdi = CreateWindowEx("MDIClient", "", 0, main, RECT{0, 40, 1000, 800});
  RECT r;
  ASSERT_TRUE(GetWindowRect(mdi, r));
  // The child's rectangle is relative to its parent at 100, 50: left 0 + 100, top 40 + 50, right
  // 1000 + 100, bottom 800 + 50.
  EXPECT_EQ(r, (RECT{100, 90, 1100, 850}));
  std::vector<std::pair<uint32_t, int32_t>> seen;
  SetWindowOwnerHandler(mdi, [&](HWND, uint32_t msg, int32_t, int32_t lParam) {
    seen.push_back({msg, lParam});
    return 0;
  });
  EXPECT_TRUE(MoveWindow(mdi, 0, 0, 640, 480));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<uint32_t, int32_t>{WM_MOVE, 0}));
  // WM_SIZE carries the width in the low word and the height in the high word; WM_MOVE packs the
  // position alike, so 0, 0 gives 0.
  EXPECT_EQ(seen[1], (std::pair<uint32_t, int32_t>{WM_SIZE, 640 | (480 << 16)}));
  EXPECT_EQ(GetRelativeRect(mdi), (RECT{0, 0, 640, 480}));
}

// A chain of sub-classing handlers, each passing on to the procedure it replaced.
TEST_F(WindowTest, SubclassChainPassesMessagesOnToThePreviousProcedure) {
  HWND h = CreateWindowEx("ThunderFormDC", "", 0, 0);
  std::vector<std::string> log;
  SetWindowOwnerHandler(h, [&](HWND, uint32_t msg, int32_t wp, int32_t) {
    log.push_back("owner " + std::to_string(msg) + "/" + std::to_string(wp));
    return 0;
  });
  // Declared ahead of the handlers, which capture them by reference: the previous procedure is
  // known only once SetWindowLong has put the new one in.
  WNDPROC firstPrev = 0, secondPrev = 0;
  WNDPROC first = ProcAddress([&](HWND hwnd, uint32_t msg, int32_t wp, int32_t lp) {
    log.push_back("first");
    return CallWindowProc(firstPrev, hwnd, msg, wp, lp);
  });
  WNDPROC second = ProcAddress([&](HWND hwnd, uint32_t msg, int32_t wp, int32_t lp) {
    log.push_back("second");
    if (msg == WM_USER + 1) return 42;  // swallowed here
    return CallWindowProc(secondPrev, hwnd, msg, wp, lp);
  });
  WNDPROC classProc = GetWindowLong(h, GWL_WNDPROC);
  // The procedure set last is called first, so a message runs through second, first, the class
  // procedure and then the owner handler.
  firstPrev = SetWindowLong(h, GWL_WNDPROC, first);
  secondPrev = SetWindowLong(h, GWL_WNDPROC, second);
  EXPECT_EQ(firstPrev, classProc);
  EXPECT_EQ(secondPrev, first);
  uint32_t editors = RegisterWindowMessage("ZV_EDITORS");
  SendMessage(h, editors, 7, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "owner " + std::to_string(editors) + "/7"}));
  log.clear();
  // The 42 comes back to the sender, and neither first nor the owner handler sees the message.
  EXPECT_EQ(SendMessage(h, WM_USER + 1), 42);
  EXPECT_EQ(log, (std::vector<std::string>{"second"}));
  // Unhooking in reverse order restores the class procedure.
  EXPECT_EQ(SetWindowLong(h, GWL_WNDPROC, secondPrev), second);
  EXPECT_EQ(SetWindowLong(h, GWL_WNDPROC, firstPrev), first);
  EXPECT_EQ(GetWindowLong(h, GWL_WNDPROC), classProc);
  // A procedure number that is not registered is refused.
  EXPECT_EQ(SetWindowLong(h, GWL_WNDPROC, 12345), 0);
  EXPECT_EQ(GetWindowLong(h, GWL_WNDPROC), classProc);
}

TEST_F(WindowTest, RegisteredMessagesStartAt0xC000AndRepeatForTheSameName) {
  uint32_t a = RegisterWindowMessage("ZV_EDITORS");
  uint32_t b = RegisterWindowMessage("Other");
  EXPECT_EQ(a, 0xC000u);
  EXPECT_EQ(b, 0xC001u);
  EXPECT_EQ(RegisterWindowMessage("zv_editors"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(WindowTest, ActivationSendsInactiveToTheOldWindowThenActiveToTheNew) {
  HWND a = CreateWindowEx("Form", "a", WS_VISIBLE, 0);
  HWND b = CreateWindowEx("Form", "b", WS_VISIBLE, 0);
  std::vector<std::string> log;
  auto watch = [&](const char* name) {
    // The name is captured by value because the parameter is gone once watch returns; the log
    // outlives both handlers.
    return [&log, name](HWND, uint32_t msg, int32_t wp, int32_t) {
      if (msg == WM_ACTIVATE) log.push_back(std::string(name) + ":" + std::to_string(wp));
      return 0;
    };
  };
  SetWindowOwnerHandler(a, watch("a"));
  SetWindowOwnerHandler(b, watch("b"));
  ActivateWindow(a);
  ActivateWindow(b, WA_CLICKACTIVE);
  ActivateWindow(b);  // already active: nothing
  ShowWindow(a, SW_MINIMIZE);
  ActivateWindow(a);       // a minimised window gets the state in the low word and 1 above it
  ShowWindow(a, SW_HIDE);  // hiding the active window deactivates it
  // Minimising the inactive a logs nothing. Activating it then sends 0 to b and 1 + (1 << 16) =
  // 65537 to a.
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:0", "b:2", "b:0", "a:65537", "a:0"}));
  // Hiding the active window does not pass the activation on to b, though b is still visible.
  EXPECT_EQ(GetActiveWindow(), 0);
  EXPECT_TRUE(IsIconic(a));
  ShowWindow(a, SW_RESTORE);
  EXPECT_FALSE(IsIconic(a));
  EXPECT_TRUE(IsWindowVisible(a));
}

}  // namespace
