#pragma once
// Timers of the message loop (SetTimer/KillTimer).
//
// Rules callers rely on:
// - A timer fires only from the loop (DoEvents, RunFor, RunMessageLoop; message_loop.h), never
//   from SetTimer or from a clock move.
// - SetTimer with a window and id that are already armed re-arms that timer: its interval starts
//   again from now. With a callback the callback runs; without one the window gets WM_TIMER with
//   wParam = the id.
// - An interval of 0 is taken as 10 ms, as the system does with a very short interval.
// - KillTimer inside the callback stops further ticks; a timer of a destroyed window does not fire.
#include <cstdint>
#include <functional>

#include "platform/win/window.h"

namespace win {

using TimerProc = std::function<void(HWND hwnd, uint32_t id)>;

// Returns the timer's id (for hwnd 0 a new id is chosen when `id` is 0).
uint32_t SetTimer(HWND hwnd, uint32_t id, uint32_t elapseMs, TimerProc proc = {});
bool KillTimer(HWND hwnd, uint32_t id);
bool IsTimerArmed(HWND hwnd, uint32_t id);

}  // namespace win
