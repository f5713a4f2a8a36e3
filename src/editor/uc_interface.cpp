// The editor's interface set-up: captions and panels in the interface language, the languages, the
// settings, the grids built from their recordsets, and the text-length lookup recordsets.
#include <sqlite3.h>

#include <string>

#include "editor/cinit.h"
#include "editor/editor_internal.h"
#include "editor/msurfing_grid.h"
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
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"

namespace {

// "SaveOnExit" as the settings hold it; a value that is no Boolean keeps the default (save).
bool SaveOnExit(const vb::Variant& value) {
  try {
    return vb::CBool(value);
  } catch (const vb::Error&) {
    return true;
  }
}

// The text-length lookups: table and the index their recordsets are ordered by.
constexpr struct {
  const char* table;
  const char* index;
} kTextLengthLookups[] = {{"TidxConnections", "TextID"},
                          {"TidxFontClasses", "Name"},
                          {"TidxFonts", "ID"},
                          {"TidxControls", "ID"},
                          {"TidxForms", "ID"}};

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
  // Without the lookup tables only the text-fit colouring is missing: said once, then on.
  OptionalStartStep([&] { CheckTextLengthTables(); });
  MZVIndexTextHirarchFunc::UpdateStatusCounters(sb.get(), "", 0, 0, 0, 0, MZVIndexTextHirarchFunc::kReset);
  for (int32_t p = 1; p <= 5 && p <= sb->PanelCount(); ++p) sb->Panels(p)->SetText(MResources::LoadResStringR(300 + p));
  inst.dblangs = std::make_shared<CDBLanguages>();
  inst.dblangs->Init(editor::TextColumns(*inst.ADO), inst.ADO->rsTLanguages(), "");
  LoadSettings(CInit::SettingsFileFor(inst.sProjectFile));
  const CKestrowToolBox& kestrow = *inst.CKestrowTB();
  if (kestrow.KestrowActivate == 1 && inst.Container == HostKind::kToolBox) {
    if (std::shared_ptr<ui::Widget> host = inst.UD.lock())
      host->Move(kestrow.KestrowIndextextEditorWindowLeft, kestrow.KestrowIndextextEditorWindowTop,
                 kestrow.KestrowIndextextEditorWindowWidth, kestrow.KestrowIndextextEditorWindowHeight);
    for (const auto& grid : {tdbI, tdbF, tdbFC})
      grid->SetRowHeight(static_cast<float>(kestrow.KestrowIndextextEditorRowHeight));
  }
}

void UC::LoadSettings(const std::string& settingsFile) {
  CInstance& inst = *instance_;
  inst.inits = std::make_shared<CInit>();
  // Settings paths such as Item("tdbI") address the control's own controls.
  inst.inits->Motherobject = ControlsObject();
  inst.inits->LoadDefaultInit(CInit::kEditorSettings);
  WriteLanguageColumnDefaults();
  inst.inits->LoadInits(settingsFile);
  inst.inits->SetInitToControl("Item(\"sb\")", vb::Variant());
}

void UC::WriteLanguageColumnDefaults() {
  MSurfingGrid::WriteLanguageColumnSettings(*instance_->inits, *instance_->dblangs);
}

void UC::BuildGrids(bool fonts, bool fontClasses) {
  CInstance& inst = *instance_;
  const int32_t developerLanguage = CDBLanguages::GetDeveloperLanguage(inst.sProjectFile);
  MSurfingGrid::InitIdxTextGrid(inst, developerLanguage);
  if (fonts) OptionalStartStep([&] { MSurfingGrid::InitFontGrid(inst); });
  if (fontClasses) OptionalStartStep([&] { MSurfingGrid::InitFontClassGrid(inst, developerLanguage); });
}

void UC::SaveSettings() {
  CInstance& inst = *instance_;
  if (!inst.inits) return;
  CInit& inits = *inst.inits;
  const std::string file = CInit::SettingsFileFor(inst.sProjectFile);
  if (SaveOnExit(inits.ReadAValueFromCInits("SaveOnExit", vb::Variant(true)))) {
    for (const char* subtree : {"Item(\"tdbI\")", "Item(\"tdbF\")", "Item(\"tdbFC\")", "Item(\"sb\")"})
      inits.GetInitFromControl(subtree);
    MSurfingGrid::SaveColumnOrder(MSurfingGrid::kIdxTextOrders, *tdbI->Splits(1)->Columns(), inits);
    MSurfingGrid::SaveColumnOrder(MSurfingGrid::kFontOrders, *tdbF->Splits(1)->Columns(), inits);
    MSurfingGrid::SaveColumnOrder(MSurfingGrid::kFontClassOrders, *tdbFC->Splits(1)->Columns(), inits);
    inits.SaveInits(file);
  } else {
    inits.WriteToIni("SaveOnExit", vb::Variant("False"));
  }
}

void UC::OpenTextLengthRecordsets() {
  const db::ConnectionPtr& cnn = instance_->ADO->Connection();
  std::shared_ptr<db::Recordset>* members[] = {&rsConnections, &rsFontClasses, &rsFont, &rsControls, &rsForms};
  for (size_t i = 0; i < std::size(kTextLengthLookups); ++i)
    OpenLookup(*members[i], kTextLengthLookups[i].table, kTextLengthLookups[i].index, cnn);
}

void UC::CheckTextLengthTables() {
  const db::ConnectionPtr& cnn = instance_->ADO->Connection();
  // As a table-direct open finds them: the table without regard to case, its index by the name
  // "table.index" or "index", or else a column of that name.
  auto st = cnn->Prepare(
      "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE) AND "
      "(EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND "
      "(name = (?1 || '.' || ?2) COLLATE NOCASE OR name = ?2 COLLATE NOCASE)) OR "
      "EXISTS (SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE))");
  for (const auto& lookup : kTextLengthLookups) {
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, lookup.table, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, lookup.index, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != 0;
    sqlite3_reset(st);
    // The open fails as it would at its first use, and says why.
    if (!found) return OpenTextLengthRecordsets();
  }
}

void UC::UseTextLengthRecordsets() {
  if (rsConnections || !instance_ || !instance_->ADO || !instance_->ADO->IsOpen()) return;
  vb::IgnoreFailure("the start found the tables; one that went since leaves only the lookups closed",
                    [&] { OpenTextLengthRecordsets(); });
}

bool UC::CloseRSTextLen() {
  if (instance_) {
    editor::ExplorerOf(*instance_)
        ->SendMessage(instance_->VBProjectName, "", "ZVIndextextEditor", "CloseAccessToIdxSystem",
                      {vb::Variant(vb::Nothing)});
  }
  CloseWithoutSaving(rsConnections);
  CloseWithoutSaving(rsFontClasses);
  CloseWithoutSaving(rsFont);
  CloseWithoutSaving(rsControls);
  CloseWithoutSaving(rsForms);
  return false;
}
