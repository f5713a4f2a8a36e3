#include "platform/ui/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "platform/win/message_loop.h"
#include "support/raises.h"

namespace {

using namespace ui;

class ControlsTest : public ::testing::Test {
 protected:
  win::WindowsScope windows;
  win::MessageLoopScope loop;
  std::shared_ptr<Form> form = std::make_shared<Form>("frm");
  void SetUp() override { form->Show(); }
};

using vb::testing::Raises;

TEST_F(ControlsTest, TextBoxChangeFiresForEveryRealChangeByPersonOrCode) {
  auto box = form->Add<TextBox>("TxtName");
  std::vector<std::string> seen;
  box->Change.Connect([&] { seen.push_back(box->Text()); });
  box->SetText("motor");
  box->SetText("motor");  // the same text: no change
  box->SelectAll();
  box->UserType("ab");  // replaces the selection, one change per character
  box->UserPaste("c.d");
  box->SetSelStart(1);
  box->SetSelLength(2);
  box->SetSelText("X");
  EXPECT_EQ(seen, (std::vector<std::string>{"motor", "a", "ab", "abc.d", "aX.d"}));
  EXPECT_EQ(box->SelStart(), 2);
  // Locked refuses the person, not the code; MaxLength cuts the person's input.
  box->SetLocked(true);
  box->UserType("zz");
  box->SetText("code");
  box->SetLocked(false);
  box->SetMaxLength(6);
  box->SetSelStart(4);
  box->UserPaste("12345");
  EXPECT_EQ(box->Text(), "code12");
  box->UserType("3");
  EXPECT_EQ(box->Text(), "code12");
}

TEST_F(ControlsTest, TextBoxCountsCharactersAndKeyPressMayChangeOrDropThem) {
  auto box = form->Add<TextBox>("txtTest");
  box->KeyPress.Connect([](int16_t& ascii) {
    if (ascii == '.') ascii = 0;
    if (ascii == 'a') ascii = 'A';
  });
  box->UserType("ä.a");
  EXPECT_EQ(box->Text(), "äA");
  EXPECT_EQ(box->SelStart(), 2);
  box->SetSelStart(0);
  box->SetSelLength(1);
  EXPECT_EQ(box->SelText(), "ä");
  // A single-line box takes no line break; a multi-line one takes CR LF.
  box->UserType("x\r\ny");
  EXPECT_EQ(box->Text(), "xyA");
  auto log = form->Add<RichTextBox>("rtbMessage");
  log->UserType("a\nb");
  EXPECT_EQ(log->Text(), "a\r\nb");
}

TEST_F(ControlsTest, CheckAndOptionButtonsRaiseClickForPersonAndCode) {
  auto chk = form->Add<CheckBox>("chkSaveOnExit");
  int clicks = 0;
  chk->Click.Connect([&] { ++clicks; });
  chk->UserClick();
  EXPECT_EQ(chk->Value(), vbChecked);
  chk->SetValue(vbUnchecked);
  chk->SetValue(vbUnchecked);
  EXPECT_EQ(clicks, 2);
  EXPECT_THAT([&] { chk->SetValue(3); }, Raises(380));
  chk->SetEnabled(false);
  chk->UserClick();
  EXPECT_EQ(chk->Value(), vbUnchecked);

  auto frame = form->Add<Frame>("fraExportToTranslatorDB");
  auto opt0 = frame->Add<OptionButton>("optToolbox_Translator");
  opt0->SetIndex(0);
  auto opt1 = frame->Add<OptionButton>("optToolbox_Translator");
  opt1->SetIndex(1);
  auto elsewhere = form->Add<OptionButton>("optOther");
  elsewhere->SetValue(true);
  std::vector<int> chosen;
  opt0->Click.Connect([&] { chosen.push_back(0); });
  opt1->Click.Connect([&] { chosen.push_back(1); });
  opt0->SetValue(true);
  opt1->UserClick();
  opt1->UserClick();
  EXPECT_FALSE(opt0->Value());
  EXPECT_TRUE(opt1->Value());
  EXPECT_TRUE(elsewhere->Value());  // another container is another group
  EXPECT_EQ(chosen, (std::vector<int>{0, 1, 1}));
}

TEST_F(ControlsTest, ComboAndListBoxesKeepItemDataAndRaiseClickOnSelectionChanges) {
  auto cmb = form->Add<ComboBox>("cmbSourceLanguage");
  int clicks = 0;
  cmb->Click.Connect([&] { ++clicks; });
  for (auto [text, lcid] : {std::pair{"Deutsch", 1031}, {"English", 1033}, {"Français", 1036}}) {
    cmb->AddItem(text);
    cmb->SetItemData(cmb->NewIndex(), lcid);
  }
  cmb->SetListIndex(1);  // by code: Click too
  cmb->SetListIndex(1);
  cmb->UserSelect("Français");
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(cmb->ItemData(cmb->ListIndex()), 1036);
  EXPECT_EQ(cmb->Text(), "Français");
  cmb->AddItem("Dansk", 0);  // inserting before keeps the selected entry
  EXPECT_EQ(cmb->ListIndex(), 3);
  cmb->RemoveItem(3);
  EXPECT_EQ(cmb->ListIndex(), -1);
  EXPECT_EQ(cmb->Text(), "");
  EXPECT_THAT([&] { cmb->SetListIndex(7); }, Raises(380));
  EXPECT_THAT([&] { cmb->SetText("Klingon"); }, Raises(383));

  auto lst = form->Add<ListBox>("lstIdxTextColChoosed");
  lst->AddItem("Description");
  lst->AddItem("Deutsch");
  std::vector<std::string> log;
  lst->Click.Connect([&] { log.push_back("click " + lst->Text()); });
  lst->DblClick.Connect([&] { log.push_back("dbl " + lst->Text()); });
  lst->UserDoubleClick(1);
  EXPECT_EQ(log, (std::vector<std::string>{"click Deutsch", "dbl Deutsch"}));
  EXPECT_EQ(lst->GetProperty("List", std::vector<vb::Variant>{vb::Variant(int32_t{0})}).AsString(), "Description");
}

TEST_F(ControlsTest, ProgressBarRefusesValuesOutsideItsRange) {
  auto pb = form->Add<ProgressBar>("pb");
  struct Case {
    const char* member;
    double value;
    int error;
  };
  const Case cases[] = {
      {"Max", 3, 0}, {"Value", 2, 0}, {"Value", 4, 380}, {"Max", -1, 380}, {"Value", -1, 380}, {"Min", 3, 380},
  };
  for (const Case& c : cases)
    EXPECT_THAT([&] { pb->LetProperty(c.member, vb::Variant(c.value)); }, Raises(c.error)) << c.member << c.value;
  EXPECT_EQ(pb->Max(), 3);
  EXPECT_EQ(pb->Value(), 2);
}

TEST_F(ControlsTest, TimerFiresFromTheLoopAndRestartsWhenChanged) {
  auto tmr = form->Add<Timer>("tmr");
  std::vector<int64_t> at;
  tmr->Tick.Connect([&] {
    at.push_back(win::NowMs());
    tmr->SetEnabled(false);
  });
  tmr->SetInterval(2000);
  win::RunFor(1000);
  tmr->SetInterval(2000);  // armed again: 2000 from now
  win::AdvanceClock(5000);
  EXPECT_TRUE(at.empty());  // only the loop fires it
  win::RunFor(0);
  tmr->SetEnabled(true);
  win::RunFor(1999);
  EXPECT_EQ(at, (std::vector<int64_t>{6000}));
  win::RunFor(1);
  EXPECT_EQ(at, (std::vector<int64_t>{6000, 8000}));
  // A destroyed timer does not fire.
  tmr->SetEnabled(true);
  form->RemoveChild(tmr.get());
  tmr.reset();
  win::RunFor(5000);
  EXPECT_EQ(at.size(), 2u);
}

TEST_F(ControlsTest, TabControlShowsOnlyTheCurrentPage) {
  auto tabs = form->Add<TabControl>("tabConfig", 4);
  auto box = tabs->Page(2)->Add<TextBox>("txtOnPage2");
  std::vector<int16_t> previous;
  tabs->TabClick.Connect([&](int16_t p) { previous.push_back(p); });
  EXPECT_FALSE(box->IsShown());
  tabs->UserSelectTab(2);
  EXPECT_TRUE(box->IsShown());
  tabs->SetTab(0);
  EXPECT_EQ(previous, (std::vector<int16_t>{0, 2}));
  EXPECT_THAT([&] { tabs->SetTab(4); }, Raises(380));
  EXPECT_EQ(form->Control("txtOnPage2"), box);
}

TEST_F(ControlsTest, ButtonsClickOnlyWhileShownAndUsable) {
  auto cmd = form->Add<CommandButton>("cmdOk");
  int clicks = 0;
  cmd->Click.Connect([&] { ++clicks; });
  cmd->UserClick();
  cmd->SetEnabled(false);
  cmd->UserClick();
  cmd->SetEnabled(true);
  form->Hide();
  cmd->UserClick();
  cmd->LetProperty("Value", vb::Variant(true));  // code clicks whatever the state
  EXPECT_EQ(clicks, 2);
}

}  // namespace

namespace {

TEST(PictureBoxTest, MouseEventsCarryButtonShiftAndPositionWhileUsable) {
  win::WindowsScope windows;
  auto uc = std::make_shared<ui::UserControl>("UC");
  auto bar = uc->Add<ui::PictureBox>("pctIdxTabSplit");
  bar->Move(3030, 720, 45, 5295);
  std::vector<std::string> log;
  auto record = [&](const char* what) {
    return [&log, what](int16_t button, int16_t shift, float x, float y) {
      log.push_back(std::string(what) + " " + std::to_string(button) + "/" + std::to_string(shift) + " " +
                    std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    };
  };
  bar->MouseDown.Connect(record("down"));
  bar->MouseMove.Connect(record("move"));
  bar->MouseUp.Connect(record("up"));
  bar->UserMouseDown(1, 0, 20, 100);
  bar->UserMouseMove(1, 0, -500, 100);
  bar->UserMouseUp(1, 0, -500, 100);
  uc->SetVisible(false);
  bar->UserMouseDown(2, 1, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"down 1/0 20,100", "move 1/0 -500,100", "up 1/0 -500,100"}));
  bar->SetBackColor(0);
  EXPECT_EQ(bar->Describe(), "PictureBox pctIdxTabSplit at 3030,720 45x5295 back &H0");
}

TEST(EmbeddedFormTest, MovingTheEmbeddedWindowResizesTheForm) {
  win::WindowsScope windows;
  win::HWND studio = win::CreateWindowEx("ZVStudioMain", "Studio", win::WS_VISIBLE, 0, win::RECT{0, 0, 1024, 768});
  win::HWND mdi = win::CreateWindowEx("MDIClient", "", win::WS_VISIBLE, studio, win::RECT{0, 60, 1024, 740});
  auto form = std::make_shared<ui::Form>("frmtabgrid");
  int resized = 0;
  form->Resized.Connect([&] { ++resized; });
  EXPECT_EQ(win::SetParent(form->hWnd(), studio), 0);
  win::RECT r;
  win::GetWindowRect(win::FindWindowEx(studio, 0, "MDIClient"), r);
  win::MoveWindow(form->hWnd(), 0, 0, r.Width(), r.Height());
  EXPECT_EQ(form->Width(), 1024 * 15);
  EXPECT_EQ(form->Height(), 680 * 15);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(win::GetParent(form->hWnd()), studio);
  EXPECT_EQ(win::SetParent(form->hWnd(), 0), studio);
  (void)mdi;
}

}  // namespace
