#include "project_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <vector>

#include "model/schema.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/studio/config_table.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/file_system.h"

namespace fs = std::filesystem;

namespace host {
namespace {

struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return vb::AsciiLower(a) < vb::AsciiLower(b); }
};
using NameSet = std::set<std::string, NoCaseLess>;

std::string UriPath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

class ReadOnlyDatabase {
 public:
  explicit ReadOnlyDatabase(const std::string& path) {
    // Without a journal or log beside it the file alone is the database: read it as one that
    // cannot change, so a file in write-ahead-log mode gets no log and index files of this reader.
    std::error_code ec;
    bool alone = !fs::exists(path + "-wal", ec) && !fs::exists(path + "-journal", ec);
    std::string name = alone ? "file:" + UriPath(fs::absolute(path, ec).string()) + "?immutable=1" : path;
    rc_ = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | (alone ? SQLITE_OPEN_URI : 0), nullptr);
    if (rc_ == SQLITE_OK) sqlite3_extended_result_codes(db_, 1);
  }
  ~ReadOnlyDatabase() { sqlite3_close_v2(db_); }
  ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
  ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

  // The first column of every row; false (with Error()) when the statement fails.
  bool Rows(const std::string& sql, std::vector<std::string>& out) {
    out.clear();
    if (rc_ != SQLITE_OK) return false;
    try {
      for (db::Statement st(db_, sql); st.Step();) out.push_back(st.Text(0));
    } catch (const db::DbError& e) {
      rc_ = e.SqliteCode() != SQLITE_OK ? e.SqliteCode() : SQLITE_ERROR;
      return false;
    }
    return true;
  }
  int Code() const { return rc_; }
  std::string Error() const { return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc_); }

 private:
  sqlite3* db_ = nullptr;
  int rc_ = SQLITE_OK;
};

// A read that only opening the file for writing can make: the file holds an interrupted write.
bool NeedsRecovery(int code) { return code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY; }

NameSet Columns(ReadOnlyDatabase& db, const std::string& table, bool& ok) {
  std::vector<std::string> names;
  ok = db.Rows("SELECT name FROM pragma_table_info('" + table + "')", names);
  return NameSet(names.begin(), names.end());
}

std::string SchemaProblem(ReadOnlyDatabase& db) {
  struct Needed {
    std::string table;
    std::vector<std::string> columns;
  };
  std::vector<Needed> needed;
  for (const schema::TableDef& t : schema::ProjectTables()) {
    Needed n{t.name, {}};
    for (const auto& c : t.columns) n.columns.push_back(c.name);
    needed.push_back(std::move(n));
  }
  needed.push_back({studio::kConfigTableName, {"Section", "Key", "Value"}});
  for (const Needed& n : needed) {
    bool ok = false;
    NameSet have = Columns(db, n.table, ok);
    if (!ok) return "cannot be read (" + db.Error() + ")";
    if (have.empty()) return "is no project: it has no table " + n.table;
    for (const std::string& c : n.columns)
      if (!have.count(c)) return "is no project: its table " + n.table + " has no column " + c;
  }
  std::vector<std::string> lcids;
  if (!db.Rows("SELECT LCID FROM TcfgLanguages ORDER BY LCID", lcids)) return "cannot be read (" + db.Error() + ")";
  bool ok = false;
  NameSet texts = Columns(db, schema::kTidxTexts, ok);
  for (const std::string& lcid : lcids)
    if (!texts.count("L" + lcid))
      return "is no project: its table " + std::string(schema::kTidxTexts) + " has no column L" + lcid +
             " for its language " + lcid;
  return {};
}

// The quick check's finding as one line, without the name of the database it is in.
std::string OneLine(std::string text) {
  const std::string_view main = "*** in database main ***\n";
  if (text.rfind(main, 0) == 0) text.erase(0, main.size());
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

constexpr std::string_view kPartMark = ".part-";

// The temporary files of `target` that processes which have ended left behind.
void RemoveLeftOverParts(const fs::path& target) {
  std::error_code ec;
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string prefix = target.filename().string() + std::string(kPartMark);
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // The process ID, then nothing or the suffix of a journal or log SQLite kept beside the file.
    std::string rest = name.substr(prefix.size());
    size_t digits = rest.find_first_not_of("0123456789");
    std::string suffix = digits == std::string::npos ? "" : rest.substr(digits);
    if (digits == 0 || rest.size() - suffix.size() > 9) continue;
    if (!suffix.empty() && suffix != "-journal" && suffix != "-wal" && suffix != "-shm") continue;
    pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, rest.size() - suffix.size())));
    if (::kill(pid, 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
  }
}

// The file's data on the disk before it gets its name, so the name never stands for less.
void Flush(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Gives `part` the name `target`; without `replace` only when no file has it. False and errno
// when it cannot.
bool MoveIntoPlace(const fs::path& part, const fs::path& target, bool replace) {
  if (replace) return ::rename(part.c_str(), target.c_str()) == 0;
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a new link fails as well when the name is taken.
  if (::link(part.c_str(), target.c_str()) != 0) return false;
  ::unlink(part.c_str());
  return true;
}

}  // namespace

void MakeProjectFile(const std::string& target, bool replace, const std::function<void(const std::string&)>& make) {
  fs::path to(target);
  std::error_code ec;
  if (!replace && fs::exists(fs::symlink_status(to, ec)))
    vb::Raise(vb::err::InvalidProcedureCall, "'" + target + "' exists already", "zvstudio");
  RemoveLeftOverParts(to);
  fs::path part = to;
  part += std::string(kPartMark) + std::to_string(::getpid());
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(part.string() + suffix, ec);
  try {
    make(part.string());
  } catch (...) {
    fs::remove(part, ec);
    throw;
  }
  Flush(part);
  if (!MoveIntoPlace(part, to, replace)) {
    int error = errno;
    fs::remove(part, ec);
    if (error == EEXIST) vb::Raise(vb::err::InvalidProcedureCall, "'" + target + "' exists already", "zvstudio");
    vb::Raise(vb::err::InvalidProcedureCall,
              "cannot move the new project into place as '" + target + "': " + std::strerror(error), "zvstudio");
  }
}

std::string ProjectFileProblem(const std::string& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return "no such file";
  if (fs::is_directory(status)) return "is a folder, not a project file";
  // A pipe or device would be waited on for ever.
  if (!fs::is_regular_file(status)) return "is not a regular file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be read";
  char header[16] = {};
  in.read(header, sizeof header);
  if (in.gcount() < 16 || std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16))
    return "is not a project database";
  in.close();

  ReadOnlyDatabase db(path);
  std::vector<std::string> rows;
  if (!db.Rows("PRAGMA quick_check(1)", rows)) {
    if (NeedsRecovery(db.Code())) return {};
    return "is damaged (" + db.Error() + ")";
  }
  if (rows.empty() || rows.front() != "ok")
    return "is damaged (" + OneLine(rows.empty() ? "no answer" : rows.front()) + ")";
  return SchemaProblem(db);
}

std::string ProjectOpenProblem(const std::string& path) {
  std::string problem = ProjectFileProblem(path);
  if (problem.empty() && win::IsReadOnlyFile(path)) problem = "is read-only (the editor opens a project for writing)";
  return problem;
}

}  // namespace host
