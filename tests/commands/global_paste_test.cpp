// The paste commands' scripts: groups and texts placed by their full names, fonts and font classes.
#include <gtest/gtest.h>

#include "commands/field_values.h"
#include "commands/value_text.h"
#include "global_scripts.h"
#include "platform/vb/number_format.h"

namespace global_scripts {
namespace {

using vb::Variant;

// Root "UserTexts" > A > B, texts t1 in A and t2 in B; an empty target group T.
class PasteScripts : public GlobalScripts {
 protected:
  void SetUp() override {
    root = p.RootGroup();
    a = p.Group("A", root, {.rename = false});
    b = p.Group("B", a, {.del = false});
    t = p.Group("T");
    t1 = p.Text(a, "t1", {{1031, "Eins"}, {1049, FieldValues::ConvertUnicode2Ansi("Один", "L1049")}},
                {.type = 3, .description = std::string("first")});
    t2 = p.Text(b, "t2", {{1031, "Zwei"}});
    GlobalScripts::SetUp();
  }
  Variant GroupField(int32_t id, const std::string& column) {
    return p.Scalar("SELECT \"" + column + "\" FROM TidxGroups WHERE ID = ?1", {id});
  }
  int32_t root = 0, a = 0, b = 0, t = 0, t1 = 0, t2 = 0;
};

TEST_F(PasteScripts, CopiedTreeLandsBelowTheTarget) {
  const std::string copy = CopyGroup(a, false).text;
  PasteGroupsAndTexts(copy, t);
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
  const int32_t a2 = GroupID(t, "A");
  const int32_t b2 = GroupID(a2, "B");
  ASSERT_NE(a2, 0);
  ASSERT_NE(b2, 0);
  // The records' own values: type and the rename and delete flags.
  EXPECT_EQ(GroupField(a2, "Rename").AsLong(), 0);
  EXPECT_NE(GroupField(a2, "Delete").AsLong(), 0);
  EXPECT_EQ(GroupField(b2, "Delete").AsLong(), 0);
  const int32_t t1Copy = TextID(a2, "t1");
  ASSERT_NE(t1Copy, 0);
  ASSERT_NE(TextID(b2, "t2"), 0);
  for (const char* column : {"Type", "Description", "ParamNames", "L1031", "L1049"})
    EXPECT_EQ(TextColumn(t1Copy, column), TextColumn(t1, column)) << column;
  EXPECT_EQ(p.Count("TidxGroups"), 6);
  EXPECT_EQ(p.Count("TidxTexts"), 4);
}

TEST_F(PasteScripts, NamesWithScriptCharactersTravelInParameters) {
  const int32_t odd = p.Group("O'Neil,@x|y", t);
  p.Group("sub @PID, z", odd);
  p.Text(odd, "it's @ID|1, 2");
  const std::string copy = CopyGroup(odd, false).text;
  PasteGroupsAndTexts(copy, b);
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
  const int32_t odd2 = GroupID(b, "O'Neil,@x|y");
  ASSERT_NE(odd2, 0);
  EXPECT_NE(GroupID(odd2, "sub @PID, z"), 0);
  EXPECT_NE(TextID(odd2, "it's @ID|1, 2"), 0);
}

TEST_F(PasteScripts, ExistingTextsStayAsTheyAre) {
  const std::string copy = CopyGroup(a, true).text;  // A with t1 only
  PasteGroupsAndTexts(copy, t);
  errorLines.clear();
  p.Exec("UPDATE TidxTexts SET L1031 = 'kept' WHERE ParentID = ?1", {GroupID(t, "A")});
  PasteGroupsAndTexts(copy, t);
  // The group is refused by the database (same name below T), the text by its script.
  ASSERT_EQ(errorLines.size(), 2u);
  EXPECT_EQ(errorLines[0].substr(errorLines[0].find(": ")), ": Error inserting Index text Group: A");
  EXPECT_EQ(errorLines[1], "Error 0 in script line 4: Error inserting Index text: A.t1");
  EXPECT_EQ(TextColumn(TextID(GroupID(t, "A"), "t1"), "L1031"), "kept");
  EXPECT_EQ(p.Count("TidxGroups"), 5);
}

TEST_F(PasteScripts, PathThatLeadsNowhereAddsNothing) {
  const std::string text =
      "<IndexGroups>\r\nFullName\tTidxGroups.Name\r\nA.Z\tZ\r\nQ.R\tR\r\n\r\n"
      "<IndexTexts>\r\nFullName\tTidxTexts.Name\r\nQ.R.x\tx\r\nplain\tplain\r\n";
  const int32_t a2 = p.Group("A", t);
  PasteGroupsAndTexts(text, t);
  EXPECT_NE(GroupID(a2, "Z"), 0);
  EXPECT_EQ(p.Count("TidxGroups"), 6);
  EXPECT_NE(TextID(t, "plain"), 0);  // a text with a one-level name goes straight below the target
  EXPECT_EQ(p.Count("TidxTexts"), 3);
  // The group and the text whose path fails: the walk's line, then the script's own.
  const std::vector<std::string> expected = {
      "Error 513 in script line 1: Error inserting Index text Group: Q.R",
      "Error 513 in script line 2: Error inserting Index text Group: Q.R",
      "Error 513 in script line 1: Error inserting Index text: Q.R.x",
      "Error 513 in script line 2: Error inserting Index text: Q.R.x",
  };
  EXPECT_EQ(errorLines, expected);
}

TEST_F(PasteScripts, TargetsOfThePasteForms) {
  const std::string texts = CopyTextsByID({t1});  // "<Indextexts>", no FullName
  // Two elements: below the root user group.
  PasteGroupsAndTexts(texts, RootUserGroup());
  EXPECT_NE(TextID(root, "t1"), 0);
  // A target by full name.
  PasteBelow(texts, "UserTexts.T");
  EXPECT_NE(TextID(t, "t1"), 0);
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
  // A target that is not there: its lookup's error line, and nothing lands at the top level.
  const int64_t before = p.Count("TidxTexts");
  PasteBelow(texts, "UserTexts.Nowhere");
  EXPECT_EQ(p.Count("TidxTexts"), before);
  EXPECT_EQ(errorLines.size(), 1u);
}

class FontPasteScripts : public GlobalScripts {
 protected:
  FontPasteScripts() : GlobalScripts({1031, 1033}) {}
};

TEST_F(FontPasteScripts, FontsTakeDefaultsForWhatTheRecordLacks) {
  PasteFonts("<Fonts>\r\nTidxFonts.Name\r\nBare\r\n\r\n");
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
  EXPECT_EQ(
      p.Scalar("SELECT FontName || ' ' || Size || ' ' || Italic || CharSet || Strikethrough || Underline || ' ' || "
               "Weight FROM TidxFonts WHERE Name = 'Bare'")
          .AsString(),
      "Arial 8 0000 400");
  // The same name again: the database refuses it and the script's error text names the font.
  PasteFonts("<Fonts>\r\nTidxFonts.Name\tTidxFonts.Size\r\nbare\t 12\r\n");
  ASSERT_EQ(errorLines.size(), 1u);
  EXPECT_EQ(errorLines[0].substr(errorLines[0].find(": ")), ": Error inserting Font: bare");
  EXPECT_EQ(p.Count("TidxFonts"), 1);
}

TEST_F(FontPasteScripts, SizesKeepTheirFractionUnderAnyNumberFormat) {
  p.Font("Small", {.size = 7.5});
  const std::string copy = CopyAllFonts();
  p.Exec("DELETE FROM TidxFonts");
  vb::NumberFormatScope german(",", ".");
  PasteFonts(copy);
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
  EXPECT_EQ(ValueText::TextOf(p.Scalar("SELECT Size FROM TidxFonts WHERE Name = 'Small'")), "7.5");
}

TEST_F(FontPasteScripts, FontClassesFindTheirFontsByName) {
  const int32_t big = p.Font("Big");
  PasteFontClasses(
      "<FontClasses>\r\nTidxFontClasses.Name\tL1031\tL1033\tL9999\r\nButtons\tbig\tMissing\tBig\r\n"
      "Plain\r\n");
  EXPECT_EQ(p.Scalar("SELECT L1031 FROM TidxFontClasses WHERE Name = 'Buttons'").AsLong(), big);
  // A font that is not found: 0 and the seek's error line; a column the table lacks is not read.
  EXPECT_EQ(p.Scalar("SELECT L1033 FROM TidxFontClasses WHERE Name = 'Buttons'").AsLong(), 0);
  EXPECT_EQ(errorLines.size(), 1u);
  EXPECT_EQ(p.Scalar("SELECT L1031 FROM TidxFontClasses WHERE Name = 'Plain'").AsLong(), 0);
  EXPECT_EQ(p.Count("TidxFontClasses"), 2);
}

TEST_F(PasteScripts, EverythingCopiedComesBackAsItWas) {
  const int32_t font = p.Font("Standard", {.fontName = "Tahoma", .size = 9.5, .underline = true, .weight = 700});
  const int32_t big = p.Font("Big", {.fontName = "Arial", .size = 14, .italic = true});
  p.FontClass("Buttons", {{1031, font}, {1049, big}});
  p.FontClass("Labels", {{1049, font}});
  const std::string before = CopyAll();
  p.Exec("DELETE FROM TidxFontClasses").Exec("DELETE FROM TidxFonts").Exec("DELETE FROM TidxTexts");
  p.Exec("DELETE FROM TidxGroups WHERE ID <> ?1", {root});
  PasteAll(before);
  // Labels has no font in L1031: its empty font name is looked up, found nowhere, and reported.
  EXPECT_EQ(errorLines.size(), 1u);
  EXPECT_EQ(CopyAll(), before);
  EXPECT_EQ(p.Scalar("SELECT L1049 FROM TidxFontClasses WHERE Name = 'Buttons'").AsLong(),
            p.Scalar("SELECT ID FROM TidxFonts WHERE Name = 'Big'").AsLong());  // a new font row, found by name
  EXPECT_NE(before.find("Labels\t\tStandard\r\n"), std::string::npos) << before;
  EXPECT_EQ(TextColumn(TextID(GroupID(root, "A"), "t1"), "L1049"), FieldValues::ConvertUnicode2Ansi("Один", "L1049"));
}

}  // namespace
}  // namespace global_scripts
