#include "commands/fop_status.h"

#include "platform/win/message_loop.h"
#include "platform/win/window.h"

FOPStatus::FOPStatus() : ui::Form("FOPStatus") {
  SetCaption("Status");
  loadSubscription_ = FormLoad.Add([this] { keepOpen_ = false; });
}

void FOPStatus::CreateControls() {
  subscriptions_.clear();
  Move(0, 0, 6000, 4200);
  auto bar = Add<ui::ProgressBar>("pb");
  bar->Move(120, 120, 5760, 300);
  auto log = Add<ui::RichTextBox>("rtbMessage");
  log->Move(120, 540, 5760, 2880);
  log->SetLocked(true);
  auto close = Add<ui::CommandButton>("cmdClose");
  close->SetCaption("Close");
  close->Move(4560, 3540, 1320, 420);
  auto cancel = Add<ui::CommandButton>("cmdCancel");
  cancel->SetCaption("Cancel");
  cancel->Move(3120, 3540, 1320, 420);
  auto timer = Add<ui::Timer>("tmr");
  timer->SetEnabled(false);
  subscriptions_.push_back(close->Click.Add([this] { cmdClose_Click(); }));
  subscriptions_.push_back(timer->Tick.Add([this] { tmr_Timer(); }));
}

std::shared_ptr<ui::ProgressBar> FOPStatus::pb() const { return Find<ui::ProgressBar>("pb"); }
std::shared_ptr<ui::RichTextBox> FOPStatus::rtbMessage() const { return Find<ui::RichTextBox>("rtbMessage"); }
std::shared_ptr<ui::CommandButton> FOPStatus::cmdClose() const { return Find<ui::CommandButton>("cmdClose"); }
std::shared_ptr<ui::CommandButton> FOPStatus::cmdCancel() const { return Find<ui::CommandButton>("cmdCancel"); }
std::shared_ptr<ui::Timer> FOPStatus::tmr() const { return Find<ui::Timer>("tmr"); }

vb::Variant FOPStatus::ShowProgress(const std::string& Message, int32_t Max, int32_t val, const vb::ObjectPtr&,
                                    bool cancel, bool DisableAutoHide) {
  // Each step on its own: a failing one leaves the rest of the report in effect.
  auto attempt = [](auto&& step) {
    try {
      step();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  bool shown = attempt([&] {
    Show(ui::vbModeless);
    if (!cancel) cmdCancel()->SetVisible(false);
  });
  if (!shown) attempt([&] { Show(ui::vbModeless); });
  attempt([&] { pb()->SetMax(static_cast<double>(Max)); });
  attempt([&] { pb()->SetValue(static_cast<double>(val)); });
  if (Message != lastMessage_) {
    attempt([&] {
      auto log = rtbMessage();
      log->SetText(log->Text() + Message + "\r\n");
    });
    lastMessage_ = Message;
  }
  if (Max == -1) keepOpen_ = true;
  if (Max > val || DisableAutoHide || keepOpen_) {
    attempt([&] { tmr()->SetEnabled(false); });
  } else {
    attempt([&] { StartCloseTimer(); });
  }
  return {};
}

void FOPStatus::StartCloseTimer() {
  closeFlag_ = 1;
  auto timer = tmr();
  if (!timer) return;
  timer->SetEnabled(true);
  timer->SetInterval(kCloseDelayMs);
}

void FOPStatus::tmr_Timer() {
  if (closeFlag_ != 1) return;
  // The timer belongs to the controls that unloading removes: close after its tick has returned.
  std::weak_ptr<vb::Object> self = weak_from_this();
  win::PostTask([self] {
    if (auto form = self.lock()) static_cast<FOPStatus&>(*form).cmdClose_Click();
  });
}

void FOPStatus::cmdClose_Click() {
  Hide();
  Unload();
}

void FOPStatus::Terminate(bool) {
  if (!IsLoaded()) Load();
  StartCloseTimer();
}

namespace {
thread_local std::shared_ptr<FOPStatus> g_window;
}

FOPStatus& FOPStatusWindow() {
  // The window is torn down with the thread's data and then still needs the window model, the
  // widget table and the message loop: they are reached before the window's own thread data, so
  // that they end after it.
  (void)win::IsWindow(0);
  (void)ui::Widget::FromHandle(0);
  (void)win::NowMs();
  if (!g_window) g_window = std::make_shared<FOPStatus>();
  return *g_window;
}

void ResetFOPStatusWindow() {
  if (g_window && g_window->IsLoaded()) g_window->Unload();
  g_window.reset();
}
