#include "translator/mtranslator_db.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "frame/mconfig_access.h"
#include "platform/db/connection.h"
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
    Unlink(work_);
  } else if (!finished_) {
    std::error_code ec;
    if (backup_.empty()) {
      fs::remove(native_, ec);
    } else {
      fs::rename(backup_, native_, ec);  // the old file back in its place
    }
  }
}

void StagedTranslatorDB::Commit() {
  // The whole content on disk before the file takes the target's place.
  int content = ::open(work_.c_str(), O_RDONLY);
  if (content < 0 || ::fsync(content) != 0) {
    if (content >= 0) ::close(content);
    vb::Raise(win::file_err::PathFileAccess, "Die Datei " + target_ + " kann nicht geschrieben werden.");
  }
  ::close(content);
  std::error_code ec;
  if (fs::exists(native_, ec)) {
    std::string backup = native_ + ".old-XXXXXX";
    int fd = ::mkstemp(backup.data());
    if (fd < 0) vb::Raise(win::file_err::PathFileAccess, "Die Datei " + target_ + " kann nicht ersetzt werden.");
    ::close(fd);
    fs::rename(native_, backup, ec);
    if (ec) {
      Unlink(backup);
      vb::Raise(win::file_err::PathFileAccess, "Die Datei " + target_ + " kann nicht ersetzt werden.");
    }
    backup_ = backup;
  }
  fs::rename(work_, native_, ec);
  if (ec) {
    if (!backup_.empty()) fs::rename(backup_, native_, ec);
    backup_.clear();
    vb::Raise(win::file_err::PathFileAccess, "Die Datei " + target_ + " kann nicht geschrieben werden.");
  }
  committed_ = true;
}

void StagedTranslatorDB::Finish() {
  finished_ = true;
  if (!backup_.empty()) Unlink(backup_);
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
  std::string work = target + ".XXXXXX";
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
