#pragma once
// INI files with the profile semantics of the system: sections of "key=value" lines.
//
// Rules callers rely on:
// - Section and key names compare without regard to case; the first section of a name and the
//   first key of a name in it win. Names are trimmed; keys may hold any character but "=", line
//   breaks and a leading "[" or ";" (so Item("tdbI").Splits(1).Columns("L1031").Width is a key).
// - A read yields the value trimmed of blanks; a value enclosed in a pair of double or single
//   quotes loses that pair. A missing file, section or key, or a file that cannot be read, gives the
//   default; lines that are neither a section, a comment (";") nor "key=value" are skipped.
// - A write replaces the value of an existing key in its line and keeps every other line as it was
//   (comments, blank lines, unknown lines, letter case of the names in the file). A new key goes
//   after the last entry of its section; a missing section is added at the end; a missing file is
//   created. A value that would not read back as written (blanks at either end, or enclosed in a
//   pair of quotes) is written inside double quotes, so every value round-trips.
// - A write that cannot be represented (a line break in a name or value, "=" in a key, "]" in a
//   section, an empty name) is refused: false, nothing changes. A failed file write is false too.
// - A path written the original way ("folder\ZVEditors.ini") names the file with slashes when it
//   does not name a file as it stands (ToNativePath).
// - Every line keeps its own line end (CR LF, LF, none on a last line, a stray CR before it or as
//   the last byte), so a file saved without a change is the same bytes. A new line gets the line
//   end of the file's first line (LF for a new file). Text is UTF-8; a leading byte-order mark is
//   kept.
// - Changes are kept in memory until Save, which locks the file's folder (other writers of an INI
//   file there wait), reads the file as it is then, makes the changes on that, writes a temporary
//   file of its own beside it and renames it into place: two processes writing one file lose none
//   of each other's entries, and a reader sees the old file or the new one. A save that cannot
//   take the lock within the lock wait fails (false, nothing written).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class IniFile {
 public:
  IniFile() = default;
  // Reads the file; a missing or unreadable one gives an empty file object.
  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }
  // True when the file existed and was read.
  bool Exists() const { return exists_; }

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // The value read as a whole number (leading digits, as the system does); the default otherwise.
  int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const;
  // The value as it stands in the file (trimmed, quotes kept).
  std::optional<std::string> GetRaw(std::string_view section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

  // Changes in memory; Save writes them.
  bool SetString(std::string_view section, std::string_view key, std::string_view value);
  // Writes rawValue as it stands, without quoting (same refusals as SetString).
  bool SetRaw(std::string_view section, std::string_view key, std::string_view rawValue);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  bool Save();

  // How long a save waits for another writer's lock (10 seconds unless set).
  static void SetLockWait(std::chrono::milliseconds wait);

 private:
  struct Line {
    enum class Kind { Other, Section, Entry } kind = Kind::Other;
    std::string text;   // the raw line, without its line end
    std::string eol;    // its line end as read ("" on a last line without one)
    std::string name;   // section or key name, trimmed
    std::string value;  // entry value as read
    std::string raw;    // entry value trimmed, quotes kept
  };
  static Line Parse(std::string text);
  // Index of the section header line, or -1.
  int FindSection(std::string_view section) const;
  // Index of the entry line in the section starting at header, or -1.
  int FindKey(int header, std::string_view key) const;
  int SectionEnd(int header) const;  // index after the section's last line

  // A change as the caller made it, made again on the file as Save finds it.
  struct Edit {
    enum class Kind { Set, DeleteKey, DeleteSection } kind;
    std::string section, key, raw;
  };
  bool Apply(const Edit& edit);
  bool WriteFile() const;  // the lines to a temporary file renamed into place

  std::string path_;
  bool exists_ = false;
  bool bom_ = false;
  std::string eol_ = "\n";
  std::vector<Line> lines_;
  std::vector<Edit> edits_;  // since the last save
};

// One read or one write by file path, as the profile functions of the system.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path);
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             const std::string& path);
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path);

}  // namespace win
