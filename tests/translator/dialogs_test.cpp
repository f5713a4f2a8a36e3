// The two translator dialogs: what they offer, the ghosting of the export's language lists, the
// file choosers, and what OK accepts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "translator/fexport_to_translator_db.h"
#include "translator/freimport_from_translator_db.h"
#include "translator/mexport_to_translator_db.h"
#include "translator/mreimport_from_translator_db.h"
#include "translator/mtranslator_db.h"
#include "translator_fixture.h"

namespace translator_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The ghosted and the checked keys of a list: "L1031" ghosted, "+L1033" checked.
std::vector<std::string> Marks(ui::ListView& list) {
  std::vector<std::string> out;
  for (const auto& item : list.Items())
    if (item->Ghosted() || item->Checked()) out.push_back((item->Checked() ? "+" : "") + item->Key());
  return out;
}

class ExportDialogTest : public TranslatorTest {
 protected:
  ExportDialogTest() : p({1031, 1033, 1049}) { p.Close(); }

  // Prepares the dialog and lets `script` act in it while it is shown.
  void Run(const std::function<void(FExportToTranslatorDB&)>& script) {
    auto dialog = std::make_shared<FExportToTranslatorDB>();
    ASSERT_TRUE(MExportToTranslatorDB::InitExportDialog(p.Path(), *dialog));
    ui::QueueFormScript<FExportToTranslatorDB>([&](FExportToTranslatorDB& f) { script(f); });
    dialog->Show(ui::vbModal);
    cancelled = dialog->cancel;
    dialog->Unload();
  }
  std::string Log() { return win::ModalService::Current().LogText(); }

  fixture::ProjectBuilder p;
  bool cancelled = false;
};

TEST_F(ExportDialogTest, OpensWithTheDeveloperLanguageAsSourceAndTheProposedName) {
  Run([&](FExportToTranslatorDB& f) {
    EXPECT_EQ(f.SourceLCID(), 1031);
    EXPECT_THAT(Marks(*f.lvwTargetLanguages()), ElementsAre("L1031"));
    EXPECT_THAT(Marks(*f.lvwHelpLanguages()), ElementsAre("L1031"));
    EXPECT_TRUE(f.optToolbox_Translator(0)->Value());
    EXPECT_EQ(f.txtTranslatorDBName()->Text(), (p.Folder() / "ProjectTranslator.zvs").string());
    EXPECT_EQ(f.lvwTargetLanguages()->Item("L1033")->Text(), "Englisch (Vereinigte Staaten)");
  });
}

TEST_F(ExportDialogTest, ChecksGhostTheLanguageInTheOtherListAndTheSourceInBoth) {
  Run([&](FExportToTranslatorDB& f) {
    auto targets = f.lvwTargetLanguages();
    auto helps = f.lvwHelpLanguages();
    targets->UserCheck("L1033", true);
    EXPECT_THAT(Marks(*helps), ElementsAre("L1031", "L1033"));
    helps->UserCheck("L1049", true);
    EXPECT_THAT(Marks(*targets), ElementsAre("L1031", "+L1033", "L1049"));
    // A check on a ghosted item beeps and is undone.
    int32_t beeps = win::BeepCount();
    helps->UserCheck("L1033", true);
    EXPECT_EQ(win::BeepCount(), beeps + 1);
    EXPECT_FALSE(helps->Item("L1033")->Checked());
    // Unchecking frees the language in the other list again.
    targets->UserCheck("L1033", false);
    EXPECT_THAT(Marks(*helps), ElementsAre("L1031", "+L1049"));
    // A new source language loses its checks; the old one is free in both lists.
    targets->UserCheck("L1033", true);
    auto combo = f.cmbSourceLanguage();
    for (int32_t i = 0; i < combo->ListCount(); ++i)
      if (combo->ItemData(i) == 1049) combo->UserSelect(i);
    EXPECT_THAT(Marks(*targets), ElementsAre("+L1033", "L1049"));
    EXPECT_THAT(Marks(*helps), ElementsAre("L1033", "L1049"));
    f.cmdCancel()->UserClick();
  });
  EXPECT_TRUE(cancelled);
}

TEST_F(ExportDialogTest, TheChooserTakesOnlyUsableNames) {
  const std::string proposed = (p.Folder() / "ProjectTranslator.zvs").string();
  const struct {
    std::string chosen;
    bool taken;
  } cases[] = {
      {(p.Folder() / "Other.zvs").string(), true},
      {(p.Folder() / "Other.ZVS").string(), false},
      {(p.Folder() / "PROJECT.zvs").string(), true},  // another file on this system
      {p.Path(), false},
      {(p.Folder() / "." / "Project.zvs").string(), false},  // the project by another name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    Run([&](FExportToTranslatorDB& f) {
      int32_t beeps = win::BeepCount();
      ui::QueueFileChoice(win::ModalKind::FileSave, c.chosen);
      f.cmdChooseTargetDB()->UserClick();
      EXPECT_EQ(f.txtTranslatorDBName()->Text(), c.taken ? c.chosen : proposed);
      EXPECT_EQ(win::BeepCount(), beeps + (c.taken ? 0 : 1));
      // A cancelled chooser changes nothing and does not beep.
      ui::QueueCancel(win::ModalKind::FileSave);
      f.cmdChooseTargetDB()->UserClick();
      EXPECT_EQ(win::BeepCount(), beeps + (c.taken ? 0 : 1));
      f.cmdCancel()->UserClick();
    });
  }
}

TEST_F(ExportDialogTest, OkNeedsATargetAndAUsablePath) {
  Run([&](FExportToTranslatorDB& f) {
    f.lvwHelpLanguages()->UserCheck("L1033", true);
    f.cmdOk()->UserClick();
    EXPECT_THAT(Log(), HasSubstr("mindestens eine Sprache als Übersetzungssprache"));
    f.lvwTargetLanguages()->UserCheck("L1049", true);
    f.txtTranslatorDBName()->SelectAll();
    f.txtTranslatorDBName()->UserPaste(p.Path());
    f.cmdOk()->UserClick();
    EXPECT_THAT(Log(), HasSubstr("Projektdatei"));
    EXPECT_TRUE(f.IsShown());
    f.txtTranslatorDBName()->SelectAll();
    f.txtTranslatorDBName()->UserPaste((p.Folder() / "T.zvs").string());
    f.cmdOk()->UserClick();
  });
  EXPECT_FALSE(cancelled);
}

TEST(ExportDialog, ADeveloperLanguageThatIsNoProjectLanguageLeavesTheFirstAsSource) {
  win::ModalScope modal;
  fixture::ProjectBuilder p({1033, 1049});
  p.Config("GLOBAL", "LCID", int32_t{1031}).Close();
  FExportToTranslatorDB dialog;
  ASSERT_TRUE(MExportToTranslatorDB::InitExportDialog(p.Path(), dialog));
  EXPECT_EQ(dialog.SourceLCID(), 1033);
  EXPECT_THAT(Marks(*dialog.lvwTargetLanguages()), ElementsAre("L1033"));
  // A locale the system cannot name is listed by its column name.
  EXPECT_EQ(MExportToTranslatorDB::GetLanguageName(4711), "L4711");
  dialog.Unload();
}

TEST(ExportDialog, APreparationThatFailsIsReported) {
  win::ModalScope modal;
  fixture::ProjectBuilder p({1031});
  p.Exec("DELETE FROM TcfgLanguages").Close();
  Editor e(p);
  MExportToTranslatorDB::ExportToTranslatorDB(p.Path(), *e.inst);
  EXPECT_THAT(win::ModalService::Current().LogText(), HasSubstr("Initialisierung des Exportdialoges fehlgeschlagen"));
}

// The re-import dialog lists the languages pending for the very file named.
class ReimportDialogTest : public TranslatorTest {
 protected:
  ReimportDialogTest() : p({1031, 1033, 1036, 1049}) {
    file = MTranslatorDB::ProposedTranslatorDBName(p.Path());
    schema::CreateTranslatorTemplate(file);
    p.Close();
  }
  void Entry(const std::string& path, const std::string& key, const std::string& value) {
    studio::ConfigAccess config;
    int32_t h = config.Open(path);
    config.StoreEntry(h, "ZVTranslator", key, vb::Variant(value));
    config.Close(h);
  }
  // The items as "key text | source name | tag".
  std::vector<std::string> Items(FReimportFromTranslatorDB& f) {
    std::vector<std::string> out;
    for (const auto& i : f.lvwTargetLanguages()->Items())
      out.push_back(i->Key() + " " + i->Text() + " | " + i->SubItem(1) + " | " + vb::CStr(i->Tag()));
    return out;
  }

  fixture::ProjectBuilder p;
  std::string file;
};

TEST_F(ReimportDialogTest, ListsTheLanguagesWhoseEntriesMatchInBothFiles) {
  Entry(p.Path(), "L1033", "L1031");
  Entry(file, "L1033", "L1031");
  Entry(p.Path(), "L1036", "L1031");  // only in the project: another file is pending
  Entry(file, "L1049", "L1031");      // only in the file: already re-imported
  Entry(p.Path(), "L1049", "L1033");
  Entry(p.Path(), "l1031", "L1033");  // keys compare exactly
  Entry(file, "L1031", "L1033");
  Editor e(p);
  FReimportFromTranslatorDB dialog;
  ASSERT_TRUE(MReimportFromTranslatorDB::InitReimportDialog(p.Path(), dialog, *e.inst));
  EXPECT_EQ(dialog.txtDatabaseName()->Text(), file);
  EXPECT_THAT(Items(dialog), ElementsAre("L1033 Englisch (Vereinigte Staaten) | Deutsch (Deutschland) | L1031"));
  // The list follows the typed path: no file, no list.
  dialog.txtDatabaseName()->SetText(file + "x");
  EXPECT_TRUE(Items(dialog).empty());
  dialog.txtDatabaseName()->SetText(file);
  EXPECT_EQ(Items(dialog).size(), 1u);
  dialog.Unload();
}

TEST_F(ReimportDialogTest, TheChooserAndOk) {
  Editor e(p);
  auto dialog = std::make_shared<FReimportFromTranslatorDB>();
  ASSERT_TRUE(MReimportFromTranslatorDB::InitReimportDialog(p.Path(), *dialog, *e.inst));
  ui::QueueFormScript<FReimportFromTranslatorDB>([&](FReimportFromTranslatorDB& f) {
    int32_t beeps = win::BeepCount();
    ui::QueueFileChoice(win::ModalKind::FileOpen, file.substr(0, file.size() - 3) + "ZVS");
    f.cmdChooseDatabase()->UserClick();
    EXPECT_EQ(win::BeepCount(), beeps + 1);
    EXPECT_EQ(f.txtDatabaseName()->Text(), file);
    // An empty name starts the chooser in the folder of the component's own file.
    f.txtDatabaseName()->SetText("");
    win::ModalService::Current().QueueAnswer(win::ModalKind::FileOpen, [&](win::ModalRequest& r) {
      auto* cdl = dynamic_cast<ui::CommonDialog*>(r.subject.get());
      EXPECT_FALSE(cdl->FileName.empty());
      EXPECT_TRUE(std::filesystem::is_directory(cdl->FileName));
      return win::vbCancel;
    });
    f.cmdChooseDatabase()->UserClick();
    // OK refuses the project file, then takes a name that is no file yet; nothing need be checked.
    f.txtDatabaseName()->UserPaste(p.Path());
    f.cmdOk()->UserClick();
    EXPECT_THAT(win::ModalService::Current().LogText(), HasSubstr("Projektdatei"));
    f.txtDatabaseName()->SelectAll();
    f.txtDatabaseName()->UserPaste(file + ".none.zvs");
    f.cmdOk()->UserClick();
  });
  dialog->Show(ui::vbModal);
  EXPECT_FALSE(dialog->cancel);
  dialog->Unload();
}

}  // namespace
}  // namespace translator_test
