// The language commands of an editor started on a project: the selected language column, the
// refusal for the developer language, the question before a deletion, and a change that the
// database refuses, which leaves the project as it was and says why.
#include <gtest/gtest.h>

#include <string>

#include "editor/uc.h"
#include "editor_studio.h"
#include "frame/cinstance.h"
#include "frame/mauthorization.h"
#include "model/cdb_languages.h"
#include "model/flanguage_dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

namespace {

using fixture::ColumnOf;

// Compared as a whole prompt, so any change of wording in the message fails the developer-language
// test.
constexpr const char* kRefusal =
    "Diese Sprache wird aktuell in den Steuerelementen angezeigt und kann nicht gelöscht oder verändert werden";

// Commands go straight to mnuLanguageFunc (0 adds, 1 edits, 2 deletes) and not through a tool, so
// a disabled menu entry cannot hide what the command itself does when it must refuse.
class LanguageCommands : public fixture::EditorStudio {
 protected:
  void SetUp() override {
    EditorStudio::SetUp();
    OpenGroup();
  }
  // The authorization level is set through static calls and would outlast the test that changed
  // it. Resetting it here also covers a test that stopped at a failed ASSERT.
  void TearDown() override {
    MAuthorization::Reset();
    EditorStudio::TearDown();
  }
  // Selects the language column by its header, as a person does (nullptr: no column).
  void SelectColumn(const char* field) {
    auto split = uc_->tdbI->Splits(1);
    // The selection is made by the column's Order, its position in the split, and not by the index
    // that ColumnOf returns. Start and end get the same value, so one column is selected, or none
    // with -1.
    const int position = field ? split->Column(vb::Variant(ColumnOf(*uc_->tdbI, field)))->Order() : -1;
    split->SetSelStartCol(position);
    split->SetSelEndCol(position);
  }
  void Run(int16_t index) { uc_->mnuLanguageFunc(index); }
  // Call this before Run: the answer waits in the queue until the command opens its dialog. It
  // serves adding and editing alike, since both use FLanguageDialog.
  void AddInDialog(int32_t lcid) {
    win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [lcid](win::ModalRequest& r) {
      auto* dlg = dynamic_cast<FLanguageDialog*>(r.subject.get());
      EXPECT_NE(dlg, nullptr);
      if (!dlg) return 0;
      // A locale missing from the list leaves the dialog's own choice in place and OK is still
      // clicked, so callers check the stored rows afterwards.
      for (int32_t i = 0; i < dlg->cmbLanguage()->ListCount(); ++i)
        if (dlg->cmbLanguage()->ItemData(i) == lcid) dlg->cmbLanguage()->UserSelect(i);
      dlg->cmdOk()->UserClick();
      return 0;
    });
  }
  int64_t LanguageRows(int32_t lcid) {
    return vb::CLng(project_.Scalar("SELECT COUNT(*) FROM TcfgLanguages WHERE LCID = ?1", {vb::Variant(lcid)}));
  }
  bool TextColumn(int32_t lcid) {
    return vb::CLng(project_.Scalar("SELECT COUNT(*) FROM pragma_table_info('TidxTexts') WHERE name = ?1",
                                    {vb::Variant("L" + std::to_string(lcid))})) == 1;
  }
  std::vector<std::string> Prompts() {
    std::vector<std::string> out;
    for (const auto& b : Boxes())
      if (b.kind == win::ModalKind::MessageBox) out.push_back(b.prompt);
    return out;
  }
  // Counts over all messages the explorer has collected; clearing the modal log between commands
  // does not lower it.
  size_t StudioToldToKeepOff() {
    size_t n = 0;
    for (const auto& m : explorer_->Messages()) n += m.message == "CloseAccessToIdxSystem";
    return n;
  }
};

TEST_F(LanguageCommands, TheDeveloperLanguageIsNeitherEditedNorDeleted) {
  SelectColumn("L1031");
  for (int16_t index : {1, 2}) {
    win::ModalService::Current().ClearLog();
    Run(index);
    EXPECT_EQ(Prompts(), std::vector<std::string>{kRefusal}) << index;
  }
  EXPECT_EQ(LanguageRows(1031), 1);
  EXPECT_TRUE(TextColumn(1031));
  // Each command first told the studio to keep off the index-text tables.
  EXPECT_EQ(StudioToldToKeepOff(), 2u);
}

TEST_F(LanguageCommands, DeleteAsksWithTheLanguagesNameAndNoKeepsIt) {
  SelectColumn("L1033");
  win::ModalService::Current().QueueAnswer(win::vbNo);
  Run(2);
  ASSERT_EQ(Prompts().size(), 1u);
  // Read while the language still exists, because the question must quote exactly this header.
  const std::string header = inst_->dblangs->Item(vb::Variant("L1033"))->HeaderString;
  EXPECT_EQ(Prompts()[0], "Wollen Sie wirklich die Sprache '" + header + "' löschen ?");
  EXPECT_EQ(LanguageRows(1033), 1);
  EXPECT_TRUE(TextColumn(1033));
  // The studio was told although the answer was No, so the notice does not depend on the deletion
  // going ahead.
  EXPECT_EQ(StudioToldToKeepOff(), 1u);

  SelectColumn("L1033");
  win::ModalService::Current().QueueAnswer(win::vbYes);
  Run(2);
  EXPECT_EQ(LanguageRows(1033), 0);
  EXPECT_FALSE(TextColumn(1033));
  // The texts of the other language are untouched.
  EXPECT_EQ(StoredText(first_, 1031), "Starten");
}

TEST_F(LanguageCommands, WithoutASelectedColumnEditAndDeleteChangeNothing) {
  SelectColumn(nullptr);
  for (int16_t index : {1, 2}) Run(index);
  EXPECT_TRUE(Boxes().empty()) << win::ModalService::Current().LogText();
  EXPECT_EQ(LanguageRows(1033), 1);
  // A real column this time, so the command has to recognise that a selected field belongs to no
  // language, and ask nothing.
  SelectColumn("Description");  // no language column
  Run(2);
  EXPECT_TRUE(Boxes().empty()) << win::ModalService::Current().LogText();
}

TEST_F(LanguageCommands, AddThroughTheDialogAndCancel) {
  win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [](win::ModalRequest& r) {
    dynamic_cast<FLanguageDialog&>(*r.subject).cmdCancel()->UserClick();
    return 0;
  });
  Run(0);
  EXPECT_EQ(LanguageRows(1049), 0);
  AddInDialog(1049);
  Run(0);
  EXPECT_EQ(LanguageRows(1049), 1);
  EXPECT_TRUE(TextColumn(1049));
  // A language needs its column in the font classes as well as in the texts.
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT COUNT(*) FROM pragma_table_info('TidxFontClasses') WHERE name = 'L1049'")),
            1);
}

TEST_F(LanguageCommands, EditGivesTheSelectedLanguageAnotherLocaleAndItsColumnsFollow) {
  SelectColumn("L1033");
  AddInDialog(2057);  // the dialog opens on the selected language; another locale is chosen
  Run(1);
  EXPECT_EQ(LanguageRows(1033), 0);
  EXPECT_EQ(LanguageRows(2057), 1);
  EXPECT_FALSE(TextColumn(1033));
  ASSERT_TRUE(TextColumn(2057));
  // The text has to survive the change of locale; a fresh, empty L2057 column would not be enough.
  EXPECT_EQ(StoredText(first_, 2057), "Start");
  // The grid shows the language under its new column.
  EXPECT_GE(ColumnOf(*uc_->tdbI, "L2057"), 0);
  // ColumnOf returns a negative number for a field the grid does not have.
  EXPECT_LT(ColumnOf(*uc_->tdbI, "L1033"), 0);
}

TEST_F(LanguageCommands, TheMarkingOfTextsThatDoNotFitCoversTheRebuiltColumns) {
  // Command 8 is a toggle: this call switches the marking on, the later one with the same value
  // switches it off.
  int16_t mark = 8;
  uc_->mnuExtraFunc(mark);
  ASSERT_TRUE(uc_->ShowsTextLengthErrors());
  auto marked = [&](const char* field) {
    const int col = ColumnOf(*uc_->tdbI, field);
    // False can also mean that the column is missing; only true proves that it exists and is
    // marked.
    return col >= 0 && uc_->tdbI->Column(vb::Variant(col))->FetchStyle();
  };
  // Adding a language rebuilds the grid's columns, so the marking must be applied again to old and
  // new ones.
  AddInDialog(1049);
  Run(0);
  ASSERT_EQ(LanguageRows(1049), 1);
  for (const char* field : {"L1031", "L1033", "L1049"}) EXPECT_TRUE(marked(field)) << field;
  EXPECT_FALSE(marked("Description"));
  EXPECT_NE(uc_->tdbI->CellTips(), 0);
  // Switched off again, the rebuilt columns follow too.
  uc_->mnuExtraFunc(mark);
  SelectColumn("L1049");
  win::ModalService::Current().QueueAnswer(win::vbYes);
  Run(2);
  ASSERT_EQ(LanguageRows(1049), 0);
  for (const char* field : {"L1031", "L1033"}) EXPECT_FALSE(marked(field)) << field;
  EXPECT_EQ(uc_->tdbI->CellTips(), 0);
}

TEST_F(LanguageCommands, AnAddTheDatabaseRefusesLeavesTheProjectAsItWasAndSaysWhy) {
  // The language row can be written, the step after it cannot.
  project_.Exec(
      "CREATE TRIGGER refuse AFTER INSERT ON TcfgLanguages BEGIN SELECT RAISE(ABORT, 'the file refuses'); END");
  AddInDialog(1049);
  Run(0);
  // ABORT undoes the insert that fired the trigger, so the language row must be gone too, not just
  // the text column.
  EXPECT_EQ(LanguageRows(1049), 0);
  EXPECT_FALSE(TextColumn(1049));
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 1u) << win::ModalService::Current().LogText();
  // Searched for as a part, since the box may put words of its own around the database's message.
  EXPECT_NE(prompts[0].find("the file refuses"), std::string::npos) << prompts[0];
  // The editor goes on with the languages it had.
  EXPECT_EQ(inst_->dblangs->Count(), 2);
  EXPECT_EQ(win::MousePointer(), 0);
}

TEST_F(LanguageCommands, ALevelThatLocksTheFontClassesRefusesLanguageChanges) {
  MAuthorization::SetLevel(2, true);
  SelectColumn("L1033");
  // The beep counter keeps running, so only the difference counts: three refused commands add
  // three beeps, with no dialog or message box.
  const int32_t beeps = win::BeepCount();
  for (int16_t index : {0, 1, 2}) Run(index);
  EXPECT_EQ(win::BeepCount(), beeps + 3);
  EXPECT_TRUE(Boxes().empty()) << win::ModalService::Current().LogText();
  EXPECT_EQ(LanguageRows(1033), 1);
  // The menus do not offer them either.
  uc_->MenuSwitcher(groupKey_, false);
  for (const char* tool : {"mnuLanguageNew", "mnuLanguageEdit", "mnuLanguageDelete"})
    EXPECT_FALSE(uc_->abr->Bands("mnuLanguage")->Tools().Item(tool)->Enabled()) << tool;
  // The same level also locks new fonts and new font classes, each checked under the view key that
  // brings up its menu.
  uc_->MenuSwitcher("IXFT", false);
  EXPECT_FALSE(uc_->abr->Bands("mnuFont")->Tools().Item("mnuFontNew")->Enabled());
  uc_->MenuSwitcher("IXFC", false);
  EXPECT_FALSE(uc_->abr->Bands("mnuFontClass")->Tools().Item("mnuFontClassNew")->Enabled());
  // Raising the level shows that it caused the lock. The tools change only when MenuSwitcher runs
  // again.
  MAuthorization::SetLevel(3, true);
  uc_->MenuSwitcher(groupKey_, false);
  EXPECT_TRUE(uc_->abr->Bands("mnuLanguage")->Tools().Item("mnuLanguageNew")->Enabled());
}

}  // namespace
