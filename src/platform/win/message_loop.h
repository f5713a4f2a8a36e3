#pragma once
// The thread's message loop: posted messages and tasks, timers (timer.h) and the clock they run on.
//
// Rules callers rely on:
// - Nothing posted runs before the loop runs: PostMessage and PostTask only queue. DoEvents (the
//   original's DoEvents) dispatches everything queued and every timer that is due, in the order
//   they became due (posted work first, in posting order), and returns how much it ran; work that
//   this dispatch posts runs in the same DoEvents, timers due again only in a later one.
// - The clock is virtual unless the host switches it to real time: virtual time moves only by
//   AdvanceClock or RunFor, so a test decides when a timer is due. RunFor(ms) walks virtual time to
//   each due timer in turn and dispatches it there, then to the end, so a 500 ms timer fires four
//   times in RunFor(2000).
// - A late timer fires once, not once per missed interval (as Windows coalesces WM_TIMER), and its
//   next tick is one interval after it fired.
// - RunMessageLoop is the host's loop: it dispatches and sleeps until QuitMessageLoop (or the
//   predicate) ends it; with the virtual clock it advances the clock to the next due timer instead
//   of sleeping, and returns when nothing is left to do.
// - State is per thread; ResetMessageLoop (or a MessageLoopScope) empties the queue, drops every
//   timer and sets the virtual clock back to 0.
#include <cstdint>
#include <functional>

#include "platform/win/window.h"

namespace win {

// Milliseconds on the loop's clock.
int64_t NowMs();
// Seconds since midnight on the loop's clock (the original's Timer function); virtual time starts
// at midnight.
double SecondsSinceMidnight();
void UseRealClock(bool real);
bool IsRealClock();
// Moves the virtual clock forward (no effect on a real clock); runs nothing.
void AdvanceClock(int64_t ms);

bool PostMessage(HWND hwnd, uint32_t msg, int32_t wParam = 0, int32_t lParam = 0);
void PostTask(std::function<void()> task);

int DoEvents();
// Virtual time: dispatch everything due within the next `ms` milliseconds, at the time it is due.
int RunFor(int64_t ms);
// Runs the loop until `done` returns true (checked after every dispatch) or QuitMessageLoop; with
// the virtual clock also when nothing is queued and no timer is armed.
void RunMessageLoop(std::function<bool()> done = {});
void QuitMessageLoop();

// The earliest due time of an armed timer, or -1.
int64_t NextTimerDue();
bool HasPendingWork();

void ResetMessageLoop();

class MessageLoopScope {
 public:
  MessageLoopScope() { ResetMessageLoop(); }
  ~MessageLoopScope() { ResetMessageLoop(); }
  MessageLoopScope(const MessageLoopScope&) = delete;
  MessageLoopScope& operator=(const MessageLoopScope&) = delete;
};

}  // namespace win
