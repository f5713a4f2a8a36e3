// The editor's settings paths reach grids built like the editor's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/grid.h"
#include "platform/ui/property_path.h"

namespace ui {
namespace {

using vb::Variant;

// The editor control's collection of child controls: Item(name) gives the control.
class Controls : public vb::Object {
 public:
  std::map<std::string, GridPtr> grids;
  Variant GetProperty(std::string_view name, std::span<const Variant> args) override {
    // The map compares its keys with regard to case, so the entries are walked with SameName
    // instead: a path that says item("tdbf") still reaches the grid stored as tdbF. The returned
    // Variant holds the shared pointer, so a setting lands in the very grid the test reads
    // afterwards.
    if (SameName(name, "Item") && !args.empty())
      for (auto& [n, g] : grids)
        if (SameName(n, ToText(args[0]))) return Variant(g);
    return vb::Object::GetProperty(name, args);
  }
};

// Columns start hidden and not sizable, the opposite of the -1 that the paths write to Visible and
// AllowSizing, so a setting that reached nothing would show. The setters go through the grid's own
// collection and therefore cover both splits.
GridPtr BuildGrid(const std::string& name, const std::vector<std::string>& fields) {
  auto g = std::make_shared<Grid>(name);
  for (size_t i = 0; i < fields.size(); ++i) {
    auto c = g->Columns()->Add(static_cast<int>(i));
    c->SetDataField(fields[i]);
    c->SetCaption(fields[i]);
    c->SetVisible(false);
    c->SetAllowSizing(false);
  }
  return g;
}

struct EditorGrids : ::testing::Test {
  std::shared_ptr<Controls> controls = std::make_shared<Controls>();
  void SetUp() override {
    // Seven columns give tdbI the display positions 0 to 6 with Name at 2. The refused Order of 7
    // and the check that Name stays at 2 both count on this list.
    controls->grids["tdbI"] =
        BuildGrid("tdbI", {"ID", "ParentID", "Name", "Description", "ParamNames", "L1031", "L1033"});
    controls->grids["tdbF"] = BuildGrid(
        "tdbF", {"ID", "Name", "FontName", "Size", "CharSet", "Italic", "Underline", "Strikethrough", "Weight"});
    controls->grids["tdbFC"] = BuildGrid("tdbFC", {"ID", "Name", "L1031", "L1033"});
  }
};

// Every grid entry of the built-in defaults, and the per-language entries, as the store applies
// them: strings as strings, everything else as 16-bit integers.
TEST_F(EditorGrids, TheDefaultSettingsPathsResolveAndApply) {
  std::vector<std::pair<std::string, Variant>> entries;
  auto font = [&](const std::string& grid) {
    std::string p = "Item(\"" + grid + "\").Font.";
    entries.insert(entries.end(), {{p + "Name", Variant("Arial")},
                                   {p + "Size", Variant(int16_t{8})},
                                   {p + "Underline", Variant(int16_t{0})},
                                   {p + "Strikethrough", Variant(int16_t{0})},
                                   {p + "Charset", Variant(int16_t{0})},
                                   {p + "Italic", Variant(int16_t{0})},
                                   {p + "Weight", Variant(int16_t{400})}});
  };
  // An order of -1 means the column gets no Order entry, so a call adds either three entries or
  // four.
  auto column = [&](const std::string& grid, int split, const std::string& col, int order) {
    std::string p = "Item(\"" + grid + "\").Splits(" + std::to_string(split) + ").Columns(\"" + col + "\").";
    entries.insert(entries.end(), {{p + "Width", Variant(int16_t{3000})},
                                   {p + "AllowSizing", Variant(int16_t{-1})},
                                   {p + "Visible", Variant(int16_t{-1})}});
    if (order >= 0) entries.emplace_back(p + "Order", Variant(static_cast<int16_t>(order)));
  };
  font("tdbI");
  column("tdbI", 0, "Name", 1);
  column("tdbI", 1, "Description", -1);
  font("tdbF");
  column("tdbF", 0, "Name", -1);
  for (auto c : {"FontName", "Size", "CharSet", "Italic", "Underline", "Strikethrough", "Weight"})
    column("tdbF", 1, c, -1);
  font("tdbFC");
  column("tdbFC", 0, "Name", 2);
  // Three fonts of 7 entries make 21; eleven column calls of 3 entries plus two orders make 35.
  // The language columns are appended after this count and bring 16 more.
  ASSERT_EQ(entries.size(), 56u) << "the 63 defaults less the three orders, the three options and the status bar";
  for (auto grid : {"tdbI", "tdbFC"})
    for (auto [lang, order] : {std::pair{"L1031", 1}, {"L1033", 2}}) column(grid, 1, lang, order);

  for (auto& [path, value] : entries) {
    SCOPED_TRACE(path);
    ASSERT_NO_THROW(SetPropertyByPath(controls, path, value));
    // The value is read back right after its own write, before a later Order entry can shift the
    // column. Boolean properties take -1 but answer True, which the second half of the check
    // admits.
    Variant back = GetPropertyByPath(controls, path);
    EXPECT_TRUE(back == value || (value == Variant(int16_t{-1}) && back.SameAs(Variant(true))))
        << back.TypeName() << " " << ToText(back);
  }
  auto tdbI = controls->grids["tdbI"];
  EXPECT_TRUE(tdbI->Splits(0)->Column("Name")->Visible());
  EXPECT_FALSE(tdbI->Splits(1)->Column("Name")->Visible());
  // L1031 is moved to position 1 and then L1033 to 2, which leaves ID, L1031, L1033, ParentID and
  // the rest behind them.
  EXPECT_EQ(tdbI->Splits(1)->Column("L1033")->Order(), 2);
  // Currency counts in ten-thousandths, so a size of 8 is held as 80000.
  EXPECT_TRUE(GetPropertyByPath(controls, "Item(\"tdbF\").Font.Size").SameAs(Variant(vb::Currency{80000})));
  EXPECT_TRUE(
      GetPropertyByPath(controls, "item(\"tdbf\").splits(1).columns(\"charset\").width").SameAs(Variant(3000.0f)));
}

TEST_F(EditorGrids, PathsTheGridCannotTakeRaiseForTheStoreToPassOver) {
  struct Case {
    std::string path;
    Variant value;
    int number;
  };
  // Error 9 answers an index or name that finds nothing (the splits are 0 and 1), 380 a value
  // outside the property's range, 438 an unknown member and 13 a text that does not convert.
  for (const auto& c : std::vector<Case>{
           {"Item(\"tdbI\").Splits(1).Columns(\"L1040\").Width", Variant(int16_t{2000}), 9},
           {"Item(\"tdbI\").Splits(2).Columns(\"Name\").Width", Variant(int16_t{2000}), 9},
           {"Item(\"tdbI\").Splits(1).Columns(\"Name\").Order", Variant(int16_t{7}), 380},
           {"Item(\"tdbI\").Splits(1).Columns(\"Name\").Wide", Variant(int16_t{1}), 438},
           {"Item(\"tdbI\").Font.Size", Variant(int16_t{0}), 380},
           {"Item(\"tdbI\").Splits(0).Columns(\"Name\").Visible", Variant("-1x"), 13},
       }) {
    try {
      SetPropertyByPath(controls, c.path, c.value);
      // Unlike FAIL, this does not leave the test, so the remaining paths are still tried.
      ADD_FAILURE() << c.path;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), c.number) << c.path;
    }
  }
  EXPECT_EQ(controls->grids["tdbI"]->Splits(1)->Column("Name")->Order(), 2) << "a refused order moves nothing";
}

}  // namespace
}  // namespace ui
