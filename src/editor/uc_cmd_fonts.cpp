// The font and font-class menus' commands: fonts 0 new, 1 edit, 2 delete; font classes 0 new,
// 2 delete. Fonts and font classes are changed only where the authorisation lets their grids be
// edited.
#include <string>
#include <vector>

#include "editor/msurfing_grid.h"
#include "editor/mtdbgrid_helper.h"
#include "editor/uc.h"
#include "editor/uc_cmd_internal.h"
#include "frame/cinstance.h"
#include "frame/mauthorization.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/cdb_languages.h"
#include "model/cdouble_names.h"
#include "model/mfont.h"
#include "platform/db/column_props.h"
#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

namespace {

constexpr int32_t kAskDeleteFonts = 411;
constexpr int32_t kAskDeleteFontClasses = 412;

// Works from either state, since an open recordset is closed before it is opened again. The rows
// are read anew and the current row is lost.
void Reopen(const db::RecordsetPtr& rs) {
  if (rs->State() != db::adStateClosed) rs->Close();
  rs->Open();
}

// After a change was undone: the recordset and its grid show what the database holds.
void RereadGrid(const db::RecordsetPtr& rs, ui::Grid& grid) {
  // A half-done edit or insert is dropped before Reopen closes the recordset; EditMode is asked
  // only while it is open.
  if (rs->State() != db::adStateClosed && rs->EditMode() != db::adEditNone) rs->CancelUpdate();
  Reopen(rs);
  grid.ReBind();
}

void FocusGrid(ui::Grid& grid) {
  if (grid.IsShown() && grid.IsUsable()) grid.SetFocus();
}

// A language column name as the schema makes them: "L" and digits.
bool IsLanguageColumn(const std::string& name) {
  // A bare "L" has to be ruled out by its length, as the digit search finds no wrong character in
  // it. "L1031" and "l7" pass, "L10a" and "Name" do not.
  return name.size() > 1 && (name[0] == 'L' || name[0] == 'l') &&
         name.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The name a new row gets: `word` and its ID, else (taken already) a free one made from it.
std::string FreeName(CDoubleNames& names, const std::string& word, int32_t id) {
  std::string name = word + std::to_string(id);
  if (!names.TestName(name)) name = names.GetIndexedTemplateName(name, true);
  return name;
}

// Gives IDs rather than row positions, so they stay valid while rows are being deleted. Anything
// but an array of values, a byte array included, counts as no selection.
std::vector<int32_t> SelectedIDs(ui::Grid& grid) {
  std::vector<int32_t> ids;
  vb::Variant values = MTDBGridHelper::GetSelectedValues(grid, "ID");
  if (!values.IsArray() || values.IsByteArray()) return ids;
  for (const vb::Variant& v : values.AsArray().Data()) ids.push_back(vb::CLng(v));
  return ids;
}

// The ui font of a font row.
ui::Font RowFont(db::Recordset& rs) {
  ui::Font f;
  f.name = vb::CStr(rs.Fields("FontName")->Value());
  f.size = vb::CCur(rs.Fields("Size")->Value());
  f.charset = vb::CInt(rs.Fields("CharSet")->Value());
  f.italic = vb::CBool(rs.Fields("Italic")->Value());
  f.underline = vb::CBool(rs.Fields("Underline")->Value());
  f.strikethrough = vb::CBool(rs.Fields("Strikethrough")->Value());
  f.weight = vb::CInt(rs.Fields("Weight")->Value());
  return f;
}

// The order must match kFontFields, since NewFont and EditFont pair names and values by position.
std::vector<vb::Variant> FontValues(const ui::Font& f) {
  return {vb::Variant(f.name),      vb::Variant(f.size),          vb::Variant(f.charset), vb::Variant(f.italic),
          vb::Variant(f.underline), vb::Variant(f.strikethrough), vb::Variant(f.weight)};
}

// A field added here also needs its place in FontValues, and in RowFont if the dialog is to start
// from the stored value.
const std::vector<std::string> kFontFields = {"FontName",  "Size",          "CharSet", "Italic",
                                              "Underline", "Strikethrough", "Weight"};

// Font classes that pointed to a deleted font point to no font (0) afterwards, in every language
// column the font-class table has.
void ClearFontReferences(const db::ConnectionPtr& cnn, CDBLanguages* languages, int32_t fontID) {
  if (!languages) return;
  auto classes = db::Recordset::Create();
  try {
    // The condition is never true, so no row is read: the query only tells which columns the table
    // has.
    classes->Open("SELECT * FROM \"TidxFontClasses\" WHERE 0 = 1", cnn, db::adOpenStatic, db::adLockReadOnly,
                  db::adCmdText);
  } catch (const vb::Error&) {
    return;  // a project without font classes has nothing pointing to the font
  }
  std::vector<std::string> columns;
  // A language counts only if its column name has the schema's form and the table really has that
  // column. An UPDATE naming a missing one would fail, and the caller's transaction with it.
  for (const auto& lang : *languages)
    if (IsLanguageColumn(lang->DBColName) && classes->Fields().IndexOf(lang->DBColName) >= 0)
      columns.push_back(lang->DBColName);
  classes->Close();
  // One UPDATE for each column, so that a class keeps its fonts in other languages: for font 7, a
  // row with L1031 = 7 and L1033 = 9 ends with 0 and 9. The statements run on the caller's
  // connection and so belong to its transaction.
  for (const std::string& col : columns)
    cnn->Execute(
        "UPDATE \"TidxFontClasses\" SET " + db::QuoteIdent(col) + " = 0 WHERE " + db::QuoteIdent(col) + " = ?1",
        {vb::Variant(fontID)});
}

}  // namespace

void UC::mnuFontFunc(int16_t& Index) {
  if (!instance_ || !instance_->ADO || !instance_->ADO->IsOpen()) return;
  // Holds the instance until the command ends, even if instance_ is let go meanwhile.
  std::shared_ptr<CInstance> keep = instance_;
  editor::RunCommand("mnuFontFunc", [&] {
    if (!VerifyAdds()) return;
    if (Index >= 0 && Index <= 2 && !MAuthorization::AllowedLevel3()) {
      win::Beep();  // the font grid is locked for this level: so are its commands
      return;
    }
    switch (Index) {
      case 0:
        NewFont();
        break;
      case 1:
        EditFont();
        break;
      case 2:
        DeleteSelectedFontRows(*tdbF, instance_->ADO->rsFonts(), *instance_->FontNames(), kAskDeleteFonts);
        break;
      default:
        break;
    }
  });
}

void UC::mnuFontClassFunc(int16_t& Index) {
  if (!instance_ || !instance_->ADO || !instance_->ADO->IsOpen()) return;
  std::shared_ptr<CInstance> keep = instance_;
  editor::RunCommand("mnuFontClassFunc", [&] {
    if (!VerifyAdds()) return;
    // Index 1 has no font-class command, so it is left out and passes without a beep.
    if ((Index == 0 || Index == 2) && !MAuthorization::AllowedLevel3()) {
      win::Beep();
      return;
    }
    switch (Index) {
      case 0:
        NewFontClass();
        break;
      case 2:
        DeleteSelectedFontRows(*tdbFC, instance_->ADO->rsFontClasses(), *instance_->FontClassNames(),
                               kAskDeleteFontClasses);
        break;
      default:
        break;
    }
  });
}

void UC::NewFont() {
  CInstance& inst = *instance_;
  bool cancelled = false;
  // The dialog comes before any database work, so a cancelled choice leaves nothing to undo.
  ui::FontPtr chosen = MFont::ShowChooseFont(static_cast<win::HWND>(vb::CLng(inst.hwndContainer)), 0,
                                             std::make_shared<ui::FontObject>(GetFont()->Value()), cancelled);
  if (cancelled || !chosen) return;
  const ui::Font f = chosen->Value();
  db::RecordsetPtr rs = inst.ADO->rsFonts();
  Reopen(rs);
  CDoubleNames& names = *inst.FontNames();
  names.Names(*rs);
  std::vector<std::string> fields = {"Name"};
  fields.insert(fields.end(), kFontFields.begin(), kFontFields.end());
  // The ID is known only after the insert, so the row starts under a free placeholder name. Name
  // stands first in both lists, followed by the font values in kFontFields order.
  std::vector<vb::Variant> values = {vb::Variant(names.GetIndexedTemplateName("@New@", true))};
  for (vb::Variant& v : FontValues(f)) values.push_back(std::move(v));
  std::string name;
  editor::Changed(
      *inst.ADO->Connection(),
      [&] {
        // Insert and rename are one transaction, so no row is left under the placeholder if the
        // second write fails. A row that gets ID 12 becomes "Font12", or an indexed form of it if
        // that name is taken.
        rs->AddNew(fields, values);
        const int32_t id = vb::CLng(rs->Fields("ID")->Value());
        name = FreeName(names, "Font", id);
        rs->Fields("Name")->SetValue(vb::Variant(name));
        rs->Update();
      },
      [&] { RereadGrid(rs, *tdbF); });
  // Reached only when the change was committed, as Changed throws on failure; the set does not
  // learn a name that was rolled back.
  names.AddName(name);
  tdbF->ReBind();
  MSurfingGrid::FillFontValueItems(inst);
  FocusGrid(*tdbF);
}

void UC::EditFont() {
  CInstance& inst = *instance_;
  db::RecordsetPtr rs = inst.ADO->rsFonts();
  // An open recordset is not reopened here, because its current row is the font to edit.
  if (rs->State() == db::adStateClosed) rs->Open();
  if (!rs->Bof() && !rs->Eof()) {
    auto start = std::make_shared<ui::FontObject>(RowFont(*rs));
    bool cancelled = false;
    ui::FontPtr chosen;
    {
      // The inner block ends this scope when the dialog returns, before the database is written.
      MWindow::MsgBoxActiveScope modal;
      chosen = MFont::ShowChooseFont(static_cast<win::HWND>(vb::CLng(inst.hwndContainer)), 0, start, cancelled);
    }
    if (!cancelled && chosen) {
      const std::vector<vb::Variant> values = FontValues(chosen->Value());
      // A refused write leaves no pending change behind, which would refuse every later command.
      editor::Changed(
          *inst.ADO->Connection(),
          [&] {
            for (size_t i = 0; i < kFontFields.size(); ++i) rs->Fields(kFontFields[i])->SetValue(values[i]);
            rs->Update();
          },
          [&] { RereadGrid(rs, *tdbF); });
    }
  }
  tdbF->ReBind();
  MSurfingGrid::FillFontValueItems(inst);
  FocusGrid(*tdbF);
}

void UC::NewFontClass() {
  CInstance& inst = *instance_;
  if (!CommitGridEdit(tdbFC)) return;
  db::RecordsetPtr rs = inst.ADO->rsFontClasses();
  if (rs->State() == db::adStateClosed) rs->Open();
  CDoubleNames& names = *inst.FontClassNames();
  names.Names(*rs);
  std::vector<std::string> fields = {"Name"};
  std::vector<vb::Variant> values = {vb::Variant(names.GetIndexedTemplateName("@New@", true))};
  // Each language column the table has starts at 0, which means no font. With L1031 and L1033 the
  // fields become Name, L1031, L1033 and the values the placeholder, 0, 0.
  if (inst.dblangs)
    for (const auto& lang : *inst.dblangs)
      if (rs->Fields().IndexOf(lang->DBColName) >= 0) {
        fields.push_back(lang->DBColName);
        values.emplace_back(int32_t{0});
      }
  std::string name;
  editor::Changed(
      *inst.ADO->Connection(),
      [&] {
        rs->AddNew(fields, values);
        const int32_t id = vb::CLng(rs->Fields("ID")->Value());
        name = FreeName(names, "Fontklasse", id);
        rs->Fields("Name")->SetValue(vb::Variant(name));
        rs->Update();
      },
      [&] { RereadGrid(rs, *tdbFC); });
  names.AddName(name);
  tdbFC->ReBind();
  FocusGrid(*tdbFC);
}

void UC::DeleteSelectedFontRows(ui::Grid& grid, const std::shared_ptr<db::Recordset>& rs, CDoubleNames& names,
                                int32_t question) {
  CInstance& inst = *instance_;
  if (editor::RequestOnDelete(inst.inits.get()) &&
      MWindow::MsgBoxEx(MResources::LoadResStringR(question), win::vbYesNo | win::vbQuestion) != win::vbYes) {
    FocusGrid(grid);
    return;
  }
  const std::vector<int32_t> ids = SelectedIDs(grid);
  if (ids.empty()) {
    FocusGrid(grid);
    return;
  }
  // The grid's identity tells which table is meant; only fonts have references to clear.
  const bool fonts = &grid == tdbF.get();
  if (rs->State() == db::adStateClosed) rs->Open();
  std::vector<std::string> deleted;
  editor::Changed(
      *inst.ADO->Connection(),
      [&] {
        for (int32_t id : ids) {
          // Checked on every pass, since the deletions can empty the recordset and MoveFirst needs
          // a row.
          if (rs->RecordCount() == 0) break;
          // Find searches onward from the current row, so each search starts at the top. With IDs
          // 3, 5 and 9, where 5 is gone, 3 and 9 are still deleted.
          rs->MoveFirst();
          rs->Find("ID=" + std::to_string(id));
          if (rs->Eof()) continue;  // gone meanwhile
          deleted.push_back(vb::CStr(rs->Fields("Name")->Value()));
          rs->Delete();
          rs->Update();
          // In the same transaction as the row: a failure brings back both the font and the
          // references to it.
          if (fonts) ClearFontReferences(inst.ADO->Connection(), inst.dblangs.get(), id);
        }
      },
      [&] { RereadGrid(rs, grid); });
  // The names leave the set only after the commit. TestName answers false while the set still
  // holds a name.
  for (const std::string& name : deleted)
    if (!names.TestName(name)) names.DeleteName(name);
  Reopen(rs);
  grid.ReBind();
  if (fonts) {
    MSurfingGrid::FillFontValueItems(inst);
    // The font-class grid shows the cleared references.
    if (db::RecordsetPtr classes = inst.ADO->rsFontClasses(); classes->State() != db::adStateClosed) {
      classes->Requery();
      tdbFC->ReBind();
    }
  }
  FocusGrid(grid);
}
