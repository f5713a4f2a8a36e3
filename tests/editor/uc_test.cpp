// The editor control's life on a real project: the staged start, the rebuild, the end, and the
// commits of pending grid edits (what reaches the database, what the user is told).
#include "editor/uc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/frmtabgrid.h"
#include "editor/msurfing_tree.h"
#include "editor_studio.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"
#include "frame/mglobal.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "model/mkeyboard_layout.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/studio/project_explorer.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/win/keyboard.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "support/component_reset.h"
#include "support/project_fixture.h"

namespace {

using fixture::ColumnOf;
using fixture::EnsureColumns;
using EditorControl = fixture::EditorStudio;

TEST_F(EditorControl, FirstClickStartsTheEditorOnce) {
  EXPECT_FALSE(uc_->EditorInitialized());
  EXPECT_EQ(inst_->ADO, nullptr);
  ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
  EXPECT_TRUE(uc_->EditorInitialized());
  ASSERT_NE(inst_->ADO, nullptr);
  EXPECT_TRUE(inst_->ADO->IsOpen());
  EXPECT_EQ(inst_->PID, "IDX0");
  EXPECT_EQ(explorer_->SelectedKey(), "IDX0");
  EXPECT_GT(explorer_->FocusCount(), 0);
  EXPECT_EQ(inst_->tdbI, uc_->tdbI);
  EXPECT_EQ(inst_->abr, uc_->abr);
  EXPECT_EQ(inst_->UD.lock(), connect_->HostForm());
  const std::string root = "IDXU" + std::to_string(project_.RootGroup()) + "/0/0/0";
  EXPECT_EQ(explorer_->ChildKeys("IDX0"), (std::vector<std::string>{root, "IXFT", "IXFC"}));
  // Tools and panels speak the interface language.
  EXPECT_EQ(uc_->abr->Bands("mnuMain")->Tools().Item("mnuExtras")->Caption(), "E&xtras");
  EXPECT_EQ(uc_->abr->Bands("mnuExtra")->Tools().Item("mnuExtraActualize")->Caption(), "&Ansicht aktualisieren");
  EXPECT_EQ(uc_->sb->Panels(4)->Text(), "Benutzertextgruppen:");
  EXPECT_EQ(inst_->dblangs->Count(), 2);
  // The text-length lookups wait until the text lengths are first marked.
  EXPECT_EQ(uc_->rsConnections, nullptr);
  uc_->ClickTool("mnuExtra", "mnuOptionShowTextLengthErrors");
  ASSERT_NE(uc_->rsConnections, nullptr);
  EXPECT_EQ(uc_->rsConnections->State(), db::adStateOpen);
  EXPECT_EQ(uc_->rsForms->State(), db::adStateOpen);
  uc_->ClickTool("mnuExtra", "mnuOptionShowTextLengthErrors");
  // A second click changes the view only.
  auto env = inst_->ADO;
  ASSERT_EQ(explorer_->ClickNode(root), 0);
  EXPECT_EQ(inst_->ADO, env);
  EXPECT_EQ(inst_->PID, root);
}

TEST_F(EditorControl, ExpandingLoadsOneLevelAhead) {
  int32_t motors = project_.Group("Motors", group_);
  project_.Group("Valves", motors);
  const std::string root = "IDXU" + std::to_string(project_.RootGroup()) + "/0/0/0";
  ASSERT_EQ(explorer_->ExpandNode("IDX0"), 0);  // the expansion starts the editor too
  ASSERT_TRUE(uc_->EditorInitialized());
  EXPECT_EQ(explorer_->FindNode("IDX0")->tag, "exp");
  // The root group's sub-group is there; its own sub-groups come with its expansion.
  EXPECT_EQ(explorer_->ChildKeys(root), (std::vector<std::string>{groupKey_}));
  EXPECT_TRUE(explorer_->ChildKeys(groupKey_).empty());
  ASSERT_EQ(explorer_->ExpandNode(root), 0);
  const std::string motorsKey = "IDXU" + std::to_string(motors) + "/0/1/1";
  EXPECT_EQ(explorer_->ChildKeys(groupKey_), (std::vector<std::string>{motorsKey}));
  EXPECT_FALSE(explorer_->FindNode(motorsKey)->bold);
  // Expanding again adds nothing twice.
  ASSERT_EQ(explorer_->ExpandNode(root), 0);
  EXPECT_EQ(explorer_->ChildKeys(groupKey_).size(), 1u);
}

TEST_F(EditorControl, ActualizeRebuildsTheViewFromTheDatabase) {
  ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
  explorer_->AddNode("IDX0", "Stale", "IDXU999/0/1/1", "", "icoUserText", false, true, false);
  explorer_->SetNodeInfo("IDX0", 3, vb::Variant("exp"));
  auto env = inst_->ADO;
  auto flags = inst_->m_TFlags();
  uc_->Actualize();
  EXPECT_EQ(explorer_->FindNode("IDXU999/0/1/1"), nullptr);
  EXPECT_EQ(explorer_->FindNode("IDX0")->tag, "");
  EXPECT_FALSE(explorer_->FindNode("IDX0")->expanded);
  EXPECT_TRUE(uc_->EditorInitialized());
  EXPECT_NE(inst_->ADO, env);
  EXPECT_FALSE(env->IsOpen());
  EXPECT_NE(inst_->m_TFlags(), flags);
  EXPECT_EQ(explorer_->ChildKeys("IDX0").size(), 3u);
}

TEST_F(EditorControl, StartThatFailsSaysWhyAndTriesAgainOnTheNextClick) {
  struct Case {
    std::string breakIt;  // statement that damages the project
    int32_t text;         // the numbered text of the stage reached
    std::string names;    // what the first message names
  } cases[] = {
      {"", 1301, ""},  // the file is no database at all
      {"DROP TABLE TcfgLanguages", 1302, "TcfgLanguages"},
      {"DROP TABLE TidxGroups", 1302, "TidxGroups"},
  };
  for (const Case& c : cases) {
    explorer_->DisconnectAddIn();
    fixture::ResetComponentState();
    win::ModalService::Current().ClearLog();
    fixture::ProjectBuilder p;
    if (c.breakIt.empty()) {
      p.Close();
      std::ofstream(p.Path(), std::ios::trunc) << "no database";
    } else {
      p.Exec(c.breakIt);
      p.Close();
    }
    Connect(p.Path());
    ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
    EXPECT_FALSE(uc_->EditorInitialized()) << c.text;
    ASSERT_EQ(Boxes().size(), 2u) << c.text;
    EXPECT_NE(Boxes()[0].prompt.find(c.names), std::string::npos) << Boxes()[0].prompt;
    EXPECT_EQ(Boxes()[1].prompt, MResources::LoadResStringR(c.text));
    EXPECT_NE(explorer_->FindNode("IDX0"), nullptr);
    // The next click runs every stage again, with a new data environment.
    ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
    EXPECT_EQ(Boxes().size(), 4u);
    // A failed start writes no settings file.
    explorer_->DisconnectAddIn();
    EXPECT_FALSE(std::filesystem::exists(p.Folder() / "ZVEditors.ini"));
  }
}

TEST_F(EditorControl, TablesOnlySomePartsNeedAreNamedAndTheEditorStarts) {
  // What is missing, and the name the message must hold.
  const struct {
    std::vector<std::string> changes;
    const char* table;
  } cases[] = {
      {{"DROP TABLE TidxConnections"}, "TidxConnections"},
      {{"DROP TABLE TidxControls"}, "TidxControls"},
      {{"DROP TABLE TidxForms"}, "TidxForms"},
      {{"DROP TABLE TidxFonts"}, "TidxFonts"},
      {{"DROP TABLE TidxTextFlags"}, "TidxTextFlags"},
      // The links' table without the column and index its lookup is ordered by.
      {{"DROP INDEX \"TidxConnections.TextID\"", "ALTER TABLE TidxConnections DROP COLUMN TextID"}, "TidxConnections"},
  };
  for (const auto& [changes, table] : cases) {
    explorer_->DisconnectAddIn();
    fixture::ResetComponentState();
    win::ModalService::Current().ClearLog();
    fixture::ProjectBuilder p;
    int32_t g = p.Group("Pumps");
    p.Text(g, "Start", {{1031, "Starten"}});
    for (const std::string& change : changes) p.Exec(change);
    p.Close();
    Connect(p.Path());
    ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
    EXPECT_TRUE(uc_->EditorInitialized()) << table;
    // Said once, however many parts miss the table.
    ASSERT_EQ(Boxes().size(), 1u) << table << "\n" << win::ModalService::Current().LogText();
    EXPECT_NE(Boxes()[0].prompt.find(table), std::string::npos) << Boxes()[0].prompt;
    // The texts are there to edit.
    ASSERT_EQ(explorer_->ExpandNode("IDX0"), 0);
    ASSERT_EQ(explorer_->ClickNode("IDXU" + std::to_string(g) + "/0/1/1"), 0);
    EXPECT_EQ(uc_->tdbI->RowCount(), 1) << table;
    // The editor ends (and writes its settings) while the project's folder is still there.
    explorer_->DisconnectAddIn();
  }
}

TEST_F(EditorControl, TerminateTwiceIsHarmless) {
  win::ActivateKeyboardLayout(win::kLayoutEnglish);  // saved at start-up was German
  EXPECT_EQ(uc_->ProjectExplorerTerminate(), 0);
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
  EXPECT_EQ(inst_->EditControl.lock(), nullptr);
  EXPECT_EQ(inst_->mConnect.lock(), nullptr);
  EXPECT_EQ(MGlobal::GetInstance(project_.Path()), nullptr);
  EXPECT_EQ(explorer_->FindNode("IDX0"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(project_.Folder() / "ZVEditors.ini"));
  EXPECT_EQ(uc_->ProjectExplorerTerminate(), 0);
}

TEST_F(EditorControl, CloseRSTextLenTellsTheStudioEveryTime) {
  ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
  uc_->ClickTool("mnuExtra", "mnuOptionShowTextLengthErrors");
  auto font = uc_->rsFont;
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->State(), db::adStateOpen);
  EXPECT_FALSE(uc_->CloseRSTextLen());
  EXPECT_EQ(font->State(), db::adStateClosed);
  EXPECT_EQ(uc_->rsFont, nullptr);
  EXPECT_EQ(uc_->rsForms, nullptr);
  EXPECT_FALSE(uc_->CloseRSTextLen());
  ASSERT_EQ(explorer_->Messages().size(), 2u);
  for (const auto& m : explorer_->Messages()) {
    EXPECT_EQ(m.vbProjectName, "VB");
    EXPECT_EQ(m.destination, "");
    EXPECT_EQ(m.sender, "ZVIndextextEditor");
    EXPECT_EQ(m.message, "CloseAccessToIdxSystem");
    EXPECT_TRUE(m.params.AsArray().At(0).AsArray().At(0).IsNothing());
  }
}

TEST_F(EditorControl, HostFormFollowsTheControlsEvents) {
  auto form = connect_->HostForm();
  ASSERT_NE(form, nullptr);
  uc_->WindowCaption.Raise("Zentavo Index Text Editor - Plant");
  EXPECT_EQ(form->Caption(), "Zentavo Index Text Editor - Plant");
  form->Move(0, 0, 6000, 4500);
  EXPECT_EQ(uc_->Width(), 6000);
  EXPECT_EQ(uc_->Height(), 4500);
  // Any unloading but the user's close box unloads the form.
  EXPECT_TRUE(form->Unload(ui::vbAppWindows));
  EXPECT_FALSE(form->IsLoaded());
}

TEST_F(EditorControl, TheCloseBoxHidesTheWindowAndADoubleClickShowsItAsItWas) {
  OpenGroup();
  auto form = connect_->HostForm();
  ASSERT_EQ(explorer_->DblClickNode(groupKey_), 0);
  ASSERT_TRUE(form->Visible());
  ASSERT_TRUE(uc_->tdbI->ClickCell(1, ColumnOf(*uc_->tdbI, "L1033")));
  EXPECT_FALSE(form->Close());  // the close box only hides the window
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(form->IsLoaded());
  ASSERT_EQ(explorer_->DblClickNode("IDX0"), 0);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(inst_->PID, groupKey_);
  EXPECT_EQ(uc_->tdbI->Row(), 1);
  EXPECT_EQ(uc_->tdbI->Col(), ColumnOf(*uc_->tdbI, "L1033"));
}

// ---- Commits of pending edits.

TEST_F(EditorControl, VerifyAddsStoresTheEditOfTheViewsGrid) {
  OpenGroup();
  Type(0, "L1033", "Start pump");
  EXPECT_TRUE(uc_->VerifyAdds());
  EXPECT_EQ(StoredText(first_, 1033), "Start pump");
  EXPECT_FALSE(uc_->tdbI->DataChanged());
  EXPECT_TRUE(Boxes().empty());
  // A view no grid shows commits nothing and answers True.
  Type(1, "L1033", "Halt");
  inst_->PID = "IDXY4/0/0/0";
  EXPECT_TRUE(uc_->VerifyAdds());
  EXPECT_EQ(StoredText(second_, 1033), "Stop");
}

TEST_F(EditorControl, VerifyAddsReportsARefusedWriteAndKeepsTheEdit) {
  OpenGroup();
  // Taken in this group (names compare without regard to case), put into the row without a cell
  // edit (a cell edit is checked and written at once).
  PutIntoRow(1, "Name", "start");
  EXPECT_FALSE(uc_->VerifyAdds());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].title, "VerifyAdds");
  EXPECT_FALSE(Boxes()[0].prompt.empty());
  EXPECT_EQ(StoredName(second_), "Stop");
  // The typed value is still there to be corrected, and the recordset is not stuck in its edit.
  EXPECT_TRUE(uc_->tdbI->DataChanged());
  EXPECT_EQ(uc_->tdbI->Column(vb::Variant(ColumnOf(*uc_->tdbI, "Name")))->Text(), "start");
  EXPECT_EQ(inst_->ADO->rstabIdxTexts()->EditMode(), db::adEditNone);
  Type(1, "Name", "Halt");
  EXPECT_TRUE(uc_->VerifyAdds());
  EXPECT_EQ(StoredName(second_), "Halt");
}

TEST_F(EditorControl, AClickOverARefusedEditKeepsTheView) {
  OpenGroup();
  PutIntoRow(1, "Name", "Start");
  ASSERT_EQ(explorer_->ClickNode("IXFT"), 0);
  EXPECT_EQ(Boxes().size(), 1u);  // told once
  EXPECT_EQ(inst_->PID, groupKey_);
  EXPECT_TRUE(uc_->tdbI->DataChanged());
  EXPECT_EQ(StoredName(second_), "Stop");
  // Once corrected, the next click stores it and changes the view.
  Type(1, "Name", "Halt");
  ASSERT_EQ(explorer_->ClickNode("IXFT"), 0);
  EXPECT_EQ(inst_->PID, "IXFT");
  EXPECT_EQ(StoredName(second_), "Halt");
}

TEST_F(EditorControl, TerminateStoresThePendingEdit) {
  OpenGroup();
  Type(0, "L1031", "Pumpe starten");
  explorer_->DisconnectAddIn();
  EXPECT_EQ(StoredText(first_, 1031), "Pumpe starten");
}

// Activation of the sub-classed host form.
class Activation : public fixture::EditorStudio {
 protected:
  void SetUp() override {
    EditorStudio::SetUp();
    form_ = connect_->HostForm();
    MWindow::HookWindow(form_);
  }
  void TearDown() override {
    MWindow::UnhookWindow(*form_);
    form_ = nullptr;
    EditorStudio::TearDown();
  }
  void Activate(int32_t state) { win::SendMessage(form_->hWnd(), win::WM_ACTIVATE, state, 0); }
  std::shared_ptr<frmtabgrid> form_;
};

TEST_F(Activation, DeactivationStoresThePendingEdit) {
  OpenGroup();
  Type(0, "L1033", "Start pump");
  Activate(win::WA_INACTIVE);
  EXPECT_EQ(StoredText(first_, 1033), "Start pump");
}

TEST_F(Activation, ActivationAfterASkippedDeactivationStoresThePendingEdit) {
  OpenGroup();
  Type(0, "L1033", "Start pump");
  {
    // A message box was open when the window lost activation: that deactivation was not handled.
    MWindow::MsgBoxActiveScope box;
    Activate(win::WA_INACTIVE);
  }
  Activate(win::WA_CLICKACTIVE);
  EXPECT_EQ(StoredText(first_, 1033), "Start pump");
  EXPECT_EQ(uc_->tdbI->Column(vb::Variant(ColumnOf(*uc_->tdbI, "L1033")))->CellText(uc_->tdbI->RowBookmark(0)),
            "Start pump");
}

TEST_F(Activation, ActivationOverARefusedEditKeepsIt) {
  OpenGroup();
  Type(1, "Name", "Start");
  {
    MWindow::MsgBoxActiveScope box;
    Activate(win::WA_INACTIVE);
  }
  Activate(win::WA_ACTIVE);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(uc_->tdbI->DataChanged());
  EXPECT_EQ(StoredName(second_), "Stop");
}

TEST_F(Activation, LayoutOfTheCurrentColumn) {
  ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
  EnsureColumns(*uc_->tdbI, {"Name", "L1031", "L1033"});
  inst_->dblangs->Item(vb::Variant("L1033"))->kbLayout = win::kLayoutEnglish;
  win::ActivateKeyboardLayout(win::kLayoutGerman);
  MKeyboardLayout::SaveStartKeyboardLayout();
  struct Case {
    const char* field;
    win::HKL before;
    win::HKL after;
  } cases[] = {
      {"Name", win::kLayoutEnglish, win::kLayoutGerman},   // the start-up layout
      {"L1033", win::kLayoutGerman, win::kLayoutEnglish},  // its language's layout
      {"L1031", win::kLayoutEnglish, win::kLayoutGerman},  // a language with layout 0: start-up
  };
  for (const Case& c : cases) {
    uc_->tdbI->SetCol(ColumnOf(*uc_->tdbI, c.field));
    win::ActivateKeyboardLayout(c.before);
    Activate(win::WA_CLICKACTIVE);
    EXPECT_EQ(win::GetKeyboardLayout(), c.after) << c.field;
  }
  // While a message box is open activation is not handled.
  uc_->tdbI->SetCol(ColumnOf(*uc_->tdbI, "L1033"));
  win::ActivateKeyboardLayout(win::kLayoutGerman);
  {
    MWindow::MsgBoxActiveScope box;
    Activate(win::WA_ACTIVE);
  }
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
}

}  // namespace
