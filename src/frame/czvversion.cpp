#include "frame/czvversion.h"

#include "frame/cinstance.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"

void CZVVersion::InitFromDefine() {
  std::string rest;
  BuildRegistryKeys("", rest);
}

void CZVVersion::BuildRegistryKeys(std::string_view key, std::string& rest) {
  RegMainKey = win::HKEY_LOCAL_MACHINE;
  RegCompanyKey = "SOFTWARE\\Harvendi GmbH";
  RegProductKey = RegCompanyKey + "\\Zentavo";
  std::string_view edition;
  for (std::string_view e : kEditions) {
    if (key.size() > e.size() && key.substr(0, e.size()) == e && key[e.size()] == ':') {
      edition = e;
      break;
    }
  }
  if (!edition.empty()) {
    rest = std::string(key.substr(edition.size() + 1));
    RegVersionKey = RegProductKey + "\\5.0";
    RegProductTypeKey = RegVersionKey + "\\" + std::string(edition);
  } else {
    rest = std::string(key);
    RegVersionKey = RegProductKey + "\\4.0";
    RegProductTypeKey = RegVersionKey;
  }
  RegZVProjectsListKey = RegProductTypeKey + "\\Projects";
}

bool CZVVersion::GetProjectInformation(const std::string& projectName, CInstance& editinst) {
  try {
    editinst.sProjectNameCaller = projectName;
    std::string name;
    BuildRegistryKeys(projectName, name);
    if (name.empty()) return false;
    editinst.sProjectName = name;
    // The key is the project file when ".zvs" first occurs after the first character and ends it.
    int32_t pos = vb::InStr(name, ".zvs", vb::CompareMethod::Text);
    if (pos > 1 && pos + 3 == vb::Len(name)) {
      editinst.sProjectFile = name;
      return true;
    }
    vb::Variant folder = win::RegReadValue(RegMainKey, RegZVProjectsListKey + "\\" + name, "Path", vb::Variant(""));
    std::string dir = vb::CStr(folder);
    if (dir.empty()) return false;
    // Registered folders may be written with either separator; the file is joined natively.
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    editinst.sProjectFile = dir + name + ".zvs";
    return true;
  } catch (const vb::Error& e) {
    win::MsgBox(std::to_string(e.Number()) + ": " + e.Description(), win::vbOKOnly, "CVersion: GetProjectFile");
    return false;
  }
}
