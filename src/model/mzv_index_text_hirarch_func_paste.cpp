// Pasting the copy holder's tree below the group of the current view.
#include <optional>
#include <vector>

#include "editor/msurfing_tree.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"
#include "model/cdouble_names.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "model/mzv_index_text_hirarch_func_internal.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

namespace MZVIndexTextHirarchFunc {
namespace {

using db::QuoteIdent;
using detail::Exec;
using detail::Query;

// Both bits are ORed into the NodeDBIdent of a pasted group. They go with the Rename and Delete
// columns that RowCopier writes as true, so the node key built later agrees with the new row.
constexpr int32_t kRenameBit = 131072;
constexpr int32_t kDeleteBit = 65536;

// Copies rows of one table from the source project into the target, pairing columns by name.
class RowCopier {
 public:
  // Both connections are held by reference and must outlive the copier; within one project they
  // are the same connection. With group set, the Rename and Delete columns are written as true
  // instead of being copied.
  RowCopier(db::Connection& src, db::Connection& dst, std::string table, bool group)
      : src_(src), dst_(dst), table_(std::move(table)), group_(group) {}

  // The source row of `id` (3021 when it no longer exists) and its name.
  std::vector<vb::Variant> SourceRow(int32_t id) {
    std::vector<std::string> names;
    // The first query also fills sourceColumns_, even when it finds no row. SourceName and Insert
    // look columns up there, so SourceRow has to run before either of them.
    auto rows = Query(src_, "SELECT * FROM " + QuoteIdent(table_) + " WHERE \"ID\" = ?1", {vb::Variant(id)},
                      sourceColumns_.empty() ? &sourceColumns_ : nullptr);
    if (rows.empty())
      db::RaiseAdo(db::ado_err::NoCurrentRecord,
                   "The copied row " + std::to_string(id) + " of " + table_ + " no longer exists in its project.");
    return std::move(rows.front());
  }

  std::string SourceName(const std::vector<vb::Variant>& row) const { return vb::CStr(row[Source("Name")]); }

  // Inserts the copy; returns the new row's ID.
  int32_t Insert(const std::vector<vb::Variant>& row, int32_t parentID, const std::string& name) {
    // The statement can't be built in the constructor, because the pairing needs the column names
    // that SourceRow collects. It is built once and serves every later row of the table.
    if (sql_.empty()) Prepare();
    std::vector<vb::Variant> values;
    values.reserve(plan_.size());
    for (const Slot& s : plan_) {
      switch (s.kind) {
        case Slot::Parent:
          values.emplace_back(parentID);
          break;
        case Slot::Name:
          values.emplace_back(name);
          break;
        case Slot::True:
          values.emplace_back(true);
          break;
        case Slot::Copy:
          // The values are pushed in plan_ order, which is also the order of the numbered
          // parameters in sql_.
          values.push_back(row[static_cast<size_t>(s.source)]);
          break;
      }
    }
    Exec(dst_, sql_, values);
    // Has to be read right after the insert, since a further insert on this connection would
    // replace the value.
    return detail::LastInsertID(dst_);
  }

 private:
  struct Slot {
    enum Kind { Parent, Name, True, Copy } kind;
    // Index into the source row, used by Copy slots only; -1 means that no source column has been
    // paired.
    int source = -1;
  };

  size_t Source(const char* column) const {
    for (size_t i = 0; i < sourceColumns_.size(); ++i)
      if (vb::TextEquals(sourceColumns_[i], column)) return i;
    db::RaiseAdo(3265, std::string("The copied rows of ") + table_ + " have no column " + column + ".");
  }

  void Prepare() {
    // The target's columns drive the pairing, so a source column that the target lacks is dropped
    // without an error. Target columns ID, ParentID, Name, Type give an insert of ParentID, Name,
    // Type with ?1, ?2, ?3.
    auto targetColumns = Query(dst_, "SELECT name FROM pragma_table_info(?1)", {vb::Variant(table_)});
    std::string cols, params;
    for (const auto& r : targetColumns) {
      std::string c = vb::CStr(r[0]);
      Slot slot{Slot::Copy};
      // Left out so that the target assigns a new autonumber.
      if (vb::TextEquals(c, "ID")) continue;
      if (vb::TextEquals(c, "ParentID")) {
        slot.kind = Slot::Parent;
      } else if (vb::TextEquals(c, "Name")) {
        slot.kind = Slot::Name;
      } else if (group_ && (vb::TextEquals(c, "Rename") || vb::TextEquals(c, "Delete"))) {
        // A copied group can be renamed and deleted even when its source row has these flags off.
        slot.kind = Slot::True;
      } else {
        for (size_t i = 0; i < sourceColumns_.size(); ++i)
          if (vb::TextEquals(sourceColumns_[i], c)) slot.source = static_cast<int>(i);
        if (slot.source < 0) continue;  // missing on the source side: the target's default
      }
      plan_.push_back(slot);
      if (!cols.empty()) cols += ", ", params += ", ";
      cols += QuoteIdent(c);
      // The slot is already in plan_ here, so numbering starts at ?1 and skipped columns leave no
      // gap.
      params += "?" + std::to_string(plan_.size());
    }
    sql_ = "INSERT INTO " + QuoteIdent(table_) + " (" + cols + ") VALUES (" + params + ")";
  }

  db::Connection& src_;
  db::Connection& dst_;
  std::string table_;
  bool group_;
  std::vector<std::string> sourceColumns_;
  std::vector<Slot> plan_;
  std::string sql_;
};

// What a group node held before the paste changed it, kept so that PasteTree can put it back on
// failure. Text nodes need no entry, as the paste leaves them unchanged.
struct Saved {
  CHNdPtr node;
  int32_t id;
  std::string name;
  int32_t ident;
};

// Collects the names of the direct children only, since the unique index on ParentID and Name
// reaches no further. Rows without a string name are skipped.
CDoubleNames ChildNames(db::Connection& cnn, const char* table, int32_t parentID) {
  CDoubleNames names;
  for (const auto& r : Query(cnn, std::string("SELECT \"Name\" FROM ") + QuoteIdent(table) + " WHERE \"ParentID\" = ?1",
                             {vb::Variant(parentID)}))
    if (r[0].IsString()) names.AddName(r[0].AsString());
  return names;
}

// Walks the tree with its own stack instead of recursion. A group is inserted before its children
// because they need its new ID as ParentID. Only level 1 can meet names already in the target;
// deeper parents have just been created, so names there are kept as they are.
void PasteAll(db::Connection& src, db::Connection& dst, bool sameProject, const CHNds& holder, int32_t parentID,
              ui::StatusBar* sb, CInstance& inst, std::vector<Saved>& saved) {
  RowCopier groups(src, dst, "TidxGroups", true);
  RowCopier texts(src, dst, "TidxTexts", false);
  // Filled when the first top-level node of the kind turns up, so pasting texts alone never reads
  // the group names.
  std::optional<CDoubleNames> topGroupNames;
  std::optional<CDoubleNames> topTextNames;

  struct Frame {
    const CHNds* nds;
    int32_t next;
    int32_t parent;
    int level;
  };
  std::vector<Frame> stack{{&holder, 1, parentID, 1}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next > f.nds->Count()) {
      stack.pop_back();
      continue;
    }
    CHNdPtr nd = f.nds->Item(vb::Variant(f.next++));
    // Copied out of the frame because f refers into the vector and must not be used once the
    // push_back below has grown it.
    const int32_t parent = f.parent;
    const int level = f.level;
    if (nd->NodeType == CHNds::kGroup) {
      // Rows are read by SourceID, not by ID: the paste overwrites ID with the new row's number,
      // while SourceID still names the copied row if the holder is pasted again.
      auto row = groups.SourceRow(nd->SourceID);
      std::string name = groups.SourceName(row);
      if (level == 1) {
        if (!topGroupNames) topGroupNames = ChildNames(dst, "TidxGroups", parent);
        name = topGroupNames->CopyName(name);
        // Added at once, so the next top-level group is checked against this one as well as
        // against the existing rows.
        topGroupNames->AddName(name);
      }
      // Recorded before the insert and before the node changes, so a failure at any later point
      // can be undone.
      saved.push_back({nd, nd->ID, nd->Name, nd->NodeDBIdent});
      int32_t newID = groups.Insert(row, parent, name);
      nd->ID = newID;
      nd->Name = name;
      nd->NodeDBIdent |= kRenameBit | kDeleteBit;
      UpdateStatusCounters(sb, "Paste", 0, 0, 1, 0, kAdd);
      stack.push_back({nd->ndsToAdd.get(), 1, newID, level + 1});
    } else {
      auto row = texts.SourceRow(nd->SourceID);
      std::string name = texts.SourceName(row);
      if (level == 1) {
        if (!topTextNames) topTextNames = ChildNames(dst, "TidxTexts", parent);
        name = topTextNames->CopyName(name);
        topTextNames->AddName(name);
        // This list belongs to the instance, not to the database, so a rollback doesn't take the
        // name out again; PasteTree requeries for that.
        inst.IdxNames()->AddName(name);
      }
      int32_t newID = texts.Insert(row, parent, name);
      // Control IDs have meaning only within their own project, so connections are copied only
      // there. If text 7 is connected to controls 3 and 5 and its copy gets ID 20, the rows (20,
      // 3) and (20, 5) are added.
      if (sameProject)
        Exec(dst,
             "INSERT INTO \"TidxConnections\" (\"TextID\", \"ControlID\") SELECT ?1, \"ControlID\" FROM "
             "\"TidxConnections\" WHERE \"TextID\" = ?2",
             {vb::Variant(newID), vb::Variant(nd->SourceID)});
      UpdateStatusCounters(sb, "Paste", 0, 0, 0, 1, kAdd);
    }
  }
}

// Shows the pasted groups and their direct sub-groups; deeper groups and texts are not added. It
// reads the ID, Name and NodeDBIdent that PasteAll stored in the nodes, so it has to run after a
// successful paste.
void AddExplorerNodes(CInstance& inst, const std::string& key, const CHNds& holder) {
  std::shared_ptr<CZV4AddIn> explorer = inst.ConnectAddIn();
  if (!explorer) return;
  CZV4AddIn& addIn = *explorer;
  for (const auto& nd : holder) {
    if (nd->NodeType != CHNds::kGroup) continue;
    std::string ndKey = MSurfingTree::MakeGroupNodeKey(nd->NodeDBIdent, nd->ID);
    addIn.AddNode(key, nd->Name, ndKey, "", MSurfingTree::GetNodeIcon(ndKey), false, true, false, 0);
    for (const auto& sub : *nd->ndsToAdd) {
      if (sub->NodeType != CHNds::kGroup) continue;
      std::string subKey = MSurfingTree::MakeGroupNodeKey(sub->NodeDBIdent, sub->ID);
      addIn.AddNode(ndKey, sub->Name, subKey, "", MSurfingTree::GetNodeIcon(subKey), false, true, false, 0);
    }
  }
}

}  // namespace

// Everything is inserted in one transaction below the group that key names. An empty holder skips
// the database work but still closes the recordsets and refreshes the grid.
void PasteTree(const db::DataEnvironmentPtr& ADO, ui::Grid* tdbI, ui::StatusBar* sb, CInstance& inst,
               const std::string& key, CHNds& holder) {
  UpdateStatusCounters(sb, "", 0, 0, 0, 0, kReset);
  db::Connection& dst = *ADO->Connection();
  if (holder.Count() > 0) {
    const db::DataEnvironmentPtr& source = MImExport::g_deSource();
    // Projects count as the same when their connection strings are equal. The target's own
    // connection then serves as the source too, and g_deSource need not report itself open.
    const bool sameProject =
        source && source->Connection() && source->Connection()->ConnectionString() == dst.ConnectionString();
    if (!sameProject && (!source || !source->IsOpen()))
      db::RaiseAdo(3704, "The project the texts were copied from is no longer open; copy them again.");
    db::Connection& src = sameProject ? dst : *source->Connection();
    std::vector<Saved> saved;
    detail::RoomForLargeChanges(dst);
    try {
      db::Transaction tx(dst);
      RequireGroup(dst, MSurfingTree::GetNodeID(key));
      PasteAll(src, dst, sameProject, holder, MSurfingTree::GetNodeID(key), sb, inst, saved);
      tx.Commit();
    } catch (...) {
      // The transaction has already left its scope uncommitted, so the nodes must stop naming rows
      // that were not kept. Going backwards lets the earliest saved state win if a node was
      // recorded twice.
      for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        it->node->ID = it->id;
        it->node->Name = it->name;
        it->node->NodeDBIdent = it->ident;
      }
      UpdateStatusCounters(sb, "", 0, 0, 0, 0, kReset);
      RequeryTextGrid(inst);  // the names taken for the failed copies are free again
      throw;
    }
  }
  detail::CloseQuietly(ADO->rsIdxGroups());
  detail::CloseQuietly(ADO->rsIdxTexts());
  RequeryTextGrid(inst);
  // Done only after the commit, so a failed paste leaves no nodes behind in the explorer.
  if (holder.Count() > 0) AddExplorerNodes(inst, key, holder);
  detail::ReBindGrid(tdbI);
}

}  // namespace MZVIndexTextHirarchFunc
