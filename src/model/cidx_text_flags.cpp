/*
 * Keeps bit flags for texts in TidxTextFlags, one row per TextID and one column per language, and
 * keeps those columns in step with the languages. Initialize must come first: it subscribes to the
 * language events and prepares the one recordset, rs_, which OpenFlags opens when needed. SetFlags
 * and ClearFlags share ChangeFlags, which adds missing columns and then edits the rows in a
 * transaction. Columns are changed only while rs_ is closed, so the event handlers close it, alter
 * the table and open it again with the new fields.
 */
#include "model/cidx_text_flags.h"

#include <vector>

#include "model/cdb_languages.h"
#include "model/schema.h"
#include "platform/db/catalog.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"

namespace {
constexpr const char* kTable = "TidxTextFlags";

// Names of tables and columns compare as the database compares them: without regard to case.
bool SameName(std::string_view a, std::string_view b) { return vb::TextEquals(a, b); }
}  // namespace

CIdxTextFlags::CIdxTextFlags() = default;
CIdxTextFlags::~CIdxTextFlags() = default;

vb::Variant CIdxTextFlags::Initialize(const std::shared_ptr<CDBLanguages>& langs, const std::shared_ptr<ui::Grid>& tdb,
                                      const db::ConnectionPtr& cnn) {
  m_CDBLanguages = langs;
  m_tdb = tdb;
  cnn_ = cnn;
  // Earlier subscriptions end first, so a second Initialize does not leave an event handled twice.
  // The handlers capture a bare `this`, so the subscriptions must not outlive the object.
  added_.Reset();
  deleted_.Reset();
  renamed_.Reset();
  undone_.Reset();
  if (langs) {
    added_ = langs->LanguageAdded.Add([this](const std::string& c) { m_CDBLanguages_LanguageAdded(c); });
    deleted_ = langs->LanguageDeleted.Add([this](const std::string& c) { m_CDBLanguages_LanguageDeleted(c); });
    renamed_ = langs->LanguageRenamed.Add(
        [this](const std::string& o, const std::string& n) { m_CDBLanguages_LanguageRenamed(o, n); });
    undone_ = langs->LanguageChangeUndone.Add([this] { ForgetFlags(); });
  }
  path_ = vb::CStr(cnn->Properties("Data Source"));
  rs_ = db::Recordset::Create();
  rs_->SetCursorLocation(db::adUseServer);
  rs_->SetSource(kTable);
  rs_->SetActiveConnection(cnn);
  rs_->SetCursorType(db::adOpenKeyset);
  rs_->SetLockType(db::adLockOptimistic);
  rs_->SetIndex("TextID");
  return {};
}

vb::Variant CIdxTextFlags::Terminate() {
  if (rs_ && rs_->State() == db::adStateOpen) {
    // A row still being edited is given up, not written.
    if (rs_->EditMode() != db::adEditNone) rs_->CancelUpdate();
    rs_->Close();
  }
  added_.Reset();
  deleted_.Reset();
  renamed_.Reset();
  undone_.Reset();
  m_CDBLanguages.reset();
  m_tdb.reset();
  cnn_.reset();
  return {};
}

void CIdxTextFlags::OpenFlags() {
  if (!rs_) vb::Raise(vb::err::ObjectVariableNotSet);
  if (rs_->State() != db::adStateOpen) {
    rs_->SetIndex("TextID");
    // Seek needs the table opened directly, with the index chosen beforehand; a recordset opened
    // on a query would not offer it.
    rs_->Open(kTable, nullptr, db::adOpenUnspecified, db::adLockUnspecified, db::adCmdTableDirect);
  }
}

void CIdxTextFlags::ReopenFlags() {
  // Reopened directly on the table with its index, so Seek keeps working after a column change.
  if (rs_->State() == db::adStateOpen) rs_->Close();
  OpenFlags();
  rs_->SetFilter(vb::Variant());
  if (rs_->RecordCount() != 0) rs_->MoveFirst();
}

void CIdxTextFlags::ForgetFlags() {
  // What the recordset read (its fields above all) may be of a schema that is gone: it is opened
  // again, on what the database holds, by the next operation.
  if (!rs_ || rs_->State() != db::adStateOpen) return;
  if (rs_->EditMode() != db::adEditNone) rs_->CancelUpdate();
  rs_->Close();
}

void CIdxTextFlags::AddFlagColumn(const std::string& column) {
  // The catalog works on cnn_, the connection rs_ uses too. A column that is found keeps the flags
  // already in it.
  db::Catalog catalog = db::CatalogOf(*cnn_);
  // A column left from an earlier language of that locale (in any letter case) serves again.
  if (catalog.FindColumn(kTable, column)) return;
  const std::string dev = schema::LanguageColumnName(CDBLanguages::GetDeveloperLanguage(path_));
  if (catalog.FindColumn(kTable, dev)) {
    schema::AddLanguageColumn(catalog, kTable, column, dev);
  } else {
    // Without a developer language column to copy from, the definition comes from the schema, with
    // only the name replaced.
    db::ColumnDef def = *schema::Table(kTable).languageColumn;
    def.name = column;
    catalog.AddColumn(kTable, def);
  }
}

void CIdxTextFlags::UpdateTableStruct() {
  // A recordset that was already open may list fields from before a change of the table, so it is
  // opened again even when nothing is missing.
  const bool openBefore = rs_ && rs_->State() == db::adStateOpen;
  OpenFlags();
  std::vector<std::string> missing;
  if (m_CDBLanguages) {
    for (const auto& lang : *m_CDBLanguages) {
      bool found = false;
      for (const auto& f : rs_->Fields())
        if (SameName(f->Name(), lang->DBColName)) found = true;
      if (!found) missing.push_back(lang->DBColName);
    }
  }
  // Opened just now with every column there: its fields are those the table has.
  if (!openBefore && missing.empty()) return;
  // Reopened otherwise, so the fields are those the table has now.
  rs_->Close();
  // The list was gathered from the fields of rs_, which may be out of date; AddFlagColumn looks in
  // the catalog again and passes over a column that does exist.
  for (const std::string& column : missing) AddFlagColumn(column);
  OpenFlags();
}

std::string CIdxTextFlags::ColumnName(const vb::Variant& LangName) {
  // A text is used as it stands, without a check; a number such as 1033 becomes "L1033".
  if (LangName.IsString()) return LangName.AsString();
  return "L" + std::to_string(vb::CLng(LangName));
}

template <class F>
void CIdxTextFlags::ForEachID(const vb::Variant& TextIDs, F&& f) {
  // Any lower bound works, and an empty array means no call at all. A byte array is handled as a
  // single value, not as a list of IDs.
  if (TextIDs.IsArray() && !TextIDs.IsByteArray()) {
    const vb::SafeArray& a = TextIDs.AsArray();
    for (int32_t i = a.LBound(); i <= a.UBound(); ++i) f(vb::CLng(a.At(i)));
  } else {
    f(vb::CLng(vb::ValueOf(TextIDs)));
  }
}

// Changes one language's flags in one row and leaves the other bits alone: from 5, setting 2 gives
// 7 and clearing 4 gives 1. A Null counts as 0. A text without a row gets one, even when flags are
// cleared, and its flags then read 0.
void CIdxTextFlags::ChangeFlagsForID(int32_t ID, int32_t flags, const std::string& column, bool set) {
  rs_->Seek(vb::Variant(ID), db::adSeekFirstEQ);
  if (rs_->Eof()) rs_->AddNew();
  for (const auto& f : rs_->Fields()) {
    const std::string name = f->Name();
    if (SameName(name, "TextID")) {
      // Only a new row needs its key; in a row that was found it is already right.
      if (rs_->EditMode() == db::adEditAdd) f->SetValue(vb::Variant(ID));
    } else if (SameName(name, column)) {
      vb::Variant v = f->Value();
      int32_t old = v.IsNull() || v.IsEmpty() ? 0 : vb::CLng(v);
      f->SetValue(vb::Variant(set ? (old | flags) : (old & ~flags)));
    }
  }
  // If no field was assigned in a row that was found, there is no edit to write.
  if (rs_->EditMode() != db::adEditNone) rs_->Update();
}

void CIdxTextFlags::ChangeFlags(const vb::Variant& LangName, const vb::Variant& TextIDs, int32_t flags, bool set) {
  // Runs before the transaction begins, because it closes and reopens rs_; a column added here
  // stays even if the batch below is rolled back.
  UpdateTableStruct();
  const std::string column = ColumnName(LangName);
  OpenFlags();
  // One transaction for the whole batch (a savepoint inside the caller's): committing row by row
  // made many texts slow, and a batch failing part-way must leave no flag changed.
  try {
    db::Transaction tx(*cnn_);
    ForEachID(TextIDs, [&](int32_t id) { ChangeFlagsForID(id, flags, column, set); });
    tx.Commit();
  } catch (...) {
    // tx has already been destroyed at this point, so the row changes are undone. Closing rs_ also
    // drops a half-made edit, and the next operation reads the table afresh.
    ForgetFlags();
    throw;
  }
}

void CIdxTextFlags::SetFlags(const vb::Variant& LangName, const vb::Variant& TextIDs, int32_t flags) {
  ChangeFlags(LangName, TextIDs, flags, true);
}

void CIdxTextFlags::ClearFlags(const vb::Variant& LangName, const vb::Variant& TextIDs, int32_t flags) {
  ChangeFlags(LangName, TextIDs, flags, false);
}

std::string CIdxTextFlags::BuildTextFlagFilterString(const vb::Variant& LangName, int32_t flags) const {
  const std::string column = ColumnName(LangName);
  // The name goes into the condition unquoted, so nothing but "L" and digits may pass.
  if (!schema::IsLanguageColumnName(column))
    vb::Raise(vb::err::InvalidProcedureCall, "'" + column + "' is no language column.");
  std::string s;
  // Each bit asked for adds a condition, and a row must meet all of them. Flags 5 test bits 1 and
  // 4: a stored 6 passes for 4 (6\4 = 1, odd) but fails for 1 (6\1 = 6, even). The result starts
  // with " AND ", so it has to follow another condition; flags 0 give an empty text.
  for (int i = 0; i <= 30; ++i) {
    const int32_t bit = int32_t{1} << i;
    if (flags & bit) s += " AND ((" + column + "\\" + std::to_string(bit) + ")Mod 2 = 1)";
  }
  return s;
}

void CIdxTextFlags::ClearID(const vb::Variant&) {}

// One common bit is enough, unlike the filter above, which wants every bit: value 2 with flag 6 is
// True.
bool CIdxTextFlags::GetBit(int32_t Value, int32_t Flag) { return (Value & Flag) > 0; }

int32_t CIdxTextFlags::GetFlags(int32_t ID, const std::string& ColName) {
  int32_t flags = 0;
  // flags is assigned only once the value has been converted, so a failure at any step leaves 0. A
  // missing row or column gives 0 as well.
  vb::IgnoreFailure("flags that cannot be read count as none", [&] {
    OpenFlags();
    rs_->Seek(vb::Variant(ID), db::adSeekFirstEQ);
    if (rs_->Eof()) return;
    for (const auto& f : rs_->Fields())
      if (SameName(f->Name(), ColName)) {
        vb::Variant v = f->Value();
        flags = v.IsNull() || v.IsEmpty() ? 0 : vb::CLng(v);
        return;
      }
  });
  return flags;
}

void CIdxTextFlags::m_CDBLanguages_LanguageAdded(const std::string& LCIDColName) {
  // An open recordset would keep the table in use and block the new column. Failures are let
  // through, so that the language change that raised the event is undone as a whole.
  if (rs_->State() == db::adStateOpen) rs_->Close();
  AddFlagColumn(LCIDColName);
  ReopenFlags();
}

void CIdxTextFlags::m_CDBLanguages_LanguageDeleted(const std::string& LCIDColName) {
  if (rs_->State() == db::adStateOpen) rs_->Close();
  db::Catalog catalog = db::CatalogOf(*cnn_);
  // A language that never had a flag column is deleted all the same.
  if (catalog.FindColumn(kTable, LCIDColName)) schema::DropLanguageColumn(catalog, kTable, LCIDColName);
  ReopenFlags();
}

void CIdxTextFlags::m_CDBLanguages_LanguageRenamed(const std::string& oldLCIDColName,
                                                   const std::string& NewLCIDColName) {
  if (rs_->State() == db::adStateOpen) rs_->Close();
  db::Catalog catalog = db::CatalogOf(*cnn_);
  // Without the old column there is nothing to rename; UpdateTableStruct adds the new one once the
  // language list holds that name.
  if (catalog.FindColumn(kTable, oldLCIDColName))
    schema::RenameLanguageColumn(catalog, kTable, oldLCIDColName, NewLCIDColName);
  ReopenFlags();
}
