// The language menu's commands: 0 add, 1 configure, 2 delete a project language. Each tells the
// studio to keep off the index-text tables, stores and closes what the grids hold open, does its
// change (one transaction, see CDBLanguages) and has the editor rebuild its language columns.
#include <string>

#include "editor/uc.h"
#include "editor/uc_cmd_internal.h"
#include "frame/cinstance.h"
#include "frame/mauthorization.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/cdb_languages.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

namespace {

constexpr int32_t kAskDeleteLanguage = 408;
constexpr const char* kDeveloperLanguageRefused =
    "Diese Sprache wird aktuell in den Steuerelementen angezeigt und kann nicht gelöscht oder verändert werden";

// The locale ID of the language column selected in the texts' scrolling split; 0 for none.
int32_t SelectedLanguage(ui::Grid& tdbI) {
  if (tdbI.SplitCount() < 2) return 0;
  auto split = tdbI.Splits(1);
  const int position = split->SelStartCol();
  if (position < 0 || position >= split->Columns()->Count()) return 0;
  ui::ColumnPtr col = split->ColumnAtPosition(position);
  if (!col || !col->Visible()) return 0;
  const std::string& field = col->DataField();
  if (field.size() < 2 || field.size() > 10 || field.find_first_not_of("0123456789", 1) != std::string::npos) return 0;
  return static_cast<int32_t>(std::stol(field.substr(1)));
}

void CloseIfOpen(const db::RecordsetPtr& rs) {
  if (rs && rs->State() != db::adStateClosed) rs->Close();
}

// The change itself; True when the languages changed.
bool ChangeLanguage(CInstance& inst, int16_t Index, int32_t lcid) {
  bool result = false;
  if (Index == 0) {
    result = inst.dblangs->AddLanguage(inst.ADO, inst.sProjectFile);
  } else if ((Index == 1 || Index == 2) && lcid != 0) {
    if (lcid == CDBLanguages::GetDeveloperLanguage(inst.sProjectFile)) {
      MWindow::MsgBoxEx(kDeveloperLanguageRefused, win::vbOKOnly);
    } else if (Index == 2) {
      std::string header = CDBLanguages::GetNameFromLLCID("L" + std::to_string(lcid));
      const std::string key = "L" + std::to_string(lcid);
      if (inst.dblangs->Exists(key)) header = inst.dblangs->Item(vb::Variant(key))->HeaderString;
      std::string prompt = MResources::LoadResStringR(kAskDeleteLanguage);
      const auto at = prompt.find("<Language>");
      if (at != std::string::npos) prompt.replace(at, 10, header);
      if (MWindow::MsgBoxEx(prompt, win::vbYesNo | win::vbQuestion) == win::vbYes)
        result = inst.dblangs->DeleteLanguage(inst.ADO, inst.sProjectFile, lcid);
    } else {
      result = inst.dblangs->EditLanguage(inst.ADO, inst.sProjectFile, lcid);
    }
  }
  return result;
}

}  // namespace

void UC::mnuLanguageFunc(int16_t& Index) {
  if (!instance_ || !instance_->ADO || !instance_->ADO->IsOpen() || !instance_->dblangs) return;
  std::shared_ptr<CInstance> keep = instance_;
  editor::RunCommand("mnuLanguageFunc", [&] { ChangeLanguages(Index); });
}

void UC::ChangeLanguages(int16_t Index) {
  CInstance& inst = *instance_;
  // The language columns of the font classes are locked for this level: so are their languages.
  if (Index >= 0 && Index <= 2 && !MAuthorization::AllowedLevel3()) {
    win::Beep();
    return;
  }
  CloseRSTextLen();
  const int32_t lcid = SelectedLanguage(*tdbI);
  // A pending edit that cannot be stored keeps its grid as it is, and no language changes.
  if (!CommitGridEdit(tdbI)) return;
  win::DoEvents();
  CloseIfOpen(inst.ADO->rstabIdxTexts());
  if (!CommitGridEdit(tdbFC)) {
    LanguageUpdate(false);
    return;
  }
  win::DoEvents();
  CloseIfOpen(inst.ADO->rsFontClasses());

  bool result = false;
  try {
    result = ChangeLanguage(inst, Index, lcid);
  } catch (...) {
    // The grids are opened again on every way out.
    LanguageUpdate(false);
    throw;
  }
  LanguageUpdate(result);
  // Rebuilt language columns are marked as the columns before them were.
  MarkTextLengthColumns();
}
