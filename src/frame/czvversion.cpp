#include "frame/czvversion.h"

#include "frame/cinstance.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"

bool CZVVersion::IsProjectFileName(const std::string& name) {
  // The extension of the file name, not the first ".zvs" anywhere in the path ("D:\A.zvsbak\A.zvs").
  return vb::Len(name) > 4 && vb::TextEquals(vb::Right(name, 4), ".zvs");
}

std::string CZVVersion::JoinProjectFolder(const std::string& folder, const std::string& file) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + file;
  // The folder's own separator ("D:\Pr" gives "D:\Pr\Plant.zvs"); a drive alone is Windows' too.
  size_t last = folder.find_last_of("/\\");
  char separator = '/';
  if (last != std::string::npos)
    separator = folder[last];
  else if (folder.size() == 2 && folder[1] == ':')
    separator = '\\';
  return folder + separator + file;
}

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
    if (IsProjectFileName(name)) {
      editinst.sProjectFile = name;
      return true;
    }
    vb::Variant folder = win::RegReadValue(RegMainKey, RegZVProjectsListKey + "\\" + name, "Path", vb::Variant(""));
    std::string dir = vb::CStr(folder);
    if (dir.empty()) return false;
    editinst.sProjectFile = JoinProjectFolder(dir, name + ".zvs");
    return true;
  } catch (const vb::Error& e) {
    win::MsgBox(std::to_string(e.Number()) + ": " + e.Description(), win::vbOKOnly, "CVersion: GetProjectFile");
    return false;
  }
}
