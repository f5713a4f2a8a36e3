// The editor control before its initialisation: view rebuild, commits, the text-length recordsets,
// release, and what window activation does with the keyboard layout of the current column.
#include "editor/uc.h"

#include <gtest/gtest.h>

#include "editor/frmtabgrid.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"
#include "frame/mglobal.h"
#include "frame/mwindow.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "model/mkeyboard_layout.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/studio/project_explorer.h"
#include "platform/ui/grid.h"
#include "platform/win/keyboard.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "support/project_fixture.h"

namespace {

// The module state an editor test leaves behind: instances, hooked windows, keyboard layouts.
void ResetEditorModules() {
  MGlobal::Reset();
  MWindow::Reset();
  MKeyboardLayout::ResetStartKeyboardLayout();
  win::ResetKeyboardLayouts();
}

class EditorControl : public ::testing::Test {
 protected:
  void SetUp() override {
    explorer_ = std::make_shared<studio::ProjectExplorer>();
    connect_ = std::make_shared<Connect>();
    ASSERT_EQ(explorer_->ConnectAddIn(connect_, project_.Path(), "VB", nullptr), 0);
    inst_ = MGlobal::GetInstance(project_.Path());
    ASSERT_NE(inst_, nullptr);
    uc_ = inst_->EditControl;
    ASSERT_NE(uc_, nullptr);
  }
  void TearDown() override {
    explorer_->DisconnectAddIn();
    ResetEditorModules();
  }

  win::WindowsScope windows_;
  win::ModalScope modal_;
  win::MessageLoopScope loop_;
  fixture::ProjectBuilder project_;
  std::shared_ptr<studio::ProjectExplorer> explorer_;
  std::shared_ptr<Connect> connect_;
  std::shared_ptr<CInstance> inst_;
  std::shared_ptr<UC> uc_;
};

TEST_F(EditorControl, ActualizeEmptiesTheRootNodeAndReleases) {
  explorer_->AddNode("IDX0", "Plant", "IDXU2/0/0/1", "", "icoUserText", true, true, false);
  explorer_->AddNode("IDXU2/0/0/1", "Pumps", "IDXU3/0/0/1", "", "icoUserText", false, true, false);
  explorer_->AddNode("IDX0", "Fonts", "IXFT", "", "icoFont", true, false, false);
  explorer_->SetNodeInfo("IDX0", 3, vb::Variant("exp"));
  explorer_->SetNodeInfo("IDX0", 10, vb::Variant(true));
  inst_->tdbI = std::make_shared<ui::Grid>("tdbI");
  auto flags = inst_->m_TFlags();
  uc_->Actualize();
  EXPECT_TRUE(explorer_->ChildKeys("IDX0").empty());
  EXPECT_EQ(explorer_->FindNode("IDXU3/0/0/1"), nullptr);
  EXPECT_EQ(explorer_->FindNode("IDX0")->tag, "");
  EXPECT_FALSE(explorer_->FindNode("IDX0")->expanded);
  EXPECT_EQ(inst_->tdbI, nullptr);
  // The text flags of the released editor are gone: the next read gives a fresh object.
  EXPECT_NE(inst_->m_TFlags(), flags);
  uc_->Actualize();  // nothing below the root: nothing to remove
  EXPECT_NE(explorer_->FindNode("IDX0"), nullptr);
}

TEST_F(EditorControl, VerifyAddsWithoutAGridForTheView) {
  for (const char* pid : {"", "IDX0", "IDXY4/0/0/0", "IXFT", "IDXU2/0/0/1"}) {
    inst_->PID = pid;
    EXPECT_TRUE(uc_->VerifyAdds()) << pid;
  }
  inst_->PID = "IDX0";
  inst_->tdbI = std::make_shared<ui::Grid>("tdbI");
  EXPECT_TRUE(uc_->VerifyAdds());
  EXPECT_FALSE(inst_->tdbI->DataChanged());
}

TEST_F(EditorControl, CloseRSTextLenTellsTheStudioEveryTime) {
  auto cn = db::Connection::Create();
  cn->Open(project_.ConnectionString());
  uc_->rsFont = db::Recordset::Create();
  uc_->rsFont->Open("TidxFonts", cn, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
  uc_->rsForms = db::Recordset::Create();  // never opened
  auto font = uc_->rsFont;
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
  cn->Close();
}

TEST_F(EditorControl, TerminateTwiceIsHarmless) {
  win::ActivateKeyboardLayout(win::kLayoutEnglish);  // saved at start-up was German
  EXPECT_EQ(uc_->ProjectExplorerTerminate(), 0);
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
  EXPECT_EQ(inst_->EditControl, nullptr);
  EXPECT_EQ(inst_->mConnect, nullptr);
  EXPECT_EQ(MGlobal::GetInstance(project_.Path()), nullptr);
  EXPECT_EQ(uc_->ProjectExplorerTerminate(), 0);
}

TEST_F(EditorControl, HostFormFollowsTheControlsEvents) {
  auto form = connect_->HostForm();
  ASSERT_NE(form, nullptr);
  uc_->WindowCaption.Raise("Zentavo Index Text Editor - Plant");
  EXPECT_EQ(form->Caption(), "Zentavo Index Text Editor - Plant");
  form->Move(0, 0, 6000, 4500);
  EXPECT_EQ(uc_->Width(), 6000);
  EXPECT_EQ(uc_->Height(), 4500);
  // In the tool box there is nothing to fit the form to: it is shown where it is.
  uc_->IWantToBeVisible.Raise(0, 0, 0, 0);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Width(), 6000);
  // Any unloading but the user's close box unloads the form.
  EXPECT_TRUE(form->Unload(ui::vbAppWindows));
  EXPECT_FALSE(form->IsLoaded());
}

TEST(NodeKeys, KindAndID) {
  struct Case {
    const char* key;
    int32_t id;
  } cases[] = {{"IDX0", 0}, {"IXFT", 0}, {"IDXU12/0/0/1", 12}, {"IDXM7", 7}, {"IDXS", 0}, {"", 0}, {"IDXUx/1", 0}};
  for (const Case& c : cases) EXPECT_EQ(UC::NodeID(c.key), c.id) << c.key;
  EXPECT_EQ(UC::NodeKind("IDXU12/0/0/1"), "IDXU");
  EXPECT_EQ(UC::NodeHelpContext("IDX05/0/0/0"), 10038);  // the root key carrying an ID
}

// Activation of the sub-classed form switches the layout of the current column's language.
class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    inst_ = MGlobal::GetOrCreateInstance(project_.Path());
    cn_ = db::Connection::Create();
    cn_->Open(project_.ConnectionString());
    auto texts = db::Recordset::Create();
    texts->Open("TidxTexts", cn_, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
    auto languages = db::Recordset::Create();
    languages->Open("TcfgLanguages", cn_, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
    inst_->dblangs = std::make_shared<CDBLanguages>();
    inst_->dblangs->Init(texts, languages, project_.Path());

    inst_->tdbI = std::make_shared<ui::Grid>("tdbI");
    for (const char* field : {"Name", "L1031", "L1033"}) {
      auto col = inst_->tdbI->Columns()->Add(inst_->tdbI->ColumnCount());
      col->SetDataField(field);
    }
    form_ = std::make_shared<frmtabgrid>();
    form_->Load();
    form_->Editinst = inst_;
    MWindow::HookWindow(form_);
    win::ActivateKeyboardLayout(win::kLayoutGerman);
    MKeyboardLayout::SaveStartKeyboardLayout();
  }
  void TearDown() override {
    MWindow::UnhookWindow(*form_);
    form_->Editinst = nullptr;
    inst_ = nullptr;
    cn_->Close();
    ResetEditorModules();
  }

  win::WindowsScope windows_;
  win::ModalScope modal_;
  fixture::ProjectBuilder project_{{}, {.languageRows = {{1031, 0, {}, true}, {1033, win::kLayoutEnglish, {}, true}}}};
  db::ConnectionPtr cn_;
  std::shared_ptr<CInstance> inst_;
  std::shared_ptr<frmtabgrid> form_;
};

TEST_F(Activation, LayoutOfTheCurrentColumn) {
  struct Case {
    int col;
    win::HKL before;
    win::HKL after;
  } cases[] = {
      {0, win::kLayoutEnglish, win::kLayoutGerman},    // "Name": the start-up layout
      {2, win::kLayoutGerman, win::kLayoutEnglish},    // "L1033": its language's layout
      {1, win::kLayoutEnglish, win::kLayoutGerman},    // "L1031" has layout 0: the start-up one
      {-1, win::kLayoutEnglish, win::kLayoutEnglish},  // no current column: nothing switched
  };
  for (const Case& c : cases) {
    inst_->tdbI->SetCol(c.col);
    win::ActivateKeyboardLayout(c.before);
    win::SendMessage(form_->hWnd(), win::WM_ACTIVATE, win::WA_CLICKACTIVE, 0);
    EXPECT_EQ(win::GetKeyboardLayout(), c.after) << c.col;
  }
  // While a message box is open activation is not handled.
  inst_->tdbI->SetCol(2);
  win::ActivateKeyboardLayout(win::kLayoutGerman);
  {
    MWindow::MsgBoxActiveScope box;
    win::SendMessage(form_->hWnd(), win::WM_ACTIVATE, win::WA_ACTIVE, 0);
  }
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
}

}  // namespace
