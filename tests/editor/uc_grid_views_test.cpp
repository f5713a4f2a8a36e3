// The index-text grid of an editor in a studio, beyond editing: the text-fit marks and tips, the
// keys, dragging texts onto another group, the keyboard layout and the text-flag window following
// the current cell, and the language columns after a language change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/cinit.h"
#include "editor_studio.h"
#include "frame/mauthorization.h"
#include "model/cdb_languages.h"
#include "model/ftext_flags.h"
#include "model/mkeyboard_layout.h"
#include "model/schema.h"
#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/ui/grid.h"
#include "platform/ui/list_view.h"
#include "platform/ui/tool_bar.h"
#include "platform/win/keyboard.h"

namespace {

using fixture::ColumnOf;
using fixture::EnsureColumns;

constexpr int16_t kCtrl = 2;
constexpr int16_t kShift = 1;
constexpr int16_t kAlt = 4;
constexpr int16_t kKeyF = 70;

class TextGridViews : public fixture::EditorStudio {
 protected:
  void TearDown() override {
    FTextFlags::ResetDefault();
    MAuthorization::Reset();
    EditorStudio::TearDown();
  }
  ui::Grid& Grid() { return *uc_->tdbI; }
  int Col(const std::string& field) { return ColumnOf(Grid(), field); }
  // The key of a group node below the root group (the root's sub-groups are loaded with IDX0).
  std::string KeyOf(const std::string& name) {
    const std::string root = "IDXU" + std::to_string(project_.RootGroup()) + "/0/0/0";
    for (const std::string& key : explorer_->ChildKeys(root))
      if (explorer_->FindNode(key)->text == name) return key;
    ADD_FAILURE() << "no node " << name;
    return {};
  }
  int32_t ParentOf(int32_t text) {
    return vb::CLng(project_.Scalar("SELECT ParentID FROM TidxTexts WHERE ID = ?1", {vb::Variant(text)}));
  }
  void ShowTextLengthErrors() { uc_->ClickTool("mnuExtra", "mnuOptionShowTextLengthErrors"); }
  int32_t BackColor(int32_t row, const std::string& field) { return Grid().CellStyle(1, row, Col(field))->BackColor; }
};

TEST_F(TextGridViews, TextsThatDoNotFitTheirControlsAreMarked) {
  project_.Exec("UPDATE TidxTexts SET L1031 = 'Die Pumpe wird jetzt gestartet' WHERE ID = ?1", {vb::Variant(first_)});
  const int32_t font = project_.Font("Standard");
  const int32_t fontClass = project_.FontClass("Buttons", {{1031, font}, {1033, font}});
  const int32_t form = project_.Form("Main");
  project_.Link(first_, project_.Control(form, "Button1", {.width = 1000, .height = 400, .fontClassID = fontClass}));
  project_.Exec("UPDATE TidxControls SET FontInformation = '@Buttons'");
  OpenGroup();

  // Off: the grid's own colours, no tips.
  EXPECT_EQ(BackColor(0, "L1031"), ui::kColorWhite);
  EXPECT_EQ(Grid().HoverCell(0, Col("L1031")), "");

  ShowTextLengthErrors();
  Grid().SetRow(1);
  struct Case {
    int32_t row;
    const char* field;
    int32_t color;
    const char* tip;
  } cases[] = {
      {0, "L1031", ui::kColorYellow, "BENUTZT IN\r\nMain.Button1"},  // the long German text
      {0, "L1033", ui::kColorWhite, "BENUTZT IN\r\nMain.Button1"},   // the same control, a short text
      {1, "L1031", ui::kColorWhite, "BENUTZT IN"},                   // a text without links
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackColor(c.row, c.field), c.color) << c.row << c.field;
    EXPECT_EQ(Grid().HoverCell(c.row, Col(c.field)), c.tip) << c.row << c.field;
  }
  // The whole row gets the tip, its name cell too.
  EXPECT_EQ(Grid().HoverCell(0, Col("Name")), "BENUTZT IN\r\nMain.Button1");
  // The grid as a person reads it: the misfit cell carries its mark.
  const std::string shown = Grid().RenderText();
  EXPECT_NE(shown.find("Die Pumpe wird jetzt gestartet #"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Anhalten #"), std::string::npos) << shown;

  // A selected row shows the selection's colour over the mark.
  Grid().SelectRows({0});
  EXPECT_EQ(BackColor(0, "L1031"), static_cast<int32_t>(0x8000000Du));
  Grid().SelectRows({});

  // A change of the text is seen at once: a short one fits.
  Grid().EnterText(0, Col("L1031"), "Los");
  EXPECT_EQ(BackColor(0, "L1031"), ui::kColorWhite);
}

TEST_F(TextGridViews, CtrlFAloneOpensTheTextFlagWindow) {
  OpenGroup();
  const int16_t others[] = {0, kShift, kAlt, kCtrl | kShift, kCtrl | kAlt};
  for (int16_t shift : others) {
    Grid().PressKey(kKeyF, shift);
    EXPECT_FALSE(FTextFlags::Default()->Visible()) << shift;
  }
  Grid().PressKey(kKeyF, kCtrl);
  EXPECT_TRUE(FTextFlags::Default()->Visible());
  EXPECT_EQ(FTextFlags::Default()->Editinst, inst_);
}

TEST_F(TextGridViews, CtrlXForgetsWhatWasCopiedAndClicksOpenTheMenuOrTheSplit) {
  OpenGroup();
  constexpr int16_t kKeyC = 67, kKeyX = 88, kKeyV = 86;
  Grid().SelectRows({0});
  Grid().PressKey(kKeyC, kCtrl);
  ASSERT_TRUE(uc_->GroupsOrTextsCopied());
  Grid().PressKey(kKeyX, kCtrl);
  EXPECT_FALSE(uc_->GroupsOrTextsCopied());
  Grid().PressKey(kKeyV, kCtrl);  // nothing to paste any more
  EXPECT_EQ(Grid().RowCount(), 2);
  EXPECT_EQ(project_.Count("TidxTexts"), 2);

  Grid().ClickCell(1, Col("L1033"), 2);
  EXPECT_EQ(uc_->abr->LastPopup(), "mnuIndextext");
  Grid().SetCurrentSplit(0);
  Grid().ClickHeader(Col("L1033"), 1);
  EXPECT_EQ(Grid().CurrentSplit(), 1);
}

TEST_F(TextGridViews, TheTextFlagWindowFollowsTheCurrentCellAndTheRights) {
  project_.Flags(first_, 1033, 1 | 32).Flags(second_, 1033, 2);
  OpenGroup();
  Grid().PressKey(kKeyF, kCtrl);
  const std::shared_ptr<FTextFlags>& window = FTextFlags::Default();
  auto checked = [&] {
    std::string keys;
    for (const ui::ListItemPtr& item : window->lvw()->Items())
      if (item->Checked()) keys += item->Key() + " ";
    return keys;
  };
  struct Case {
    int32_t row;
    const char* field;
    const char* marks;
  } cases[] = {{0, "L1033", "E DC "}, {1, "L1033", "R "}, {1, "Name", ""}, {0, "L1031", ""}};
  for (const Case& c : cases) {
    Grid().SetBookmark(Grid().RowBookmark(c.row));
    Grid().SetCol(Col(c.field));
    EXPECT_EQ(checked(), c.marks) << c.row << c.field;
  }
}

TEST_F(TextGridViews, TheTextFlagWindowChangesNothingWhereTheLevelLocksTheTexts) {
  project_.Flags(first_, 1033, 1);
  MAuthorization::SetLevel(1, true);
  OpenGroup();
  Grid().PressKey(kKeyF, kCtrl);
  Grid().SetCol(Col("L1033"));
  FTextFlags::Default()->lvw()->UserCheck("TL", true);
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT L1033 FROM TidxTextFlags WHERE TextID = ?1", {vb::Variant(first_)})), 1);
  EXPECT_FALSE(FTextFlags::Default()->lvw()->Item("TL")->Checked());
}

TEST_F(TextGridViews, ColumnChangesSetTheLanguagesKeyboardLayout) {
  OpenGroup();
  EnsureColumns(Grid(), {"Description"});
  inst_->dblangs->Item(vb::Variant("L1033"))->kbLayout = win::kLayoutEnglish;
  win::ActivateKeyboardLayout(win::kLayoutGerman);
  MKeyboardLayout::SaveStartKeyboardLayout();
  struct Case {
    int32_t row;
    const char* field;
    win::HKL before;  // active when the cell is entered
    win::HKL after;
  } cases[] = {
      {0, "L1033", win::kLayoutGerman, win::kLayoutEnglish},  // its language's layout
      {1, "L1033", win::kLayoutGerman, win::kLayoutGerman},   // another row, same column: untouched
      {1, "Name", win::kLayoutEnglish, win::kLayoutGerman},   // the start-up layout
      {1, "L1033", win::kLayoutGerman, win::kLayoutEnglish},  //
      {1, "Description", win::kLayoutEnglish, win::kLayoutGerman},
      {1, "L1031", win::kLayoutEnglish, win::kLayoutGerman},  // a language with layout 0
  };
  for (const Case& c : cases) {
    win::ActivateKeyboardLayout(c.before);
    Grid().SetBookmark(Grid().RowBookmark(c.row));
    Grid().SetCol(Col(c.field));
    EXPECT_EQ(win::GetKeyboardLayout(), c.after) << c.row << c.field;
  }
}

TEST_F(TextGridViews, DraggingTextsGivesTheirIDsAndShowsTheGroupAgain) {
  OpenGroup();
  Grid().SelectRows({1, 0});
  ASSERT_TRUE(Grid().BeginCellDrag(0, Col("Name")));
  ASSERT_NE(Grid().PendingDrag(), nullptr);
  EXPECT_EQ(Grid().PendingDrag()->Text, std::to_string(second_) + "," + std::to_string(first_) + ",");
  Grid().CompleteDrag(0);
  EXPECT_EQ(inst_->PID, groupKey_);
  EXPECT_TRUE(Grid().Linked());
  EXPECT_EQ(Grid().RowCount(), 2);

  // Nothing selected, or a group of another kind: nothing is dragged.
  Grid().SelectRows({});
  EXPECT_FALSE(Grid().BeginCellDrag(0, Col("Name")));
}

TEST_F(TextGridViews, DroppingTextsOnAGroupMovesThemInOneStep) {
  const int32_t valves = project_.Group("Valves");
  project_.Text(valves, "start", {{1031, "Auf"}, {1033, "Open"}});
  project_.Group("Alarms", std::nullopt, {.type = fixture::kind::Message});
  project_.Flags(first_, 1033, 2);
  OpenGroup();
  Grid().SelectRows({0, 1});
  ASSERT_TRUE(Grid().BeginCellDrag(0, Col("Name")));
  const std::string data = Grid().PendingDrag()->Text;

  struct Case {
    std::string node;
    bool moved;
    bool told;
  } refused[] = {
      {groupKey_, false, false},       // their own group
      {"IXFT", false, false},          // no group
      {KeyOf("Alarms"), false, true},  // a group of messages
  };
  for (const Case& c : refused) {
    win::ModalService::Current().ClearLog();
    EXPECT_FALSE(explorer_->DropOnNode(c.node, data)) << c.node;
    EXPECT_EQ(ParentOf(first_), group_) << c.node;
    EXPECT_EQ(!Boxes().empty(), c.told) << c.node;
  }
  EXPECT_FALSE(explorer_->DropOnNode(KeyOf("Valves"), "Start,Stop"));  // foreign data
  EXPECT_EQ(ParentOf(first_), group_);
  MAuthorization::SetLevel(2, true);  // below the editing level
  EXPECT_FALSE(explorer_->DropOnNode(KeyOf("Valves"), data));
  EXPECT_EQ(ParentOf(first_), group_);
  MAuthorization::Reset();

  win::ModalService::Current().ClearLog();
  EXPECT_TRUE(explorer_->DropOnNode(KeyOf("Valves"), data));
  Grid().CompleteDrag(1);
  EXPECT_EQ(ParentOf(first_), valves);
  EXPECT_EQ(ParentOf(second_), valves);
  // The IDs stay, so the flags go with the text; a name the group has already is made free.
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT L1033 FROM TidxTextFlags WHERE TextID = ?1", {vb::Variant(first_)})), 2);
  EXPECT_EQ(StoredName(first_), "Start1");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].prompt.find("Start -> Start1"), std::string::npos) << Boxes()[0].prompt;
  EXPECT_EQ(Grid().RowCount(), 0);  // the group the drag began in, now empty
}

TEST_F(TextGridViews, ALanguageChangeGivesEveryLanguageColumnFreshSettings) {
  OpenGroup();
  CInit& inits = *inst_->inits;
  const std::string width = R"(Item("tdbI").Splits(1).Columns("L1033").Width)";
  inits.WriteAValueToCInits(width, vb::Variant(int16_t{4321}));
  // Only re-reading: the settings and the columns stay.
  const int columns = Grid().ColumnCount();
  EXPECT_FALSE(uc_->LanguageUpdate(false));
  EXPECT_EQ(vb::CLng(inits.ReadAValueFromCInits(width, vb::Variant(0))), 4321);
  EXPECT_EQ(Grid().ColumnCount(), columns);
  EXPECT_EQ(Grid().RowCount(), 2);

  // A language added and one gone, through the editor's connection as the language commands do.
  db::Connection& cnn = *inst_->ADO->Connection();
  const vb::Variant font[] = {vb::Variant(schema::DefaultFontString())};
  for (const char* sql :
       {"ALTER TABLE TidxTexts ADD COLUMN L1049 TEXT", "ALTER TABLE TidxFontClasses ADD COLUMN L1049 INTEGER DEFAULT 0",
        "ALTER TABLE TidxTextFlags ADD COLUMN L1049 INTEGER DEFAULT 0", "DELETE FROM TcfgLanguages WHERE LCID = 1033",
        "ALTER TABLE TidxTexts DROP COLUMN L1033", "ALTER TABLE TidxFontClasses DROP COLUMN L1033"})
    cnn.Execute(sql);
  cnn.Execute("INSERT INTO TcfgLanguages (LCID, kbLayout, Font, ToolBoxAccess) VALUES (1049, 0, ?1, 1)", font);
  EXPECT_FALSE(uc_->LanguageUpdate(true));
  for (const char* gridKey : {"tdbI", "tdbFC"}) {
    const std::string base = std::string("Item(\"") + gridKey + "\").Splits(1).Columns(\"";
    int32_t order = 0;
    for (const char* column : {"L1031", "L1049"}) {
      ++order;
      EXPECT_EQ(vb::CLng(inits.ReadAValueFromCInits(base + column + "\").Width", vb::Variant(0))), 2000) << column;
      EXPECT_EQ(vb::CLng(inits.ReadAValueFromCInits(base + column + "\").Order", vb::Variant(0))), order) << column;
      EXPECT_EQ(vb::CStr(inits.ReadAValueFromCInits(base + column + "\").Visible", vb::Variant(""))), "True");
    }
    EXPECT_EQ(vb::CStr(inits.ReadAValueFromCInits(base + "L1033\").Width", vb::Variant("gone"))), "gone");
  }
  EXPECT_EQ(ColumnOf(Grid(), "L1033"), -1);
  ASSERT_NE(ColumnOf(Grid(), "L1049"), -1);
  EXPECT_NE(ColumnOf(*uc_->tdbFC, "L1049"), -1);
  EXPECT_EQ(Grid().Splits(1)->Column(vb::Variant("L1049"))->Width(), 2000);
  EXPECT_EQ(Grid().RowCount(), 2);
  // The new column takes Russian texts in their code page.
  ASSERT_TRUE(Grid().EnterText(0, ColumnOf(Grid(), "L1049"), "Пуск"));
  EXPECT_EQ(Grid().Column(vb::Variant(ColumnOf(Grid(), "L1049")))->CellText(Grid().RowBookmark(0)), "Пуск");
}

}  // namespace
