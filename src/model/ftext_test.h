#pragma once
// FTextTest: the report window of the text-length check. One per thread (the default instance);
// unloading it empties the report.
//
// Rules:
// - Caption numbered text 1001, button Command1 numbered text 1002, help context 10035.
// - txtProtokoll holds the report and is read-only once a line was written; Command1 empties it.
// - txtTest, the sample box, shows the last measured text in its font, at its measured size.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

class FTextTest : public ui::Form {
 public:
  static constexpr int32_t kHelpContext = 10035;

  FTextTest();
  static const std::shared_ptr<FTextTest>& Default();
  static void ResetDefault();

  std::shared_ptr<ui::TextBox> txtProtokoll();
  std::shared_ptr<ui::CommandButton> Command1();
  std::shared_ptr<ui::TextBox> txtTest();

  void Form_Load();
  void Command1_Click();

 protected:
  void CreateControls() override;

 private:
  std::vector<ui::Subscription> subscriptions_;
  ui::Subscription loadSubscription_;
};
