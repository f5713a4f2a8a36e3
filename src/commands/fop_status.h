#pragma once
// FOPStatus: the progress window of the global commands: a bar, a growing log of step texts and
// error lines, and a Close button.
//
// Rules:
// - ShowProgress never fails towards its caller: the window is a display only. A maximum or value
//   the bar refuses leaves that property as it was.
// - A text equal to the one logged last (also before the window was last closed) is not logged
//   again; it only moves the bar.
// - The window closes itself 2000 ms after a report whose value reached its maximum, unless the
//   report disables auto-hide or, since the window was last loaded, a report with the maximum -1
//   (a script error line) came; then it stays until Close. The timer runs on the message loop
//   only, so nothing closes while a command runs.
// - One window per thread (FOPStatusWindow); ResetFOPStatusWindow drops it (tests).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

class FOPStatus : public ui::Form {
 public:
  static constexpr int32_t kCloseDelayMs = 2000;

  FOPStatus();

  vb::Variant ShowProgress(const std::string& Message, int32_t Max, int32_t val, const vb::ObjectPtr& Parent = nullptr,
                           bool cancel = false, bool DisableAutoHide = false);
  void Terminate(bool AutoHide);

  void cmdClose_Click();
  void tmr_Timer();

  const std::string& LastMessage() const { return lastMessage_; }
  bool KeepOpen() const { return keepOpen_; }
  int16_t CloseFlag() const { return closeFlag_; }

  // The controls while the window is loaded (nullptr otherwise).
  std::shared_ptr<ui::ProgressBar> pb() const;
  std::shared_ptr<ui::RichTextBox> rtbMessage() const;
  std::shared_ptr<ui::CommandButton> cmdClose() const;
  std::shared_ptr<ui::CommandButton> cmdCancel() const;
  std::shared_ptr<ui::Timer> tmr() const;

 protected:
  void CreateControls() override;

 private:
  void StartCloseTimer();
  template <class T>
  std::shared_ptr<T> Find(const char* name) const {
    return IsLoaded() ? std::dynamic_pointer_cast<T>(FindControl(name)) : nullptr;
  }

  std::string lastMessage_;
  int16_t closeFlag_ = 0;
  bool keepOpen_ = false;
  std::vector<ui::Subscription> subscriptions_;
  ui::Subscription loadSubscription_;
};

// The component's one progress window on this thread, created on first use.
FOPStatus& FOPStatusWindow();
void ResetFOPStatusWindow();
