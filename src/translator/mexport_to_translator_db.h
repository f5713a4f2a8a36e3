#pragma once
// MExportToTranslatorDB: the export of chosen languages to a translator database, with its dialog.
//
// Rules:
// - Roles: every project language (every item of the target list) has exactly one, decided in
//   this order: the source language (the dialog's combo box); a checked target; a checked help
//   language; else none. In the file, source and help languages keep their TcfgLanguages row with
//   ToolBoxAccess False, targets with True; a language without a role loses its row and its
//   columns of TidxTextFlags, TidxTexts and TidxFontClasses. Each target gets the entry
//   "ZVTranslator"/<its column> = "L" & the source's locale ID in the file, then "UniCode" (1 when
//   the texts were converted to Unicode, else 0).
// - The file is written whole or not at all: the template is copied beside the target, the eight
//   tables and the language rows are copied into it (a table missing in the project fails the
//   export), the roles, entries and the conversion are made there, and only then is the project
//   changed: the entries of the targets in the project's configuration and the flag E (1) for
//   every text of a target language whose flags have neither DC (32) nor ENE (64), as one project
//   transaction; the file moves over the target before that transaction commits, and is put back
//   when the commit fails. A failure leaves the project and an existing file at the target as they
//   were, and no work file behind; what a killed export leaves is settled by the next export or
//   re-import of that target (MTranslatorDB::RecoverTranslatorDB).
// - The conversion (option index 0) turns every non-empty value of a TidxTexts column whose name
//   begins with a capital "L" into Unicode with the code page of its language; a value that
//   cannot be read as the stored form of its language fails the export with a message naming the
//   text, the column and what cannot be read.
// - Refused before anything is written, each with its message: a target the dialog would refuse
//   (MTranslatorDB::TranslatorPathProblem), a project without index texts, a source or target
//   language without its text column.
// - ExportToTranslatorDB reports every failure ("Exportieren der gewählten
//   Datenbankinformationen fehlgeschlagen" ...); nothing escapes it. The hourglass is on while
//   the export runs and off again on every way out.
#include <cstdint>
#include <memory>
#include <string>

class CInstance;
class FExportToTranslatorDB;
namespace ui {
class ComboBox;
class ListView;
}  // namespace ui

namespace MExportToTranslatorDB {

void ExportToTranslatorDB(const std::string& projectPath, CInstance& Editinst);
// The export with the choices of a hidden dialog; False after a failure (reported here).
bool ExportTranslations(const std::string& projectPath, FExportToTranslatorDB& dialog, const std::string& targetPath,
                        CInstance& Editinst);

// Prepares the dialog: the languages, the proposed file name, the project path.
bool InitExportDialog(const std::string& projectPath, FExportToTranslatorDB& dialog);
// Fills the list view or the combo box (one of them is given) with the project's languages.
void FillLanguageControls(const std::string& projectPath, ui::ListView* list, ui::ComboBox* combo);
// The locale's language name, or "L" & the locale ID when the system names none.
std::string GetLanguageName(int32_t lcid);
int32_t GetProjectDeveloperLCID(const std::string& projectPath);

// The locale's default ANSI code page, 0 when it has none.
int32_t GetAnsiCodePage(int32_t lcid);
// A stored text of the language as Unicode text.
std::string ConvertToUnicode(const std::string& text, int32_t lcid);

}  // namespace MExportToTranslatorDB
