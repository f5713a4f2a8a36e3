// The editor's interface set-up: captions and panels in the interface language, the languages, the
// settings, the grids built from their recordsets, and the text-length lookup recordsets.
#include <string>

#include "editor/editor_internal.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/ckestrow_toolbox.h"
#include "frame/czv4addin.h"
#include "frame/host_kind.h"
#include "frame/mresources.h"
#include "model/cdb_languages.h"
#include "model/mado.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

namespace {

// The settings file beside the project file: up to and including the last folder separator.
std::string SettingsFilePath(const std::string& projectFile) {
  size_t cut = projectFile.find_last_of("/\\");
  return (cut == std::string::npos ? std::string() : projectFile.substr(0, cut + 1)) + "ZVEditors.ini";
}

void OpenLookup(std::shared_ptr<db::Recordset>& member, const char* table, const char* index,
                const db::ConnectionPtr& cnn) {
  member = db::Recordset::Create();
  if (member->State() == db::adStateClosed) {
    member->SetIndex(index);
    member->SetCursorLocation(db::adUseServer);
    member->Open(table, cnn, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
  }
}

void CloseWithoutSaving(std::shared_ptr<db::Recordset>& rs) {
  if (rs) MADO::CloseRecordset(rs, false);
  rs = nullptr;
}

}  // namespace

void UC::InitEditorUI() {
  CInstance& inst = *instance_;
  for (const ui::BandPtr& band : abr->AllBands())
    for (const ui::ToolPtr& tool : band->Tools().All())
      if (tool->CaptionNumber() != 0) tool->SetCaption(MResources::LoadResStringR(tool->CaptionNumber()));
  OpenTextLengthRecordsets();
  MZVIndexTextHirarchFunc::UpdateStatusCounters(sb.get(), "", 0, 0, 0, 0, MZVIndexTextHirarchFunc::kReset);
  for (int32_t p = 1; p <= 5 && p <= sb->PanelCount(); ++p)
    sb->Panels(p)->SetText(MResources::LoadResStringR(300 + p));
  inst.dblangs = std::make_shared<CDBLanguages>();
  inst.dblangs->Init(inst.ADO->rsIdxTexts(), inst.ADO->rsTLanguages(), "");
  LoadSettings(SettingsFilePath(inst.sProjectFile));
  const CKestrowToolBox& kestrow = *inst.CKestrowTB();
  if (kestrow.KestrowActivate == 1 && inst.Container == HostKind::kToolBox) {
    if (inst.UD)
      inst.UD->Move(kestrow.KestrowIndextextEditorWindowLeft, kestrow.KestrowIndextextEditorWindowTop,
                    kestrow.KestrowIndextextEditorWindowWidth, kestrow.KestrowIndextextEditorWindowHeight);
    for (const auto& grid : {tdbI, tdbF, tdbFC})
      grid->SetRowHeight(static_cast<float>(kestrow.KestrowIndextextEditorRowHeight));
  }
}

void UC::LoadSettings(const std::string&) {
  // The settings store comes with its own module; until then the grids keep their design.
}

void UC::WriteLanguageColumnDefaults() {}

void UC::BuildGrids() {
  // The grids' columns are built from their recordsets by the grid set-up module.
}

void UC::SaveSettings() {}

void UC::OpenTextLengthRecordsets() {
  const db::ConnectionPtr& cnn = instance_->ADO->Connection();
  OpenLookup(rsConnections, "TidxConnections", "TextID", cnn);
  OpenLookup(rsFontClasses, "TidxFontClasses", "Name", cnn);
  OpenLookup(rsFont, "TidxFonts", "ID", cnn);
  OpenLookup(rsControls, "TidxControls", "ID", cnn);
  OpenLookup(rsForms, "TidxForms", "ID", cnn);
}

bool UC::CloseRSTextLen() {
  if (instance_) {
    editor::ExplorerOf(*instance_)
        .SendMessage(instance_->VBProjectName, "", "ZVIndextextEditor", "CloseAccessToIdxSystem",
                     {vb::Variant(vb::Nothing)});
  }
  CloseWithoutSaving(rsConnections);
  CloseWithoutSaving(rsFontClasses);
  CloseWithoutSaving(rsFont);
  CloseWithoutSaving(rsControls);
  CloseWithoutSaving(rsForms);
  return false;
}
