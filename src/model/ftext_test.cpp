#include "model/ftext_test.h"

#include "frame/mresources.h"

namespace {
thread_local std::shared_ptr<FTextTest> t_default;
}

FTextTest::FTextTest() : ui::Form("FTextTest") {
  loadSubscription_ = FormLoad.Add([this] { Form_Load(); });
}

const std::shared_ptr<FTextTest>& FTextTest::Default() {
  if (!t_default) t_default = std::make_shared<FTextTest>();
  return t_default;
}

void FTextTest::ResetDefault() { t_default.reset(); }

void FTextTest::CreateControls() {
  subscriptions_.clear();
  Move(0, 0, 9945, 3150);
  SetHelpContextID(kHelpContext);
  auto report = Add<ui::TextBox>("txtProtokoll");
  report->SetMultiLine(true);
  report->Move(60, 60, 8175, 3015);
  auto button = Add<ui::CommandButton>("Command1");
  button->Move(8370, 60, 1515, 435);
  auto sample = Add<ui::TextBox>("txtTest");
  sample->Move(270, 660, 2475, 435);
  sample->ZOrder(0);
  subscriptions_.push_back(button->Click.Add([this] { Command1_Click(); }));
}

std::shared_ptr<ui::TextBox> FTextTest::txtProtokoll() { return Get<ui::TextBox>("txtProtokoll"); }
std::shared_ptr<ui::CommandButton> FTextTest::Command1() { return Get<ui::CommandButton>("Command1"); }
std::shared_ptr<ui::TextBox> FTextTest::txtTest() { return Get<ui::TextBox>("txtTest"); }

void FTextTest::Form_Load() {
  SetCaption(MResources::LoadResStringR(1001));
  Command1()->SetCaption(MResources::LoadResStringR(1002));
}

void FTextTest::Command1_Click() { txtProtokoll()->SetText(""); }
