/*
 * Gives the translator exchange its access to the project: a connection, the pending entries in
 * the configuration table, the text-flag columns and the message for a failure. Work goes through
 * the editor's open connection when there is one, else through one opened on the project file. The
 * entry functions begin no transaction themselves, so their writes are kept or undone with
 * whatever transaction the caller has open on that connection.
 */
#include "translator/translator_project.h"

#include "frame/cinstance.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/studio/config_table.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"
#include "translator/mtranslator_db.h"
#include "translator/translator_sql.h"

namespace translator_project {

// A Refusal is tested for first, so its text appears alone; any other exception becomes a
// vb::Error and is shown as number, space, description.
void ReportFailure(const std::exception& e) {
  if (auto* refusal = dynamic_cast<const Refusal*>(&e)) {
    MTranslatorDB::Message(refusal->what());
    return;
  }
  vb::Error error = vb::ToError(e);
  MTranslatorDB::Message(std::to_string(error.Number()) + " " + error.Description());
}

ProjectConnection::ProjectConnection(CInstance& Editinst, const std::string& projectPath) {
  if (Editinst.ADO && Editinst.ADO->Connection() && Editinst.ADO->Connection()->State() == db::adStateOpen) {
    cnn_ = Editinst.ADO->Connection();
  } else {
    cnn_ = translator_sql::OpenFile(projectPath);
    own_ = true;
  }
}

// Only a connection opened here is closed; the editor's stays open for its other users. An error
// leaving a destructor would end the process, so a vb::Error from Close stops here.
ProjectConnection::~ProjectConnection() {
  if (!own_) return;
  try {
    cnn_->Close();
  } catch (const vb::Error&) {
    return;  // a connection of this run that will not close is released with the object
  }
}

// An existing key is overwritten, so repeating a call leaves one row per key. All keys get the
// same value.
void WritePendingEntries(db::Connection& project, const std::vector<std::string>& keys, const std::string& value) {
  project.Execute(studio::kConfigTableDdl);
  for (const auto& key : keys)
    translator_sql::Run(project,
                        std::string("INSERT INTO ") + studio::kConfigTableName +
                            " (Section, Key, Value, ValueType) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (Section, Key) DO "
                            "UPDATE SET Value = excluded.Value, ValueType = excluded.ValueType",
                        {vb::Variant(MTranslatorDB::kSection), vb::Variant(key), vb::Variant(value),
                         vb::Variant(static_cast<int32_t>(vb::Variant(value).VarTypeCode()))});
}

// Without the configuration table there is nothing to delete, and the DELETE would fail on it.
void DeletePendingEntries(db::Connection& project, const std::vector<std::string>& keys) {
  if (vb::CLng(
          project.ExecuteScalar(std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '") +
                                studio::kConfigTableName + "' COLLATE NOCASE")) == 0)
    return;
  for (const auto& key : keys)
    translator_sql::Run(project,
                        std::string("DELETE FROM ") + studio::kConfigTableName + " WHERE Section = ?1 AND Key = ?2",
                        {vb::Variant(MTranslatorDB::kSection), vb::Variant(key)});
}

void EnsureFlagColumns(CInstance& Editinst, const db::ConnectionPtr& cnn, const std::string& projectPath) {
  auto& flags = Editinst.m_TFlags();
  if (flags->FlagRecordset()) {
    flags->UpdateTableStruct();
    return;
  }
  // An editor that has not started: a text-flags object of its own over the project's languages.
  std::shared_ptr<CDBLanguages> langs = Editinst.dblangs;
  // The query that matches no row still supplies the columns of TidxTexts, without loading any
  // text.
  if (!langs) {
    langs = std::make_shared<CDBLanguages>();
    auto texts = db::Recordset::Create();
    texts->Open("SELECT * FROM TidxTexts WHERE 1 = 0", cnn, db::adOpenStatic, db::adLockReadOnly, db::adCmdText);
    auto rows = db::Recordset::Create();
    rows->Open("TcfgLanguages", cnn, db::adOpenStatic, db::adLockReadOnly, db::adCmdTableDirect);
    langs->Init(texts, rows, projectPath);
  }
  CIdxTextFlags own;
  own.Initialize(langs, nullptr, cnn);
  own.UpdateTableStruct();
  own.Terminate();
}

}  // namespace translator_project
