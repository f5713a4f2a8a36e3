/*
 * Drives the message loop on a virtual clock, so the timing tests need no real waiting and give
 * exact times. AdvanceClock only moves the clock, DoEvents runs what is queued or due, and RunFor
 * and RunMessageLoop move time and run the work together. Handlers note what reached them and
 * when, and the tests compare those notes.
 */
#include "platform/win/message_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/timer.h"

namespace {

using namespace win;

class MessageLoopTest : public ::testing::Test {
 protected:
  WindowsScope windows;
  MessageLoopScope loop;
};

TEST_F(MessageLoopTest, PostedWorkWaitsForTheLoopAndRunsInOrder) {
  HWND h = CreateWindowEx("Form", "", 0, 0);
  std::vector<std::string> log;
  SetWindowOwnerHandler(h, [&](HWND, uint32_t msg, int32_t wp, int32_t) {
    if (msg == WM_USER) log.push_back("msg" + std::to_string(wp));
    return 0;
  });
  PostMessage(h, WM_USER, 1);
  PostTask([&] {
    log.push_back("task");
    PostTask([&] { log.push_back("posted by task"); });
  });
  PostMessage(h, WM_USER, 2);
  EXPECT_TRUE(log.empty());
  // Work posted while the loop runs is done in the same call, behind what was already queued:
  // three items plus the one posted by the task make 4.
  EXPECT_EQ(DoEvents(), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"msg1", "task", "msg2", "posted by task"}));
  EXPECT_EQ(DoEvents(), 0);
  // A message to a window destroyed before the loop runs is dropped.
  PostMessage(h, WM_USER, 3);
  DestroyWindow(h);
  DoEvents();
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(MessageLoopTest, TimersFireOnlyFromTheLoopAtVirtualTime) {
  int ticks = 0;
  SetTimer(0, 1, 500, [&](HWND, uint32_t) { ++ticks; });
  AdvanceClock(499);
  EXPECT_EQ(DoEvents(), 0);
  AdvanceClock(1);
  EXPECT_EQ(ticks, 0);  // due, but the loop has not run
  DoEvents();
  EXPECT_EQ(ticks, 1);
  RunFor(2000);
  // The next ticks fall at 1000, 1500, 2000 and 2500, four more after the one at 500.
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(NowMs(), 2500);
  // Late by several intervals: one tick, then the next one interval later.
  AdvanceClock(5000);
  DoEvents();
  EXPECT_EQ(ticks, 6);
  // The late tick ran at 7500, so the next is due at 8000 and the clock now stops at 7999.
  AdvanceClock(499);
  DoEvents();
  EXPECT_EQ(ticks, 6);
}

TEST_F(MessageLoopTest, ReArmingRestartsTheIntervalAndKillInsideTheCallbackStops) {
  HWND h = CreateWindowEx("Timer", "", 0, 0);
  std::vector<int64_t> at;
  SetWindowOwnerHandler(h, [&](HWND, uint32_t msg, int32_t wp, int32_t) {
    if (msg == WM_TIMER && wp == 7) {
      at.push_back(NowMs());
      if (at.size() == 2) KillTimer(h, 7);
    }
    return 0;
  });
  SetTimer(h, 7, 2000);
  RunFor(1500);
  // This drops the tick due at 2000. The next ones come at 1500 + 2000 = 3500 and at 5500, where
  // the handler kills the timer.
  SetTimer(h, 7, 2000);  // re-armed at 1500
  RunFor(10000);
  EXPECT_EQ(at, (std::vector<int64_t>{3500, 5500}));
  EXPECT_FALSE(IsTimerArmed(h, 7));
}

TEST_F(MessageLoopTest, TimerOfADestroyedWindowDoesNotFire) {
  HWND h = CreateWindowEx("Timer", "", 0, 0);
  int ticks = 0;
  SetTimer(h, 1, 100, [&](HWND, uint32_t) { ++ticks; });
  DestroyWindow(h);
  RunFor(1000);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(HasPendingWork());
}

TEST_F(MessageLoopTest, RunMessageLoopEndsWhenNothingIsLeftOrOnQuit) {
  std::vector<int64_t> at;
  SetTimer(0, 1, 2000, [&](HWND, uint32_t id) {
    at.push_back(NowMs());
    // A timer left armed would count as pending work, and RunMessageLoop would not return.
    KillTimer(0, id);
  });
  RunMessageLoop();
  EXPECT_EQ(at, (std::vector<int64_t>{2000}));
  int ticks = 0;
  SetTimer(0, 2, 100, [&](HWND, uint32_t) {
    if (++ticks == 3) QuitMessageLoop();
  });
  RunMessageLoop();
  EXPECT_EQ(ticks, 3);
  // The clock runs on from the first loop: 2000 ms plus three ticks of 100 ms.
  EXPECT_DOUBLE_EQ(SecondsSinceMidnight(), 2.3);
}

TEST_F(MessageLoopTest, ResetClearsQueueTimersAndClock) {
  int ran = 0;
  PostTask([&] { ++ran; });
  SetTimer(0, 1, 10, [&](HWND, uint32_t) { ++ran; });
  AdvanceClock(50);
  ResetMessageLoop();
  EXPECT_EQ(NowMs(), 0);
  RunFor(1000);
  EXPECT_EQ(ran, 0);
}

}  // namespace
