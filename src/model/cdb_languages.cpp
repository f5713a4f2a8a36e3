#include "model/cdb_languages.h"

#include "platform/vb/error.h"

CDBLanguages::CDBLanguages() = default;
CDBLanguages::~CDBLanguages() = default;

CDBLanguagePtr CDBLanguages::Item(const vb::Variant&) const {
  vb::Raise(5, "Invalid procedure call or argument");
}
bool CDBLanguages::Exists(std::string_view) const { return false; }
bool CDBLanguages::Init(const db::RecordsetPtr&, const db::RecordsetPtr&, const std::string&) { return true; }
bool CDBLanguages::AddLanguage(const db::DataEnvironmentPtr&, const std::string&) { return false; }
bool CDBLanguages::AddNewLanguage(const db::DataEnvironmentPtr&, const std::string&, const std::string&,
                                  const ui::FontPtr&, int32_t) {
  return false;
}
bool CDBLanguages::DeleteLanguage(const db::DataEnvironmentPtr&, const std::string&, int32_t) { return false; }
bool CDBLanguages::EditLanguage(const db::DataEnvironmentPtr&, const std::string&, int32_t) { return false; }
bool CDBLanguages::ChangeLanguage(const db::DataEnvironmentPtr&, const std::string&, int32_t, int32_t, int32_t,
                                  const ui::Font&) {
  return false;
}
void CDBLanguages::ADOXAddColumn(const std::string&, const std::string&, const std::string&, const std::string&) {}
void CDBLanguages::ADOXDeleteColumn(const std::string&, const std::string&, const std::string&) {}
void CDBLanguages::ADOXRenameColumn(const std::string&, const std::string&, const std::string&, const std::string&) {}
std::string CDBLanguages::GetNameFromLLCID(const std::string& LLCID) { return LLCID; }
int32_t CDBLanguages::GetDeveloperLanguage(const std::string&) { return 1031; }
