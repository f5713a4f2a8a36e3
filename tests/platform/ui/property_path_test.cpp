/*
 * Checks that a textual property path such as Item("sb").Height is split into steps and then
 * walked from a container's controls down to a live property. The parser is tested alone first;
 * the EditorTree fixture then builds a user control with named grids, bars and boxes, whose
 * ControlsObject is the root for reading and writing by path. A table of default entries runs
 * through the chain of text, typed value, property and back. Paths that cannot be followed are
 * expected to raise numbered errors.
 */
#include "platform/ui/property_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "support/raises.h"

namespace {

using namespace ui;
using vb::Variant;

using vb::testing::Raises;

TEST(PropertyPathParse, ComponentsAndArguments) {
  struct Case {
    const char* path;
    std::vector<std::string> members;
    std::vector<Variant> arguments;  // Empty for none
  };
  // A leading "me" is dropped in lower or upper case, quoted arguments stay text, and unquoted
  // numbers become 16-bit integers, with a comma read as the decimal sign. The last component is
  // kept whole, so Columns("Name") at the end of a path is a member name with no argument.
  const Case cases[] = {
      {"Item(\"tdbI\").Splits(0).Columns(\"Name\").Width",
       {"Item", "Splits", "Columns", "Width"},
       {Variant("tdbI"), Variant(int16_t{0}), Variant("Name"), Variant()}},
      {"me.Item(\"sb\").Height", {"Item", "Height"}, {Variant("sb"), Variant()}},
      {"ME.Splits( 1,5).Size", {"Splits", "Size"}, {Variant(int16_t{2}), Variant()}},  // 1.5 to even
      // A "." splits the path even inside parentheses; what is left of the argument is no number.
      {"Splits(2.5).Size", {"Splits", "5)", "Size"}, {Variant(""), Variant(), Variant()}},
      {"Item(tdbI).Width", {"Item", "Width"}, {Variant("db"), Variant()}},  // no quotes: a character lost each side
      {"SaveOnExit", {"SaveOnExit"}, {Variant()}},
      {"Item(\"x\").Columns(\"Name\")", {"Item", "Columns(\"Name\")"}, {Variant("x"), Variant()}},
  };
  for (const Case& c : cases) {
    auto steps = ParsePropertyPath(c.path);
    // A fatal assertion, because the loop below indexes members and arguments by step and a longer
    // result would read past their end.
    ASSERT_EQ(steps.size(), c.members.size()) << c.path;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].member, c.members[i]) << c.path;
      // An empty Variant marks a step without argument. Variant("") is text and not empty, so the
      // Splits(2.5) case expects an argument that is present but blank.
      EXPECT_EQ(steps[i].hasArgument, !c.arguments[i].IsEmpty()) << c.path;
      if (steps[i].hasArgument) {
        EXPECT_TRUE(steps[i].argument.SameAs(c.arguments[i])) << c.path << " " << i;
      }
    }
  }
  // 40000 exceeds 32767, the largest 16-bit integer, so the argument overflows with error 6. Error
  // 5 covers paths with nothing to evaluate: an empty text, "me" alone, or an empty component
  // between two dots.
  EXPECT_THAT([] { ParsePropertyPath("Splits(40000).Size"); }, Raises(6));
  EXPECT_THAT([] { ParsePropertyPath(""); }, Raises(5));
  EXPECT_THAT([] { ParsePropertyPath("me"); }, Raises(5));
  EXPECT_THAT([] { ParsePropertyPath("Item(\"a\")..Width"); }, Raises(5));
}

// The editor control's children, as its design has them.
struct EditorTree : ::testing::Test {
  // Comes before the controls so that it outlives them when members are destroyed in reverse
  // order.
  win::WindowsScope windows;
  std::shared_ptr<UserControl> uc = std::make_shared<UserControl>("UC");
  std::shared_ptr<Grid> tdbI, tdbF, tdbFC;
  std::shared_ptr<StatusBar> sb;

  // Adds a grid to the control with one column per field, at positions 0, 1, 2 and so on in the
  // order given. The field name serves as data field and caption alike, and it is the name by
  // which paths and Column find the column.
  static std::shared_ptr<Grid> MakeGrid(UserControl& uc, const char* name, std::vector<std::string> fields) {
    auto g = uc.Add<Grid>(name);
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
      auto c = g->Columns()->Add(i);
      c->SetDataField(fields[static_cast<size_t>(i)]);
      c->SetCaption(fields[static_cast<size_t>(i)]);
    }
    return g;
  }

  // The control names matter: the Item("...") step looks them up, and the kept pointers let tests
  // compare a path's effect with the object itself.
  void SetUp() override {
    uc->Add<ToolBar>("abr");
    sb = uc->Add<StatusBar>("sb", 5);
    uc->Add<ButtonBar>("tbrfunc");
    uc->Add<TextBox>("txtDemo");
    tdbI = MakeGrid(*uc, "tdbI", {"ID", "ParentID", "Name", "Description", "ParamNames", "L1031", "L1033"});
    tdbF = MakeGrid(*uc, "tdbF",
                    {"ID", "Name", "FontName", "Size", "CharSet", "Italic", "Underline", "Strikethrough", "Weight"});
    tdbFC = MakeGrid(*uc, "tdbFC", {"ID", "Name", "L1031", "L1033"});
    MakeGrid(*uc, "tdbDummy", {"ID"});
    for (auto name : {"pctIdxTabSplit", "pctFontTabSplit", "pctFontClassTabSplit"}) uc->Add<PictureBox>(name);
  }

  // The value a settings entry's text stands for: Boolean, number or text.
  static Variant TextToValue(const std::string& text) {
    // The match is exact and case-sensitive. Only a leading digit makes a number, so "400" gives
    // 400.0 while "Arial", "-5" and the empty text stay text.
    if (text == "True") return true;
    if (text == "False") return false;
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) return std::stod(text);
    return text;
  }
  // What the settings store hands to a property: text as text, anything else as a 16-bit integer.
  static Variant ForProperty(const Variant& v) {
    if (v.IsString()) return v;
    // True becomes -1, the Visual Basic value of True, and False becomes 0.
    if (v.IsBoolean()) return static_cast<int16_t>(v.AsBoolean() ? -1 : 0);
    return static_cast<int16_t>(std::nearbyint(v.AsDouble()));
  }
};

// The built-in defaults of the settings store, key and value as the resource holds them.
const char* const kDefaults = R"(Item("tdbI").Font.Name=Arial
Item("tdbI").Font.Size=8
Item("tdbI").Font.Underline=False
Item("tdbI").Font.Strikethrough=False
Item("tdbI").Font.Charset=0
Item("tdbI").Font.Italic=False
Item("tdbI").Font.Weight=400
Item("tdbI").Splits(0).Columns("Name").Width=3000
Item("tdbI").Splits(0).Columns("Name").AllowSizing=True
Item("tdbI").Splits(0).Columns("Name").Visible=True
Item("tdbI").Splits(0).Columns("Name").Order=1
Item("tdbI").Splits(1).Columns("Description").Width=3000
Item("tdbI").Splits(1).Columns("Description").AllowSizing=True
Item("tdbI").Splits(1).Columns("Description").Visible=True
TDBIColOrders=
Item("tdbF").Font.Name=Arial
Item("tdbF").Font.Size=8
Item("tdbF").Font.Underline=False
Item("tdbF").Font.Strikethrough=False
Item("tdbF").Font.Charset=0
Item("tdbF").Font.Italic=False
Item("tdbF").Font.Weight=400
Item("tdbF").Splits(0).Columns("Name").Width=3000
Item("tdbF").Splits(0).Columns("Name").AllowSizing=True
Item("tdbF").Splits(0).Columns("Name").Visible=True
Item("tdbF").Splits(1).Columns("FontName").Width=3000
Item("tdbF").Splits(1).Columns("FontName").AllowSizing=True
Item("tdbF").Splits(1).Columns("FontName").Visible=True
Item("tdbF").Splits(1).Columns("Size").Width=3000
Item("tdbF").Splits(1).Columns("Size").AllowSizing=True
Item("tdbF").Splits(1).Columns("Size").Visible=True
Item("tdbF").Splits(1).Columns("CharSet").Width=3000
Item("tdbF").Splits(1).Columns("CharSet").AllowSizing=True
Item("tdbF").Splits(1).Columns("CharSet").Visible=True
Item("tdbF").Splits(1).Columns("Italic").Width=3000
Item("tdbF").Splits(1).Columns("Italic").AllowSizing=True
Item("tdbF").Splits(1).Columns("Italic").Visible=True
Item("tdbF").Splits(1).Columns("Underline").Width=3000
Item("tdbF").Splits(1).Columns("Underline").AllowSizing=True
Item("tdbF").Splits(1).Columns("Underline").Visible=True
Item("tdbF").Splits(1).Columns("Strikethrough").Width=3000
Item("tdbF").Splits(1).Columns("Strikethrough").AllowSizing=True
Item("tdbF").Splits(1).Columns("Strikethrough").Visible=True
Item("tdbF").Splits(1).Columns("Weight").Width=3000
Item("tdbF").Splits(1).Columns("Weight").AllowSizing=True
Item("tdbF").Splits(1).Columns("Weight").Visible=True
TDBFColOrders=
Item("tdbFC").Font.Name=Arial
Item("tdbFC").Font.Size=8
Item("tdbFC").Font.Underline=False
Item("tdbFC").Font.Strikethrough=False
Item("tdbFC").Font.Charset=0
Item("tdbFC").Font.Italic=False
Item("tdbFC").Font.Weight=400
Item("tdbFC").Splits(0).Columns("Name").Width=3000
Item("tdbFC").Splits(0).Columns("Name").AllowSizing=True
Item("tdbFC").Splits(0).Columns("Name").Visible=True
Item("tdbFC").Splits(0).Columns("Name").Order=2
TDBFCColOrders=
SaveOnExit=True
RequestOnDelete=True
LoadOnForeGround=True
Item("sb").Height=285
)";

// Each line is split at its first "=". Entries that start with Item( are written and read back;
// the other six are one-step paths, which parse but name no member of the controls object and so
// raise 438.
TEST_F(EditorTree, EveryDefaultPathResolvesOnTheEditorsControls) {
  vb::ObjectPtr mother = uc->ControlsObject();
  std::istringstream lines(kDefaults);
  std::string line;
  int entries = 0, applied = 0, rootKeys = 0;
  while (std::getline(lines, line)) {
    ++entries;
    size_t eq = line.find('=');
    std::string key = line.substr(0, eq);
    Variant value = TextToValue(line.substr(eq + 1));
    if (key.rfind("Item(", 0) != 0) {
      // A key without an object path is no property of the controls.
      EXPECT_THAT([&] { GetPropertyByPath(mother, key); }, Raises(438)) << key;
      ++rootKeys;
      continue;
    }
    SetPropertyByPath(mother, key, ForProperty(value));
    Variant back = GetPropertyByPath(mother, key);
    // The comparison follows the type of the entry, not that of the property: a width of 3000 goes
    // in as a 16-bit integer and comes back as a Single, so both are compared as double.
    if (value.IsString())
      EXPECT_EQ(back.AsString(), value.AsString()) << key;
    else if (value.IsBoolean())
      EXPECT_EQ(back.AsBoolean(), value.AsBoolean()) << key;
    else
      EXPECT_EQ(ToDouble(back), value.AsDouble()) << key;
    ++applied;
  }
  // The fixed counts make a dropped line or a mistaken prefix test fail instead of passing
  // unnoticed: 57 + 6 = 63.
  EXPECT_EQ(entries, 63);
  EXPECT_EQ(applied, 57);
  EXPECT_EQ(rootKeys, 6);
  // The values reached the live controls, with the types the store reads back.
  EXPECT_EQ(tdbI->Splits(0)->Column("Name")->Width(), 3000);
  EXPECT_EQ(tdbI->Splits(0)->Column("Name")->Order(), 1);
  EXPECT_EQ(tdbFC->Splits(0)->Column("Name")->Order(), 2);
  // Currency keeps four decimal places as a scaled integer: size 8 is 8 * 10000 = 80000.
  EXPECT_EQ(tdbF->Font()->Value().size.scaled, 80000);
  EXPECT_EQ(sb->Height(), 285);
  EXPECT_TRUE(GetPropertyByPath(mother, "Item(\"sb\").Height").SameAs(Variant(285.0f)));
  EXPECT_TRUE(GetPropertyByPath(mother, "Item(\"tdbI\").Font.Size").SameAs(Variant(vb::Currency{80000})));
  EXPECT_TRUE(GetPropertyByPath(mother, "Item(\"tdbI\").Splits(0).Columns(\"Name\").Width").SameAs(Variant(3000.0f)));
}

TEST_F(EditorTree, LanguageColumnPathsAndCaseInsensitiveComponents) {
  vb::ObjectPtr mother = uc->ControlsObject();
  for (auto [prefix, grid] :
       {std::pair{"Item(\"tdbI\").Splits(1).Columns(\"", tdbI}, {"Item(\"tdbFC\").splits(1).columns(\"", tdbFC}}) {
    for (auto [lang, order] : {std::pair{"L1031", 1}, {"L1033", 2}}) {
      // Gives, for instance, Item("tdbFC").splits(1).columns("L1031"). before the property name is
      // added; the lower-case members must resolve like the capitalised ones.
      std::string base = std::string(prefix) + lang + "\").";
      SetPropertyByPath(mother, base + "Visible", Variant(int16_t{-1}));
      SetPropertyByPath(mother, base + "AllowSizing", Variant(int16_t{-1}));
      SetPropertyByPath(mother, base + "Width", Variant(int16_t{2000}));
      SetPropertyByPath(mother, base + "Order", Variant(int16_t(order)));
      EXPECT_EQ(grid->Splits(1)->Column(lang)->Width(), 2000);
      EXPECT_EQ(grid->Splits(1)->Column(lang)->Order(), order);
    }
  }
  // Control name, members and column name all differ in case from their definitions, and 0 is
  // expected because no error arises.
  EXPECT_THAT([&] { GetPropertyByPath(mother, "ITEM(\"TDBI\").SPLITS(1).COLUMNS(\"l1033\").WIDTH"); }, Raises(0));
}

TEST_F(EditorTree, PathsThatCannotBeEvaluatedRaiseTheMembersErrors) {
  vb::ObjectPtr mother = uc->ControlsObject();
  struct Case {
    const char* path;
    int error;
  };
  // The codes tell where evaluation stops. Height delivers a number, so the next step has no
  // object to work on and gives 424; the closing Columns("Description") is taken whole as a member
  // name, which the split lacks, hence 438.
  const Case cases[] = {
      {"Item(\"tdbX\").Width", 730},                               // no such control
      {"Item(\"tdbI\").Splits(2).Size", 9},                        // no such split
      {"Item(\"tdbI\").Splits(1).Columns(\"L9999\").Width", 9},    // a language the grid lacks
      {"Item(\"sb\").Height.Value", 424},                          // a number is no object
      {"Item(\"tdbI\").Splits(1).Columns(\"Description\")", 438},  // the last is a plain member
      {"Item(\"tdbI\").NoSuchMember", 438},
  };
  for (const Case& c : cases) EXPECT_THAT([&] { GetPropertyByPath(mother, c.path); }, Raises(c.error)) << c.path;
  // A value the property refuses: a negative width.
  EXPECT_THAT([&] { SetPropertyByPath(mother, "Item(\"sb\").Height", Variant("-5")); },
              Raises(vb::err::InvalidProcedureCall));
  EXPECT_THAT([&] { GetPropertyByPath(nullptr, "Item(\"sb\").Height"); }, Raises(91));
}

}  // namespace
