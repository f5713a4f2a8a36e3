// The index-text group menu's commands (tools mnuIndexGroup...): 0 new, 1 rename, 2 copy,
// 3 paste, 4 delete. Each works on the current view (CInstance.PID) and keeps the database rows,
// the explorer's nodes, the index-text grid, the group-name set and the copy holder in step.
#include <string>

#include "editor/cinit.h"
#include "editor/editor_internal.h"
#include "editor/msurfing_tree.h"
#include "editor/uc.h"
#include "editor/uc_cmd_internal.h"
#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "frame/midx_db.h"
#include "model/cdouble_names.h"
#include "model/fgroup.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"

namespace {

constexpr const char* kNewGroupName = "Neue IndextextGruppe";

db::RecordsetPtr OpenGroups(CInstance& inst) {
  db::RecordsetPtr rs = inst.ADO->rsIdxGroups();
  if (rs->State() == db::adStateClosed) rs->Open();
  return rs;
}

void CloseIfOpen(const db::RecordsetPtr& rs) {
  if (rs && rs->State() != db::adStateClosed) rs->Close();
}

// The group-name set holds the names of the sub-groups of the group `parentID`.
void LoadGroupNames(CInstance& inst, int32_t parentID) {
  db::RecordsetPtr rs = OpenGroups(inst);
  rs->SetFilter(vb::Variant("ParentID =" + std::to_string(parentID)));
  inst.GroupNames()->Names(*rs);
  rs->Close();
}

std::string NodeText(CInstance& inst, const std::string& key) {
  vb::Variant text;
  editor::ExplorerOf(inst)->GetNodeInfo(key, 2, text);
  return text.IsString() ? text.AsString() : std::string();
}

std::string ParentKey(CInstance& inst, const std::string& key) {
  vb::Variant parent;
  editor::ExplorerOf(inst)->GetNodeParentInfo(key, 1, parent);
  return parent.IsString() ? parent.AsString() : std::string();
}

}  // namespace

void UC::mnuIndexGroupFunc(int16_t& Index) {
  if (!instance_ || !instance_->ADO || !instance_->ADO->IsOpen()) return;
  std::shared_ptr<CInstance> keep = instance_;
  CInstance& inst = *keep;
  editor::RunCommand("mnuIndexGroupFunc", [&] {
    LoadGroupNames(inst, MSurfingTree::GetNodeID(inst.PID));
    switch (Index) {
      case 0:
        NewGroup();
        break;
      case 1:
        RenameGroup();
        break;
      case 2:
        MIdxDB::MouseBusy();
        MZVIndexTextHirarchFunc::CollectGroupTree(inst.ADO, inst.PID, NodeText(inst, inst.PID), sb.get(),
                                                  MImExport::g_ndsCopy());
        MIdxDB::MouseNormal();
        CopyHolderFilled = true;
        break;
      case 3:
        PasteCopied();
        break;
      case 4:
        DeleteGroup();
        break;
      default:
        break;
    }
  });
}

void UC::NewGroup() {
  CInstance& inst = *instance_;
  const int32_t parentID = MSurfingTree::GetNodeID(inst.PID);
  const std::string name = inst.GroupNames()->GetIndexedTemplateName(kNewGroupName, true);
  db::RecordsetPtr rs = OpenGroups(inst);
  rs->SetFilter(vb::Variant());
  int32_t id = 0;
  // The row is written with its final name at once: no placeholder name is ever left behind.
  editor::Changed(*inst.ADO->Connection(), [&] {
    // The view's group may have gone meanwhile (a global command); the root node adds at the top.
    if (parentID != 0) MZVIndexTextHirarchFunc::RequireGroup(*inst.ADO->Connection(), parentID);
    rs->AddNew(std::vector<std::string>{"ParentID", "Name"},
               std::vector<vb::Variant>{vb::Variant(parentID), vb::Variant(name)});
    id = vb::CLng(rs->Fields("ID")->Value());
  });
  inst.GroupNames()->AddName(name);
  const std::string key = MSurfingTree::MakeGroupNodeKey(0x10000 | 0x20000, id);
  const std::shared_ptr<CZV4AddIn> explorer = editor::ExplorerOf(inst);
  explorer->AddNode(inst.PID, name, key, "", MSurfingTree::GetNodeIcon(key), false, true, false, 0);
  explorer->SelectNode(key);
  inst.PID = key;
  CloseIfOpen(rs);
  ShowGroup(key);
  tdbI->ReBind();
  // The menus offer what the new view allows.
  MenuSwitcher(key, false);
}

void UC::RenameGroup() {
  CInstance& inst = *instance_;
  const std::string pid = inst.PID;
  LoadGroupNames(inst, MSurfingTree::GetNodeID(ParentKey(inst, pid)));
  const std::string oldText = NodeText(inst, pid);
  db::RecordsetPtr rs = OpenGroups(inst);
  rs->SetFilter(vb::Variant());
  if (rs->RecordCount() > 0) {
    rs->MoveFirst();
    rs->Find("ID=" + std::to_string(MSurfingTree::GetNodeID(pid)));
  }
  if (rs->Eof()) {
    // The group went away meanwhile (another editor, a global command): there is nothing to rename.
    rs->Close();
    return;
  }
  MGroup::EditGroup(rs, instance_);
  if (rs->EditMode() != db::adEditNone) rs->Update();
  const std::string newName = vb::CStr(rs->Fields("Name")->Value());
  rs->Close();
  if (newName != oldText) {
    editor::ExplorerOf(inst)->SetNodeInfo(pid, 2, vb::Variant(newName));
    // The window caption names the view by its path of group names.
    if (inst.PID == pid) MakeMyCaption();
  }
}

void UC::PasteCopied() {
  if (!CopyHolderFilled) return;
  CInstance& inst = *instance_;
  MIdxDB::MouseBusy();
  MZVIndexTextHirarchFunc::PasteTree(inst.ADO, tdbI.get(), sb.get(), inst, inst.PID, MImExport::g_ndsCopy());
  MIdxDB::MouseNormal();
}

void UC::DeleteGroup() {
  CInstance& inst = *instance_;
  MIdxDB::MouseBusy();
  // Whatever happens below, the holder no longer holds a copy the user made.
  CopyHolderFilled = false;
  if (!VerifyAdds()) {
    MIdxDB::MouseNormal();
    return;
  }
  const std::string pid = inst.PID;
  const std::string parentKey = ParentKey(inst, pid);
  const bool confirm = editor::RequestOnDelete(inst.inits.get());
  const bool deleted =
      MZVIndexTextHirarchFunc::DeleteGroupTree(inst.ADO, tdbI.get(), sb.get(), inst, MImExport::g_ndsCopy(), confirm);
  if (deleted) {
    const std::shared_ptr<CZV4AddIn> explorer = editor::ExplorerOf(inst);
    explorer->DeleteNode(pid);
    explorer->SelectNode(parentKey);
    inst.PID = parentKey;
    ShowGroup(parentKey);
    tdbI->ReBind();
    MenuSwitcher(parentKey, false);
  }
  MIdxDB::MouseNormal();
}
