// The global commands that change rows: rename, delete, group text update and add language.
#include <gtest/gtest.h>

#include "commands/field_values.h"
#include "commands/value_text.h"
#include "global_command_fixture.h"
#include "platform/db/catalog.h"
#include "support/column_checks.h"

namespace global_command {
namespace {

using vb::Variant;

// Root "UserTexts" > B > C and a message group M below B; texts t0 (root), t1 (B), t2 (C), m1 (M)
// and a system text s1 of type 5 in B; a font used by a font class.
class ChangeCommand : public GlobalCommand {
 protected:
  // The base SetUp creates the inst that Command hands to each command. The two font classes
  // overlap: Buttons uses font in both languages, Labels only in L1049, so deleting font must
  // clear one column of Labels and leave the other.
  void SetUp() override {
    GlobalCommand::SetUp();
    root = p.RootGroup();
    b = p.Group("B");
    c = p.Group("C", b);
    m = p.Group("M", b, {.type = fixture::kind::Message});
    t0 = p.Text(root, "t0");
    t1 = p.Text(b, "t1", {{1031, "Eins"}, {1049, "x"}});
    t2 = p.Text(c, "t2");
    m1 = p.Text(m, "m1");
    s1 = p.Text(b, "s1", {}, {.type = 5});
    font = p.Font("Standard");
    other = p.Font("Other");
    fontClass = p.FontClass("Buttons", {{1031, font}, {1049, font}});
    p.FontClass("Labels", {{1031, other}, {1049, font}});
  }
  // Counts the whole table, so the root and the message group M are included: 4 after SetUp.
  int64_t Groups() { return p.Count("TidxGroups"); }
  int64_t Texts() { return p.Count("TidxTexts"); }
  // Reads by ID and not by path, so a test can tell a renamed row from one that was deleted and
  // created anew.
  std::string GroupName(int32_t id) {
    return ValueText::TextOf(p.Scalar("SELECT Name FROM TidxGroups WHERE ID = ?1", {id}));
  }

  // 0 means that there is no such row, the same value TextID returns for a name it cannot find.
  int32_t root = 0, b = 0, c = 0, m = 0, t0 = 0, t1 = 0, t2 = 0, m1 = 0, s1 = 0, font = 0, other = 0, fontClass = 0;
};

// The cases share one database and run in order: the second finds the group under the name the
// first gave it. "m" is refused because its sibling M differs only in case, while MOTORS for
// Motors passes, since a group does not clash with itself.
TEST_F(ChangeCommand, RenameKeepsTheGroupNameRules) {
  const int32_t fixed = p.Group("Fixed", b, {.rename = false});
  struct Case {
    std::string group;
    std::string newName;
    int32_t id;
    std::string result;
    std::string error;
  } cases[] = {
      {"UserTexts.B.C", "Motors", c, "Motors", ""},
      {"UserTexts.B.Motors", "MOTORS", c, "MOTORS", ""},  // a change of case alone
      {"UserTexts.B.MOTORS", "m", c, "MOTORS",
       "Error 513 in script line 5: Another group beside UserTexts.B.MOTORS is named m already"},
      {"UserTexts.B.MOTORS", "", c, "MOTORS", "Error 5 in command rename: the new name of UserTexts.B.MOTORS is empty"},
      {"UserTexts.B.MOTORS", "a.b", c, "MOTORS", "Error 5 in command rename: the new name 'a.b' holds a \".\""},
      {"UserTexts.B.Fixed", "Free", fixed, "Fixed",
       "Error 513 in script line 2: The Index text group UserTexts.B.Fixed may not be renamed"},
      {"UserTexts", "Root", root, "UserTexts",
       "Error 513 in script line 2: The Index text group UserTexts may not be renamed"},
      {"UserTexts.Nowhere", "X", 0, "", "Error 513 in script line 2: Index text group not found: UserTexts.Nowhere"},
  };
  for (const Case& k : cases) {
    Command("rename", List({Variant(k.group), Variant(k.newName)}));
    // An id of 0 marks the case whose group does not exist, so there is no row to read and only
    // the error line is checked.
    if (k.id) {
      EXPECT_EQ(GroupName(k.id), k.result) << k.group << " -> " << k.newName;
    }
    EXPECT_EQ(FirstError(), k.error.empty() ? "(no error)" : k.error) << k.group << " -> " << k.newName;
  }
  // Renaming children, whether done or refused, must leave the parent's own name alone.
  EXPECT_EQ(GroupName(b), "B");
  // Quotes, blanks and "@" are legal in a name; a "." is not, because it separates the parts of a
  // full name.
  Command("rename", List({"UserTexts.B", "Bee's @ID"}));
  EXPECT_EQ(GroupName(b), "Bee's @ID");
  // Other shapes do nothing but say so.
  for (const Variant& params : {Variant("UserTexts.B"), List({"UserTexts.B"}), List({"UserTexts.B", "x", "y"})}) {
    Command("rename", params);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(GroupName(b), "Bee's @ID");
  }
}

// Twelve more levels are hung below C, so a delete that stops at some fixed depth leaves rows
// behind and fails the counts.
TEST_F(ChangeCommand, DeleteOfAGroupTakesItsWholeTreeWithFlagsAndLinks) {
  int32_t parent = c;
  for (int k = 1; k <= 12; ++k) {
    parent = p.Group("D" + std::to_string(k), parent);
    p.Text(parent, "x");
  }
  const int32_t deep = p.Text(parent, "deep");
  // One flagged text sits near the top of the tree, one at its bottom and one outside it. Only the
  // row of t0 may remain.
  p.Flags(t1, 1031, 4).Flags(deep, 1049, 1).Flags(t0, 1031, 2);
  const int32_t form = p.Form("F");
  p.Link(deep, p.Control(form, "B1")).Link(t0, p.Control(form, "B2"));
  Command("delete", List({"<IndexGroups>", "UserTexts.B"}));
  EXPECT_TRUE(errors.empty()) << FirstError();
  // B, C, the message group M and every level below, with every text in them.
  EXPECT_EQ(Groups(), 1);
  // 18 texts existed before: five from SetUp, twelve named x and deep. The system text s1 goes
  // with its group, although a delete that names it directly is refused.
  EXPECT_EQ(Texts(), 1);
  EXPECT_EQ(TextID(root, "t0"), t0);
  // group_concat joins the IDs of all rows left, so equality with the one ID proves both that t0's
  // row is still there and that no other row is.
  EXPECT_EQ(p.Scalar("SELECT group_concat(TextID) FROM TidxTextFlags").AsString(), std::to_string(t0));
  EXPECT_EQ(p.Scalar("SELECT group_concat(TextID) FROM TidxConnections").AsString(), std::to_string(t0));
}

// Kept lies two levels below B, so the refusal of B shows that the whole tree is checked, not just
// the group named or its direct children.
TEST_F(ChangeCommand, DeleteRefusesWhatItMustNotTouch) {
  p.Group("Kept", c, {.del = false});
  struct Case {
    Variant params;
    std::string error;
  } cases[] = {
      {List({"<IndexGroups>", "UserTexts"}),
       "Error 513 in script line 5: Error deleting Index text group: UserTexts (it, or a group below it, may not be "
       "deleted)"},
      {List({"<IndexGroups>", "UserTexts.B"}),  // a group below it may not be deleted
       "Error 513 in script line 5: Error deleting Index text group: UserTexts.B (it, or a group below it, may not "
       "be deleted)"},
      {List({"<IndexGroups>", "UserTexts.B.M"}),
       "Error 513 in script line 2: Error deleting Index text group: UserTexts.B.M (no user text group)"},
      {List({"<IndexTexts>", "UserTexts.B.s1"}),
       "Error 513 in script line 2: Error deleting Index text : UserTexts.B.s1"},
      {List({"<Fonts>", "Nothing"}), "Error 513 in script line 2: Font not found: Nothing"},
      {List({"<Other>", "UserTexts.B"}), "Error 5 in command delete: '<Other>' is no tag of the definition text"},
      {List({"<IndexTexts>"}), "Error 5 in command delete: delete takes a tag and a name"},
      {Variant("<IndexTexts>"), "Error 5 in command delete: delete takes a tag and a name"},
      {List({"<IndexTexts>", Variant(vb::Null)}), "Error 13 in command delete: parameter 1 (name) is Null"},
  };
  // Taken once, after Kept was added. Since no case may change anything, each is compared with
  // this same state, and a delete that was half done before its error would show up.
  const std::string before = Snapshot();
  for (const Case& k : cases) {
    Command("delete", k.params);
    EXPECT_EQ(FirstError(), k.error);
    EXPECT_EQ(Snapshot(), before) << k.error;
  }
}

TEST_F(ChangeCommand, DeleteOfATextAFontAndAFontClass) {
  p.Flags(t1, 1049, 8);
  p.Link(t1, p.Control(p.Form("F"), "B1"));
  Command("delete", List({"<IndexTexts>", "UserTexts.B.t1"}));
  EXPECT_EQ(TextID(b, "t1"), 0);
  // SetUp made five texts and only t1 is gone.
  EXPECT_EQ(Texts(), 4);
  EXPECT_EQ(p.Count("TidxTextFlags"), 0);
  EXPECT_EQ(p.Count("TidxConnections"), 0);
  // The class is stored as Buttons, so the lookup ignores case. The two values after the name must
  // not hinder the delete.
  Command("delete", List({"<FontClasses>", "buttons", false, "deleted by the studio"}));
  EXPECT_EQ(p.Count("TidxFontClasses"), 1);
  // A deleted font leaves the font classes without a font in its languages, and no ID is reused.
  Command("delete", List({"<Fonts>", "Standard"}));
  EXPECT_EQ(p.Count("TidxFonts"), 1);
  // Labels had other in L1031 and font in L1049. If other has the ID 2, the row must now read
  // "2,0": the deleted font becomes 0 and the remaining one keeps its place.
  EXPECT_EQ(p.Scalar("SELECT L1031 || ',' || L1049 FROM TidxFontClasses WHERE Name = 'Labels'").AsString(),
            std::to_string(other) + ",0");
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_GT(p.Font("Again"), other);
}

// Texts of group B: t1 and s1.
class UpdateCommand : public ChangeCommand {
 protected:
  // The flags stay a Variant so that tests can pass numbers, numeric strings and unusable values
  // exactly as a caller might.
  void Update(const std::string& group, const std::string& definition, const Variant& flags) {
    Command("updategroup", List({Variant(group), Variant(definition), flags}));
  }
  // T1 matches the stored t1 apart from case, fresh matches nothing yet, and s1 is not listed. One
  // text thus exercises updating, adding and deleting. The "B." in FullName does not tie the
  // records to group B, as a later test applies them to C.
  const std::string text =
      "<IndexTexts>\r\nFullName\tTidxTexts.Name\tTidxTexts.L1031\tTidxTexts.L1049\r\n"
      "B.T1\tT1\tneu\tДа\r\nB.fresh\tfresh\tfrisch\t\r\n";
};

// The flags act as two bits: 1 adds listed texts that are missing, 2 deletes texts that are not
// listed. So 0 only updates and 3 does both. A listed text that is neither found nor added gives
// one notice, which is why 0 and 2 expect one and 1 and 3 expect none.
TEST_F(UpdateCommand, FlagsChooseAddingAndDeleting) {
  struct Case {
    Variant flags;
    bool added;
    bool s1Kept;
    size_t notices;
  } cases[] = {{Variant(0), false, true, 1},
               {Variant(1), true, true, 0},
               {Variant("2"), false, false, 1},
               {Variant(3.0), true, false, 0}};
  for (const Case& k : cases) {
    const std::string what = ValueText::TextOf(k.flags);
    // Each case starts from the same group.
    p.Exec("DELETE FROM TidxTexts WHERE ParentID = ?1 AND Name = 'fresh'", {b});
    // The case with flags "2" deletes s1, so the next one needs a new row. Its ID goes back into
    // s1 because the flag row and the checks below use it.
    if (!TextID(b, "s1")) s1 = p.Text(b, "s1", {}, {.type = 5});
    // The name is reset too, since an update also writes the spelling of the definition, T1, over
    // t1.
    p.Exec("UPDATE TidxTexts SET L1031 = 'Eins', Name = 't1' WHERE ID = ?1", {t1});
    p.Flags(s1, 1031, 1);
    Update("UserTexts.B", text, k.flags);
    EXPECT_TRUE(errors.empty()) << what << ": " << FirstError();
    EXPECT_EQ(TextColumn(t1, "L1031"), "neu") << what;  // found by its name without regard to case
    EXPECT_EQ(TextColumn(t1, "Name"), "T1") << what;
    // Language columns hold text in a converted form, so the expected value takes the same
    // conversion instead of being the Unicode literal.
    EXPECT_EQ(TextColumn(t1, "L1049"), FieldValues::ConvertUnicode2Ansi("Да", "L1049")) << what;
    const int32_t fresh = TextID(b, "fresh");
    EXPECT_EQ(fresh != 0, k.added) << what;
    if (fresh) {
      EXPECT_EQ(TextColumn(fresh, "L1031"), "frisch");
    }
    EXPECT_EQ(TextID(b, "s1") != 0, k.s1Kept) << what;
    // s1 still holds the ID of a deleted text here, so a flag row left behind by the delete would
    // be counted.
    EXPECT_EQ(p.Scalar("SELECT count(*) FROM TidxTextFlags WHERE TextID = ?1", {s1}).AsLong(), k.s1Kept ? 1 : 0);
    EXPECT_EQ(TextID(c, "t2"), t2) << what;  // other groups are not touched
    // Must be an ASSERT: notices[0] is read next and would be out of range if the list were empty.
    ASSERT_EQ(notices.size(), k.notices) << what;
    if (k.notices) {
      EXPECT_EQ(notices[0], "Index text: UserTexts.B.fresh cannot be found for updating");
    }
  }
}

// A section without records, or a text without any section, lists nothing and is no error. With
// the deleting bit set every text of the group is then unlisted and goes.
TEST_F(UpdateCommand, EmptyDefinitionWithDeletingEmptiesTheGroup) {
  Update("UserTexts.B", "<IndexTexts>\r\n\r\n", 2);
  EXPECT_EQ(p.Scalar("SELECT count(*) FROM TidxTexts WHERE ParentID = ?1", {b}).AsLong(), 0);
  Update("UserTexts.B.C", "no section", 3);
  EXPECT_EQ(TextID(c, "t2"), 0);
  Update("UserTexts.B.C", text, 3);  // a group without texts gets every listed one
  EXPECT_NE(TextID(c, "T1"), 0);
  EXPECT_NE(TextID(c, "fresh"), 0);
  EXPECT_TRUE(errors.empty()) << FirstError();
}

TEST_F(UpdateCommand, BadInputChangesNothing) {
  const std::string before = Snapshot();
  struct Case {
    std::string group;
    std::string definition;
    Variant flags;
    std::string error;
  } cases[] = {
      {"UserTexts.Nowhere", text, Variant(1),
       "Error 513 in script line 2: Index text group not found: UserTexts.Nowhere"},
      {"UserTexts.B", text, Variant("one"),
       "Error 13 in command updategroup: parameter 2 (flags) is no whole number: 'one'"},
      {"UserTexts.B", text, Variant(1.5),
       "Error 13 in command updategroup: parameter 2 (flags) is no whole number: 1.5"},
      {"UserTexts.B", "<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.ParentID\r\nt1\t 0\r\n", Variant(3),
       "Error 5 in command updategroup: the header of <IndexTexts> names 'TidxTexts.ParentID', which is no column of "
       "TidxTexts"},
      {"UserTexts.B", "<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.L1031\r\nt1\tcut\r\nfresh\r\n", Variant(3),
       "Error 5 in command updategroup: the definition text is not as a copy writes it: line 4 of <IndexTexts>: 1 "
       "values for 2 field names"},
  };
  for (const Case& k : cases) {
    Update(k.group, k.definition, k.flags);
    EXPECT_EQ(FirstError(), k.error);
    EXPECT_EQ(Snapshot(), before) << k.error;
  }
  // Too few, too many and no parameters: each call must report exactly one error.
  for (const Variant& params : {List({"UserTexts.B", text}), List({"UserTexts.B", text, 1, 2}), Variant()}) {
    Command("updategroup", params);
    EXPECT_EQ(errors.size(), 1u);
  }
  EXPECT_EQ(Snapshot(), before);
}

// Both language rows differ in layout and font, so a copied row reveals its source. The layout
// repeats the locale ID in both halves: 0x0407 is 1031, so 0x04070407 reads back as 67568647 and
// LanguageRow(1031) gives "67568647 Arial,10".
class LanguageCommand : public GlobalCommand {
 protected:
  LanguageCommand()
      : GlobalCommand({}, {.alarmTable = true,
                           .languageRows = {{.lcid = 1031, .kbLayout = 0x04070407, .font = "Arial,10"},
                                            {.lcid = 1049, .kbLayout = 0x04190419, .font = "Tahoma,9"}}}) {}
  std::string LanguageRow(int32_t lcid) {
    Variant layout = p.Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = ?1", {lcid});
    // Scalar gives Empty when no row matches, so a missing language cannot be mistaken for one
    // with layout 0.
    if (layout.IsEmpty()) return "none";
    return std::to_string(layout.AsLong()) + " " +
           ValueText::TextOf(p.Scalar("SELECT Font FROM TcfgLanguages WHERE LCID = ?1", {lcid}));
  }
};

TEST_F(LanguageCommand, AddsALanguageAsACopyOfAnother) {
  p.Config("GLOBAL", "LCID", 1049);  // the developer language is the default source
  // Read before the first command, so the copies are compared with the source rows as they were.
  const std::string russian = LanguageRow(1049), german = LanguageRow(1031);
  Command("addlanguage", Variant(1036));
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_EQ(LanguageRow(1036), russian);
  // The ID may come as a numeric string, an explicit source overrides the developer language, and
  // a third value has no effect.
  Command("addlanguage", List({"1033", 1031, "ignored"}));
  EXPECT_EQ(LanguageRow(1033), german);
  for (const char* table : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput"})
    fixture::ExpectSameDefinition(p.Raw(), table, "L1033", "L1031");
  // The two rows from the start plus 1036 and 1033.
  EXPECT_EQ(p.Count("TcfgLanguages"), 4);
}

// The ID becomes part of a column name such as L1036, so a string that merely begins with digits
// must be refused whole and not read up to the first other character.
TEST_F(LanguageCommand, BadLanguagesChangeNothing) {
  const std::string before = Snapshot();
  struct Case {
    Variant params;
    std::string error;
  } cases[] = {
      // The verb's own reason is the error line.
      {List({1049, 1031}), "Error 3191 in script line 0: Cannot define field more than once. (L1049)"},
      {List({1040, 1034}), "Error 3265 in script line 0: Item not found in this collection. (L1034)"},
      {Variant("L1036"), "Error 13 in command addlanguage: the new language is no whole number: 'L1036'"},
      {Variant("1036; DROP TABLE TidxTexts"),
       "Error 13 in command addlanguage: the new language is no whole number: '1036; DROP TABLE TidxTexts'"},
      {Variant(54321), "Error 5 in command addlanguage: 54321 is no locale"},
      {List({1036, Variant(vb::Null)}),
       "Error 13 in command addlanguage: the source language is no whole number: Null"},
      {Variant(), "Error 5 in command addlanguage: addlanguage needs the locale ID of the new language"},
      {List({}), "Error 5 in command addlanguage: addlanguage needs the locale ID of the new language"},
  };
  for (const Case& k : cases) {
    Command("addlanguage", k.params);
    // Must stop here on an empty list, because errors[0] is read next.
    ASSERT_FALSE(errors.empty()) << k.error;
    EXPECT_NE(errors[0].find(k.error), std::string::npos) << errors[0];
    // The snapshot includes the table definitions, so a language column added before the failure
    // would show as well as a new row.
    EXPECT_EQ(Snapshot(), before) << k.error;
  }
}

}  // namespace
}  // namespace global_command
