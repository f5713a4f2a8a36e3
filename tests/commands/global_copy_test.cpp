// The copy commands and the name lookup on a small project.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/field_values.h"
#include "global_command_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"

namespace global_command {
namespace {

using Names = std::vector<std::string>;
using vb::Variant;

// Root user group "UserTexts" > B > C, with t0 in the root, t1 in B and t2 in C; a message group
// M below B holds a text of its own.
class CopyCommand : public GlobalCommand {
 protected:
  void SetUp() override {
    GlobalCommand::SetUp();
    root = p.RootGroup();
    b = p.Group("B");
    c = p.Group("C", b);
    m = p.Group("M", b, {.type = fixture::kind::Message});
    t0 = p.Text(root, "t0", {{1031, "Null"}});
    t1 = p.Text(b, "t1", {{1031, "Eins"}, {1049, FieldValues::ConvertUnicode2Ansi("Один", "L1049")}});
    t2 = p.Text(c, "t2", {{1031, "Zwei \"zwei\""}});
    p.Text(m, "m1");
  }
  int32_t root = 0, b = 0, c = 0, m = 0, t0 = 0, t1 = 0, t2 = 0;
};

TEST_F(CopyCommand, GroupCopiesNameRowsRelativeToTheParent) {
  struct Case {
    const char* word;
    const char* group;
    Names groups;
    Names texts;
  } cases[] = {
      {"copy", "UserTexts.B", {"B", "B.C"}, {"B.C.t2", "B.t1"}},
      {"copynonh", "UserTexts.B", {"B"}, {"B.t1"}},
      {"copy", "UserTexts", {"B", "B.C"}, {"B.C.t2", "B.t1", "t0"}},  // the root itself is not listed
      {"CopyNonH", "UserTexts", {""}, {"t0"}},
      {"copynonh", "UserTexts.B.M", {"M"}, {"M.m1"}},
      {"copy", "UserTexts.B.M", {}, {}},  // a tree serves user text groups only
  };
  for (const Case& k : cases) {
    Variant answer = Command(k.word, List({"<IndexGroups>", k.group}));
    ASSERT_TRUE(answer.IsString()) << k.word << " " << k.group << ": " << FirstError();
    EXPECT_EQ(Column("IndexGroups", answer.AsString(), "FullName"), k.groups) << k.word << " " << k.group;
    EXPECT_EQ(Column("IndexTexts", answer.AsString(), "FullName"), k.texts) << k.word << " " << k.group;
    EXPECT_TRUE(errors.empty()) << FirstError();
  }
  // The whole user text tree, by the tag alone, is the root's copy.
  EXPECT_EQ(Copy(List({"<IndexGroups>"})), Copy(List({"<IndexGroups>", "UserTexts"})));
  EXPECT_EQ(Command("copynonh", Variant("<IndexGroups>")).AsString(), Copy(List({"<IndexGroups>", "UserTexts"})));
}

TEST_F(CopyCommand, GroupCopyWritesEveryColumnButTheIDsAndUnicodeTexts) {
  std::string copy = Copy(List({"<IndexGroups>", "UserTexts.B"}));
  const std::string header = "FullName\tTidxGroups.Name\tTidxGroups.Type\tTidxGroups.Rename\tTidxGroups.Delete\r\n";
  EXPECT_EQ(copy.rfind("<IndexGroups>\r\n" + header + "B\tB\t 0\t-1\t-1\r\nB.C\tC\t 0\t-1\t-1\r\n\r\n", 0), 0u) << copy;
  EXPECT_NE(copy.find("<IndexTexts>\r\nFullName\tTidxTexts.Name\tTidxTexts.Type\tTidxTexts.Description\t"
                      "TidxTexts.ParamNames\tTidxTexts.L1031\tTidxTexts.L1049\r\n"),
            std::string::npos)
      << copy;
  EXPECT_NE(copy.find("B.t1\tt1\t 0\t\t\tEins\tОдин\r\n"), std::string::npos) << copy;
  EXPECT_NE(copy.find("\t\"Zwei \"\"zwei\"\"\"\t"), std::string::npos) << copy;
}

// The text table and a language column spelt in other letter cases are the same table and column,
// as the database takes them: copied texts come out in Unicode and pasted ones go in in the stored
// form, never in the form of another code page.
TEST_F(CopyCommand, TextsOfATableOrColumnSpeltOtherwiseAreConverted) {
  p.Exec("ALTER TABLE TidxTexts RENAME TO Spare");
  p.Exec("ALTER TABLE Spare RENAME TO TIDXTEXTS");
  p.Exec("ALTER TABLE TIDXTEXTS RENAME COLUMN L1049 TO l1049");
  const std::string copy = Copy(List({"<IndexGroups>", "UserTexts.B"}));
  EXPECT_NE(copy.find("\tEins\tОдин\r\n"), std::string::npos) << copy;
  Command("paste", List({Variant("<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.L1049\r\nt9\tДва\r\n"), "<IndexTexts>",
                         "UserTexts.B"}));
  EXPECT_EQ(FirstError(), "(no error)");
  EXPECT_EQ(p.Scalar("SELECT l1049 FROM TIDXTEXTS WHERE Name = 't9'").AsString(),
            FieldValues::ConvertUnicode2Ansi("Два", "L1049"));
}

// Full names and trees have no depth limit.
TEST_F(CopyCommand, GroupTreesOfAnyDepth) {
  int32_t parent = c;
  Names groups = {"B", "B.C"};
  Names texts = {"B.C.t2", "B.t1"};
  std::string path = "B.C";
  for (int k = 1; k <= 12; ++k) {
    parent = p.Group("D" + std::to_string(k), parent);
    path += ".D" + std::to_string(k);
    p.Text(parent, "x" + std::to_string(k));
    groups.push_back(path);
    texts.push_back(path + ".x" + std::to_string(k));
  }
  std::sort(groups.begin(), groups.end());
  std::sort(texts.begin(), texts.end());
  std::string copy = Copy(List({"<IndexGroups>", "UserTexts.B"}));
  EXPECT_EQ(Column("IndexGroups", copy, "FullName"), groups);
  EXPECT_EQ(Column("IndexTexts", copy, "FullName"), texts);
  // The deepest group and text are found by their full names.
  EXPECT_EQ(Column("IndexGroups", Copy(List({"<IndexGroups>", "UserTexts." + path})), "FullName"), Names{"D12"});
  EXPECT_EQ(Column("IndexTexts", Copy(List({"<IndexTexts>", "UserTexts." + path + ".x12"})), "TidxTexts.Name"),
            Names{"x12"});
  // Groups are listed parents first, so that a paste finds each group's parent.
  EXPECT_LT(copy.find("\r\nB.C.D1\t"), copy.find("\r\nB.C.D1.D2\t"));
}

TEST_F(CopyCommand, NamesThatNameNothingGiveAnErrorLineAndEmpty) {
  struct Case {
    Variant params;
    std::string error;
  } cases[] = {
      {List({"<IndexGroups>", "UserTexts.Nowhere"}),
       "Error 513 in script line 2: Index text group not found: UserTexts.Nowhere"},
      {List({"<IndexTexts>", "UserTexts.B"}), "Error 513 in script line 2: Index text not found: UserTexts.B"},
      {List({"<Fonts>", "x' OR '1'='1"}), "Error 513 in script line 2: Font not found: x' OR '1'='1"},
      {List({"<Other>", "UserTexts"}), "Error 5 in command copy: '<Other>' is no tag of the definition text"},
      {List({"<IndexTexts>"}), "Error 5 in command copy: a copy of <IndexTexts> needs the full name of a text"},
      {List({}), "Error 5 in command copy: the parameters name no tag"},
      {List({Variant(vb::Null), "UserTexts"}), "Error 13 in command copy: parameter 0 (tag) is Null"},
      {List({"<IndexGroups>", List({"a"})}), "Error 13 in command copy: parameter 1 (name) is no text"},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(Command("copy", k.params).IsEmpty()) << k.error;
    EXPECT_EQ(errors, std::vector<std::string>{k.error});
  }
}

TEST_F(CopyCommand, LookUpByFullNameOrName) {
  const int32_t odd = p.Group("O'Neil,@x|y", b);
  p.Text(odd, "it's @ID");
  p.Font("Sans 'quoted'");
  p.Group("a.b");  // a "." in an old name: the full name still finds it
  struct Case {
    const char* tag;
    std::string name;
    const char* field;
    std::string found;
  } cases[] = {
      {"<IndexGroups>", "usertexts.b.c", "FullName", "C"},  // names compare as the database compares text
      {"<IndexGroups>", "UserTexts.B.O'Neil,@x|y", "FullName", "O'Neil,@x|y"},
      {"<IndexGroups>", "UserTexts.a.b", "FullName", "a.b"},
      {"<IndexTexts>", "UserTexts.t0", "TidxTexts.Name", "t0"},
      {"<IndexTexts>", "UserTexts.B.O'Neil,@x|y.it's @ID", "TidxTexts.Name", "it's @ID"},
      {"<Fonts>", "Sans 'quoted'", "TidxFonts.Name", "Sans 'quoted'"},
  };
  for (const Case& k : cases) {
    std::string copy = Copy(List({k.tag, k.name}));
    std::string section = std::string(k.tag).substr(1, std::string(k.tag).size() - 2);
    EXPECT_EQ(Column(section, copy, k.field), Names{k.found}) << k.name << ": " << FirstError();
  }
  for (const std::string name : {"B.C", "UserTexts.B.t1", "UserTexts.B.C.t2.x"}) {
    EXPECT_TRUE(Command("copy", List({"<IndexGroups>", name})).IsEmpty()) << name;
    EXPECT_EQ(errors.size(), 1u) << name;
  }
}

// Groups whose parents point at each other hang below nothing: a copy of one ends with an error.
TEST_F(CopyCommand, LoopingParentChainEndsTheCopy) {
  const int32_t l1 = p.Group("L1");
  const int32_t l2 = p.Group("L2", l1);
  p.Text(l2, "in loop");
  p.Exec("UPDATE TidxGroups SET ParentID = ?1 WHERE ID = ?2", {l2, l1});
  inst->PID = "IDXU" + std::to_string(l1) + "/0/1/1";
  EXPECT_TRUE(Command("copy").IsEmpty());
  EXPECT_EQ(errors, std::vector<std::string>{"Error 513 in script line 6: The parent chain of the Index text group "
                                             "L1 loops"});
  EXPECT_TRUE(Command("copy", List({"<IndexGroups>", "UserTexts.L1"})).IsEmpty());
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CopyCommand, TextsByNameOrSelectionHaveNoFullName) {
  const std::string header =
      "<Indextexts>\r\nTidxTexts.Name\tTidxTexts.Type\tTidxTexts.Description\tTidxTexts.ParamNames\t"
      "TidxTexts.L1031\tTidxTexts.L1049\r\n";
  EXPECT_EQ(Copy(List({"<IndexTexts>", "UserTexts.B.t1"})), header + "t1\t 0\t\t\tEins\tОдин\r\n");

  // The selection of the index-text grid of a user text group's view, in selection order.
  auto cnn = db::Connection::Create();
  cnn->Open(p.ConnectionString());
  auto rs = db::Recordset::Create();
  rs->Open("SELECT * FROM TidxTexts ORDER BY ID", cnn, db::adOpenKeyset, db::adLockOptimistic);
  auto grid = std::make_shared<ui::Grid>("tdbI");
  for (int i = 0; i < rs->Fields().Count(); ++i) grid->Columns()->Add(i)->SetDataField(rs->Fields(i)->Name());
  grid->SetDataSource(rs);
  inst->tdbI = grid;
  inst->PID = "IDXU" + std::to_string(b) + "/0/1/1";
  grid->SelBookmarks()->Add(grid->RowBookmark(2));  // t2
  grid->SelBookmarks()->Add(grid->RowBookmark(1));  // t1
  std::string copy = Copy();
  EXPECT_EQ(Column("IndexTexts", copy, "TidxTexts.Name"), (Names{"t1", "t2"}));
  EXPECT_LT(copy.find("t2\t"), copy.find("t1\t"));
  EXPECT_EQ(Column("IndexTexts", copy, "FullName"), (Names{"<none>", "<none>"}));
  // Without a selection the view's group is copied with its tree.
  while (grid->SelBookmarks()->Count() > 0) grid->SelBookmarks()->Remove(0);
  EXPECT_EQ(Copy(), Copy(List({"<IndexGroups>", "UserTexts.B"})));
  inst->tdbI = nullptr;
  grid.reset();
  rs->Close();
  cnn->Close();
}

TEST_F(CopyCommand, CurrentViewsOfOtherKindsCopyNothing) {
  for (const std::string& pid : {"IDXM" + std::to_string(m) + "/0/1/1", std::string(), std::string("IDXY9")}) {
    inst->PID = pid;
    EXPECT_TRUE(Command("copy").IsEmpty()) << pid;
    EXPECT_TRUE(errors.empty()) << pid;
    EXPECT_EQ(notices.size(), 1u) << pid;
  }
  inst->PID = "IDX0";
  EXPECT_EQ(Copy(), Copy(List({"<Fonts>"})) + "\r\n" + Copy(List({"<FontClasses>"})) + "\r\n" +
                        Copy(List({"<IndexGroups>"})) + "\r\n");
}

class FontCopyCommand : public GlobalCommand {
 protected:
  FontCopyCommand() : GlobalCommand({1031, 1033}) {}
  void SetUp() override {
    GlobalCommand::SetUp();
    standard = p.Font("Standard", {.fontName = "Arial", .size = 10});
    big = p.Font("Big", {.fontName = "Tahoma", .size = 14.5, .italic = true, .weight = 700});
    p.FontClass("Buttons", {{1031, standard}, {1033, big}});
    p.FontClass("Loose", {{1031, 4711}});  // an ID that names no font
  }
  int32_t standard = 0, big = 0;
};

TEST_F(FontCopyCommand, FontsAllAndByName) {
  const std::string header =
      "<Fonts>\r\nTidxFonts.Name\tTidxFonts.FontName\tTidxFonts.Size\tTidxFonts.CharSet\tTidxFonts.Italic\t"
      "TidxFonts.Strikethrough\tTidxFonts.Underline\tTidxFonts.Weight\r\n";
  EXPECT_EQ(Copy(Variant("<Fonts>")),
            header + "Standard\tArial\t 10\t 0\t0\t0\t0\t 400\r\nBig\tTahoma\t 14.5\t 0\t-1\t0\t0\t 700\r\n");
  EXPECT_EQ(Copy(List({"<Fonts>", "big"})), header + "Big\tTahoma\t 14.5\t 0\t-1\t0\t0\t 700\r\n");
  inst->PID = "IXFT";
  EXPECT_EQ(Copy(), Copy(Variant("<Fonts>")));
  EXPECT_TRUE(errors.empty()) << FirstError();
}

TEST_F(FontCopyCommand, FontClassesCarryFontNames) {
  EXPECT_EQ(Copy(Variant("<FontClasses>")),
            "<FontClasses>\r\nTidxFontClasses.Name\tL1031\tL1033\r\nButtons\tStandard\tBig\r\nLoose\t\t\r\n");
  EXPECT_EQ(Copy(List({"<FontClasses>", "Loose"})),
            "<FontClasses>\r\nTidxFontClasses.Name\tL1031\tL1033\r\nLoose\t\t\r\n");
  EXPECT_TRUE(errors.empty()) << FirstError();
}

}  // namespace
}  // namespace global_command
