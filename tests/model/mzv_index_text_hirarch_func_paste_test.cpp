// Pasting the copy holder's tree within a project and into another open project.
#include <gtest/gtest.h>

#include "editor/msurfing_tree.h"
#include "model/cdouble_names.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "support/raises.h"
#include "tree_fixture.h"

namespace {

using vb::testing::Raises;

using namespace MZVIndexTextHirarchFunc;
using treetest::Editor;
using treetest::GroupKey;

// Copy fills the global holder g_ndsCopy and Paste reads it, so the two helpers share state that
// is not passed between them. One Copy can serve several Pastes, and a later collection replaces
// what the holder had.
class Pasting : public treetest::TreeTest {
 protected:
  static vb::Variant Get(fixture::ProjectBuilder& p, const std::string& sql, std::vector<vb::Variant> params = {}) {
    return p.Scalar(sql, params);
  }
  // The text becomes the Name of the holder's top node, so tests hand over the group's own name
  // where the copy name matters.
  void Copy(Editor& ed, int32_t group, const std::string& text = "") {
    CollectGroupTree(ed.inst->ADO, GroupKey(group), text, ed.inst->sb.get(), MImExport::g_ndsCopy());
  }
  // Shows the target before pasting, so that the grid handed to PasteTree stands on the group that
  // receives the rows.
  void Paste(Editor& ed, int32_t target) {
    ed.Show(GroupKey(target));
    PasteTree(ed.inst->ADO, ed.inst->tdbI.get(), ed.inst->sb.get(), *ed.inst, GroupKey(target), MImExport::g_ndsCopy());
  }
  // Returns -1 when there is no such group. Nested lookups carry the miss along, since nothing has
  // -1 as its parent, so checking the innermost ID also checks the groups above it.
  static int32_t GroupID(fixture::ProjectBuilder& p, const std::string& name, int32_t parent) {
    auto v = p.Scalar("SELECT ID FROM TidxGroups WHERE Name = ?1 AND ParentID = ?2",
                      {vb::Variant(name), vb::Variant(parent)});
    return v.IsEmpty() ? -1 : vb::CLng(v);
  }
};

TEST_F(Pasting, GroupTreeInTheSameProjectWithLinksButNoFlags) {
  fixture::ProjectBuilder p;
  int32_t motors = p.Group("Motors", std::nullopt, {.type = -4, .rename = false, .del = false});
  int32_t sub = p.Group("Sub", motors, {.rename = false});
  int32_t deep = p.Group("Deep", sub);
  int32_t start =
      p.Text(motors, "Start", {{1031, "Anlauf"}, {1033, "Start"}}, {.type = 7, .description = "d", .paramNames = "P1"});
  int32_t inner = p.Text(deep, "Inner", {{1033, "in"}});
  int32_t form = p.Form("F");
  int32_t c1 = p.Control(form, "C1"), c2 = p.Control(form, "C2");
  // Three links and one flag row go in. Each paste of the tree must add three links, giving 6 and
  // then 9, while the flag count stays at 1.
  p.Link(start, c1).Link(start, c2).Link(inner, c1).Flags(start, 1033, 8);
  Editor ed(p);
  Copy(ed, motors, "Motors");

  Paste(ed, p.RootGroup());  // beside the original: the top copy gets a copy name

  int32_t copy = GroupID(p, "CopyOfMotors", p.RootGroup());
  ASSERT_GT(copy, 0);
  EXPECT_EQ(vb::CLng(Get(p, "SELECT Type FROM TidxGroups WHERE ID = ?1", {vb::Variant(copy)})), -4);
  // The three rows are the root group, Motors and Sub. A copy that took over a cleared Rename or
  // Delete flag would raise the count.
  EXPECT_EQ(vb::CLng(Get(p, "SELECT COUNT(*) FROM TidxGroups WHERE Rename = 0 OR \"Delete\" = 0")), 3);  // sources
  int32_t subCopy = GroupID(p, "Sub", copy);
  int32_t deepCopy = GroupID(p, "Deep", subCopy);
  ASSERT_GT(deepCopy, 0);
  auto startCopy = vb::CLng(Get(p, "SELECT ID FROM TidxTexts WHERE ParentID = ?1", {vb::Variant(copy)}));
  // In SQL, joining with Null gives Null, so a single column left unfilled in the copy spoils the
  // whole string instead of just dropping out of it.
  EXPECT_EQ(vb::CStr(Get(p,
                         "SELECT Name || '|' || Type || '|' || Description || '|' || ParamNames || '|' || L1031 "
                         "|| '|' || L1033 FROM TidxTexts WHERE ID = ?1",
                         {vb::Variant(startCopy)})),
            "Start|7|d|P1|Anlauf|Start");
  EXPECT_EQ(vb::CLng(Get(p, "SELECT COUNT(*) FROM TidxConnections WHERE TextID = ?1", {vb::Variant(startCopy)})), 2);
  EXPECT_EQ(vb::CLng(Get(p, "SELECT COUNT(*) FROM TidxTexts WHERE ParentID = ?1", {vb::Variant(deepCopy)})), 1);
  EXPECT_EQ(p.Count("TidxConnections"), 6);
  EXPECT_EQ(p.Count("TidxTextFlags"), 1);
  EXPECT_EQ(ed.Panels(), "Func: Paste|System Text Groups:0|Message Text Groups:0|User Text Groups:3|Index Texts:2");

  // The holder's group nodes now name the new rows; the explorer keys carry the new rows' flags.
  CHNdPtr top = MImExport::g_ndsCopy().Item(vb::Variant(1));
  EXPECT_EQ(top->ID, copy);
  EXPECT_EQ(top->Name, "CopyOfMotors");
  EXPECT_EQ(MSurfingTree::MakeGroupNodeKey(top->NodeDBIdent, top->ID), "IDXZ" + std::to_string(copy) + "/1/1/1");

  // Pasting the same holder again still copies the original rows.
  Paste(ed, p.RootGroup());
  // CopyOfMotors is taken by the first paste, so the counter form is used. It is built on Motors
  // and not on the holder's renamed top node, which would have given a copy of a copy.
  int32_t second = GroupID(p, "Copy(2)OfMotors", p.RootGroup());
  ASSERT_GT(second, 0);
  EXPECT_GT(GroupID(p, "Deep", GroupID(p, "Sub", second)), 0);
  EXPECT_EQ(p.Count("TidxConnections"), 9);

  // Into the group it was copied from: the name is free there and is kept.
  Paste(ed, motors);
  EXPECT_GT(GroupID(p, "Motors", motors), 0);
}

TEST_F(Pasting, TextsGetCopyNamesOneAfterTheOther) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  int32_t motor = p.Text(g, "Motor");
  int32_t pump = p.Text(g, "Pump");
  Editor ed(p);
  ed.Show(GroupKey(g));
  ed.inst->tdbI->SelectRows({ed.RowOf(motor), ed.RowOf(pump)});
  CollectSelectedTexts(ed.inst->ADO, *ed.inst->tdbI, ed.inst->sb.get(), MImExport::g_ndsCopy());

  Paste(ed, g);
  Paste(ed, g);

  // TestName returns false for a name in use, so these checks show that both pastes entered their
  // names in the editor's own list.
  for (const char* name : {"CopyOfMotor", "Copy(2)OfMotor", "CopyOfPump", "Copy(2)OfPump"})
    EXPECT_FALSE(ed.inst->IdxNames()->TestName(name)) << name;
  EXPECT_EQ(p.Count("TidxTexts"), 6);
  // The grid was last shown with four rows, just before the second paste. The two new rows must
  // therefore have been added by the paste itself.
  EXPECT_EQ(ed.inst->tdbI->RowCount(), 6);
  EXPECT_EQ(MImExport::g_ndsCopy().Item(vb::Variant(1))->ID, motor);  // text nodes stay as copied
}

TEST_F(Pasting, CopyNamesOfNamesAsLongAsTheFieldFitItByShorteningTheBase) {
  fixture::ProjectBuilder p;
  // A name may hold 255 characters. The prefix CopyOf takes 6 and leaves 249 of the base, while
  // Copy(2)Of takes 9 and leaves 246.
  const std::string x255(255, 'x');
  int32_t group = p.Group(x255);
  p.Text(group, x255);
  Editor ed(p);
  Copy(ed, group, x255);
  Paste(ed, p.RootGroup());
  Paste(ed, p.RootGroup());
  ed.Show(GroupKey(group));
  ed.inst->tdbI->SelectRows({0});
  // Replaces the group tree in the holder with the one text, so the next paste runs the text
  // branch against a group where the full-length name is taken.
  CollectSelectedTexts(ed.inst->ADO, *ed.inst->tdbI, ed.inst->sb.get(), MImExport::g_ndsCopy());
  Paste(ed, group);

  for (const std::string& name : {"CopyOf" + std::string(249, 'x'), "Copy(2)Of" + std::string(246, 'x')})
    EXPECT_GT(GroupID(p, name, p.RootGroup()), 0) << name;
  EXPECT_EQ(vb::CStr(Get(p, "SELECT group_concat(length(Name)) FROM TidxGroups WHERE ParentID = ?1",
                         {vb::Variant(p.RootGroup())})),
            "255,255,255");
  EXPECT_EQ(vb::CLng(Get(p, "SELECT COUNT(*) FROM TidxTexts WHERE ParentID = ?1 AND Name = ?2",
                         {vb::Variant(group), vb::Variant("CopyOf" + std::string(249, 'x'))})),
            1);
}

TEST_F(Pasting, IntoAnotherProjectColumnsArePairedByName) {
  fixture::ProjectBuilder src({1031, 1033, 1036});
  int32_t g = src.Group("G");
  int32_t t = src.Text(g, "T", {{1031, "de"}, {1033, "en"}, {1036, "fr"}});
  int32_t form = src.Form("F");
  src.Link(t, src.Control(form, "C"));
  // The language columns stand in another order than in the source. Pairing by position would give
  // L1031 'fr', L1033 'de' and L1049 'en' instead of the expected de, en and Null. The source's
  // 1036 has no partner here and is left out.
  fixture::ProjectBuilder dst({1033, 1049, 1031});
  int32_t target = dst.Group("Target");
  Editor from(src);
  Editor to(dst);
  Copy(from, g, "G");

  Paste(to, target);

  int32_t copy = GroupID(dst, "G", target);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(vb::CStr(Get(dst,
                         "SELECT L1031 || '|' || L1033 || '|' || IFNULL(L1049, 'null') FROM TidxTexts WHERE "
                         "ParentID = ?1",
                         {vb::Variant(copy)})),
            "de|en|null");
  // A link names a control by its ID, and the control belongs to the source project, so links are
  // not carried across.
  EXPECT_EQ(dst.Count("TidxConnections"), 0);
  EXPECT_EQ(src.Count("TidxGroups"), 2);

  // A source project that has been closed since is refused, and nothing is written.
  from.inst->ADO->Close();
  try {
    Paste(to, target);
    FAIL() << "no refusal";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 3704);
  }
  // The root, Target and the G from the first paste; the refused paste added no fourth group.
  EXPECT_EQ(dst.Count("TidxGroups"), 3);
}

TEST_F(Pasting, SameProjectStillPastesAfterItsDataEnvironmentWasRebuilt) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  p.Text(g, "T");
  {
    // The inner scope destroys the editor that made the copy. Unlike the closed source of another
    // project, this must not block the paste, because the target's own data environment reaches
    // the same rows.
    Editor before(p);
    Copy(before, g, "G");
  }  // closes its data environment
  Editor after(p);
  Paste(after, g);
  EXPECT_EQ(p.Count("TidxTexts"), 2);
}

TEST_F(Pasting, FailureWritesNothingAndKeepsTheHolder) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  int32_t sub = p.Group("Sub", g);
  int32_t good = p.Text(sub, "Good");
  int32_t bad = p.Text(sub, "Bad");
  int32_t target = p.Group("Target");
  // The second text of the copy fails to insert, after a group and a text went in.
  p.Exec("CREATE TRIGGER refuse BEFORE INSERT ON TidxTexts WHEN NEW.Name = 'Bad' AND NEW.ParentID <> " +
         std::to_string(sub) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Editor ed(p);
  Copy(ed, g, "G");
  EXPECT_THAT([&] { Paste(ed, target); }, Raises(db::hr::IntegrityViolation));
  EXPECT_EQ(p.Count("TidxGroups"), 4);
  EXPECT_EQ(p.Count("TidxTexts"), 2);
  CHNdPtr top = MImExport::g_ndsCopy().Item(vb::Variant(1));
  // A successful paste writes the new IDs and the copy name into the group nodes. After a failure
  // the nodes must still name the source rows, here and one level down, or a retry would start
  // from rows that were rolled back.
  EXPECT_EQ(top->ID, g);
  EXPECT_EQ(top->Name, "G");
  EXPECT_EQ(top->ndsToAdd->Item(vb::Variant(1))->ID, sub);

  // A text selection whose paste fails leaves its copy names free.
  ed.Show(GroupKey(sub));
  ed.inst->tdbI->SelectRows({ed.RowOf(good), ed.RowOf(bad)});
  CollectSelectedTexts(ed.inst->ADO, *ed.inst->tdbI, nullptr, MImExport::g_ndsCopy());
  EXPECT_THAT([&] { Paste(ed, target); }, Raises(db::hr::IntegrityViolation));
  EXPECT_EQ(p.Count("TidxTexts"), 2);
  // The list belongs to the shown group, which is the empty Target. Good was inserted before Bad
  // failed, so its name would still be taken here if the paste had not released it.
  EXPECT_TRUE(ed.inst->IdxNames()->TestName("Good"));
}

// A target group that is gone (deleted after its view was shown) or the root node gets no rows:
// the paste is refused and the holder is left as it was.
TEST_F(Pasting, IntoAGroupThatIsNotThereNothingIsWritten) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  int32_t sub = p.Group("Sub", g);
  int32_t text = p.Text(sub, "T");
  int32_t gone = p.Group("Gone");
  Editor ed(p);
  ed.Show(GroupKey(gone));
  // The row is deleted by plain SQL after the view was shown, so the editor still holds a key for
  // a group that the table no longer has.
  p.Exec("DELETE FROM TidxGroups WHERE ID = " + std::to_string(gone));
  struct Case {
    const char* what;
    std::string key;
    bool selection;
  } cases[] = {{"a group tree into a deleted group", GroupKey(gone), false},
               {"texts into a deleted group", GroupKey(gone), true},
               {"a group tree at the root node", "IDX0", false}};
  const int64_t groups = p.Count("TidxGroups"), texts = p.Count("TidxTexts");
  for (const Case& c : cases) {
    // The holder is filled anew in each pass, so a case never runs on what the one before it left
    // behind.
    if (c.selection) {
      ed.Show(GroupKey(sub));
      ed.inst->tdbI->SelectRows({ed.RowOf(text)});
      CollectSelectedTexts(ed.inst->ADO, *ed.inst->tdbI, nullptr, MImExport::g_ndsCopy());
    } else {
      Copy(ed, g, "G");
    }
    EXPECT_THAT(
        [&] {
          // Called directly because the Paste helper would first show the target, and here the
          // target is a deleted group or the root node.
          PasteTree(ed.inst->ADO, ed.inst->tdbI.get(), ed.inst->sb.get(), *ed.inst, c.key, MImExport::g_ndsCopy());
        },
        Raises(3021))
        << c.what;
    EXPECT_EQ(p.Count("TidxGroups"), groups) << c.what;
    EXPECT_EQ(p.Count("TidxTexts"), texts) << c.what;
    EXPECT_EQ(MImExport::g_ndsCopy().Item(vb::Variant(1))->ID, c.selection ? text : g) << c.what;
  }
}

TEST_F(Pasting, EmptyHolderChangesNothing) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  Editor ed(p);
  // There is no Copy before this, so the test relies on the global holder being empty when a test
  // starts. The Func panel staying blank shows that the paste ended without reporting.
  Paste(ed, g);
  EXPECT_EQ(p.Count("TidxGroups"), 2);
  EXPECT_EQ(ed.Panels(), "Func: |System Text Groups:0|Message Text Groups:0|User Text Groups:0|Index Texts:0");
}

}  // namespace
