#include "commands/fop_status.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/win/message_loop.h"

namespace {

class ProgressWindow : public ::testing::Test {
 protected:
  void TearDown() override { ResetFOPStatusWindow(); }
  std::string Log() { return w.rtbMessage() ? w.rtbMessage()->Text() : std::string("<unloaded>"); }

  win::MessageLoopScope loop;
  FOPStatus& w = FOPStatusWindow();
};

TEST_F(ProgressWindow, ClosesTwoSecondsAfterTheWorkIsComplete) {
  w.ShowProgress("Insert Fonts", 3, 1);
  w.ShowProgress("Insert Fonts", 3, 2);  // the same text moves only the bar
  w.ShowProgress("Done", 3, 3);
  EXPECT_EQ(w.Caption(), "Status");
  EXPECT_TRUE(w.Visible());
  EXPECT_FALSE(w.cmdCancel()->Visible());
  EXPECT_EQ(Log(), "Insert Fonts\r\nDone\r\n");
  EXPECT_EQ(w.pb()->Max(), 3);
  EXPECT_EQ(w.pb()->Value(), 3);
  win::RunFor(FOPStatus::kCloseDelayMs - 1);
  EXPECT_TRUE(w.IsLoaded());
  win::RunFor(1);
  EXPECT_FALSE(w.IsLoaded());
  // The last text survives the closing: repeating it logs nothing.
  w.ShowProgress("Done", 1, 0);
  EXPECT_EQ(Log(), "");
  w.ShowProgress("Next", 0, 0);  // nothing to do counts as complete
  EXPECT_EQ(Log(), "Next\r\n");
  win::RunFor(FOPStatus::kCloseDelayMs);
  EXPECT_FALSE(w.IsLoaded());
}

TEST_F(ProgressWindow, AnErrorLineKeepsTheWindowOpenUntilClose) {
  w.ShowProgress("Insert Index texts", 4, 1);
  w.ShowProgress("Error 513 in script line 4: Error inserting Index text: A.b", -1, 0);
  EXPECT_EQ(w.pb()->Max(), 4);  // -1 is refused by the bar
  EXPECT_EQ(w.pb()->Value(), 0);
  w.ShowProgress("Insert Index texts", 4, 4);
  win::RunFor(10 * FOPStatus::kCloseDelayMs);
  ASSERT_TRUE(w.IsLoaded());
  EXPECT_EQ(
      Log(),
      "Insert Index texts\r\nError 513 in script line 4: Error inserting Index text: A.b\r\nInsert Index texts\r\n");
  w.cmdClose()->UserClick();
  EXPECT_FALSE(w.IsLoaded());
  // The next load starts without keep-open.
  w.ShowProgress("Fresh", 1, 1);
  win::RunFor(FOPStatus::kCloseDelayMs);
  EXPECT_FALSE(w.IsLoaded());
}

TEST_F(ProgressWindow, AutoHideCanBeDisabledAndTerminateArmsTheClose) {
  w.ShowProgress("Step", 1, 1, nullptr, true, true);
  EXPECT_TRUE(w.cmdCancel()->Visible());
  win::RunFor(3 * FOPStatus::kCloseDelayMs);
  EXPECT_TRUE(w.IsLoaded());
  w.Terminate(false);
  win::RunFor(FOPStatus::kCloseDelayMs);
  EXPECT_FALSE(w.IsLoaded());
  // Terminate on a closed window loads it invisibly and lets it close itself.
  w.Terminate(true);
  EXPECT_TRUE(w.IsLoaded());
  EXPECT_FALSE(w.Visible());
  win::RunFor(FOPStatus::kCloseDelayMs);
  EXPECT_FALSE(w.IsLoaded());
}

}  // namespace

// A thread that arms the close timer before its message loop ever ran ends cleanly: the window is
// torn down before the loop and window data it still uses (a crash under the sanitizers before).
TEST(ProgressWindowThread, EndsCleanlyWhenTheLoopNeverRan) {
  bool armed = false;
  std::thread worker([&] {
    FOPStatusWindow().Terminate(true);
    armed = FOPStatusWindow().IsLoaded();
  });
  worker.join();
  EXPECT_TRUE(armed);
}
