/*
 * Drives a grid bound to a small in-memory recordset and compares its columns, edits, selection,
 * mouse handling and drawn text with fixed expectations. Typed text passes from the open cell edit
 * to the grid's pending row and from there to the recordset, so the tests read the grid for
 * pending values and the recordset, through Stored, for written ones. Tests of event order call
 * Record first and clear the log wherever earlier events should not count. Handlers are tied to
 * Subscription objects, kept in the fixture or in locals while they are needed. Failures are
 * checked by the Visual Basic error number they raise.
 */
#include "platform/ui/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/vb/conversions.h"
#include "support/raises.h"

namespace ui {

using vb::testing::Raises;
namespace {

using vb::Variant;

// A data environment stand-in: answers "rs" & member with its recordset.
class FakeEnvironment : public vb::Object {
 public:
  // Tests may put another recordset here while a grid is linked: the grid goes on with the one it
  // has until ReBind asks for the name again.
  std::shared_ptr<MemoryRowSource> texts;
  Variant GetProperty(std::string_view name, std::span<const Variant> args) override {
    // The grid puts "rs" in front of its DataMember, so a member of tabIdxTexts arrives here as
    // rstabIdxTexts.
    if (SameName(name, "rstabIdxTexts")) return Variant(texts);
    return vb::Object::GetProperty(name, args);
  }
};

// A grid built like the index-text grid: one column per field, Name in split 0, the rest in split 1.
struct GridFixture : ::testing::Test {
  // Column indexes equal field indexes in this fixture: 0 ID, 1 Name, 2 Description, 3 L1031. The
  // tests use these numbers directly for both the grid and the recordset.
  std::shared_ptr<MemoryRowSource> rs =
      std::make_shared<MemoryRowSource>(std::vector<std::string>{"ID", "Name", "Description", "L1031"});
  GridPtr grid = std::make_shared<Grid>("tdbI");
  std::vector<std::string> log;
  // Declared last and so destroyed first, while the log that the handlers write to and the grid
  // that fires them still exist.
  std::vector<Subscription> subs;

  void SetUp() override {
    rs->AddRow({Variant(1), Variant("Idx1"), Variant("first"), Variant("Hallo")});
    rs->AddRow({Variant(2), Variant("Idx2"), Variant("second"), Variant("Welt")});
    rs->AddRow({Variant(3), Variant("Idx3"), Variant("third"), Variant("Text")});
    auto fields = rs->FieldNames();
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
      auto c = grid->Columns()->Add(i);
      c->SetDataField(fields[static_cast<size_t>(i)]);
      c->SetCaption(fields[static_cast<size_t>(i)]);
      // Hiding through the grid's collection reaches both splits; the calls after the loop then
      // show a column in one split at a time.
      c->SetVisible(false);
    }
    grid->Splits(0)->Column("Name")->SetVisible(true);
    grid->Splits(1)->Column("Description")->SetVisible(true);
    grid->Splits(1)->Column("L1031")->SetVisible(true);
    grid->Splits(0)->SetSizeMode(1);
    // With size mode 1 the size is an exact width: 240 for the record selectors and 1000 for Name.
    // Split 1 therefore begins at x = 1240, which the hit tests rely on.
    grid->Splits(0)->SetSize(1240);
    grid->Move(0, 0, 6000, 3000);
    grid->SetRowSource(rs);
    // Puts the current record on the first row, so the tests start from row 0. Moving the
    // recordset is enough, because the bound grid follows it.
    rs->MoveTo(rs->Fetch()[0].bookmark);
  }

  // Writes each event as its name followed by some of its arguments. RowColChange carries the cell
  // being left, not the one entered: the bookmark of the old row, which is 1 for the first row,
  // and the old column. BeforeColEdit logs the code of the key that opened the edit, and
  // BeforeColUpdate the value from before the edit.
  void Record() {
    subs.push_back(grid->BeforeColEdit.Add([this](int16_t c, int16_t k, int16_t&) {
      log.push_back("BeforeColEdit " + std::to_string(c) + " " + std::to_string(k));
    }));
    subs.push_back(grid->BeforeColUpdate.Add([this](int16_t c, Variant& old, int16_t&) {
      log.push_back("BeforeColUpdate " + std::to_string(c) + " " + ToText(old));
    }));
    subs.push_back(
        grid->AfterColUpdate.Add([this](int16_t c) { log.push_back("AfterColUpdate " + std::to_string(c)); }));
    subs.push_back(grid->AfterColEdit.Add([this](int16_t c) { log.push_back("AfterColEdit " + std::to_string(c)); }));
    subs.push_back(grid->RowColChange.Add([this](const Variant& row, int16_t col) {
      log.push_back("RowColChange " + (row.IsNull() ? std::string("Null") : ToText(row)) + " " + std::to_string(col));
    }));
    subs.push_back(grid->Error.Add([this](int16_t n, int16_t&) { log.push_back("Error " + std::to_string(n)); }));
    subs.push_back(grid->MouseMove.Add(
        [this](int16_t b, int16_t, float, float) { log.push_back("MouseMove " + std::to_string(b)); }));
    subs.push_back(grid->MouseDown.Add(
        [this](int16_t b, int16_t, float, float) { log.push_back("MouseDown " + std::to_string(b)); }));
    subs.push_back(
        grid->MouseUp.Add([this](int16_t b, int16_t, float, float) { log.push_back("MouseUp " + std::to_string(b)); }));
    subs.push_back(grid->Click.Add([this] { log.push_back("Click"); }));
    subs.push_back(grid->DblClick.Add([this] { log.push_back("DblClick"); }));
    subs.push_back(grid->ButtonClick.Add([this](int16_t c) { log.push_back("ButtonClick " + std::to_string(c)); }));
  }
  // Reads the recordset itself, past the grid's pending values, so it tells whether a row was
  // really written. Both arguments count from 0.
  Variant Stored(int row, int field) {
    return rs->Values(rs->Fetch()[static_cast<size_t>(row)].bookmark)[static_cast<size_t>(field)];
  }
};

using Log = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Columns, splits and their orders

TEST_F(GridFixture, ColumnsAreFoundByDataFieldBeforeCaptionAndWithoutRegardToCase) {
  grid->Column(3)->SetCaption("Deutsch(1031)");
  // If fields and captions were compared column by column, column 2 would answer to "l1031" first.
  // The expected 3 shows that the data fields of all columns are tried before a caption is.
  grid->Column(2)->SetCaption("L1031");  // a caption equal to another column's field
  EXPECT_EQ(grid->Column(Variant("l1031"))->ColIndex(), 3);
  EXPECT_EQ(grid->Column(Variant("deutsch(1031)"))->ColIndex(), 3);
  try {
    grid->Column(Variant("Missing"));
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 9);
  }
}

TEST_F(GridFixture, SplitsShareColumnsButKeepTheirOwnVisibilityWidthAndOrder) {
  grid->Splits(0)->Column("Name")->SetWidth(3000);
  EXPECT_FALSE(grid->Splits(1)->Column("Name")->Visible());
  // Split 1 still has the default width of 1000, although the same column is 3000 wide in split 0.
  EXPECT_EQ(grid->Splits(1)->Column("Name")->Width(), 1000);
  // Moves L1031 from position 3 to 0 in this split; split 0 keeps it at 3.
  grid->Splits(1)->Column("L1031")->SetOrder(0);
  EXPECT_EQ(grid->Splits(1)->Column("L1031")->Order(), 0);
  EXPECT_EQ(grid->Splits(0)->Column("L1031")->Order(), 3);
  // Through the grid's collection a setting reaches every split.
  grid->Column(Variant("ID"))->SetVisible(true);
  EXPECT_TRUE(grid->Splits(0)->Column("ID")->Visible());
  EXPECT_TRUE(grid->Splits(1)->Column("ID")->Visible());
  // Caption and lock belong to the column itself.
  grid->Splits(1)->Column("Name")->SetLocked(true);
  EXPECT_TRUE(grid->Splits(0)->Column("Name")->Locked());
}

TEST_F(GridFixture, OrderMovesTheColumnAndShiftsTheOthers) {
  struct Case {
    std::vector<std::pair<int, int>> moves;  // column, position
    std::vector<int> expected;               // column at each position
  };
  // Moves are applied one after another, each on the result of the one before. In the last case
  // 0,1,2,3 becomes 2,0,1,3; moving 0 to 1 changes nothing; moving 3 to 2 gives 2,0,3,1, and
  // column 1 already stands at 3.
  const std::vector<Case> cases = {
      {{{1, 0}, {0, 1}}, {1, 0, 2, 3}},
      {{{0, 0}, {1, 2}}, {0, 2, 1, 3}},
      {{{3, 0}}, {3, 0, 1, 2}},
      {{{0, 3}}, {1, 2, 3, 0}},
      {{{2, 0}, {0, 1}, {3, 2}, {1, 3}}, {2, 0, 3, 1}},
  };
  for (const auto& c : cases) {
    auto g = std::make_shared<Grid>("g");
    for (int i = 0; i < 4; ++i) g->Columns()->Add(i);
    for (auto [col, pos] : c.moves) g->Splits(1)->Column(col)->SetOrder(pos);
    std::vector<int> shown(4);
    // Order gives the position of a column; storing the column number under that position turns
    // this round into the column shown at each place.
    for (int i = 0; i < 4; ++i) shown[static_cast<size_t>(g->Splits(1)->Column(i)->Order())] = i;
    EXPECT_EQ(shown, c.expected);
  }
  // Four columns have the positions 0 to 3, so 4 is already one too far. Both values are refused
  // with 380, an invalid property value, and not with the 9 of a failed lookup.
  for (int bad : {-1, 4}) {
    try {
      grid->Splits(1)->Column(0)->SetOrder(bad);
      FAIL() << bad;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), 380);
    }
  }
}

TEST_F(GridFixture, AddAndRemoveRenumberColumnsAndKeepTheCurrentColumnOnItsColumn) {
  // The current column is Description. Inserting in front of it moves it from 2 to 3, and the
  // current index has to follow, or it would point at Name. Removing the inserted column brings it
  // back to 2.
  grid->SetCol(2);
  auto added = grid->Columns()->Add(0);
  added->SetDataField("ParentID");
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Column(Variant("Description"))->ColIndex(), 3);
  grid->Columns()->Remove(0);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->ColumnCount(), 4);
  // The removal loop of a rebuild: one removal more than there are columns raises 9.
  for (int i = 0; i < 4; ++i) grid->Columns()->Remove(0);
  // With no column left there is no current one, which is shown as -1.
  EXPECT_EQ(grid->Col(), -1);
  try {
    grid->Columns()->Remove(0);
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 9);
  }
}

// Every property settable by name: the value set by name is what the typed member reads, and it
// reads back by name with the type scripts see.
TEST_F(GridFixture, EachPropertySetByNameIsTheTypedOne) {
  auto column = grid->Splits(1)->Column("Description");
  auto split = grid->Splits(1);
  auto style = column->Style();
  // The value items are reached by name, as a script would, and cast back to their type so that
  // the typed fields can be read beside the named ones. The assertion that follows guards the
  // pointers taken from items in the table.
  auto items = std::dynamic_pointer_cast<ValueItems>(column->GetProperty("ValueItems").AsObject());
  ASSERT_TRUE(items);
  struct Case {
    // A plain pointer without ownership: the shared pointers above and the fixture's grid keep the
    // objects alive while the table is used.
    vb::Object* object;
    const char* name;
    Variant value;
    std::function<Variant()> typed;
  };
  const Case cases[] = {
      {column.get(), "Caption", Variant("Beschreibung"), [&] { return Variant(column->Caption()); }},
      {column.get(), "Locked", Variant(true), [&] { return Variant(column->Locked()); }},
      {column.get(), "HorizontalAlignment", Variant(int16_t{2}), [&] { return Variant(column->Alignment()); }},
      {column.get(), "FetchStyle", Variant(true), [&] { return Variant(column->FetchStyle()); }},
      {column.get(), "Button", Variant(true), [&] { return Variant(column->Button()); }},
      {column.get(), "ButtonPicture", Variant("pic"), [&] { return column->ButtonPicture(); }},
      {column.get(), "Visible", Variant(false), [&] { return Variant(column->Visible()); }},
      {column.get(), "Width", Variant(1500.0f), [&] { return Variant(column->Width()); }},
      {column.get(), "AllowSizing", Variant(false), [&] { return Variant(column->AllowSizing()); }},
      {column.get(), "Order", Variant(int16_t{0}), [&] { return Variant(static_cast<int16_t>(column->Order())); }},
      {column.get(), "DataField", Variant("L1031"), [&] { return Variant(column->DataField()); }},
      {split.get(), "ScrollBars", Variant(int16_t{1}), [&] { return Variant(split->ScrollBars()); }},
      {split.get(), "RecordSelectors", Variant(true), [&] { return Variant(split->RecordSelectors()); }},
      {split.get(), "SizeMode", Variant(int16_t{1}), [&] { return Variant(split->SizeMode()); }},
      {split.get(), "Size", Variant(2000.0f), [&] { return Variant(split->Size()); }},
      {split.get(), "AnchorRightColumn", Variant(true), [&] { return Variant(split->AnchorRightColumn()); }},
      {style.get(), "BackColor", Variant(65535), [&] { return Variant(style->BackColor); }},
      {style.get(), "ForeColor", Variant(255), [&] { return Variant(style->ForeColor); }},
      {style.get(), "WrapText", Variant(true), [&] { return Variant(style->WrapText); }},
      {items.get(), "Presentation", Variant(int16_t{4}), [&] { return Variant(items->Presentation); }},
      {items.get(), "Translate", Variant(true), [&] { return Variant(items->Translate); }},
      {items.get(), "Validate", Variant(true), [&] { return Variant(items->Validate); }},
      {items.get(), "CycleOnClick", Variant(true), [&] { return Variant(items->CycleOnClick); }},
      {items.get(), "MaxComboItems", Variant(int16_t{3}), [&] { return Variant(items->MaxComboItems); }},
      {grid.get(), "RowHeight", Variant(300.0f), [&] { return Variant(grid->RowHeight()); }},
      {grid.get(), "DataMember", Variant("tabIdxTexts"), [&] { return Variant(grid->DataMember()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.object->LetProperty(c.name, c.value);
    // SameAs compares the type as well as the value, so a Boolean that came back as an Integer -1
    // would fail here. The first check covers the typed member, the second the value read by name.
    EXPECT_TRUE(c.typed().SameAs(c.value)) << vb::CStr(c.typed());
    EXPECT_TRUE(c.object->GetProperty(c.name).SameAs(c.value)) << vb::CStr(c.object->GetProperty(c.name));
  }
  // Read-only by name: setting raises as for any unknown member, and the value stays.
  for (const char* name : {"Name", "ColIndex", "CellText"})
    EXPECT_THAT([&] { column->LetProperty(name, Variant(1)); }, Raises(438)) << name;
  EXPECT_TRUE(column->GetProperty("ColIndex").SameAs(Variant(static_cast<int16_t>(column->ColIndex()))));
}

TEST_F(GridFixture, SettingsPathsResolveByNameWithArguments) {
  // Passes the arguments as a vector, which converts to the span that GetProperty takes; a
  // property without arguments gets an empty one.
  auto get = [](vb::Object& o, std::string_view name, std::vector<Variant> args = {}) {
    return o.GetProperty(name, args);
  };
  // The lower-case name is deliberate: member names are matched without regard to case.
  Variant split = get(*grid, "splits", {Variant(int16_t{1})});
  Variant column = get(*split.AsObject(), "Columns", {Variant("Description")});
  column.AsObject()->LetProperty("Width", Variant(int16_t{2000}));
  column.AsObject()->LetProperty("visible", Variant(false));
  column.AsObject()->LetProperty("Order", Variant(int16_t{1}));
  EXPECT_EQ(grid->Splits(1)->Column("Description")->Width(), 2000);
  EXPECT_FALSE(grid->Splits(1)->Column("Description")->Visible());
  // The value was set as an Integer but reads back as a Single: the property decides the type, not
  // the value last assigned. Order, below, stays an Integer.
  EXPECT_TRUE(get(*column.AsObject(), "Width").SameAs(Variant(2000.0f)));
  EXPECT_TRUE(get(*column.AsObject(), "Order").SameAs(Variant(int16_t{1})));

  Variant font = get(*grid, "Font");
  font.AsObject()->LetProperty("Name", Variant("Courier New"));
  font.AsObject()->LetProperty("Size", Variant(int16_t{10}));
  font.AsObject()->LetProperty("Charset", Variant(int16_t{238}));
  EXPECT_EQ(grid->Font()->Value().name, "Courier New");
  // Currency holds ten-thousandths, so size 10 reads back as 100000.
  EXPECT_TRUE(get(*font.AsObject(), "Size").SameAs(Variant(vb::Currency{100000})));

  Variant split0 = get(*grid, "Splits", {Variant(int16_t{0})});
  split0.AsObject()->LetProperty("Size", Variant(int16_t{2500}));
  split0.AsObject()->LetProperty("RecordSelectors", Variant(false));
  split0.AsObject()->LetProperty("ScrollBars", Variant(int16_t{0}));
  EXPECT_EQ(grid->Splits(0)->Size(), 2500);
  EXPECT_FALSE(grid->Splits(0)->RecordSelectors());
  EXPECT_EQ(grid->Splits(0)->ScrollBars(), 0);

  // What cannot be resolved raises, so the settings store can pass over it.
  struct Bad {
    std::string member;
    std::vector<Variant> args;
    int number;
  };
  // The grid has the splits 0 and 1, so index 2 and an unknown column name both raise 9, while an
  // unknown member raises 438.
  for (const auto& b : std::vector<Bad>{
           {"Splits", {Variant(int16_t{2})}, 9}, {"Columns", {Variant("NoSuchColumn")}, 9}, {"Nonsense", {}, 438}}) {
    try {
      get(*grid, b.member, b.args);
      FAIL() << b.member;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), b.number) << b.member;
    }
  }
  try {
    // A text that is no number cannot become a width and raises 13, a type mismatch.
    column.AsObject()->LetProperty("Width", Variant("wide"));
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 13);
  }
}

// ---------------------------------------------------------------------------------------------
// Binding

TEST_F(GridFixture, TheLinkedGridFollowsTheRecordsetAndCloseUnlinksIt) {
  auto env = std::make_shared<FakeEnvironment>();
  env->texts = rs;
  // A second grid on the recordset that the fixture's grid already uses. It is linked the way a
  // form does it, by DataMember and DataSource, not by SetRowSource.
  auto g = std::make_shared<Grid>("tdbI");
  g->Columns()->Add(0)->SetDataField("Name");
  g->SetDataMember("tabIdxTexts");
  g->SetDataSource(env);
  ASSERT_EQ(g->RowCount(), 3);
  auto rows = rs->Fetch();
  // The link works both ways: moving the recordset moves the grid, and SetRow further down moves
  // the recordset.
  rs->MoveTo(rows[2].bookmark);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->Column(0)->Text(), "Idx3");
  g->SetRow(0);
  EXPECT_TRUE(rs->CurrentBookmark() == rows[0].bookmark);

  g->Close(false);
  rs->MoveTo(rows[1].bookmark);
  EXPECT_EQ(g->Row(), 0) << "an unlinked grid keeps its row";
  EXPECT_EQ(g->RowCount(), 3) << "closing without repaint keeps the rows shown";
  // Adding a row leaves the current record on the second row. ReBind therefore finds four rows and
  // takes row 1 as current, not the new row.
  rs->AddRow({Variant(4), Variant("Idx4"), Variant(), Variant()});
  g->ReBind();
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->Row(), 1) << "after ReBind the current row is the recordset's again";

  // Past the end there is no current record: the bookmark is Null and the row is -1, although the
  // rows are still there.
  rs->MoveOff(true);
  EXPECT_TRUE(g->Bookmark().IsNull());
  EXPECT_TRUE(g->AtEOF());
  EXPECT_EQ(g->Row(), -1);

  // The data environment re-opens its recordset as a new object: ReBind finds it by name.
  env->texts = std::make_shared<MemoryRowSource>(std::vector<std::string>{"ID", "Name"});
  env->texts->AddRow({Variant(9), Variant("Only")});
  // Refresh reads again from the recordset the grid already holds, so its four rows stay. ReBind
  // asks the environment for the name once more and gets the new recordset with its single row.
  g->Refresh();
  EXPECT_EQ(g->RowCount(), 4);
  g->ReBind();
  ASSERT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->Column(0)->CellText(g->RowBookmark(0)), "Only");
}

TEST_F(GridFixture, RefreshReadsTheRowsAgainAndAClosedRecordsetShowsNoRows) {
  // Written directly to the recordset, behind the grid's back. The grid shows the rows it fetched
  // earlier, so the old text stays until Refresh.
  rs->WriteRow(rs->Fetch()[1].bookmark, {{1, Variant("Renamed")}});
  EXPECT_EQ(grid->Column(1)->CellText(grid->RowBookmark(1)), "Idx2");
  grid->Refresh();
  EXPECT_EQ(grid->Column(1)->CellText(grid->RowBookmark(1)), "Renamed");
  // One row's columns re-read: a column, or every column with -1.
  grid->SetRow(1);
  rs->WriteRow(grid->Bookmark(), {{1, Variant("N")}, {2, Variant("D")}});
  // Both fields have changed in the recordset, but one column is re-read: Name still shows
  // "Renamed" while Description already shows "D".
  grid->RefreshCol(2);
  EXPECT_EQ(grid->Column(1)->Text() + grid->Column(2)->Text(), "RenamedD");
  grid->RefreshCol(-1);
  EXPECT_EQ(grid->Column(1)->Text(), "N");
  // -1 stands for all columns; a number below it is treated as a bad index.
  EXPECT_THAT([&] { grid->RefreshCol(-2); }, Raises(vb::err::SubscriptOutOfRange));
  // A closed recordset is no error for ReBind. The grid ends up without rows and without a current
  // bookmark.
  rs->SetOpen(false);
  grid->ReBind();
  EXPECT_EQ(grid->RowCount(), 0);
  EXPECT_TRUE(grid->Bookmark().IsNull());
}

// ---------------------------------------------------------------------------------------------
// Editing

TEST_F(GridFixture, TypingAndEnterFireTheEditEventsInOrder) {
  Record();
  ASSERT_TRUE(grid->EnterText(1, 1, "Lamp"));
  // The move comes first and names the cell left, the first row (bookmark 1) and column 0. The
  // edit opens with 76, the code of "L", the first character typed. BeforeColUpdate is given the
  // old value "Idx2".
  EXPECT_EQ(log, (Log{"RowColChange 1 0", "BeforeColEdit 1 76", "BeforeColUpdate 1 Idx2", "AfterColUpdate 1",
                      "AfterColEdit 1"}));
  EXPECT_TRUE(grid->DataChanged());
  EXPECT_EQ(Stored(1, 1).AsString(), "Idx2") << "the row is written only when the grid leaves it or Update runs";
  log.clear();
  // Leaving the row writes it, before the grid moves on. The move itself is reported between
  // MouseDown and MouseUp, with bookmark 2 and column 1 as the cell left.
  grid->ClickCell(2, 1);
  EXPECT_EQ(Stored(1, 1).AsString(), "Lamp");
  EXPECT_FALSE(grid->DataChanged());
  EXPECT_EQ(log, (Log{"MouseMove 0", "MouseDown 1", "RowColChange 2 1", "MouseUp 1", "Click"}));
}

// A column no split shows (the ID) takes no typing, also when it is the current column: the keys
// go nowhere and the row keeps its value.
TEST_F(GridFixture, AColumnHiddenInEverySplitTakesNoTyping) {
  Record();
  const int id = grid->ColumnOfField("ID");
  // A hidden column can still be made current by code, so it is not enough to keep the user from
  // moving there; the typing itself has to be refused.
  grid->SetCol(id);
  EXPECT_FALSE(grid->TypeText(1, id, "7"));
  EXPECT_FALSE(grid->EnterText(1, id, "7"));
  grid->PressKey(key::F2);
  EXPECT_FALSE(grid->EditActive());
  EXPECT_FALSE(grid->DataChanged());
  // Moving the current cell may put other events into the log, so it is searched for BeforeColEdit
  // instead of being compared as a whole.
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("BeforeColEdit", 0) == 0; }), 0);
  EXPECT_EQ(Stored(1, id).AsLong(), 2);
}

TEST_F(GridFixture, HandlersCancelOrChangeTheEdit) {
  // BeforeColEdit cancel: nothing typed.
  auto s1 = grid->BeforeColEdit.Add([](int16_t, int16_t key, int16_t& cancel) { cancel = key == ' ' ? -1 : 0; });
  EXPECT_FALSE(grid->TypeText(0, 3, " x"));
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Column(3)->Text(), "Hallo");
  s1.Reset();

  // BeforeColUpdate cancel keeps the edit with the typed text; the row does not change.
  int16_t refuse = -1;
  // -1 is the Visual Basic True. The edit stays open with "A.B" on show, and the value in the row
  // is still the old one.
  auto s2 = grid->BeforeColUpdate.Add([&](int16_t, Variant&, int16_t& cancel) { cancel = refuse; });
  EXPECT_FALSE(grid->EnterText(0, 1, "A.B"));
  EXPECT_TRUE(grid->EditActive());
  EXPECT_EQ(grid->Text(), "A.B");
  EXPECT_FALSE(grid->ClickCell(1, 1)) << "a refused edit keeps the cell";
  EXPECT_EQ(grid->Row(), 0);
  // Another column of the same row is changed while the refused edit is open. Update has to write
  // this value and leave out the open text, so the two columns are checked separately.
  grid->Column(2)->SetValue(Variant("kept"));
  grid->Update();
  EXPECT_EQ(Stored(0, 1).AsString(), "Idx1") << "Update never writes a refused edit";
  EXPECT_EQ(Stored(0, 2).AsString(), "kept");
  EXPECT_TRUE(grid->EditActive());
  s2.Reset();

  // A handler that puts the stored value back: the update goes on with that value.
  auto s3 = grid->BeforeColUpdate.Add([&](int16_t c, Variant& old, int16_t&) { grid->Column(c)->SetValue(old); });
  grid->PressKey(key::Return);
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Column(1)->Value().AsString(), "Idx1");
  // A locked column takes no typing at all.
  grid->Column(2)->SetLocked(true);
  EXPECT_FALSE(grid->TypeText(0, 2, "x"));
}

TEST_F(GridFixture, AfterColUpdateMayWriteTheRowAtOnce) {
  // The new value has to be in the pending row before AfterColUpdate fires, since the handler
  // writes that row from inside the event. One write is expected in total: once the edit has
  // ended, nothing may be left that would be written again.
  auto s = grid->AfterColUpdate.Add([&](int16_t) { grid->Update(); });
  grid->EnterText(2, 3, "Neu");
  EXPECT_EQ(Stored(2, 3).AsString(), "Neu");
  EXPECT_FALSE(grid->DataChanged());
  EXPECT_EQ(rs->Writes(), 1);
}

TEST_F(GridFixture, CodeChangesFireNoEditEvents) {
  Record();
  grid->SetRow(0);
  // Drops whatever moving the row may have logged, so that the log speaks for the two assignments
  // alone.
  log.clear();
  grid->Column(2)->SetValue(Variant("by code"));
  grid->SetText("text");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(grid->DataChanged());
  grid->Update();
  EXPECT_EQ(Stored(0, 2).AsString(), "by code");
}

TEST_F(GridFixture, ARefusedRowWriteReportsTheDataErrorAndKeepsTheRow) {
  // The check sees the complete row about to be written and refuses it when Name is "Idx3", as a
  // unique index would.
  rs->SetWriteCheck([](const std::vector<Variant>& row) {
    if (row[1] == Variant("Idx3")) vb::Raise(-2147467259, "duplicate values in the index");
  });
  Record();
  int16_t response = 0;
  auto s = grid->Error.Add([&](int16_t, int16_t& r) { response = r; });
  // Entering the text raises nothing yet, because it goes no further than the pending row. The
  // refusal comes when the click tries to leave the row.
  grid->EnterText(0, 1, "Idx3");
  log.clear();
  EXPECT_FALSE(grid->ClickCell(1, 1));
  // There is no RowColChange, because the failed write stops the move. MouseUp and Click fire all
  // the same, so a handler cannot conclude from a Click that the cell has changed.
  EXPECT_EQ(log, (Log{"MouseMove 0", "MouseDown 1", "Error 6160", "MouseUp 1", "Click"}));
  // The handler merely copies the response it is given: it arrives as 1, and the message is then
  // kept in LastMessage.
  EXPECT_EQ(response, 1);
  EXPECT_EQ(grid->LastMessage(), "duplicate values in the index");
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_TRUE(grid->DataChanged());
  ASSERT_EQ(grid->DataSourceErrors().size(), 1u);
  // The source's own number is found in this list; the Error event carries the grid's general
  // number instead.
  EXPECT_EQ(grid->DataSourceErrors()[0].Number, -2147467259);

  // Update called by code raises 6160 instead.
  try {
    grid->Update();
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), kGridDataAccessError);
  }
  // The handler's way out: drop the changes, cancel the recordset's update, re-read.
  grid->SetDataChanged(false);
  grid->SetCurrentCellModified(false);
  grid->SetEditActive(false);
  rs->CancelUpdate();
  grid->Refresh();
  EXPECT_EQ(grid->Column(1)->Text(), "Idx1");
  EXPECT_TRUE(grid->ClickCell(1, 1));
}

TEST_F(GridFixture, EditStateFlagsEndAndDiscardEdits) {
  Record();
  grid->TypeText(0, 1, "Draft");
  EXPECT_TRUE(grid->EditActive());
  EXPECT_TRUE(grid->CurrentCellModified());
  // Takes the typed text back to the stored value while the edit is still open. Ending it
  // afterwards finds nothing changed and logs no event, not even AfterColEdit.
  grid->SetCurrentCellModified(false);
  EXPECT_EQ(grid->Text(), "Idx1");
  log.clear();
  grid->SetEditActive(false);
  EXPECT_TRUE(log.empty()) << "ending an unchanged edit fires no update events";

  grid->TypeText(0, 1, "Draft");
  // Ending a changed edit by code takes the text over with the same events as Enter; 68 is the
  // code of "D". SetDataChanged(false) then drops the value from the pending row.
  grid->SetEditActive(false);
  EXPECT_EQ(log, (Log{"BeforeColEdit 1 68", "BeforeColUpdate 1 Idx1", "AfterColUpdate 1", "AfterColEdit 1"}));
  grid->SetDataChanged(false);
  EXPECT_EQ(grid->Column(1)->Text(), "Idx1");

  // Escape ends an edit without taking it, and outside an edit drops the row's changes.
  grid->TypeText(0, 2, "x");
  // Escape works in two steps: the first ends the open edit, and one pressed with no edit open
  // drops the pending changes of the row.
  grid->PressKey(key::Escape);
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Column(2)->Text(), "first");
  grid->Column(2)->SetValue(Variant("changed"));
  grid->PressKey(key::Escape);
  EXPECT_FALSE(grid->DataChanged());

  // F2 starts an edit with the key 0; pressed again it keeps the typed text.
  log.clear();
  grid->PressKey(key::F2);
  EXPECT_EQ(log, (Log{"BeforeColEdit 2 0"}));
  grid->TypeText(0, 2, "more");
  // F2 in an open edit is not a cancel: the edit keeps "more" and still counts as modified.
  grid->PressKey(key::F2);
  EXPECT_EQ(grid->Text(), "more");
  EXPECT_TRUE(grid->CurrentCellModified());
}

TEST_F(GridFixture, SelectionLengthCountsCharactersOfTheCell) {
  grid->SetRow(0);
  grid->SetCol(3);
  EXPECT_EQ(grid->SelLength(), 5) << "outside an edit the whole cell counts as selected";
  grid->SetRow(1);
  grid->Column(3)->SetValue(Variant("Grüße"));
  // "Grüße" has five characters but takes seven bytes in UTF-8, so a count of bytes would fail
  // here.
  EXPECT_EQ(grid->SelLength(), 5);
  // Selects "rü", the two characters after the first. Typing "X" replaces them, which gives "GXße"
  // and leaves nothing selected. Positions counted in bytes would cut a character in two.
  grid->SelectText(1, 2);
  EXPECT_TRUE(grid->EditActive());
  EXPECT_EQ(grid->SelStart(), 1);
  EXPECT_EQ(grid->SelLength(), 2);
  grid->TypeText(1, 3, "X");
  EXPECT_EQ(grid->Text(), "GXße");
  EXPECT_EQ(grid->SelLength(), 0);
}

TEST_F(GridFixture, StoredCellValuesAreThoseOfOtherRowsThanTheCurrentOne) {
  grid->SetRow(1);
  grid->Column(3)->SetValue(Variant("Grüße"));
  // The current row's value is its pending one, so it is not given in place.
  EXPECT_EQ(grid->StoredCellValue(grid->RowBookmark(1), 3), nullptr);
  EXPECT_TRUE(grid->CellValue(grid->RowBookmark(1), 3) == Variant("Grüße"));
  const Variant* other = grid->StoredCellValue(grid->RowBookmark(2), 3);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(*other == Variant("Text"));
  grid->Columns()->Add(4);  // a column without a field
  // A column without a field has no stored value to point at. CellValue answers Empty instead.
  EXPECT_EQ(grid->StoredCellValue(grid->RowBookmark(2), 4), nullptr);
  EXPECT_TRUE(grid->CellValue(grid->RowBookmark(2), 4).IsEmpty());
}

TEST_F(GridFixture, ValueItemsTranslateValidateAndCycle) {
  auto& items = grid->Column(3)->ValueItemsRef();
  items.Presentation = kPresentationComboBox;
  // Translate makes the cell show the item's display text while its value stays the stored one:
  // "Welt" is shown as "Courier", and CellValue still gives "Welt".
  items.Translate = items.Validate = true;
  items.Add(Variant("Hallo"), Variant("Arial"));
  items.Add(Variant("Welt"), Variant("Courier"));
  EXPECT_EQ(grid->Column(3)->CellText(grid->RowBookmark(1)), "Courier");
  EXPECT_TRUE(grid->Column(3)->CellValue(grid->RowBookmark(1)) == Variant("Welt"));
  EXPECT_EQ(grid->Column(3)->CellText(grid->RowBookmark(2)), "") << "a value no item lists names nothing";
  items.Validate = false;
  EXPECT_EQ(grid->Column(3)->CellText(grid->RowBookmark(2)), "Text") << "where any value is taken, it is shown";
  items.Validate = true;
  // Chooses by the item's position in the list, so 0 puts in "Hallo", the value of the first item,
  // not its display text "Arial".
  EXPECT_TRUE(grid->ChooseItem(2, 3, 0));
  EXPECT_TRUE(grid->Column(3)->Value() == Variant("Hallo"));
  EXPECT_TRUE(grid->EnterText(2, 3, "courier")) << "a display value is taken without regard to case";
  EXPECT_TRUE(grid->Column(3)->Value() == Variant("Welt"));
  EXPECT_FALSE(grid->EnterText(2, 3, "Times")) << "an unlisted text is refused";
  EXPECT_TRUE(grid->EditActive());
  // The refused text left the edit open; it has to be dropped before the test can go on to another
  // column.
  grid->PressKey(key::Escape);

  auto check = grid->Column(2);
  check->ValueItemsRef().Presentation = kPresentationCheckBox;
  check->ValueItemsRef().CycleOnClick = true;
  grid->Splits(1)->SetLeftCol(0);
  grid->ClickCell(0, 2);
  // The cell holds "first" before the click. It is read as False and turned to True, and the next
  // click turns it back. SameAs makes sure that a real Boolean is stored, not a number or a text.
  EXPECT_TRUE(check->Value().SameAs(Variant(true))) << "a text that is no Boolean counts as False";
  grid->ClickCell(0, 2);
  EXPECT_TRUE(check->Value().SameAs(Variant(false)));
}

// ---------------------------------------------------------------------------------------------
// Keys, mouse, selection

TEST_F(GridFixture, KeyDownMayTakeTheKeyAndKeyUpSeesItAsPressed) {
  std::vector<std::pair<int, int>> ups;
  auto down = grid->KeyDown.Add([](int16_t& k, int16_t& shift) {
    // The key code is passed by reference, and setting it to 0 takes the key away from the grid.
    // KeyUp nevertheless reports the original code, as the expected list shows.
    if (shift == key::ShiftMask) k = 0;
  });
  auto up = grid->KeyUp.Add([&](int16_t& k, int16_t& s) { ups.emplace_back(k, s); });
  grid->SetRow(0);
  grid->PressKey(key::Down, key::ShiftMask);
  EXPECT_EQ(grid->Row(), 0) << "a cleared key code keeps the grid from moving";
  grid->PressKey(key::Down);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(ups, (std::vector<std::pair<int, int>>{{key::Down, key::ShiftMask}, {key::Down, 0}}));

  struct Case {
    int16_t key, shift;
    int32_t row;
  };
  // Each case starts on the row where the one before ended, beginning at row 1. Down on the last
  // row and Up on the first stay where they are, and PageDown stops at the last of the three rows.
  for (auto c : std::vector<Case>{{key::End, key::CtrlMask, 2},
                                  {key::Down, 0, 2},
                                  {key::Home, key::CtrlMask, 0},
                                  {key::Up, 0, 0},
                                  {key::PageDown, 0, 2}}) {
    grid->PressKey(c.key, c.shift);
    EXPECT_EQ(grid->Row(), c.row) << c.key;
  }
}

TEST_F(GridFixture, LeftAndRightMoveAmongTheVisibleColumnsOfTheSplitInDisplayOrder) {
  grid->Splits(1)->Column("ID")->SetVisible(true);
  grid->Splits(1)->Column("L1031")->SetOrder(0);  // L1031, ID, Name(hidden), Description
  grid->SetCurrentSplit(1);
  grid->SetCol(3);
  // From L1031 at position 0 the key goes to ID, then past the hidden Name to Description, and
  // stays there. Home returns to the first visible column in display order, which is 3 and not
  // column 0.
  grid->PressKey(key::Right);
  EXPECT_EQ(grid->Col(), 0);
  grid->PressKey(key::Right);
  EXPECT_EQ(grid->Col(), 2) << "hidden Name is skipped";
  grid->PressKey(key::Right);
  EXPECT_EQ(grid->Col(), 2) << "the last visible column stays";
  grid->PressKey(key::Home);
  EXPECT_EQ(grid->Col(), 3);
}

TEST_F(GridFixture, SelectedBookmarksKeepTheirSelectionOrder) {
  auto sel = grid->SelBookmarks();
  grid->SelectRows({2, 0, 2});
  ASSERT_EQ(sel->Count(), 2) << "a row named twice is selected once";
  EXPECT_TRUE(sel->Item(0) == grid->RowBookmark(2));
  EXPECT_TRUE(sel->Item(1) == grid->RowBookmark(0));
  sel->Add(grid->RowBookmark(2));
  EXPECT_EQ(sel->Count(), 2) << "a selected row is not added twice";
  sel->Add(grid->RowBookmark(1));
  // Remove takes a position in the selection, not a row. The selection is 2, 0, 1 at this point,
  // so removing position 0 leaves the rows 0 and 1.
  sel->Remove(0);
  EXPECT_TRUE(sel->Item(0) == grid->RowBookmark(0));
  EXPECT_TRUE(sel->Item(1) == grid->RowBookmark(1));

  struct Case {
    int16_t mode, shift;
    std::vector<int> clicks;
    std::vector<int> selected;
  };
  // Mode 0 selects nothing. In mode 1 a click switches its row on or off, so 0, 2, 0 leaves row 2.
  // In mode 2 a plain click replaces the selection and Ctrl adds to it.
  for (const auto& c : std::vector<Case>{{0, 0, {0, 1}, {}},
                                         {1, 0, {0, 2, 0}, {2}},
                                         {1, 0, {1, 0}, {1, 0}},
                                         {2, 0, {0, 2}, {2}},
                                         {2, key::CtrlMask, {0, 2}, {0, 2}}}) {
    grid->SelectRows({});
    grid->SetMultiSelect(c.mode);
    for (int r : c.clicks) grid->ClickRecordSelector(r, c.shift);
    std::vector<int> rows;
    // Turns the bookmarks back into row numbers in the order of the selection, so that clicks on 1
    // and then 0 must give 1, 0.
    for (auto& bm : grid->SelectedBookmarks())
      for (int r = 0; r < grid->RowCount(); ++r)
        if (grid->RowBookmark(r) == bm) rows.push_back(r);
    EXPECT_EQ(rows, c.selected) << c.mode;
    // The current row follows the last click in every mode, including the one that selects
    // nothing.
    EXPECT_EQ(grid->Row(), c.clicks.back());
  }
  // A cell click keeps a simple selection and clears an extended one.
  grid->SetMultiSelect(1);
  grid->SelectRows({0, 1});
  grid->ClickCell(2, 1);
  EXPECT_EQ(grid->SelBookmarks()->Count(), 2);
  grid->SetMultiSelect(2);
  grid->ClickCell(0, 1);
  EXPECT_EQ(grid->SelBookmarks()->Count(), 0);
}

TEST(GridDesign, ANewGridHasAFixedLeftSplitWithRecordSelectors) {
  Grid g("tdbF");
  EXPECT_EQ(g.SplitCount(), 2);
  EXPECT_EQ(g.Splits(0)->SizeMode(), 1);
  EXPECT_TRUE(g.Splits(0)->RecordSelectors());
  EXPECT_FALSE(g.Splits(1)->RecordSelectors());
  // The edge belongs to the right-hand split: the last unit below Size is still split 0, and Size
  // itself is already split 1.
  EXPECT_EQ(g.SplitContaining(g.Splits(0)->Size() - 1, 10), 0);
  EXPECT_EQ(g.SplitContaining(g.Splits(0)->Size(), 10), 1);
}

TEST_F(GridFixture, HitTestsFollowSplitsSelectorsHeaderAndRows) {
  // Width 6000: split 0 is 1240 exact (240 selectors + Name 1000), split 1 the rest.
  grid->Splits(1)->SetRecordSelectors(true);
  struct Case {
    float x, y;
    int16_t at;
    int32_t row;
    int col, split;
  };
  // Rows start below the header, so h + 2.5 row heights lies in row 2. At 3.5 the point is still
  // in the data area, but no fourth row exists and the row is -1.
  const float h = Grid::kHeaderHeight, rh = grid->RowHeight();
  for (auto c : std::vector<Case>{{100, h + 10, kAtRecordSelectors, 0, -1, 0},
                                  {500, 100, kAtColumnHeader, -1, 1, 0},
                                  {500, h + rh * 2.5f, kAtDataArea, 2, 1, 0},
                                  {500, h + rh * 3.5f, kAtDataArea, -1, 1, 0},
                                  {1300, h + 5, kAtRecordSelectors, 0, -1, 1},
                                  {1600, h + rh + 5, kAtDataArea, 1, 2, 1},
                                  {2600, 50, kAtColumnHeader, -1, 3, 1},
                                  {5900, h + 5, kAtDataArea, 0, -1, 1},
                                  {6000, 10, kAtNotInGrid, -1, -1, -1},
                                  {-1, 10, kAtNotInGrid, -1, -1, -1}}) {
    EXPECT_EQ(grid->PointAt(c.x, c.y), c.at) << c.x << "," << c.y;
    EXPECT_EQ(grid->RowContaining(c.y), c.row) << c.y;
    EXPECT_EQ(grid->ColContaining(c.x), c.col) << c.x;
    EXPECT_EQ(grid->SplitContaining(c.x, c.y), c.split) << c.x;
  }
  grid->Splits(1)->SetRecordSelectors(false);
  // Without selectors Description begins at 1240, so the same point now meets column 2.
  EXPECT_EQ(grid->ColContaining(1300), 2);
}

// A person scrolls a cell into view before clicking it: a click on a row below the rows in view or
// on a column beyond its split's edge lands on that cell (and the tip asked for is that cell's),
// not on whatever lies under the point; a click beside every cell moves nothing and says so.
TEST_F(GridFixture, ACellOutOfViewIsScrolledIntoViewBeforeItIsClicked) {
  const float h = Grid::kHeaderHeight, rh = grid->RowHeight();
  grid->Move(0, 0, 2500, h + rh * 2);  // two rows in view; split 1 holds Description, not L1031
  const int name = grid->ColumnOfField("Name"), description = grid->ColumnOfField("Description"),
            text = grid->ColumnOfField("L1031");
  struct Case {
    int32_t row;
    int col;
    int32_t top;  // the first row in view after the click
  };
  // The view carries over from case to case. Row 2 needs top row 1 when two rows fit, and row 0
  // brings the top back to 0. Row 1 is already in view with top row 1, so nothing scrolls.
  for (auto c : std::vector<Case>{{2, text, 1}, {0, description, 0}, {2, name, 1}, {1, text, 1}, {0, name, 0}}) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_TRUE(grid->ClickCell(c.row, c.col));
    EXPECT_EQ(grid->Row(), c.row);
    EXPECT_EQ(grid->Col(), c.col);
    EXPECT_EQ(grid->TopRow(), c.top);
  }
  // The tip repeats the row and column it was asked for, which shows that the hover reached the
  // wanted cell and not the one formerly under that point.
  auto tips = grid->FetchCellTips.Add([](int16_t, int16_t col, int32_t row, std::string& tip, bool, Style&) {
    tip = std::to_string(row) + "," + std::to_string(col);
  });
  grid->SetCellTips(1);
  EXPECT_EQ(grid->HoverCell(2, text), "2," + std::to_string(text));
  EXPECT_TRUE(grid->ClickHeader(description, 1));
  // SelStartCol is a display position, not a column index, so it is compared with the column's
  // Order.
  EXPECT_EQ(grid->Splits(1)->SelStartCol(), grid->Splits(1)->Column(Variant(description))->Order());
  // Below the last row and beside the grid.
  grid->Move(0, 0, 2500, h + rh * 6);
  EXPECT_FALSE(grid->ClickAt(500, h + rh * 5.5f));
  EXPECT_FALSE(grid->ClickAt(2600, h + rh * 0.5f));
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->Col(), name);
}

TEST_F(GridFixture, DoubleClickAndButtonClickFireInOrder) {
  Record();
  auto [x, y] = grid->CellPoint(1, 1);
  grid->DoubleClick(x, y);
  EXPECT_EQ(log,
            (Log{"MouseMove 0", "MouseDown 1", "RowColChange 1 0", "MouseUp 1", "Click", "DblClick", "MouseUp 1"}));
  // A double-click handler finds where the pointer was from the last MouseMove.
  float lastX = -1, lastY = -1;
  // DblClick has no arguments, so a handler learns the place from the last MouseMove. This works
  // because the move is fired before the double click, at the same point.
  auto track = grid->MouseMove.Add([&](int16_t, int16_t, float mx, float my) { lastX = mx, lastY = my; });
  std::vector<int16_t> hits;
  auto dbl = grid->DblClick.Add([&] { hits.push_back(grid->PointAt(lastX, lastY)); });
  auto [sx, sy] = grid->RecordSelectorPoint(2);
  grid->DoubleClick(sx, sy);
  grid->DoubleClickCell(0, 2);
  EXPECT_EQ(hits, (std::vector<int16_t>{kAtRecordSelectors, kAtDataArea}));
  log.clear();
  EXPECT_FALSE(grid->ClickButton(1, 3)) << "a column without button";
  // A combo box presentation is enough to give the column a button; SetButton is not called.
  grid->Column(3)->ValueItemsRef().Presentation = kPresentationComboBox;
  log.clear();
  EXPECT_TRUE(grid->ClickButton(2, 3));
  // The cell left is row 1 (bookmark 2), column 3: the refused ClickButton before had already
  // moved the current cell there, although it returned false.
  EXPECT_EQ(log, (Log{"RowColChange 2 3", "ButtonClick 3"}));
  log.clear();
  grid->ClickHeader(2, 1);
  auto split1 = grid->Splits(1);
  EXPECT_EQ(split1->SelStartCol(), split1->Column(2)->Order());
  EXPECT_EQ(split1->ColumnAtPosition(split1->SelStartCol())->DataField(), "Description");
  // The header click selects the column in the split it was given. The other split has no
  // selection, shown as -1, although it shares the column.
  EXPECT_EQ(grid->Splits(0)->SelStartCol(), -1);
  EXPECT_EQ(grid->Row(), 2) << "a header click does not move the current cell";
}

TEST_F(GridFixture, DraggingACellStartsAnOleDragOnlyWhenAHandlerAsks) {
  EXPECT_FALSE(grid->BeginCellDrag(0, 1));
  // DragCell alone starts nothing. The handler has to call OLEDrag, which lets OLEStartDrag fill
  // in the data that PendingDrag then holds.
  auto s1 = grid->DragCell.Add([&](int16_t, Variant&, int16_t) {
    grid->Drag();
    grid->OLEDrag();
  });
  auto s2 = grid->OLEStartDrag.Add([](DataObject& data, int32_t&) { data.SetData("12,15,"); });
  // Starts at -1 so that the 0 passed to CompleteDrag can be told from a handler that was not
  // called.
  int32_t completed = -1;
  auto s3 = grid->OLECompleteDrag.Add([&](int32_t& effect) { completed = effect; });
  ASSERT_TRUE(grid->BeginCellDrag(0, 1));
  EXPECT_EQ(grid->PendingDrag()->Text, "12,15,");
  grid->CompleteDrag(0);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(grid->PendingDrag(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(GridFixture, FetchCellStyleFiresOnlyForStyledColumnsWithTheCellState) {
  std::vector<int> conditions;
  // Paints one row and records the state it was given for each call, so the list shows both how
  // often the handler ran and with which flags.
  auto s = grid->FetchCellStyle.Add([&](int16_t cond, int16_t, const Variant& bm, int16_t, Style& style) {
    conditions.push_back(cond);
    if (bm == grid->RowBookmark(1)) style.BackColor = kColorYellow;
  });
  grid->SetRow(1);
  grid->SetCol(3);
  EXPECT_EQ(grid->CellStyle(1, 1, 2)->BackColor, kColorWhite);
  EXPECT_TRUE(conditions.empty());
  grid->Column(3)->SetFetchStyle(true);
  grid->SelectRows({0, 1});
  EXPECT_EQ(grid->CellStyle(1, 1, 3)->BackColor, kColorYellow);
  EXPECT_EQ(grid->CellStyle(1, 0, 3)->BackColor, kColorWhite);
  grid->Column(3)->SetValue(Variant("neu"));
  grid->CellStyle(1, 1, 3);
  // The flags add up: row 1 is current and selected, row 0 is selected but not current, and the
  // changed value adds the updated flag to the first combination.
  EXPECT_EQ(conditions, (std::vector<int>{kCellCurrent | kCellSelectedRow, kCellSelectedRow,
                                          kCellCurrent | kCellUpdated | kCellSelectedRow}));
  EXPECT_EQ(grid->Splits(1)->Column(3)->Style()->BackColor, kColorWhite) << "the column's own style is not changed";
}

TEST_F(GridFixture, CellTipsAskTheHandlerOnlyWhileSwitchedOn) {
  auto s = grid->FetchCellTips.Add([](int16_t, int16_t col, int32_t row, std::string& tip, bool, Style&) {
    tip = "BENUTZT IN row " + std::to_string(row) + " col " + std::to_string(col);
  });
  // The handler is already attached, but with cell tips off it is not asked and the tip stays
  // empty.
  EXPECT_EQ(grid->HoverCell(1, 2), "");
  grid->SetCellTips(2);
  EXPECT_EQ(grid->HoverCell(1, 2), "BENUTZT IN row 1 col 2");
}

TEST_F(GridFixture, RenderTextShowsVisibleColumnsInDisplayOrderWithMarks) {
  grid->Column(3)->SetCaption("Deutsch(1031)");
  grid->Splits(1)->Column("L1031")->SetOrder(0);
  grid->Column(3)->SetFetchStyle(true);
  auto s = grid->FetchCellStyle.Add([&](int16_t, int16_t, const Variant& bm, int16_t, Style& style) {
    if (bm == grid->RowBookmark(2)) style.BackColor = kColorYellow;
  });
  // The line break must come out as the two characters \n, so that a row stays on one line of the
  // output. Refresh is needed because the write goes past the grid.
  rs->WriteRow(grid->RowBookmark(0), {{2, Variant("two\nlines")}, {3, Variant("Grüße")}});
  grid->Refresh();
  grid->SetCurrentSplit(1);
  grid->SetRow(1);
  grid->SetCol(2);
  grid->SelectRows({2});
  // Columns padded to their widest cell, counted in characters.
  EXPECT_EQ(grid->RenderText(),
            "   | Name || Deutsch(1031) | Description\n"
            "   | Idx1 || Grüße         | two\\nlines\n"
            ">  | Idx2 || Welt          | [second]\n"
            " * | Idx3 || Text #        | third\n");
}

// The editor's grids lie on top of each other; a person sees the one brought to the front.
TEST_F(GridFixture, OfStackedGridsOnlyTheOneInFrontIsDrawn) {
  auto uc = std::make_shared<Widget>("UserControl", "UC1");
  uc->AddChild(grid);
  auto fonts = std::make_shared<Grid>("tdbF");
  fonts->Move(0, 0, 6000, 3000);
  uc->AddChild(fonts);
  auto narrow = std::make_shared<Grid>("tdbFC");
  narrow->Move(0, 0, 3000, 3000);  // smaller, so covered as well
  uc->AddChild(narrow);
  // ZOrder(1) sends a widget to the back and ZOrder(0) brings it to the front.
  narrow->ZOrder(1);
  grid->SetRow(0);
  grid->ZOrder(0);
  EXPECT_EQ(uc->Render(),
            "UserControl UC1\n"
            "  TDBGrid tdbI\n"
            "       | Name || Description | L1031\n"
            "    >  | Idx1 || first       | Hallo\n"
            "       | Idx2 || second      | Welt\n"
            "       | Idx3 || third       | Text\n"
            "  TDBGrid tdbF behind tdbI\n"
            "  TDBGrid tdbFC behind tdbI\n");
  fonts->ZOrder(0);
  EXPECT_NE(uc->Render().find("  TDBGrid tdbI behind tdbF\n"), std::string::npos);
  // Hiding the front grid has to uncover the ones below it; merely leaving it out of the drawing
  // would still report them as behind tdbF.
  fonts->SetVisible(false);  // a hidden grid covers nothing
  EXPECT_EQ(uc->Render().find("behind tdbF"), std::string::npos);
}

TEST(FontTest, BoldAndWeightMoveTogetherAndSizeIsCurrency) {
  FontObject f;
  f.LetProperty("bold", Variant(true));
  // Bold and Weight are two views of one value: setting bold gives 700, and a weight of 400 reads
  // back as not bold.
  EXPECT_EQ(f.Value().weight, 700);
  f.LetProperty("Weight", Variant(int16_t{400}));
  EXPECT_TRUE(f.GetProperty("Bold").SameAs(Variant(false)));
  f.LetProperty("Size", Variant(8.25));
  // 8.25 in ten-thousandths is 82500, so the quarter point is kept exactly.
  EXPECT_TRUE(f.GetProperty("Size").SameAs(Variant(vb::Currency{82500})));
  // A font size must be above zero; both zero and a negative size are refused with 380.
  for (auto bad : {Variant(0), Variant(-3)}) {
    try {
      f.LetProperty("Size", bad);
      FAIL();
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), 380);
    }
  }
  auto style = std::make_shared<Style>();
  // A font is handed to the style as an object inside a Variant, and the style then answers with
  // that font's name.
  style->LetProperty("Font", Variant(std::make_shared<FontObject>(Font{.name = "Tahoma"})));
  EXPECT_EQ(style->Font()->Value().name, "Tahoma");
}

}  // namespace
}  // namespace ui
