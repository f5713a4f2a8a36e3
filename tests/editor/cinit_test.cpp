// The settings store: value rules, the built-in defaults, the tree, the settings file and the
// settings pushed onto and pulled from live controls.
#include "editor/cinit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "frame/mresources.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/vb/number_format.h"
#include "platform/win/ini_file.h"
#include "platform/win/msgbox.h"
#include "support/raises.h"
#include "support/temp_folder.h"

namespace {

using vb::testing::Raises;

// Checks the settings store from single values up to live controls. Defaults build a tree of
// dotted keys, a settings file overlays the leaves of that tree, and saving writes the leaves
// back. With controls attached, a branch can be pushed onto them or refreshed from them. Because
// loading and pulling only visit leaves that exist, tests create extra leaves first. The helper
// reads a file in binary mode, so its bytes can be compared exactly.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CInitValues, TextToValue) {
  // Only the spellings True, TRUE, true and their like count as Boolean, so tRUE stays text.
  // Numbers may follow spaces, contain a space, use comma or point, and end in other text: 12Arial
  // gives 12. A leading sign or separator keeps the text, and so does a number too large for a
  // Double, such as 1E999.
  struct Case {
    const char* text;
    vb::Variant value;
  } cases[] = {
      {"True", true},    {"TRUE", true},     {"true", true},     {"False", false}, {"  false", false},
      {"tRUE", "tRUE"},  {"8", 8.0},         {" 8", 8.0},        {"8,25", 8.25},   {"8.25", 8.25},
      {"12Arial", 12.0}, {"1 000", 1000.0},  {"3E2", 300.0},     {"-5", "-5"},     {",1,0", ",1,0"},
      {"", ""},          {"Arial", "Arial"}, {"1E999", "1E999"}, {".5", ".5"},
  };
  for (const Case& c : cases) {
    vb::Variant v = CInit::StringToValue(c.text);
    EXPECT_TRUE(v.SameAs(c.value)) << '"' << c.text << "\" gave " << v.TypeName();
  }
}

TEST(CInitValues, ValueToTextFollowsTheUserNumberFormat) {
  EXPECT_EQ(CInit::ValueToString(vb::Variant(true)), "True");
  EXPECT_EQ(CInit::ValueToString(vb::Variant("x y")), "x y");
  EXPECT_EQ(CInit::ValueToString(vb::Variant()), "");
  EXPECT_EQ(CInit::ValueToString(vb::Variant(vb::Null)), "");
  {
    // The scope ends with this block, so the German format is gone before the English one is set.
    vb::NumberFormatScope german(",", ".");
    EXPECT_EQ(CInit::ValueToString(vb::Variant(8.25)), "8,25");
    // Currency counts ten-thousandths, so 82500 stands for 8.25.
    EXPECT_EQ(CInit::ValueToString(vb::Variant(vb::Currency{82500})), "8,25");
    // Whichever separator the writer used, the value reads back the same.
    EXPECT_TRUE(CInit::StringToValue(CInit::ValueToString(vb::Variant(8.25))).SameAs(vb::Variant(8.25)));
  }
  vb::NumberFormatScope english(".", ",");
  // The group separator is not written: 1234.5 does not become 1,234.5.
  EXPECT_EQ(CInit::ValueToString(vb::Variant(1234.5)), "1234.5");
}

TEST(CInitPaths, SettingsFileBesideTheProject) {
  // The folder ends at the last separator of either kind, slash or backslash, even when a path
  // mixes them. A bare file name gives a bare settings name, relative to the current folder.
  struct Case {
    const char* project;
    const char* ini;
  } cases[] = {
      {"/home/a/Plant.zvs", "/home/a/ZVEditors.ini"},
      {R"(C:\Projects\Plant.zvs)", R"(C:\Projects\ZVEditors.ini)"},
      {R"(/home/a\b/Plant.zvs)", R"(/home/a\b/ZVEditors.ini)"},
      {R"(/home/a/b\Plant.zvs)", R"(/home/a/b\ZVEditors.ini)"},
      {"Plant.zvs", "ZVEditors.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(CInit::SettingsFileFor(c.project), c.ini) << c.project;
}

TEST(CInitDefaults, The63BuiltInEntries) {
  EXPECT_EQ(CInit::DefaultsResource("FRMTABGRIDIDX").size(), 2868u);
  CInit inits;
  // The defaults must be loaded before saving, because they create the leaves that the file is
  // counted by.
  inits.LoadDefaultInit(CInit::kEditorSettings);
  fixture::TempFolder folder("cinit");
  const std::string ini = folder.PathOf("ZVEditors.ini");
  ASSERT_TRUE(inits.SaveInits(ini));
  win::IniFile file(ini);
  std::vector<std::string> keys = file.KeyNames("frmtabGridIdx");
  ASSERT_EQ(keys.size(), 63u);
  // The first and last key pin the order as well: entries are saved in the order of the defaults.
  EXPECT_EQ(keys.front(), R"(Item("tdbI").Font.Name)");
  EXPECT_EQ(keys.back(), R"(Item("sb").Height)");
  struct Case {
    const char* key;
    vb::Variant value;
  } cases[] = {
      {R"(Item("tdbI").Font.Name)", "Arial"},
      {R"(Item("tdbI").Font.Size)", 8.0},
      {R"(Item("tdbI").Font.Underline)", false},
      {R"(Item("tdbI").Splits(0).Columns("Name").Order)", 1.0},
      {R"(Item("tdbF").Splits(1).Columns("CharSet").Width)", 3000.0},
      {R"(Item("tdbFC").Splits(0).Columns("Name").Order)", 2.0},
      {"TDBIColOrders", ""},
      {"TDBFColOrders", ""},
      {"SaveOnExit", true},
      {"LoadOnForeGround", true},
      {R"(Item("sb").Height)", 285.0},
  };
  for (const Case& c : cases) {
    // The fallback "missing" differs from each expected value, so an absent key cannot pass for a
    // stored one, not even for the empty column orders.
    vb::Variant v = inits.ReadAValueFromCInits(c.key, vb::Variant("missing"));
    EXPECT_TRUE(v.SameAs(c.value)) << c.key;
  }
  // A name without built-in entries raises error 326 instead of leaving an empty tree.
  EXPECT_THAT([&] { inits.LoadDefaultInit("Other"); }, Raises(326));
}

TEST(CInitTree, KeysComponentsAndBranches) {
  CInit inits;
  inits.LoadDefaultInit(CInit::kEditorSettings);
  inits.WriteAValueToCInits(R"(Item("tdbI").Splits(1).Columns("L1031").Width)", vb::Variant(2000));
  // Node names compare without regard to case.
  inits.WriteAValueToCInits(R"(item("TDBI").splits(1).Columns("l1031").Order)", vb::Variant(3));
  EXPECT_TRUE(inits.ReadAValueFromCInits(R"(ITEM("tdbi").Splits(1).Columns("L1031").Width)", vb::Variant())
                  .SameAs(vb::Variant(2000)));
  // A branch exists with an empty text as its value, so the fallback 1 is not returned. The
  // missing Splits(2) below does return its fallback.
  EXPECT_TRUE(inits.ReadAValueFromCInits(R"(Item("tdbI").Splits(1))", vb::Variant(1)).SameAs(vb::Variant("")));
  EXPECT_TRUE(inits.ReadAValueFromCInits(R"(Item("tdbI").Splits(2))", vb::Variant(7)).SameAs(vb::Variant(7)));
  // The empty key stands for the root, and the empty component between two dots in the next key is
  // skipped.
  EXPECT_TRUE(inits.ParamExist(""));
  EXPECT_TRUE(inits.ParamExist(R"(Item("tdbI")..Splits(1))"));
  EXPECT_FALSE(inits.ParamExist(R"(Item("tdbI").Splits(1).Columns("L1033"))"));

  // A key that continues a leaf's key turns the leaf into a branch, which is no longer saved.
  inits.WriteAValueToCInits("SaveOnExit", vb::Variant(true));
  // SaveOnExit now has a child, so the file holds SaveOnExit.Later but no entry for SaveOnExit
  // itself.
  inits.WriteAValueToCInits("SaveOnExit.Later", vb::Variant(false));
  fixture::TempFolder folder("cinit");
  const std::string ini = folder.PathOf("ZVEditors.ini");
  ASSERT_TRUE(inits.SaveInits(ini));
  win::IniFile file(ini);
  EXPECT_EQ(file.Get("frmtabGridIdx", "SaveOnExit"), std::nullopt);
  EXPECT_EQ(file.Get("frmtabGridIdx", "SaveOnExit.Later"), "False");
  // The entry keeps the letter case of the first creation.
  std::vector<std::string> keys = file.KeyNames("frmtabGridIdx");
  EXPECT_NE(std::find(keys.begin(), keys.end(), R"(Item("tdbI").Splits(1).Columns("L1031").Order)"), keys.end());

  inits.DeleteAValueInCInits(R"(item("tdbi").Splits(1).Columns("L1099"))");  // missing: nothing
  EXPECT_TRUE(inits.ParamExist(R"(Item("tdbI").Splits(1).Columns("L1031").Order)"));
  // Deleting a node takes its Width and Order leaves along, but the parent Splits(1) stays even
  // without this column.
  inits.DeleteAValueInCInits(R"(Item("tdbI").splits(1).Columns("L1031"))");
  EXPECT_FALSE(inits.ParamExist(R"(Item("tdbI").Splits(1).Columns("L1031"))"));
  EXPECT_TRUE(inits.ParamExist(R"(Item("tdbI").Splits(1))"));
}

TEST(CInitItemsCollection, AddKeepsTheFirstNodeAndDeleteTakesTheSubtree) {
  CInitItems items;
  CInitItemPtr a = items.Add("Splits(1)", vb::Variant(1), 0);
  a->itms->Add("Width", vb::Variant(5));
  // Adding a name that exists, in any letter case, returns the existing node. Only its value is
  // replaced: the name, the type 0 and the child Width stay as they were.
  CInitItemPtr again = items.Add("SPLITS(1)", vb::Variant(2), 3);
  EXPECT_EQ(again, a);
  EXPECT_EQ(a->Name, "Splits(1)");
  EXPECT_TRUE(a->val.SameAs(vb::Variant(2)));
  EXPECT_EQ(a->itp, 0);
  EXPECT_EQ(a->itms->Count(), 1);
  // A number selects by position, counted from 1, and a text selects by name. Either gives a null
  // pointer when nothing matches.
  EXPECT_EQ(items.Item(vb::Variant(1)), a);
  EXPECT_EQ(items.Item(vb::Variant(2)), nullptr);
  EXPECT_EQ(items.Item(vb::Variant("Splits(2)")), nullptr);
  items.Delete(vb::Variant("splits(1)"));
  EXPECT_EQ(items.Count(), 0);
  // Delete also empties the children of the removed node, which shows here because the test still
  // holds that node.
  EXPECT_EQ(a->itms->Count(), 0);
}

class CInitFile : public ::testing::Test {
 protected:
  void SetUp() override {
    inits_.LoadDefaultInit(CInit::kEditorSettings);
    ini_ = folder_.PathOf("ZVEditors.ini");
  }
  std::string Entry(const std::string& key) { return win::IniFile(ini_).Get("frmtabGridIdx", key).value_or("<none>"); }

  // Declared first, so it is in place before the store exists and outlives it. Messages can then
  // be read from the service's log.
  win::ModalScope modal_;
  fixture::TempFolder folder_{"cinit"};
  CInit inits_;
  // SetUp only names the path. The file does not exist until a test writes it.
  std::string ini_;
};

TEST_F(CInitFile, OverlaysOnlyTheLeavesOfTheTree) {
  folder_.Write("ZVEditors.ini",
                "[frmtabGridIdx]\n"
                "Item(\"tdbI\").Font.Name=12Arial\n"
                "Item(\"tdbI\").Font.Size=9,5\n"
                "SaveOnExit=false\n"
                "TDBIColOrders=,1,0\n"
                "Item(\"tdbI\").Splits(1).Columns(\"L1049\").Width=1500\n"
                "[Other]\n"
                "RequestOnDelete=False\n");
  // The leaf has to exist before the load, since the file alone does not create one. The L1049
  // entry above has no leaf and shows the difference.
  inits_.WriteAValueToCInits(R"(Item("tdbI").Splits(1).Columns("L1031").Width)", vb::Variant(2000));
  ASSERT_TRUE(inits_.LoadInits(ini_));
  // File texts follow the same rules as StringToValue, so even a font name is read as a number
  // when it begins with digits.
  EXPECT_TRUE(inits_.ReadAValueFromCInits(R"(Item("tdbI").Font.Name)", {}).SameAs(vb::Variant(12.0)));
  EXPECT_TRUE(inits_.ReadAValueFromCInits(R"(Item("tdbI").Font.Size)", {}).SameAs(vb::Variant(9.5)));
  EXPECT_TRUE(inits_.ReadAValueFromCInits("SaveOnExit", {}).SameAs(vb::Variant(false)));
  EXPECT_TRUE(inits_.ReadAValueFromCInits("TDBIColOrders", {}).SameAs(vb::Variant(",1,0")));
  // Another section does not count; a leaf without entry keeps its value.
  EXPECT_TRUE(inits_.ReadAValueFromCInits("RequestOnDelete", {}).SameAs(vb::Variant(true)));
  EXPECT_TRUE(
      inits_.ReadAValueFromCInits(R"(Item("tdbI").Splits(1).Columns("L1031").Width)", {}).SameAs(vb::Variant(2000.0)));
  // An entry for a column the tree does not hold is never read, and stays in the file.
  EXPECT_FALSE(inits_.ParamExist(R"(Item("tdbI").Splits(1).Columns("L1049"))"));
  // Without an argument, the store saves to the file named by the load. Existing entries it has no
  // leaf for are kept, in this section and in others.
  ASSERT_TRUE(inits_.SaveInits());
  EXPECT_EQ(Entry(R"(Item("tdbI").Splits(1).Columns("L1049").Width)"), "1500");
  EXPECT_EQ(Entry(R"(Item("tdbI").Splits(1).Columns("L1031").Width)"), "2000");
  EXPECT_EQ(Entry("SaveOnExit"), "False");
  EXPECT_EQ(win::IniFile(ini_).Get("Other", "RequestOnDelete"), "False");
  EXPECT_TRUE(win::ModalService::Current().Log().empty());
}

TEST_F(CInitFile, MissingFileIsNoError) {
  // A missing file counts as a successful load, the defaults stay in force and no message appears.
  EXPECT_TRUE(inits_.LoadInits(ini_));
  EXPECT_TRUE(inits_.ReadAValueFromCInits("SaveOnExit", {}).SameAs(vb::Variant(true)));
  EXPECT_TRUE(win::ModalService::Current().Log().empty());
}

TEST_F(CInitFile, WriteToIniWritesOneEntryAndKeepsTheRest) {
  folder_.Write("ZVEditors.ini", "[frmtabGridIdx]\nTDBIColOrders=,0,2,1\nSaveOnExit=True\n");
  ASSERT_TRUE(inits_.LoadInits(ini_));
  // This changes the tree only. The file still shows ,0,2,1 after the next call, which writes its
  // own key and nothing else.
  inits_.WriteAValueToCInits("TDBIColOrders", vb::Variant(",1,0,2"));
  ASSERT_TRUE(inits_.WriteToIni("SaveOnExit", vb::Variant(false)));
  EXPECT_EQ(Entry("SaveOnExit"), "False");
  EXPECT_EQ(Entry("TDBIColOrders"), ",0,2,1");
  // Loaded defaults are not written along with the single entry either.
  EXPECT_EQ(Entry(R"(Item("sb").Height)"), "<none>");
}

TEST_F(CInitFile, NothingIsWrittenBeforeAFileIsNamed) {
  // No load or save has given the store a path yet, so both calls return false and create nothing.
  EXPECT_FALSE(inits_.WriteToIni("SaveOnExit", vb::Variant(false)));
  EXPECT_FALSE(inits_.SaveInits());
  EXPECT_FALSE(std::filesystem::exists(ini_));
}

TEST_F(CInitFile, AnUnreadableFileGivesTheDefaultsAMessageAndIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"binary",
       [&] { folder_.Write("ZVEditors.ini", std::string("[frmtabGridIdx]\nSaveOnExit=False\n\0\x01\x02", 36)); }},
      {"folder", [&] { std::filesystem::create_directory(ini_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes either kind of leftover, the file of the first case or the folder of the second.
    std::filesystem::remove_all(ini_);
    c.make();
    const std::string before = std::filesystem::is_regular_file(ini_) ? ReadFile(ini_) : "";
    // Each case needs its own store, because a failed load makes the store refuse later writes.
    CInit inits;
    inits.LoadDefaultInit(CInit::kEditorSettings);
    // Clears messages of the previous case, so the count of one below belongs to this load alone.
    win::ModalService::Current().ClearLog();
    EXPECT_FALSE(inits.LoadInits(ini_));
    ASSERT_EQ(win::ModalService::Current().Log().size(), 1u);
    EXPECT_NE(win::ModalService::Current().Log()[0].prompt.find(ini_), std::string::npos);
    // The file says False ahead of its control bytes, yet the default True stands: nothing is
    // taken from a file that fails to load.
    EXPECT_TRUE(inits.ReadAValueFromCInits("SaveOnExit", {}).SameAs(vb::Variant(true)));
    // Refusing to save keeps the defaults from overwriting a file whose contents could not be
    // read.
    EXPECT_FALSE(inits.SaveInits());
    EXPECT_FALSE(inits.WriteToIni("SaveOnExit", vb::Variant(false)));
    if (!before.empty()) {
      EXPECT_EQ(ReadFile(ini_), before);
    }
  }
}

TEST_F(CInitFile, AFailedWriteIsReported) {
  // The project "folder" is a file: nothing can be written below it.
  folder_.Write("sub", "");
  const std::string ini = folder_.PathOf("sub/ZVEditors.ini");
  // Loading treats the impossible path like a missing file and succeeds without a message, so the
  // one message logged below comes from the save.
  ASSERT_TRUE(inits_.LoadInits(ini));
  EXPECT_FALSE(inits_.SaveInits());
  ASSERT_EQ(win::ModalService::Current().Log().size(), 1u);
  EXPECT_NE(win::ModalService::Current().Log()[0].prompt.find(ini), std::string::npos);
}

// A control with a grid and a status bar, as the editor's controls collection offers them.
class CInitControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names tdbI and sb have to match the Item("...") parts of the keys, which is how a
    // setting finds its control.
    grid_ = owner_->Add<ui::Grid>("tdbI");
    for (const char* field : {"Name", "Description", "L1031"}) {
      // The current column count is the insert position, so each column is appended and the order
      // of the list is kept.
      ui::ColumnPtr c = grid_->Columns()->Add(grid_->ColumnCount());
      c->SetDataField(field);
      c->SetCaption(field);
    }
    sb_ = owner_->Add<ui::StatusBar>("sb");
    // The store reaches the controls through this collection, so it must be set before any push or
    // pull.
    inits_.Motherobject = owner_->ControlsObject();
    inits_.LoadDefaultInit(CInit::kEditorSettings);
  }
  std::shared_ptr<ui::UserControl> owner_ = std::make_shared<ui::UserControl>("UC1");
  std::shared_ptr<ui::Grid> grid_;
  std::shared_ptr<ui::StatusBar> sb_;
  CInit inits_;
};

TEST_F(CInitControls, PushAppliesWhatTheControlsAcceptAndSkipsTheRest) {
  const std::string col = R"(Item("tdbI").Splits(1).Columns("L1031"))";
  // The largest signed 16-bit number is 32767, so the control refuses this width, and the column
  // is still 1000 wide after the push.
  inits_.WriteAValueToCInits(col + ".Width", vb::Variant(32768.0));  // beyond 16 bits
  inits_.WriteAValueToCInits(col + ".Visible", vb::Variant(false));
  inits_.WriteAValueToCInits(col + ".Colour", vb::Variant(5.0));  // no such property
  // The grid has no column L1049. The push passes over this entry and still applies the others.
  inits_.WriteAValueToCInits(R"(Item("tdbI").Splits(1).Columns("L1049").Width)", vb::Variant(100.0));
  inits_.WriteAValueToCInits(R"(Item("tdbI").Font.Size)", vb::Variant(8.25));
  inits_.WriteAValueToCInits(R"(Item("tdbI").Font.Name)", vb::Variant("Courier New"));
  inits_.WriteAValueToCInits(R"(Item("tdbI").Splits(1).Columns("Description").Width)", vb::Variant(2500.5));
  inits_.SetInitToControl(R"(Item("tdbI"))");
  ui::ColumnPtr l1031 = grid_->Splits(1)->Column(vb::Variant("L1031"));
  EXPECT_EQ(l1031->Width(), 1000);
  EXPECT_FALSE(l1031->Visible());
  // Numbers are applied as whole numbers, halves to even.
  EXPECT_EQ(grid_->Font()->Value().size, vb::Currency{80000});
  EXPECT_EQ(grid_->Font()->Value().name, "Courier New");
  // 2500.5 lies halfway between two whole numbers and goes to the even 2500, not to 2501.
  EXPECT_EQ(grid_->Splits(1)->Column(vb::Variant("Description"))->Width(), 2500);
  // No line here sets this width. The columns were added alike and L1031 stayed at 1000, so the
  // 3000 comes from the pushed defaults.
  EXPECT_EQ(grid_->Splits(0)->Column(vb::Variant("Name"))->Width(), 3000);
  inits_.SetInitToControl(R"(Item("nothing"))");  // a key without a node changes nothing
}

TEST_F(CInitControls, PullStoresThePropertiesAndEmptyForWhatCannotBeRead) {
  grid_->Splits(1)->Column(vb::Variant("L1031"))->SetWidth(1234);
  sb_->SetHeight(0);
  const std::string col = R"(Item("tdbI").Splits(1).Columns("L1031"))";
  // A pull refreshes existing leaves only, so both widths are created first. The 2000 is a
  // placeholder: L1031 gets the grid's 1234, and L1049, which the grid lacks, becomes Empty.
  inits_.WriteAValueToCInits(col + ".Width", vb::Variant(2000.0));
  inits_.WriteAValueToCInits(R"(Item("tdbI").Splits(1).Columns("L1049").Width)", vb::Variant(2000.0));
  inits_.GetInitFromControl(R"(Item("tdbI"))");
  inits_.GetInitFromControl(R"(Item("sb"))");
  // The pulled value keeps the type the control gives: the width arrives as a Single, and the font
  // size below as Currency.
  EXPECT_TRUE(inits_.ReadAValueFromCInits(col + ".Width", {}).SameAs(vb::Variant(1234.0f)));
  EXPECT_TRUE(inits_.ReadAValueFromCInits(R"(Item("tdbI").Font.Size)", {}).SameAs(vb::Variant(vb::Currency{80000})));
  EXPECT_TRUE(
      inits_.ReadAValueFromCInits(R"(Item("tdbI").Splits(1).Columns("L1049").Width)", vb::Variant(1)).IsEmpty());
  EXPECT_TRUE(vb::CLng(inits_.ReadAValueFromCInits(R"(Item("sb").Height)", {})) == 0);
  // What was pulled reads back from the file as the same values.
  fixture::TempFolder folder("cinit");
  const std::string ini = folder.PathOf("ZVEditors.ini");
  ASSERT_TRUE(inits_.SaveInits(ini));
  CInit again;
  again.Motherobject = owner_->ControlsObject();
  again.LoadDefaultInit(CInit::kEditorSettings);
  // The second store needs the same two leaves, or the load would pass over their entries. Their
  // 2000 must give way to what the file holds.
  again.WriteAValueToCInits(col + ".Width", vb::Variant(2000.0));
  again.WriteAValueToCInits(R"(Item("tdbI").Splits(1).Columns("L1049").Width)", vb::Variant(2000.0));
  ASSERT_TRUE(again.LoadInits(ini));
  EXPECT_TRUE(again.ReadAValueFromCInits(col + ".Width", {}).SameAs(vb::Variant(1234.0)));
  // Empty is saved as an empty entry and comes back as the text "", no longer as Empty.
  EXPECT_TRUE(again.ReadAValueFromCInits(R"(Item("tdbI").Splits(1).Columns("L1049").Width)", vb::Variant(1))
                  .SameAs(vb::Variant("")));
}

}  // namespace
