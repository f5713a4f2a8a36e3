// The add-in connection driven as the studio drives it: start-up, pictures, node calls, the end.
#include "frame/connect.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>

#include "commands/fop_status.h"
#include "editor/frmtabgrid.h"
#include "editor/msurfing_tree.h"
#include "editor/uc.h"
#include "editor/ud.h"
#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "frame/fimage_list.h"
#include "frame/host_kind.h"
#include "frame/mauthorization.h"
#include "frame/mglobal.h"
#include "frame/mhelp.h"
#include "frame/mwindow.h"
#include "model/mkeyboard_layout.h"
#include "platform/db/data_environment.h"
#include "platform/studio/factory.h"
#include "platform/studio/project_explorer.h"
#include "platform/vb/conversions.h"
#include "platform/win/clipboard.h"
#include "platform/win/help.h"
#include "platform/win/keyboard.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "support/component_reset.h"
#include "support/project_fixture.h"
#include "support/temp_folder.h"

namespace {

// The studio's explorer, counting the pictures handed to it; `failAt` names a picture whose
// hand-over fails with something other than the runtime's own error.
class CountingExplorer : public studio::ProjectExplorer {
 public:
  int32_t InitImageList(const std::string& Name) override {
    ++pictures;
    if (Name == failAt) failure();
    return studio::ProjectExplorer::InitImageList(Name);
  }
  int pictures = 0;
  std::string failAt;
  std::function<void()> failure;
};

// A host form that fails while it is built: in its design, or once its editor control exists.
class BrokenHostForm : public frmtabgrid {
 public:
  enum Step { kDesign, kControl };
  explicit BrokenHostForm(Step step) : step_(step) {
    // Runs after the form's own load handler, which has created the editor control.
    failOnLoad_ = FormLoad.Add([this] {
      if (step_ == kControl) throw std::runtime_error("the editor control cannot be set up");
    });
  }

 protected:
  void CreateControls() override {
    frmtabgrid::CreateControls();
    if (step_ == kDesign) vb::Raise(vb::err::OutOfMemory, "The form cannot be built.");
  }

 private:
  Step step_;
  ui::Subscription failOnLoad_;
};

class ConnectWithBrokenForm : public Connect {
 public:
  explicit ConnectWithBrokenForm(BrokenHostForm::Step step) : step_(step) {}
  std::shared_ptr<frmtabgrid> built;

 protected:
  std::shared_ptr<frmtabgrid> CreateHostForm() override {
    built = std::make_shared<BrokenHostForm>(step_);
    return built;
  }

 private:
  BrokenHostForm::Step step_;
};

class HostWindow : public vb::Object {
 public:
  explicit HostWindow(int32_t hwnd) : hwnd_(hwnd) {}
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args) override {
    if (name == "hwnd") return vb::Variant(hwnd_);
    return vb::Object::GetProperty(name, args);
  }
  int32_t hwnd_;
};

// A host application object: MainWindow.hwnd, or only hwnd.
class HostApp : public vb::Object {
 public:
  HostApp(int32_t hwnd, bool withMainWindow) : main_(std::make_shared<HostWindow>(hwnd)), withMain_(withMainWindow) {}
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args) override {
    if (name == "MainWindow" && withMain_) return vb::Variant(main_);
    if (name == "hwnd" && !withMain_) return vb::Variant(main_->hwnd_);
    return vb::Object::GetProperty(name, args);
  }
  std::shared_ptr<HostWindow> main_;
  bool withMain_;
};

class Studio : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetRegistryFilePath(folder_.PathOf("registry.ini"));
    main_ = win::CreateWindowEx("ZVStudioMain", "Studio", win::WS_VISIBLE, 0, {0, 0, 1000, 800});
    mdi_ = win::CreateWindowEx("MDIClient", "", win::WS_CHILD | win::WS_VISIBLE, main_, {0, 50, 900, 650});
    explorer_ = std::make_shared<CountingExplorer>();
    explorer_->SetHwndParent(mdi_);
    app_ = std::make_shared<HostApp>(main_, true);
  }
  void TearDown() override {
    explorer_->DisconnectAddIn();
    fixture::ResetComponentState();
  }
  int32_t Start(const std::string& key, bool toolBox = false) {
    connect_ = std::make_shared<Connect>();
    return explorer_->ConnectAddIn(connect_, key, "VBProject", toolBox ? nullptr : app_);
  }
  std::string RootText() {
    auto* node = explorer_->FindNode("IDX0");
    return node ? node->text : "";
  }
  const win::ModalService& Modal() { return win::ModalService::Current(); }
  // The editor forms embedded in the studio window.
  int EmbeddedForms() {
    int n = 0;
    for (win::HWND child : win::GetChildren(mdi_))
      if (win::GetClassName(child) == "ThunderFormDC") ++n;
    return n;
  }

  win::WindowsScope windows_;
  win::ModalScope modal_;
  win::MessageLoopScope loop_;
  fixture::TempFolder folder_{"zv_connect"};
  win::HWND main_ = 0, mdi_ = 0;
  std::shared_ptr<CountingExplorer> explorer_;
  std::shared_ptr<HostApp> app_;
  std::shared_ptr<Connect> connect_;
  fixture::ProjectBuilder project_;
};

TEST_F(Studio, StartAnnouncesTheRootNodeAndKeepsTheClipboard) {
  win::Clipboard::SetText("the user's text");
  EXPECT_EQ(Start(project_.Path()), 0);
  auto* root = explorer_->FindNode("IDX0");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text, "Sprachumschaltung");
  EXPECT_EQ(root->image, "icoIdxEditor");
  EXPECT_TRUE(root->bold);
  EXPECT_FALSE(root->sorted);
  EXPECT_TRUE(root->hasChilds);
  EXPECT_EQ(root->parent, nullptr);

  std::vector<std::string> keys(FImageList::kKeys.begin(), FImageList::kKeys.end());
  EXPECT_EQ(explorer_->ImageNames(), keys);
  EXPECT_EQ(win::Clipboard::GetText(), "the user's text");

  auto inst = MGlobal::GetInstance(project_.Path());
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->Container, HostKind::kDevelopment);
  EXPECT_EQ(inst->sProjectFile, project_.Path());
  EXPECT_EQ(inst->VBProjectName, "VBProject");
  EXPECT_EQ(inst->mConnect.lock(), connect_);
  EXPECT_NE(connect_->HostForm(), nullptr);
  EXPECT_EQ(inst->EditControl.lock(), connect_->HostForm()->UC1);
  // Outside the component's library file the form is embedded but not sub-classed.
  EXPECT_EQ(win::GetParent(connect_->HostForm()->hWnd()), mdi_);
  EXPECT_FALSE(connect_->HostForm()->Hooked());
}

TEST_F(Studio, SecondInitializeReusesTheInstanceAndUploadsAgain) {
  Start(project_.Path());
  auto inst = MGlobal::GetInstance(project_.Path());
  auto uc = inst->EditControl.lock();
  auto second = std::make_shared<Connect>();
  EXPECT_EQ(second->Initialize(project_.Path(), "Other", explorer_, app_), 0);
  EXPECT_EQ(explorer_->pictures, 22);
  EXPECT_EQ(MGlobal::InstanceCount(), 1);
  EXPECT_EQ(MGlobal::GetInstance(project_.Path()), inst);
  EXPECT_EQ(inst->EditControl.lock(), uc);
  EXPECT_EQ(second->HostForm(), nullptr);
  EXPECT_EQ(inst->mConnect.lock(), second);
  EXPECT_EQ(inst->VBProjectName, "Other");

  // The Connect without the form still ends the editor and the instance; the form stays.
  auto form = connect_->HostForm();
  EXPECT_EQ(second->Terminate(), 0);
  EXPECT_EQ(MGlobal::GetInstance(project_.Path()), nullptr);
  EXPECT_EQ(explorer_->FindNode("IDX0"), nullptr);
  EXPECT_NE(connect_->HostForm(), nullptr);
  EXPECT_TRUE(form->IsLoaded());
}

TEST_F(Studio, AFormLeftByAnEndedInstanceIsReleasedWhenItsConnectStartsAgain) {
  // Sub-classed, as in the component's library file, so a left-over hook would show too.
  win::SetModuleFileNameOverride("/opt/zv/lib/libzvindextexteditor.so");
  Start(project_.Path());
  auto oldForm = connect_->HostForm();
  ASSERT_TRUE(oldForm->Hooked());
  auto other = std::make_shared<Connect>();
  other->Initialize(project_.Path(), "Other", explorer_, app_);
  EXPECT_EQ(other->Terminate(), 0);  // ends the instance; the first Connect still holds its form
  EXPECT_EQ(MGlobal::GetInstance(project_.Path()), nullptr);

  EXPECT_EQ(connect_->Initialize(project_.Path(), "VBProject", explorer_, app_), 0);
  auto newForm = connect_->HostForm();
  ASSERT_NE(newForm, nullptr);
  EXPECT_NE(newForm, oldForm);
  EXPECT_FALSE(oldForm->IsLoaded());
  EXPECT_EQ(win::GetParent(oldForm->hWnd()), 0);
  EXPECT_EQ(MWindow::WindowRecord(oldForm->hWnd()), nullptr);
  EXPECT_EQ(EmbeddedForms(), 1);
  EXPECT_EQ(MWindow::HookedWindowCount(), 1);
  EXPECT_EQ(MGlobal::GetInstance(project_.Path())->EditControl.lock(), newForm->UC1);
  EXPECT_NE(explorer_->FindNode("IDX0"), nullptr);
  win::SetModuleFileNameOverride(std::nullopt);
}

TEST_F(Studio, AHostFormThatFailsToBuildLeavesNoInstanceBehind) {
  for (BrokenHostForm::Step step : {BrokenHostForm::kDesign, BrokenHostForm::kControl}) {
    auto broken = std::make_shared<ConnectWithBrokenForm>(step);
    EXPECT_EQ(explorer_->ConnectAddIn(broken, project_.Path(), "VBProject", app_), Connect::kCallFailed) << step;
    EXPECT_EQ(Modal().Log().size(), 1u) << step;  // the failure is told once
    EXPECT_EQ(MGlobal::GetInstance(project_.Path()), nullptr) << step;
    EXPECT_EQ(broken->HostForm(), nullptr) << step;
    ASSERT_NE(broken->built, nullptr) << step;
    EXPECT_FALSE(broken->built->IsLoaded()) << step;
    EXPECT_EQ(EmbeddedForms(), 0) << step;
    EXPECT_EQ(explorer_->FindNode("IDX0"), nullptr) << step;
    EXPECT_EQ(broken->Terminate(), 0) << step;

    // The next start builds a whole editor for the key.
    Start(project_.Path());
    auto inst = MGlobal::GetInstance(project_.Path());
    ASSERT_NE(inst, nullptr) << step;
    ASSERT_NE(connect_->HostForm(), nullptr) << step;
    EXPECT_EQ(inst->EditControl.lock(), connect_->HostForm()->UC1) << step;
    EXPECT_NE(explorer_->FindNode("IDX0"), nullptr) << step;
    EXPECT_EQ(explorer_->DisconnectAddIn(), 0) << step;
    win::ModalService::Current().ClearLog();
  }
}

TEST_F(Studio, HostKindFollowsTheApplicationObject) {
  Start(project_.Path(), /*toolBox=*/true);
  auto inst = MGlobal::GetInstance(project_.Path());
  EXPECT_EQ(inst->Container, "ToolBox");
  // No entry in the project: level 5, applying.
  EXPECT_EQ(MAuthorization::ExternalLevel(), 5);
  EXPECT_TRUE(MAuthorization::OverwriteInternal());
  EXPECT_NE(explorer_->FindNode("IDX0"), nullptr);
}

TEST_F(Studio, ToolBoxLevelFromTheProjectConfiguration) {
  struct Case {
    vb::Variant entry;
    int16_t level;
    bool announced;
  } cases[] = {{vb::Variant("0"), 0, false}, {vb::Variant(2), 2, true}, {vb::Variant("x"), 5, true}};
  for (const Case& c : cases) {
    fixture::ProjectBuilder p;
    p.Config("ZVIndextextEditor", "ExternalAuthorizationLevel", c.entry);
    win::ActivateKeyboardLayout(win::kLayoutEnglish);
    Start(p.Path(), true);
    EXPECT_EQ(MAuthorization::ExternalLevel(), c.level) << vb::CStr(c.entry);
    EXPECT_EQ(explorer_->FindNode("IDX0") != nullptr, c.announced) << vb::CStr(c.entry);
    // The start-up layout is saved only when the editor announces itself.
    win::ActivateKeyboardLayout(win::kLayoutGerman);
    MKeyboardLayout::RestoreKeyboardLayout(0);
    EXPECT_EQ(win::GetKeyboardLayout(), c.announced ? win::kLayoutEnglish : win::kLayoutGerman);
    explorer_->DisconnectAddIn();
    MKeyboardLayout::ResetStartKeyboardLayout();
  }
}

// A configuration that another process holds locked past the wait grants no rights, and the user
// is told why the editor does not start.
TEST_F(Studio, AToolBoxConfigurationThatCannotBeReadGrantsNothing) {
  fixture::ProjectBuilder p;
  p.Config("ZVIndextextEditor", "ExternalAuthorizationLevel", vb::Variant(3));
  sqlite3* lock = nullptr;
  ASSERT_EQ(sqlite3_open(p.Path().c_str(), &lock), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Start(p.Path(), true);
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
  EXPECT_EQ(MAuthorization::ExternalLevel(), 0);
  EXPECT_EQ(explorer_->FindNode("IDX0"), nullptr);
  ASSERT_EQ(Modal().Log().size(), 1u);
  EXPECT_NE(Modal().Log()[0].prompt.find("database is locked"), std::string::npos) << Modal().Log()[0].prompt;
  explorer_->DisconnectAddIn();

  Start(p.Path(), true);  // readable again: the configured level
  EXPECT_EQ(MAuthorization::ExternalLevel(), 3);
  EXPECT_NE(explorer_->FindNode("IDX0"), nullptr);
}

TEST_F(Studio, ProjectThatIsNotFoundAddsNoNode) {
  EXPECT_EQ(Start("NotRegistered"), 0);
  EXPECT_EQ(explorer_->FindNode("IDX0"), nullptr);
  auto inst = MGlobal::GetInstance("NotRegistered");
  ASSERT_NE(inst, nullptr);
  EXPECT_NE(inst->EditControl.lock(), nullptr);
  EXPECT_EQ(explorer_->DisconnectAddIn(), 0);
  EXPECT_EQ(MGlobal::GetInstance("NotRegistered"), nullptr);
}

TEST_F(Studio, RefusedPictureIsReportedOnceAndStartUpGoesOn) {
  explorer_->FailImageRegistration("icoArchivText");
  win::Clipboard::SetText("kept");
  EXPECT_EQ(Start(project_.Path()), 0);
  EXPECT_EQ(explorer_->ImageNames(), (std::vector<std::string>{"Default", "icoControlText"}));
  ASSERT_EQ(Modal().Log().size(), 1u);
  EXPECT_EQ(Modal().Log()[0].prompt, "Project Explorer Graphic problem. Image: icoArchivText");
  EXPECT_EQ(Modal().Log()[0].buttons, win::vbOKOnly);
  EXPECT_NE(explorer_->FindNode("IDX0"), nullptr);
  EXPECT_EQ(win::Clipboard::GetText(), "kept");
}

TEST_F(Studio, AnyFailureOfThePictureHandOverIsReportedAndStartUpGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> failure;
  } cases[] = {{"a library's error", [] { throw std::runtime_error("no room for pictures"); }},
               {"no memory", [] { throw std::bad_alloc(); }}};
  for (const Case& c : cases) {
    explorer_->failAt = "icoArchivText";
    explorer_->failure = c.failure;
    EXPECT_EQ(Start(project_.Path()), 0) << c.what;
    ASSERT_EQ(Modal().Log().size(), 1u) << c.what;
    EXPECT_EQ(Modal().Log()[0].prompt, "Project Explorer Graphic problem. Image: icoArchivText") << c.what;
    EXPECT_EQ(explorer_->ImageNames(), (std::vector<std::string>{"Default", "icoControlText"})) << c.what;
    EXPECT_NE(explorer_->FindNode("IDX0"), nullptr) << c.what;
    EXPECT_EQ(explorer_->DisconnectAddIn(), 0) << c.what;
    win::ModalService::Current().ClearLog();
  }
}

TEST_F(Studio, WithoutStudioObjectNothingReachesAStudio) {
  connect_ = std::make_shared<Connect>();
  EXPECT_EQ(connect_->Initialize(project_.Path(), "VB", nullptr, app_), 0);
  ASSERT_NE(connect_->AddIn(), nullptr);
  EXPECT_EQ(connect_->AddIn()->objZV4AddIn, nullptr);
  EXPECT_TRUE(Modal().Log().empty());
  EXPECT_EQ(connect_->Terminate(), 0);
}

TEST_F(Studio, TerminateEndsEverything) {
  Start(project_.Path());
  auto form = connect_->HostForm();
  auto uc = form->UC1;
  int16_t code = 112, shift = 0;
  connect_->NodeKeyDown("", "IDX0", "", code, shift);  // opens a help window
  EXPECT_EQ(win::OpenHelpWindowCount(), 1);
  EXPECT_EQ(explorer_->DisconnectAddIn(), 0);
  EXPECT_EQ(explorer_->FindNode("IDX0"), nullptr);
  EXPECT_EQ(MGlobal::GetInstance(project_.Path()), nullptr);
  EXPECT_EQ(uc->Instance(), nullptr);
  EXPECT_EQ(connect_->HostForm(), nullptr);
  EXPECT_EQ(connect_->AddIn(), nullptr);
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(form->UC1, nullptr);
  // The form went back to the parent it had before it was embedded.
  EXPECT_EQ(win::GetParent(form->hWnd()), 0);
  EXPECT_EQ(win::OpenHelpWindowCount(), 0);
  // The progress window closes itself two seconds later.
  EXPECT_TRUE(FOPStatusWindow().IsLoaded());
  win::RunFor(1900);
  EXPECT_TRUE(FOPStatusWindow().IsLoaded());
  win::RunFor(200);
  EXPECT_FALSE(FOPStatusWindow().IsLoaded());
  // A new Initialize for the key starts afresh.
  Start(project_.Path());
  EXPECT_NE(MGlobal::GetInstance(project_.Path())->EditControl.lock(), uc);
}

// The instance only points back at its Connect, host form and editor control: what the studio lets
// go of is freed although nothing ended it, and the instance, once out of the registry, goes too.
TEST_F(Studio, WhatTheStudioDropsWithoutEndingItIsFreed) {
  Start(project_.Path());
  connect_->NodeClick("", "IDX0", "");  // starts the editor: grids, recordsets, tool bar
  std::weak_ptr<Connect> connect = connect_;
  std::weak_ptr<frmtabgrid> form = connect_->HostForm();
  std::weak_ptr<UC> uc = connect_->HostForm()->UC1;
  std::weak_ptr<CInstance> inst = MGlobal::GetInstance(project_.Path());
  ASSERT_TRUE(uc.lock()->EditorInitialized());

  explorer_->SetExtensibility(nullptr);
  connect_ = nullptr;
  EXPECT_TRUE(connect.expired());
  EXPECT_TRUE(form.expired());
  EXPECT_TRUE(uc.expired());
  ASSERT_FALSE(inst.expired());
  EXPECT_EQ(inst.lock()->mConnect.lock(), nullptr);
  EXPECT_EQ(inst.lock()->EditControl.lock(), nullptr);
  EXPECT_EQ(inst.lock()->UD.lock(), nullptr);
  // Nothing left in the instance reaches the control that has gone.
  EXPECT_EQ(inst.lock()->tdbI, nullptr);
  EXPECT_EQ(inst.lock()->abr, nullptr);

  // The next Connect for the key gets a host form and an editor that work.
  EXPECT_EQ(Start(project_.Path()), 0);
  ASSERT_NE(connect_->HostForm(), nullptr);
  EXPECT_EQ(connect_->NodeClick("", "IDX0", ""), 0);
  std::shared_ptr<UC> again = inst.lock()->EditControl.lock();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->EditorInitialized());
  EXPECT_EQ(inst.lock()->tdbI, again->tdbI);
  EXPECT_EQ(Modal().Log().size(), 0u);

  explorer_->SetExtensibility(nullptr);
  connect_ = nullptr;
  again = nullptr;
  MGlobal::RemoveInstance(project_.Path());
  EXPECT_TRUE(inst.expired());
}

// The studio may close a user document while the editor in it is busy (here: when the editor asks
// to be shown): the call that is running keeps the control until it returns.
TEST_F(Studio, AUserDocumentClosedDuringANodeCallOutlivesTheCall) {
  auto document = std::make_shared<UD>();
  document->Move(0, 0, 6000, 4000);
  document->Initialize(project_.Path(), HostKind::kStudioDocument);
  Start(project_.Path());
  ASSERT_EQ(connect_->HostForm(), nullptr);  // the document's control is the editor
  std::weak_ptr<UC> uc = document->EditorControl();
  std::shared_ptr<CInstance> inst = MGlobal::GetInstance(project_.Path());
  ASSERT_EQ(inst->EditControl.lock(), uc.lock());
  // Started, the editor shows its dialogs modal to the document.
  EXPECT_EQ(connect_->NodeClick("", "IDX0", ""), 0);
  ASSERT_TRUE(uc.lock()->EditorInitialized());
  EXPECT_EQ(inst->UD.lock(), document);
  explorer_->SetMessageHandler([&](const studio::ProjectExplorer::SentMessage& m) {
    if (m.message == "IWantToBeVisible") document = nullptr;
    return vb::Variant();
  });
  EXPECT_EQ(explorer_->DblClickNode("IDX0"), 0);
  EXPECT_EQ(document, nullptr);
  EXPECT_TRUE(uc.expired());
  EXPECT_TRUE(Modal().Log().empty());
  // The editor has gone with its document: the next call is refused, not run on a freed control.
  EXPECT_EQ(connect_->NodeClick("", "IDX0", ""), Connect::kCallFailed);
  ASSERT_TRUE(connect_->LastError().has_value());
  EXPECT_EQ(connect_->LastError()->Number(), vb::err::ObjectVariableNotSet);
}

// A document the studio has closed took the editor control with it. The studio's global commands
// still work on the project, and ending the add-in still ends the instance: the root node goes,
// the project database closes and the key is free again.
TEST_F(Studio, AfterItsDocumentClosedTheInstanceServesGlobalCommandsAndEnds) {
  project_.Text(project_.Group("Target"), "t1", {{1033, "One"}});
  project_.Close();
  auto document = std::make_shared<UD>();
  document->Initialize(project_.Path(), HostKind::kStudioDocument);
  Start(project_.Path());
  EXPECT_EQ(connect_->NodeClick("", "IDX0", ""), 0);
  std::shared_ptr<CInstance> inst = MGlobal::GetInstance(project_.Path());
  ASSERT_NE(inst->ADO, nullptr);
  std::weak_ptr<db::DataEnvironment> env = inst->ADO;
  ASSERT_TRUE(env.lock()->IsOpen());
  document = nullptr;
  ASSERT_EQ(inst->EditControl.lock(), nullptr);

  const vb::Variant copy = explorer_->PostMessageToAddIn(
      "GLOBAL", "copy", vb::Variant(vb::SafeArray::FromList({"<IndexGroups>", "UserTexts.Target"})));
  ASSERT_TRUE(copy.IsString());
  EXPECT_NE(copy.AsString().find("Target.t1\tt1"), std::string::npos) << copy.AsString();
  EXPECT_TRUE(Modal().Log().empty());

  EXPECT_EQ(explorer_->DisconnectAddIn(), 0);
  EXPECT_EQ(MGlobal::GetInstance(project_.Path()), nullptr);
  EXPECT_EQ(explorer_->FindNode("IDX0"), nullptr);
  EXPECT_EQ(inst->ADO, nullptr);
  EXPECT_TRUE(env.expired() || !env.lock()->IsOpen());
  EXPECT_EQ(inst->mConnect.lock(), nullptr);
  EXPECT_TRUE(Modal().Log().empty());
}

TEST_F(Studio, CallsBeforeInitializeAreReportedNotThrown) {
  Connect c;
  int16_t code = 112, shift = 0;
  EXPECT_EQ(c.NodeClick("t", "IDX0", ""), Connect::kCallFailed);
  EXPECT_EQ(c.NodeKeyDown("t", "IDX0", "", code, shift), Connect::kCallFailed);
  EXPECT_TRUE(c.GetMessage("GLOBAL", "copy", vb::Variant()).IsEmpty());
  ASSERT_TRUE(c.LastError().has_value());
  EXPECT_EQ(c.LastError()->Number(), vb::err::ObjectVariableNotSet);
  EXPECT_EQ(Modal().Log().size(), 3u);
  EXPECT_EQ(c.Terminate(), 0);
}

TEST_F(Studio, ExplorerKeysOfAnEditorNotYetInitialised) {
  Start(project_.Path());
  const std::string user = "IDXU12/0/0/1";
  const std::string message = "IDXM7/0/0/0";
  struct Case {
    std::string key;
    int16_t code;
    int16_t shift;
    int16_t codeAfter;
    int beeps;  // a group command without an enabled tool
  } cases[] = {
      {user, 119, 0, 0, 1},     {user, 119, 1, 0, 1},  // F8 with any modifier
      {user, 120, 2, 0, 1},                            // F9
      {user, 46, 2, 0, 1},      {user, 46, 3, 0, 0},   // Ctrl+Shift+Delete swallowed only
      {user, 67, 2, 0, 1},      {user, 86, 2, 0, 1},     {user, 86, 0, 0, 0},
      {message, 46, 0, 0, 0},   {message, 119, 0, 0, 0},  // other kinds: swallowed
      {"IDX0", 117, 0, 117, 0}, {"IDX0", 117, 4, 0, 0},   // F6 only with Alt
      {"IDX0", 65, 0, 65, 0},                             // other keys pass
  };
  for (const Case& c : cases) {
    int before = win::BeepCount();
    int16_t code = c.code, shift = c.shift;
    EXPECT_EQ(connect_->NodeKeyDown("", c.key, "", code, shift), 0);
    EXPECT_EQ(code, c.codeAfter) << c.key << " " << c.code << "/" << c.shift;
    EXPECT_EQ(win::BeepCount() - before, c.beeps) << c.key << " " << c.code << "/" << c.shift;
  }
}

TEST_F(Studio, F1OpensTheHelpPageOfTheNodeKind) {
  Start(project_.Path());
  struct Case {
    std::string key;
    int32_t context;
    std::string page;
  } cases[] = {{"IDX0", 10001, "editor.html"},
               {"IDXU12/0/0/1", 10038, "groups.html"},
               {"IXFC", 10044, "font_classes.html"},
               {"IXFT", 10047, "fonts.html"},
               {"IDXY3/0/0/0", 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(MSurfingTree::GetNodeHelpContext(c.key), c.context) << c.key;
    int16_t code = 112, shift = 0;
    connect_->NodeKeyDown("", c.key, "", code, shift);
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(win::HelpLog().empty());
    const std::string page = win::HelpLog().back().page;
    EXPECT_EQ(std::filesystem::path(page).filename().string(), c.page) << c.key;
  }
}

TEST_F(Studio, KeyPressAndKeyUpNeverReachTheEditor) {
  Start(project_.Path());
  for (int16_t ascii : {int16_t{3}, int16_t{13}, int16_t{22}, int16_t{65}}) {
    int16_t viaStudio = ascii;
    EXPECT_EQ(connect_->NodeKeyPress("", "IDX0", "", viaStudio), 0);
    EXPECT_EQ(viaStudio, ascii);
    int16_t direct = ascii;
    connect_->HostForm()->UC1->ProjectExplorerNodeKeyPress("", "IDX0", "", direct);
    EXPECT_EQ(direct, ascii == 65 ? 65 : 0);
  }
  int16_t code = 112, shift = 0;
  EXPECT_EQ(connect_->NodeKeyUp("", "IDX0", "", code, shift), 0);
  EXPECT_EQ(code, 112);
}

TEST_F(Studio, DoubleClickShowsTheEditorFittedToTheStudio) {
  Start(project_.Path());
  auto form = connect_->HostForm();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(explorer_->DblClickNode("IDX0"), 0);
  EXPECT_TRUE(form->Visible());
  win::RECT rect = win::GetRelativeRect(form->hWnd());
  EXPECT_EQ(rect, (win::RECT{0, 0, 900, 600}));
  // The editor control fills the form.
  EXPECT_EQ(form->UC1->Width(), form->Width());
  EXPECT_EQ(form->UC1->Height(), form->Height());
  // The close box hides the form; it stays loaded and comes back with the next double-click.
  EXPECT_FALSE(form->Close());
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(explorer_->DblClickNode("IDX0"), 0);
  EXPECT_TRUE(form->Visible());
}

// A message the studio posts to the add-in runs as a global command on the project: a copy answers
// the definition text of the group, a paste stores its texts; other senders are not heard.
TEST_F(Studio, StudioMessagesGoToTheGlobalCommands) {
  const int32_t group = project_.Group("Target");
  project_.Text(group, "t1", {{1033, "One"}});
  project_.Close();
  Start(project_.Path());
  const auto list = [](std::vector<vb::Variant> values) { return vb::Variant(vb::SafeArray::FromList(values)); };
  vb::Variant copy = explorer_->PostMessageToAddIn("GLOBAL", "copy", list({"<IndexGroups>", "UserTexts.Target"}));
  ASSERT_TRUE(copy.IsString());
  EXPECT_NE(copy.AsString().find("Target.t1\tt1"), std::string::npos) << copy.AsString();
  const vb::Variant paste = list({"<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.L1033\r\nt2\tTwo\r\n", "<IndexTexts>",
                                  "UserTexts.Target", false, "", 0, true});
  EXPECT_TRUE(explorer_->PostMessageToAddIn("Other", "paste", paste).IsEmpty());
  EXPECT_TRUE(project_.Scalar("SELECT ID FROM TidxTexts WHERE Name = 't2'").IsEmpty());
  explorer_->PostMessageToAddIn("GLOBAL", "paste", paste);
  EXPECT_EQ(project_.Scalar("SELECT L1033 FROM TidxTexts WHERE Name = 't2' AND ParentID = ?1", {vb::Variant(group)})
                .AsString(),
            "Two");
  EXPECT_TRUE(explorer_->PostMessageToAddIn("GLOBAL", "copy", vb::Variant("x")).IsEmpty());
  EXPECT_TRUE(Modal().Log().empty());
}

}  // namespace
