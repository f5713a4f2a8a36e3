#pragma once
// CDBLanguages: the project's languages, keyed by their language column name ("L1031"), and the
// maintenance of languages and language columns. CDBLanguage: one language.
//
// Rules:
// - Init rebuilds the list from TcfgLanguages and the fields of TidxTexts, in the order the
//   TcfgLanguages recordset gives its rows; both recordsets are closed when it returns. It never
//   fails for ever on bad rows: a row whose LCID is empty, not positive or a second one of an LCID
//   already listed is skipped; an empty kbLayout reads 0, an empty ToolBoxAccess True, and a Font
//   that is empty or reads no name or no size above 0 gives the default font (Arial 10). A language without its
//   TidxTexts column is listed with ColIndex -1. Without the column "ToolBoxAccess" every language has ToolBoxAccess
//   True.
// - Item takes a column name (without regard to case) or a position 1..Count; anything else raises
//   5. The list keeps the font objects; the grid set-up copies them.
// - The developer language is the configuration entry "GLOBAL"/"LCID" of the project file (default
//   1031, also when the configuration cannot be opened or the entry is no positive number).
// - AddNewLanguage, EditLanguage and DeleteLanguage make their whole change (TcfgLanguages row,
//   columns of TidxTexts, TidxFontClasses, TalaMessageOutput and, through the event handlers,
//   TidxTextFlags) as one transaction on the data environment's connection: when any step fails,
//   nothing stays changed, the user is told, and the result is False. Events are raised inside the
//   transaction, after the other steps; a handler that throws undoes the whole change. A change
//   that is rolled back (a failing step, a commit the file refuses) raises LanguageChangeUndone
//   before the user is told, so listeners drop what they read inside the undone change. Handlers
//   change the schema through ADOXAddColumn/ADOXDeleteColumn/ADOXRenameColumn, which join that
//   transaction.
// - The language list is not changed by the maintenance operations; the caller rebuilds it (Init).
// - ADOX*Column change one language column of one table. Column names must be "L" followed by
//   digits (5 otherwise) and are always quoted. A table that does not exist (found without regard to
//   case) is skipped without notice; any other failure raises (a missing template or column 3265, a
//   taken name 3191, a table an open recordset uses 3211). While a maintenance operation runs they
//   work on its connection; otherwise on a connection of their own to the file.
// - A new column copies type, size, required and default of the template column (the developer
//   language's column of the same table); a text column also its zero-length setting, and gets
//   Unicode compression on.
// - TalaMessageOutput gets a new column only when the alarm component is configured
//   ("ServerComponents"/"ZVAlarm" not "42", default "42"); editing skips that table, or the
//   language's column in it, when missing. Deleting skips every table or column already missing
//   (and a missing TcfgLanguages row), so a project out of step can still lose a language.
// - Failures are shown as "<number>     <description>" with the operation's name as title
//   ("AddNewLanguage", "EditLanguage", "DeleteLanguage") and an OK button. EditLanguage without a
//   row for the LCID returns False without a dialog. Editing keeps a keyboard layout that is not
//   installed here (the list cannot offer it) unless another layout is chosen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/event.h"
#include "platform/ui/font.h"
#include "platform/vb/variant.h"

namespace ui {
class ComboBox;
}

class FLanguageDialog;

class CDBLanguage {
 public:
  int32_t LCID = 0;
  int32_t kbLayout = 0;
  ui::FontPtr Font;
  std::string DBColName;
  int16_t ColIndex = -1;
  std::string HeaderString;
  bool ToolBoxAccess = true;
};

using CDBLanguagePtr = std::shared_ptr<CDBLanguage>;

class CDBLanguages {
 public:
  CDBLanguages();
  ~CDBLanguages();
  CDBLanguages(const CDBLanguages&) = delete;
  CDBLanguages& operator=(const CDBLanguages&) = delete;

  // Events: column names such as "L1033".
  ui::Event<const std::string&> LanguageAdded;
  ui::Event<const std::string&> LanguageDeleted;
  ui::Event<const std::string&, const std::string&> LanguageRenamed;
  // A maintenance operation failed and its change was rolled back, after the events above may
  // have been raised inside it: whoever holds recordsets or schema of the project reads it again.
  ui::Event<> LanguageChangeUndone;

  // A column name ("L1031", without regard to case) or a position 1..Count; 5 otherwise.
  CDBLanguagePtr Item(const vb::Variant& index) const;
  // Iteration in list order (NewEnum).
  std::vector<CDBLanguagePtr>::const_iterator begin() const { return items_.begin(); }
  std::vector<CDBLanguagePtr>::const_iterator end() const { return items_.end(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // True when the list holds the column name (without regard to case).
  bool Exists(std::string_view dbColName) const;

  // Rebuilds the list; rsIdxTxt on TidxTexts, rsTLanguages on TcfgLanguages. The result carries no
  // information (always True); bad rows are skipped (see above), a failing database call raises.
  bool Init(const db::RecordsetPtr& rsIdxTxt, const db::RecordsetPtr& rsTLanguages, const std::string& prjPath);

  // Shows the language dialog; True when a language was added.
  bool AddLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath);
  // Adds the language `sLanguage` (decimal LCID) with its row and columns; False (and the user is
  // told) when anything failed, with nothing changed.
  bool AddNewLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath, const std::string& sLanguage,
                      const ui::FontPtr& sFont, int32_t lKbLayout);
  // Drops the language's row and columns; False (nothing changed) on failure.
  bool DeleteLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath, int32_t LCID);
  // Shows the language dialog for the language; True when it was changed.
  bool EditLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath, int32_t LCID);
  // EditLanguage's change after the dialog: the row gets the new values, the columns the new name.
  // False (nothing changed, the user told) when there is no row for `LCID` or a step failed.
  bool ChangeLanguage(const db::DataEnvironmentPtr& ADO, const std::string& dbFullPath, int32_t LCID, int32_t newLCID,
                      int32_t newKbLayout, const ui::Font& newFont);

  void ADOXAddColumn(const std::string& dbFullPath, const std::string& TableName, const std::string& NewColName,
                     const std::string& DevColName);
  void ADOXDeleteColumn(const std::string& dbFullPath, const std::string& TableName, const std::string& ColName);
  void ADOXRenameColumn(const std::string& dbFullPath, const std::string& TableName, const std::string& ColName,
                        const std::string& NewColName);

  // The display name of the locale of a column name ("L1031"); the text itself when no locale has
  // that ID.
  static std::string GetNameFromLLCID(const std::string& LLCID);
  // The developer language of a project file (N: default 1031).
  static int32_t GetDeveloperLanguage(const std::string& path);

 private:
  void RemoveUsedLanguagesFromCombo(ui::ComboBox& combo, int32_t LCID) const;
  static void SelectLanguageInCombo(ui::ComboBox& combo, int32_t LCID);
  CDBLanguagePtr AddLanguageItem(int32_t LCID, int32_t kbLayout, const ui::FontPtr& font, int16_t ColIndex,
                                 bool ToolBoxAccess);
  void RemoveLanguageItem(const vb::Variant& index);
  void Clear();
  static bool PrepareRecordset(const db::RecordsetPtr& rs);

  // The connection of a running maintenance operation (joined by ADOX*Column).
  db::ConnectionPtr txConnection_;
  std::vector<CDBLanguagePtr> items_;
};
