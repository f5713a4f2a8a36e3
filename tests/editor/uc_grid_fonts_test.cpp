// The font and font-class grids of an editor in a studio: the name rules, the rows written at
// once, the font lists of the font-class grid, and the keys and clicks that run their commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_studio.h"
#include "frame/mresources.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"

namespace {

using fixture::ColumnOf;

constexpr int16_t kDelete = 46;
constexpr int16_t kCtrl = 2;

// Each font class uses one font in both languages: Buttons has Standard, Labels has Title. A
// change to one font can therefore be checked against a class that must stay as it was.
class FontGrids : public fixture::EditorStudio {
 protected:
  // The base SetUp has to run first, since project_ and explorer_ are used right after it. The
  // fonts come before the font classes because the classes store the fonts' IDs.
  void SetUp() override {
    EditorStudio::SetUp();
    standard_ = project_.Font("Standard");
    title_ = project_.Font("Title", {.size = 14});
    buttons_ = project_.FontClass("Buttons", {{1031, standard_}, {1033, standard_}});
    labels_ = project_.FontClass("Labels", {{1031, title_}, {1033, title_}});
    ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
  }
  // A failed ASSERT leaves this helper but not the test that called it, so the test's later checks
  // still run and may fail as well.
  void Show(const char* node) { ASSERT_EQ(explorer_->ClickNode(node), 0); }
  static int Col(ui::Grid& grid, const std::string& field) { return ColumnOf(grid, field); }
  // Reads the database and not the grid, so an edit that is still pending does not show up here.
  // Table and field names cannot be bound as parameters and are joined into the SQL; the value
  // comes back as text, so a size of 16 compares as "16".
  std::string Stored(const char* table, const char* field, int32_t id) {
    return vb::CStr(
        project_.Scalar(std::string("SELECT ") + field + " FROM " + table + " WHERE ID = ?1", {vb::Variant(id)}));
  }
  // The font names the font-class grid offers in a language column.
  std::vector<std::string> FontList(const char* field) {
    // The names keep the order of the list, so comparing the result checks the sorting too.
    std::vector<std::string> names;
    ui::ValueItems& items = uc_->tdbFC->Column(vb::Variant(field))->ValueItemsRef();
    for (int32_t i = 0; i < items.Count(); ++i)
      names.push_back(vb::CStr(items.Items[static_cast<size_t>(i)].DisplayValue));
    return names;
  }

  int32_t standard_ = 0, title_ = 0, buttons_ = 0, labels_ = 0;
};

TEST_F(FontGrids, FontNameRules) {
  Show("IXFT");
  ui::Grid& grid = *uc_->tdbF;
  ASSERT_EQ(grid.RowCount(), 2);
  struct Case {
    const char* typed;
    int32_t told;  // numbered text, 0 for none
    const char* stored;
  } cases[] = {
      {"", 406, "Standard"},
      {"title", 405, "Standard"},     // another font's name in another case
      {"STANDARD", 405, "Standard"},  // only the case of its own name
      {"Body", 0, "Body"},
  };
  // All cases edit the same row one after another. The accepted "Body" has to stay last, because
  // the refused cases expect "Standard" to be stored still.
  for (const Case& c : cases) {
    // Without this the prompts of the case before would be counted for this one.
    win::ModalService::Current().ClearLog();
    grid.EnterText(0, Col(grid, "Name"), c.typed);
    EXPECT_EQ(Stored("TidxFonts", "Name", standard_), c.stored) << c.typed;
    std::vector<std::string> told = Prompts();
    if (c.told == 0) {
      EXPECT_TRUE(told.empty()) << c.typed;
    } else {
      EXPECT_EQ(told, std::vector<std::string>{MResources::LoadResStringR(c.told)}) << c.typed;
      EXPECT_EQ(grid.Column(vb::Variant(Col(grid, "Name")))->CellText(grid.RowBookmark(0)), "Standard") << c.typed;
    }
    // A refusal may leave the edit open; it is dropped so that the next case starts from the
    // stored name.
    Abandon(grid);
  }
  // An accepted name reaches the font-class grid's lists at once.
  EXPECT_EQ(FontList("L1031"), (std::vector<std::string>{"Body", "Title"}));
  // "Body" stands where "Standard" was: the font was renamed under its ID, not added as a third
  // one.
  EXPECT_EQ(FontList("L1033"), (std::vector<std::string>{"Body", "Title"}));
}

TEST_F(FontGrids, AFontAttributeIsWrittenAtOnce) {
  Show("IXFT");
  ui::Grid& grid = *uc_->tdbF;
  // Row 1 is Title, created with size 14, so a stored 16 can come from this edit alone.
  grid.EnterText(1, Col(grid, "Size"), "16");
  EXPECT_EQ(Stored("TidxFonts", "Size", title_), "16");
  // Nothing is pending although the row was never left.
  EXPECT_FALSE(grid.DataChanged());
}

TEST_F(FontGrids, ARefusedAttributeIsToldWhyAndPutBack) {
  Show("IXFT");
  ui::Grid& grid = *uc_->tdbF;
  grid.EnterText(0, Col(grid, "Size"), "abc");
  EXPECT_EQ(Stored("TidxFonts", "Size", standard_), "10");
  std::vector<std::string> told = Prompts();
  // Stops the test here when there was no prompt, since told[0] would read past the end of an
  // empty vector.
  ASSERT_FALSE(told.empty());
  EXPECT_NE(told[0].find("not a number"), std::string::npos) << told[0];
  EXPECT_EQ(grid.Column(vb::Variant(Col(grid, "Size")))->CellText(grid.RowBookmark(0)), "10");
  EXPECT_FALSE(grid.DataChanged());
}

TEST_F(FontGrids, DoubleClickEditsTheFontOnlyOnTheRecordSelector) {
  Show("IXFT");
  ui::Grid& grid = *uc_->tdbF;
  int dialogs = 0;
  // Counts how often the font dialog opens. The cast to a reference throws if the request is for
  // something else, which fails the test.
  auto answer = [&](win::ModalRequest& request) {
    ++dialogs;
    auto& dialog = dynamic_cast<ui::CommonDialog&>(*request.subject);
    dialog.FontName = "Courier New";
    dialog.FontSize = 12;
    return win::vbOK;
  };
  auto [cellX, cellY] = grid.CellPoint(1, Col(grid, "Size"));
  // One answer is queued for both double clicks. If the click on the cell opened the dialog, it
  // would use the answer up and the count would already be 1.
  win::ModalService::Current().QueueAnswer(win::ModalKind::Font, answer);
  grid.DoubleClick(cellX, cellY);
  EXPECT_EQ(dialogs, 0);
  auto [selX, selY] = grid.RecordSelectorPoint(1);
  grid.DoubleClick(selX, selY);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Stored("TidxFonts", "FontName", title_), "Courier New");
  EXPECT_EQ(Stored("TidxFonts", "Size", title_), "12");
  // The other row keeps its font: the dialog's result goes to the row that was double-clicked.
  EXPECT_EQ(Stored("TidxFonts", "FontName", standard_), "Arial");
}

TEST_F(FontGrids, DeletingAFontByKeyClearsTheFontClassesThatUsedIt) {
  Show("IXFT");
  ui::Grid& grid = *uc_->tdbF;
  grid.SelectRows({1});  // Title
  grid.SetCol(Col(grid, "Name"));
  // Answers the confirmation that the key brings up, so it is queued before the key is pressed.
  win::ModalService::Current().QueueAnswer(win::vbYes);
  grid.PressKey(kDelete, kCtrl);
  EXPECT_EQ(project_.Count("TidxFonts"), 1);
  // Labels used Title in both languages. The class itself stays, and each reference to the deleted
  // font becomes 0.
  EXPECT_EQ(Stored("TidxFontClasses", "L1031", labels_), "0");
  EXPECT_EQ(Stored("TidxFontClasses", "L1033", labels_), "0");
  EXPECT_EQ(Stored("TidxFontClasses", "L1031", buttons_), std::to_string(standard_));
  // The font-class grid no longer offers it.
  EXPECT_EQ(FontList("L1031"), std::vector<std::string>{"Standard"});
}

TEST_F(FontGrids, RightClicksOpenTheGridsMenus) {
  struct Case {
    const char* node;
    std::shared_ptr<ui::Grid> grid;
    const char* band;
  } cases[] = {{"IXFT", uc_->tdbF, "mnuFont"}, {"IXFC", uc_->tdbFC, "mnuFontClass"}};
  for (const Case& c : cases) {
    Show(c.node);
    c.grid->ClickCell(0, Col(*c.grid, "Name"), 2);
    EXPECT_EQ(uc_->abr->LastPopup(), c.band) << c.node;
  }
}

TEST_F(FontGrids, FontClassNameRulesWriteTheRowEveryTime) {
  Show("IXFC");
  ui::Grid& grid = *uc_->tdbFC;
  ASSERT_EQ(grid.RowCount(), 2);
  struct Case {
    const char* typed;
    int32_t told;
    const char* stored;
  } cases[] = {
      {"", 404, "Buttons"},
      {"labels", 405, "Buttons"},
      {"BUTTONS", 405, "Buttons"},
      {"Keys", 0, "Keys"},
  };
  // As with the fonts, the accepted name comes last because the refused cases rely on "Buttons"
  // being stored.
  for (const Case& c : cases) {
    win::ModalService::Current().ClearLog();
    grid.EnterText(0, Col(grid, "Name"), c.typed);
    EXPECT_EQ(Stored("TidxFontClasses", "Name", buttons_), c.stored) << c.typed;
    std::vector<std::string> told = Prompts();
    if (c.told == 0) {
      EXPECT_TRUE(told.empty()) << c.typed;
    } else {
      EXPECT_EQ(told, std::vector<std::string>{MResources::LoadResStringR(c.told)}) << c.typed;
    }
    // The row is written also after a refusal: nothing is left pending.
    EXPECT_FALSE(grid.DataChanged()) << c.typed;
  }
}

TEST_F(FontGrids, ChoosingAFontForALanguageIsWrittenAtOnce) {
  Show("IXFC");
  ui::Grid& grid = *uc_->tdbFC;
  // The index counts from 0 in a list sorted by name: Standard is 0, Title is 1.
  ASSERT_TRUE(grid.ChooseItem(0, Col(grid, "L1033"), 1));  // Title
  // The table holds the font's ID while the cell shows its name, so the two are checked
  // separately. L1031 must keep Standard, as one language was chosen.
  EXPECT_EQ(Stored("TidxFontClasses", "L1033", buttons_), std::to_string(title_));
  EXPECT_EQ(Stored("TidxFontClasses", "L1031", buttons_), std::to_string(standard_));
  EXPECT_EQ(grid.Column(vb::Variant(Col(grid, "L1033")))->CellText(grid.RowBookmark(0)), "Title");
}

TEST_F(FontGrids, TheDeleteKeyDeletesFontClassesOnlyWithTheWholeCellSelected) {
  Show("IXFC");
  ui::Grid& grid = *uc_->tdbFC;
  // Yes is queued although no question is expected: if the key did start the deletion, it would go
  // through and the count below would show it.
  win::ModalService::Current().QueueAnswer(win::vbYes);
  // Only some of the name selected: the key belongs to the edit.
  grid.TypeText(0, Col(grid, "Name"), "Buttons");
  // Selects "But" out of "Buttons".
  grid.SelectText(0, 3);
  grid.PressKey(kDelete, kCtrl);
  EXPECT_EQ(project_.Count("TidxFontClasses"), 2);
  Abandon(grid);
  grid.SelectRows({0});
  grid.SetCol(Col(grid, "Name"));
  // Throws away the Yes that the first key press left unused, so that the one queued next is the
  // one that answers.
  win::ModalService::Current().Reset();
  win::ModalService::Current().QueueAnswer(win::vbYes);
  grid.PressKey(kDelete, kCtrl);
  EXPECT_EQ(project_.Count("TidxFontClasses"), 1);
  // Row 0 was Buttons, so the remaining class must be Labels.
  EXPECT_EQ(Stored("TidxFontClasses", "Name", labels_), "Labels");
}

}  // namespace
