// Loading group trees and text selections into the copy holder; node keys.
#include "model/mzv_index_text_hirarch_func.h"

#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "editor/msurfing_tree.h"
#include "model/mzv_index_text_hirarch_func_internal.h"
#include "platform/db/data_environment.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"

namespace MZVIndexTextHirarchFunc {

namespace detail {

// Also called from destructors while an error may be unwinding, so a failing close must not throw.
// The second attempt first cancels the pending change that can block the first.
void CloseQuietly(db::Recordset& rs) {
  if (rs.State() != db::adStateOpen) return;
  if (vb::IgnoreFailure("a pending change that cannot be saved is dropped next", [&] { rs.Close(); })) return;
  vb::IgnoreFailure("closing quietly: a recordset that still cannot close is left to its connection", [&] {
    rs.CancelUpdate();
    rs.Close();
  });
}

void CloseQuietly(const db::RecordsetPtr& rs) {
  if (rs) CloseQuietly(*rs);
}

// Counts nodes of one type at all levels below the collection. The order of the visit does not
// matter for a count, so a plain stack replaces recursion.
int32_t CountTree(const CHNds& nds, int16_t nodeType) {
  int32_t n = 0;
  std::vector<const CHNds*> todo{&nds};
  while (!todo.empty()) {
    const CHNds* c = todo.back();
    todo.pop_back();
    for (const auto& nd : *c) {
      if (nd->NodeType == nodeType) ++n;
      if (nd->ndsToAdd) todo.push_back(nd->ndsToAdd.get());
    }
  }
  return n;
}

}  // namespace detail

int32_t CompositeGroupType(int32_t type, bool rename, bool del) {
  // Widened to 64 bits first, since the absolute value of the smallest 32-bit number does not fit
  // in 32 bits. Type -2 with both flags gives 2 + 262144 + 131072 + 65536 = 458754.
  int64_t t = std::llabs(static_cast<int64_t>(type));
  if (type < 0) t += 262144;
  if (rename) t += 131072;
  if (del) t += 65536;
  if (t > INT32_MAX) vb::Raise(vb::err::Overflow);
  return static_cast<int32_t>(t);
}

// hasTexts is only ever set to true, so the caller must start it at false. The filter on rsTexts
// stays set to this group afterwards.
bool HasSubGroups(db::DataEnvironment& ADO, int32_t groupID, db::Recordset* rsTexts, bool* hasTexts) {
  auto rs = ADO.IsIn(vb::Variant(std::to_string(groupID)));
  bool result = rs->State() == db::adStateOpen && !(rs->Bof() && rs->Eof());
  detail::CloseQuietly(*rs);
  if (rsTexts && hasTexts) {
    rsTexts->SetFilter(vb::Variant("ParentID = " + std::to_string(groupID)));
    if (!rsTexts->Eof()) *hasTexts = true;
  }
  return result;
}

void LoadSubGroups(db::DataEnvironment& ADO, int32_t ID, CHNds& nds, db::Recordset& rs, ui::StatusBar* sb,
                   bool withIsIn) {
  // Replaces the filter of the previous call, which lets one open recordset serve group after
  // group. It is still set on return, so callers must not expect their own filter or row back.
  rs.SetFilter(vb::Variant("ParentID = " + std::to_string(ID)));
  if (rs.Eof()) return;
  rs.MoveFirst();
  const int32_t n = rs.RecordCount();
  for (int32_t i = 0; i < n; ++i) {
    int32_t type = vb::CLng(rs.Value("Type"));
    bool rename = vb::CBool(rs.Value("Rename"));
    bool del = vb::CBool(rs.Value("Delete"));
    std::string name = vb::CStr(rs.Value("Name"));
    int32_t id = vb::CLng(rs.Value("ID"));
    int32_t composite = CompositeGroupType(type, rename, del);
    // The flag is tested first, so without it no query per child group is run.
    bool isIn = withIsIn && HasSubGroups(ADO, id);
    nds.Add(name, id, CHNds::kGroup, isIn, composite);
    rs.MoveNext();
    // Each loaded group is counted as a user group, whatever its Type.
    if (sb) UpdateStatusCounters(sb, "Copy", 0, 0, 1, 0, kAdd);
  }
}

void LoadGroupTexts(int32_t ID, CHNds& nds, db::Recordset& rs, ui::StatusBar* sb) {
  rs.SetFilter(vb::Variant("ParentID = " + std::to_string(ID)));
  if (rs.Eof()) return;
  rs.MoveFirst();
  const int32_t n = rs.RecordCount();
  for (int32_t i = 0; i < n; ++i) {
    int32_t id = vb::CLng(rs.Value("ID"));
    if (id != 0) {
      nds.Add("", id, CHNds::kText, false, 0);
      if (sb) UpdateStatusCounters(sb, "Copy", 0, 0, 0, 1, kAdd);
    }
    // Outside the test for ID 0, so that a skipped row still moves the recordset on.
    rs.MoveNext();
  }
}

void LoadGroupTree(db::DataEnvironment& ADO, int32_t ID, CHNds& nds, db::Recordset& rsGroups, db::Recordset& rsTexts,
                   ui::StatusBar* sb) {
  // Walked with a work list: a tree of any depth loads without deep recursion. Each group's
  // collection gets its sub-groups first, then its texts, as the recursive walk would give.
  std::unordered_set<int32_t> seen{ID};
  // The target points to a child collection owned by its node, so the nodes must stay in the tree
  // while their work is pending.
  struct Work {
    int32_t id;
    CHNds* target;
  };
  std::vector<Work> todo{{ID, &nds}};
  while (!todo.empty()) {
    Work w = todo.back();
    todo.pop_back();
    // The target may already hold nodes; only those added by this call are walked. Item counts
    // from 1, so with 2 nodes before and 3 new ones the loop visits 3 to 5.
    const int32_t before = w.target->Count();
    LoadSubGroups(ADO, w.id, *w.target, rsGroups, sb);
    std::vector<Work> children;
    for (int32_t i = before + 1; i <= w.target->Count(); ++i) {
      CHNdPtr nd = w.target->Item(vb::Variant(i));
      // Without this check a looping parent chain would load forever. When it raises, the nodes
      // loaded so far remain in the collection.
      if (!seen.insert(nd->ID).second)
        vb::Raise(vb::err::InvalidProcedureCall, "The groups below group " + std::to_string(ID) +
                                                     " form a loop: group " + std::to_string(nd->ID) +
                                                     " is its own ancestor.");
      children.push_back({nd->ID, nd->ndsToAdd.get()});
    }
    // Must follow the loop above, which takes each new node for a group; text nodes added earlier
    // would be walked as groups too.
    LoadGroupTexts(w.id, *w.target, rsTexts, sb);
    // Pushed in reverse because the last entry is taken first: children 4 and 5 go in as 5, 4, so
    // group 4 and its whole subtree are loaded before group 5.
    for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
  }
}

void CollectGroupTree(const db::DataEnvironmentPtr& ADO, const std::string& key, const std::string& text,
                      ui::StatusBar* sb, CHNds& holder) {
  // The holder is emptied and the source replaced before anything is read, so a failed load does
  // not bring the previous copy back.
  holder.Clear();
  MImExport::g_deSource() = ADO;
  UpdateStatusCounters(sb, "", 0, 0, 0, 0, kReset);
  auto rsGroups = ADO->IdxGroups();
  auto rsTexts = ADO->IdxTexts();
  // Closes both recordsets on each way out, including the errors raised below.
  struct Closer {
    db::RecordsetPtr a, b;
    ~Closer() {
      detail::CloseQuietly(a);
      detail::CloseQuietly(b);
    }
  } closer{rsGroups, rsTexts};
  const int32_t id = MSurfingTree::GetNodeID(key);
  rsGroups->SetFilter(vb::Variant("ID = " + std::to_string(id)));
  if (rsGroups->Eof())
    db::RaiseAdo(db::ado_err::NoCurrentRecord, "The group " + std::to_string(id) + " does not exist.");
  // The root's columns are read before LoadGroupTree, which puts its own filters on rsGroups and
  // so leaves this row.
  int32_t composite = CompositeGroupType(vb::CLng(rsGroups->Value("Type")), vb::CBool(rsGroups->Value("Rename")),
                                         vb::CBool(rsGroups->Value("Delete")));
  bool isIn = HasSubGroups(*ADO, id);
  CHNdPtr root = holder.Add(text, id, CHNds::kGroup, isIn, composite);
  // The root is counted here, since LoadGroupTree counts only what lies below it.
  UpdateStatusCounters(sb, "Copy", 0, 0, 1, 0, kAdd);
  LoadGroupTree(*ADO, id, *root->ndsToAdd, *rsGroups, *rsTexts, sb);
}

void CollectSelectedTexts(const db::DataEnvironmentPtr& ADO, ui::Grid& tdbI, ui::StatusBar* sb, CHNds& holder) {
  holder.Clear();
  MImExport::g_deSource() = ADO;
  UpdateStatusCounters(sb, "", 0, 0, 0, 0, kReset);
  // Moving through a clone leaves the current row of the grid's recordset alone, while bookmarks
  // of the original remain usable in it, as in ADO.
  auto clone = ADO->rstabIdxTexts()->Clone();
  struct Closer {
    db::RecordsetPtr rs;
    ~Closer() { detail::CloseQuietly(rs); }
  } closer{clone};
  for (const vb::Variant& bookmark : tdbI.SelectedBookmarks()) {
    clone->SetBookmark(bookmark);
    int32_t id = vb::CLng(clone->Value("ID"));
    if (id == 0) continue;
    holder.Add(vb::CStr(clone->Value("Name")), id, CHNds::kText, false, 0);
    UpdateStatusCounters(sb, "Copy", 0, 0, 0, 1, kAdd);
  }
}

// Only the existence of a row matters, so a constant is selected. It has to run before the first
// insert below the group, on the connection that does the writing.
void RequireGroup(db::Connection& cnn, int32_t id) {
  if (detail::Query(cnn, "SELECT 1 FROM \"TidxGroups\" WHERE \"ID\" = ?1", {vb::Variant(id)}).empty())
    db::RaiseAdo(db::ado_err::NoCurrentRecord,
                 "The group " + std::to_string(id) + " is no longer there; nothing was written into it.");
}

}  // namespace MZVIndexTextHirarchFunc

namespace MImExport {
namespace {
thread_local std::unique_ptr<CHNds> t_ndsCopy;
thread_local db::DataEnvironmentPtr t_deSource;
}  // namespace

// Created at the first call in each thread. The reference stays good until the thread ends,
// because a reset empties the collection and does not replace it.
CHNds& g_ndsCopy() {
  if (!t_ndsCopy) t_ndsCopy = std::make_unique<CHNds>();
  return *t_ndsCopy;
}

// Returned by reference so that the collect functions can assign to it; it is null until the first
// load in the thread and after a reset.
db::DataEnvironmentPtr& g_deSource() { return t_deSource; }

void ResetCopyHolder() {
  if (t_ndsCopy) t_ndsCopy->Clear();
  // Gives up this thread's share of the data environment, which is destroyed here if nobody else
  // holds it.
  t_deSource.reset();
}

}  // namespace MImExport
