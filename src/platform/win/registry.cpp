/*
 * Reads and writes typed values in an INI file that stands in for the registry. A read finds the
 * file, tries each section name the key may have, and turns the raw text into a Long or a String;
 * if the file has no such value, a built-in install path or the caller's default follows. A write
 * does the reverse and adds quotes where the text would otherwise read back as something else. The
 * path override is the only state kept between calls, and it has its own mutex.
 */
#include "platform/win/registry.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/win/ini_file.h"
#include "platform/win/system.h"
#include "zv/build_info.h"

namespace win {
namespace {

std::mutex pathMutex;
std::optional<std::string> pathOverride;

struct RootName {
  int32_t root;
  const char* longName;
  const char* shortName;
};
constexpr RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
};

std::string TrimKey(std::string_view key) {
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  return std::string(key);
}

// The section names under which a key of a root may stand, the plain name first for HKLM.
std::vector<std::string> SectionsFor(int32_t root, std::string_view keyPath) {
  // For HKEY_LOCAL_MACHINE and key "A\B" the names are "A\B", "HKEY_LOCAL_MACHINE\A\B" and
  // "HKLM\A\B"; other roots have just the two prefixed forms. Order matters: ReadRaw takes the
  // first section that holds the value, and RegWriteValue writes to the first name.
  std::vector<std::string> names;
  std::string key = TrimKey(keyPath);
  if (root == HKEY_LOCAL_MACHINE) names.push_back(key);
  for (const RootName& r : kRoots) {
    if (r.root != root) continue;
    names.push_back(std::string(r.longName) + "\\" + key);
    names.push_back(std::string(r.shortName) + "\\" + key);
  }
  return names;
}

std::string ValueName(std::string_view name) { return name.empty() ? std::string("@") : std::string(name); }

// The value text as it stands in the file (quotes kept).
std::optional<std::string> ReadRaw(int32_t root, std::string_view keyPath, std::string_view valueName) {
  IniFile file(RegistryFilePath());
  if (!file.Exists()) return std::nullopt;
  for (const std::string& section : SectionsFor(root, keyPath)) {
    if (auto v = file.GetRaw(section, ValueName(valueName))) return v;
  }
  return std::nullopt;
}

// The length check keeps a single quote character from counting as both the opening and the
// closing quote.
bool Quoted(const std::string& raw) { return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"'; }

// Quotes are tested first, so quoted digits stay a String. RegWriteValue also calls this to see
// whether a String needs quotes, so a change to these rules changes what gets written.
vb::Variant TypedValue(const std::string& text) {
  if (Quoted(text)) return vb::Variant(text.substr(1, text.size() - 2));
  if (text.size() == 14 && EqualsNoCase(text.substr(0, 6), "dword:")) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 6, &end, 16);
    // Going through uint32_t keeps the bit pattern: "dword:ffffffff" gives -1. If characters are
    // left over after the hex digits, the text falls through and ends as a String.
    if (end != nullptr && *end == '\0') return vb::Variant(static_cast<int32_t>(static_cast<uint32_t>(v)));
  }
  if (!text.empty()) {
    size_t i = (text[0] == '-') ? 1 : 0;
    bool digits = i < text.size();
    for (size_t j = i; j < text.size(); ++j) digits = digits && text[j] >= '0' && text[j] <= '9';
    // Ten digits are enough for the Long range and cannot overflow strtoll; the range check then
    // leaves 2147483648 a String, while -2147483648 is still a Long.
    if (digits && text.size() - i <= 10) {
      long long v = std::strtoll(text.c_str(), nullptr, 10);
      if (v >= INT32_MIN && v <= INT32_MAX) return vb::Variant(static_cast<int32_t>(v));
    }
  }
  return vb::Variant(text);
}

// The values the installation always has: the installation folder and the folder of the help
// files, both the installed share folder.
bool IsInstallPath(int32_t root, std::string_view keyPath, std::string_view valueName) {
  if (root != HKEY_LOCAL_MACHINE) return false;
  std::string key = TrimKey(keyPath);
  return (EqualsNoCase(key, "SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0") && EqualsNoCase(valueName, "Path")) ||
         (EqualsNoCase(key, "SOFTWARE\\Harvendi GmbH") && EqualsNoCase(valueName, "Common"));
}

}  // namespace

std::string RegistryFilePath() {
  {
    std::lock_guard lock(pathMutex);
    // Returns a copy made under the lock, so another thread may change the override meanwhile.
    if (pathOverride) return *pathOverride;
  }
  // A variable that is set but empty counts as not set, here and for the ones below.
  if (const char* p = std::getenv("ZENTAVO_REGISTRY"); p != nullptr && *p != '\0') return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0') {
    return std::string(x) + "/zentavo/registry.ini";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/zentavo/registry.ini";
}

void SetRegistryFilePath(std::optional<std::string> path) {
  std::lock_guard lock(pathMutex);
  pathOverride = std::move(path);
}

std::string InstalledShareDir() {
  if (const char* s = std::getenv("ZV_SHARE_DIR"); s != nullptr && *s != '\0') return s;
  // The share folder beside the folder of the library this code is in: <prefix>/lib and
  // <prefix>/share/zvindextexteditor, in the build tree as in an installed copy.
  Dl_info info{};
  // dladdr names the loaded binary that contains this function. Two parent steps take
  // <prefix>/lib/<library> to <prefix>, and the folder is used only if it exists; the error_code
  // overloads keep a bad path from throwing.
  if (dladdr(reinterpret_cast<void*>(&InstalledShareDir), &info) != 0 && info.dli_fname != nullptr) {
    std::error_code ec;
    std::filesystem::path lib = std::filesystem::weakly_canonical(info.dli_fname, ec);
    std::filesystem::path share = lib.parent_path().parent_path() / ZV_SHARE_SUBDIR;
    if (!ec && std::filesystem::is_directory(share, ec)) return share.string();
  }
  return ZV_BUILD_SHARE_DIR;
}

vb::Variant RegReadValue(int32_t root, std::string_view keyPath, std::string_view valueName,
                         const vb::Variant& defaultValue) {
  if (auto raw = ReadRaw(root, keyPath, valueName)) {
    return TypedValue(*raw);
  }
  // Reached only when the file lacks the value, so an entry in the file overrides the built-in
  // path.
  if (IsInstallPath(root, keyPath, valueName)) return vb::Variant(InstalledShareDir());
  return defaultValue;
}

bool RegValueExists(int32_t root, std::string_view keyPath, std::string_view valueName) {
  // Checks the same two sources as RegReadValue; a new built-in value must be known to both, or a
  // value could be readable and yet reported missing.
  return ReadRaw(root, keyPath, valueName).has_value() || IsInstallPath(root, keyPath, valueName);
}

bool RegWriteValue(int32_t root, std::string_view keyPath, std::string_view valueName, const vb::Variant& value) {
  std::string text;
  if (value.IsString()) {
    text = value.AsString();
  } else if (value.Type() == vb::VarType::Long) {
    text = std::to_string(value.AsLong());
  } else if (value.Type() == vb::VarType::Integer) {
    text = std::to_string(value.AsInteger());
  } else if (value.Type() == vb::VarType::Byte) {
    text = std::to_string(value.AsByte());
  } else if (value.IsBoolean()) {
    // Booleans are stored as numbers, so True reads back as the Long 1.
    text = value.AsBoolean() ? "1" : "0";
  } else {
    // Other types are turned down before the file is opened, so nothing changes.
    return false;
  }
  // A String that would not read back as itself is written in quotes.
  if (value.IsString()) {
    bool blanks =
        !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
    // The String "007" would read back as the Long 7, so it is stored with quotes around it; text
    // already in quotes gets a second pair, since reading strips one. Numbers skip this step and
    // stay bare, to read back as Long.
    if (blanks || Quoted(text) || !TypedValue(text).IsString()) text = "\"" + text + "\"";
  }
  IniFile file(RegistryFilePath());
  std::string section = SectionsFor(root, keyPath).front();
  // Save runs only when SetRaw succeeded, and the result is true only when both did.
  return file.SetRaw(section, ValueName(valueName), text) && file.Save();
}

void ResetRegistry() { SetRegistryFilePath(std::nullopt); }

}  // namespace win
