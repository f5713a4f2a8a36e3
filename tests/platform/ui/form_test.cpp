#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/ui_scope.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "support/raises.h"

namespace {

using namespace ui;
using vb::testing::Raises;

// A dialog built like the group dialog: a name box that refuses dots, OK (default) and Cancel.
class NameDialog : public Form {
 public:
  NameDialog() : Form("FGroup") {}
  bool cancel = true;
  int loads = 0;
  int beeps = 0;
  std::shared_ptr<TextBox> TxtName;
  std::shared_ptr<CommandButton> cmdOk;
  std::shared_ptr<CommandButton> cmdCancel;

 protected:
  void CreateControls() override {
    ++loads;
    auto frame = Add<Frame>("Frame1");
    TxtName = frame->Add<TextBox>("TxtName");
    TxtName->SetTabIndex(1);
    cmdOk = Add<CommandButton>("cmdOk");
    cmdOk->SetTabIndex(2);
    cmdOk->SetDefault(true);
    cmdCancel = Add<CommandButton>("cmdCancel");
    cmdCancel->SetTabIndex(3);
    cmdCancel->SetCancel(true);
    TxtName->Change.Connect([this] {
      std::string t = TxtName->Text();
      if (t.find('.') != std::string::npos) {
        std::erase(t, '.');
        ++beeps;
        TxtName->SetText(t);
      }
      cmdOk->SetEnabled(!TxtName->Text().empty());
    });
    cmdOk->Click.Connect([this] {
      cancel = false;
      Hide();
    });
    cmdCancel->Click.Connect([this] {
      cancel = true;
      Hide();
    });
  }
};

class FormTest : public ::testing::Test {
 protected:
  win::WindowsScope windows;
  win::ModalScope modal;
  win::ModalService& service = win::ModalService::Current();
};

TEST_F(FormTest, LoadBuildsControlsOnceUntilUnloadAndInitializeComesFirst) {
  auto dlg = std::make_shared<NameDialog>();
  std::vector<std::string> log;
  dlg->Initialize.Connect([&] { log.push_back("init"); });
  dlg->FormLoad.Connect([&] { log.push_back("load " + std::to_string(dlg->loads)); });
  dlg->QueryUnload.Connect([&](int16_t& cancel, int16_t mode) {
    log.push_back("query " + std::to_string(mode));
    cancel = mode == vbFormControlMenu ? 1 : 0;  // the close box only hides, as the host form does
  });
  dlg->FormUnload.Connect([&](int16_t&) { log.push_back("unload"); });
  EXPECT_FALSE(dlg->IsLoaded());
  dlg->GetProperty("Width");  // touching the form loads it
  EXPECT_TRUE(dlg->IsLoaded());
  dlg->Show();
  EXPECT_FALSE(dlg->Close());
  EXPECT_TRUE(dlg->IsLoaded());
  auto oldBox = dlg->TxtName;
  EXPECT_TRUE(dlg->Unload());
  EXPECT_FALSE(dlg->Visible());
  EXPECT_TRUE(dlg->Children().empty());
  dlg->Load();
  EXPECT_NE(dlg->TxtName, oldBox);
  EXPECT_EQ(log, (std::vector<std::string>{"init", "load 1", "query 0", "query 1", "unload", "load 2"}));
}

TEST_F(FormTest, ModalShowRunsTheScriptInsideTheDialog) {
  auto owner = std::make_shared<Form>("frmtabgrid");
  owner->Show();
  auto dlg = std::make_shared<NameDialog>();
  dlg->SetCaption("Indextextgruppe");
  service.QueueAnswer(win::ModalKind::Form, [&](win::ModalRequest& r) {
    auto& d = dynamic_cast<NameDialog&>(*r.subject);
    EXPECT_TRUE(d.Visible());
    EXPECT_TRUE(d.IsModalShown());
    EXPECT_EQ(win::GetActiveWindow(), d.hWnd());
    d.TxtName->SetFocus();
    d.TxtName->UserPaste("a.b");
    d.PressKey(key::Return);
    return 0;
  });
  dlg->Show(vbModal, owner.get());
  EXPECT_FALSE(dlg->cancel);
  EXPECT_EQ(dlg->TxtName->Text(), "ab");
  EXPECT_EQ(dlg->beeps, 1);
  EXPECT_FALSE(dlg->Visible());
  EXPECT_FALSE(dlg->IsModalShown());
  EXPECT_EQ(win::GetActiveWindow(), owner->hWnd());
  EXPECT_EQ(service.LogText(), "Form [] Indextextgruppe -> 0 (script)\n");
}

TEST_F(FormTest, TypedFormScriptsRefuseAnotherFormClass) {
  auto dlg = std::make_shared<NameDialog>();
  QueueFormScript<NameDialog>([](NameDialog& d) { d.cmdOk->UserClick(); });
  dlg->Show(vbModal);
  EXPECT_FALSE(dlg->cancel);
  QueueFormScript<NameDialog>([](NameDialog&) {});
  auto other = std::make_shared<Form>("FTextTest");
  EXPECT_THAT([&] { other->Show(vbModal); }, Raises(vb::err::TypeMismatch));
  EXPECT_FALSE(other->Visible());
}

TEST_F(FormTest, ModalShowWithoutScriptIsClosedWithTheCloseBox) {
  auto dlg = std::make_shared<NameDialog>();
  int16_t seenMode = -1;
  dlg->QueryUnload.Connect([&](int16_t&, int16_t mode) { seenMode = mode; });
  dlg->Show(vbModal);
  EXPECT_EQ(seenMode, vbFormControlMenu);
  EXPECT_TRUE(dlg->cancel);
  EXPECT_FALSE(dlg->IsLoaded());
  // A script that leaves the dialog open: it is hidden when the step ends.
  service.QueueAnswer(win::ModalKind::Form, [](win::ModalRequest&) { return 0; });
  dlg->Show(vbModal);
  EXPECT_FALSE(dlg->Visible());
  EXPECT_TRUE(dlg->IsLoaded());
}

TEST_F(FormTest, ModalShowOfAVisibleFormRaises400) {
  auto dlg = std::make_shared<NameDialog>();
  dlg->Show();
  try {
    dlg->Show(vbModal);
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 400);
  }
}

TEST_F(FormTest, EnterAndEscapeClickDefaultAndCancelButtons) {
  struct Case {
    int16_t key;
    bool okEnabled;
    bool hidden;
    bool cancel;
  };
  const Case cases[] = {
      {key::Return, true, true, false},
      {key::Return, false, false, true},  // a disabled OK: Enter does nothing
      {key::Escape, true, true, true},
  };
  for (const Case& c : cases) {
    auto dlg = std::make_shared<NameDialog>();
    dlg->Show();
    dlg->TxtName->SetText("x");
    dlg->TxtName->SetText(c.okEnabled ? "motor" : "");
    dlg->TxtName->SetFocus();
    dlg->PressKey(c.key);
    EXPECT_EQ(!dlg->Visible(), c.hidden) << c.key;
    EXPECT_EQ(dlg->cancel, c.cancel) << c.key;
  }
}

TEST_F(FormTest, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst) {
  auto dlg = std::make_shared<NameDialog>();
  dlg->Show();
  dlg->TxtName->SetFocus();
  std::vector<std::string> log;
  dlg->KeyDown.Connect([&](int16_t& code, int16_t& shift) {
    log.push_back("form " + std::to_string(code) + "/" + std::to_string(shift));
    if (code == 'X') code = 0;
  });
  dlg->TxtName->KeyDown.Connect([&](int16_t& code, int16_t&) { log.push_back("box " + std::to_string(code)); });
  dlg->PressKey('A', key::CtrlMask);  // without KeyPreview the form does not see it
  dlg->SetKeyPreview(true);
  dlg->PressKey('A', key::CtrlMask);
  dlg->PressKey('X');
  EXPECT_EQ(log, (std::vector<std::string>{"box 65", "form 65/2", "box 65", "form 88/0"}));
}

TEST_F(FormTest, TabOrderCtrlTabAndSendKeys) {
  auto form = std::make_shared<Form>("FConfigEditor");
  auto tabs = form->Add<TabControl>("tabConfig", 4);
  tabs->SetTabIndex(0);
  auto first = tabs->Page(1)->Add<TextBox>("lstIdxTextColExist");
  first->SetTabIndex(5);
  auto hiddenPage = tabs->Page(2)->Add<TextBox>("lstFontColExist");
  hiddenPage->SetTabIndex(4);
  auto ok = form->Add<CommandButton>("cmdOk");
  ok->SetTabIndex(9);
  form->Show();
  std::vector<int16_t> turns;
  tabs->TabClick.Connect([&](int16_t previous) { turns.push_back(previous); });
  tabs->SetFocus();
  SendKeys("^{TAB}{TAB}");  // next page, then into it
  EXPECT_EQ(tabs->Tab(), 1);
  EXPECT_EQ(turns, (std::vector<int16_t>{0}));
  EXPECT_TRUE(first->HasFocus());
  form->PressKey(key::Tab);
  EXPECT_TRUE(ok->HasFocus());  // the control on the hidden page is skipped
  form->PressKey(key::Tab, key::ShiftMask);
  EXPECT_TRUE(first->HasFocus());
  EXPECT_THAT([&] { SendKeys("{NOSUCHKEY}"); }, Raises(vb::err::InvalidProcedureCall));
}

TEST_F(FormTest, F1AsksForTheNearestHelpContext) {
  auto dlg = std::make_shared<NameDialog>();
  dlg->SetHelpContextID(10038);
  dlg->Show();
  std::vector<std::pair<std::string, int32_t>> asked;
  SetHelpHandler([&](Widget& w, int32_t context) { asked.push_back({w.Name(), context}); });
  dlg->TxtName->SetFocus();
  dlg->PressKey(key::F1);
  dlg->cmdCancel->SetHelpContextID(10027);
  dlg->cmdCancel->SetFocus();
  dlg->PressKey(key::F1);
  SetHelpHandler(nullptr);
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, int32_t>>{{"TxtName", 10038}, {"cmdCancel", 10027}}));
}

TEST_F(FormTest, ActivationReachesTheFormAfterTheSubclassChain) {
  auto form = std::make_shared<Form>("frmtabgrid");
  form->Show();
  auto other = std::make_shared<Form>("other");
  std::vector<std::string> log;
  form->Activate.Connect([&] { log.push_back("Activate"); });
  form->Deactivate.Connect([&] { log.push_back("Deactivate"); });
  bool swallow = false;
  win::WNDPROC previous = 0;
  previous = win::SetWindowLong(form->hWnd(), win::GWL_WNDPROC,
                                win::ProcAddress([&](win::HWND h, uint32_t msg, int32_t wp, int32_t lp) {
                                  if (msg == win::WM_ACTIVATE) log.push_back("hook " + std::to_string(wp));
                                  if (swallow) return 0;
                                  return win::CallWindowProc(previous, h, msg, wp, lp);
                                }));
  other->Show();         // deactivates the form
  form->UserActivate();  // a click on it
  swallow = true;
  other->Show();
  EXPECT_EQ(log, (std::vector<std::string>{"hook 0", "Deactivate", "hook 2", "Activate", "hook 0"}));
}

TEST_F(FormTest, ControlsAddCreatesRegisteredClassesByProgId) {
  RegisterControlClass("ZVIndextextEditor.UC", [](std::string name) { return std::make_shared<UserControl>(name); });
  auto form = std::make_shared<Form>("frmtabgrid");
  auto uc = form->Controls().Add("zvindextexteditor.uc", "UC1");
  EXPECT_EQ(uc->TypeName(), "UserControl");
  EXPECT_EQ(form->Controls().Item("uc1"), uc);
  EXPECT_EQ(form->Controls().Count(), 1);
  EXPECT_THAT([&] { form->Controls().Add("ZVIndextextEditor.UC", "UC1"); }, Raises(727));
  EXPECT_THAT([&] { form->Controls().Add("No.Such", "x"); }, Raises(711));
  UnregisterControlClass("ZVIndextextEditor.UC");
}

TEST_F(FormTest, RenderShowsTheFormAndItsControls) {
  auto dlg = std::make_shared<NameDialog>();
  dlg->SetCaption("Indextextgruppe");
  EXPECT_EQ(dlg->Render(), "Form FGroup \"Indextextgruppe\" unloaded\n");
  dlg->Show();
  dlg->TxtName->SetText("motor");
  dlg->cmdOk->SetCaption("OK");
  dlg->cmdCancel->SetCaption("Abbrechen");
  EXPECT_EQ(dlg->Render(),
            "Form FGroup \"Indextextgruppe\" active\n"
            "  Frame Frame1 \"\"\n"
            "    TextBox TxtName \"motor\"\n"
            "  CommandButton cmdOk [OK] default\n"
            "  CommandButton cmdCancel [Abbrechen] cancel\n");
}

}  // namespace

namespace {

// A form whose controls cannot be made the first time: that load raises, and a later one builds it.
class FlakyForm : public Form {
 public:
  FlakyForm() : Form("FFlaky") {}
  int fails = 1;

 protected:
  void CreateControls() override {
    if (fails-- > 0) vb::Raise(vb::err::OutOfMemory, "no controls");
    Add<TextBox>("txt");
  }
};

TEST_F(FormTest, ALoadThatFailedCanBeRepeated) {
  auto form = std::make_shared<FlakyForm>();
  int loads = 0;
  form->FormLoad.Connect([&] { ++loads; });
  EXPECT_THAT([&] { form->Load(); }, Raises(vb::err::OutOfMemory));
  EXPECT_FALSE(form->IsLoaded());
  form->Load();
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_EQ(form->Children().size(), 1u);
  EXPECT_EQ(loads, 1);
}

// A status window built like the progress window: it closes itself when its timer fires.
class StatusWindow : public ui::Form {
 public:
  StatusWindow() : Form("FOPStatus") {}
  std::shared_ptr<ui::Timer> tmr;

 protected:
  void CreateControls() override {
    tmr = Add<ui::Timer>("tmr");
    tmr->Tick.Connect([this] {
      Hide();
      Unload();
    });
  }
};

TEST(FormTimerTest, ATimerFiresFromTheLoopAndStopsWithTheUnload) {
  ui::HeadlessScope scope;
  auto f = std::make_shared<StatusWindow>();
  f->Show();
  f->tmr->SetInterval(2000);
  win::RunFor(1999);
  EXPECT_TRUE(f->IsLoaded());
  win::RunFor(1);
  EXPECT_FALSE(f->IsLoaded());
  // The old timer is still held here, but it went with the unload.
  auto old = f->tmr;
  f->Show();
  EXPECT_NE(f->tmr, old);
  EXPECT_FALSE(old->Enabled());
  win::RunFor(5000);
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_TRUE(f->Visible());
}

}  // namespace

namespace {

TEST(FormHostTest, AHostHandlerThatDeclinesLeavesTheDialogToTheCloseBox) {
  ui::HeadlessScope scope;
  auto& service = win::ModalService::Current();
  int asked = 0;
  service.SetHandler([&](win::ModalRequest& r) -> std::optional<int32_t> {
    ++asked;
    if (r.prompt == "shown") {
      // The host's person presses Cancel inside the dialog.
      dynamic_cast<NameDialog&>(*r.subject).cmdCancel->UserClick();
      return 2;
    }
    return std::nullopt;
  });
  auto dlg = std::make_shared<NameDialog>();
  dlg->Show(ui::vbModal);
  EXPECT_FALSE(dlg->IsLoaded());  // closed with the close box
  dlg->SetCaption("shown");
  dlg->Show(ui::vbModal);
  EXPECT_TRUE(dlg->IsLoaded());  // hidden by its Cancel button, still loaded
  EXPECT_TRUE(dlg->cancel);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(service.LogText(), "Form [] FGroup -> 0 (default)\nForm [] shown -> 2 (host)\n");
}

}  // namespace

namespace {

TEST(ScreenTest, RenderScreenShowsTheVisibleFormsAlsoWhenEmbedded) {
  ui::HeadlessScope scope;
  win::HWND studio = win::CreateWindowEx("ZVStudioMain", "Studio", win::WS_VISIBLE, 0);
  auto editor = std::make_shared<ui::Form>("frmtabgrid");
  editor->SetCaption("Editor");
  win::SetParent(editor->hWnd(), studio);
  auto status = std::make_shared<ui::Form>("FOPStatus");
  status->SetCaption("Status");
  auto hidden = std::make_shared<ui::Form>("FTextFlags");
  hidden->Load();
  EXPECT_EQ(ui::RenderScreen(), "");
  editor->Show();
  status->Show();
  EXPECT_EQ(ui::RenderScreen(), "Form frmtabgrid \"Editor\"\nForm FOPStatus \"Status\" active\n");
  win::ShowWindow(studio, win::SW_HIDE);  // the studio window hides what is embedded in it
  EXPECT_EQ(ui::RenderScreen(), "Form FOPStatus \"Status\" active\n");
}

}  // namespace
