// The copy commands' and the name lookup's scripts on a small project.
#include "global_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "commands/field_values.h"

namespace global_scripts {
namespace {

using Names = std::vector<std::string>;
using vb::Variant;

// Root user group "UserTexts" > B > C, with t0 in the root, t1 in B and t2 in C; a message group
// M below B holds a text of its own.
class CopyScripts : public GlobalScripts {
 protected:
  void SetUp() override {
    root = p.RootGroup();
    b = p.Group("B");
    c = p.Group("C", b);
    m = p.Group("M", b, {.type = fixture::kind::Message});
    t0 = p.Text(root, "t0", {{1031, "Null"}});
    // The Russian text is stored in the ANSI form that ConvertUnicode2Ansi gives for L1049; the
    // copies below are expected to hand it back as readable "Один".
    t1 = p.Text(b, "t1", {{1031, "Eins"}, {1049, FieldValues::ConvertUnicode2Ansi("Один", "L1049")}});
    // The inner quotes make the copy quote the whole field, which
    // GroupCopyWritesEveryColumnButTheIDsAndUnicodeTexts checks.
    t2 = p.Text(c, "t2", {{1031, "Zwei \"zwei\""}});
    p.Text(m, "m1");
    GlobalScripts::SetUp();
  }
  int32_t root = 0, b = 0, c = 0, m = 0, t0 = 0, t1 = 0, t2 = 0;
};

// Names in a copy drop the prefix returned as firstName, so UserTexts.B.C becomes "B.C" when B is
// copied. The root has no parent, yet its prefix is "UserTexts." too: copied alone it is a row
// with an empty name, and with sub-groups it has no row, though its text t0 stays. The message
// group M and its text m1 appear only when M itself is copied, not in the copies of B or the root.
TEST_F(CopyScripts, GroupCopiesNameRowsRelativeToTheParent) {
  struct Case {
    const char* what;
    int32_t group;
    bool nonHierarchical;
    // Both expected lists are in sorted order, as Column returns them: "B.C.t2" precedes "B.t1"
    // because "C" sorts before "t".
    Names groups;
    Names texts;
  } cases[] = {
      {"B with sub-groups", b, false, {"B", "B.C"}, {"B.C.t2", "B.t1"}},
      {"B alone", b, true, {"B"}, {"B.t1"}},
      {"root with sub-groups", root, false, {"B", "B.C"}, {"B.C.t2", "B.t1", "t0"}},
      {"root alone", root, true, {""}, {"t0"}},
      {"message group alone", m, true, {"M"}, {"M.m1"}},
  };
  for (const Case& k : cases) {
    GroupCopy copy = CopyGroup(k.group, k.nonHierarchical);
    EXPECT_EQ(copy.firstName, k.group == m ? "UserTexts.B." : "UserTexts.") << k.what;
    EXPECT_EQ(Column(cGl, "IndexGroups", copy.text, "FullName"), k.groups) << k.what;
    EXPECT_EQ(Column(cGl, "IndexTexts", copy.text, "FullName"), k.texts) << k.what;
  }
  // The streamed message is evaluated only when the check fails, so front() is not reached on an
  // empty vector.
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
}

TEST_F(CopyScripts, GroupCopyWritesEveryColumnButTheIDsAndUnicodeTexts) {
  GroupCopy copy = CopyGroup(b, false);
  const std::string header = "FullName\tTidxGroups.Name\tTidxGroups.Type\tTidxGroups.Rename\tTidxGroups.Delete\r\n";
  EXPECT_NE(copy.text.find("<IndexGroups>\r\n" + header), std::string::npos) << copy.text;
  // Numbers carry a leading blank where a minus sign would stand, as in " 0" for the type; the
  // flag columns are written as -1 or 0 without one.
  EXPECT_NE(copy.text.find("B.C\tC\t 0\t-1\t-1\r\n"), std::string::npos) << copy.text;
  EXPECT_NE(copy.text.find("<IndexTexts>\r\nFullName\tTidxTexts.Name\tTidxTexts.Type\tTidxTexts.Description\t"
                           "TidxTexts.ParamNames\tTidxTexts.L1031\tTidxTexts.L1049\r\n"),
            std::string::npos)
      << copy.text;
  EXPECT_NE(copy.text.find("B.t1\tt1\t 0\t\t\tEins\tОдин\r\n"), std::string::npos) << copy.text;
  // A field containing quotes is wrapped in quotes and its own are doubled: Zwei "zwei" becomes
  // "Zwei ""zwei""".
  EXPECT_NE(copy.text.find("\t\"Zwei \"\"zwei\"\"\"\t"), std::string::npos) << copy.text;
}

// Both section tags are still written, each followed by an empty line instead of a header. The run
// leaves a single error line, and parsing such a section yields Null rather than an empty array.
TEST_F(CopyScripts, GroupThatIsNotThereGivesEmptySections) {
  GroupCopy copy = CopyGroup(9999, false);
  EXPECT_EQ(copy.text, "<IndexGroups>\r\n\r\n<IndexTexts>\r\n\r\n");
  ASSERT_EQ(errorLines.size(), 1u);
  EXPECT_EQ(errorLines[0], "Error 513 in script line 1: ");
  EXPECT_TRUE(cGl.DefinitionFromCSVToArray(std::string_view("IndexGroups"), std::string_view(copy.text)).IsNull());
}

// Full names span nine levels: UserTexts.B.C.D1 ... D6 is the deepest group they name whole.
TEST_F(CopyScripts, CopyNamesGroupsNineLevelsDeep) {
  int32_t parent = c;
  Names groups = {"B", "B.C"};
  Names texts = {"B.C.t2", "B.t1"};
  std::string path = "B.C";
  for (int k = 1; k <= 6; ++k) {
    // Each pass hangs the new group below the previous one, so after k = 2 the path is "B.C.D1.D2"
    // and its text is "B.C.D1.D2.x2".
    parent = p.Group("D" + std::to_string(k), parent);
    path += ".D" + std::to_string(k);
    p.Text(parent, "x" + std::to_string(k));
    groups.push_back(path);
    texts.push_back(path + ".x" + std::to_string(k));
  }
  // The names were collected level by level, while Column returns them sorted.
  std::sort(groups.begin(), groups.end());
  std::sort(texts.begin(), texts.end());
  GroupCopy copy = CopyGroup(b, false);
  EXPECT_EQ(Column(cGl, "IndexGroups", copy.text, "FullName"), groups);
  EXPECT_EQ(Column(cGl, "IndexTexts", copy.text, "FullName"), texts);
}

TEST_F(CopyScripts, TextsByIDHaveNoFullName) {
  std::string text = CopyTextsByID({t2, t1});
  // Finding the header at position 0 means the copy starts with it. The tag is spelled
  // "Indextexts" here, yet the section is found below as "IndexTexts", so section names match
  // without regard to case.
  EXPECT_EQ(text.rfind("<Indextexts>\r\nTidxTexts.Name\tTidxTexts.Type\tTidxTexts.Description\tTidxTexts.ParamNames\t"
                       "TidxTexts.L1031\tTidxTexts.L1049\r\n",
                       0),
            0u)
      << text;
  Variant records = cGl.DefinitionFromCSVToArray(std::string_view("IndexTexts"), std::string_view(text));
  ASSERT_TRUE(records.IsArray());
  std::string name;
  ASSERT_TRUE(cGl.GetParameterValue(records[0], "TidxTexts.Name", name));
  EXPECT_EQ(name, "t2");  // in the order of the list
  EXPECT_TRUE(cGl.GetParameterValue(records[1], "TidxTexts.L1049", name));
  EXPECT_EQ(name, "Один");
  // Asking for a field that the header lacks returns false.
  EXPECT_FALSE(cGl.GetParameterValue(records[1], "FullName", name));
}

class FontCopyScripts : public GlobalScripts {
 protected:
  // These languages decide the L1031 and L1033 columns expected in the font class copies.
  FontCopyScripts() : GlobalScripts({1031, 1033}) {}
  void SetUp() override {
    standard = p.Font("Standard", {.fontName = "Arial", .size = 10});
    big = p.Font("Big", {.fontName = "Tahoma", .size = 14.5, .italic = true, .weight = 700});
    buttons = p.FontClass("Buttons", {{1031, standard}, {1033, big}});
    loose = p.FontClass("Loose", {{1031, 4711}});  // an ID that names no font
    GlobalScripts::SetUp();
  }
  int32_t standard = 0, big = 0, buttons = 0, loose = 0;
};

TEST_F(FontCopyScripts, FontsAllAndByID) {
  const std::string header =
      "<Fonts>\r\nTidxFonts.Name\tTidxFonts.FontName\tTidxFonts.Size\tTidxFonts.CharSet\tTidxFonts.Italic\t"
      "TidxFonts.Strikethrough\tTidxFonts.Underline\tTidxFonts.Weight\r\n";
  // Standard comes before Big, so the rows are not sorted by name. The size 14.5 keeps its decimal
  // point.
  EXPECT_EQ(CopyAllFonts(),
            header + "Standard\tArial\t 10\t 0\t0\t0\t0\t 400\r\nBig\tTahoma\t 14.5\t 0\t-1\t0\t0\t 700\r\n");
  EXPECT_EQ(CopyFontsByID({big}), header + "Big\tTahoma\t 14.5\t 0\t-1\t0\t0\t 700\r\n");
  EXPECT_TRUE(errorLines.empty());
}

// The language columns hold font names in place of font IDs. For Loose, 4711 matches no font and
// 1033 has no entry, so both fields are empty, but the class keeps its row.
TEST_F(FontCopyScripts, FontClassesCarryFontNames) {
  EXPECT_EQ(CopyFontClasses(),
            "<FontClasses>\r\nTidxFontClasses.Name\tL1031\tL1033\r\nButtons\tStandard\tBig\r\nLoose\t\t\r\n");
  const std::vector<int32_t> ids = {loose};
  EXPECT_EQ(CopyFontClasses(&ids), "<FontClasses>\r\nTidxFontClasses.Name\tL1031\tL1033\r\nLoose\t\t\r\n");
  EXPECT_TRUE(errorLines.empty());
}

TEST_F(CopyScripts, LookUpByFullNameOrName) {
  // The name combines the characters that matter to SQL text or to script lines: quote, comma, "@"
  // and "|".
  const int32_t odd = p.Group("O'Neil,@x|y", b);
  const int32_t oddText = p.Text(odd, "it's @ID");
  const int32_t font = p.Font("Sans 'quoted'");
  struct Case {
    const char* tag;
    std::string name;
    int32_t id;
  } cases[] = {
      {"<IndexGroups>", "UserTexts", root},
      {"<IndexGroups>", "UserTexts.B.C", c},
      {"<IndexGroups>", "usertexts.b.c", c},  // names compare as the database compares text
      {"<IndexGroups>", "UserTexts.B.O'Neil,@x|y", odd},
      {"<IndexTexts>", "UserTexts.B.t1", t1},
      {"<IndexTexts>", "UserTexts.t0", t0},
      {"<IndexTexts>", "UserTexts.B.O'Neil,@x|y.it's @ID", oddText},
      {"<Fonts>", "Sans 'quoted'", font},
      {"<IndexGroups>", "B.C", 0},
      {"<IndexGroups>", "UserTexts.B.t1", 0},
      {"<IndexTexts>", "UserTexts.B", 0},
      {"<Fonts>", "x' OR '1'='1", 0},
  };
  for (const Case& k : cases) {
    // Cleared for each case, so that the count below belongs to this one lookup.
    errorLines.clear();
    EXPECT_EQ(LookUp(k.tag, k.name), k.id) << k.tag << " " << k.name;
    // A name that names nothing leaves the read's error line.
    EXPECT_EQ(errorLines.size(), k.id == 0 ? 1u : 0u) << k.name;
  }
  // Any other tag runs an empty query: 0 and an error line.
  errorLines.clear();
  EXPECT_EQ(LookUp("<Other>", "UserTexts"), 0);
  EXPECT_EQ(errorLines.size(), 1u);
}

// A name written into the statement as a quoted literal is not safe, whatever its quotes: the
// line is split at "|" before anything else, and "@" inside the literal is a parameter reference.
TEST_F(CopyScripts, NamesInStatementTextDoNotSurvive) {
  for (const std::string name : {"a|b", "Motor@1"}) {
    const int32_t g = p.Group(name, b);
    std::string literal;
    // Quotes are doubled as an SQL literal needs. Neither name contains one, so the literal is the
    // plain full name and only "|" or "@" can upset the line.
    for (char ch : "UserTexts.B." + name) literal += ch == '\'' ? std::string("''") : std::string(1, ch);
    Reset();
    // With "a|b" the split cuts the statement off after 'UserTexts.B.a; with "Motor@1" the part
    // from "@" on is read as a parameter.
    Run({"SQL | 1 | SELECT TidxGroups_8.ID " + kGroupJoin + "WHERE " + GroupFullName() + " = '" + literal + "'",
         "Read | 1 | ID | @ID "});
    // An empty @ID means that the Read found no row to take an ID from.
    EXPECT_TRUE(Get("@ID").IsEmpty()) << name;
    EXPECT_EQ(LookUp("<IndexGroups>", "UserTexts.B." + name), g) << name;  // as a parameter it is found
  }
}

}  // namespace
}  // namespace global_scripts
