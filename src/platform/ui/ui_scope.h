#pragma once
// One guard for a test of anything with widgets: on entry and on exit it clears the window model,
// the message loop (queue, timers, virtual clock at 0), the modal service (scripted answers,
// host handler, log), the help handler and the registered control classes of this thread.
// Declare it before the widgets of the test, so they go first.
#include "platform/ui/form.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"

namespace ui {

class HeadlessScope {
 public:
  HeadlessScope() { Clear(); }
  ~HeadlessScope() { Clear(); }
  HeadlessScope(const HeadlessScope&) = delete;
  HeadlessScope& operator=(const HeadlessScope&) = delete;

 private:
  static void Clear() {
    SetHelpHandler(nullptr);
    ResetControlClasses();
    win::ModalService::Current().Reset();
    win::ResetMessageLoop();
    win::ResetWindows();
  }
};

}  // namespace ui
