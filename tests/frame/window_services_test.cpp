// Window embedding, sub-classing, the explorer wrapper, configuration access and record renaming.
#include <gtest/gtest.h>

#include <vector>

#include "editor/frmtabgrid.h"
#include "editor/uc.h"
#include "editor/ud.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/cwindow.h"
#include "frame/czv4addin.h"
#include "frame/mconfig_access.h"
#include "frame/mdebug_or_exe.h"
#include "frame/mglobal.h"
#include "frame/midx_db.h"
#include "frame/mwindow.h"
#include "model/mkeyboard_layout.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/studio/config_access.h"
#include "platform/studio/factory.h"
#include "platform/studio/project_explorer.h"
#include "platform/ui/form.h"
#include "platform/vb/conversions.h"
#include "platform/win/keyboard.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "support/project_fixture.h"

namespace {

TEST(ExplorerWrapper, WithoutStudioObjectNothingHappens) {
  CZV4AddIn w;
  vb::Variant infos("unchanged");
  EXPECT_EQ(w.GetNodeChildrenInfo("IDX0", 1, infos), 0);
  EXPECT_EQ(vb::CStr(infos), "unchanged");
  vb::Variant info(7);
  EXPECT_EQ(w.GetNodeInfo("IDX0", 7, info), 0);
  EXPECT_EQ(info.AsLong(), 7);
  EXPECT_TRUE(w.SendMessage("VB", "AddIn", "ZVLanguage", "IWantToBeVisible", {vb::Variant(true)}).IsEmpty());
  EXPECT_EQ(w.hwndParent(), 0);
  EXPECT_EQ(w.AddNode("", "t", "k", "", "Default", true, false, false), 0);
}

TEST(ExplorerWrapper, SendMessagePacksTheFurtherArgumentsOnce) {
  auto explorer = std::make_shared<studio::ProjectExplorer>();
  explorer->SetMessageHandler([](const studio::ProjectExplorer::SentMessage&) { return vb::Variant("reply"); });
  CZV4AddIn w;
  w.objZV4AddIn = explorer;
  EXPECT_TRUE(w.SendMessage("VB", "AddIn", "ZVLanguage", "IWantToBeVisible", {vb::Variant(true)}).IsEmpty());
  ASSERT_EQ(explorer->Messages().size(), 1u);
  const auto& m = explorer->Messages()[0];
  EXPECT_EQ(m.vbProjectName, "VB");
  EXPECT_EQ(m.destination, "AddIn");
  const vb::SafeArray& outer = m.params.AsArray();
  ASSERT_EQ(outer.Size(), 1u);
  EXPECT_EQ(outer.LBound(), 0);
  const vb::SafeArray& inner = outer.At(0).AsArray();
  ASSERT_EQ(inner.Size(), 1u);
  EXPECT_TRUE(inner.At(0).AsBoolean());
}

class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    MWindow::Reset();
    MGlobal::Reset();
    MKeyboardLayout::ResetStartKeyboardLayout();
    win::ResetKeyboardLayouts();
    win::ResetSystemServices();
  }
  win::WindowsScope windows_;
  win::ModalScope modal_;
  win::MessageLoopScope loop_;
};

TEST_F(WindowTest, EmbeddingAddsTheStyleAndGivesThePreviousParent) {
  win::HWND studioWindow = win::CreateWindowEx("MDIClient", "", win::WS_VISIBLE, 0, {0, 0, 800, 600});
  win::HWND oldParent = win::CreateWindowEx("Holder", "", 0, 0);
  ui::Form form("frm");
  win::SetParent(form.hWnd(), oldParent);
  auto explorer = std::make_shared<studio::ProjectExplorer>();
  explorer->SetHwndParent(studioWindow);
  CZV4AddIn addIn;
  addIn.objZV4AddIn = explorer;
  EXPECT_EQ(MWindow::SetParentFromMe(form, addIn), oldParent);
  EXPECT_EQ(win::GetParent(form.hWnd()), studioWindow);
  uint32_t style = static_cast<uint32_t>(win::GetWindowLong(form.hWnd(), win::GWL_STYLE));
  EXPECT_EQ(style & MWindow::kEmbedStyle, MWindow::kEmbedStyle);
  EXPECT_TRUE(MWindow::GetParentFromMe(form, oldParent));
  EXPECT_EQ(win::GetParent(form.hWnd()), oldParent);

  // A studio window that does not exist: a plain box with the routine's name, result 0.
  explorer->SetHwndParent(99999);
  EXPECT_EQ(MWindow::SetParentFromMe(form, addIn), 0);
  EXPECT_EQ(win::GetParent(form.hWnd()), oldParent);
  EXPECT_FALSE(MWindow::GetParentFromMe(form, 99999));
  const auto& log = win::ModalService::Current().Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].title, "SetParentFromMe");
  EXPECT_EQ(log[1].title, "GetParentFromMe");
}

class Window : public vb::Object {
 public:
  explicit Window(int32_t h) : h_(h) {}
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> a) override {
    return name == "hwnd" ? vb::Variant(h_) : vb::Object::GetProperty(name, a);
  }
  int32_t h_;
};
class App : public vb::Object {
 public:
  std::shared_ptr<Window> main;
  std::shared_ptr<Window> own;
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> a) override {
    if (name == "MainWindow" && main) return vb::Variant(main);
    if (name == "hwnd" && own) return vb::Variant(own->h_);
    return vb::Object::GetProperty(name, a);
  }
};

TEST_F(WindowTest, HostMainWindowAndFittingToItsClientArea) {
  win::HWND main = win::CreateWindowEx("Main", "", win::WS_VISIBLE, 0, {0, 0, 1000, 700});
  win::HWND client = win::CreateWindowEx("MDIClient", "", win::WS_CHILD | win::WS_VISIBLE, main, {10, 40, 810, 640});
  struct Case {
    bool viaMainWindow, viaOwnHwnd;
    int16_t kind;
    int32_t hwnd;
  } cases[] = {{true, true, 1, main}, {false, true, 2, main}, {false, false, 3, 0}};
  for (const Case& c : cases) {
    auto app = std::make_shared<App>();
    if (c.viaMainWindow) app->main = std::make_shared<Window>(main);
    if (c.viaOwnHwnd) app->own = std::make_shared<Window>(main);
    int16_t kind = 0;
    EXPECT_EQ(MWindow::GetHostMainHwnd(app, kind), c.hwnd);
    EXPECT_EQ(kind, c.kind);
  }

  ui::Form form("frm");
  form.Load();
  win::SetParent(form.hWnd(), client);
  form.Move(1500, 1500, 3000, 3000);
  form.SetWindowState(ui::vbMinimized);
  auto app = std::make_shared<App>();
  MWindow::FitToMDIClient(form, nullptr);  // tool box: nothing moves
  EXPECT_EQ(form.Width(), 3000);
  MWindow::FitToMDIClient(form, app);  // no main window: the form keeps its size
  EXPECT_EQ(form.Width(), 3000);
  app->main = std::make_shared<Window>(main);
  MWindow::FitToMDIClient(form, app);
  EXPECT_EQ(form.WindowState(), ui::vbNormal);
  EXPECT_EQ(win::GetRelativeRect(form.hWnd()), (win::RECT{0, 0, 800, 600}));
}

TEST_F(WindowTest, TimeMeasure) {
  EXPECT_EQ(MWindow::TimeMeasure("Copy", true), "TimeMeasure   Copy");
  win::AdvanceClock(1500);
  EXPECT_EQ(MWindow::TimeMeasure("Copy", false), "TimeMeasure   Copy   1.5");
  win::AdvanceClock(250);
  EXPECT_EQ(MWindow::TimeMeasure("Paste", false), "TimeMeasure   Paste   0.25");
}

TEST_F(WindowTest, ComponentLibraryFileName) {
  struct Case {
    const char* file;
    bool isDll;
  } cases[] = {{"/opt/zv/lib/libzvindextexteditor.so", true},
               {"/OPT/LIBZVINDEXTEXTEDITOR.SO", true},
               {"/opt/zv/lib/libzvindextexteditor.so.1", false},
               {"/build/tests/test_frame", false},
               {"so", false}};
  for (const Case& c : cases) {
    win::SetModuleFileNameOverride(std::string(c.file));
    EXPECT_EQ(MDebugOrEXE::IsDLL(), c.isDll) << c.file;
  }
  win::SetModuleFileNameOverride(std::nullopt);
  EXPECT_FALSE(MDebugOrEXE::IsDLL());
}

// A sub-classed host form, with a procedure of our own installed before it to see what is passed on.
class SubClassing : public WindowTest {
 protected:
  void SetUp() override {
    form_ = std::make_shared<frmtabgrid>();
    form_->Load();
    hwnd_ = form_->hWnd();
    before_ = win::GetWindowLong(hwnd_, win::GWL_WNDPROC);
    recorder_ = win::ProcAddress([this](win::HWND h, uint32_t msg, int32_t w, int32_t l) {
      seen_.push_back({msg, w, l});
      return win::CallWindowProc(before_, h, msg, w, l);
    });
    win::SetWindowLong(hwnd_, win::GWL_WNDPROC, recorder_);
    MWindow::HookWindow(form_);
    record_ = MWindow::WindowRecord(hwnd_);
  }
  struct Seen {
    uint32_t msg;
    int32_t w, l;
  };
  std::shared_ptr<frmtabgrid> form_;
  win::HWND hwnd_ = 0;
  win::WNDPROC before_ = 0, recorder_ = 0;
  std::shared_ptr<CWindow> record_;
  std::vector<Seen> seen_;
};

TEST_F(SubClassing, ActivationStatesAndTheMessageBoxState) {
  ASSERT_NE(record_, nullptr);
  EXPECT_EQ(record_->PreviousWindowProc, recorder_);
  struct Case {
    int32_t wParam;
    bool boxOpen;
    int activations, deactivations;
  } cases[] = {{0, false, 0, 1},
               {1, false, 1, 0},
               {2, false, 1, 0},
               {3, false, 0, 1},
               {1 | (1 << 16), false, 1, 0},  // a minimised window that becomes active
               {1, true, 0, 0},
               {0, true, 0, 0}};
  for (const Case& c : cases) {
    int a = record_->ActivateCount(), d = record_->DeactivateCount();
    seen_.clear();
    {
      std::optional<MWindow::MsgBoxActiveScope> box;
      if (c.boxOpen) box.emplace();
      win::SendMessage(hwnd_, win::WM_ACTIVATE, c.wParam, 0);
    }
    EXPECT_EQ(record_->ActivateCount() - a, c.activations) << c.wParam << " " << c.boxOpen;
    EXPECT_EQ(record_->DeactivateCount() - d, c.deactivations) << c.wParam << " " << c.boxOpen;
    ASSERT_EQ(seen_.size(), 1u);  // passed on in every case
    EXPECT_EQ(seen_[0].msg, win::WM_ACTIVATE);
    EXPECT_EQ(seen_[0].w, c.wParam);
  }
}

TEST_F(SubClassing, RegisteredMessageIsPassedOnUnchanged) {
  uint32_t msg = win::RegisterWindowMessage("zv_editors");
  EXPECT_EQ(MWindow::EditorsMessage(), msg);
  win::SendMessage(hwnd_, msg, 17, -4);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].msg, msg);
  EXPECT_EQ(seen_[0].w, 17);
  EXPECT_EQ(seen_[0].l, -4);
}

TEST_F(SubClassing, DeactivationRestoresTheStartUpLayout) {
  win::ActivateKeyboardLayout(win::kLayoutGerman);
  MKeyboardLayout::SaveStartKeyboardLayout();
  win::ActivateKeyboardLayout(win::kLayoutEnglish);
  win::SendMessage(hwnd_, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
}

TEST_F(SubClassing, ASecondHookKeepsTheFirst) {
  // Hooking a hooked window again must not put our own procedure behind itself (endless recursion).
  EXPECT_FALSE(MWindow::HookWindow(form_));
  ASSERT_EQ(MWindow::WindowRecord(hwnd_), record_);
  EXPECT_EQ(record_->PreviousWindowProc, recorder_);
  EXPECT_EQ(MWindow::HookedWindowCount(), 1);
  int a = record_->ActivateCount();
  win::SendMessage(hwnd_, win::WM_ACTIVATE, win::WA_ACTIVE, 0);
  EXPECT_EQ(record_->ActivateCount() - a, 1);
  EXPECT_EQ(seen_.size(), 1u);
  MWindow::UnhookWindow(*form_);
  EXPECT_EQ(win::GetWindowLong(hwnd_, win::GWL_WNDPROC), recorder_);
  // Once unhooked, the window can be hooked anew.
  EXPECT_TRUE(MWindow::HookWindow(form_));
  auto again = MWindow::WindowRecord(hwnd_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->PreviousWindowProc, recorder_);
}

TEST_F(SubClassing, UnhookPutsThePreviousProcedureBack) {
  MWindow::UnhookWindow(*form_);
  EXPECT_EQ(win::GetWindowLong(hwnd_, win::GWL_WNDPROC), recorder_);
  EXPECT_EQ(MWindow::WindowRecord(hwnd_), nullptr);
  EXPECT_EQ(MWindow::HookedWindowCount(), 0);
  EXPECT_EQ(record_->frm.lock(), nullptr);
  MWindow::UnhookWindow(*form_);  // a second time does nothing
  // A window procedure called for a window without record beeps and does the default.
  int beeps = win::BeepCount();
  MWindow::WindowProc(hwnd_, win::WM_ACTIVATE, 1, 0);
  EXPECT_EQ(win::BeepCount(), beeps + 1);
}

TEST_F(WindowTest, UserDocumentHostsTheEditorAndAsksToBeShown) {
  auto doc = std::make_shared<UD>();
  doc->Move(0, 0, 6000, 4000);
  EXPECT_FALSE(doc->Initialize("Plant", "Studio"));
  auto uc = doc->EditorControl();
  ASSERT_NE(uc, nullptr);
  EXPECT_EQ(uc->Width(), 6000);
  doc->Move(0, 0, 3000, 2000);
  EXPECT_EQ(uc->Height(), 2000);
  auto inst = MGlobal::GetInstance("Plant");
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->EditControl.lock(), uc);
  EXPECT_EQ(inst->Container, "Studio");
  EXPECT_EQ(inst->sProjectNameCaller, "Plant");

  // Without a Connect the document has nobody to ask.
  uc->IWantToBeVisible.Raise(0, 0, 0, 0);
  auto explorer = std::make_shared<studio::ProjectExplorer>();
  auto connect = std::make_shared<Connect>();
  explorer->ConnectAddIn(connect, "Plant", "VBPlant", nullptr);
  ASSERT_TRUE(explorer->Messages().empty());
  doc->UC1_IWantToBeVisible(0, 0, 0, 0);
  ASSERT_EQ(explorer->Messages().size(), 1u);
  EXPECT_EQ(explorer->Messages()[0].destination, "AddIn");
  EXPECT_EQ(explorer->Messages()[0].sender, "ZVLanguage");
  EXPECT_EQ(explorer->Messages()[0].message, "IWantToBeVisible");
  EXPECT_EQ(explorer->Messages()[0].vbProjectName, "VBPlant");
  explorer->DisconnectAddIn();
}

TEST(ConfigAccess, OpenCloseAndDefaults) {
  fixture::ProjectBuilder p;
  p.Config("ZVIndextextEditor", "ExternalAuthorizationLevel", vb::Variant(3));
  vb::ObjectPtr config;
  int32_t handle = 0;
  ASSERT_TRUE(MConfigAccess::OpenConfigAccess(p.Path(), config, handle));
  EXPECT_NE(handle, 0);
  MConfigAccess::CloseConfigAccess(config, handle);
  EXPECT_EQ(config, nullptr);
  EXPECT_EQ(vb::CLng(MConfigAccess::ReadConfigEntry(p.Path(), "ZVIndextextEditor", "ExternalAuthorizationLevel",
                                                    vb::Variant(5))),
            3);
  // A path that names no database opens with handle 0: the caller's default.
  handle = 0;
  EXPECT_TRUE(MConfigAccess::OpenConfigAccess(p.Path() + ".missing", config, handle));
  EXPECT_EQ(handle, 0);
  MConfigAccess::CloseConfigAccess(config, handle);
  EXPECT_EQ(vb::CLng(MConfigAccess::ReadConfigEntry(p.Path() + ".missing", "GLOBAL", "LCID", vb::Variant(1031))), 1031);
  // No configuration object at all.
  studio::Factory::Unregister(studio::kConfigAccessProgId);
  handle = 0;
  EXPECT_FALSE(MConfigAccess::OpenConfigAccess(p.Path(), config, handle));
  EXPECT_EQ(handle, 0);
  MConfigAccess::CloseConfigAccess(config, handle);
  EXPECT_EQ(config, nullptr);
  EXPECT_EQ(vb::CStr(MConfigAccess::ReadConfigEntry(p.Path(), "ServerComponents", "ZVAlarm", vb::Variant("42"))), "42");
  studio::Factory::Reset();
}

TEST(RecordRename, FindsTheNewRowByItsID) {
  fixture::ProjectBuilder p;
  int32_t groupA = p.Group("A");
  int32_t groupB = p.Group("B");
  int32_t stale = p.Text(groupA, "@New@");  // a row of another group still carrying the placeholder
  p.Close();
  auto cn = db::Connection::Create();
  cn->Open(p.ConnectionString());
  auto rs = db::Recordset::Create();
  rs->Open("TidxTexts", cn, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
  rs->AddNew();
  rs->SetValue("ParentID", vb::Variant(groupB));
  rs->SetValue("Name", vb::Variant("@New@"));
  rs->Update();
  int32_t newId = vb::CLng(rs->Value("ID"));
  MIdxDB::RenameRecordByID(*rs, newId, "Idx" + std::to_string(newId));
  EXPECT_EQ(vb::CStr(p.Scalar("SELECT Name FROM TidxTexts WHERE ID = ?1", {newId})), "Idx" + std::to_string(newId));
  EXPECT_EQ(vb::CStr(p.Scalar("SELECT Name FROM TidxTexts WHERE ID = ?1", {stale})), "@New@");
  try {
    MIdxDB::RenameRecordByID(*rs, 999, "x");
    ADD_FAILURE() << "no error for a missing ID";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 3021);
  }
  rs->Close();
  cn->Close();
}

TEST(MousePointer, BusyAndNormal) {
  MIdxDB::MouseBusy();
  EXPECT_EQ(win::MousePointer(), win::vbHourglass);
  MIdxDB::MouseNormal();
  EXPECT_EQ(win::MousePointer(), win::vbDefault);
}

}  // namespace
