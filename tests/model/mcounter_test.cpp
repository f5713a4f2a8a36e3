// The status-bar counters and the index-text grid's query.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "frame/ckestrow_toolbox.h"
#include "model/cdouble_names.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "tree_fixture.h"

namespace {

using namespace MZVIndexTextHirarchFunc;
using treetest::Editor;
using treetest::GroupKey;

// Checks the running counters in the status bar and the query that fills the index-text grid. The
// totals live outside the bar, so they carry over from one UpdateStatusCounters call to the next,
// even when the calls pass different bars or none. For the grid, a test puts a group key into PID
// and a sort column into the grid's tag, calls RequeryTextGrid and reads the rows from
// rstabIdxTexts, the recordset that the call refills.
class Counters : public treetest::TreeTest {
 protected:
  // Five panels: the function name and the four counters. Panel numbers start at 1.
  ui::StatusBar sb{"sb", 5};
  std::string Panels() const {
    std::string s;
    for (int32_t i = 1; i <= sb.PanelCount(); ++i) s += (i > 1 ? "|" : "") + sb.Panels(i)->Text();
    return s;
  }
};

TEST_F(Counters, Modes) {
  UpdateStatusCounters(&sb, "", 0, 0, 0, 0, kReset);
  EXPECT_EQ(Panels(), "Func: |System Text Groups:0|Message Text Groups:0|User Text Groups:0|Index Texts:0");
  UpdateStatusCounters(&sb, "Statistik", 4, 3, 2, 1, kSet);
  // Adds to the totals set just before: 4, 3, 2, 1 become 5, 4, 3, 2.
  UpdateStatusCounters(&sb, "Paste", 1, 1, 1, 1, kAdd);
  EXPECT_EQ(Panels(), "Func: Paste|System Text Groups:5|Message Text Groups:4|User Text Groups:3|Index Texts:2");
  // kRead hands the totals back through its arguments. The variables start at 9 so that values
  // left unwritten would show.
  int32_t a = 9, b = 9, c = 9, d = 9;
  UpdateStatusCounters(&sb, "Read", a, b, c, d, kRead);
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{5, 4, 3, 2}));
  EXPECT_EQ(Panels(), "Func: Read|System Text Groups:5|Message Text Groups:4|User Text Groups:3|Index Texts:2");
  // The name panel still takes the new text; it is the counters that keep their values.
  UpdateStatusCounters(&sb, "Other", 7, 7, 7, 7, 9);  // an unknown mode changes nothing
  EXPECT_EQ(Panels(), "Func: Other|System Text Groups:5|Message Text Groups:4|User Text Groups:3|Index Texts:2");
}

TEST_F(Counters, OverflowIsAnErrorAndChangesNothing) {
  // 2147483647 is the largest int32_t, so one more overflows the last counter.
  UpdateStatusCounters(&sb, "x", 0, 0, 0, 2147483647, kSet);
  try {
    UpdateStatusCounters(&sb, "y", 1, 0, 0, 1, kAdd);
    FAIL() << "no overflow";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), vb::err::Overflow);
  }
  // The failed call also asked for one more system group, which comes before the overflowing
  // counter. That panel still shows 0 and the name is still "x", so the sums must be checked
  // before anything is stored or shown.
  EXPECT_EQ(Panels(), "Func: x|System Text Groups:0|Message Text Groups:0|User Text Groups:0|Index Texts:2147483647");
}

TEST_F(Counters, ShortOrMissingStatusBar) {
  ui::StatusBar two("sb", 2);
  // The bar has no panel for the second counter, yet the counter goes up. The call with no bar
  // adds one more, hence the 2 read at the end; this relies on the total being 0 at the start.
  UpdateStatusCounters(&two, "Copy", 0, 1, 0, 0, kAdd);
  EXPECT_EQ(two.Panels(2)->Text(), "System Text Groups:0");
  UpdateStatusCounters(nullptr, "Copy", 0, 1, 0, 0, kAdd);
  int32_t a = 0, b = 0, c = 0, d = 0;
  UpdateStatusCounters(nullptr, "", a, b, c, d, kRead);
  EXPECT_EQ(b, 2);
}

class TextGridQuery : public treetest::TreeTest {};

// Walking the rows moves the current one, so the bookmark puts it back. An empty recordset has no
// current row to mark and is left before that.
std::vector<std::string> RowNames(db::Recordset& rs) {
  std::vector<std::string> names;
  if (rs.RecordCount() == 0) return names;
  auto bm = rs.Bookmark();
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) names.push_back(vb::CStr(rs.Value("Name")));
  rs.SetBookmark(bm);
  return names;
}

TEST_F(TextGridQuery, OrderByTagOrByNumericNameInTheCustomerToolBox) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  // The names tell the two orders apart: as text "10" comes before "9", as numbers 9 comes before
  // 10. The descriptions repeat the names with a "d" in front.
  for (const char* n : {"9", "10", "b", "A"}) p.Text(g, n, {}, {.description = std::string("d") + n});
  p.Text(p.RootGroup(), "Elsewhere");
  Editor ed(p);
  ed.inst->PID = GroupKey(g);
  auto rs = ed.inst->ADO->rstabIdxTexts();

  // Unordered results are compared as sets: the database may give them in any order.
  const std::vector<std::string> any{};
  // A sort column in the tag outranks the tool box's numeric order: "Name" with toolBox set gives
  // 10, 9, A, b as text.
  struct Case {
    std::string tag;
    bool toolBox;
    std::vector<std::string> names;  // empty: no order asked
    std::string tagAfter;
  } cases[] = {
      {"", false, any, ""},
      {"", true, {"A", "b", "9", "10"}, ""},  // Val of "A" and "b" is 0: those two in any order
      {"Name", true, {"10", "9", "A", "b"}, "Name"},
      {"description", false, {"d10", "d9", "dA", "db"}, "description"},
      {"Gone", false, any, ""},  // a sort column that no longer exists is dropped
      {"Name; DROP TABLE TidxTexts", false, any, ""},
  };
  for (const Case& c : cases) {
    ed.inst->tdbI->SetTag(c.tag);
    // The tool box case needs both settings, the activation flag and the container name.
    ed.inst->CKestrowTB()->KestrowActivate = c.toolBox ? 1 : 0;
    ed.inst->Container = c.toolBox ? "ToolBox" : "Development";
    RequeryTextGrid(*ed.inst);
    std::vector<std::string> got = RowNames(*rs);
    // The rows carry names, while this case lists descriptions, so the "d" is added before
    // comparing.
    if (c.tag == "description")
      for (auto& n : got) n = "d" + n;
    if (c.names.empty()) {
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, (std::vector<std::string>{"10", "9", "A", "b"})) << "tag " << c.tag;
    } else if (c.toolBox && c.tag.empty()) {
      ASSERT_EQ(got.size(), 4u);
      // Sorts just the two leading names, whose numeric value ties; 9 and 10 must already be in
      // order.
      std::sort(got.begin(), got.begin() + 2);
      EXPECT_EQ(got, c.names);
    } else {
      EXPECT_EQ(got, c.names) << "tag " << c.tag;
    }
    EXPECT_EQ(ed.inst->tdbI->Tag(), c.tagAfter);
  }
  // The four texts of the group and the one elsewhere are still there: the tag that carries a
  // second statement was not run as SQL.
  EXPECT_EQ(p.Count("TidxTexts"), 5);
}

// Texts sort without regard to letter case, as names compare everywhere else.
TEST_F(TextGridQuery, SortsALanguageColumnWithoutRegardToCase) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  p.Text(g, "one", {{1031, "Beta"}});
  p.Text(g, "two", {{1031, "alpha"}});
  p.Text(g, "three", {{1031, "Gamma"}});
  Editor ed(p);
  ed.inst->PID = GroupKey(g);
  ed.inst->tdbI->SetTag("L1031");
  RequeryTextGrid(*ed.inst);
  // Sorted by character code the result would be Beta, Gamma, alpha, that is one, three, two.
  // Without regard to case, alpha comes first.
  EXPECT_EQ(RowNames(*ed.inst->ADO->rstabIdxTexts()), (std::vector<std::string>{"two", "one", "three"}));
}

TEST_F(TextGridQuery, KeepsTheCurrentTextAndReloadsTheNames) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  p.Text(g, "One");
  int32_t two = p.Text(g, "Two");
  int32_t three = p.Text(g, "Three");
  int32_t empty = p.Group("Empty");
  int32_t root = p.Text(0, "AtTheTop");
  Editor ed(p);
  auto rs = ed.inst->ADO->rstabIdxTexts();

  // The key IDX0 stands for the top level, where the parent ID is 0.
  ed.inst->PID = "IDX0";
  RequeryTextGrid(*ed.inst);
  EXPECT_EQ(vb::CLng(rs->Value("ID")), root);

  ed.inst->PID = GroupKey(g);
  RequeryTextGrid(*ed.inst);
  rs->Find("ID = " + std::to_string(two));
  RequeryTextGrid(*ed.inst);
  // The current text is found again by its ID after the rows have been reloaded.
  EXPECT_EQ(vb::CLng(rs->Value("ID")), two);
  // False means the name is taken: the requery has loaded the group's names, and "one" matches
  // "One".
  EXPECT_FALSE(ed.inst->IdxNames()->TestName("one"));

  // A current text that is gone: the first of the group becomes current, not a neighbour (sorted
  // by name, "Three" stands between "One" and "Two").
  ed.inst->tdbI->SetTag("Name");
  RequeryTextGrid(*ed.inst);
  rs->MoveFirst();
  rs->Find("ID = " + std::to_string(three));
  ASSERT_EQ(rs->AbsolutePosition(), 2);
  // Deleted through the project's own access, so the recordset does not learn of it until the
  // requery.
  p.Exec("DELETE FROM TidxTexts WHERE ID = ?1", {vb::Variant(three)});
  RequeryTextGrid(*ed.inst);
  EXPECT_EQ(vb::CStr(rs->Value("Name")), "One");
  EXPECT_EQ(rs->AbsolutePosition(), 1);

  ed.inst->PID = GroupKey(empty);
  RequeryTextGrid(*ed.inst);
  EXPECT_TRUE(rs->Eof());
  // The set of names is emptied along with the grid; leftovers from the group shown before would
  // block names that are free here.
  EXPECT_EQ(ed.inst->IdxNames()->Count(), 0);
}

TEST_F(TextGridQuery, PendingChangeIsDroppedNotSaved) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  p.Text(g, "One");
  Editor ed(p);
  ed.inst->PID = GroupKey(g);
  RequeryTextGrid(*ed.inst);
  auto rs = ed.inst->ADO->rstabIdxTexts();
  // Set without an update, so the change is still pending when the grid is queried again.
  rs->SetValue("Name", vb::Variant("Changed"));
  RequeryTextGrid(*ed.inst);
  EXPECT_EQ(vb::CStr(rs->Value("Name")), "One");
}

}  // namespace
