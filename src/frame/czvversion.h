#pragma once
// CZVVersion: the registry keys of the studio installation, and the project file an instance key
// names: the key itself when it is the path of a ".zvs" file (the extension of its file name, any
// letter case), else the folder registered for the project name followed by the name and ".zvs",
// joined with the folder's own separator.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CInstance;

class CZVVersion {
 public:
  // The edition names an instance key may begin with, each followed by ":" (case matters).
  static constexpr std::array<std::string_view, 4> kEditions = {"Basic", "Standard", "Professional", "Enterprise"};

  int32_t RegMainKey = 0;
  std::string RegCompanyKey;
  std::string RegProductKey;
  std::string RegVersionKey;
  std::string RegProductTypeKey;
  std::string RegZVProjectsListKey;

  // The keys of version "4.0" without edition.
  void InitFromDefine();
  // Builds the keys for projectName and records the key, the project name and the project file in
  // editinst; True when a project file was determined (its existence is not tested).
  bool GetProjectInformation(const std::string& projectName, CInstance& editinst);

  // True when the file name of an instance key has the extension ".zvs" (any letter case) with a
  // character before it: the key then is the project file itself.
  static bool IsProjectFileName(const std::string& name);
  // A registered project folder and a file name joined with the folder's own separator ("/" or
  // "\"; "/" for a folder without one, "\" after a drive such as "D:").
  static std::string JoinProjectFolder(const std::string& folder, const std::string& file);

 private:
  void BuildRegistryKeys(std::string_view key, std::string& rest);
};
