#include "model/cdb_languages.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "frame/mconfig_access.h"
#include "model/flanguage_dialog.h"
#include "model/mado.h"
#include "model/mfont.h"
#include "model/mkeyboard_layout.h"
#include "model/msys_language.h"
#include "model/schema.h"
#include "platform/db/catalog.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"
#include "platform/win/locale.h"
#include "platform/win/msgbox.h"

namespace {

constexpr const char* kTexts = schema::kTidxTexts;
constexpr const char* kFontClasses = schema::kTidxFontClasses;
constexpr const char* kAlarms = schema::kTalaMessageOutput;

// One entry of the project's studio configuration; the default when it cannot be read.
vb::Variant ReadProjectEntry(const std::string& path, const std::string& section, const std::string& key,
                             const vb::Variant& defaultValue) {
  try {
    return MConfigAccess::ReadConfigEntry(path, section, key, defaultValue);
  } catch (const vb::Error&) {
    return defaultValue;
  }
}

bool AlarmComponentConfigured(const std::string& path) {
  vb::Variant v = ReadProjectEntry(path, "ServerComponents", "ZVAlarm", vb::Variant("42"));
  try {
    return vb::CStr(v) != "42";
  } catch (const vb::Error&) {
    return false;
  }
}

std::string ColumnName(int32_t lcid) { return schema::LanguageColumnName(lcid); }

// A whole positive LCID from a field value; nullopt for Null, Empty, text that is no number, ...
std::optional<int32_t> PositiveLong(const vb::Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return std::nullopt;
  try {
    int32_t n = vb::CLng(v);
    if (n <= 0) return std::nullopt;
    return n;
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

int32_t LongOr(const vb::Variant& v, int32_t fallback) {
  if (v.IsNull() || v.IsEmpty()) return fallback;
  try {
    return vb::CLng(v);
  } catch (const vb::Error&) {
    return fallback;
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() == std::filesystem::absolute(b, ec).lexically_normal();
}

// A pending edit is neither saved into the change (a rollback would take it along) nor dropped:
// Close refuses it, and the change does not start.
void CloseIfOpen(const db::RecordsetPtr& rs) {
  if (rs && rs->State() != db::adStateClosed) rs->Close();
}

void Tell(const std::string& title, const vb::Error& e) {
  win::MsgBox(std::to_string(e.Number()) + "     " + e.Description(), win::vbOKOnly, title);
}

// Runs a change of the language list: a failure is told under `title` and answers false. The
// change's transaction has been rolled back by then; `undone` lets the listeners know first.
template <class F>
bool Told(const std::string& title, const ui::Event<>& undone, F&& change) {
  try {
    return change();
  } catch (const std::exception& e) {
    vb::Error error = vb::ToError(e);
    vb::IgnoreFailure("the failure told is the change's own; a listener that cannot re-read reads at its next use",
                      [&] { undone.Raise(); });
    Tell(title, error);
  }
  return false;
}

}  // namespace

// The connection a maintenance operation works on, as one transaction: everything it and the event
// handlers change is committed together or rolled back together.
class LanguageTransaction {
 public:
  LanguageTransaction(db::ConnectionPtr& slot, const db::DataEnvironmentPtr& ADO) : slot_(slot), previous_(slot) {
    if (!ADO || !ADO->Connection() || ADO->Connection()->State() != db::adStateOpen)
      vb::Raise(3704, "The project database is not open.", "CDBLanguages");
    connection_ = ADO->Connection();
    connection_->ClearStatementCache();
    change_.emplace(*connection_);
    slot_ = connection_;
  }
  ~LanguageTransaction() {
    if (change_->Active()) {
      change_.reset();
      connection_->ClearStatementCache();
    }
    slot_ = previous_;
  }
  LanguageTransaction(const LanguageTransaction&) = delete;
  LanguageTransaction& operator=(const LanguageTransaction&) = delete;

  // Handlers that left levels of their own open have them committed with ours.
  void Commit() { change_->Commit(); }
  const db::ConnectionPtr& Connection() const { return connection_; }

 private:
  db::ConnectionPtr& slot_;
  db::ConnectionPtr previous_;
  db::ConnectionPtr connection_;
  std::optional<db::Transaction> change_;  // rolled back when the object ends without Commit
};

CDBLanguages::CDBLanguages() = default;
CDBLanguages::~CDBLanguages() = default;

// ---- the list ----

CDBLanguagePtr CDBLanguages::Item(const vb::Variant& index) const {
  if (index.IsString()) {
    const std::string& key = index.AsString();
    for (auto& l : items_)
      if (vb::TextEquals(l->DBColName, key)) return l;
    vb::Raise(vb::err::InvalidProcedureCall, "The project has no language '" + key + "'.", "CDBLanguages");
  }
  if (index.IsNumberType()) {
    double pos = vb::CDbl(index);
    double whole = vb::RoundHalfEven(pos);
    if (whole >= 1 && whole <= static_cast<double>(items_.size())) return items_[static_cast<size_t>(whole) - 1];
  }
  vb::Raise(vb::err::InvalidProcedureCall, {}, "CDBLanguages");
}

bool CDBLanguages::Exists(std::string_view dbColName) const {
  for (auto& l : items_)
    if (vb::TextEquals(l->DBColName, dbColName)) return true;
  return false;
}

bool CDBLanguages::PrepareRecordset(const db::RecordsetPtr& rs) { return MADO::RequeryRecordset(rs); }

void CDBLanguages::Clear() { items_.clear(); }

void CDBLanguages::RemoveLanguageItem(const vb::Variant& index) {
  auto item = Item(index);
  std::erase(items_, item);
}

CDBLanguagePtr CDBLanguages::AddLanguageItem(int32_t LCID, int32_t kbLayout, const ui::FontPtr& font, int16_t ColIndex,
                                             bool ToolBoxAccess) {
  std::string key = ColumnName(LCID);
  if (Exists(key)) vb::Raise(vb::err::DuplicateKey, {}, "CDBLanguages");
  auto l = std::make_shared<CDBLanguage>();
  l->LCID = LCID;
  l->DBColName = key;
  l->kbLayout = kbLayout;
  l->Font = font;
  l->ColIndex = ColIndex;
  l->HeaderString = GetNameFromLLCID(key);
  l->ToolBoxAccess = ToolBoxAccess;
  items_.push_back(l);
  return l;
}

bool CDBLanguages::Init(const db::RecordsetPtr& rsIdxTxt, const db::RecordsetPtr& rsTLanguages, const std::string&) {
  PrepareRecordset(rsIdxTxt);
  bool hasRows = PrepareRecordset(rsTLanguages);
  Clear();
  if (hasRows) {
    auto& langFields = rsTLanguages->Fields();
    bool hasToolBoxAccess = false;
    // Names as the database matches them: without regard to letter case.
    for (auto& f : langFields)
      if (vb::TextEquals(f->Name(), "ToolBoxAccess")) hasToolBoxAccess = true;
    auto& textFields = rsIdxTxt->Fields();
    int32_t rows = rsTLanguages->RecordCount();
    for (int32_t r = 0; r < rows && !rsTLanguages->Eof(); ++r) {
      // A row that cannot name a language is passed over, so a bad row never stops the start.
      auto lcid = PositiveLong(rsTLanguages->Value("LCID"));
      if (lcid && !Exists(ColumnName(*lcid))) {
        std::string col = ColumnName(*lcid);
        int16_t colIndex = -1;
        for (int32_t i = textFields.Count() - 1; i >= 0; --i)
          if (vb::TextEquals(textFields.Item(i)->Name(), col)) {
            colIndex = static_cast<int16_t>(i);
            break;
          }
        int32_t kb = LongOr(rsTLanguages->Value("kbLayout"), 0);
        vb::Variant fontValue = rsTLanguages->Value("Font");
        std::string fontString = fontValue.IsString() ? fontValue.AsString() : std::string();
        ui::Font font = MFont::ReadFontString(fontString);
        if (font.name.empty() || font.size.scaled <= 0) font = MFont::ReadFontString(schema::DefaultFontString());
        bool toolBox = true;
        if (hasToolBoxAccess) {
          vb::Variant t = rsTLanguages->Value("ToolBoxAccess");
          if (!t.IsNull() && !t.IsEmpty()) {
            try {
              toolBox = vb::CBool(t);
            } catch (const vb::Error&) {
              toolBox = true;
            }
          }
        }
        AddLanguageItem(*lcid, kb, std::make_shared<ui::FontObject>(font), colIndex, toolBox);
      }
      rsTLanguages->MoveNext();
    }
  }
  rsTLanguages->Close();
  rsIdxTxt->Close();
  return true;
}

std::string CDBLanguages::GetNameFromLLCID(const std::string& LLCID) {
  double v = 0;
  try {
    v = vb::RoundHalfEven(vb::Val(vb::Mid(LLCID, 2)));
  } catch (const vb::Error&) {
    return LLCID;
  }
  if (!(v > 0 && v <= 0xFFFFFFFFu)) return LLCID;
  std::string name = win::GetLocaleInfo(static_cast<win::LCID>(v), win::LocaleInfoType::SLanguage);
  return name.empty() ? LLCID : name;
}

int32_t CDBLanguages::GetDeveloperLanguage(const std::string& path) {
  auto lcid = PositiveLong(ReadProjectEntry(path, "GLOBAL", "LCID", vb::Variant(schema::kDefaultDeveloperLanguage)));
  return lcid ? *lcid : schema::kDefaultDeveloperLanguage;
}

// ---- columns ----

namespace {

// Runs a catalogue change on `connection`, or on a connection of its own to the file.
template <class F>
void WithCatalog(const db::ConnectionPtr& tx, const std::string& dbFullPath, F&& change) {
  if (tx && tx->State() == db::adStateOpen && SameFile(tx->DataSourcePath(), dbFullPath)) {
    tx->ClearStatementCache();
    db::Catalog cat = db::CatalogOf(*tx);
    change(cat);
    return;
  }
  auto own = db::Connection::Create();
  own->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dbFullPath + ";");
  try {
    db::Catalog cat = db::CatalogOf(*own);
    change(cat);
  } catch (...) {
    own->Close();
    throw;
  }
  own->Close();
}

}  // namespace

void CDBLanguages::ADOXAddColumn(const std::string& dbFullPath, const std::string& TableName,
                                 const std::string& NewColName, const std::string& DevColName) {
  WithCatalog(txConnection_, dbFullPath,
              [&](db::Catalog& cat) { schema::AddLanguageColumn(cat, TableName, NewColName, DevColName); });
}

void CDBLanguages::ADOXDeleteColumn(const std::string& dbFullPath, const std::string& TableName,
                                    const std::string& ColName) {
  WithCatalog(txConnection_, dbFullPath,
              [&](db::Catalog& cat) { schema::DropLanguageColumn(cat, TableName, ColName); });
}

void CDBLanguages::ADOXRenameColumn(const std::string& dbFullPath, const std::string& TableName,
                                    const std::string& ColName, const std::string& NewColName) {
  WithCatalog(txConnection_, dbFullPath,
              [&](db::Catalog& cat) { schema::RenameLanguageColumn(cat, TableName, ColName, NewColName); });
}

// ---- maintenance ----

namespace {

// True when the table exists and has the column (both without regard to case).
bool HasColumn(const db::ConnectionPtr& connection, const std::string& table, const std::string& column) {
  db::Catalog cat = db::CatalogOf(*connection);
  auto real = cat.FindTable(table);
  return real && cat.FindColumn(*real, column).has_value();
}

// Finds the TcfgLanguages row of `lcid`: True with the recordset on it.
bool FindLanguageRow(const db::RecordsetPtr& rs, int32_t lcid) {
  if (rs->RecordCount() == 0) return false;
  rs->MoveFirst();
  rs->Find("LCID=" + std::to_string(lcid));
  return !rs->Eof();
}

// Puts the open language table on the row to write (`position` answers false, and the table is
// closed, when there is none) and writes the language's values there. A failure on the way closes
// the table without saving the pending edit before the error goes on.
template <class Position>
bool WriteLanguageRow(const db::RecordsetPtr& rs, Position&& position, int32_t lcid, int32_t kbLayout,
                      const std::string& fontString) {
  try {
    if (!position()) {
      rs->Close();
      return false;
    }
    rs->SetValue("LCID", vb::Variant(lcid));
    rs->SetValue("kbLayout", vb::Variant(kbLayout));
    rs->SetValue("Font", vb::Variant(fontString));
    rs->Update();
  } catch (...) {
    MADO::CloseRecordset(rs, false);
    throw;
  }
  return true;
}

}  // namespace

void CDBLanguages::RemoveUsedLanguagesFromCombo(ui::ComboBox& combo, int32_t LCID) const {
  for (auto& l : items_) {
    if (l->LCID == LCID) continue;
    for (int32_t i = 0; i < combo.ListCount(); ++i)
      if (combo.ItemData(i) == l->LCID) {
        combo.RemoveItem(i);
        break;
      }
  }
  SelectLanguageInCombo(combo, LCID);
}

void CDBLanguages::SelectLanguageInCombo(ui::ComboBox& combo, int32_t LCID) {
  if (LCID == 0) return;
  for (int32_t i = 0; i < combo.ListCount(); ++i)
    if (combo.ItemData(i) == LCID) {
      combo.SetListIndex(i);
      break;
    }
  if (combo.ListIndex() < 0 || combo.ItemData(combo.ListIndex()) != LCID) {
    combo.AddItem("L" + std::to_string(LCID));
    combo.SetItemData(combo.NewIndex(), LCID);
    combo.SetListIndex(combo.NewIndex());
  }
}

bool CDBLanguages::AddLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath) {
  auto dlg = std::make_shared<FLanguageDialog>();
  dlg->Load();
  MSysLanguage::FillSystemLocales(*dlg->cmbLanguage());
  MKeyboardLayout::FillKeyboardLayouts(*dlg->lvwKbLayout(), MKeyboardLayout::kStandardGermanLayout);
  RemoveUsedLanguagesFromCombo(*dlg->cmbLanguage(), 0);
  if (dlg->cmbLanguage()->ListCount() > 0) dlg->cmbLanguage()->SetListIndex(0);
  dlg->txtFont()->SetFont(MFont::ReadFontString(schema::DefaultFontString()));
  dlg->lblFontName()->SetCaption(MFont::FontDescription(dlg->txtFont()->GetFont()));
  dlg->Show(ui::vbModal);
  bool result = false;
  if (!dlg->cancel && dlg->SelectedLCID() > 0) {
    std::string lcid = std::to_string(dlg->SelectedLCID());
    int32_t layout = dlg->SelectedKbLayout();
    auto font = std::make_shared<ui::FontObject>(dlg->txtFont()->GetFont()->Value());
    result = AddNewLanguage(ADO, dbFullPath, lcid, font, layout);
  }
  dlg->Unload();
  return result;
}

bool CDBLanguages::AddNewLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath,
                                  const std::string& sLanguage, const ui::FontPtr& sFont, int32_t lKbLayout) {
  return Told("AddNewLanguage", LanguageChangeUndone, [&] {
    int32_t lcid = 0;
    std::string newCol = "L" + sLanguage;
    if (!schema::IsLanguageColumnName(newCol, &lcid))
      vb::Raise(vb::err::InvalidProcedureCall, "'" + sLanguage + "' is no locale ID.", "CDBLanguages");
    std::string fontString = MFont::FontToString(sFont);
    // The configuration is read before the change: it lives in the same file.
    std::string devCol = ColumnName(GetDeveloperLanguage(dbFullPath));
    bool alarms = AlarmComponentConfigured(dbFullPath);

    LanguageTransaction tx(txConnection_, ADO);
    auto rs = ADO->rsTLanguages();
    CloseIfOpen(rs);
    rs->Open();
    WriteLanguageRow(
        rs,
        [&] {
          if (rs->RecordCount() > 0) rs->MoveLast();
          rs->AddNew();
          return true;
        },
        lcid, lKbLayout, fontString);
    rs->Close();
    CloseIfOpen(ADO->rsIdxTexts());
    ADOXAddColumn(dbFullPath, kTexts, newCol, devCol);
    CloseIfOpen(ADO->rsFontClasses());
    ADOXAddColumn(dbFullPath, kFontClasses, newCol, devCol);
    if (alarms) ADOXAddColumn(dbFullPath, kAlarms, newCol, devCol);
    LanguageAdded.Raise(newCol);
    tx.Commit();
    return true;
  });
}

bool CDBLanguages::DeleteLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath, int32_t LCID) {
  return Told("DeleteLanguage", LanguageChangeUndone, [&] {
    std::string col = ColumnName(LCID);
    LanguageTransaction tx(txConnection_, ADO);
    auto rs = ADO->rsTLanguages();
    CloseIfOpen(rs);
    rs->Open();
    if (FindLanguageRow(rs, LCID)) rs->Delete();
    rs->Close();
    // What the deletion wants is that the column is gone: a table or column already missing is
    // passed over, so a project out of step can still lose the language.
    for (const char* table : schema::kLanguageTables)
      if (HasColumn(tx.Connection(), table, col)) ADOXDeleteColumn(dbFullPath, table, col);
    LanguageDeleted.Raise(col);
    tx.Commit();
    return true;
  });
}

bool CDBLanguages::EditLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath, int32_t LCID) {
  auto rs = ADO->rsTLanguages();
  CloseIfOpen(rs);
  rs->Open();
  if (!FindLanguageRow(rs, LCID)) {
    rs->Close();
    return false;
  }
  int32_t kb = LongOr(rs->Value("kbLayout"), 0);
  vb::Variant fontValue = rs->Value("Font");
  std::string fontString = fontValue.IsString() ? fontValue.AsString() : schema::DefaultFontString();
  rs->Close();

  auto dlg = std::make_shared<FLanguageDialog>();
  dlg->Load();
  MSysLanguage::FillSystemLocales(*dlg->cmbLanguage());
  MKeyboardLayout::FillKeyboardLayouts(*dlg->lvwKbLayout(), kb);
  RemoveUsedLanguagesFromCombo(*dlg->cmbLanguage(), LCID);
  dlg->lblFontName()->SetCaption(MFont::FontStringDescription(fontString));
  dlg->txtFont()->SetFont(MFont::ReadFontString(fontString));
  dlg->Show(ui::vbModal);
  if (dlg->cancel) {
    dlg->Unload();
    return false;
  }
  int32_t newLCID = dlg->SelectedLCID();
  int32_t newKb = dlg->SelectedKbLayout();
  // A layout this system does not have cannot be chosen in the list; it is kept, not lost.
  if (newKb == 0 && kb != 0 && !dlg->lvwKbLayout()->FindItem("L" + std::to_string(kb))) newKb = kb;
  ui::Font newFont = dlg->txtFont()->GetFont()->Value();
  dlg->Unload();
  if (newLCID <= 0) return false;
  return ChangeLanguage(ADO, dbFullPath, LCID, newLCID, newKb, newFont);
}

bool CDBLanguages::ChangeLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath, int32_t LCID,
                                  int32_t newLCID, int32_t newKbLayout, const ui::Font& newFont) {
  return Told("EditLanguage", LanguageChangeUndone, [&] {
    std::string oldCol = ColumnName(LCID);
    std::string newCol = ColumnName(newLCID);
    std::string fontString = MFont::FontToString(newFont);
    LanguageTransaction tx(txConnection_, ADO);
    auto rs = ADO->rsTLanguages();
    CloseIfOpen(rs);
    rs->Open();
    if (!WriteLanguageRow(
            rs, [&] { return FindLanguageRow(rs, LCID); }, newLCID, newKbLayout, fontString))
      return false;
    rs->Close();
    ADOXRenameColumn(dbFullPath, kTexts, oldCol, newCol);
    ADOXRenameColumn(dbFullPath, kFontClasses, oldCol, newCol);
    // The alarm table, or the language's column in it, may be missing.
    if (HasColumn(tx.Connection(), kAlarms, oldCol)) ADOXRenameColumn(dbFullPath, kAlarms, oldCol, newCol);
    LanguageRenamed.Raise(oldCol, newCol);
    tx.Commit();
    return true;
  });
}
