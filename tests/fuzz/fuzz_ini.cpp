// INI files as the registry copy and the settings file are: any file reads; saving without a
// change gives the file back byte for byte; a value written reads back as written and leaves the
// other entries as they were.
#include <filesystem>

#include "fuzz_support.h"
#include "platform/win/ini_file.h"
#include "platform/win/system.h"
#include "support/temp_folder.h"

namespace {

const fixture::TempFolder& Folder() {
  static fixture::TempFolder folder("zvfuzz-ini");
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz::Text(data, size);
  // The last line of the input is the value to write, the rest the file.
  size_t cut = text.rfind('\n');
  std::string value = cut == std::string::npos ? text : text.substr(cut + 1);
  std::string path = Folder().Write("fuzz.ini", text);

  win::IniFile file(path);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& section : file.SectionNames())
    for (const std::string& key : file.KeyNames(section)) entries.emplace_back(section, key);
  fuzz::Check(file.Save(), "a file that cannot be saved again");
  fuzz::Check(fixture::TempFolder::Read(path) == text, "saving without a change altered the file");

  std::string section = entries.empty() ? "Fuzz" : entries.front().first;
  std::string key = entries.empty() ? "Key" : entries.front().second;
  std::vector<std::optional<std::string>> before;
  for (const auto& [s, k] : entries) before.push_back(file.Get(s, k));
  if (!file.SetString(section, key, value)) return 0;  // a value that cannot be written (a line break)
  fuzz::Check(file.Save(), "a value that cannot be saved");
  win::IniFile again(path);
  fuzz::Check(again.Get(section, key) == value, "a value that does not read back");
  for (size_t i = 0; i < entries.size(); ++i) {
    if (win::EqualsNoCase(entries[i].first, section) && win::EqualsNoCase(entries[i].second, key)) continue;
    fuzz::Check(again.Get(entries[i].first, entries[i].second) == before[i], "another entry changed");
  }
  return 0;
}
