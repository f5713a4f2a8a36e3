#include "translator/mtranslator_db.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "frame/mconfig_access.h"
#include "platform/db/connection.h"
#include "platform/studio/config_table.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"
#include "platform/win/file_system.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "translator/translator_sql.h"

namespace MTranslatorDB {
namespace {

namespace fs = std::filesystem;

using vb::IgnoreFailure;

// One name per file: the canonical path when it exists, else the normalised absolute path.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p(win::ToNativePath(path));
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec) c = fs::absolute(p, ec).lexically_normal();
  return c.string();
}

bool IsDatabaseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  return in.gcount() == 16 && std::string_view(header, 16) == std::string_view("SQLite format 3\0", 16);
}

// Why an existing file at the target cannot be replaced ("" when it can).
std::string ReplaceProblem(const std::string& path) {
  const std::string inUse =
      "Die Datei befindet sich im Zugriff und kann nicht überschrieben werden.\r\n"
      "Schließen Sie alle Anwendungen, die auf diese Datei verweisen oder geben Sie einen anderen Dateinamen an";
  if (win::IsReadOnlyFile(path) || win::IsFileInUse(path)) return inUse;
  if (!IsDatabaseFile(path)) return "Die Datei " + path + " ist keine Datenbank und wird nicht überschrieben.";
  // Another program that reads or writes the file holds a lock on it.
  if (!translator_sql::CanLockExclusively(path)) return inUse;
  return {};
}

void Unlink(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);  // a work file that is already gone needs no removal
}

// The work file with what SQLite may have left beside it.
// What a run leaves beside its work file besides the markers: SQLite's files, and the template's
// copy on its way in (win::FileCopy copies under this name first).
constexpr const char* kWorkFileSuffixes[] = {"", "-journal", "-wal", "-shm", ".zvcopy~"};

void UnlinkWorkFile(const std::string& work) {
  for (const char* suffix : kWorkFileSuffixes) Unlink(work + suffix);
}

// The project's records of runs: the work name of a run whose project change is committed, with
// its target.
constexpr const char* kRunSection = "ZVTranslatorRuns";

bool HasConfigTable(db::Connection& project) {
  return vb::CLng(
             project.ExecuteScalar(std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '") +
                                   studio::kConfigTableName + "' COLLATE NOCASE")) > 0;
}

bool HasRecord(db::Connection& project, const std::string& workName) {
  if (!HasConfigTable(project)) return false;
  bool found = false;
  translator_sql::Run(
      project, std::string("SELECT 1 FROM ") + studio::kConfigTableName + " WHERE Section = ?1 AND Key = ?2",
      {vb::Variant(kRunSection), vb::Variant(workName)}, [&](const translator_sql::Row&) { found = true; });
  return found;
}

void DeleteRecord(db::Connection& project, const std::string& workName) {
  if (!HasConfigTable(project)) return;
  translator_sql::Run(project,
                      std::string("DELETE FROM ") + studio::kConfigTableName + " WHERE Section = ?1 AND Key = ?2",
                      {vb::Variant(kRunSection), vb::Variant(workName)});
}

bool IsRunning(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// A name beside the target of one run: "<target name>.<process ID>.XXXXXX" and the suffix after
// it ("", ".old", ".new", "-journal", "-wal", "-shm"); nullopt for any other name.
struct RunName {
  std::string work;  // the work name, without the suffix
  pid_t pid = 0;
  std::string suffix;
};

std::optional<RunName> ParseRunName(const std::string& name, const std::string& targetName) {
  if (name.size() <= targetName.size() + 1 || name.compare(0, targetName.size(), targetName) != 0 ||
      name[targetName.size()] != '.')
    return std::nullopt;
  size_t i = targetName.size() + 1, digits = i;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
  if (digits == i || digits - i > 9 || digits >= name.size() || name[digits] != '.') return std::nullopt;
  size_t end = digits + 1 + 6;
  if (end > name.size()) return std::nullopt;
  for (size_t k = digits + 1; k < end; ++k)
    if (!std::isalnum(static_cast<unsigned char>(name[k]))) return std::nullopt;
  RunName run{name.substr(0, end), static_cast<pid_t>(std::stol(name.substr(i, digits - i))), name.substr(end)};
  if (run.suffix == ".old" || run.suffix == ".new") return run;
  for (const char* suffix : kWorkFileSuffixes)
    if (run.suffix == suffix) return run;
  return std::nullopt;
}

}  // namespace

std::string TemplatePath() {
  std::string folder = vb::CStr(win::RegReadValue(win::HKEY_LOCAL_MACHINE, kVersionKey, "Path", vb::Variant("")));
  return folder + "\\Templates\\Translator\\TranslatorTemplate" + ".zvs";
}

std::string ProposedTranslatorDBName(const std::string& projectPath) {
  return vb::Left(projectPath, std::max(0, vb::Len(projectPath) - 4)) + "Translator" + ".zvs";
}

std::string TranslatorPathProblem(const std::string& path, const std::string& projectPath) {
  if (vb::Right(path, 4) != ".zvs") return "Der Name der Übersetzerdatenbank muss auf \".zvs\" enden.";
  const std::string file = Canonical(path);
  if (file == Canonical(projectPath)) return "Die Projektdatei kann nicht als Übersetzerdatenbank dienen.";
  if (file == Canonical(TemplatePath())) return "Die Vorlage der Übersetzerdatenbank kann nicht dafür dienen.";
  std::error_code ec;
  if (fs::is_directory(file, ec)) return path + " ist ein Ordner.";
  // A pipe or device is neither read as a database nor replaced by one.
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) return path + " ist keine gewöhnliche Datei.";
  if (win::IsFileInUse(file)) return "Die Datei " + path + " ist bereits geöffnet.";
  return {};
}

bool IsUsableTranslatorPath(const std::string& path, const std::string& projectPath) {
  return TranslatorPathProblem(path, projectPath).empty();
}

StagedTranslatorDB::StagedTranslatorDB(std::string targetPath, std::string workPath)
    : target_(std::move(targetPath)), native_(win::ToNativePath(target_)), work_(std::move(workPath)) {}

StagedTranslatorDB::~StagedTranslatorDB() {
  if (!committed_) {
    UnlinkWorkFile(work_);
    Unlink(marker_);
  } else if (!finished_) {
    std::error_code ec;
    if (hadOld_) {
      fs::rename(marker_, native_, ec);  // the old file back in its place
    } else {
      fs::remove(native_, ec);
      Unlink(marker_);
    }
  }
}

void StagedTranslatorDB::Record(db::Connection& project) const {
  project.Execute(studio::kConfigTableDdl);
  translator_sql::Run(
      project,
      std::string("INSERT INTO ") + studio::kConfigTableName +
          " (Section, Key, Value) VALUES (?1, ?2, ?3) ON CONFLICT (Section, Key) DO UPDATE SET "
          "Value = excluded.Value",
      {vb::Variant(kRunSection), vb::Variant(fs::path(work_).filename().string()), vb::Variant(native_)});
}

void StagedTranslatorDB::Commit() {
  // The whole content on disk before the file takes the target's place.
  int content = ::open(work_.c_str(), O_RDONLY);
  if (content < 0 || ::fsync(content) != 0) {
    if (content >= 0) ::close(content);
    vb::Raise(win::file_err::PathFileAccess, "Die Datei " + target_ + " kann nicht geschrieben werden.");
  }
  ::close(content);
  // The marker first: whatever moment the process ends at, the next run finds the old file (or
  // that there was none) under it.
  std::error_code ec;
  hadOld_ = fs::exists(native_, ec);
  marker_ = work_ + (hadOld_ ? ".old" : ".new");
  const bool marked = hadOld_ ? ::link(native_.c_str(), marker_.c_str()) == 0 : [&] {
    int fd = ::open(marker_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  }();
  if (!marked) {
    marker_.clear();
    vb::Raise(win::file_err::PathFileAccess, "Die Datei " + target_ + " kann nicht ersetzt werden.");
  }
  fs::rename(work_, native_, ec);  // replaces the old file in one step
  if (ec) {
    Unlink(marker_);
    marker_.clear();
    vb::Raise(win::file_err::PathFileAccess, "Die Datei " + target_ + " kann nicht geschrieben werden.");
  }
  committed_ = true;
}

void StagedTranslatorDB::Finish(db::Connection& project) {
  finished_ = true;
  Unlink(marker_);
  IgnoreFailure("a record left behind is removed by the next run for the target",
                [&] { DeleteRecord(project, fs::path(work_).filename().string()); });
}

void RecoverTranslatorDB(const std::string& targetPath, db::Connection& project) {
  const fs::path target(win::ToNativePath(targetPath));
  const std::string targetName = target.filename().string();
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::map<std::string, std::vector<RunName>> runs;  // the leftovers of dead processes, by work name
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    auto run = ParseRunName(it->path().filename().string(), targetName);
    if (run && !IsRunning(run->pid)) runs[run->work].push_back(*run);
  }
  for (const auto& [work, names] : runs) {
    const fs::path workPath = folder / work;
    for (const auto& n : names) {
      if (n.suffix != ".old" && n.suffix != ".new") continue;
      const fs::path marker = folder / (work + n.suffix);
      if (HasRecord(project, work)) {
        fs::remove(marker, ec);  // the project kept the run's change: the new file stays
      } else if (n.suffix == ".old") {
        fs::rename(marker, target, ec);  // the change was rolled back: the old file returns
        fs::remove(marker, ec);          // still there when the target was the old file already
      } else {
        // There was no file before the run: the one there now is the run's, if any.
        if (!fs::exists(workPath, ec)) fs::remove(target, ec);
        fs::remove(marker, ec);
      }
    }
    UnlinkWorkFile(workPath.string());
    IgnoreFailure("a record left behind is removed by the next run for the target",
                  [&project, &name = work] { DeleteRecord(project, name); });
  }
  // Records whose markers an ended run removed already.
  if (!HasConfigTable(project)) return;
  std::vector<std::string> stale;
  translator_sql::Run(project,
                      std::string("SELECT Key FROM ") + studio::kConfigTableName + " WHERE Section = ?1 AND Value = ?2",
                      {vb::Variant(kRunSection), vb::Variant(target.string())}, [&](const translator_sql::Row& row) {
                        auto run = ParseRunName(row.Text(0), targetName);
                        if (!run || !IsRunning(run->pid)) stale.push_back(row.Text(0));
                      });
  for (const auto& work : stale)
    IgnoreFailure("a record left behind is removed by the next run for the target",
                  [&] { DeleteRecord(project, work); });
}

std::unique_ptr<StagedTranslatorDB> CreateTranslatorDB(const std::string& TargetPath) {
  const std::string target = win::ToNativePath(TargetPath);
  bool exists = false;
  try {
    win::FileLen(target);
    exists = true;
  } catch (const vb::Error&) {
    exists = false;  // no file there yet: nothing to ask
  }
  if (exists) {
    int32_t answer = Message("Die Datei " + TargetPath + " ist schon vorhanden." + "\r\n" +
                                 "Wollen Sie diese Datei wirklich überschreiben ?",
                             win::vbYesNo);
    if (answer != win::vbYes) return nullptr;
    if (std::string problem = ReplaceProblem(target); !problem.empty()) {
      Message(problem);
      return nullptr;
    }
  }
  // The work file beside the target, so that moving it into place is one step of the file system.
  std::string work = target + "." + std::to_string(::getpid()) + ".XXXXXX";
  int fd = ::mkstemp(work.data());
  if (fd < 0) {
    Message("Die Übersetzerdatenbank konnte nicht erstellt werden");
    return nullptr;
  }
  ::close(fd);
  auto staged = std::make_unique<StagedTranslatorDB>(TargetPath, work);
  const std::string templatePath = TemplatePath();
  try {
    win::FileCopy(templatePath, work);
  } catch (const vb::Error& e) {
    // The reason on a line of its own: a missing template is a matter of the installation.
    std::error_code ec;
    const bool missing = !fs::is_regular_file(win::ToNativePath(templatePath), ec);
    Message(std::string("Die Übersetzerdatenbank konnte nicht erstellt werden") + "\r\n" +
            (missing ? "Die Vorlage " + templatePath + " fehlt." : e.Description()));
    return nullptr;
  }
  return staged;
}

ConfigFile::ConfigFile(const std::string& path) {
  if (!MConfigAccess::OpenConfigAccess(path, object_, handle_)) handle_ = 0;
}

ConfigFile::~ConfigFile() {
  IgnoreFailure("a configuration left after a failure is closed as far as it can be", [&] { Close(); });
}

void ConfigFile::Close() {
  if (!object_) return;
  vb::ObjectPtr object = std::move(object_);
  object_ = nullptr;
  MConfigAccess::CloseConfigAccess(object, handle_);
  handle_ = 0;
}

vb::Variant ConfigFile::Read(const std::string& section, const std::string& key, const vb::Variant& defaultValue) {
  if (!object_) return defaultValue;
  std::vector<vb::Variant> args = {vb::Variant(handle_), vb::Variant(section), vb::Variant(key), defaultValue};
  return object_->Invoke("ReadEntry", args);
}

void ConfigFile::Store(const std::string& section, const std::string& key, const vb::Variant& value) {
  if (!object_) vb::Raise(vb::err::ObjectVariableNotSet);
  std::vector<vb::Variant> args = {vb::Variant(handle_), vb::Variant(section), vb::Variant(key), value};
  object_->Invoke("StoreEntry", args);
}

void ConfigFile::Delete(const std::string& section, const std::string& key) {
  if (!object_) vb::Raise(vb::err::ObjectVariableNotSet);
  std::vector<vb::Variant> args = {vb::Variant(handle_), vb::Variant(section), vb::Variant(key)};
  object_->Invoke("DeleteEntry", args);
}

vb::Variant ConfigFile::Enum(const std::string& section) {
  if (!object_) return {};
  std::vector<vb::Variant> args = {vb::Variant(handle_), vb::Variant(section)};
  return object_->Invoke("EnumEntries", args);
}

int32_t Message(std::string_view prompt, int32_t buttons) { return win::MsgBox(prompt, buttons); }

}  // namespace MTranslatorDB
