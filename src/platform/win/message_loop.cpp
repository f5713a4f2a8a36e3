/*
 * Runs one thread's queue of posted messages and tasks, together with its timers, on a clock that
 * is either virtual or real. Posting and SetTimer only record work; DoEvents runs it, and RunFor
 * and RunMessageLoop call DoEvents repeatedly while moving the virtual clock or sleeping. All
 * state sits in one thread-local object, so there are no locks and a thread reaches only its own
 * loop.
 */
#include "platform/win/message_loop.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <map>
#include <thread>

#include "platform/win/timer.h"

namespace win {
namespace {

struct Posted {
  HWND hwnd = 0;
  uint32_t msg = 0;
  int32_t wParam = 0;
  int32_t lParam = 0;
  std::function<void()> task;
};

struct TimerData {
  uint32_t interval = 0;
  int64_t due = 0;
  uint64_t seq = 0;  // arming order, for timers due at the same moment
  TimerProc proc;
};

struct LoopState {
  bool realClock = false;
  // Under the real clock this is the offset added to the time elapsed since realStart.
  int64_t virtualNow = 0;
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
  std::deque<Posted> queue;
  std::map<std::pair<HWND, uint32_t>, TimerData> timers;
  uint64_t nextSeq = 1;
  uint32_t nextFreeId = 0x7F00;
  bool quit = false;
  ~LoopState();
};

// Set when the thread's loop state is torn down at thread exit. Windows and timers kept in other
// thread data (a progress window, say) may be destroyed after it; their clean-up then does nothing.
// A plain bool has no destructor, so it stays readable to the end.
thread_local bool g_loopGone = false;
thread_local LoopState g_loop;

LoopState::~LoopState() {
  // ResetMessageLoop assigns from a temporary whose destructor runs as well; without this test a
  // reset would mark the loop as gone.
  if (this == &g_loop) g_loopGone = true;
}

int RunQueue() {
  int ran = 0;
  while (!g_loop.queue.empty()) {
    // The entry leaves the queue before it runs, so its handler can post more or call DoEvents
    // itself.
    Posted p = std::move(g_loop.queue.front());
    g_loop.queue.pop_front();
    if (p.task) {
      p.task();
    } else if (IsWindow(p.hwnd)) {
      SendMessage(p.hwnd, p.msg, p.wParam, p.lParam);
    }
    ++ran;
  }
  return ran;
}

int RunDueTimers() {
  int64_t now = NowMs();
  // Keys are collected first because a handler may add or remove timers while the map would be
  // iterated.
  std::vector<std::pair<uint64_t, std::pair<HWND, uint32_t>>> due;
  for (auto& [key, t] : g_loop.timers)
    if (t.due <= now) due.push_back({t.seq, key});
  std::sort(due.begin(), due.end());
  int ran = 0;
  for (auto& [seq, key] : due) {
    auto it = g_loop.timers.find(key);
    if (it == g_loop.timers.end() || it->second.seq != seq) continue;  // killed or re-armed meanwhile
    if (key.first != 0 && !IsWindow(key.first)) {
      g_loop.timers.erase(it);
      continue;
    }
    // Re-armed before the call and from now, not from the old due time: a 500 ms timer due at 500
    // but run at 1800 is next due at 2300. The handler may kill its timer, which ends the
    // iterator, so the procedure is copied too.
    it->second.due = now + it->second.interval;
    TimerProc proc = it->second.proc;
    if (proc)
      proc(key.first, key.second);
    else
      SendMessage(key.first, WM_TIMER, static_cast<int32_t>(key.second), 0);
    ++ran;
  }
  return ran;
}

}  // namespace

int64_t NowMs() {
  if (!g_loop.realClock) return g_loop.virtualNow;
  auto d = std::chrono::steady_clock::now() - g_loop.realStart;
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count() + g_loop.virtualNow;
}

double SecondsSinceMidnight() {
  if (g_loop.realClock) {
    auto now = std::chrono::system_clock::now();
    auto t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0;
  }
  return static_cast<double>(g_loop.virtualNow % 86400000) / 1000.0;
}

void UseRealClock(bool real) {
  if (real == g_loop.realClock) return;
  // Read before the switch, since NowMs depends on the mode. The clock then continues from the
  // same value and due times stay comparable.
  int64_t now = NowMs();
  g_loop.realClock = real;
  g_loop.realStart = std::chrono::steady_clock::now();
  g_loop.virtualNow = now;
}

bool IsRealClock() { return g_loop.realClock; }

void AdvanceClock(int64_t ms) {
  if (!g_loop.realClock && ms > 0) g_loop.virtualNow += ms;
}

bool PostMessage(HWND hwnd, uint32_t msg, int32_t wParam, int32_t lParam) {
  // The flag is tested first because g_loop must not be touched after its destruction.
  if (g_loopGone || (hwnd != 0 && !IsWindow(hwnd))) return false;
  g_loop.queue.push_back(Posted{hwnd, msg, wParam, lParam, {}});
  return true;
}

void PostTask(std::function<void()> task) {
  if (task && !g_loopGone) g_loop.queue.push_back(Posted{0, 0, 0, 0, std::move(task)});
}

int DoEvents() {
  int ran = RunQueue();
  ran += RunDueTimers();
  // Picks up what the timer handlers posted.
  ran += RunQueue();
  return ran;
}

int RunFor(int64_t ms) {
  int ran = DoEvents();
  if (g_loop.realClock) {
    auto end = NowMs() + ms;
    while (NowMs() < end) {
      ran += DoEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ran;
  }
  int64_t end = g_loop.virtualNow + ms;
  for (;;) {
    int64_t next = NextTimerDue();
    if (next < 0 || next > end) break;
    if (next > g_loop.virtualNow) g_loop.virtualNow = next;
    ran += DoEvents();
  }
  // A handler may have advanced the clock beyond the end; max keeps it from going back.
  g_loop.virtualNow = std::max(g_loop.virtualNow, end);
  ran += DoEvents();
  return ran;
}

void RunMessageLoop(std::function<bool()> done) {
  // A quit asked for before the loop starts has no effect; clearing it again at the end lets an
  // outer loop go on.
  g_loop.quit = false;
  for (;;) {
    DoEvents();
    if (g_loop.quit || (done && done())) break;
    if (g_loop.realClock) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    int64_t next = NextTimerDue();
    if (g_loop.queue.empty() && next < 0) break;
    if (next > g_loop.virtualNow) g_loop.virtualNow = next;
  }
  g_loop.quit = false;
}

void QuitMessageLoop() { g_loop.quit = true; }

int64_t NextTimerDue() {
  int64_t best = -1;
  for (auto& [key, t] : g_loop.timers) {
    // Timers of destroyed windows stay in the map until due, but alone they must not keep the loop
    // running.
    if (key.first != 0 && !IsWindow(key.first)) continue;
    if (best < 0 || t.due < best) best = t.due;
  }
  return best;
}

bool HasPendingWork() { return !g_loop.queue.empty() || NextTimerDue() >= 0; }

void ResetMessageLoop() { g_loop = LoopState{}; }

uint32_t SetTimer(HWND hwnd, uint32_t id, uint32_t elapseMs, TimerProc proc) {
  if (g_loopGone || (hwnd != 0 && !IsWindow(hwnd))) return 0;
  if (hwnd == 0 && id == 0) id = g_loop.nextFreeId++;
  // With an interval of 0 a timer would be due again at the same virtual time, and RunFor would
  // never get past it.
  if (elapseMs == 0) elapseMs = 10;
  TimerData& t = g_loop.timers[{hwnd, id}];
  t.interval = elapseMs;
  t.due = NowMs() + elapseMs;
  // A fresh number tells a running RunDueTimers that the timer it collected was re-armed.
  t.seq = g_loop.nextSeq++;
  t.proc = std::move(proc);
  return id;
}

bool KillTimer(HWND hwnd, uint32_t id) { return !g_loopGone && g_loop.timers.erase({hwnd, id}) > 0; }

bool IsTimerArmed(HWND hwnd, uint32_t id) { return !g_loopGone && g_loop.timers.count({hwnd, id}) > 0; }

}  // namespace win
