// Deleting the group of the current view with its subtree, or the texts selected in the grid.
#include <optional>
#include <vector>

#include "editor/msurfing_tree.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "model/mzv_index_text_hirarch_func_internal.h"
#include "platform/db/data_environment.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/msgbox.h"

namespace MZVIndexTextHirarchFunc {

namespace detail {
void ReBindGrid(ui::Grid* grid) {
  if (grid && (grid->DataSource() || grid->RowSource())) grid->ReBind();
}
}  // namespace detail

namespace {

std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

// OK and Cancel, Cancel the default.
constexpr int32_t kConfirmButtons = win::vbOKCancel | win::vbDefaultButton2;

bool Confirm(const std::string& prompt) { return MWindow::MsgBoxEx(prompt, kConfirmButtons, "") != win::vbCancel; }

// The name of the first group of the tree below (and with) `id` whose delete flag is off, if any.
std::optional<std::string> ProtectedGroupIn(db::Connection& cnn, int32_t id) {
  auto rows = detail::Query(cnn,
                            "WITH RECURSIVE tree(ID) AS (SELECT \"ID\" FROM \"TidxGroups\" WHERE \"ID\" = ?1 "
                            "UNION SELECT g.\"ID\" FROM \"TidxGroups\" g JOIN tree ON g.\"ParentID\" = tree.ID) "
                            "SELECT g.\"Name\" FROM \"TidxGroups\" g JOIN tree ON g.\"ID\" = tree.ID "
                            "WHERE COALESCE(g.\"Delete\", 0) = 0 LIMIT 1",
                            {vb::Variant(id)});
  if (rows.empty()) return std::nullopt;
  return rows.front()[0].IsNull() ? std::string() : vb::CStr(rows.front()[0]);
}

[[noreturn]] void RefuseProtectedGroup(const std::string& name) {
  vb::Raise(vb::err::InvalidProcedureCall, "The group '" + name + "' may not be deleted.", "DeleteGroupTree");
}

// The model's own guard, whoever calls and whatever the node key says: the group must exist, and
// neither it nor a group below it may have its delete flag off (the root user text group has).
void RequireDeletableTree(db::Connection& cnn, int32_t id) {
  if (detail::Query(cnn, "SELECT 1 FROM \"TidxGroups\" WHERE \"ID\" = ?1", {vb::Variant(id)}).empty())
    db::RaiseAdo(db::ado_err::NoCurrentRecord, "The group " + std::to_string(id) + " does not exist.");
  if (auto name = ProtectedGroupIn(cnn, id)) RefuseProtectedGroup(*name);
}

// Deletes the holder's rows as one transaction.
void DeleteInTransaction(const db::DataEnvironmentPtr& ADO, const CHNds& holder, ui::StatusBar* sb) {
  db::Connection& cnn = *ADO->Connection();
  detail::RoomForLargeChanges(cnn);
  try {
    db::Transaction tx(cnn);
    DeleteNodes(holder, cnn, sb);
    tx.Commit();
  } catch (...) {
    UpdateStatusCounters(sb, "", 0, 0, 0, 0, kReset);
    throw;
  }
}

void Finish(const db::DataEnvironmentPtr& ADO, ui::Grid* tdbI, CInstance& inst) {
  detail::CloseQuietly(ADO->rsIdxGroups());
  detail::CloseQuietly(ADO->rsIdxTexts());
  RequeryTextGrid(inst);
  detail::ReBindGrid(tdbI);
}

}  // namespace

void DeleteNodes(const CHNds& nds, db::Connection& cnn, ui::StatusBar* sb) {
  // Top-down: a group's row, then its sub-groups with their subtrees, then its texts.
  struct Frame {
    const CHNds* nds;
    int32_t next;
  };
  std::vector<Frame> stack{{&nds, 1}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next > f.nds->Count()) {
      stack.pop_back();
      continue;
    }
    CHNdPtr nd = f.nds->Item(vb::Variant(f.next++));
    const vb::Variant id(nd->ID);
    if (nd->NodeType == CHNds::kGroup) {
      auto flag =
          detail::Query(cnn, "SELECT COALESCE(\"Delete\", 0), \"Name\" FROM \"TidxGroups\" WHERE \"ID\" = ?1", {id});
      if (!flag.empty() && vb::CLng(flag.front()[0]) == 0) RefuseProtectedGroup(vb::CStr(flag.front()[1]));
      detail::Exec(cnn, "DELETE FROM \"TidxGroups\" WHERE \"ID\" = ?1", {id});
      UpdateStatusCounters(sb, "Delete", 0, 0, 1, 0, kAdd);
    } else {
      detail::Exec(cnn, "DELETE FROM \"TidxTexts\" WHERE \"ID\" = ?1", {id});
      detail::Exec(cnn, "DELETE FROM \"TidxTextFlags\" WHERE \"TextID\" = ?1", {id});
      detail::Exec(cnn, "DELETE FROM \"TidxConnections\" WHERE \"TextID\" = ?1", {id});
      UpdateStatusCounters(sb, "Delete", 0, 0, 0, 1, kAdd);
    }
    if (nd->ndsToAdd && nd->ndsToAdd->Count() > 0) stack.push_back({nd->ndsToAdd.get(), 1});
  }
}

bool DeleteGroupTree(const db::DataEnvironmentPtr& ADO, ui::Grid* tdbI, ui::StatusBar* sb, CInstance& inst,
                     CHNds& holder, bool askFirst) {
  const std::string key = inst.PID;
  RequireDeletableTree(*ADO->Connection(), MSurfingTree::GetNodeID(key));
  std::string text;
  if (std::shared_ptr<CZV4AddIn> addIn = inst.ConnectAddIn()) {
    vb::Variant info;
    if (addIn->GetNodeInfo(key, 2, info) == 0 && !info.IsEmpty() && !info.IsNull()) text = vb::CStr(info);
  }
  CollectGroupTree(ADO, key, text, sb, holder);
  if (askFirst) {
    // The counts come from the loaded tree itself, so they are right with or without a status bar.
    std::string prompt = MResources::LoadResStringR(1101);
    prompt = ReplaceAll(prompt, "<ug>", std::to_string(detail::CountTree(holder, CHNds::kGroup)));
    prompt = ReplaceAll(prompt, "<it>", std::to_string(detail::CountTree(holder, CHNds::kText)));
    if (!Confirm(prompt)) return false;
  }
  UpdateStatusCounters(sb, "", 0, 0, 0, 0, kReset);
  if (tdbI) tdbI->Close(false);
  DeleteInTransaction(ADO, holder, sb);
  Finish(ADO, tdbI, inst);
  return true;
}

bool DeleteSelectedTexts(const db::DataEnvironmentPtr& ADO, ui::Grid* tdbI, ui::StatusBar* sb, CInstance& inst,
                         CHNds& holder, bool askFirst) {
  if (!tdbI) tdbI = inst.tdbI.get();
  if (!tdbI) vb::Raise(vb::err::ObjectVariableNotSet);
  CollectSelectedTexts(ADO, *tdbI, sb, holder);
  if (askFirst) {
    std::string prompt = ReplaceAll(MResources::LoadResStringR(1102), "<it>", std::to_string(holder.Count()));
    if (!Confirm(prompt)) return false;
  }
  UpdateStatusCounters(sb, "", 0, 0, 0, 0, kReset);
  if (tdbI->EditActive()) tdbI->SetEditActive(false);
  if (tdbI->Linked() && tdbI->DataChanged()) tdbI->Update();
  tdbI->Close(false);
  DeleteInTransaction(ADO, holder, sb);
  Finish(ADO, tdbI, inst);
  return true;
}

}  // namespace MZVIndexTextHirarchFunc
