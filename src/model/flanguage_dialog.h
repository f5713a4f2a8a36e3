#pragma once
// FLanguageDialog: the choice of a language's locale, keyboard layout and editor font.
//
// Rules:
// - `cancel` is True from the load until OK is pressed; any other way of closing leaves it True.
// - The form and its controls carry the help context 10027; the captions are the numbered texts
//   901 to 909.
// - cmdChooseFont copies the chosen font (or, after Cancel, the current one) into txtFont's font
//   and describes it in lblFontName.
// - cmdAddLangKb runs the input-locale control panel, then refills the layout list without a
//   selection.
// - SelectedLCID is the item data of the chosen locale entry (0 without one); SelectedKbLayout the
//   number after the first character of the chosen layout item's key (0 without one).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

class FLanguageDialog : public ui::Form {
 public:
  static constexpr int32_t kHelpContext = 10027;

  FLanguageDialog();

  bool cancel = true;

  // The controls while loaded (the form loads on first use).
  std::shared_ptr<ui::Label> lbllanguage();
  std::shared_ptr<ui::ComboBox> cmbLanguage();
  std::shared_ptr<ui::Label> lblScheme();
  std::shared_ptr<ui::Label> lblkbLayout();
  std::shared_ptr<ui::ListView> lvwKbLayout();
  std::shared_ptr<ui::CommandButton> cmdAddLangKb();
  std::shared_ptr<ui::Label> lblEditorFont();
  std::shared_ptr<ui::Label> lblFontName();
  std::shared_ptr<ui::CommandButton> cmdChooseFont();
  std::shared_ptr<ui::TextBox> txtFont();
  std::shared_ptr<ui::CommandButton> cmdOk();
  std::shared_ptr<ui::CommandButton> cmdCancel();
  std::shared_ptr<ui::CommandButton> cmdHelp();

  int32_t SelectedLCID();
  int32_t SelectedKbLayout();

  void Form_Load();
  void cmdOk_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void cmdChooseFont_Click();
  void cmdAddLangKb_Click();

 protected:
  void CreateControls() override;

 private:
  std::vector<ui::Subscription> subscriptions_;
  ui::Subscription loadSubscription_;
};
