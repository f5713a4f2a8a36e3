// Loading group trees and text selections into the copy holder.
#include "model/mzv_index_text_hirarch_func.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/raises.h"
#include "tree_fixture.h"

namespace {

using vb::testing::Raises;

using namespace MZVIndexTextHirarchFunc;
using treetest::Editor;
using treetest::GroupKey;

class TreeLoading : public treetest::TreeTest {};

// "Name(child, child, ...)" for groups, "#ID" for unnamed texts, "Name#ID" for named ones.
std::string Shape(const CHNds& nds) {
  std::string s;
  for (const auto& nd : nds) {
    if (!s.empty()) s += ", ";
    if (nd->NodeType == CHNds::kText) {
      s += nd->Name + "#" + std::to_string(nd->ID);
    } else {
      s += nd->Name;
      // Brackets appear only around children, so an empty group prints as its bare name. The
      // recursion goes as deep as the tree, which is why the deep nesting test walks its nodes in
      // a loop instead.
      if (nd->ndsToAdd->Count() > 0) s += "(" + Shape(*nd->ndsToAdd) + ")";
    }
  }
  return s;
}

TEST_F(TreeLoading, GroupTreeHoldsSubGroupsBeforeTextsAtEveryLevel) {
  fixture::ProjectBuilder p;
  int32_t top = p.Group("Top");
  // T1 is created before the sub-groups but has to come after them in the holder, so the expected
  // shape does not follow the order of creation.
  int32_t t1 = p.Text(top, "T1");
  int32_t a = p.Group("A", top, {.type = -3, .rename = false, .del = true});
  int32_t b = p.Group("B", top);
  int32_t a1 = p.Group("A1", a);
  int32_t ta = p.Text(a, "TA");
  int32_t t2 = p.Text(top, "T2");
  // The ID is given explicitly, since a text with ID 0 does not arise from the builder's normal
  // inserts.
  p.Exec("INSERT INTO TidxTexts (ID, ParentID, Name) VALUES (0, ?1, 'Zero')", {vb::Variant(top)});
  Editor ed(p);

  CollectGroupTree(ed.inst->ADO, GroupKey(top), "Explorer text", ed.inst->sb.get(), MImExport::g_ndsCopy());

  const CHNds& holder = MImExport::g_ndsCopy();
  ASSERT_EQ(holder.Count(), 1);
  // The top node carries the text handed over, not the stored name Top, while sub-groups carry
  // their names from the table. Texts in a group tree stay unnamed.
  EXPECT_EQ(Shape(holder), "Explorer text(A(A1, #" + std::to_string(ta) + "), B, #" + std::to_string(t1) + ", #" +
                               std::to_string(t2) + ")");
  CHNdPtr root = holder.Item(vb::Variant(1));
  EXPECT_EQ(root->ID, top);
  EXPECT_TRUE(root->IsIn);
  // The type's magnitude sits in the low bits with flags added above it: 65536 for delete, 131072
  // for rename and 262144 for a negative type. Group A, with type -3 and delete only, gives 3 +
  // 262144 + 65536 = 327683.
  EXPECT_EQ(root->NodeDBIdent, 131072 + 65536);
  CHNdPtr ga = root->ndsToAdd->Item(vb::Variant(1));
  EXPECT_EQ(ga->ID, a);
  EXPECT_TRUE(ga->IsIn);
  EXPECT_EQ(ga->NodeDBIdent, 3 + 262144 + 65536);  // negative type, delete flag, no rename flag
  EXPECT_EQ(root->ndsToAdd->Item(vb::Variant(2))->ID, b);
  EXPECT_FALSE(root->ndsToAdd->Item(vb::Variant(2))->IsIn);
  EXPECT_EQ(ga->ndsToAdd->Item(vb::Variant(1))->ID, a1);
  // The holder has only IDs, so the source's data environment is recorded beside it for a later
  // paste to read the rows from.
  EXPECT_EQ(MImExport::g_deSource(), ed.inst->ADO);
  // Four groups, the root included; the text with ID 0 is neither loaded nor counted.
  EXPECT_EQ(ed.Panels(), "Func: Copy|System Text Groups:0|Message Text Groups:0|User Text Groups:4|Index Texts:3");
  EXPECT_EQ(ed.inst->ADO->rsIdxGroups()->State(), db::adStateClosed);
  EXPECT_EQ(ed.inst->ADO->rsIdxTexts()->State(), db::adStateClosed);
}

TEST_F(TreeLoading, EmptyGroupAndDeepNesting) {
  fixture::ProjectBuilder p;
  int32_t empty = p.Group("Empty");
  int32_t deep = p.Group("L0");
  int32_t parent = deep;
  {
    // Keeps the 300 inserts in one transaction, which is much faster than a commit for each.
    fixture::ProjectBuilder::Batch batch(p);
    for (int level = 1; level <= 300; ++level) parent = p.Group("L" + std::to_string(level), parent);
  }
  int32_t leafText = p.Text(parent, "Leaf");
  Editor ed(p);

  CollectGroupTree(ed.inst->ADO, GroupKey(empty), "Empty", ed.inst->sb.get(), MImExport::g_ndsCopy());
  ASSERT_EQ(MImExport::g_ndsCopy().Count(), 1);
  EXPECT_EQ(MImExport::g_ndsCopy().Item(vb::Variant(1))->ndsToAdd->Count(), 0);
  EXPECT_EQ(ed.Panels(), "Func: Copy|System Text Groups:0|Message Text Groups:0|User Text Groups:1|Index Texts:0");

  CollectGroupTree(ed.inst->ADO, GroupKey(deep), "L0", ed.inst->sb.get(), MImExport::g_ndsCopy());
  int depth = 0;
  CHNdPtr nd = MImExport::g_ndsCopy().Item(vb::Variant(1));
  // Follows the chain only while a group has exactly one child, so a missing or doubled child at
  // any level ends the walk early and shows as a wrong depth.
  while (nd->NodeType == CHNds::kGroup && nd->ndsToAdd->Count() == 1) {
    nd = nd->ndsToAdd->Item(vb::Variant(1));
    ++depth;
  }
  EXPECT_EQ(depth, 301);  // 300 groups below the root, then the leaf's text
  EXPECT_EQ(nd->ID, leafText);
  EXPECT_EQ(ed.Panels(), "Func: Copy|System Text Groups:0|Message Text Groups:0|User Text Groups:301|Index Texts:1");
}

TEST_F(TreeLoading, ParentChainThatLoopsIsAnErrorNotAHang) {
  fixture::ProjectBuilder p;
  int32_t a = p.Group("A");
  int32_t b = p.Group("B", a);
  int32_t c = p.Group("C", b);
  // Closes the ring: A now lies under C, C under B and B under A. Self covers the shortest case, a
  // group that is its own parent.
  p.Exec("UPDATE TidxGroups SET ParentID = ?1 WHERE ID = ?2", {vb::Variant(c), vb::Variant(a)});
  int32_t self = p.Group("Self");
  p.Exec("UPDATE TidxGroups SET ParentID = ID WHERE ID = ?1", {vb::Variant(self)});
  Editor ed(p);
  for (int32_t start : {a, self}) {
    try {
      CollectGroupTree(ed.inst->ADO, GroupKey(start), "x", ed.inst->sb.get(), MImExport::g_ndsCopy());
      // Records the failure without leaving the test, so the second loop is still tried.
      ADD_FAILURE() << "no error for the loop through group " << start;
    } catch (const vb::Error& e) {
      EXPECT_NE(e.Description().find("loop"), std::string::npos) << e.Description();
    }
  }
}

TEST_F(TreeLoading, MissingGroupIsReportedToTheCaller) {
  fixture::ProjectBuilder p;
  Editor ed(p);
  try {
    CollectGroupTree(ed.inst->ADO, GroupKey(999), "gone", nullptr, MImExport::g_ndsCopy());
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 3021);
  }
  // The error must not leave a top node without content in the holder, as a later paste would take
  // it for a copied group.
  EXPECT_EQ(MImExport::g_ndsCopy().Count(), 0);
}

TEST_F(TreeLoading, SelectedTextsInSelectionOrderWithNamesAndTheGridStays) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  int32_t a = p.Text(g, "Alpha");
  int32_t b = p.Text(g, "Beta");
  int32_t c = p.Text(g, "Gamma");
  p.Exec("INSERT INTO TidxTexts (ID, ParentID, Name) VALUES (0, ?1, 'Zero')", {vb::Variant(g)});
  Editor ed(p);
  ed.Show(GroupKey(g));
  auto& grid = *ed.inst->tdbI;
  // The current row is Beta, which is not part of the selection. Reading the selected rows must
  // not leave the recordset on one of them, which the check on the ID further down proves.
  grid.SetRow(ed.RowOf(b));
  // Gamma is selected before Alpha, against the order of creation, and the row with ID 0 between
  // them has to be skipped without ending the collection.
  grid.SelectRows({ed.RowOf(c), ed.RowOf(0), ed.RowOf(a)});

  CollectSelectedTexts(ed.inst->ADO, grid, ed.inst->sb.get(), MImExport::g_ndsCopy());

  EXPECT_EQ(Shape(MImExport::g_ndsCopy()), "Gamma#" + std::to_string(c) + ", Alpha#" + std::to_string(a));
  EXPECT_EQ(vb::CLng(ed.inst->ADO->rstabIdxTexts()->Value("ID")), b);
  EXPECT_EQ(ed.Panels(), "Func: Copy|System Text Groups:0|Message Text Groups:0|User Text Groups:0|Index Texts:2");
}

TEST(TreeNodes, CollectionRules) {
  CHNds nds;
  CHNdPtr first = nds.Add("A", 5, 0, true, 7);
  EXPECT_EQ(first->ndsToAdd->Count(), 0);
  CHNdPtr keyed = nds.AddCollection(42);
  // A string is looked up as a key and a number as a position counted from 1, so "42" finds this
  // node although the collection has only two entries.
  EXPECT_EQ(nds.Item(vb::Variant("42")), keyed);
  EXPECT_EQ(keyed->Name, "");
  EXPECT_THAT([&] { nds.AddCollection(42); }, Raises(vb::err::DuplicateKey));
  EXPECT_THAT([&] { nds.Add("x", 1, 40000, false); }, Raises(vb::err::Overflow));  // NodeType is 16-bit
  // Both refused calls must leave the collection unchanged, so only the first two nodes are
  // counted.
  EXPECT_EQ(nds.Count(), 2);
  nds.Delete(vb::Variant(1));
  EXPECT_EQ(nds.Item(vb::Variant(1)), keyed);
  EXPECT_THAT([&] { nds.Item(vb::Variant(2)); }, Raises(vb::err::InvalidProcedureCall));

  // A very deep tree clears and destroys without recursion.
  auto deep = std::make_shared<CHNds>();
  CHNds* level = deep.get();
  // Each pass steps into the collection of the node just added, giving a chain 100000 levels deep.
  // If every level released the next from its own destructor, the nested calls could exhaust the
  // stack.
  for (int i = 0; i < 100000; ++i) level = level->Add("g", i, 0, true)->ndsToAdd.get();
  // This extra reference keeps the top node alive through Clear. Its children must be detached all
  // the same, so the node ends up with an empty collection.
  CHNdPtr kept = deep->Item(vb::Variant(1));
  deep->Clear();
  EXPECT_EQ(deep->Count(), 0);
  EXPECT_EQ(kept->ndsToAdd->Count(), 0);
  auto again = std::make_shared<CHNds>();
  level = again.get();
  for (int i = 0; i < 100000; ++i) level = level->Add("g", i, 0, true)->ndsToAdd.get();
  // Dropping the last owner takes the destructor's path, with no Clear before it.
  again.reset();
}

}  // namespace
