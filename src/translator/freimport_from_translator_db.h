#pragma once
// FReimportFromTranslatorDB: the re-import dialog, where the user names the translator database
// and picks the pending target languages to read back.
//
// Rules:
// - `cancel` is True from the load until OK; Cancel and the close box set it True again.
// - The list holds the project languages, in the project's order, for which the project's and the
//   file's configurations hold the same "ZVTranslator" entry (key the target's column name, value
//   the source's column name; keys and values compared exactly): key = the target's column, text =
//   its name, second column = the source language's name, tag = the source's column; nothing
//   checked. A missing file, a configuration that cannot be opened and a section without entries
//   give an empty list, without a message.
// - The list follows the path: it is built anew whenever txtDatabaseName changes (typed or chosen),
//   and every check mark is lost then.
// - The file chooser starts with the typed name, or the folder of the component's own file when
//   there is none, and takes a name that ends in ".zvs" exactly and is usable
//   (MTranslatorDB::TranslatorPathProblem); anything else beeps and leaves the text.
// - OK checks the typed path as the chooser does (a refusal is one message and the dialog stays
//   open); it needs no checked language.
// - The texts are German; the dialog has no English form.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

class CInstance;

class FReimportFromTranslatorDB : public ui::Form {
 public:
  FReimportFromTranslatorDB();

  bool cancel = true;
  // The project file's path, set by the preparation.
  std::string ProjectName;
  // The editor instance, set by the preparation (not owned).
  CInstance* Editinst = nullptr;

  std::shared_ptr<ui::TextBox> txtDatabaseName();
  std::shared_ptr<ui::CommandButton> cmdChooseDatabase();
  std::shared_ptr<ui::ListView> lvwTargetLanguages();
  std::shared_ptr<ui::CommandButton> cmdOk();
  std::shared_ptr<ui::CommandButton> cmdCancel();
  std::shared_ptr<ui::CommonDialog> cdl();

  // Rebuilds the list for the file named in txtDatabaseName; a failure while reading the entries
  // of an existing file raises, with the items added so far kept.
  void UpdateControls();

  void Form_Load();
  void txtDatabaseName_Change();
  void cmdChooseDatabase_Click();
  void cmdOk_Click();
  void cmdCancel_Click();

 protected:
  void CreateControls() override;

 private:
  void UpdateControlsIgnoringFailure();

  std::vector<ui::Subscription> subscriptions_;  // the design's control events; renewed at each load
  ui::Subscription loadSubscription_;
};
