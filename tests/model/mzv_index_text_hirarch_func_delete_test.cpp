// Deleting a group with its subtree, and the selected texts.
#include <gtest/gtest.h>

#include "model/mzv_index_text_hirarch_func.h"
#include "support/raises.h"
#include "tree_fixture.h"

namespace {

using vb::testing::Raises;

using namespace MZVIndexTextHirarchFunc;
using treetest::Editor;
using treetest::GroupKey;

class Deleting : public treetest::TreeTest {
 protected:
  // A group with three sub-groups, one of which holds two texts, and five texts of its own; every
  // text has a flag row and a control link.
  struct Tree {
    // kept and keptText lie outside the tree under top and must survive its deletion.
    int32_t top, sub1, sub2, sub3, kept, keptText;
    std::vector<int32_t> texts;
  };
  // Makes 4 groups with 7 texts to delete, plus one group and one text to keep. With the root
  // group that is 6 groups in all, and 8 texts, flag rows and links. texts[0] and texts[1] belong
  // to sub2, texts[2] to texts[6] to top itself; the tests pick by these positions.
  static Tree Build(fixture::ProjectBuilder& p) {
    Tree t;
    t.top = p.Group("Top");
    t.sub1 = p.Group("S1", t.top);
    t.sub2 = p.Group("S2", t.top);
    t.sub3 = p.Group("S3", t.top);
    int32_t form = p.Form("F");
    int32_t control = p.Control(form, "C");
    for (int i = 0; i < 2; ++i) t.texts.push_back(p.Text(t.sub2, "In" + std::to_string(i)));
    for (int i = 0; i < 5; ++i) t.texts.push_back(p.Text(t.top, "Own" + std::to_string(i)));
    for (int32_t id : t.texts) p.Flags(id, 1033, 4).Link(id, control);
    t.kept = p.Group("Kept");
    t.keptText = p.Text(t.kept, "Stays");
    p.Flags(t.keptText, 1031, 1).Link(t.keptText, control);
    return t;
  }
  static int64_t Rows(fixture::ProjectBuilder& p, const std::string& sql) { return vb::CLng(p.Scalar(sql)); }
};

TEST_F(Deleting, GroupTreeAfterConfirmationWithFlagsAndLinks) {
  fixture::ProjectBuilder p;
  Tree t = Build(p);
  Editor ed(p);
  ed.Show(GroupKey(t.top));
  // Needed for the deletion to go ahead, as an unscripted question is answered with Cancel.
  win::ModalService::Current().QueueAnswer(win::vbOK);

  EXPECT_TRUE(
      DeleteGroupTree(ed.inst->ADO, ed.inst->tdbI.get(), ed.inst->sb.get(), *ed.inst, MImExport::g_ndsCopy(), true));

  const auto& log = win::ModalService::Current().Log();
  ASSERT_EQ(log.size(), 1u);
  // The 4 groups include the top one, and the 7 texts are 5 of its own and 2 from S2.
  EXPECT_EQ(log[0].prompt, "You really want to delete 4 Groups and 7 Items ?");
  // 257 is vbOKCancel (1) plus vbDefaultButton2 (256), which makes Cancel the default.
  EXPECT_EQ(log[0].buttons, 257);
  EXPECT_EQ(Rows(p, "SELECT COUNT(*) FROM TidxGroups WHERE Name IN ('Top','S1','S2','S3')"), 0);
  EXPECT_EQ(p.Count("TidxTexts"), 1);
  EXPECT_EQ(p.Count("TidxTextFlags"), 1);
  EXPECT_EQ(p.Count("TidxConnections"), 1);
  EXPECT_EQ(vb::CLng(p.Scalar("SELECT TextID FROM TidxConnections")), t.keptText);
  EXPECT_EQ(ed.Panels(), "Func: Delete|System Text Groups:0|Message Text Groups:0|User Text Groups:4|Index Texts:7");
  EXPECT_EQ(ed.inst->tdbI->RowCount(), 0);
  // The holder now holds the deleted tree, from this project.
  EXPECT_EQ(MImExport::g_ndsCopy().Item(vb::Variant(1))->ID, t.top);
  EXPECT_EQ(MImExport::g_deSource(), ed.inst->ADO);
}

// The deleted rows are the last ones inserted, so an ID given again would be one of theirs.
TEST_F(Deleting, IDsAreNotReused) {
  fixture::ProjectBuilder p;
  int32_t kept = p.Group("Kept");
  p.Text(kept, "Stays");
  int32_t gone = p.Group("Gone");
  int32_t goneText = p.Text(gone, "Goes");
  Editor ed(p);
  ed.Show(GroupKey(gone));
  ASSERT_TRUE(DeleteGroupTree(ed.inst->ADO, ed.inst->tdbI.get(), nullptr, *ed.inst, MImExport::g_ndsCopy(), false));
  // Strictly greater: an ID formed as the highest one present plus one would be that of the group
  // just deleted.
  EXPECT_GT(p.Group("New"), gone);
  EXPECT_GT(p.Text(kept, "New"), goneText);
}

// Only groups whose delete flag is set are deleted, whatever the node key or the caller claims:
// the root user text group, a protected group and a tree holding one are refused, with nothing
// asked and nothing changed.
TEST_F(Deleting, AGroupThatMayNotBeDeletedIsRefused) {
  fixture::ProjectBuilder p;
  int32_t fixed = p.Group("Fixed", std::nullopt, {.del = false});
  p.Text(fixed, "In fixed");
  int32_t holder = p.Group("Holder");
  p.Group("Protected", holder, {.del = false});
  p.Text(holder, "In holder");
  struct Case {
    const char* what;
    std::string key;
    int32_t error;
  } cases[] = {
      {"the root user text group", GroupKey(p.RootGroup()), vb::err::InvalidProcedureCall},
      {"a group whose delete flag is off", GroupKey(fixed), vb::err::InvalidProcedureCall},
      {"a group holding one whose delete flag is off", GroupKey(holder), vb::err::InvalidProcedureCall},
      {"the root node", "IDX0", db::ado_err::NoCurrentRecord},
  };
  const int64_t groups = p.Count("TidxGroups"), texts = p.Count("TidxTexts");
  Editor ed(p);
  for (const Case& c : cases) {
    // The group to delete is taken from the instance's PID. Setting it directly allows keys to be
    // tried without showing the node first.
    ed.inst->PID = c.key;
    // With OK waiting, a question would be confirmed and the deletion would run, so the unchanged
    // counts show that the function itself refuses.
    win::ModalService::Current().QueueAnswer(win::vbOK);
    EXPECT_THAT(
        [&] { DeleteGroupTree(ed.inst->ADO, ed.inst->tdbI.get(), nullptr, *ed.inst, MImExport::g_ndsCopy(), true); },
        Raises(c.error))
        << c.what;
    EXPECT_TRUE(win::ModalService::Current().Log().empty()) << c.what;
    EXPECT_EQ(p.Count("TidxGroups"), groups) << c.what;
    EXPECT_EQ(p.Count("TidxTexts"), texts) << c.what;
    // The OK was not used up; it must not carry over to the next case.
    win::ModalService::Current().Reset();
  }
}

TEST_F(Deleting, CancelOrNoQuestion) {
  fixture::ProjectBuilder p;
  Tree t = Build(p);
  Editor ed(p);
  ed.Show(GroupKey(t.sub2));
  // Unscripted, the box answers with its default button: Cancel.
  EXPECT_FALSE(
      DeleteGroupTree(ed.inst->ADO, ed.inst->tdbI.get(), ed.inst->sb.get(), *ed.inst, MImExport::g_ndsCopy(), true));
  EXPECT_EQ(p.Count("TidxTexts"), 8);
  // The tree is collected before the question is asked. Cancelling therefore still leaves it in
  // the holder, and the status reads Copy instead of Delete.
  EXPECT_EQ(MImExport::g_ndsCopy().Item(vb::Variant(1))->ID, t.sub2);
  EXPECT_EQ(ed.Panels(), "Func: Copy|System Text Groups:0|Message Text Groups:0|User Text Groups:1|Index Texts:2");

  EXPECT_TRUE(DeleteGroupTree(ed.inst->ADO, ed.inst->tdbI.get(), nullptr, *ed.inst, MImExport::g_ndsCopy(), false));
  // Still the one question from the first call: with false as last argument nothing is asked.
  EXPECT_EQ(win::ModalService::Current().Log().size(), 1u);
  EXPECT_EQ(p.Count("TidxTexts"), 6);
}

TEST_F(Deleting, FailureLeavesEverything) {
  fixture::ProjectBuilder p;
  Tree t = Build(p);
  // Makes the delete of a single text fail in the middle of the operation. The counts below can
  // only hold if whatever was deleted before that point is rolled back, across all four tables.
  p.Exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON TidxTexts WHEN OLD.Name = 'Own4' BEGIN SELECT RAISE(ABORT, "
      "'locked'); END");
  Editor ed(p);
  ed.Show(GroupKey(t.top));
  EXPECT_THAT(
      [&] {
        DeleteGroupTree(ed.inst->ADO, ed.inst->tdbI.get(), ed.inst->sb.get(), *ed.inst, MImExport::g_ndsCopy(), false);
      },
      Raises(db::hr::IntegrityViolation));
  EXPECT_EQ(p.Count("TidxTexts"), 8);
  EXPECT_EQ(p.Count("TidxGroups"), 6);
  EXPECT_EQ(p.Count("TidxTextFlags"), 8);
  EXPECT_EQ(p.Count("TidxConnections"), 8);
}

TEST_F(Deleting, SelectedTextsInSelectionOrder) {
  fixture::ProjectBuilder p;
  Tree t = Build(p);
  // A row with ID 0 can be selected but is not deleted: it is missing from the question's count,
  // the holder and the status, and stays in the grid.
  p.Exec("INSERT INTO TidxTexts (ID, ParentID, Name) VALUES (0, ?1, 'Zero')", {vb::Variant(t.top)});
  Editor ed(p);
  ed.Show(GroupKey(t.top));
  auto& grid = *ed.inst->tdbI;
  int32_t last = t.texts.back(), first = t.texts[2];
  // Deliberately not in grid order, since the holder must list the texts as they were selected:
  // last, then first.
  grid.SelectRows({ed.RowOf(last), ed.RowOf(0), ed.RowOf(first)});
  win::ModalService::Current().QueueAnswer(win::vbOK);

  EXPECT_TRUE(DeleteSelectedTexts(ed.inst->ADO, &grid, ed.inst->sb.get(), *ed.inst, MImExport::g_ndsCopy(), true));

  EXPECT_EQ(win::ModalService::Current().Log().at(0).prompt, "You really want to delete 2 Index texts ?");
  EXPECT_EQ(MImExport::g_ndsCopy().Item(vb::Variant(1))->ID, last);
  EXPECT_EQ(MImExport::g_ndsCopy().Item(vb::Variant(2))->ID, first);
  EXPECT_EQ(Rows(p, "SELECT COUNT(*) FROM TidxTexts WHERE ID IN (" + std::to_string(last) + "," +
                        std::to_string(first) + ")"),
            0);
  EXPECT_EQ(p.Count("TidxTextFlags"), 6);
  EXPECT_EQ(p.Count("TidxConnections"), 6);
  EXPECT_EQ(grid.RowCount(), 4);  // three own texts and the row with ID 0
  EXPECT_EQ(ed.Panels(), "Func: Delete|System Text Groups:0|Message Text Groups:0|User Text Groups:0|Index Texts:2");
}

TEST_F(Deleting, GermanQuestionKeepsItsBlanks) {
  MResources::InitResources(1031);
  fixture::ProjectBuilder p;
  Tree t = Build(p);
  Editor ed(p);
  ed.Show(GroupKey(t.top));
  ed.inst->tdbI->SelectRows({ed.RowOf(t.texts[3])});
  // No grid is passed, yet the row selected in the instance's own grid is counted. The result is
  // false because the unscripted question is answered with Cancel.
  EXPECT_FALSE(DeleteSelectedTexts(ed.inst->ADO, nullptr, nullptr, *ed.inst, MImExport::g_ndsCopy(), true));
  // Compared exactly, including the two blanks on either side of the number.
  EXPECT_EQ(win::ModalService::Current().Log().at(0).prompt, "Sie beabsichtigen,  1  Indextexte zu löschen?");
  EXPECT_EQ(p.Count("TidxTexts"), 8);
}

}  // namespace
