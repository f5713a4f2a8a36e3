#pragma once
// FExportToTranslatorDB: the export dialog, where the user picks the source language, the target
// and help languages, the file to write and whether the texts are converted to Unicode.
//
// Rules:
// - `cancel` is True from the load until OK is accepted; Cancel and the close box leave it True.
// - After every change the user makes: the selected source language is ghosted and unchecked in
//   both lists, and a language checked in one list is ghosted and unchecked in the other. A
//   person's check on a ghosted item beeps and is undone.
// - The file chooser takes a name that ends in ".zvs" exactly and is usable as a translator
//   database (MTranslatorDB::TranslatorPathProblem); any other name beeps and leaves the text.
//   A cancelled chooser changes nothing, without a beep.
// - OK needs a source language and at least one target language, and checks the typed path as
//   the chooser does; each refusal is one message, and the dialog stays open as it was.
// - The texts are German; the dialog has no English form.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

class FExportToTranslatorDB : public ui::Form {
 public:
  FExportToTranslatorDB();

  bool cancel = true;
  // The project file's path, set by the preparation.
  std::string ProjectName;

  std::shared_ptr<ui::ComboBox> cmbSourceLanguage();
  std::shared_ptr<ui::ListView> lvwTargetLanguages();
  std::shared_ptr<ui::ListView> lvwHelpLanguages();
  std::shared_ptr<ui::TextBox> txtTranslatorDBName();
  std::shared_ptr<ui::CommandButton> cmdChooseTargetDB();
  // Index 0 "ZVTranslator (Wandlung)", 1 "Toolbox (keine Wandlung)".
  std::shared_ptr<ui::OptionButton> optToolbox_Translator(int32_t index);
  std::shared_ptr<ui::CommandButton> cmdOk();
  std::shared_ptr<ui::CommandButton> cmdCancel();
  std::shared_ptr<ui::CommonDialog> cdl();

  // The locale ID of the selected source language (0 without one).
  int32_t SourceLCID();

  // The ghosting rule, run after every change of the source language and every accepted check.
  void UpdateLanguageLists();

  void Form_Load();
  void cmbSourceLanguage_Click();
  void lvwLanguages_ItemCheck(ui::ListView& list, const ui::ListItemPtr& item);
  void cmdChooseTargetDB_Click();
  void cmdOk_Click();
  void cmdCancel_Click();

 protected:
  void CreateControls() override;

 private:
  std::vector<ui::Subscription> subscriptions_;  // the design's control events; renewed at each load
  ui::Subscription loadSubscription_;
};
