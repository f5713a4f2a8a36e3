// Menu and tool states by node, the grid in front, the window caption, column locks, the tool
// dispatcher and the bar's band events, on an editor started on a project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/frmtabgrid.h"
#include "editor/uc.h"
#include "editor_studio.h"
#include "frame/cinstance.h"
#include "frame/mauthorization.h"
#include "frame/mresources.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/win/system.h"

namespace {

using fixture::ColumnOf;

class Menus : public fixture::EditorStudio {
 protected:
  void SetUp() override {
    EditorStudio::SetUp();
    OpenGroup();
  }
  ui::Tool& Tool(const char* band, const char* name) { return *uc_->abr->Bands(band)->Tools().Item(name); }
  // "1" for each tool that is enabled (main menu, languages) or shown (the command menus).
  std::string States(const char* band, std::vector<const char*> tools, bool shown) {
    std::string out;
    for (const char* t : tools)
      out += (shown ? Tool(band, t).Visible() && Tool(band, t).Enabled() : Tool(band, t).Enabled()) ? '1' : '0';
    return out;
  }
  std::string Main() {
    return States("mnuMain",
                  {"mnuIndexGroups", "mnuIndextexts", "mnuLanguages", "mnuFontClasses", "mnuFonts", "mnuExtras"},
                  false);
  }
  std::string Groups() {
    return States(
        "mnuIndexGroup",
        {"mnuIndexGroupNew", "mnuIndexGroupEdit", "mnuIndexGroupCopy", "mnuIndexGroupPaste", "mnuIndexGroupDelete"},
        true);
  }
  std::string Texts() {
    return States(
        "mnuIndextext",
        {"mnuIndextextNew", "mnuIndextextEdit", "mnuIndextextCopy", "mnuIndextextPaste", "mnuIndextextDelete"}, true);
  }
  std::string FontClasses() {
    return States("mnuFontClass", {"mnuFontClassDescriptor", "mnuFontClassNew", "mnuFontClassDelete"}, true);
  }
  std::string Languages() {
    return States("mnuLanguage", {"mnuLanguageNew", "mnuLanguageEdit", "mnuLanguageDelete"}, false);
  }
  std::string Fonts() { return States("mnuFont", {"mnuFontNew", "mnuFontEdit", "mnuFontDelete"}, true); }
  bool NameLocked() { return uc_->tdbI->Column(vb::Variant(ColumnOf(*uc_->tdbI, "Name")))->Locked(); }
  void TearDown() override {
    MAuthorization::Reset();
    EditorStudio::TearDown();
  }
};

TEST_F(Menus, StatesByNodeType) {
  // "Pumps" is a user text group below another group.
  struct Case {
    std::string key;
    const char* main;
    const char* groups;
    const char* texts;
    const char* fontClasses;
    const char* languages;
    const char* fonts;
  } cases[] = {
      {"IDX0", "000001", "00000", "00000", "000", "000", "000"},
      {groupKey_, "111001", "11101", "11111", "000", "100", "000"},
      // The top-level group: not deletable, and its parent is no group.
      {"IDXU" + std::to_string(project_.RootGroup()) + "/0/0/0", "111001", "11000", "11111", "000", "100", "000"},
      {"IDXL5/0/0/1", "010001", "00000", "11111", "000", "100", "000"},
      {"IDXM5/0/0/1", "111001", "00000", "00100", "000", "100", "000"},
      {"IDXS5/0/0/1", "111001", "00000", "00100", "000", "100", "000"},
      {"IDXY5/0/0/1", "000001", "00000", "00000", "000", "100", "000"},
      {"IXFC", "000101", "00000", "00000", "111", "000", "000"},
      {"IXFT", "000011", "00000", "00000", "000", "000", "100"},  // no font: no row to edit
  };
  for (const Case& c : cases) {
    uc_->MenuSwitcher(c.key, false);
    EXPECT_EQ(Main(), c.main) << c.key;
    EXPECT_EQ(Groups(), c.groups) << c.key;
    EXPECT_EQ(Texts(), c.texts) << c.key;
    EXPECT_EQ(FontClasses(), c.fontClasses) << c.key;
    EXPECT_EQ(Languages(), c.languages) << c.key;
    EXPECT_EQ(Fonts(), c.fonts) << c.key;
    // The translator database entry is hidden, its two commands enabled.
    EXPECT_FALSE(Tool("mnuExtra", "mnuTranslatorFunctions").Visible());
    EXPECT_TRUE(Tool("mnuTranslatorFunction", "mnuTranslatorFunctionExport").Enabled());
    EXPECT_TRUE(Tool("mnuExtra", "mnuExtraStatistic").Enabled());
  }
}

TEST_F(Menus, GroupCopyNeedsAParentGroup) {
  // The states follow the clicked node at once, not the view shown before the click.
  const std::string top = "IDXU" + std::to_string(project_.RootGroup()) + "/0/0/0";
  ASSERT_EQ(explorer_->ClickNode(top), 0);  // a top-level group: its parent is the root node
  EXPECT_EQ(Groups(), "11000");
  uc_->ClickTool("mnuIndexGroup", "mnuIndexGroupCopy");
  EXPECT_FALSE(uc_->GroupsOrTextsCopied());  // the top-level group cannot be copied
  ASSERT_EQ(explorer_->ClickNode(groupKey_), 0);
  EXPECT_EQ(Groups(), "11101");
  uc_->MenuSwitcher(groupKey_, false);
  EXPECT_EQ(Groups(), "11101");
}

TEST_F(Menus, LanguageEditNeedsASelectedLanguageColumn) {
  auto split = uc_->tdbI->Splits(1);
  struct Case {
    const char* field;
    const char* languages;
  } cases[] = {{nullptr, "100"}, {"Description", "100"}, {"L1033", "111"}};
  for (const Case& c : cases) {
    int position = c.field ? split->Column(vb::Variant(c.field))->Order() : -1;
    split->SetSelStartCol(position);
    split->SetSelEndCol(position);
    uc_->MenuSwitcher(groupKey_, false);
    EXPECT_EQ(Languages(), c.languages) << (c.field ? c.field : "none");
  }
}

TEST_F(Menus, FontCommandsFollowTheFontGrid) {
  project_.Font("Standard");
  project_.Font("Bold", {.weight = 700});
  uc_->Actualize();  // the fonts as the database holds them now
  ASSERT_EQ(explorer_->ClickNode("IXFT"), 0);
  ASSERT_EQ(uc_->tdbF->RowCount(), 2);
  uc_->MenuSwitcher("IXFT", false);
  EXPECT_EQ(Fonts(), "110");
  uc_->tdbF->SelectRows({1});
  uc_->MenuSwitcher("IXFT", false);
  EXPECT_EQ(Fonts(), "111");
}

TEST_F(Menus, StatisticsNeedTheBuiltInStatusBarHeight) {
  uc_->sb->SetHeight(300);
  uc_->MenuSwitcher(groupKey_, false);
  EXPECT_FALSE(Tool("mnuExtra", "mnuExtraStatistic").Enabled());
  uc_->sb->SetHeight(285);
  uc_->MenuSwitcher(groupKey_, false);
  EXPECT_TRUE(Tool("mnuExtra", "mnuExtraStatistic").Enabled());
}

TEST_F(Menus, PopupsGetTitlesAndTheShowEditorEntryOnce) {
  auto names = [&](const char* band) {
    std::string out;
    for (const auto& t : uc_->abr->Bands(band)->Tools().All())
      if (t->Visible()) out += t->Name() + " ";
    return out;
  };
  uc_->MenuSwitcher(groupKey_, true);
  uc_->MenuSwitcher(groupKey_, true);
  EXPECT_EQ(names("mnuIndexGroup"),
            "mnuIndexGroupDescriptor mnuIndexGroupNew mnuIndexGroupEdit mnuIndexGroupCopy mnuIndexGroupDelete "
            "mnuShowEditorSep mnuShowEditor ");
  EXPECT_EQ(uc_->abr->Bands("mnuFont")->Tools().Count(), 6);
  EXPECT_EQ(uc_->abr->Bands("mnuIndextext")->Tools().Count(), 6);  // never gets the entry
  EXPECT_TRUE(Tool("mnuIndextext", "mnuIndextextDescriptor").Visible());
  uc_->MenuSwitcher(groupKey_, false);
  EXPECT_EQ(uc_->abr->Bands("mnuIndexGroup")->Tools().Find("mnuShowEditor"), nullptr);
  EXPECT_EQ(uc_->abr->Bands("mnuFont")->Tools().Count(), 4);
  EXPECT_FALSE(Tool("mnuIndexGroup", "mnuIndexGroupDescriptor").Visible());
}

TEST_F(Menus, ColumnLocksByLevelAndNodeType) {
  uc_->MenuSwitcher(groupKey_, false);
  EXPECT_FALSE(NameLocked());
  uc_->MenuSwitcher("IDXS5/0/0/0", false);  // system-like groups lock the names whatever the level
  EXPECT_TRUE(NameLocked());
  MAuthorization::SetLevel(2, true);
  uc_->MenuSwitcher(groupKey_, false);
  EXPECT_TRUE(NameLocked());
  for (const auto& grid : {uc_->tdbF, uc_->tdbFC})
    for (int i = 0; i < grid->ColumnCount(); ++i)
      EXPECT_TRUE(grid->Column(vb::Variant(static_cast<int32_t>(i)))->Locked()) << grid->Name() << " " << i;
  // A higher level unlocks the names again; the font grids keep their locks until they are rebuilt.
  MAuthorization::SetLevel(3, true);
  uc_->MenuSwitcher(groupKey_, false);
  EXPECT_FALSE(NameLocked());
  EXPECT_TRUE(uc_->tdbF->Column(vb::Variant(0))->Locked());
}

TEST_F(Menus, BelowTheEditingLevelTheCommandsThatWriteLockedDataAreDisabled) {
  connect_->HostForm()->Show();
  uc_->MenuSwitcher(groupKey_, false);
  const std::string texts = Texts(), languages = Languages();
  struct Case {
    int16_t level;
    bool applies;
    std::string texts, languages, fonts, fontClasses;
  } cases[] = {
      {1, false, texts, languages, "100", "111"},  // a level that does not apply changes nothing
      {3, true, texts, languages, "100", "111"},
      {2, true, "00100", "000", "000", "100"},  // only reading commands are left: text Copy
      {0, true, "00100", "000", "000", "100"},
  };
  for (const Case& c : cases) {
    MAuthorization::SetLevel(c.level, c.applies);
    uc_->MenuSwitcher(groupKey_, false);
    EXPECT_EQ(Texts(), c.texts) << c.level;
    EXPECT_EQ(Languages(), c.languages) << c.level;
    // The disabled commands stay in their menus.
    EXPECT_TRUE(Tool("mnuIndextext", "mnuIndextextNew").Visible()) << c.level;
    uc_->MenuSwitcher("IXFT", false);
    EXPECT_EQ(Fonts(), c.fonts) << c.level;
    uc_->MenuSwitcher("IXFC", false);
    EXPECT_EQ(FontClasses(), c.fontClasses) << c.level;
  }
  // A key on the group hands over a disabled command: it beeps and adds nothing.
  MAuthorization::SetLevel(2, true);
  uc_->MenuSwitcher(groupKey_, false);
  const int beeps = win::BeepCount();
  uc_->ClickTool("mnuIndextext", "mnuIndextextNew");
  EXPECT_EQ(win::BeepCount(), beeps + 1);
}

TEST_F(Menus, TheGridInFrontFollowsTheNode) {
  auto front = [&] {
    const ui::Grid* best = nullptr;
    for (const auto& g : {uc_->tdbI, uc_->tdbF, uc_->tdbFC})
      if (!best || g->ZIndex() > best->ZIndex()) best = g.get();
    return best->Name();
  };
  const std::string other = "IDXY" + std::to_string(project_.Group("Other", 0, {.type = fixture::kind::Other}));
  ASSERT_EQ(explorer_->ClickNode("IXFT"), 0);
  EXPECT_EQ(front(), "tdbF");
  ASSERT_EQ(explorer_->ClickNode("IXFC"), 0);
  EXPECT_EQ(front(), "tdbFC");
  uc_->SwitchGrids(other + "/0/1/1");  // a kind no grid shows changes nothing
  EXPECT_EQ(front(), "tdbFC");
  ASSERT_EQ(explorer_->ClickNode(groupKey_), 0);
  EXPECT_EQ(front(), "tdbI");
}

TEST_F(Menus, CaptionFollowsTheView) {
  std::string caption;
  ui::Subscription s = uc_->WindowCaption.Add([&](const std::string& c) { caption = c; });
  const std::string head = MResources::LoadResStringR(310) + project_.Path();
  const std::string top = "IDXU" + std::to_string(project_.RootGroup()) + "/0/0/0";
  const std::string rootName = explorer_->FindNode(top)->text;
  struct Case {
    std::string key;
    std::string caption;
  } cases[] = {
      {"IDX0", head},
      {top, head + " - Indextextgruppe: " + rootName},
      {groupKey_, head + " - Indextextgruppe: " + rootName + ".Pumps"},
      {"IXFC", head + " - Fontklassen"},
      {"IXFT", head + " - Fonts"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(explorer_->ClickNode(c.key), 0);
    EXPECT_EQ(caption, c.caption) << c.key;
    EXPECT_EQ(connect_->HostForm()->Caption(), c.caption) << c.key;
  }
  // A control-text group shows the texts but gives no caption.
  const std::string controls =
      "IDXL" + std::to_string(project_.Group("Controls", 0, {.type = fixture::kind::ControlText})) + "/0/1/1";
  uc_->Actualize();
  caption.clear();
  ASSERT_EQ(explorer_->ClickNode(controls), 0);
  EXPECT_EQ(inst_->PID, controls);
  EXPECT_EQ(caption, "");
}

TEST_F(Menus, DispatcherRunsOnlyEnabledToolsByTheirExactName) {
  auto form = connect_->HostForm();
  ui::Tool& show = Tool("mnuShowEditorHelper", "mnuShowEditor");
  int beeps = win::BeepCount();
  show.SetEnabled(false);
  uc_->abr_ToolClick(uc_->abr->Bands("mnuShowEditorHelper")->Tools().Item("mnuShowEditor"));
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(win::BeepCount(), beeps + 1);
  // A name that differs in letter case is no command, and no beep either.
  uc_->abr_ToolClick(std::make_shared<ui::Tool>("mnushoweditor"));
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(win::BeepCount(), beeps + 1);
  show.SetEnabled(true);
  uc_->ClickTool("mnuShowEditorHelper", "mnuShowEditor");
  EXPECT_TRUE(form->Visible());
}

TEST_F(Menus, OpenBandsShowTheirShortcutsAndBandsWithoutCommandsStayClosed) {
  uc_->MenuSwitcher(groupKey_, false);
  ui::ToolBar& bar = *uc_->abr;
  connect_->HostForm()->Show();
  ASSERT_TRUE(bar.UserOpenBand("mnuIndextext"));
  EXPECT_EQ(bar.ShortcutText(Tool("mnuIndextext", "mnuIndextextNew")), "F8");
  EXPECT_EQ(bar.ShortcutText(Tool("mnuIndextext", "mnuIndextextEdit")), "F9");
  EXPECT_EQ(bar.ShortcutText(Tool("mnuIndextext", "mnuIndextextCopy")), "Strg+C");
  EXPECT_EQ(bar.ShortcutText(Tool("mnuIndextext", "mnuIndextextDelete")), "Strg+Delete");
  bar.UserCloseBand();
  EXPECT_EQ(bar.ShortcutText(Tool("mnuIndextext", "mnuIndextextNew")), "");
  // The font menu has nothing to offer for a group; entering the text menu refreshes the states.
  EXPECT_FALSE(bar.UserOpenBand("mnuFont"));
  Tool("mnuIndextext", "mnuIndextextNew").SetVisible(false);
  bar.UserEnterTool("mnuMain", "mnuIndextexts");
  EXPECT_TRUE(Tool("mnuIndextext", "mnuIndextextNew").Visible());
}

}  // namespace
