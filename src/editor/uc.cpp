// The editor control's life: attaching to its instance, announcing itself, the staged
// initialisation, commits of pending grid edits, the rebuild of the view and the end.
#include "editor/uc.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_internal.h"
#include "editor/msurfing_tree.h"
#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "frame/mauthorization.h"
#include "frame/mconfig_access.h"
#include "frame/mglobal.h"
#include "frame/mhelp.h"
#include "frame/midx_db.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/cidx_text_flags.h"
#include "model/mado.h"
#include "model/mkeyboard_layout.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/win/msgbox.h"

namespace {

// Stages of the initialisation, as the failure message numbers them (1301 + stage).
constexpr int kStageDatabase = 0;
constexpr int kStageInterface = 1;
constexpr int kStageGrids = 4;
constexpr int kStageMenus = 5;
constexpr int kStageSelect = 7;
constexpr int32_t kStartFailureText = 1301;
// The stage-7 text 1308 is not registered; selecting the root and focusing the explorer belong
// to the explorer's tree, whose text this is.
constexpr int32_t kSelectFailureText = 1304;

int16_t AuthorizationLevel(const vb::Variant& value) {
  try {
    return vb::CInt(value);
  } catch (const vb::Error&) {
    return 5;
  }
}

}  // namespace

bool UC::OptionalStartStep(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& ex) {
    vb::Error e = vb::ToError(ex);
    std::string message = e.Description() + " (" + std::to_string(e.Number()) + ")";
    // Several parts may miss the same table: the person is told once per start.
    if (std::find(startMessages_.begin(), startMessages_.end(), message) == startMessages_.end()) {
      startMessages_.push_back(message);
      MWindow::MsgBoxEx(message, win::vbOKOnly);
    }
    return false;
  }
}

namespace {

std::string ProjectConnectionString(const std::string& file) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Mode=Read|Write|Share Deny None;";
}

}  // namespace

bool UC::InitUserControl(const std::string& ProjectName, const std::string& containerKind, int32_t hwndContainer) {
  instance_ = MGlobal::GetOrCreateInstance(ProjectName);
  instance_->sProjectNameCaller = ProjectName;
  instance_->Container = containerKind;
  instance_->hwndContainer = vb::Variant(hwndContainer);
  instance_->EditControl = std::static_pointer_cast<UC>(shared_from_this());
  return false;
}

int32_t UC::ProjectExplorerInitialize(const std::string& ZV4ProjectName, const std::string&, const vb::ObjectPtr&,
                                      const vb::ObjectPtr& ZV4Any) {
  if (!instance_) return 0;
  if (!ZV4Any) {
    // In the tool box the project's configuration decides how much the user may do.
    // A configuration that cannot be read grants nothing (an absent entry grants all).
    std::string why;
    std::optional<vb::Variant> entry = MConfigAccess::ReadConfigEntryOrFail(
        ZV4ProjectName, "ZVIndextextEditor", "ExternalAuthorizationLevel", vb::Variant(5), why);
    int16_t level = entry ? AuthorizationLevel(*entry) : 0;
    if (!entry)
      MWindow::MsgBoxEx(MResources::IsEnglish() ? "The project's configuration cannot be read (" + why +
                                                      "), so the index texts are not available."
                                                : "Die Konfiguration des Projekts kann nicht gelesen werden (" + why +
                                                      "), daher stehen die Indextexte nicht zur Verfügung.",
                        win::vbOKOnly | win::vbExclamation);
    MAuthorization::SetLevel(level, true);
    if (level == 0) return 0;
  }
  MKeyboardLayout::SaveStartKeyboardLayout();
  editor::ExplorerOf(instance_.get())
      ->AddNode("", MResources::LoadResStringR(501), MSurfingTree::kRootKey, "", "icoIdxEditor", true, false, true, 0);
  return 0;
}

void UC::EnsureEditorInitialized() {
  if (bEditorInitialized || !instance_) return;
  startMessages_.clear();
  CInstance& inst = *instance_;
  int stage = kStageDatabase;
  try {
    SetVisible(true);
    inst.tdbI = tdbI;
    inst.tdbF = tdbF;
    inst.tdbFC = tdbFC;
    inst.abr = abr;
    inst.sb = sb;
    if (Widget* host = Parent()) inst.UD = std::static_pointer_cast<ui::Widget>(host->shared_from_this());
    MIdxDB::MouseBusy();

    OpenProjectDatabase();

    stage = kStageInterface;
    {
      // The set-up reads a dozen tables: one read transaction locks and checks the file once
      // instead of at every statement.
      db::ReadScope reads(*inst.ADO->Connection());
      InitEditorUI();
      tdbDummy->SetVisible(false);
      MSurfingTree::InitTree(inst);
      MSurfingTree::AddFontsNode(inst);
      MSurfingTree::AddFontClassesNode(inst);

      stage = kStageGrids;
      // Binding a grid to its data member opens the member's recordset (tabIdxTexts is open). The
      // font grids are not needed for the texts: a project without their table shows the texts.
      auto opened = [&](const char* member) {
        return OptionalStartStep([&] {
          if (inst.ADO->Recordset(std::string("rs") + member)->State() == db::adStateClosed) inst.ADO->Run(member);
        });
      };
      const bool fonts = opened("Fonts");
      const bool fontClasses = opened("FontClasses");
      tdbF->SetDataSource(inst.ADO);
      tdbFC->SetDataSource(inst.ADO);
      tdbI->SetDataSource(inst.ADO);
      BuildGrids(fonts, fontClasses);
    }

    stage = kStageMenus;
    MenuSwitcher(MSurfingTree::kRootKey, false);
    SwitchGrids(MSurfingTree::kRootKey);
    OptionalStartStep([&] {
      inst.m_TFlags()->Initialize(inst.dblangs, tdbI, inst.ADO->Connection());
      inst.m_TFlags()->UpdateTableStruct();
    });
    // The texts start at the split's first column: scrolling to field 4 ("Description") would hide
    // the developer language's column, which the layout puts before it.
    editor::ScrollToFirstColumn(*tdbI);
    bEditorInitialized = true;

    stage = kStageSelect;
    const std::shared_ptr<CZV4AddIn> explorer = editor::ExplorerOf(inst);
    explorer->SelectNode(MSurfingTree::kRootKey);
    explorer->SetFocusProjectExplorer();
    bEditorInitialized = true;
    MIdxDB::MouseNormal();
  } catch (const std::exception& ex) {
    vb::Error e = vb::ToError(ex);
    // A start that failed after the menus were switched on leaves them off again.
    if (!bEditorInitialized) DisableMenuBar();
    MWindow::MsgBoxEx(e.Description() + " (" + std::to_string(e.Number()) + ")", win::vbOKOnly);
    MWindow::MsgBoxEx(
        MResources::LoadResStringR(stage == kStageSelect ? kSelectFailureText : kStartFailureText + stage),
        win::vbOKOnly);
    MIdxDB::MouseNormal();
  }
}

void UC::OpenProjectDatabase() {
  CInstance& inst = *instance_;
  inst.ADO = db::DataEnvironment::Create();
  if (!inst.ADO->IsOpen()) inst.ADO->Open(ProjectConnectionString(inst.sProjectFile));
  inst.ADO->rstabIdxTexts()->Open("SELECT * FROM TidxTexts WHERE ParentID = 0");
}

int32_t UC::ProjectExplorerTerminate() {
  std::shared_ptr<CInstance> inst = instance_;
  if (!inst) return 0;
  // Keep this control alive while it clears the references to itself.
  auto self = shared_from_this();
  vb::FirstError failure;
  if (bEditorInitialized) {
    // The edits typed last reach the database before it closes (a refused one was reported).
    failure.Step([&] { CommitAllGrids(); });
    failure.Step([&] { SaveSettings(); });
  }
  failure.Step([&] { EndInstance(*inst); });
  instance_ = nullptr;
  bEditorInitialized = false;
  failure.RaiseIfAny();
  return 0;
}

void UC::EndInstance(CInstance& inst) {
  vb::FirstError failure;
  failure.Step([&] { editor::ExplorerOf(inst)->DeleteNode(MSurfingTree::kRootKey); });
  failure.Step([&] { CloseTextFlags(inst); });
  failure.Step([&] {
    MKeyboardLayout::RestoreKeyboardLayout(0);
    ReleaseResourcesOf(inst);
  });
  inst.mConnect.reset();
  inst.EditControl.reset();
  inst.UD.reset();
  MGlobal::RemoveInstance(inst.sProjectNameCaller);
  failure.Step([&] { MHelp::CloseAllHelp(); });
  failure.RaiseIfAny();
}

void UC::ReleaseInstanceResources() {
  MKeyboardLayout::RestoreKeyboardLayout(0);
  if (instance_) ReleaseResourcesOf(*instance_);
}

void UC::ReleaseResourcesOf(CInstance& inst) {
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

void UC::Actualize() {
  if (!instance_) return;
  // The rebuild re-binds every grid: an edit that cannot be written keeps the view as it is.
  if (bEditorInitialized && !CommitAllGrids()) return;
  const std::shared_ptr<CZV4AddIn> explorer = editor::ExplorerOf(*instance_);
  vb::Variant keys;
  explorer->GetNodeChildrenInfo(MSurfingTree::kRootKey, 1, keys);
  if (keys.IsArray() && !keys.IsByteArray()) {
    std::vector<std::string> children;
    for (const vb::Variant& k : keys.AsArray().Data()) children.push_back(vb::CStr(k));
    for (const std::string& k : children) explorer->DeleteNode(k);
  }
  explorer->SetNodeInfo(MSurfingTree::kRootKey, 3, vb::Variant(""));
  explorer->SetNodeInfo(MSurfingTree::kRootKey, 10, vb::Variant(false));
  ReleaseInstanceResources();
  bEditorInitialized = false;
  EnsureEditorInitialized();
}

bool UC::ReleaseDatabase() {
  if (!instance_) return true;
  if (bEditorInitialized && !CommitAllGrids()) return false;
  ReleaseInstanceResources();
  bEditorInitialized = false;
  return true;
}

std::shared_ptr<ui::Grid> UC::ViewGrid() const {
  if (!instance_) return nullptr;
  const std::string type = MSurfingTree::GetNodeType(instance_->PID);
  if (MSurfingTree::IsTextGridType(type)) return instance_->tdbI;
  if (type == MSurfingTree::kFontClassesKey) return instance_->tdbFC;
  if (type == MSurfingTree::kFontsKey) return instance_->tdbF;
  return nullptr;
}

bool UC::VerifyAdds() {
  std::shared_ptr<ui::Grid> grid;
  try {
    grid = ViewGrid();
  } catch (const std::exception& ex) {
    MWindow::MsgBoxEx(vb::ToError(ex).Description(), win::vbOKOnly, "VerifyAdds");
    return false;
  }
  return CommitGridEdit(grid);
}

bool UC::CommitGridEdit(const std::shared_ptr<ui::Grid>& grid) {
  if (!grid || (!grid->EditActive() && !grid->DataChanged())) return true;
  try {
    // Ends an active cell edit as Enter does (its checks run), then writes the row.
    grid->Update();
  } catch (const std::exception& ex) {
    vb::Error e = vb::ToError(ex);
    // The grid keeps the typed values for the next try; the recordset lets go of the half-written
    // row, so that nothing else is blocked by it.
    vb::IgnoreFailure("a recordset that cannot cancel keeps its row; the grid's values are kept either way", [&] {
      if (instance_ && instance_->ADO) {
        db::RecordsetPtr rs = instance_->ADO->Recordset("rs" + grid->DataMember());
        if (rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone) rs->CancelUpdate();
      }
    });
    MWindow::MsgBoxEx(e.Description(), win::vbOKOnly | win::vbExclamation, "VerifyAdds");
    return false;
  }
  // A cell edit the grid's own checks refused stays active; those checks told the user why.
  return !grid->EditActive() && !grid->DataChanged();
}

bool UC::CommitAllGrids() {
  bool all = true;
  for (const auto& grid : {tdbI, tdbF, tdbFC})
    if (!CommitGridEdit(grid)) all = false;
  return all;
}
