#pragma once
// MReimportFromTranslatorDB: reading the translations of chosen target languages back from a
// translator database into the project, with their text flags, and the re-import dialog's
// preparation.
//
// Rules:
// - Only texts whose project flags for the language have E (1) are touched. Such a text takes the
//   file's translation (converted back to the stored form of the language when the file's
//   "ZVTranslator"/"UniCode" is 1, else as it stands) and the flags
//   (((F And Not 1) Or 2) And Not 12) Or (G And 12), with DU (16) set when the project's source
//   text and the file's differ (compared in the same form; a Null on either side differs) and
//   cleared when they are equal; F the project's flags, G the file's (0 when it has none).
// - A Null or empty translation counts as not translated: the project's text and flags stay.
// - A text whose name in the file differs from the project's text of that ID is skipped and
//   reported; texts of the project missing in the file are skipped, texts only in the file are
//   ignored. A file none of whose texts matches a project text by ID and name is from another
//   project: nothing is read.
// - Characters of a translation that its language's code page lacks become "?" and are reported,
//   naming text and language.
// - Refused with a message, with nothing changed: a path a translator dialog refuses, a file that
//   is missing or no database, a file or project without index texts, a file lacking TidxTexts,
//   TidxTextFlags or a column it needs (the target's text and flag columns, the source's text
//   column), a project lacking the target's or the source's text column, a language or source name
//   that is no language column name.
// - The texts, the flags and the deletion of the languages' pending entries are one change: a
//   failure (or a kill) at any step leaves the project as it was. With no language checked
//   nothing changes. What a killed export left beside the file is settled first.
// - ReimportFromTranslatorDB reports every failure ("Reimportieren der gewählten
//   Datenbankinformationen fehlgeschlagen"); nothing escapes it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CInstance;
class FReimportFromTranslatorDB;

namespace MReimportFromTranslatorDB {

void ReimportFromTranslatorDB(const std::string& projectPath, CInstance& Editinst);
// The re-import with the choices of a hidden dialog; False after a failure (reported here).
bool ReimportTranslations(const std::string& projectPath, FReimportFromTranslatorDB& dialog,
                          const std::string& translatorPath, CInstance& Editinst);

bool InitReimportDialog(const std::string& projectPath, FReimportFromTranslatorDB& dialog, CInstance& Editinst);

// The project languages as (locale ID, column name), in the project's order: the editor's
// languages, or the project file's TcfgLanguages rows before the editor has started.
std::vector<std::pair<int32_t, std::string>> ProjectLanguages(CInstance& Editinst);

// A Unicode text of the language in its stored form.
std::string ConvertFromUnicode(const std::string& text, int32_t lcid);

}  // namespace MReimportFromTranslatorDB
