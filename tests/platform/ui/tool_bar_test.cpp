/*
 * Exercises the tool bar, the status bar and the button bar by playing the person's actions and
 * the host's resizing and recording the events they raise. The tool bar fixture sets up a docked
 * menu band whose entry opens a popup band, plus a second popup band. Opening a band raises
 * BandOpen, which may refuse it; clicking a plain tool in an open popup raises MenuItemEnter, then
 * ToolClick, and closes the popup. BarResize reports changes to the area left below the docked
 * band.
 */
#include "platform/ui/tool_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/status_bar.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

using namespace ui;

// A bar laid out like the editor's: a docked main band and popup bands.
class ToolBarTest : public ::testing::Test {
 protected:
  win::WindowsScope windows;
  std::shared_ptr<ToolBar> abr = std::make_shared<ToolBar>("abr");

  void SetUp() override {
    auto main = abr->AddBand("mnuMain", ddBTMenuBar);
    // The sub-band is given by name, so the band itself may be added later, as the next statement
    // does.
    main->Tools().Add("mnuIndextexts", "&Indextext")->SetSubBand("mnuIndextext");
    auto text = abr->AddBand("mnuIndextext");
    text->Tools().Add("mnuIndextextDescriptor", "Indextext", ddTTSeparator);
    for (auto [name, category] : {std::pair{"mnuIndextextNew", "New"},
                                  {"mnuIndextextEdit", "Edit"},
                                  {"mnuIndextextCopy", "Copy"},
                                  {"mnuIndextextDelete", "Delete"}})
      text->Tools().Add(name, name)->SetCategory(category);
    auto helper = abr->AddBand("mnuShowEditorHelper");
    helper->Tools().Add("mnuShowEditorSep", "", ddTTSeparator);
    helper->Tools().Add("mnuShowEditor", "Editor anzeigen");
  }
};

TEST_F(ToolBarTest, BandOpenCanBeCancelledAndBandCloseFollows) {
  std::vector<std::string> log;
  // As the editor does: a band opens only when it holds a usable tool.
  abr->BandOpen.Connect([&](const BandPtr& band, bool& cancel) {
    cancel = !band->HasUsableTools();
    log.push_back("open " + band->Name() + (cancel ? " refused" : ""));
  });
  abr->BandClose.Connect([&](const BandPtr& band) { log.push_back("close " + band->Name()); });
  // With every tool hidden the handler refuses the band: UserOpenBand returns false and no close
  // event follows. One visible tool is then enough.
  for (auto& t : abr->Bands("mnuIndextext")->Tools().All()) t->SetVisible(false);
  EXPECT_FALSE(abr->UserOpenBand("mnuIndextext"));
  abr->Bands("mnuIndextext")->Tools().Item("mnuIndextextNew")->SetVisible(true);
  EXPECT_TRUE(abr->UserOpenBand("MNUINDEXTEXT"));
  EXPECT_TRUE(abr->PopupBand("mnuShowEditorHelper"));  // closes the open one first
  abr->UserCloseBand();
  EXPECT_EQ(log, (std::vector<std::string>{"open mnuIndextext refused", "open mnuIndextext", "close mnuIndextext",
                                           "open mnuShowEditorHelper", "close mnuShowEditorHelper"}));
  // The name of the last popup stays available after it has been closed.
  EXPECT_EQ(abr->LastPopup(), "mnuShowEditorHelper");
}

TEST_F(ToolBarTest, APersonReachesOnlyVisibleEnabledToolsOfAnOpenBand) {
  std::vector<std::string> clicked;
  abr->ToolClick.Connect([&](const ToolPtr& t) { clicked.push_back(t->Name()); });
  auto band = abr->Bands("mnuIndextext");
  abr->UserClickTool("mnuIndextext", "mnuIndextextNew");  // band closed
  abr->UserOpenBand("mnuIndextext");
  band->Tools().Item("mnuIndextextEdit")->SetEnabled(false);
  abr->UserClickTool("mnuIndextext", "mnuIndextextEdit");        // disabled
  abr->UserClickTool("mnuIndextext", "mnuIndextextDescriptor");  // a title entry
  // This click registers only because the refused ones left the popup open.
  abr->UserClickTool("mnuIndextext", "mnuIndextextCopy");
  EXPECT_EQ(abr->OpenBand(), nullptr);  // the click closed the popup
  // The new tool has no sub-band, so clicking it raises ToolClick instead of opening a popup.
  abr->Bands("mnuMain")->Tools().Add("mnuExtras", "E&xtras");
  abr->UserClickTool("mnuMain", "mnuExtras");  // the docked band is always there
  EXPECT_EQ(clicked, (std::vector<std::string>{"mnuIndextextCopy", "mnuExtras"}));
}

TEST_F(ToolBarTest, ShortcutsShowWithTheLocalisedKeyNames) {
  auto band = abr->Bands("mnuIndextext");
  band->Tools().Item("mnuIndextextNew")->SetShortCuts({"Control+F8"});
  band->Tools().Item("mnuIndextextDelete")->SetShortCuts({"Control+Delete"});
  band->Tools().Item("mnuIndextextCopy")->SetShortCuts({""});
  // Text 43 replaces the "Control+" prefix, giving "Strg+F8" from "Control+F8", and it applies
  // although the shortcuts were set before it.
  abr->SetLocalizationText(43, "Strg+");
  abr->SetLocalizationText(44, "Umsch+");
  EXPECT_EQ(abr->ShortcutText(*band->Tools().Item("mnuIndextextNew")), "Strg+F8");
  EXPECT_EQ(abr->ShortcutText(*band->Tools().Item("mnuIndextextCopy")), "");
  band->Tools().Item("mnuIndextextEdit")->SetChecked(true);
  band->Tools().Item("mnuIndextextCopy")->SetEnabled(false);
  std::string text = abr->Render();
  // The closing line break in each pattern proves that nothing follows, such as a shortcut on the
  // Edit tool or on the disabled Copy tool.
  EXPECT_NE(text.find("Band mnuIndextext popup\n"), std::string::npos);
  EXPECT_NE(text.find("    [ ] mnuIndextextNew \"mnuIndextextNew\" Strg+F8\n"), std::string::npos);
  EXPECT_NE(text.find("    [x] mnuIndextextEdit \"mnuIndextextEdit\"\n"), std::string::npos);
  EXPECT_NE(text.find("    [ ] mnuIndextextCopy \"mnuIndextextCopy\" disabled\n"), std::string::npos);
  // A title entry shows its caption; a separator has none.
  EXPECT_NE(text.find("    ---- mnuIndextextDescriptor \"Indextext\"\n"), std::string::npos);
  EXPECT_NE(text.find("    ---- mnuShowEditorSep\n"), std::string::npos);
  EXPECT_NE(text.find("    [ ] mnuIndextexts \"&Indextext\" > mnuIndextext\n"), std::string::npos);
}

TEST_F(ToolBarTest, AMenuEntryOpensItsBandOnlyWhileEnabledAfterItIsEntered) {
  std::vector<std::string> log;
  auto entry = abr->Bands("mnuMain")->Tools().Item("mnuIndextexts");
  // The editor brings the states up to date when an entry is entered; here it disables the entry
  // on the second visit.
  int visits = 0;
  abr->MenuItemEnter.Connect([&](const ToolPtr& t) {
    log.push_back("enter " + t->Name());
    // The counter covers the enter events of all tools: the menu entry is 1, mnuIndextextNew 2,
    // the menu entry again 3. The entry is therefore disabled while mnuIndextextNew is entered,
    // and the third event shows that a disabled but visible entry is still entered, though its
    // band stays shut.
    if (++visits == 2) entry->SetEnabled(false);
  });
  // Leaving the cancel flag untouched lets the band open.
  abr->BandOpen.Connect([&](const BandPtr& band, bool&) { log.push_back("open " + band->Name()); });
  abr->ToolClick.Connect([&](const ToolPtr& t) { log.push_back("click " + t->Name()); });
  abr->UserClickTool("mnuMain", "mnuIndextexts");
  EXPECT_EQ(abr->OpenBand(), abr->Bands("mnuIndextext"));
  abr->UserClickTool("mnuIndextext", "mnuIndextextNew");
  abr->UserClickTool("mnuMain", "mnuIndextexts");  // disabled by its enter handler
  EXPECT_EQ(abr->OpenBand(), nullptr);
  entry->SetVisible(false);
  abr->UserClickTool("mnuMain", "mnuIndextexts");  // hidden: not even entered
  EXPECT_EQ(log, (std::vector<std::string>{"enter mnuIndextexts", "open mnuIndextext", "enter mnuIndextextNew",
                                           "click mnuIndextextNew", "enter mnuIndextexts"}));
}

TEST_F(ToolBarTest, TheBarCoversItsContainerAndReportsTheHostsResize) {
  std::vector<std::string> sizes;
  abr->BarResize.Connect([&](int32_t l, int32_t t, int32_t w, int32_t h) {
    sizes.push_back(std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(w) + "x" + std::to_string(h));
  });
  auto uc = std::make_shared<Widget>("UserControl", "UC1");
  uc->Move(0, 0, 9000, 6000);
  uc->AddChild(abr);
  EXPECT_EQ(abr->Width(), 9000);
  uc->Move(0, 0, 8000, 5000);  // the host resizes the control
  // The docked band takes 300 of the height: 6000 - 300 = 5700 when the bar joins the container,
  // 5000 - 300 = 4700 after the resize.
  EXPECT_EQ(sizes, (std::vector<std::string>{"0,300 9000x5700", "0,300 8000x4700"}));
  abr->SetFillsContainer(false);
  uc->Move(0, 0, 7000, 5000);
  EXPECT_EQ(abr->Width(), 8000);
  // The bar survives its removal because the fixture holds a pointer to it as well.
  uc->RemoveChild(abr.get());
  abr->SetFillsContainer(true);  // without a container nothing moves
  EXPECT_EQ(abr->Width(), 8000);
}

TEST_F(ToolBarTest, ToolsAreInsertedSharedAndRemovedByNameOrIndex) {
  auto helper = abr->Bands("mnuShowEditorHelper");
  // A reference into the band, valid as long as the bar keeps that band.
  auto& tools = abr->Bands("mnuIndextext")->Tools();
  // Indexes count from 0 and Count() is a valid insert position that appends: 5 tools become 6,
  // then 7, and the last sits at index 6.
  tools.Insert(tools.Count(), helper->Tools().Item("mnuShowEditorSep"));
  tools.Insert(tools.Count(), helper->Tools().Item("mnuShowEditor"));
  EXPECT_EQ(tools.Item(tools.Count() - 1)->Name(), "mnuShowEditor");
  // The same tool in both bands: its states are shared.
  helper->Tools().Item("mnuShowEditor")->SetEnabled(false);
  EXPECT_FALSE(tools.Item("mnuShowEditor")->Enabled());
  // Names must be unique within a band, even when it is the same tool object.
  EXPECT_THAT([&] { tools.Insert(0, helper->Tools().Item("mnuShowEditor")); }, Raises(vb::err::DuplicateKey));
  EXPECT_THAT([&] { tools.Insert(tools.Count() + 1, std::make_shared<Tool>("x")); },
              Raises(vb::err::InvalidProcedureCall));
  tools.Remove("mnuShowEditorSep");
  tools.Remove(tools.Count() - 1);
  EXPECT_EQ(tools.Find("mnuShowEditor"), nullptr);
  // Removal affects one band's list; the other band still holds both tools.
  EXPECT_EQ(helper->Tools().Count(), 2);
  EXPECT_THAT([&] { tools.Remove("mnuShowEditor"); }, Raises(vb::err::InvalidProcedureCall));
  // Bands raises for an unknown name, while FindBand returns null.
  EXPECT_THAT([&] { abr->Bands("mnuNoSuch"); }, Raises(vb::err::InvalidProcedureCall));
  EXPECT_EQ(abr->FindBand("mnuNoSuch"), nullptr);
}

TEST_F(ToolBarTest, ClientAreaLiesBelowTheDockedBandAndResizeReportsIt) {
  abr->Bands("mnuMain")->SetHeight(300);
  std::vector<std::vector<int32_t>> seen;
  abr->BarResize.Connect([&](int32_t l, int32_t t, int32_t w, int32_t h) { seen.push_back({l, t, w, h}); });
  abr->Move(0, 0, 9000, 6300);
  // Repeating the same bounds raises nothing, so four calls leave three entries in the list.
  abr->Move(0, 0, 9000, 6300);
  abr->SetHeight(200);                           // lower than the band: no negative height
  // The window is moved in pixels and the bar measures in units of 15 to the pixel: 600 * 15 =
  // 9000 and 420 * 15 = 6300, which restores the client height of 6000.
  win::MoveWindow(abr->hWnd(), 0, 0, 600, 420);  // the window changed from outside
  EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{0, 300, 9000, 6000}, {0, 300, 9000, 0}, {0, 300, 9000, 6000}}));
  abr->RecalcLayout();
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(abr->GetProperty("ClientAreaHeight").AsLong(), 6000);
}

TEST(StatusBarTest, PanelsCountFromOneAndRenderTheirTexts) {
  win::WindowsScope windows;
  StatusBar sb("sb", 5);
  sb.SetHeight(285);
  sb.Panels(1)->SetText("Func: Statistik");
  for (int i = 2; i <= 5; ++i) sb.Panels(i)->SetText(std::to_string(i * 10));
  sb.Panels(5)->SetWidth(9000.0f / 4);
  EXPECT_FLOAT_EQ(sb.Panels(5)->Width(), 2250.0f);
  EXPECT_EQ(sb.Describe(), "StatusBar sb height 285 | Func: Statistik | 20 | 30 | 40 | 50 |");
  for (int bad : {0, 6}) {
    try {
      sb.Panels(bad);
      FAIL() << bad;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), 35600);
    }
  }
  vb::Variant args[] = {vb::Variant(int16_t{1})};
  // Panels with an argument yields the panel object, and ValueOf reads its text from it as the
  // default value.
  EXPECT_EQ(vb::ValueOf(sb.GetProperty("Panels", args)).AsString(), "Func: Statistik");
  EXPECT_THAT([&] { sb.Panels(2)->SetWidth(-1); }, Raises(380));
}

TEST(ButtonBarTest, ButtonsByKeyOrIndexAndOnlyUsableOnesClick) {
  win::WindowsScope windows;
  ButtonBar tbr("tbrIdxTextCol");
  for (auto [key, tip] : {std::pair{"btnAdd", "Variable hinzufügen"},
                          {"btnDel", "Variable entfernen"},
                          {"btnUp", "Variable nach oben"},
                          {"btnDn", "Variable nach unten"}})
    tbr.AddButton(key, {}, tip);
  std::vector<std::string> keys;
  tbr.ButtonClick.Connect([&](const BarButtonPtr& b) { keys.push_back(b->Key()); });
  // Keys are found regardless of case, but the event carries the button with its own spelling,
  // hence "btnUp" in the log.
  tbr.UserClickButton("BTNUP");
  // Buttons count from 1, so 2 is btnDel and the next click raises no event.
  tbr.Button(2)->SetEnabled(false);
  tbr.UserClickButton("btnDel");
  EXPECT_EQ(keys, (std::vector<std::string>{"btnUp"}));
  EXPECT_EQ(tbr.Button("btnDn")->ToolTipText(), "Variable nach unten");
  EXPECT_THAT([&] { tbr.Button("btnNone"); }, Raises(35601));
  EXPECT_THAT([&] { tbr.AddButton("btnadd"); }, Raises(35602));
}

}  // namespace
