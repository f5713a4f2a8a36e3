#pragma once
// The registry, read from an INI file whose sections are key paths.
//
// Rules callers rely on:
// - The file is $ZENTAVO_REGISTRY, else $XDG_CONFIG_HOME/zentavo/registry.ini, else
//   ~/.config/zentavo/registry.ini (SetRegistryFilePath overrides all three, for tests and hosts).
//   It is read at every call, so a change shows at the next read.
// - A section is a key path below HKEY_LOCAL_MACHINE ("[SOFTWARE\Harvendi GmbH\Zentavo\4.0]"); a
//   section that starts with a root name ("HKEY_CURRENT_USER\...", "HKCU\...", and likewise for the
//   other roots) belongs to that root. Key paths and value names compare without regard to case;
//   a trailing backslash of a key path is ignored. The value name "" (or "@") is the key's default
//   value.
// - Value types: "dword:" and eight hex digits, or a decimal whole number in the Long range, read
//   as a Long; a value in double quotes as the String inside them; anything else as a String.
// - A missing or unreadable file, a missing key or value gives the caller's default, never an
//   error. Two values are built in, both the installed share folder when the file does not set
//   them: "Path" of HKEY_LOCAL_MACHINE\SOFTWARE\Harvendi GmbH\Zentavo\4.0 (the installation
//   folder) and "Common" of HKEY_LOCAL_MACHINE\SOFTWARE\Harvendi GmbH (the folder of the help
//   files, share/helpfiles).
// - RegWriteValue is for the host and for tests (the component only reads): it writes the value
//   as text into the file, creating it when needed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vb/variant.h"

namespace win {

inline constexpr int32_t HKEY_CLASSES_ROOT = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t HKEY_LOCAL_MACHINE = static_cast<int32_t>(0x80000002u);
inline constexpr int32_t HKEY_USERS = static_cast<int32_t>(0x80000003u);

// The file the registry is read from.
std::string RegistryFilePath();
void SetRegistryFilePath(std::optional<std::string> path);

// The installed share folder: $ZV_SHARE_DIR, else share/zvindextexteditor beside the folder of
// the library (an installed copy, or the build tree, which has the same layout), else the build
// tree's share folder. It holds share/ and the translator template the build generates.
std::string InstalledShareDir();

// The value, or defaultValue when it is missing.
vb::Variant RegReadValue(int32_t root, std::string_view keyPath, std::string_view valueName,
                         const vb::Variant& defaultValue = vb::Variant());
bool RegValueExists(int32_t root, std::string_view keyPath, std::string_view valueName);
// Writes a value (Strings as given, numbers as decimal text); false when the file cannot be written.
bool RegWriteValue(int32_t root, std::string_view keyPath, std::string_view valueName, const vb::Variant& value);

// Drops the path override.
void ResetRegistry();

}  // namespace win
