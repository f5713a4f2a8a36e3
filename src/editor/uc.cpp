#include "editor/uc.h"

#include <vector>

#include "commands/cglobal_editor_msg.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"
#include "frame/host_kind.h"
#include "frame/mauthorization.h"
#include "frame/mconfig_access.h"
#include "frame/mglobal.h"
#include "frame/mhelp.h"
#include "frame/mresources.h"
#include "model/cidx_text_flags.h"
#include "model/mado.h"
#include "model/mkeyboard_layout.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

namespace {

constexpr const char* kGroupKinds[] = {"IDXU", "IDXM", "IDXS", "IDXL", "IDXA", "IDXP", "IDXZ", "IDXD", "IDXO"};

bool IsGroupKind(const std::string& kind) {
  for (const char* k : kGroupKinds)
    if (kind == k) return true;
  return false;
}

// The explorer of the instance's latest Connect; an empty wrapper (which does nothing) without one.
CZV4AddIn& Explorer(const std::shared_ptr<CInstance>& inst) {
  if (inst && inst->mConnect && inst->mConnect->AddIn()) return *inst->mConnect->AddIn();
  thread_local CZV4AddIn none;
  none.objZV4AddIn = nullptr;
  return none;
}

int16_t AuthorizationLevel(const vb::Variant& value) {
  try {
    return vb::CInt(value);
  } catch (const vb::Error&) {
    return 5;
  }
}

void CloseWithoutSaving(std::shared_ptr<db::Recordset>& rs) {
  if (rs) MADO::CloseRecordset(rs, false);
  rs = nullptr;
}

}  // namespace

void UC::RegisterControlClass() {
  ui::RegisterControlClass(kProgId, [](std::string name) { return std::make_shared<UC>(std::move(name)); });
}

UC::UC(std::string name) : ui::UserControl(std::move(name), "UC") {}

UC::~UC() = default;

std::string UC::NodeKind(const std::string& key) { return vb::Left(key, 4); }

int32_t UC::NodeID(const std::string& key) {
  std::string head = key.substr(0, key.find('/'));
  if (vb::Len(head) < 5) return 0;
  try {
    return vb::CLng(vb::Variant(vb::Val(vb::Mid(head, 5))));
  } catch (const vb::Error&) {
    return 0;
  }
}

int32_t UC::NodeHelpContext(const std::string& key) {
  std::string kind = NodeKind(key);
  if (kind == "IDX0") return NodeID(key) != 0 ? 10038 : 10001;
  if (IsGroupKind(kind)) return 10038;
  if (kind == "IXFC") return 10044;
  if (kind == "IXFT") return 10047;
  return 0;
}

bool UC::InitUserControl(const std::string& ProjectName, const std::string& containerKind, int32_t hwndContainer) {
  instance_ = MGlobal::GetOrCreateInstance(ProjectName);
  instance_->sProjectNameCaller = ProjectName;
  instance_->Container = containerKind;
  instance_->hwndContainer = vb::Variant(hwndContainer);
  instance_->EditControl = std::static_pointer_cast<UC>(shared_from_this());
  return false;
}

int32_t UC::ProjectExplorerDeactivate() { return 0; }

vb::Variant UC::ProjectExplorerGetMessage(const std::string& Sender, const std::string& Message,
                                          const vb::Variant& Params) {
  if (!instance_) return {};
  std::shared_ptr<CInstance> inst = instance_;
  return inst->GlEditorMessage()->MsgFromConnect(inst, Sender, Message, Params);
}

int32_t UC::ProjectExplorerInitialize(const std::string& ZV4ProjectName, const std::string&, const vb::ObjectPtr&,
                                      const vb::ObjectPtr& ZV4Any) {
  if (!instance_) return 0;
  if (!ZV4Any) {
    // In the tool box the project's configuration decides how much the user may do.
    vb::Variant entry = MConfigAccess::ReadConfigEntry(ZV4ProjectName, "ZVIndextextEditor",
                                                       "ExternalAuthorizationLevel", vb::Variant(5));
    int16_t level = AuthorizationLevel(entry);
    MAuthorization::SetLevel(level, true);
    if (level == 0) return 0;
  }
  MKeyboardLayout::SaveStartKeyboardLayout();
  Explorer(instance_).AddNode("", MResources::LoadResStringR(501), "IDX0", "", "icoIdxEditor", true, false, true, 0);
  return 0;
}

void UC::EnsureEditorInitialized() {
  if (initialized_) return;
  // The staged initialisation (database, interface, grids) comes with the editor window; until
  // then the editor stays announced only.
}

int32_t UC::ProjectExplorerNodeClick(const std::string&, const std::string&, const std::string&) {
  EnsureEditorInitialized();
  return 0;
}

int32_t UC::ProjectExplorerNodeDblClick(const std::string&, const std::string&, const std::string&) {
  ShowEditor();
  return 0;
}

int32_t UC::ProjectExplorerNodeExpand(const std::string&, const std::string&, const std::string&) {
  EnsureEditorInitialized();
  return 0;
}

int32_t UC::ProjectExplorerNodeKeyDown(const std::string&, const std::string& key, const std::string&, int16_t& KeyCode,
                                       int16_t& Shift) {
  const std::string kind = NodeKind(key);
  switch (KeyCode) {
    case ui::key::F6:
      if (Shift == ui::key::AltMask) {
        ShowEditor();
        KeyCode = 0;
      }
      return 0;
    case ui::key::Delete:
    case ui::key::F9:
    case ui::key::F8:
    case 'C':
    case 'V': {
      std::string tool;
      if (kind == "IDXU") {
        if (KeyCode == ui::key::Delete && Shift == ui::key::CtrlMask) tool = "Delete";
        if (KeyCode == ui::key::F9) tool = "Edit";
        if (KeyCode == ui::key::F8) tool = "New";
        if (KeyCode == 'C' && Shift == ui::key::CtrlMask) tool = "Copy";
        if (KeyCode == 'V' && Shift == ui::key::CtrlMask) tool = "Paste";
      }
      KeyCode = 0;
      if (!tool.empty()) {
        MenuSwitcher(instance_ ? instance_->PID : std::string(), false);
        ClickGroupTool("mnuIndexGroup" + tool);
      }
      return 0;
    }
    case ui::key::F1:
      KeyCode = 0;
      MHelp::ShowHelpContext(hWnd(), NodeHelpContext(key));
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
  if (Button != 2) return 0;
  MenuSwitcher(key, true);
  // The context menus are bands of the editor's tool bar, which exists once the editor is set up.
  return 0;
}

int32_t UC::ProjectExplorerStartupComplete() { return 0; }

int32_t UC::ProjectExplorerTerminate() {
  std::shared_ptr<CInstance> inst = instance_;
  if (!inst) return 0;
  // Keep this control alive while it clears the references to itself.
  auto self = shared_from_this();
  vb::FirstError failure;
  // An editor never initialised has no settings store, so it writes no settings file.
  failure.Step([&] { Explorer(inst).DeleteNode("IDX0"); });
  failure.Step([&] { ReleaseInstanceResources(); });
  inst->mConnect = nullptr;
  inst->EditControl = nullptr;
  inst->UD = nullptr;
  MGlobal::RemoveInstance(inst->sProjectNameCaller);
  instance_ = nullptr;
  initialized_ = false;
  failure.Step([&] { MHelp::CloseAllHelp(); });
  failure.RaiseIfAny();
  return 0;
}

void UC::ReleaseInstanceResources() {
  MKeyboardLayout::RestoreKeyboardLayout(0);
  if (!instance_) return;
  CInstance& inst = *instance_;
  if (inst.idxCtrl) {
    vb::ObjectPtr sibling = std::move(inst.idxCtrl);
    inst.idxCtrl = nullptr;
    sibling->Invoke("Terminate");
  }
  if (std::shared_ptr<db::DataEnvironment> env = inst.ADO) {
    if (env->IsOpen()) {
      for (const db::CommandDef& command : db::DataEnvironment::Commands())
        MADO::CloseRecordset(env->Recordset("rs" + command.name), true);
      env->Close();
    }
    inst.ADO = nullptr;
  }
  inst.tdbI = nullptr;
  inst.tdbF = nullptr;
  inst.tdbFC = nullptr;
  inst.abr = nullptr;
  inst.sb = nullptr;
  inst.m_TFlags() = nullptr;
}

bool UC::NodeInside(int32_t, std::optional<bool>, std::optional<bool>) {
  // Without an open project database no group is known to have sub-groups.
  return false;
}

void UC::Actualize() {
  if (!instance_) return;
  CZV4AddIn& explorer = Explorer(instance_);
  vb::Variant keys;
  explorer.GetNodeChildrenInfo("IDX0", 1, keys);
  if (keys.IsArray() && !keys.IsByteArray()) {
    const vb::SafeArray& list = keys.AsArray();
    std::vector<std::string> children;
    for (const vb::Variant& k : list.Data()) children.push_back(vb::CStr(k));
    for (const std::string& k : children) explorer.DeleteNode(k);
  }
  explorer.SetNodeInfo("IDX0", 3, vb::Variant(""));
  explorer.SetNodeInfo("IDX0", 10, vb::Variant(false));
  ReleaseInstanceResources();
  initialized_ = false;
  EnsureEditorInitialized();
}

std::shared_ptr<ui::Grid> UC::ViewGrid() const {
  if (!instance_) return nullptr;
  std::string kind = NodeKind(instance_->PID);
  if (kind == "IDX0" || IsGroupKind(kind)) return instance_->tdbI;
  if (kind == "IXFC") return instance_->tdbFC;
  if (kind == "IXFT") return instance_->tdbF;
  return nullptr;
}

bool UC::VerifyAdds() {
  std::shared_ptr<ui::Grid> grid;
  try {
    grid = ViewGrid();
  } catch (const vb::Error& e) {
    win::MsgBox(e.Description(), win::vbOKOnly, "VerifyAdds");
    return false;
  }
  if (!grid) return true;
  auto cancelPending = [&] {
    try {
      if (!instance_->ADO) return;
      if (db::RecordsetPtr rs = instance_->ADO->Recordset("rs" + grid->DataMember())) {
        if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
      }
    } catch (...) {
    }
  };
  try {
    if (grid->EditActive()) {
      try {
        grid->SetEditActive(false);
        grid->Update();
      } catch (...) {
        cancelPending();
      }
    }
  } catch (...) {
  }
  try {
    if (grid->DataChanged()) {
      try {
        grid->Update();
      } catch (...) {
        cancelPending();
      }
      grid->SetDataChanged(false);
    }
  } catch (...) {
  }
  return true;
}

bool UC::CloseRSTextLen() {
  if (instance_) {
    Explorer(instance_).SendMessage(instance_->VBProjectName, "", "ZVIndextextEditor", "CloseAccessToIdxSystem",
                                    {vb::Variant(vb::Nothing)});
  }
  CloseWithoutSaving(rsConnections);
  CloseWithoutSaving(rsFontClasses);
  CloseWithoutSaving(rsFont);
  CloseWithoutSaving(rsControls);
  CloseWithoutSaving(rsForms);
  return false;
}

void UC::mnuIndexGroupFunc(int16_t&) {
  // The group commands work on the editor's view, which exists once the editor is set up.
}

bool UC::LanguageUpdate(bool) { return false; }

void UC::MenuSwitcher(const std::string&, bool) {
  // The menu states belong to the editor's tool bar, which exists once the editor is set up.
}

void UC::SwitchGrids(const std::string&) { VerifyAdds(); }

void UC::MakeMyCaption() {}

void UC::ShowEditor() {
  if (!instance_) return;
  const std::string& host = instance_->Container;
  if (host == HostKind::kToolBox || host == HostKind::kDevelopment || host == HostKind::kStudioDocument)
    IWantToBeVisible.Raise(0, 0, 0, 0);
  std::shared_ptr<ui::Grid> grid = ViewGrid();
  if (!grid) grid = instance_->tdbI;
  if (grid && grid->IsShown() && grid->IsUsable()) grid->SetFocus();
}

void UC::ClickGroupTool(const std::string&) {
  // No group tool is enabled before the editor's tool bar exists: a disabled tool only beeps.
  if (!instance_ || !instance_->abr) win::Beep();
}
