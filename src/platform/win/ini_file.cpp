/*
 * Reads an INI file into a list of lines, answers lookups from it, and writes changes back while
 * keeping the comments, blank lines and spelling of the rest. Each change is made on the lines in
 * memory and also queued in edits_; nothing reaches the disk before Save. Save locks the folder,
 * reads the file afresh, replays the queue on it and replaces the file by rename, so changes other
 * writers saved in the meantime are kept. The profile functions at the end open the file anew on
 * each call.
 */
#include "platform/win/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/win/system.h"

namespace win {
namespace {

constexpr std::string_view kBlanks = " \t";

std::atomic<int64_t> gLockWaitMs{10000};

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool QuotedPair(std::string_view s) {
  return s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
}

// The value as it must be written to read back unchanged.
std::string EncodeValue(std::string_view value) {
  if (value.empty()) return {};
  // Parse trims blanks and strips one pair of quotes, so both cases get an extra pair: without it
  // a value with a leading blank would come back without the blank, and "a" in quotes would come
  // back as a bare a.
  bool blanksAtEnds =
      kBlanks.find(value.front()) != std::string_view::npos || kBlanks.find(value.back()) != std::string_view::npos;
  if (blanksAtEnds || QuotedPair(value)) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

// Refuses names that Parse would read back differently: it cuts the name at the first "]" and
// trims the blanks around it.
bool ValidSection(std::string_view s) {
  return !s.empty() && Trim(s) == s && !HasLineBreak(s) && s.find(']') == std::string_view::npos;
}

// A key containing "=" would be split too early, and one starting with "[" or ";" would be read as
// a header or a comment.
bool ValidKey(std::string_view k) {
  return !k.empty() && Trim(k) == k && !HasLineBreak(k) && k.find('=') == std::string_view::npos && k.front() != '[' &&
         k.front() != ';';
}

// Trimmed for reading: a stray CR at the end of a line is no part of its name or value.
std::string_view TrimLine(std::string_view s) {
  s = Trim(s);
  while (!s.empty() && s.back() == '\r') s = Trim(s.substr(0, s.size() - 1));
  return s;
}

// An exclusive lock on a folder, the one all writers of INI files in it take for their
// read-modify-write; released when the object ends.
class FolderLock {
 public:
  // The folder is locked rather than the file, since Save replaces the file by rename and a lock
  // on the old one would not keep out writers who open the new one.
  explicit FolderLock(const std::filesystem::path& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gLockWaitMs.load());
    // Polls with LOCK_NB because a blocking flock has no timeout. A busy lock or an interrupted
    // call is tried again until the deadline; other errors give up at once. The first try comes
    // before the deadline test, so a wait of 0 still tries once.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked, so each round goes on from what is already done.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void IniFile::SetLockWait(std::chrono::milliseconds wait) { gLockWaitMs = wait.count(); }

// Sorts one line, given without its line end, into section, entry or neither. The untouched text
// is kept for writing back, while name and value serve lookups. For k = "a b" the name is k, raw
// keeps the quotes and value is a b without them. A line with no "=", or with nothing before it,
// is only carried along.
IniFile::Line IniFile::Parse(std::string text) {
  Line line;
  std::string_view t = TrimLine(text);
  if (!t.empty() && t.front() == '[') {
    line.kind = Line::Kind::Section;
    std::string_view inner = t.substr(1);
    size_t close = inner.find(']');
    line.name = std::string(Trim(close == std::string_view::npos ? inner : inner.substr(0, close)));
  } else if (!t.empty() && t.front() != ';') {
    size_t eq = t.find('=');
    if (eq != std::string_view::npos && eq > 0) {
      std::string_view key = Trim(t.substr(0, eq));
      if (!key.empty()) {
        line.kind = Line::Kind::Entry;
        line.name = std::string(key);
        std::string_view value = TrimLine(t.substr(eq + 1));
        line.raw = std::string(value);
        if (QuotedPair(value)) value = value.substr(1, value.size() - 2);
        line.value = std::string(value);
      }
    }
  }
  // Moved last, because t and the views cut from it point into text.
  line.text = std::move(text);
  return line;
}

IniFile::IniFile(std::string path) : path_(ToNativePath(path)) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return;
  std::string data = buffer.str();
  exists_ = true;
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) {
    bom_ = true;
    data.erase(0, 3);
  }
  size_t pos = 0;
  while (pos < data.size()) {
    size_t lf = data.find('\n', pos);
    size_t end = lf == std::string::npos ? data.size() : lf;
    std::string eol = lf == std::string::npos ? "" : "\n";
    // For "a=1\r\n" with pos 0, lf is 4 and the CR at 3 moves end back to 3, so the text is "a=1"
    // and the CR becomes part of eol.
    if (lf != std::string::npos && end > pos && data[end - 1] == '\r') {
      --end;
      eol = "\r\n";
    }
    lines_.push_back(Parse(data.substr(pos, end - pos)));
    lines_.back().eol = std::move(eol);
    pos = (lf == std::string::npos ? data.size() : lf) + 1;
  }
  // Lines added later take the line end of the file's first line, so they match its style.
  if (!lines_.empty() && !lines_.front().eol.empty()) eol_ = lines_.front().eol;
}

int IniFile::FindSection(std::string_view section) const {
  std::string_view s = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Line::Kind::Section && EqualsNoCase(lines_[i].name, s)) return static_cast<int>(i);
  }
  return -1;
}

int IniFile::SectionEnd(int header) const {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < lines_.size() && lines_[i].kind != Line::Kind::Section) ++i;
  return static_cast<int>(i);
}

int IniFile::FindKey(int header, std::string_view key) const {
  std::string_view k = Trim(key);
  int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Line::Kind::Entry && EqualsNoCase(lines_[i].name, k)) return i;
  }
  return -1;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  int header = FindSection(section);
  if (header < 0) return std::nullopt;
  int i = FindKey(header, key);
  if (i < 0) return std::nullopt;
  return lines_[i].value;
}

std::optional<std::string> IniFile::GetRaw(std::string_view section, std::string_view key) const {
  int header = FindSection(section);
  if (header < 0) return std::nullopt;
  int i = FindKey(header, key);
  if (i < 0) return std::nullopt;
  return lines_[i].raw;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  auto v = Get(section, key);
  return v ? *v : std::string(defaultValue);
}

int32_t IniFile::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const {
  auto v = Get(section, key);
  if (!v) return defaultValue;
  std::string_view s = *v;
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  int64_t n = 0;
  size_t digits = 0;
  // Stopping once n reaches 2^32 keeps it below 10 * 2^32, far inside int64_t, however many digits
  // follow. The cast below then wraps to 32 bits: "4294967295" gives -1. "12abc" gives 12, as the
  // loop ends at the first character that is no digit.
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9' && n < (int64_t{1} << 32)) {
    n = n * 10 + (s[digits] - '0');
    ++digits;
  }
  if (digits == 0) return negative ? defaultValue : 0;
  return static_cast<int32_t>(static_cast<uint32_t>(negative ? -n : n));
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    // Lookups see just the first section of a name, so a header is listed only when FindSection
    // leads back to it.
    if (lines_[i].kind == Line::Kind::Section && FindSection(lines_[i].name) == i) names.push_back(lines_[i].name);
  }
  return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  int header = FindSection(section);
  if (header < 0) return names;
  int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Line::Kind::Entry && FindKey(header, lines_[i].name) == i) names.push_back(lines_[i].name);
  }
  return names;
}

bool IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(value)) return false;
  return SetRaw(section, key, EncodeValue(value));
}

bool IniFile::SetRaw(std::string_view section, std::string_view key, std::string_view rawValue) {
  if (!ValidSection(section) || !ValidKey(key) || HasLineBreak(rawValue)) return false;
  Edit edit{Edit::Kind::Set, std::string(section), std::string(key), std::string(rawValue)};
  // Apply does not fail for a Set, so its result needs no check before the edit is queued.
  Apply(edit);
  edits_.push_back(std::move(edit));
  return true;
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  Edit edit{Edit::Kind::DeleteKey, std::string(section), std::string(key), {}};
  if (!Apply(edit)) return false;
  edits_.push_back(std::move(edit));
  return true;
}

bool IniFile::DeleteSection(std::string_view section) {
  Edit edit{Edit::Kind::DeleteSection, std::string(section), {}, {}};
  if (!Apply(edit)) return false;
  edits_.push_back(std::move(edit));
  return true;
}

// Makes one edit on lines_, both for the change in memory and for the replay in Save. False means
// there was nothing to delete.
bool IniFile::Apply(const Edit& edit) {
  auto newLine = [this](std::string text) {
    Line line = Parse(std::move(text));
    line.eol = eol_;
    return line;
  };
  int header = FindSection(edit.section);
  if (edit.kind == Edit::Kind::DeleteSection) {
    if (header < 0) return false;
    lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
    return true;
  }
  int i = header < 0 ? -1 : FindKey(header, edit.key);
  if (edit.kind == Edit::Kind::DeleteKey) {
    if (i < 0) return false;
    lines_.erase(lines_.begin() + i);
    return true;
  }
  if (header < 0) {
    lines_.push_back(newLine("[" + edit.section + "]"));
    lines_.push_back(newLine(edit.key + "=" + edit.raw));
    return true;
  }
  if (i >= 0) {
    // Keep the name as the file spells it, and the line's end.
    std::string eol = std::move(lines_[i].eol);
    lines_[i] = Parse(lines_[i].name + "=" + edit.raw);
    lines_[i].eol = std::move(eol);
    return true;
  }
  // The new key goes after the section's last non-blank line, so blank lines before the next
  // header stay there. With [A], x=1, a blank line and [B] at 0 to 3, end is 3 and insertAt
  // becomes 2.
  int insertAt = header + 1;
  int end = SectionEnd(header);
  for (int j = header + 1; j < end; ++j) {
    if (!Trim(lines_[j].text).empty()) insertAt = j + 1;
  }
  lines_.insert(lines_.begin() + insertAt, newLine(edit.key + "=" + edit.raw));
  return true;
}

bool IniFile::Save() {
  if (path_.empty()) return false;
  std::error_code ec;
  std::filesystem::path target(path_);
  std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::filesystem::create_directories(folder, ec);
  // Held until the function returns, so no other writer that takes this lock can come between the
  // read, the replay and the rename.
  FolderLock lock(folder);
  if (!lock.Held()) return false;
  // The file as it is now: another writer may have saved it since this object read it.
  IniFile current(path_);
  // The result is ignored: a key or section that another writer has already deleted needs no more
  // work.
  for (const Edit& edit : edits_) current.Apply(edit);
  if (!current.WriteFile()) return false;
  // Reached only after a successful write: this object now mirrors the file, other writers'
  // changes included. After a failure the edits stay queued, so Save can be called again.
  exists_ = true;
  bom_ = current.bom_;
  eol_ = std::move(current.eol_);
  lines_ = std::move(current.lines_);
  edits_.clear();
  return true;
}

bool IniFile::WriteFile() const {
  std::string data = bom_ ? "\xEF\xBB\xBF" : "";
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    data += line.text;
    // A line that was last without a line end gets one when lines follow it.
    data += line.eol.empty() && i + 1 < lines_.size() ? eol_ : line.eol;
  }
  // A temporary name of this writer's own, so writers never share one.
  static std::atomic<uint32_t> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // O_EXCL refuses a name that already exists; only that error leads to another try with the
    // next counter value.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  struct stat old {};
  // The rename puts a new file in place of the old one, so the old permission bits are copied over
  // first.
  if (::stat(path_.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, data);
  // close stands on the left so that it runs even after a failed write, and its own error also
  // stops the rename.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path) {
  return IniFile(path).GetString(section, key, defaultValue);
}

int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             const std::string& path) {
  return IniFile(path).GetInt(section, key, defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path) {
  IniFile file(path);
  // A refused name or value stops before Save, which leaves the file as it is.
  return file.SetString(section, key, value) && file.Save();
}

}  // namespace win
