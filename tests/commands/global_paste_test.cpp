// The paste commands: groups and texts placed by their full names, fonts and font classes, the
// parameter shapes and definition texts that are refused.
#include <gtest/gtest.h>

#include "commands/field_values.h"
#include "commands/value_text.h"
#include "global_command_fixture.h"
#include "platform/vb/number_format.h"

namespace global_command {
namespace {

using vb::Variant;

// Root "UserTexts" > A > B, texts t1 in A and t2 in B; an empty target group T.
class PasteCommand : public GlobalCommand {
 protected:
  void SetUp() override {
    GlobalCommand::SetUp();
    root = p.RootGroup();
    a = p.Group("A", root, {.rename = false});
    b = p.Group("B", a, {.del = false});
    t = p.Group("T");
    t1 = p.Text(a, "t1", {{1031, "Eins"}, {1049, FieldValues::ConvertUnicode2Ansi("Один", "L1049")}},
                {.type = 3, .description = std::string("first")});
    t2 = p.Text(b, "t2", {{1031, "Zwei"}});
  }
  Variant GroupField(int32_t id, const std::string& column) {
    return p.Scalar("SELECT \"" + column + "\" FROM TidxGroups WHERE ID = ?1", {id});
  }
  void PasteBelow(const std::string& text, const std::string& target) {
    Command("paste", List({Variant(text), "<IndexGroups>", Variant(target)}));
  }
  int32_t root = 0, a = 0, b = 0, t = 0, t1 = 0, t2 = 0;
};

TEST_F(PasteCommand, CopiedTreeLandsBelowTheTarget) {
  const std::string copy = Copy(List({"<IndexGroups>", "UserTexts.A"}));
  PasteBelow(copy, "UserTexts.T");
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_TRUE(actualize);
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

TEST_F(PasteCommand, TreesOfAnyDepthAndNamesWithScriptCharacters) {
  int32_t parent = p.Group("O'Neil,@x|y", t);
  const int32_t odd = parent;
  p.Group("sub @PID, z", odd);
  p.Text(odd, "it's @ID|1, 2");
  for (int k = 1; k <= 11; ++k) parent = p.Group("D" + std::to_string(k), parent);
  p.Text(parent, "deep");
  const std::string copy = Copy(List({"<IndexGroups>", "UserTexts.T.O'Neil,@x|y"}));
  PasteBelow(copy, "UserTexts.A.B");
  EXPECT_TRUE(errors.empty()) << FirstError();
  const int32_t odd2 = GroupID(b, "O'Neil,@x|y");
  ASSERT_NE(odd2, 0);
  EXPECT_NE(GroupID(odd2, "sub @PID, z"), 0);
  EXPECT_NE(TextID(odd2, "it's @ID|1, 2"), 0);
  int32_t walk = odd2;
  for (int k = 1; k <= 11; ++k) walk = GroupID(walk, "D" + std::to_string(k));
  EXPECT_NE(TextID(walk, "deep"), 0);
}

// One transaction: a paste that meets a refusal leaves the project as it was.
TEST_F(PasteCommand, AConflictUndoesTheWholePaste) {
  const std::string copy = Copy(List({"<IndexGroups>", "UserTexts.A"}));
  PasteBelow(copy, "UserTexts.T");
  p.Exec("UPDATE TidxTexts SET L1031 = 'kept' WHERE ParentID = ?1", {GroupID(t, "A")});
  const std::string before = Snapshot();
  PasteBelow(Copy(List({"<IndexGroups>", "UserTexts.A"})), "UserTexts.T");
  // The group is refused by the database (same name below T), the texts by their script.
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[0].substr(errors[0].find(": ")), ": Error inserting Index text Group: A");
  EXPECT_EQ(notices.back(), "Nothing was changed: the paste command was undone");
  EXPECT_FALSE(actualize);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PasteCommand, PathThatLeadsNowhereAddsNothing) {
  const std::string text =
      "<IndexGroups>\r\nFullName\tTidxGroups.Name\r\nA.Z\tZ\r\nQ.R\tR\r\n\r\n"
      "<IndexTexts>\r\nFullName\tTidxTexts.Name\r\nQ.R.x\tx\r\nplain\tplain\r\n";
  p.Group("A", t);
  const std::string before = Snapshot();
  PasteBelow(text, "UserTexts.T");
  // The group and the text whose path fails: the walk's line, then the script's own.
  const std::vector<std::string> expected = {
      "Error 513 in script line 1: Error inserting Index text Group: Q.R",
      "Error 513 in script line 2: Error inserting Index text Group: Q.R",
      "Error 513 in script line 1: Error inserting Index text: Q.R.x",
      "Error 513 in script line 2: Error inserting Index text: Q.R.x",
  };
  EXPECT_EQ(errors, expected);
  EXPECT_EQ(Snapshot(), before);
  // Without them the rest goes in: a one-level name goes straight below the target.
  PasteBelow(
      "<IndexGroups>\r\nFullName\tTidxGroups.Name\r\nA.Z\tZ\r\n<IndexTexts>\r\nFullName\tTidxTexts.Name\r\nplain\t"
      "plain\r\n",
      "UserTexts.T");
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_NE(GroupID(GroupID(t, "A"), "Z"), 0);
  EXPECT_NE(TextID(t, "plain"), 0);
}

TEST_F(PasteCommand, ShapesChooseTheTargetAndTheRefresh) {
  const std::string texts = Copy(List({"<IndexTexts>", "UserTexts.A.t1"}));  // "<Indextexts>", no FullName
  // Two elements: below the root user group, without the message and the rebuild.
  Command("paste", List({Variant(texts), "<IndexTexts>"}));
  EXPECT_NE(TextID(root, "t1"), 0);
  EXPECT_FALSE(actualize);
  // A target by full name: the message and the rebuild, unless element 6 asks for none.
  Command("paste", List({Variant(texts), "<IndexGroups>", "UserTexts.T", false, "from the studio", Variant(), true}));
  EXPECT_NE(TextID(t, "t1"), 0);
  EXPECT_FALSE(actualize);
  Command("paste", List({Variant(texts), "<IndexGroups>", "usertexts.a.b"}));
  EXPECT_NE(TextID(b, "t1"), 0);
  EXPECT_TRUE(actualize);
  // The current view: a user text group of the editor.
  inst->PID = "IDXU" + std::to_string(a) + "/0/0/1";
  Command("paste", Variant(texts));
  EXPECT_FALSE(errors.empty());  // A holds t1 already: nothing is inserted, so no rebuild
  EXPECT_FALSE(actualize);
  p.Exec("DELETE FROM TidxTexts WHERE ParentID = ?1", {a});
  Command("paste", List({Variant(texts)}));
  EXPECT_NE(TextID(a, "t1"), 0);
  EXPECT_TRUE(actualize);
  EXPECT_TRUE(errors.empty()) << FirstError();
}

TEST_F(PasteCommand, BadInputChangesNothing) {
  const std::string texts = Copy(List({"<IndexGroups>", "UserTexts.A"}));
  const std::string header = "<IndexTexts>\r\nFullName\tTidxTexts.Name\tTidxTexts.L1031\r\n";
  struct Case {
    Variant params;
    std::string error;
  } cases[] = {
      // A target that is not there stops: nothing goes to the top level.
      {List({Variant(texts), "<IndexGroups>", "UserTexts.Nowhere"}),
       "Error 513 in script line 2: Index text group not found: UserTexts.Nowhere"},
      // Cut in the middle of a quoted value.
      {List({Variant(header + "A.x\tx\t\"cut"), "<IndexTexts>", "UserTexts.T"}),
       "Error 5 in command paste: the definition text is not as a copy writes it: line 3 of <IndexTexts>: a quotation "
       "mark is never closed"},
      // Cut in the middle of a record.
      {List({Variant(header + "x\tx\tfine\r\ny\ty"), "<IndexTexts>", "UserTexts.T"}),
       "Error 5 in command paste: the definition text is not as a copy writes it: line 4 of <IndexTexts>: 2 values "
       "for 3 field names"},
      {List({Variant(header + "x\tx\tfine\tmore\r\n"), "<IndexTexts>", "UserTexts.T"}),
       "Error 5 in command paste: the definition text is not as a copy writes it: line 3 of <IndexTexts>: 4 values "
       "for 3 field names"},
      {List({Variant("<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.Colour\r\nx\tred\r\n"), "<IndexTexts>", "UserTexts.T"}),
       "Error 5 in command paste: the header of <IndexTexts> names 'TidxTexts.Colour', which is no column of "
       "TidxTexts"},
      {List({Variant("<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.ID\r\nx\t 7\r\n"), "<IndexTexts>", "UserTexts.T"}),
       "Error 5 in command paste: the header of <IndexTexts> names 'TidxTexts.ID', which is no column of TidxTexts"},
      // A pasted row's parent is the target's, never one the text names.
      {List({Variant("<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.ParentID\r\nx\t1\r\n"), "<IndexTexts>", "UserTexts.T"}),
       "Error 5 in command paste: the header of <IndexTexts> names 'TidxTexts.ParentID', which is no column of "
       "TidxTexts"},
      {List({Variant("<IndexGroups>\r\nFullName\tTidxGroups.Name\tTidxGroups.parentid\r\nG\tG\t1\r\n"), "<IndexGroups>",
             "UserTexts.T"}),
       "Error 5 in command paste: the header of <IndexGroups> names 'TidxGroups.parentid', which is no column of "
       "TidxGroups"},
      {List({Variant("<IndexTexts>\r\nName\r\nx\r\n"), "<IndexTexts>", "UserTexts.T"}),
       "Error 5 in command paste: the header of <IndexTexts> names 'Name', which is no column of TidxTexts"},
      {List({Variant("<Fonts>\r\nTidxFonts.FontName\r\nArial\r\n"), "<Fonts>"}),
       "Error 5 in command paste: the header of <Fonts> lacks the field TidxFonts.Name"},
      {List({Variant("<Fonts>\r\nTidxFonts.Name\tTidxFonts.Italic\r\nx\t\r\n"), "<Fonts>"}),
       "Error 13 in script line 2: Error inserting Font: x"},
      {List({Variant(texts), "<Things>", "UserTexts.T"}),
       "Error 5 in command paste: '<Things>' is no tag of the definition text"},
      {List({Variant(texts), Variant(vb::Null)}), "Error 13 in command paste: parameter 1 (tag) is Null"},
      {List({Variant(texts), "<IndexGroups>", "UserTexts.T", false, "", Variant(), "maybe"}),
       "Error 13 in command paste: parameter 6 (no-refresh flag) is no truth value"},
      {List({}), "Error 5 in command paste: the parameters hold no definition text"},
      {Variant(vb::Null), "Error 13 in command paste: parameter 0 (definition text) is Null"},
      // The editor's view is no user text group (here: not initialised).
      {Variant(texts),
       "Error 5 in command paste: the current view (none) is no user text group, font or font-class view: name the "
       "target in the parameters"},
  };
  const std::string before = Snapshot();
  for (const Case& k : cases) {
    EXPECT_TRUE(Command("paste", k.params).IsEmpty());
    EXPECT_EQ(FirstError(), k.error);
    EXPECT_FALSE(actualize) << k.error;
    EXPECT_EQ(Snapshot(), before) << k.error;
  }
}

class FontPasteCommand : public GlobalCommand {
 protected:
  FontPasteCommand() : GlobalCommand({1031, 1033}) {}
  void PasteFonts(const std::string& text) { Command("paste", List({Variant(text), "<Fonts>"})); }
};

TEST_F(FontPasteCommand, FontsTakeDefaultsForWhatTheRecordLacks) {
  PasteFonts("<Fonts>\r\nTidxFonts.Name\r\nBare\r\n\r\n");
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_EQ(
      p.Scalar("SELECT FontName || ' ' || Size || ' ' || Italic || CharSet || Strikethrough || Underline || ' ' || "
               "Weight FROM TidxFonts WHERE Name = 'Bare'")
          .AsString(),
      "Arial 8 0000 400");
  // The same name again: the database refuses it and the script's error text names the font.
  PasteFonts("<Fonts>\r\nTidxFonts.Name\tTidxFonts.Size\r\nbare\t 12\r\n");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].substr(errors[0].find(": ")), ": Error inserting Font: bare");
  EXPECT_EQ(p.Count("TidxFonts"), 1);
}

TEST_F(FontPasteCommand, SizesKeepTheirFractionUnderAnyNumberFormat) {
  p.Font("Small", {.size = 7.5});
  const std::string copy = Copy(Variant("<Fonts>"));
  p.Exec("DELETE FROM TidxFonts");
  vb::NumberFormatScope german(",", ".");
  PasteFonts(copy);
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_EQ(ValueText::TextOf(p.Scalar("SELECT Size FROM TidxFonts WHERE Name = 'Small'")), "7.5");
}

// A size that is no number (or none at all) refuses the paste; it is not stored as 0.
TEST_F(FontPasteCommand, ASizeThatIsNoNumberRefusesThePaste) {
  struct Case {
    const char* size;
    const char* stored;  // "" when refused
  } cases[] = {{"abc", ""}, {"", ""}, {" - ", ""}, {" 12", "12"}, {".5", ".5"}, {"-2", "-2"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.size + "]");
    const std::string name = "F" + std::to_string(++n);
    PasteFonts("<Fonts>\r\nTidxFonts.Name\tTidxFonts.Size\r\n" + name + "\t" + c.size + "\r\n");
    const vb::Variant size = p.Scalar("SELECT Size FROM TidxFonts WHERE Name = ?1", {Variant(name)});
    if (*c.stored) {
      EXPECT_TRUE(errors.empty()) << FirstError();
      EXPECT_EQ(ValueText::TextOf(size), c.stored);
    } else {
      EXPECT_EQ(FirstError(), "Error 13 in script line 2: Error inserting Font: " + name);
      EXPECT_TRUE(size.IsNull() || size.IsEmpty()) << ValueText::TextOf(size);
    }
  }
}

TEST_F(FontPasteCommand, FontClassesFindTheirFontsByName) {
  const int32_t big = p.Font("Big");
  Command("paste", List({"<FontClasses>\r\nTidxFontClasses.Name\tL1031\tL1033\tL9999\r\nButtons\tbig\t\tBig\r\n"
                         "Plain\t\t\t\r\n",
                         "<FontClasses>"}));
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_EQ(p.Scalar("SELECT L1031 FROM TidxFontClasses WHERE Name = 'Buttons'").AsLong(), big);
  // No font in a language: 0; a language the project lacks is left out, and said so.
  EXPECT_EQ(p.Scalar("SELECT L1033 FROM TidxFontClasses WHERE Name = 'Buttons'").AsLong(), 0);
  EXPECT_EQ(notices, std::vector<std::string>{"<FontClasses>: the project has no language 9999 (L9999): its values "
                                              "are left out"});
  EXPECT_EQ(p.Count("TidxFontClasses"), 2);
  // A font that is not there refuses the paste.
  Command("paste", List({"<FontClasses>\r\nTidxFontClasses.Name\tL1031\r\nMore\tMissing\r\n", "<FontClasses>"}));
  EXPECT_EQ(FirstError(), "Error 513 in script line 3: The font Missing of the font class More (L1031) is not there");
  EXPECT_EQ(p.Count("TidxFontClasses"), 2);
}

TEST_F(PasteCommand, EverythingCopiedComesBackAsItWas) {
  const int32_t font = p.Font("Standard", {.fontName = "Tahoma", .size = 9.5, .underline = true, .weight = 700});
  const int32_t big = p.Font("Big", {.fontName = "Arial", .size = 14, .italic = true});
  p.FontClass("Buttons", {{1031, font}, {1049, big}});
  p.FontClass("Labels", {{1049, font}});
  p.Text(t, "awkward \"quoted\"", {{1031, " lead\ttab \"q\" "}, {1049, ""}}, {.description = std::string("<Fonts>")});
  inst->PID = "IDX0";
  const std::string before = Copy();
  p.Exec("DELETE FROM TidxFontClasses").Exec("DELETE FROM TidxFonts").Exec("DELETE FROM TidxTexts");
  p.Exec("DELETE FROM TidxGroups WHERE ID <> ?1", {root});
  Command("paste", Variant(before));
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_TRUE(actualize);
  EXPECT_EQ(Copy(), before);
  EXPECT_EQ(p.Scalar("SELECT L1049 FROM TidxFontClasses WHERE Name = 'Buttons'").AsLong(),
            p.Scalar("SELECT ID FROM TidxFonts WHERE Name = 'Big'").AsLong());  // a new font row, found by name
  EXPECT_NE(before.find("Labels\t\tStandard\r\n"), std::string::npos) << before;
  EXPECT_EQ(TextColumn(TextID(GroupID(root, "A"), "t1"), "L1049"), FieldValues::ConvertUnicode2Ansi("Один", "L1049"));
}

// Another project with other languages: the columns are paired by name.
TEST_F(PasteCommand, BetweenProjectsColumnsArePairedByName) {
  const std::string copy = Copy(List({"<IndexGroups>", "UserTexts.A"}));
  fixture::ProjectBuilder other({1033, 1031});
  const int32_t target = other.Group("In");
  auto there = std::make_shared<CInstance>();
  there->sProjectFile = other.Path();
  std::swap(inst, there);
  Command("paste", List({Variant(copy), "<IndexGroups>", "UserTexts.In"}));
  std::swap(inst, there);
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_EQ(notices, std::vector<std::string>{"<IndexTexts>: the project has no language 1049 (TidxTexts.L1049): its "
                                              "values are left out"});
  const vb::Variant a2 = other.Scalar("SELECT ID FROM TidxGroups WHERE ParentID = ?1 AND Name = 'A'", {target});
  ASSERT_FALSE(a2.IsEmpty());
  EXPECT_EQ(other.Scalar("SELECT L1031 FROM TidxTexts WHERE ParentID = ?1 AND Name = 't1'", {a2}).AsString(), "Eins");
  EXPECT_TRUE(other.Scalar("SELECT L1033 FROM TidxTexts WHERE ParentID = ?1 AND Name = 't1'", {a2}).IsNull());
}

// Characters a language's code page lacks are stored as "?" and reported, naming text and language.
TEST_F(PasteCommand, LostCharactersAreReported) {
  const std::string text =
      "<IndexTexts>\r\nFullName\tTidxTexts.Name\tTidxTexts.L1031\tTidxTexts.L1049\r\n"
      "x\tx\tStopp 😀\tÄrger\r\ny\ty\tGut\tДа\r\n";
  PasteBelow(text, "UserTexts.T");
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "Index text x, language 1031 (code page 1252): the characters \"😀\" cannot be stored and "
                         "became \"?\"",
                         "Index text x, language 1049 (code page 1251): the characters \"Ä\" cannot be stored and "
                         "became \"?\""}));
  EXPECT_EQ(TextColumn(TextID(t, "x"), "L1031"), "Stopp ?");
  EXPECT_EQ(TextColumn(TextID(t, "y"), "L1049"), FieldValues::ConvertUnicode2Ansi("Да", "L1049"));
}

}  // namespace
}  // namespace global_command
