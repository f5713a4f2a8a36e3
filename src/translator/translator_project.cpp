#include "translator/translator_project.h"

#include "frame/cinstance.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"
#include "translator/mtranslator_db.h"
#include "translator/translator_sql.h"

namespace translator_project {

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

ProjectConnection::~ProjectConnection() {
  if (!own_) return;
  try {
    cnn_->Close();
  } catch (const vb::Error&) {
    return;  // a connection of this run that will not close is released with the object
  }
}

PendingEntries::PendingEntries(std::string projectPath) : path_(std::move(projectPath)) {}

PendingEntries::~PendingEntries() {
  if (kept_ || before_.empty()) return;
  try {
    MTranslatorDB::ConfigFile config(path_);
    for (const auto& [key, value] : before_) {
      if (value) {
        config.Store(MTranslatorDB::kSection, key, *value);
      } else {
        config.Delete(MTranslatorDB::kSection, key);
      }
    }
    config.Close();
  } catch (const vb::Error&) {
    return;  // the failure that undoes the change is the one reported
  }
}

void PendingEntries::Remember(const std::vector<std::string>& keys) {
  MTranslatorDB::ConfigFile config(path_);
  if (!config.IsOpen())
    vb::Raise(vb::err::InvalidProcedureCall, "Die Konfiguration des Projekts " + path_ + " ist nicht lesbar.");
  vb::Variant entries = config.Enum(MTranslatorDB::kSection);
  for (const auto& key : keys) {
    if (before_.count(key)) continue;
    std::optional<vb::Variant> old;
    if (entries.IsArray()) {
      const vb::SafeArray& pair = entries.AsArray();
      const vb::SafeArray& names = pair.At(0).AsArray();
      const vb::SafeArray& values = pair.At(1).AsArray();
      for (int32_t i = names.LBound(); i <= names.UBound(); ++i)
        if (vb::TextEquals(vb::CStr(names.At(i)), key)) old = values.At(i);
    }
    before_[key] = old;
  }
  config.Close();
}

void PendingEntries::Write(const std::vector<std::string>& keys, const std::string& value) {
  Remember(keys);
  MTranslatorDB::ConfigFile config(path_);
  for (const auto& key : keys) config.Store(MTranslatorDB::kSection, key, vb::Variant(value));
  config.Close();
}

void PendingEntries::Delete(const std::vector<std::string>& keys) {
  Remember(keys);
  MTranslatorDB::ConfigFile config(path_);
  for (const auto& key : keys)
    if (before_[key]) config.Delete(MTranslatorDB::kSection, key);
  config.Close();
}

void EnsureFlagColumns(CInstance& Editinst, const db::ConnectionPtr& cnn, const std::string& projectPath) {
  auto& flags = Editinst.m_TFlags();
  if (flags->FlagRecordset()) {
    flags->UpdateTableStruct();
    return;
  }
  // An editor that has not started: a text-flags object of its own over the project's languages.
  std::shared_ptr<CDBLanguages> langs = Editinst.dblangs;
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
