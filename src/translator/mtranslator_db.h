#pragma once
// The translator database: the file handed to an outside translator, made from the studio's
// template; its names, its configuration entries and the rules for the paths the two translator
// dialogs take.
//
// Rules:
// - The template is the installation folder (registry value "Path" of
//   SOFTWARE\Harvendi GmbH\Zentavo\4.0, default "") followed by
//   "\Templates\Translator\TranslatorTemplate.zvs".
// - The proposed name is the project path without its last four characters, followed by
//   "Translator.zvs" (C:\Data\Plant.zvs gives C:\Data\PlantTranslator.zvs).
// - TranslatorPathProblem is the one check of a path a translator dialog takes (the chooser, a
//   typed path on OK, and the export and re-import themselves): the name must end in ".zvs"
//   exactly; by canonical path it must not be the project file, the template or a database this
//   process holds open; it must not be a folder. The answer is the German reason, "" for a usable
//   path.
// - CreateTranslatorDB never touches an existing file at the target: it asks whether to overwrite
//   (Yes and No), refuses a file that cannot be replaced (read-only, in use here or locked by
//   another process, no database, a folder that cannot be written), and copies the template under
//   a work name beside the target ("<target>.<process ID>.XXXXXX"). The export fills that copy and
//   moves it over the target in one step when it is complete; a failed export leaves the target
//   as it was.
// - The project's side of an export (its entries, its flags) and the move of the file are kept or
//   undone together, also when the process is killed at any moment. The order: the work file is
//   complete; one project transaction writes the entries, the flags and the run's record (its
//   work name); the old file is kept under the marker "<work name>.old" (or the empty marker
//   "<work name>.new" tells there was none); the work file moves over the target; the transaction
//   commits; the marker goes, then the record. A marker of a process no longer running is settled
//   by the next export or re-import of that target: with the run's record in the project the
//   change was kept and the new file stays; without it the change was rolled back, so the old file
//   is put back (or the new one removed). The same run removes every work file and marker of
//   processes no longer running beside that target, and their records.
// - The messages are plain message boxes (no title of their own, no icon) with German texts.
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/connection.h"
#include "platform/vb/variant.h"

namespace MTranslatorDB {

inline constexpr const char* kSection = "ZVTranslator";
inline constexpr const char* kUniCodeKey = "UniCode";
inline constexpr const char* kVersionKey = "SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0";

// The tables an export copies, in their order, and the language table it appends to.
inline constexpr const char* kExportedTables[] = {"TidxTexts", "TidxTextFlags",   "TidxGroups",   "TidxForms",
                                                  "TidxFonts", "TidxFontClasses", "TidxControls", "TidxConnections"};
inline constexpr const char* kLanguageTable = "TcfgLanguages";

std::string TemplatePath();
std::string ProposedTranslatorDBName(const std::string& projectPath);

// Why `path` cannot be used as a translator database of the project ("" when it can).
std::string TranslatorPathProblem(const std::string& path, const std::string& projectPath);
// The chooser's test: ends in ".zvs" exactly and passes the check above.
bool IsUsableTranslatorPath(const std::string& path, const std::string& projectPath);

// A copy of the template beside the target, filled by the export and then moved into place.
// Commit keeps the old file under the marker and moves the work file over the target; an object
// that ends without Commit deletes the work file, one that ends after Commit without Finish puts
// the old file back (or removes the new one when there was none).
class StagedTranslatorDB {
 public:
  StagedTranslatorDB(std::string targetPath, std::string workPath);
  ~StagedTranslatorDB();
  StagedTranslatorDB(const StagedTranslatorDB&) = delete;
  StagedTranslatorDB& operator=(const StagedTranslatorDB&) = delete;

  const std::string& TargetPath() const { return target_; }
  // The file the export writes until Commit.
  const std::string& WorkPath() const { return work_; }
  // Writes the run's record into the project, inside the transaction that marks the project.
  void Record(db::Connection& project) const;
  // Moves the work file over the target; raises when that fails (the target then is as it was).
  void Commit();
  // The new file stays: the marker goes, then the run's record (a record left behind is removed
  // by the next run).
  void Finish(db::Connection& project);

 private:
  std::string target_;      // as the user gave it
  std::string native_;      // the target as a path of this system
  std::string work_;        // the work file beside the target
  std::string marker_;      // the old file, or the empty marker, while Commit waits for Finish
  bool hadOld_ = false;     // the marker holds the old file
  bool committed_ = false;  // the work file has become the target
  bool finished_ = false;   // the change is kept
};

// Settles what killed runs left beside the target (see the rules above), on the project's
// connection; a failure to remove a leftover is passed over (the next run tries again).
void RecoverTranslatorDB(const std::string& targetPath, db::Connection& project);

// The template copied beside `TargetPath`, or nullptr when the user declined to overwrite, the
// existing file cannot be replaced or the copy failed (a message says why, except for "No").
std::unique_ptr<StagedTranslatorDB> CreateTranslatorDB(const std::string& TargetPath);

// A configuration of a file, opened through the studio's configuration object for one task and
// closed when the object ends.
class ConfigFile {
 public:
  explicit ConfigFile(const std::string& path);
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // False when the object could not be made or the path names no database (handle 0).
  bool IsOpen() const { return object_ && handle_ != 0; }
  int32_t Handle() const { return handle_; }
  const vb::ObjectPtr& Object() const { return object_; }

  vb::Variant Read(const std::string& section, const std::string& key, const vb::Variant& defaultValue);
  void Store(const std::string& section, const std::string& key, const vb::Variant& value);
  void Delete(const std::string& section, const std::string& key);
  // The section's entries as (keys, values), or Empty.
  vb::Variant Enum(const std::string& section);
  // Closes now (raises when closing fails); the destructor closes otherwise.
  void Close();

 private:
  vb::ObjectPtr object_;
  int32_t handle_ = 0;
};

// The plain message box of the translator exchange: German text, no title of its own, no icon.
int32_t Message(std::string_view prompt, int32_t buttons = 0);

}  // namespace MTranslatorDB
