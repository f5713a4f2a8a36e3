// The grid set-up: columns from the recordsets' fields, language columns with captions, buttons,
// locks and fonts, the font and font-class grids, and the column orders kept in the settings.
#include "editor/msurfing_grid.h"

#include <gtest/gtest.h>

#include <fstream>

#include "grid_fixture.h"
#include "model/mfont.h"
#include "platform/vb/conversions.h"

namespace {

using fixture::EditorGrids;
using fixture::ProjectBuilder;

// Walks the display positions rather than the column indexes and skips hidden columns, so the
// result is what a user reads from left to right. The default is split 1, the right-hand one; the
// Name column shows in split 0 and is therefore missing from the lists expected below.
std::vector<std::string> DisplayOrder(ui::Grid& grid, int split = 1) {
  std::vector<std::string> out;
  std::shared_ptr<ui::Split> s = grid.Splits(split);
  for (int p = 0; p < s->Columns()->Count(); ++p) {
    ui::ColumnPtr c = s->ColumnAtPosition(p);
    if (c->Visible()) out.push_back(c->DataField());
  }
  return out;
}

// Member order matters here: e_ keeps a reference to project_, so project_ is declared first, and
// on destruction e_ closes the database before the project goes. SetUp leaves the project
// unopened, because a test has to make its changes to languages, columns or the settings file
// before Open() reads them.
class IdxTextGridSetUp : public ::testing::Test {
 protected:
  void SetUp() override { group_ = project_.Group("Pumps"); }
  win::ModalScope modal_;
  ProjectBuilder project_{{1031, 1033}};
  int32_t group_ = 0;
  EditorGrids e_{project_};
};

TEST_F(IdxTextGridSetUp, OneColumnPerFieldWithCaptionsButtonsAndFonts) {
  project_.Text(group_, "Start", {{1031, "Start"}, {1033, "Start"}});
  e_.Open();
  e_.Build(group_);
  ui::Grid& grid = *e_.inst->tdbI;
  db::Fields& fields = e_.inst->ADO->rstabIdxTexts()->Fields();
  ASSERT_EQ(grid.ColumnCount(), fields.Count());
  // Columns are matched to fields by index, so fields no user sees, such as ID or ParentID, still
  // need a column in the recordset's order; they are hidden, not left out.
  for (int i = 0; i < fields.Count(); ++i) EXPECT_EQ(grid.Columns()->Item(i)->DataField(), fields.Item(i)->Name());

  const CDBLanguage& english = *e_.inst->dblangs->Item(vb::Variant("L1033"));
  struct Case {
    const char* field;
    std::string caption;
    bool visibleLeft, visibleRight, button;
  } cases[] = {
      {"Name", "Name", true, false, false},
      {"Description", "Beschreibung", false, true, false},
      {"L1031", e_.inst->dblangs->Item(vb::Variant("L1031"))->HeaderString + "(1031)", false, true, true},
      {"L1033", english.HeaderString + "(1033)", false, true, true},
      {"ID", "ID", false, false, false},
      {"ParentID", "ParentID", false, false, false},
      {"ParamNames", "ParamNames", false, false, false},
      {"Type", "Type", false, false, false},
  };
  // Caption, button and alignment are read in split 1 even for Name, which shows only in split 0.
  // Visibility is the one property compared in both splits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(e_.Col(e_.inst->tdbI, c.field)->Caption(), c.caption);
    EXPECT_EQ(e_.Col(e_.inst->tdbI, c.field, 0)->Visible(), c.visibleLeft);
    EXPECT_EQ(e_.Col(e_.inst->tdbI, c.field, 1)->Visible(), c.visibleRight);
    EXPECT_EQ(e_.Col(e_.inst->tdbI, c.field)->ShowsButton(), c.button);
    EXPECT_EQ(e_.Col(e_.inst->tdbI, c.field)->Alignment(), 0);
  }
  // The developer language first, then the description; the language columns in their own fonts.
  EXPECT_EQ(DisplayOrder(grid), (std::vector<std::string>{"L1031", "Description", "L1033"}));
  EXPECT_EQ(e_.Col(e_.inst->tdbI, "L1033")->Style()->Font()->Value(), english.Font->Value());
  // The 2000 comes from the per-language settings that Open() writes, not from the grid, whose own
  // columns start at 1000.
  EXPECT_EQ(e_.Col(e_.inst->tdbI, "L1033")->Width(), 2000);
  EXPECT_EQ(grid.Splits(0)->ScrollBars(), 0);
  EXPECT_EQ(grid.Splits(1)->ScrollBars(), 3);
  EXPECT_TRUE(grid.Splits(0)->RecordSelectors());
}

// Only English has its ToolBoxAccess set to 0. Level 1 locks both languages, level 2 only the one
// with access 0, and levels 3 and 5 neither. With applies set to false nothing is locked, even at
// level 0. Description is no language column and stays editable throughout.
TEST_F(IdxTextGridSetUp, LanguageColumnsLockedByTheAuthorisationLevel) {
  project_.Exec("UPDATE TcfgLanguages SET ToolBoxAccess = 0 WHERE LCID = 1033");
  e_.Open();
  struct Case {
    int16_t level;
    bool applies;
    bool german, english;  // locked
  } cases[] = {
      {1, true, true, true},   {2, true, false, true},   {3, true, false, false},
      {5, true, false, false}, {0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    MAuthorization::SetLevel(c.level, c.applies);
    // Build runs again on the same open project, after the level is set. A rebuild must therefore
    // also clear locks: English is locked at level 2 and has to be free again at level 3.
    e_.Build(group_);
    EXPECT_EQ(e_.Col(e_.inst->tdbI, "L1031")->Locked(), c.german);
    EXPECT_EQ(e_.Col(e_.inst->tdbI, "L1033")->Locked(), c.english);
    EXPECT_FALSE(e_.Col(e_.inst->tdbI, "Description")->Locked());
  }
}

// Columns and languages are paired by LCID, and either side may lack its partner. The set-up has
// to get through all three mismatches and still build the other columns as usual.
TEST_F(IdxTextGridSetUp, SurvivesColumnsThatAreNoLanguageAndAMissingDeveloperLanguage) {
  project_.Config("GLOBAL", "LCID", vb::Variant(1049));  // no column of its own
  project_.LanguageColumnOnly(1036);                     // a column without language
  project_.LanguageRowOnly(1040);                        // a language without columns
  e_.Open();
  e_.Build(group_);
  // Without a language the caption falls back to the field name, there is no button, and the font
  // is the one the Name column has. The column is also absent from the display order below, so it
  // is hidden in split 1.
  EXPECT_EQ(e_.Col(e_.inst->tdbI, "L1036")->Caption(), "L1036");
  EXPECT_FALSE(e_.Col(e_.inst->tdbI, "L1036")->ShowsButton());
  EXPECT_EQ(e_.Col(e_.inst->tdbI, "L1036")->Style()->Font()->Value(),
            e_.Col(e_.inst->tdbI, "Name")->Style()->Font()->Value());
  // The stored orders still apply.
  EXPECT_EQ(DisplayOrder(*e_.inst->tdbI), (std::vector<std::string>{"L1031", "Description", "L1033"}));
  EXPECT_EQ(e_.inst->tdbFC->ColumnCount(), e_.inst->ADO->rsFontClasses()->Fields().Count());
}

// A language column spelt in another letter case is that language's column, as the database
// takes it: its caption, button and font are the language's.
TEST_F(IdxTextGridSetUp, ALanguageColumnSpeltInAnotherCase) {
  // The rename has to come before Open(), which reads the languages from the text table's columns.
  // Afterwards the language is still looked up as L1033, while the grid column carries the field's
  // new spelling.
  project_.Exec("ALTER TABLE TidxTexts RENAME COLUMN L1033 TO l1033");
  e_.Open();
  e_.Build(group_);
  const CDBLanguage& english = *e_.inst->dblangs->Item(vb::Variant("L1033"));
  ui::ColumnPtr column = e_.Col(e_.inst->tdbI, "l1033");
  EXPECT_EQ(column->Caption(), english.HeaderString + "(1033)");
  EXPECT_TRUE(column->ShowsButton());
  EXPECT_EQ(column->Style()->Font()->Value(), english.Font->Value());
}

// A width outside the accepted range is ignored, not clamped: -5 and 99999 both leave 1000, while
// 1234 is taken. The 2000 from the language defaults does not come back either, since the file is
// loaded after them and replaces their entries.
TEST_F(IdxTextGridSetUp, WidthsFromTheSettingsAreBounded) {
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before Open() loads it.
  std::ofstream(project_.Folder() / "ZVEditors.ini")
      << "[frmtabGridIdx]\n"
         "Item(\"tdbI\").Splits(1).Columns(\"L1031\").Width=-5\n"
         "Item(\"tdbI\").Splits(1).Columns(\"L1033\").Width=99999\n"
         "Item(\"tdbI\").Splits(1).Columns(\"Description\").Width=1234\n";
  e_.Open();
  e_.Build(group_);
  EXPECT_EQ(e_.Col(e_.inst->tdbI, "L1031")->Width(), 1000);  // as the grid made it
  EXPECT_EQ(e_.Col(e_.inst->tdbI, "L1033")->Width(), 1000);
  EXPECT_EQ(e_.Col(e_.inst->tdbI, "Description")->Width(), 1234);
}

// Column orders over a bare grid.
class ColumnOrders : public ::testing::Test {
 protected:
  // Appends to the one grid of the fixture, so a test calls it once; a second call would add
  // further columns with the same names.
  ui::Grid& GridWith(int n) {
    for (int i = 0; i < n; ++i) grid_.Columns()->Add(i)->SetDataField("C" + std::to_string(i));
    return grid_;
  }
  // The result is indexed by column and holds display positions, which makes it the inverse of the
  // stored list. A display order of 2, 0, 3, 1 reads here as 1, 3, 0, 2.
  std::vector<int> Positions() {
    std::vector<int> out;
    std::shared_ptr<ui::Columns> columns = grid_.Splits(1)->Columns();
    for (int i = 0; i < columns->Count(); ++i) out.push_back(columns->Item(i)->Order());
    return out;
  }
  ui::Grid grid_{"tdbI"};
  CInit inits_;
};

// The text before the first comma is ignored, and the entry after the k-th comma names the column
// for position k-1. An entry naming no column still uses up its position: in ",0,7,1" column 0
// goes to position 0, 7 is passed over and column 1 goes to position 2, which leaves column 2 in
// the middle. "0,1,2" loses its 0, so columns 1 and 2 lead and column 0 ends up last.
TEST_F(ColumnOrders, RestoreAppliesTheEntriesInOrder) {
  struct Case {
    const char* value;
    std::vector<int> positions;  // of columns 0, 1, 2
  } cases[] = {
      {",1,0", {1, 0, 2}}, {",0,7,1", {0, 2, 1}}, {"0,1,2", {2, 0, 1}},   {"", {0, 1, 2}},
      {"2", {0, 1, 2}},    {",x,2", {0, 2, 1}},   {",-1,2,0", {2, 1, 0}}, {",2,0,1", {1, 2, 0}},
  };
  GridWith(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The cases share one grid, so each starts from the natural order; otherwise columns a value
    // does not mention would keep their places from the case before.
    for (int i = 0; i < 3; ++i) grid_.Splits(1)->Columns()->Item(i)->SetOrder(i);
    inits_.WriteAValueToCInits(MSurfingGrid::kIdxTextOrders, vb::Variant(c.value));
    MSurfingGrid::RestoreColumnOrder(MSurfingGrid::kIdxTextOrders, *grid_.Splits(1)->Columns(), inits_);
    EXPECT_EQ(Positions(), c.positions);
  }
}

// Moving a column to position 0 pushes the others back, so the arrangement is built from its end:
// 1, then 3 1, then 0 3 1, then 2 0 3 1.
TEST_F(ColumnOrders, SaveWritesTheColumnAtEachPosition) {
  GridWith(4);
  std::shared_ptr<ui::Columns> columns = grid_.Splits(1)->Columns();
  // Displayed in the order 2, 0, 3, 1.
  for (int column : {1, 3, 0, 2}) columns->Item(column)->SetOrder(0);
  MSurfingGrid::SaveColumnOrder(MSurfingGrid::kFontOrders, *columns, inits_);
  // The leading comma is part of the format: restoring skips whatever stands before the first
  // comma, so without it column 2 would be lost.
  EXPECT_TRUE(inits_.ReadAValueFromCInits(MSurfingGrid::kFontOrders, {}).SameAs(vb::Variant(",2,0,3,1")));
  // Restored on a grid in another arrangement, it gives the same one back.
  for (int i = 0; i < 4; ++i) columns->Item(i)->SetOrder(i);
  MSurfingGrid::RestoreColumnOrder(MSurfingGrid::kFontOrders, *columns, inits_);
  EXPECT_EQ(Positions(), (std::vector<int>{1, 3, 0, 2}));
}

TEST_F(IdxTextGridSetUp, AStoredOrderOverridesTheFixedPlacesAndSurvivesTheFile) {
  e_.Open();
  e_.Build(group_);
  // The user puts English first; the shutdown stores the order and saves.
  e_.Col(e_.inst->tdbI, "L1033")->SetOrder(0);
  // Saving the order only changes the settings in memory; SaveInits then writes them to the file
  // beside the project, where the second editor finds them because it opens the same project.
  MSurfingGrid::SaveColumnOrder(MSurfingGrid::kIdxTextOrders, *e_.inst->tdbI->Splits(1)->Columns(), *e_.inst->inits);
  ASSERT_TRUE(e_.inst->inits->SaveInits());
  EditorGrids again(project_);
  again.Open();
  again.Build(group_);
  EXPECT_EQ(DisplayOrder(*again.inst->tdbI), (std::vector<std::string>{"L1033", "L1031", "Description"}));
}

class FontGridsSetUp : public IdxTextGridSetUp {};

// The attributes appear in their set display order, with Strikethrough before Underline, which
// differs from the order of the table below. ID has a column and a caption but is hidden in both
// splits.
TEST_F(FontGridsSetUp, TheFontGridShowsNameAndTheSevenAttributes) {
  project_.Font("Standard");
  e_.Open();
  e_.Build(group_);
  ui::Grid& grid = *e_.inst->tdbF;
  EXPECT_TRUE(e_.Col(e_.inst->tdbF, "Name", 0)->Visible());
  EXPECT_EQ(DisplayOrder(grid), (std::vector<std::string>{"FontName", "Size", "CharSet", "Italic", "Strikethrough",
                                                          "Underline", "Weight"}));
  EXPECT_FALSE(e_.Col(e_.inst->tdbF, "ID", 0)->Visible());
  EXPECT_FALSE(e_.Col(e_.inst->tdbF, "ID", 1)->Visible());
  struct Case {
    const char* field;
    const char* caption;
    bool checkBox;
  } cases[] = {{"Name", "Name", false},
               {"FontName", "Schriftart", false},
               {"Size", "Größe", false},
               {"CharSet", "Zeichensatz", false},
               {"Italic", "kursiv", true},
               {"Underline", "unterstrichen", true},
               {"Strikethrough", "durchgestrichen", true},
               {"Weight", "Stärke", false},
               {"ID", "ID", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ui::ColumnPtr col = e_.Col(e_.inst->tdbF, c.field);
    EXPECT_EQ(col->Caption(), c.caption);
    EXPECT_EQ(col->ValueItemsRef().Presentation == ui::kPresentationCheckBox, c.checkBox);
    EXPECT_EQ(col->ValueItemsRef().CycleOnClick, c.checkBox);
    // Fails only for a column that shows a button without being a check box; check box columns are
    // not held to either state.
    EXPECT_FALSE(col->ShowsButton() && !c.checkBox);
  }
}

TEST_F(FontGridsSetUp, FontClassLanguageColumnsListTheFonts) {
  std::vector<int32_t> fonts;
  // Twenty fonts are more than the 15 rows the drop-down shows, so the row limit and the full
  // length of the list can be told apart.
  for (int i = 0; i < 20; ++i) fonts.push_back(project_.Font("Font" + std::to_string(i)));
  project_.FontClass("Buttons", {{1031, fonts[3]}, {1033, fonts[7]}});
  e_.Open();
  e_.Build(group_);
  ui::Grid& grid = *e_.inst->tdbFC;
  EXPECT_EQ(DisplayOrder(grid), (std::vector<std::string>{"L1031", "L1033"}));
  ui::ColumnPtr english = e_.Col(e_.inst->tdbFC, "L1033");
  EXPECT_EQ(english->Caption(), e_.inst->dblangs->Item(vb::Variant("L1033"))->HeaderString + "(1033)");
  EXPECT_EQ(english->ValueItemsRef().MaxComboItems, 15);
  EXPECT_EQ(english->ValueItemsRef().Count(), 20);
  EXPECT_TRUE(english->ValueItemsRef().Translate);
  EXPECT_TRUE(english->ValueItemsRef().Validate);
  EXPECT_FALSE(english->Locked());
  EXPECT_TRUE(english->ButtonPicture().IsEmpty());
  // The font class stores the ID of fonts[7]; the value list translates it into the font's name
  // for display.
  EXPECT_EQ(english->CellText(grid.RowBookmark(0)), "Font7");
  EXPECT_EQ(e_.Col(e_.inst->tdbFC, "Name", 0)->Caption(), "Name");

  // A font added and the lists refilled: every list ends with it, in table order.
  project_.Font("Added");
  // The grid does not follow the font table by itself. The refill replaces the entries instead of
  // appending them, so 20 fonts and a new one give 21, not 41.
  MSurfingGrid::FillFontValueItems(*e_.inst);
  for (const char* column : {"L1031", "L1033"}) {
    ui::ValueItems& list = e_.Col(e_.inst->tdbFC, column)->ValueItemsRef();
    ASSERT_EQ(list.Count(), 21);
    EXPECT_EQ(vb::CStr(list.Items.front().DisplayValue), "Font0");
    EXPECT_EQ(vb::CStr(list.Items.back().DisplayValue), "Added");
  }
}

// Build fills the list with the single font. Once its row is deleted the refill finds an empty
// table and leaves the old entry in place, so the count stays 1 and does not drop to 0.
TEST_F(FontGridsSetUp, WithoutFontsTheListsStayAsTheyWere) {
  int32_t f = project_.Font("Only");
  e_.Open();
  e_.Build(group_);
  project_.Exec("DELETE FROM TidxFonts WHERE ID = ?1", {vb::Variant(f)});
  MSurfingGrid::FillFontValueItems(*e_.inst);
  EXPECT_EQ(e_.Col(e_.inst->tdbFC, "L1031")->ValueItemsRef().Count(), 1);
}

TEST(LanguageColumnSettings, WrittenPerLanguageAndRemovedAgain) {
  ProjectBuilder project({1031, 1033, 1049});
  EditorGrids e(project);
  // Open() alone writes the language settings, so no grid has to be built here.
  e.Open();
  CInit& inits = *e.inst->inits;
  // Orders count from 1 in the sequence of the languages, and both grids get the same number:
  // L1031 has 1, L1033 has 2 and L1049 has 3.
  int order = 1;
  for (const char* column : {"L1031", "L1033", "L1049"}) {
    for (const char* grid : {"tdbI", "tdbFC"}) {
      const std::string path = std::string("Item(\"") + grid + "\").Splits(1).Columns(\"" + column + "\")";
      EXPECT_TRUE(inits.ReadAValueFromCInits(path + ".Visible", {}).SameAs(vb::Variant(true)));
      // Read through the settings file (there is none), so numbers come back as Doubles.
      EXPECT_TRUE(inits.ReadAValueFromCInits(path + ".Width", {}).SameAs(vb::Variant(2000.0))) << path;
      EXPECT_TRUE(inits.ReadAValueFromCInits(path + ".Order", {}).SameAs(vb::Variant(double(order)))) << path;
    }
    ++order;
  }
  // Deleting takes out the whole column path, not just single properties, for the languages in
  // both grids. Settings of ordinary columns such as Description must survive it.
  MSurfingGrid::DeleteLanguageColumnSettings(inits, *e.inst->dblangs);
  EXPECT_FALSE(inits.ParamExist(R"(Item("tdbI").Splits(1).Columns("L1033"))"));
  EXPECT_FALSE(inits.ParamExist(R"(Item("tdbFC").Splits(1).Columns("L1049"))"));
  EXPECT_TRUE(inits.ParamExist(R"(Item("tdbI").Splits(1).Columns("Description"))"));
}

}  // namespace
