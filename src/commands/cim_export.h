#pragma once
// CImExport: one global command of the studio (copy, copynonh, paste, delete, rename, updategroup,
// addlanguage), carried out as command scripts on the project database, with its progress and
// error lines raised as Status events.
//
// Rules:
// - ImExport never throws. The command word is compared in lower case; another word does
//   nothing and answers Empty. Only "copy" and "copynonh" answer something: the definition text,
//   or Empty when nothing was copied or anything failed.
// - The project connection is the editor's while the editor is initialised; otherwise (also
//   straight after a rebuild) the command opens the project file for itself and closes it again.
//   Adding a language has the editor close its database first (its grids hold the text tables),
//   works on a connection of its own and has the editor view rebuilt (bReopenEditor).
// - A command that changes the project is one transaction: when a script fails, a parameter is
//   of the wrong shape, or the definition text is not as a writer writes it, nothing stays
//   changed, the failure is an error line and a closing line says so. Error lines are
//   "Error <number> in script line <line>: <what the script was doing>" for scripts and
//   "Error <number> in command <word>: <what is wrong>" otherwise; both are raised with Steps -1.
// - Names and definition-text values reach statements only as bound values (never as SQL or
//   script text); language column names come from the schema and are checked ("L" and digits).
// - Group trees have no depth limit (recursive queries); a parent chain that loops ends a copy
//   with an error line.
// - Parameter shapes (elements from 0):
//     copy, copynonh: Empty (the current view), a tag, or [tag, name, -, message text];
//     paste: text, [text], [text, tag] (below the root user group), or [text, tag, target group,
//       -, message text, -, no-refresh flag];
//     delete: [tag, name, -, message text]; rename: [group, new name];
//     updategroup: [group, text, flags (1 add missing, 2 delete unlisted)];
//     addlanguage: new LCID or [new LCID, source LCID] (whole numbers naming locales; the
//       developer language is the default source).
//   Another shape, a Null or non-text element where text is needed, an unknown tag: error line.
// - The definition text of a paste or update is checked before anything is written: a quote that
//   never closes, a record with more or fewer values than its header, a header name that is no
//   column of the section's table (IDs included) are error lines. Language columns the project
//   lacks are left out with a line saying so (columns are paired by name).
// - bActualize: after a paste that inserted something and was kept, unless the parameters ask for
//   no refresh (two elements, or the no-refresh flag).
// - Characters a language's code page lacks are stored as "?" and reported in a line naming the
//   text and the language.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/cdb_proc.h"
#include "commands/global_im_export.h"
#include "platform/db/transaction.h"
#include "platform/vb/variant.h"

class CInstance;

class CImExport {
 public:
  CImExport();
  ~CImExport();
  CImExport(const CImExport&) = delete;
  CImExport& operator=(const CImExport&) = delete;

  // Event Status(WorkingFunction, Steps, DoneSteps); Steps -1 marks an error line.
  std::function<void(const std::string& WorkingFunction, int32_t Steps, int32_t DoneSteps)> Status;
  // Event Report(LogFile): the message text of the parameters, when there was one.
  std::function<void(const std::string& LogFile)> Report;

  // Set by a paste after which the user is told and the editor view rebuilt.
  bool bActualize = false;
  // Set when the command closed the editor's database (a change of the schema): the editor view is
  // rebuilt without a message, whatever the outcome.
  bool bReopenEditor = false;

  vb::Variant ImExport(const std::shared_ptr<CInstance>& Editinst, const std::string& Command,
                       const vb::Variant& Params);
  vb::Variant Delete(CInstance& Editinst, const vb::Variant& Params);
  vb::Variant Copy(CInstance& Editinst, const vb::Variant& Params, bool NonHirarchical = false);
  vb::Variant Paste(CInstance& Editinst, const vb::Variant& Params);
  vb::Variant CopySelection(CInstance& Editinst);
  vb::Variant PasteSelection(CInstance& Editinst, const std::string& Data);

  // How many error lines the last command raised (for its owner and tests).
  int32_t ErrorLines() const { return errorLines_; }

 private:
  vb::Variant RenameGroup(CInstance& Editinst, const vb::Variant& Params);
  vb::Variant UpdateGroupTexts(CInstance& Editinst, const vb::Variant& Params);
  vb::Variant AddLanguageCommand(CInstance& Editinst, const vb::Variant& Params);
  int32_t GetIDFromFullName(const std::string& tag, const std::string& name);

  // Copy builders.
  std::string CopyAll();
  std::string CopyGroup(int32_t groupID, bool NonHirarchical);
  // The rows of a table by ID, one script per ID, as one section.
  struct RowsByID {
    const char* started;   // progress text at the start
    const char* prepared;  // progress text per row
    const char* what;      // the row's kind in the error text
    const char* table;
    const char* tag;
    vb::Variant excluded;  // fields left out
  };
  std::string CopyRowsByID(const std::vector<int32_t>& ids, const RowsByID& kind);
  std::string CopyTextsByID(const std::vector<int32_t>& ids);
  std::string CopyFontsByID(const std::vector<int32_t>& ids);
  std::string CopyAllFonts();
  std::string CopyFontClassesByID(const std::vector<int32_t>& ids);
  std::string CopyAllFontClasses();
  std::string CopyFontClasses(const std::vector<int32_t>* ids);
  static std::string BuildQuery(int32_t query, const std::vector<std::string>& columns);
  int32_t RootUserGroup();

  // Paste builders.
  void PasteAll(const std::string& text);
  void PasteGroupsAndTexts(const std::string& text, int32_t target);
  void PasteFonts(const std::string& text);
  void PasteFontClasses(const std::string& text);
  // The records of a section, or Null; false (with error lines) when the text or its header is
  // not as a writer writes it (see the rules).
  bool ReadSection(const std::string& section, const std::string& text, vb::Variant& records);

  // Event handlers.
  void cGl_Status(const std::string& Message, int32_t Value, int32_t Max);
  void DBProc_CommandError();
  void DBProc_Mission(std::string& Name, int32_t& Number, vb::Variant& Parameters, bool& cancel);
  void DBProc_CharactersLost(const std::string& ColumnName, const std::string& Characters);

  void CreateScriptObjects(CInstance& Editinst);
  void ReleaseScriptObjects();

  // Runs a script of these lines; false when it failed (its error line is raised).
  bool Run(const std::vector<std::string>& lines);
  bool RunScript(const vb::Variant& script) { return DBProc->Command(script); }
  static vb::Variant Script(const std::vector<std::string>& lines);
  void Reset() { DBProc->Init(true, 0, ""); }
  void Set(const std::string& name, vb::Variant value) { DBProc->SetParameterValue(name, std::move(value)); }
  vb::Variant Get(const std::string& name) const { return DBProc->GetParameterValue(name); }
  // Raises a progress line; repeated reports of one text are passed on only when the bar moves by
  // a hundredth or the work is complete, so that long loops do not repaint for every record.
  void RaiseStatus(const std::string& text, int32_t steps, int32_t done);
  // An error line of the command itself ("Error <n> in command <word>: <text>").
  void CommandFailure(int32_t number, const std::string& text);
  // A line the user should see that is no failure (the window stays open).
  void Notice(const std::string& text);

  std::string command_;      // the command word, lower case, while a command runs
  std::string messageText_;  // the parameters' message text, reported at the end
  std::shared_ptr<CGlobalImExport> cGl;
  std::shared_ptr<CDBProc> DBProc;         // its cnn is the project connection while a command runs
  db::ConnectionPtr ownConnection_;        // opened for the command when the editor had none
  std::optional<db::Transaction> change_;  // the change of a command that changes the project
  int32_t errorLines_ = 0;                 // error lines raised by the current command
  int32_t inserted_ = 0;                   // rows a paste inserted (groups, texts, fonts, font classes)
  std::string lastStatusText_;             // the text of the last relayed progress report
  int32_t lastStatusBucket_ = -1;          // its hundredth of the work
  std::string lastStepText_;               // the text of the last step report (not an error line or notice)
  bool failedSinceStep_ = false;           // an error line came after that step report
};
