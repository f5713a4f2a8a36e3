#pragma once
// The studio's configuration object ("ZVStudio.ConfigAccess"): named entries kept inside the
// database file they belong to (a project or a translator database), in the table of
// config_table.h, so that they travel with the file.
//
// Rules callers rely on:
// - Open(path) gives a handle (1, 2, ...; never reused by one object) or 0 when the path names no
//   database: a missing file, a file that is not a database (an empty file included). One object
//   holds several handles at once, also to the same file. Backslashes in a path are read as
//   folder separators when the path does not name a file as it stands.
// - A path that names no file and is a plain project name (no folder, no ".zvs"), as the instance
//   key of the tool-box host, is looked up in the registry like a project: the folder is "Path" of
//   SOFTWARE\Harvendi GmbH\Zentavo\4.0\Projects\<name> (for "<edition>:<name>" the key
//   SOFTWARE\Harvendi GmbH\Zentavo\5.0\<edition>\Projects\<name>), the file <folder>/<name>.zvs.
//   When that finds no database either, Open gives 0.
// - Sections and keys compare without regard to case. Values keep their type: Empty, Null,
//   Integer, Long, Byte, Boolean, Single, Double, Currency, Date, String and byte arrays come back
//   as they were stored; other values (objects, Variant arrays) raise 13.
// - StoreEntry replaces the value of an existing entry and keeps its place; EnumEntries gives the
//   section's entries in the order they were first stored, as a Variant array of two Variant
//   arrays (element 0 the keys, element 1 the values, lower bound 0), or Empty for a section
//   without entries.
// - Reading never creates the table; the first StoreEntry does. A database without the table
//   reads as empty.
// - ReadEntry gives the default, and EnumEntries Empty, for a handle that is not open (0 too);
//   StoreEntry and DeleteEntry on such a handle raise 5, and a write the database refuses (a
//   read-only file, a locked database) raises the studio's error -2147467259 with the reason.
// - While a handle is open its file is in use (win::FileUse).
// - Close of a handle that is not open does nothing. Destroying the object closes its handles.
// - The members are also reached by name (Invoke "Open", "Close", "ReadEntry", "StoreEntry",
//   "DeleteEntry", "EnumEntries"), as late-bound callers do.
#include <cstdint>
#include <map>
#include <string>

#include "platform/vb/variant.h"
#include "platform/win/file_system.h"

struct sqlite3;

namespace studio {

inline constexpr const char* kConfigAccessProgId = "ZVStudio.ConfigAccess";
inline constexpr int32_t kConfigAccessError = static_cast<int32_t>(0x80004005u);

class ConfigAccess : public vb::Object {
 public:
  ConfigAccess() = default;
  ~ConfigAccess() override;
  ConfigAccess(const ConfigAccess&) = delete;
  ConfigAccess& operator=(const ConfigAccess&) = delete;

  std::string TypeName() const override { return "ConfigAccess"; }
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

  int32_t Open(const std::string& path);
  void Close(int32_t handle);
  vb::Variant ReadEntry(int32_t handle, const std::string& section, const std::string& key,
                        const vb::Variant& defaultValue);
  void StoreEntry(int32_t handle, const std::string& section, const std::string& key, const vb::Variant& value);
  void DeleteEntry(int32_t handle, const std::string& section, const std::string& key);
  vb::Variant EnumEntries(int32_t handle, const std::string& section);

  int32_t OpenHandleCount() const { return static_cast<int32_t>(handles_.size()); }
  // The file a handle is open on ("" when it is not open).
  std::string FileOf(int32_t handle) const;
  // The database file Open would open for a path ("" when none).
  static std::string ResolvePath(const std::string& path);

 private:
  struct Handle {
    sqlite3* db = nullptr;
    std::string file;
    win::FileUse use;  // the file is in use while the handle is open
  };
  Handle* Find(int32_t handle);
  Handle& Require(int32_t handle);
  bool HasTable(Handle& h);

  std::map<int32_t, Handle> handles_;
  int32_t next_ = 1;
};

}  // namespace studio
