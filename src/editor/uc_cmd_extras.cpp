// The extras menu's commands: 0 statistics, 2 refresh the view, 5 the controls editor, 7 the
// text-length check, 8 show text length errors, 9 the project report, 13 options. The controls
// editor and the report are sibling add-ins made by their ProgIDs and called by member name.
#include <string>
#include <vector>

#include "editor/editor_internal.h"
#include "editor/mconfig_editor.h"
#include "editor/uc.h"
#include "editor/uc_cmd_internal.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"
#include "frame/midx_db.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/cdb_languages.h"
#include "model/mtext_length.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/studio/factory.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/win/msgbox.h"

namespace {

constexpr int32_t kReportMissing = 409;
constexpr int16_t kFloatingCellTips = 2;
constexpr int16_t kNoCellTips = 0;

// Each call replaces the filter left by the one before, so successive counts on one recordset are
// independent, not cumulative. The last filter stays set on the recordset.
int32_t CountWhere(const db::RecordsetPtr& rs, const char* criteria) {
  rs->SetFilter(vb::Variant(criteria));
  return rs->RecordCount();
}

// Needs an open database, which mnuExtraFunc checks before calling. Groups are sorted by Type:
// values of -101, -1, 0 and 0 give one system, one message and two user groups, while a Type of
// -50 or 5 enters none of the three counts.
void Statistic(CInstance& inst, ui::StatusBar* sb) {
  db::RecordsetPtr groups = inst.ADO->IdxGroups();
  const int32_t system = CountWhere(groups, "Type < -100");
  const int32_t message = CountWhere(groups, "Type = -1");
  const int32_t user = CountWhere(groups, "Type = 0");
  groups->Close();
  db::RecordsetPtr texts = inst.ADO->IdxTexts();
  texts->SetFilter(vb::Variant());
  const int32_t count = texts->RecordCount();
  texts->Close();
  MZVIndexTextHirarchFunc::UpdateStatusCounters(sb, "Statistik", system, message, user, count,
                                                MZVIndexTextHirarchFunc::kSet);
}

// The studio interface the controls editor is given: the object the instance's explorer wraps.
vb::Variant StudioInterface(CInstance& inst) {
  // Without an add-in or its wrapped object the result is Nothing rather than an omitted value, so
  // the arguments after it in Initialize keep their positions.
  std::shared_ptr<CZV4AddIn> addIn = inst.ConnectAddIn();
  if (addIn && addIn->objZV4AddIn) return vb::Variant(vb::ObjectPtr(addIn->objZV4AddIn));
  return vb::Variant(vb::Nothing);
}

// The editor object is created and initialised once per instance and then reused from idxCtrl.
// Later calls only run Show, so project names changed in the meantime do not reach it.
void ShowControlsEditor(CInstance& inst) {
  if (!inst.idxCtrl) {
    vb::ObjectPtr editor = studio::CreateObject(studio::kControlsEditorProgId);
    std::vector<vb::Variant> args = {vb::Variant(inst.sProjectNameCaller), vb::Variant(inst.VBProjectName),
                                     StudioInterface(inst),
                                     inst.ZV4Any ? vb::Variant(inst.ZV4Any) : vb::Variant(vb::Nothing)};
    editor->Invoke("Initialize", args);
    // Kept only once it is initialised: a failed start is tried again by the next call.
    inst.idxCtrl = editor;
  }
  inst.idxCtrl->Invoke("Show", {});
}

// The two failures are handled differently: a report that cannot be created is announced with a
// message box, while an error raised by its Show is swallowed. Each call creates a new report
// object.
void ShowReport(CInstance& inst) {
  vb::ObjectPtr report;
  try {
    report = studio::CreateObject(studio::kProjectReportProgId);
  } catch (const vb::Error&) {
    win::MsgBox(MResources::LoadResStringR(kReportMissing), win::vbInformation | win::vbOKOnly,
                MWindow::ComponentTitle());
    return;
  }
  vb::IgnoreFailure("what the report does with the project is its own business; its failures end only it", [&] {
    std::vector<vb::Variant> args = {inst.hwndContainer, vb::Variant(inst.sProjectFile), vb::Variant("ZVLanguage")};
    report->Invoke("Show", args);
  });
}

}  // namespace

void UC::mnuExtraFunc(int16_t& Index) {
  if (!instance_) return;
  // This second reference keeps the instance alive until the command ends, even if instance_ is
  // reset while it runs.
  std::shared_ptr<CInstance> keep = instance_;
  CInstance& inst = *keep;
  // Passes the bar's present bounds to its resize handler, which forces a new layout although the
  // bar itself has not changed size.
  auto relayout = [this] { abr_Resize(abr->Left(), abr->Top(), abr->Width(), abr->Height()); };
  editor::RunCommand("mnuExtraFunc", [&] {
    const bool open = inst.ADO && inst.ADO->IsOpen();
    switch (Index) {
      case 0:
        if (open) Statistic(inst, sb.get());
        break;
      case 2:
        // Leaves only the lambda. When the pending edit cannot be written, both the rebuild and
        // the new layout are skipped.
        if (!VerifyAdds()) return;
        Actualize();
        relayout();
        break;
      case 5:
        ShowControlsEditor(inst);
        break;
      case 7:
        if (open && inst.dblangs) {
          // Comes before the check because a normal start leaves these recordsets closed until
          // they are needed.
          UseTextLengthRecordsets();
          MTextLength::CheckTextLengths(*inst.ADO, *inst.dblangs);
        }
        break;
      case 8:
        ShowTextLengthErrors();
        break;
      case 9:
        ShowReport(inst);
        break;
      case 13:
        MConfigEditor::ShowConfigEditor(keep);
        relayout();
        break;
      default:
        break;
    }
  });
}

// Relies on the caller for a non-null instance_. The flag is flipped first because
// MarkTextLengthColumns reads it to switch the marking on or off.
void UC::ShowTextLengthErrors() {
  CInstance& inst = *instance_;
  MIdxDB::MouseBusy();
  TextLengthErrorsShown = !TextLengthErrorsShown;
  // Only switching on needs the lookups; switching off leaves them open.
  if (TextLengthErrorsShown) UseTextLengthRecordsets();
  abr->Bands("mnuExtra")->Tools().Item("mnuOptionShowTextLengthErrors")->SetChecked(TextLengthErrorsShown);
  MarkTextLengthColumns();
  editor::ExplorerOf(inst)->SelectNode(inst.PID);
  tdbI->ReBind();
  MIdxDB::MouseNormal();
}

// Columns are matched to languages by data field, not position, so their order in the grid does
// not matter. Columns of no language keep their setting, and without a language list only the cell
// tips change.
void UC::MarkTextLengthColumns() {
  CInstance& inst = *instance_;
  if (inst.dblangs)
    for (const auto& lang : *inst.dblangs)
      for (int i = 0; i < tdbI->ColumnCount(); ++i) {
        ui::ColumnPtr col = tdbI->Column(vb::Variant(static_cast<int32_t>(i)));
        if (vb::TextEquals(col->DataField(), lang->DBColName)) col->SetFetchStyle(TextLengthErrorsShown);
      }
  tdbI->SetCellTips(TextLengthErrorsShown ? kFloatingCellTips : kNoCellTips);
}
