// The scripts of the global commands that change rows: rename, delete, group text update and add
// language.
#include <gtest/gtest.h>

#include "commands/field_values.h"
#include "commands/value_text.h"
#include "global_scripts.h"
#include "platform/db/catalog.h"

namespace global_scripts {
namespace {

using vb::Variant;

// Root "UserTexts" > B > C and a message group M below B; texts t0 (root), t1 (B), t2 (C), m1 (M)
// and a system text s1 of type 5 in B; a font used by a font class.
class ChangeScripts : public GlobalScripts {
 protected:
  void SetUp() override {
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
    fontClass = p.FontClass("Buttons", {{1031, font}});
    GlobalScripts::SetUp();
  }
  int64_t Groups() { return p.Count("TidxGroups"); }
  int64_t Texts() { return p.Count("TidxTexts"); }
  std::string GroupName(int32_t id) {
    return ValueText::TextOf(p.Scalar("SELECT Name FROM TidxGroups WHERE ID = ?1", {id}));
  }

  int32_t root = 0, b = 0, c = 0, m = 0, t0 = 0, t1 = 0, t2 = 0, m1 = 0, s1 = 0, font = 0, fontClass = 0;
};

TEST_F(ChangeScripts, RenameWritesTheNewNameOrNothing) {
  struct Case {
    std::string group;
    std::string newName;
    int32_t id;
    std::string result;
    size_t errors;
  } cases[] = {
      {"UserTexts.B.C", "Motors", c, "Motors", 0},
      {"UserTexts.B.Motors", "MOTORS", c, "MOTORS", 0},  // a change of case alone
      {"UserTexts.B.MOTORS", "m", c, "MOTORS", 1},       // a sibling's name: the database refuses it
      {"UserTexts.B.MOTORS", "", c, "MOTORS", 1},
      {"UserTexts.Nowhere", "X", 0, "", 2},  // the lookup and the rename's read fail
  };
  for (const Case& k : cases) {
    errorLines.clear();
    Rename(k.group, k.newName);
    if (k.id) {
      EXPECT_EQ(GroupName(k.id), k.result) << k.group << " -> " << k.newName;
    }
    EXPECT_EQ(errorLines.size(), k.errors) << k.group << " -> " << k.newName;
  }
  EXPECT_EQ(GroupName(b), "B");
  // The rename's read-back leaves the row it wrote.
  Rename("UserTexts.B", "Bee's");
  Variant rows = Get("@ExistingData");
  ASSERT_TRUE(rows.IsArray());
  EXPECT_EQ(rows.AsArray().At(0, 0).AsString(), "Bee's");
  EXPECT_EQ(LookUp("<IndexGroups>", "UserTexts.Bee's.MOTORS"), c);
}

TEST_F(ChangeScripts, DeleteOfAGroupTakesItsTreeAndTexts) {
  Delete("<IndexGroups>", "UserTexts.B");
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
  // B, C and the message group M below B go, with every text in them.
  EXPECT_EQ(Groups(), 1);
  EXPECT_EQ(Texts(), 1);
  EXPECT_EQ(TextID(root, "t0"), t0);
}

TEST_F(ChangeScripts, DeleteReachesEightLevelsBelowTheGroup) {
  int32_t parent = c;  // one level below B
  for (int k = 2; k <= 8; ++k) {
    parent = p.Group("D" + std::to_string(k), parent);
    p.Text(parent, "x");
  }
  Delete("<IndexGroups>", "UserTexts.B");
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
  EXPECT_EQ(Groups(), 1);
  EXPECT_EQ(Texts(), 1);
}

TEST_F(ChangeScripts, DeleteRefusesWhatItMustNotTouch) {
  struct Case {
    const char* tag;
    const char* name;
    std::vector<std::string> errors;
  } cases[] = {
      {"<IndexGroups>", "UserTexts", {"Error 513 in script line 2: Error deleting Index text group: UserTexts"}},
      {"<IndexGroups>",
       "UserTexts.B.M",
       {"Error 513 in script line 2: Error deleting Index text group: UserTexts.B.M"}},
      {"<IndexTexts>", "UserTexts.B.s1", {"Error 513 in script line 2: Error deleting Index text : UserTexts.B.s1"}},
      {"<Fonts>",
       "Nothing",
       {"Error 513 in script line 1: ", "Error 513 in script line 2: Error deleting Font : Nothing"}},
      {"<Other>", "UserTexts.B", {}},
  };
  for (const Case& k : cases) {
    errorLines.clear();
    proc.ErrorScriptText.clear();  // each command has an interpreter of its own
    Delete(k.tag, k.name);
    EXPECT_EQ(Groups(), 4) << k.name;
    EXPECT_EQ(Texts(), 5) << k.name;
    EXPECT_EQ(p.Count("TidxFonts"), 1) << k.name;
    if (!k.errors.empty()) {
      EXPECT_EQ(errorLines, k.errors) << k.name;
    } else {
      EXPECT_EQ(errorLines.size(), 1u) << k.name;  // the lookup's empty query
    }
  }
}

TEST_F(ChangeScripts, DeleteOfATextAFontAndAFontClass) {
  Delete("<IndexTexts>", "UserTexts.B.t1");
  EXPECT_EQ(TextID(b, "t1"), 0);
  EXPECT_EQ(Texts(), 4);
  Delete("<FontClasses>", "buttons");
  EXPECT_EQ(p.Count("TidxFontClasses"), 0);
  Delete("<Fonts>", "Standard");
  EXPECT_EQ(p.Count("TidxFonts"), 0);
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
}

// Texts of group B: t1 and s1.
class UpdateScripts : public ChangeScripts {
 protected:
  const std::string text =
      "<IndexTexts>\r\nFullName\tTidxTexts.Name\tTidxTexts.L1031\tTidxTexts.L1049\r\n"
      "B.T1\tT1\tneu\tДа\r\nB.fresh\tfresh\tfrisch\t\r\n";
};

TEST_F(UpdateScripts, FlagsChooseAddingAndDeleting) {
  struct Case {
    int32_t flags;
    bool added;
    bool s1Kept;
    size_t errors;
  } cases[] = {{0, false, true, 1}, {1, true, true, 0}, {2, false, false, 1}, {3, true, false, 0}};
  for (const Case& k : cases) {
    // Each case starts from the same group.
    p.Exec("DELETE FROM TidxTexts WHERE ParentID = ?1 AND Name = 'fresh'", {b});
    if (!TextID(b, "s1")) p.Text(b, "s1", {}, {.type = 5});
    p.Exec("UPDATE TidxTexts SET L1031 = 'Eins', Name = 't1' WHERE ID = ?1", {t1});
    errorLines.clear();
    UpdateGroup("UserTexts.B", text, k.flags);
    EXPECT_EQ(TextColumn(t1, "L1031"), "neu") << k.flags;  // found by its name without regard to case
    EXPECT_EQ(TextColumn(t1, "Name"), "T1") << k.flags;
    EXPECT_EQ(TextColumn(t1, "L1049"), FieldValues::ConvertUnicode2Ansi("Да", "L1049")) << k.flags;
    const int32_t fresh = TextID(b, "fresh");
    EXPECT_EQ(fresh != 0, k.added) << k.flags;
    if (fresh) {
      EXPECT_EQ(TextColumn(fresh, "L1031"), "frisch");
    }
    EXPECT_EQ(TextID(b, "s1") != 0, k.s1Kept) << k.flags;
    EXPECT_EQ(TextID(c, "t2"), t2) << k.flags;  // other groups are not touched
    ASSERT_EQ(errorLines.size(), k.errors) << k.flags;
    if (k.errors) {
      EXPECT_EQ(errorLines[0].substr(errorLines[0].find(": ")),
                ": Index text: UserTexts.B.fresh cannot be found for updating");
    }
  }
}

TEST_F(UpdateScripts, EmptyDefinitionWithDeletingEmptiesTheGroup) {
  UpdateGroup("UserTexts.B", "<IndexTexts>\r\n\r\n", 2);
  EXPECT_EQ(p.Scalar("SELECT count(*) FROM TidxTexts WHERE ParentID = ?1", {b}).AsLong(), 0);
  UpdateGroup("UserTexts.B.C", "no section", 3);
  EXPECT_EQ(TextID(c, "t2"), 0);
  UpdateGroup("UserTexts.B.C", text, 3);  // a group without texts gets every listed one
  EXPECT_NE(TextID(c, "T1"), 0);
  EXPECT_NE(TextID(c, "fresh"), 0);
  EXPECT_TRUE(errorLines.empty()) << errorLines.front();
}

TEST_F(UpdateScripts, MissingGroupStopsWithAnErrorLine) {
  const int64_t before = Texts();
  UpdateGroup("UserTexts.Nowhere", text, 1);
  EXPECT_EQ(Texts(), before);
  EXPECT_EQ(p.Scalar("SELECT count(*) FROM TidxTexts WHERE ParentID = 0").AsLong(), 0);
  EXPECT_EQ(errorLines.size(), 1u);
}

class LanguageScripts : public GlobalScripts {
 protected:
  LanguageScripts()
      : GlobalScripts({}, {.languageRows = {{.lcid = 1031, .kbLayout = 0x04070407, .font = "Arial,10"},
                                            {.lcid = 1049, .kbLayout = 0x04190419, .font = "Tahoma,9"}}}) {}
  std::string LanguageRow(int32_t lcid) {
    Variant layout = p.Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = ?1", {lcid});
    if (layout.IsEmpty()) return "none";
    return std::to_string(layout.AsLong()) + " " +
           ValueText::TextOf(p.Scalar("SELECT Font FROM TcfgLanguages WHERE LCID = ?1", {lcid}));
  }
};

TEST_F(LanguageScripts, AddLanguageCopiesTheSourceLanguage) {
  struct Case {
    std::string line;
    bool ok;
    int32_t lcid;
    std::string row;
  } cases[] = {
      {"addlanguage | 1 | L1036 | L1031", true, 1036, LanguageRow(1031)},
      {"addlanguage | 1 | L1033 | L1049", true, 1033, LanguageRow(1049)},
      {"addlanguage | 1 | L1036 | L1049", false, 1036, LanguageRow(1031)},  // exists already
      {"addlanguage | 1 | L1040 | L1034", false, 1040, "none"},             // no such source
      {"addlanguage | 1 |  | ", false, 0, ""},
  };
  for (const Case& k : cases) {
    errorLines.clear();
    Reset();
    EXPECT_EQ(Run({k.line}), k.ok) << k.line;
    EXPECT_EQ(errorLines.size(), k.ok ? 0u : 1u) << k.line;
    if (k.lcid) {
      EXPECT_EQ(LanguageRow(k.lcid), k.row) << k.line;
    }
  }
  // No alarm table here: the two text tables have the columns, and only the added ones.
  db::Catalog catalog(cnn->Handle());
  for (const char* table : {"TidxTexts", "TidxFontClasses"})
    for (const char* column : {"L1036", "L1033"})
      EXPECT_TRUE(catalog.FindColumn(table, column).has_value()) << table << column;
  EXPECT_FALSE(catalog.FindColumn("TidxTexts", "L1040").has_value());
  EXPECT_FALSE(catalog.FindTable("TalaMessageOutput").has_value());
  EXPECT_EQ(p.Count("TcfgLanguages"), 4);
}

}  // namespace
}  // namespace global_scripts
