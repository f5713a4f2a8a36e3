// The index-text grid's editing: the name rules before a cell update, the row written at once, a
// blank that opens the text editor, data errors, the fill of an edited value into every selected
// row, and the text editor of a language cell.
#include <vector>

#include "editor/msurfing_tree.h"
#include "editor/mtdbgrid_helper.h"
#include "editor/uc.h"
#include "editor/uc_grid_internal.h"
#include "frame/cinstance.h"
#include "frame/mauthorization.h"
#include "frame/midx_db.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/cdb_languages.h"
#include "model/cdouble_names.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"
#include "platform/win/stored_text.h"

namespace {

constexpr int16_t kBlank = 32;
// The columns the fill reaches: the first grid column is never filled.
constexpr int16_t kFirstFilledColumn = 1;
constexpr int16_t kLastFilledColumn = 99;

// The characters the column's language cannot store (none for a column without a language).
std::string LostCharacters(const ui::Column& column, const std::string& typed) {
  if (column.TextLocale() == 0) return {};
  std::string lost;
  win::UnicodeToStored(typed, static_cast<win::LCID>(column.TextLocale()), win::NoCodePage::KeepText, &lost);
  return lost;
}

}  // namespace

void UC::tdbI_BeforeColUpdate(int16_t ColIndex, vb::Variant& OldValue, int16_t& Cancel) {
  if (!instance_) return;
  editOldValue_ = OldValue;
  ui::ColumnPtr column = tdbI->Columns()->Item(ColIndex);
  const std::string typed = editor::CellText(column->Value());
  if (column->DataField() != "Name") {
    // A text its language cannot store would lose characters: the cell keeps what it had.
    const std::string lost = LostCharacters(*column, typed);
    if (lost.empty()) return;
    tdbI->SetCurrentCellModified(false);
    MWindow::MsgBoxEx(win::LostCharactersLine(MResources::IsEnglish() ? "Index text" : "Indextext",
                                              static_cast<win::LCID>(column->TextLocale()), win::NoCodePage::KeepText,
                                              lost, win::LostText::Refused),
                      0);
    return;
  }
  if (typed.find('.') != std::string::npos) {
    editor::ShowText(410);
    Cancel = 1;
    return;
  }
  const std::string stored = editor::StoredName(*instance_, "rstabIdxTexts");
  if (typed.empty()) {
    column->SetValue(vb::Variant(stored));
    editor::ShowText(406);
    return;
  }
  if (!instance_->IdxNames()->ChangeName(stored, typed)) {
    Cancel = 1;
    editor::ShowText(405);
  }
}

void UC::tdbI_AfterColUpdate(int16_t ColIndex) {
  ui::ColumnPtr column = tdbI->Columns()->Item(ColIndex);
  const bool isName = column->DataField() == "Name";
  const std::string taken = isName ? editor::CellText(column->Value()) : std::string();
  const bool written = editor::WriteRowAtOnce(
      *tdbI, ColIndex, [this](int16_t error, int16_t& response) { tdbI_Error(error, response); });
  // A refused name that the cell no longer shows gives its place in the names back to the stored one.
  if (!written && isName && instance_ && editor::CellText(column->Value()) != taken)
    instance_->IdxNames()->ChangeName(taken, editor::StoredName(*instance_, "rstabIdxTexts"));
}

void UC::tdbI_BeforeColEdit(int16_t ColIndex, int16_t KeyAscii, int16_t& Cancel) {
  ui::ColumnPtr column = tdbI->Columns()->Item(ColIndex);
  if (column->DataField() == "Name" || KeyAscii != kBlank) return;
  if (tdbI->SelLength() != vb::Len(column->Text())) return;
  Cancel = 1;
  tdbI_ButtonClick(ColIndex);
}

void UC::tdbI_Error(int16_t DataError, int16_t& Response) {
  if (instance_) MTDBGridHelper::GridDataError(*instance_, *tdbI, DataError, Response);
}

void UC::tdbI_AfterColEdit(int16_t ColIndex) {
  if (!instance_ || ColIndex < kFirstFilledColumn || ColIndex > kLastFilledColumn) return;
  const std::vector<vb::Variant> selected = tdbI->SelectedBookmarks();
  if (selected.empty()) return;
  CInstance& inst = *instance_;
  const vb::Variant value = tdbI->Columns()->Item(ColIndex)->Value();
  MIdxDB::MouseBusy();
  const vb::Variant current = tdbI->Bookmark();
  const bool anchor = tdbI->Splits(1)->AnchorRightColumn();
  tdbI->Close(false);
  db::RecordsetPtr rs = inst.ADO->rstabIdxTexts();
  db::Connection& cnn = *inst.ADO->Connection();
  bool written = false;
  // All selected rows or none: one transaction, and the grid linked again on every way out.
  cnn.BeginTrans();
  try {
    const bool isName = rs->Fields(static_cast<int32_t>(ColIndex))->Name() == "Name";
    const std::string base = editor::CellText(value);
    int32_t n = 0;
    for (const vb::Variant& bookmark : selected) {
      rs->SetBookmark(bookmark);
      db::FieldPtr field = rs->Fields(static_cast<int32_t>(ColIndex));
      if (isName) {
        while (!inst.IdxNames()->TestName(base + std::to_string(n))) ++n;
        const std::string name = base + std::to_string(n);
        inst.IdxNames()->ChangeName(editor::CellText(field->Value()), name);
        field->SetValue(vb::Variant(name));
      } else {
        field->SetValue(value);
      }
      rs->Update();
    }
    cnn.CommitTrans();
    written = true;
  } catch (const vb::Error& e) {
    if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
    cnn.RollbackTrans();
    PutBackEditedCell(current, ColIndex);
    // The rows and names are read again: they show what the database holds.
    MZVIndexTextHirarchFunc::RequeryTextGrid(inst);
    MWindow::MsgBoxEx(e.Description(), 0);
  }
  if (rs->State() == db::adStateOpen && rs->RecordCount() != 0) rs->MoveFirst();
  tdbI->ReBind();
  if (written) {
    for (const vb::Variant& bookmark : selected) tdbI->SelBookmarks()->Add(bookmark);
    tdbI->SetBookmark(current);
    tdbI->SetCol(ColIndex);
  }
  tdbI->Splits(1)->SetAnchorRightColumn(anchor);
  MIdxDB::MouseNormal();
  if (tdbI->IsShown() && tdbI->IsUsable()) tdbI->SetFocus();
}

void UC::PutBackEditedCell(const vb::Variant& bookmark, int16_t column) {
  // The edit was written at once, before the fill: a failed fill leaves no row changed.
  vb::IgnoreFailure("the row then shows what it holds after the requery", [&] {
    db::RecordsetPtr rs = instance_->ADO->rstabIdxTexts();
    rs->SetBookmark(bookmark);
    rs->Fields(static_cast<int32_t>(column))->SetValue(editOldValue_);
    rs->Update();
  });
}

void UC::tdbI_ButtonClick(int16_t ColIndex) {
  if (!instance_ || !instance_->ADO) return;
  CInstance& inst = *instance_;
  ui::ColumnPtr column = tdbI->Columns()->Item(ColIndex);
  if (column->Locked() || !MAuthorization::AllowedLevel2()) return;
  db::RecordsetPtr rs = inst.ADO->rstabIdxTexts();
  if (rs->State() != db::adStateOpen || rs->Eof() || rs->Bof()) return;
  CDBLanguagePtr lang;
  for (const CDBLanguagePtr& l : *inst.dblangs)
    if (!lang && vb::TextEquals(l->DBColName, column->DataField())) lang = l;
  if (!lang) return;

  // The component edits the text its stored form stands for, in the language's font.
  const win::LCID lcid = static_cast<win::LCID>(lang->LCID);
  std::string text = win::StoredToUnicode(editor::CellText(column->Value()), lcid, win::NoCodePage::KeepText);
  ui::ColumnPtr params = tdbI->Columns()->Item(vb::Variant("ParamNames"));
  vb::Variant names = params->Value();
  bool confirmed = false;
  {
    MWindow::MsgBoxActiveScope modal;
    const ui::StylePtr style = tdbI->Splits(1)->Columns()->Item(ColIndex)->Style();
    if (MSurfingTree::GetNodeType(inst.PID) == "IDXD") {
      confirmed = ui::TextEditor::EditPlain(text);
      names = params->Value();
    } else {
      confirmed = ui::TextEditor::EditWithParameters(text, names, lang->LCID, style->Font()->Value());
    }
  }
  if (confirmed) {
    std::string lost;
    std::string stored = win::UnicodeToStored(text, lcid, win::NoCodePage::KeepText, &lost);
    if (lost.empty()) {
      column->SetValue(vb::Variant(stored));
      params->SetValue(names);
    } else {
      MWindow::MsgBoxEx(win::LostCharactersLine(MResources::IsEnglish() ? "Index text" : "Indextext", lcid,
                                                win::NoCodePage::KeepText, lost, win::LostText::Refused),
                        0);
    }
  }
  if (tdbI->IsShown() && tdbI->IsUsable()) tdbI->SetFocus();
}
