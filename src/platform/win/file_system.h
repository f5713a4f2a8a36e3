#pragma once
// Files as the language runtime handles them (FileLen, Kill, FileCopy), with its error numbers, and
// the use of a file by this process, which Windows would not let another program delete or
// overwrite.
//
// Rules callers rely on:
// - Paths may be written the original way ("folder\name.zvs"): they go through ToNativePath.
// - FileLen gives the size in bytes; a path that names no file raises 53 "File not found".
// - Kill deletes a file: 53 when there is none; 75 "Path/File access error" when the file is
//   read-only (no write permission bits, as the read-only attribute) or its folder cannot be written; 70 "Permission
//   denied" while the file is in use.
// - FileCopy copies the bytes of `source` to `target`, replacing what the target held: 53 when
//   the source names no file; 76 "Path not found" when the target's folder does not exist; 70
//   while the target is in use; 75 when the target cannot be written (a read-only target, a
//   folder that cannot be written, a target that is the source). A failed copy leaves no partial
//   target behind, and an existing target keeps its old content.
// - A file is in use while a FileUse for it lives: the database connections and the configuration
//   handles of this process hold one for the file they have open. Paths that name the same file
//   (relative, "..", symbolic links) are the same file.
#include <cstdint>
#include <string>
#include <string_view>

namespace win {

namespace file_err {
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t PermissionDenied = 70;
inline constexpr int32_t PathFileAccess = 75;
inline constexpr int32_t PathNotFound = 76;
}  // namespace file_err

// The read-only attribute: a file without write permission bits, or one this user may not write
// (also for a user who may write any file, as Windows keeps the attribute for everyone).
bool IsReadOnlyFile(std::string_view path);

int64_t FileLen(std::string_view path);
void Kill(std::string_view path);
void FileCopy(std::string_view source, std::string_view target);

// Marks a file as in use for its lifetime (movable, not copyable).
class FileUse {
 public:
  FileUse() = default;
  explicit FileUse(std::string_view path);
  FileUse(FileUse&& other) noexcept : key_(std::move(other.key_)) { other.key_.clear(); }
  FileUse& operator=(FileUse&& other) noexcept;
  FileUse(const FileUse&) = delete;
  FileUse& operator=(const FileUse&) = delete;
  ~FileUse();
  void Release();

 private:
  std::string key_;
};

bool IsFileInUse(std::string_view path);

}  // namespace win
