// The editor after a language command: the index-text and font-class grids re-read and, when the
// languages changed, rebuilt with fresh column settings for every language.
#include "editor/cinit.h"
#include "editor/editor_internal.h"
#include "editor/msurfing_grid.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "model/cdb_languages.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"

bool UC::LanguageUpdate(bool bAnswer) {
  // Re-binding drops what a grid has not written: the edits are stored first, and a refused one
  // keeps the grids as they are.
  if (!CommitGridEdit(tdbI) || !CommitGridEdit(tdbFC)) return false;
  if (!instance_ || !instance_->ADO) return false;
  CInstance& inst = *instance_;
  db::RecordsetPtr texts = inst.ADO->rstabIdxTexts();
  if (texts->State() == db::adStateOpen) texts->Close();
  MZVIndexTextHirarchFunc::RequeryTextGrid(inst);
  tdbI->ReBind();
  db::RecordsetPtr classes = inst.ADO->rsFontClasses();
  if (classes->State() == db::adStateOpen) classes->Close();
  inst.ADO->FontClasses();
  tdbFC->ReBind();
  if (!bAnswer) return false;

  // Every language starts again with the default column settings (the old ones go, also those of
  // a language that is gone).
  MSurfingGrid::DeleteLanguageColumnSettings(*inst.inits, *inst.dblangs);
  inst.dblangs->Init(editor::TextColumns(*inst.ADO), inst.ADO->rsTLanguages(), "");
  MSurfingGrid::WriteLanguageColumnSettings(*inst.inits, *inst.dblangs);
  const int32_t developerLanguage = CDBLanguages::GetDeveloperLanguage(inst.sProjectFile);
  MSurfingGrid::InitIdxTextGrid(inst, developerLanguage);
  MSurfingGrid::InitFontClassGrid(inst, developerLanguage);
  // The rebuilt columns show the fields of the re-opened recordsets.
  tdbI->ReBind();
  tdbFC->ReBind();
  return false;
}
