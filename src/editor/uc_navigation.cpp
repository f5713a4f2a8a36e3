// The project explorer's calls: clicks make a node the current view and fill its grid, expansions
// load one further level of groups, keys and right clicks run the nodes' commands and menus.
#include <vector>

#include "commands/cglobal_editor_msg.h"
#include "editor/editor_internal.h"
#include "editor/mactivebar_helper.h"
#include "editor/msurfing_tree.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "frame/host_kind.h"
#include "frame/mhelp.h"
#include "frame/midx_db.h"
#include "model/cdouble_names.h"
#include "model/chnd.h"
#include "model/mado.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/keys.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/win/system.h"

namespace {

// Closes a recordset this code only read; nothing can be lost by it.
void CloseReadRecordset(const db::RecordsetPtr& rs) {
  vb::IgnoreFailure("a read-only recordset that does not close stays open until its data environment closes", [&] {
    if (rs && rs->State() != db::adStateClosed) rs->Close();
  });
}

}  // namespace

int32_t UC::ProjectExplorerDeactivate() { return 0; }

vb::Variant UC::ProjectExplorerGetMessage(const std::string& Sender, const std::string& Message,
                                          const vb::Variant& Params) {
  if (!instance_) return {};
  // Index texts dragged out of the grid and dropped on a node of the explorer.
  if (Sender == "ProjectExplorer" && Message == "OLEDragDrop") return vb::Variant(ExplorerDrop(Params));
  std::shared_ptr<CInstance> inst = instance_;
  return inst->GlEditorMessage()->MsgFromConnect(inst, Sender, Message, Params);
}

int32_t UC::ProjectExplorerNodeClick(const std::string&, const std::string& key, const std::string&) {
  EnsureEditorInitialized();
  // A start that failed has been reported; there is no view to change.
  if (!bEditorInitialized) return 0;
  CInstance& inst = *instance_;
  // The view changes only once the edit typed in it is stored: a refused one keeps the view.
  if (!VerifyAdds()) return 0;
  SwitchGrids(key);
  MenuSwitcher(key, false);
  const std::string type = MSurfingTree::GetNodeType(key);
  bool showTexts = false;
  if (type == MSurfingTree::kRootKey) {
    showTexts = true;
  } else if (MSurfingTree::IsGroupType(type)) {
    if (MGroupExists::IDExists(*inst.ADO->Connection(), key)) {
      showTexts = true;
    } else {
      // The group went away in the database (another editor, a global command): so does its node.
      win::Beep();
      editor::ExplorerOf(inst)->DeleteNode(key);
    }
  } else if (type == MSurfingTree::kFontClassesKey) {
    db::RecordsetPtr rs = inst.ADO->rsFontClasses();
    if (rs->State() == db::adStateClosed) rs->Open();
    inst.FontClassNames()->Names(*rs);
    inst.PID = key;
  } else if (type == MSurfingTree::kFontsKey) {
    inst.FontNames()->Names(*inst.ADO->rsFonts());
    inst.PID = key;
  }
  if (showTexts) {
    tdbI->Close(false);
    MIdxDB::MouseBusy();
    ShowGroup(key);
    tdbI->ReBind();
    MIdxDB::MouseNormal();
  }
  MakeMyCaption();
  return 0;
}

bool UC::ShowGroup(const std::string& key) {
  if (!VerifyAdds()) return false;
  instance_->PID = key;
  MZVIndexTextHirarchFunc::RequeryTextGrid(*instance_);
  return true;
}

int32_t UC::ProjectExplorerNodeDblClick(const std::string&, const std::string&, const std::string&) {
  ShowEditor();
  return 0;
}

int32_t UC::ProjectExplorerNodeExpand(const std::string&, const std::string& key, const std::string& Tag) {
  EnsureEditorInitialized();
  if (!bEditorInitialized) return 0;
  const std::string type = MSurfingTree::GetNodeType(key);
  if (!MSurfingTree::IsTextGridType(type) || Tag == "exp") return 0;
  const std::shared_ptr<CZV4AddIn> explorer = editor::ExplorerOf(*instance_);
  explorer->SetNodeInfo(key, 3, vb::Variant("exp"));
  MIdxDB::MouseBusy();
  vb::Variant keys;
  explorer->GetNodeChildrenInfo(key, 1, keys);
  if (keys.IsArray() && !keys.IsByteArray()) {
    std::vector<std::string> children;
    for (const vb::Variant& k : keys.AsArray().Data()) children.push_back(vb::CStr(k));
    CHNds nds;
    for (const std::string& child : children) {
      vb::Variant count;
      explorer->GetNodeInfo(child, 7, count);
      if (!count.IsEmpty() && !count.IsNull() && vb::CBool(count)) continue;
      nds.Clear();
      const std::string childType = MSurfingTree::GetNodeType(child);
      if (childType == MSurfingTree::kFontClassesKey || childType == MSurfingTree::kFontsKey) continue;
      FillChildGroups(MSurfingTree::GetNodeID(child), nds);
      for (const CHNdPtr& n : nds) {
        std::string nodeKey = MSurfingTree::MakeGroupNodeKey(n->NodeDBIdent, n->ID);
        explorer->AddNode(child, n->Name, nodeKey, "", MSurfingTree::GetNodeIcon(nodeKey), false, true, false, 0);
      }
    }
  }
  MIdxDB::MouseNormal();
  return 0;
}

void UC::FillChildGroups(int32_t ID, CHNds& nds) {
  // A failed load adds no child nodes; the explorer stays usable.
  db::RecordsetPtr rs;
  try {
    rs = instance_->ADO->IdxGroups();
    MZVIndexTextHirarchFunc::LoadSubGroups(*instance_->ADO, ID, nds, *rs, nullptr, false);
  } catch (const vb::Error&) {
    nds.Clear();
  }
  CloseReadRecordset(rs);
}

int32_t UC::ProjectExplorerNodeKeyDown(const std::string&, const std::string& key, const std::string&, int16_t& KeyCode,
                                       int16_t& Shift) {
  namespace k = ui::key;
  const std::string type = MSurfingTree::GetNodeType(key);
  switch (KeyCode) {
    case k::F6:
      if (Shift == k::AltMask) {
        ShowEditor();
        KeyCode = 0;
      }
      return 0;
    case k::Delete:
    case k::F9:
    case k::F8:
    case 'C':
    case 'V': {
      std::string tool;
      if (type == "IDXU") {
        if (KeyCode == k::Delete && Shift == k::CtrlMask) tool = "Delete";
        if (KeyCode == k::F9) tool = "Edit";
        if (KeyCode == k::F8) tool = "New";
        if (KeyCode == 'C' && Shift == k::CtrlMask) tool = "Copy";
        if (KeyCode == 'V' && Shift == k::CtrlMask) tool = "Paste";
      }
      KeyCode = 0;
      if (tool.empty()) return 0;
      // The command works on the node it was pressed on: that node becomes the current view first.
      if (instance_ && instance_->PID != key) editor::ExplorerOf(*instance_)->SelectNode(key);
      if (!instance_ || instance_->PID != key) {
        win::Beep();
        return 0;
      }
      MenuSwitcher(instance_->PID, false);
      ClickTool("mnuIndexGroup", "mnuIndexGroup" + tool);
      return 0;
    }
    case k::F1:
      KeyCode = 0;
      MHelp::ShowHelpContext(hWnd(), MSurfingTree::GetNodeHelpContext(key));
      return 0;
    default:
      return 0;
  }
}

int32_t UC::ProjectExplorerNodeKeyPress(const std::string&, const std::string&, const std::string&, int16_t& KeyAscii) {
  if (KeyAscii == 3 || KeyAscii == 13 || KeyAscii == 22) KeyAscii = 0;
  return 0;
}

int32_t UC::ProjectExplorerNodeKeyUp(const std::string&, const std::string&, const std::string&, int16_t&, int16_t&) {
  return 0;
}

int32_t UC::ProjectExplorerNodeMouseDown(const std::string&, const std::string&, const std::string&, int16_t, int16_t,
                                         float, float) {
  return 0;
}

int32_t UC::ProjectExplorerNodeMouseMove(const std::string&, const std::string&, const std::string&, int16_t, int16_t,
                                         float, float) {
  return 0;
}

int32_t UC::ProjectExplorerNodeMouseUp(const std::string&, const std::string& key, const std::string&, int16_t Button,
                                       int16_t, float, float) {
  if (Button != 2 || !instance_) return 0;
  const std::string type = MSurfingTree::GetNodeType(key);
  std::string band;
  if (type == MSurfingTree::kRootKey || type == MSurfingTree::kFontsKey || type == MSurfingTree::kFontClassesKey)
    band = "mnuShowEditorHelper";
  else if (MSurfingTree::IsGroupType(type))
    band = "mnuIndexGroup";
  // The menu's commands work on the node it was opened for: that node becomes the current view.
  if (!band.empty() && instance_->PID != key) editor::ExplorerOf(*instance_)->SelectNode(key);
  // An editor that did not start has no menu to offer.
  if (!instance_ || !bEditorInitialized) return 0;
  MenuSwitcher(key, true);
  if (band.empty() || instance_->PID != key) return 0;
  if (!MActiveBarHelper::BandHasUsableTools(abr->FindBand(band).get())) return 0;
  abr->RecalcLayout();
  abr->PopupBand(band);
  return 0;
}

int32_t UC::ProjectExplorerStartupComplete() { return 0; }

std::string UC::GetViewKey() const { return instance_ ? instance_->PID : std::string(); }

void UC::ShowEditor() {
  if (!instance_) return;
  const std::string& host = instance_->Container;
  if (host == HostKind::kToolBox || host == HostKind::kDevelopment) {
    IWantToBeVisible.Raise(0, 0, 0, 0);
  } else if (host == HostKind::kStudioDocument) {
    IWantToBeVisible.Raise(0, 0, 0, 0);
    abr_Resize(abr->Left(), abr->Top(), abr->Width(), abr->Height());
  }
  const std::string type = MSurfingTree::GetNodeType(instance_->PID);
  ui::Grid& grid = type == MSurfingTree::kFontClassesKey ? *tdbFC : type == MSurfingTree::kFontsKey ? *tdbF : *tdbI;
  if (grid.IsShown() && grid.IsUsable()) grid.SetFocus();
}

bool UC::NodeInside(int32_t ID, std::optional<bool>, std::optional<bool>) {
  if (!instance_ || !instance_->ADO || !instance_->ADO->IsOpen()) return false;
  db::DataEnvironment& env = *instance_->ADO;
  db::RecordsetPtr groups = env.IdxGroups();
  db::RecordsetPtr texts = env.IdxTexts();
  bool result = MZVIndexTextHirarchFunc::HasSubGroups(env, ID, texts.get());
  CloseReadRecordset(groups);
  CloseReadRecordset(texts);
  return result;
}
