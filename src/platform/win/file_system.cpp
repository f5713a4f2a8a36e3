/*
 * Implements file size, delete and copy with numbered runtime errors, plus a process-wide count of
 * the files in use. Each FileUse adds one to the count under its file's canonical path and takes
 * it off again when released; Kill and FileCopy look that count up and refuse a file that is still
 * counted. Both test their conditions in a fixed order, which decides the error raised when
 * several apply. One mutex guards the count map.
 */
#include "platform/win/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/vb/error.h"
#include "platform/win/system.h"

namespace win {

namespace {

namespace fs = std::filesystem;

// Never destroyed: connections with static storage duration release their use at exit, after
// any function-local static would be gone.
std::mutex& UseMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<std::string, int>& Uses() {
  static auto* uses = new std::map<std::string, int>;
  return *uses;
}

// One name per file: the canonical path when the file exists, else the normalised absolute path.
std::string Identity(std::string_view path) {
  std::error_code ec;
  fs::path p(ToNativePath(path));
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec) c = fs::absolute(p, ec).lexically_normal();
  return c.string();
}

bool IsRegularFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsReadOnly(const std::string& p) { return IsReadOnlyFile(p); }

// A bare name such as "a.txt" has an empty parent, and access or is_directory on an empty path
// would fail, so it becomes ".".
std::string FolderOf(const std::string& p) {
  fs::path parent = fs::path(p).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

bool IsReadOnlyFile(std::string_view path) {
  std::string p = ToNativePath(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(p.c_str(), W_OK) != 0;
}

int64_t FileLen(std::string_view path) {
  std::string p = ToNativePath(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) vb::Raise(file_err::FileNotFound, "File not found");
  return static_cast<int64_t>(st.st_size);
}

void Kill(std::string_view path) {
  std::string p = ToNativePath(path);
  if (!IsRegularFile(p)) vb::Raise(file_err::FileNotFound, "File not found");
  if (IsFileInUse(p)) vb::Raise(file_err::PermissionDenied, "Permission denied");
  if (IsReadOnly(p) || ::access(FolderOf(p).c_str(), W_OK) != 0)
    vb::Raise(file_err::PathFileAccess, "Path/File access error");
  std::error_code ec;
  if (!fs::remove(p, ec) || ec) vb::Raise(file_err::PathFileAccess, "Path/File access error");
}

void FileCopy(std::string_view source, std::string_view target) {
  std::string from = ToNativePath(source);
  std::string to = ToNativePath(target);
  if (!IsRegularFile(from)) vb::Raise(file_err::FileNotFound, "File not found");
  std::string folder = FolderOf(to);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) vb::Raise(file_err::PathNotFound, "Path not found");
  if (IsFileInUse(to)) vb::Raise(file_err::PermissionDenied, "Permission denied");
  // Only an existing target is tested for type, attribute and identity: IsRegularFile is false for
  // a missing one and would refuse every copy to a new name.
  bool exists = fs::exists(to, ec);
  if ((exists && (!IsRegularFile(to) || IsReadOnly(to) || fs::equivalent(from, to, ec))) ||
      ::access(folder.c_str(), W_OK) != 0)
    vb::Raise(file_err::PathFileAccess, "Path/File access error");
  // Copied beside the target first, so a failure leaves the target as it was.
  std::string temp = to + ".zvcopy~";
  if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec) || ec) {
    fs::remove(temp, ec);
    vb::Raise(file_err::PathFileAccess, "Path/File access error");
  }
  // The temporary file lies in the target's folder, so the rename stays on one file system and
  // swaps the content in one step.
  fs::rename(temp, to, ec);
  if (ec) {
    fs::remove(temp, ec);
    vb::Raise(file_err::PathFileAccess, "Path/File access error");
  }
}

FileUse::FileUse(std::string_view path) : key_(Identity(path)) {
  std::lock_guard lock(UseMutex());
  ++Uses()[key_];
}

FileUse& FileUse::operator=(FileUse&& other) noexcept {
  if (this != &other) {
    Release();
    key_ = std::move(other.key_);
    other.key_.clear();
  }
  return *this;
}

FileUse::~FileUse() { Release(); }

// An empty key means no use is held, so a second call, or one on a moved-from object, takes
// nothing off. The entry goes at zero because IsFileInUse tests only for its presence: two uses
// give 2, then 1, then no entry.
void FileUse::Release() {
  if (key_.empty()) return;
  std::lock_guard lock(UseMutex());
  auto it = Uses().find(key_);
  if (it != Uses().end() && --it->second <= 0) Uses().erase(it);
  key_.clear();
}

bool IsFileInUse(std::string_view path) {
  std::string key = Identity(path);
  std::lock_guard lock(UseMutex());
  return Uses().count(key) > 0;
}

}  // namespace win
