#include "translator/mreimport_from_translator_db.h"

#include <filesystem>
#include <map>
#include <optional>

#include "frame/cinstance.h"
#include "frame/midx_db.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "model/schema.h"
#include "platform/db/catalog.h"
#include "platform/ui/form.h"
#include "platform/vb/conversions.h"
#include "platform/win/stored_text.h"
#include "platform/win/system.h"
#include "translator/freimport_from_translator_db.h"
#include "translator/mtranslator_db.h"
#include "translator/translator_project.h"
#include "translator/translator_sql.h"

namespace MReimportFromTranslatorDB {
namespace {

using translator_project::Refusal;
using translator_sql::Row;
using translator_sql::Run;

// A language to read back: the target and the source, by locale ID and column name.
struct Choice {
  int32_t target = 0;
  std::string key;     // "L" & target
  std::string source;  // the source's column name (the item's tag)
};

// The texts of one side, as the re-import needs them.
struct TextRow {
  std::string name;
  std::vector<std::optional<std::string>> sources;  // per choice: the source text (none for Null)
  std::vector<std::optional<std::string>> texts;    // per choice: the text in the target language
  std::vector<int32_t> flags;                       // per choice: the flags for the target language
};
// The texts by ID, in ID order.
using TextRows = std::vector<std::pair<int64_t, TextRow>>;

std::vector<Choice> ReadChoices(FReimportFromTranslatorDB& dialog) {
  std::vector<Choice> choices;
  for (const auto& item : dialog.lvwTargetLanguages()->Items()) {
    if (!item->Checked()) continue;
    Choice c;
    c.key = item->Key();
    c.source = vb::CStr(item->Tag());
    int32_t lcid = 0;
    if (!schema::IsLanguageColumnName(c.key, &lcid) || !schema::IsLanguageColumnName(c.source))
      throw Refusal("Die Sprache " + c.key + " oder ihre Ausgangssprache " + c.source +
                    " ist keine Sprache eines Projekts.");
    c.target = lcid;
    choices.push_back(c);
  }
  return choices;
}

// A flags value as the re-import reads it: 0 for Null and for what is no number.
int32_t FlagValue(const Row& row, int column) {
  vb::Variant v = row.Value(column);
  if (v.IsNull() || v.IsEmpty() || v.IsString()) return 0;
  try {
    return vb::CLng(v);
  } catch (const vb::Error&) {
    return 0;  // a value that cannot be read counts as no flag
  }
}

std::optional<std::string> TextValue(const Row& row, int column) {
  if (row.IsNull(column)) return std::nullopt;
  return vb::CStr(row.Value(column));
}

void RequireColumns(db::Catalog& catalog, const std::string& where, const std::vector<Choice>& choices,
                    bool flagColumns) {
  auto need = [&](const char* table, const std::string& column) {
    auto real = catalog.FindTable(table);
    if (!real) throw Refusal(where + " fehlt die Tabelle " + table + ".");
    if (!catalog.FindColumn(*real, column))
      throw Refusal(where + " fehlt die Spalte " + std::string(table) + "." + column + ".");
  };
  need("TidxTexts", "ID");
  need("TidxTexts", "Name");
  for (const auto& c : choices) {
    need("TidxTexts", c.key);
    need("TidxTexts", c.source);
    if (flagColumns) need("TidxTextFlags", c.key);
  }
  need("TidxTextFlags", "TextID");
}

// The rows of Q: every text with its flag row where there is one (the first for an ID).
TextRows ReadTexts(db::Connection& cnn, const std::vector<Choice>& choices, bool withFlags) {
  std::string sql = "SELECT TidxTexts.ID, TidxTexts.Name";
  for (const auto& c : choices) sql += ", TidxTexts." + db::QuoteIdent(c.source);
  for (const auto& c : choices) sql += ", TidxTexts." + db::QuoteIdent(c.key);
  for (const auto& c : choices) sql += withFlags ? ", TidxTextFlags." + db::QuoteIdent(c.key) : std::string(", NULL");
  sql += " FROM TidxTexts LEFT JOIN TidxTextFlags ON TidxTextFlags.TextID = TidxTexts.ID ORDER BY TidxTexts.ID";
  const int n = static_cast<int>(choices.size());
  TextRows rows;
  rows.reserve(static_cast<size_t>(vb::CLng(cnn.ExecuteScalar("SELECT count(*) FROM TidxTexts"))));
  Run(cnn, sql, {}, [&](const Row& row) {
    const int64_t id = row.Int(0);
    if (!rows.empty() && rows.back().first == id) return;  // a second flag row of the text
    TextRow r;
    r.name = row.Text(1);
    r.sources.reserve(static_cast<size_t>(n));
    r.texts.reserve(static_cast<size_t>(n));
    r.flags.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      r.sources.push_back(TextValue(row, 2 + i));
      r.texts.push_back(TextValue(row, 2 + n + i));
      r.flags.push_back(FlagValue(row, 2 + 2 * n + i));
    }
    rows.emplace_back(id, std::move(r));
  });
  return rows;
}

// A change of one text: its new text and flags per choice (none where it stays).
struct TextChange {
  int64_t id = 0;
  std::string name;
  std::vector<std::optional<std::string>> texts;
  std::vector<std::optional<int32_t>> flags;
};

// What the re-import found to say besides its changes.
struct Notes {
  std::vector<std::string> skipped;  // texts whose names differ
  std::vector<std::string> lost;     // characters a code page lacks
  size_t matched = 0;                // project texts found in the file by ID and name
};

int32_t NewFlags(int32_t F, int32_t G, bool sourceChanged) {
  int32_t v = (((F & ~CIdxTextFlags::E) | CIdxTextFlags::R) & ~(CIdxTextFlags::TL | CIdxTextFlags::TU)) |
              (G & (CIdxTextFlags::TL | CIdxTextFlags::TU));
  return sourceChanged ? (v | CIdxTextFlags::DU) : (v & ~CIdxTextFlags::DU);
}

std::vector<TextChange> Compare(const TextRows& project, const TextRows& file, const std::vector<Choice>& choices,
                                bool unicode, Notes& notes) {
  std::vector<TextChange> changes;
  auto it = file.begin();
  for (const auto& [id, p] : project) {
    while (it != file.end() && it->first < id) ++it;
    if (it == file.end() || it->first != id) continue;
    const TextRow& t = it->second;
    if (t.name != p.name) {
      notes.skipped.push_back("ID " + std::to_string(id) + ": \"" + p.name + "\" im Projekt, \"" + t.name +
                              "\" in der Übersetzerdatenbank");
      continue;
    }
    ++notes.matched;
    TextChange change;
    change.id = id;
    change.name = p.name;
    bool any = false;
    for (size_t i = 0; i < choices.size(); ++i) {
      change.texts.emplace_back();
      change.flags.emplace_back();
      const int32_t F = p.flags[i];
      if ((F & CIdxTextFlags::E) == 0) continue;
      const auto& X = t.texts[i];
      if (!X || X->empty()) continue;  // not translated: the project keeps its text
      std::string text = *X;
      if (unicode) {
        std::string lost;
        text = win::UnicodeToStored(*X, static_cast<win::LCID>(choices[i].target), win::NoCodePage::UseSystem, &lost);
        if (!lost.empty())
          notes.lost.push_back("Text ID " + std::to_string(id) + " \"" + p.name + "\", Sprache " +
                               std::to_string(choices[i].target) + ": \"" + lost + "\"");
      }
      // The two source texts in the same form: the file's may be Unicode.
      std::optional<std::string> projectSource = p.sources[i];
      if (unicode && projectSource)
        projectSource = win::StoredToUnicodeForColumn(*projectSource, choices[i].source, win::NoCodePage::UseSystem);
      const bool sourceChanged = !projectSource || !t.sources[i] || *projectSource != *t.sources[i];
      change.texts[i] = std::move(text);
      change.flags[i] = NewFlags(F, t.flags[i], sourceChanged);
      any = true;
    }
    if (any) changes.push_back(std::move(change));
  }
  return changes;
}

// The two statements that write a text's changed languages (one pair per set of languages).
struct Writers {
  std::string texts, flags;
};

// Writes the changes on the project connection (inside the caller's change).
void Apply(db::Connection& cnn, const std::vector<TextChange>& changes, const std::vector<Choice>& choices) {
  std::map<std::vector<bool>, Writers> writers;
  std::vector<vb::Variant> textValues, flagValues;
  for (const auto& change : changes) {
    std::vector<bool> which(choices.size());
    for (size_t i = 0; i < choices.size(); ++i) which[i] = change.texts[i].has_value();
    auto [it, made] = writers.try_emplace(which);
    Writers& w = it->second;
    if (made) {
      std::string texts, flags;
      int n = 0;
      for (size_t i = 0; i < choices.size(); ++i) {
        if (!which[i]) continue;
        const std::string col = db::QuoteIdent(choices[i].key), param = " = ?" + std::to_string(++n);
        texts += (texts.empty() ? "" : ", ") + col + param;
        flags += (flags.empty() ? "" : ", ") + col + param;
      }
      const std::string id = "?" + std::to_string(n + 1);
      w.texts = "UPDATE TidxTexts SET " + texts + " WHERE ID = " + id;
      w.flags = "UPDATE TidxTextFlags SET " + flags + " WHERE TextID = " + id;
    }
    textValues.clear();
    flagValues.clear();
    for (size_t i = 0; i < choices.size(); ++i) {
      if (!which[i]) continue;
      textValues.emplace_back(*change.texts[i]);
      flagValues.emplace_back(*change.flags[i]);
    }
    textValues.emplace_back(static_cast<int32_t>(change.id));
    flagValues.emplace_back(static_cast<int32_t>(change.id));
    try {
      Run(cnn, w.texts, textValues);
      Run(cnn, w.flags, flagValues);
    } catch (const vb::Error& e) {
      throw Refusal("Der Text mit der ID " + std::to_string(change.id) + " \"" + change.name +
                    "\" kann nicht übernommen werden:\r\n" + e.Description());
    }
  }
}

// At most this many lines of a list in one message.
constexpr size_t kListedLines = 20;

std::string Listed(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size() && i < kListedLines; ++i) out += "\r\n" + lines[i];
  if (lines.size() > kListedLines) out += "\r\n... und " + std::to_string(lines.size() - kListedLines) + " weitere";
  return out;
}

void Report(const Notes& notes) {
  if (!notes.skipped.empty())
    MTranslatorDB::Message(
        "Diese Texte wurden nicht übernommen, weil ihr Name in der Übersetzerdatenbank anders lautet:" +
        Listed(notes.skipped));
  if (!notes.lost.empty())
    MTranslatorDB::Message(
        "Diese Übersetzungen enthalten Zeichen, die die Codepage ihrer Sprache nicht kennt; sie wurden durch \"?\" "
        "ersetzt:" +
        Listed(notes.lost));
}

void CheckFile(const std::string& translatorPath, const std::string& projectPath,
               const translator_project::ProjectConnection& project) {
  if (std::string problem = MTranslatorDB::TranslatorPathProblem(translatorPath, projectPath); !problem.empty())
    throw Refusal("Die Übersetzerdatenbank " + translatorPath + " kann nicht gelesen werden:\r\n" + problem);
  // An export killed while moving the file into place is settled first: the file is then the one
  // the project's entries and flags belong to.
  MTranslatorDB::RecoverTranslatorDB(translatorPath, project.Get());
  std::error_code ec;
  if (!std::filesystem::is_regular_file(win::ToNativePath(translatorPath), ec))
    throw Refusal("Die Übersetzerdatenbank " + translatorPath + " ist nicht vorhanden.");
}

}  // namespace

bool ReimportTranslations(const std::string& projectPath, FReimportFromTranslatorDB& dialog,
                          const std::string& translatorPath, CInstance& Editinst) {
  return translator_project::Guarded([&] {
    translator_project::ProjectConnection project(Editinst, projectPath);
    CheckFile(translatorPath, projectPath, project);
    std::vector<Choice> choices = ReadChoices(dialog);
    db::ConnectionPtr file;
    try {
      file = translator_sql::OpenFile(translatorPath, true);
    } catch (const vb::Error& e) {
      throw Refusal("Die Übersetzerdatenbank " + translatorPath + " kann nicht geöffnet werden:\r\n" + e.Description());
    }
    bool unicode = false;
    {
      MTranslatorDB::ConfigFile config(translatorPath);
      if (!config.IsOpen()) throw Refusal("Die Konfiguration der Übersetzerdatenbank ist nicht lesbar.");
      unicode = vb::CLng(config.Read(MTranslatorDB::kSection, MTranslatorDB::kUniCodeKey, vb::Variant(0))) == 1;
      config.Close();
    }
    db::Catalog fileCatalog = db::CatalogOf(*file);
    RequireColumns(fileCatalog, "Der Übersetzerdatenbank", choices, true);
    db::Catalog projectCatalog = db::CatalogOf(project.Get());
    RequireColumns(projectCatalog, "Dem Projekt", choices, false);
    if (vb::CLng(project.Get().ExecuteScalar("SELECT count(*) FROM TidxTexts")) == 0)
      throw Refusal("Das Projekt enthält keine Indextexte.");
    if (vb::CLng(file->ExecuteScalar("SELECT count(*) FROM TidxTexts")) == 0)
      throw Refusal("Die Übersetzerdatenbank enthält keine Indextexte.");
    if (choices.empty()) return true;

    TextRows fileRows = ReadTexts(*file, choices, true);
    file->Close();
    translator_project::Change change(project.Get());
    translator_project::EnsureFlagColumns(Editinst, project.Ptr(), projectPath);
    TextRows projectRows = ReadTexts(project.Get(), choices, true);
    Notes notes;
    std::vector<TextChange> changes = Compare(projectRows, fileRows, choices, unicode, notes);
    if (notes.matched == 0)
      throw Refusal("Die Übersetzerdatenbank " + translatorPath +
                    " gehört nicht zu diesem Projekt: keiner ihrer Texte stimmt in ID und Name mit einem Text des "
                    "Projekts überein.");
    Apply(project.Get(), changes, choices);
    // The languages are no longer pending once their texts are in: one change with the texts.
    std::vector<std::string> keys;
    for (const auto& c : choices) keys.push_back(c.key);
    translator_project::DeletePendingEntries(project.Get(), keys);
    change.Commit();
    Report(notes);
    return true;
  });
}

void ReimportFromTranslatorDB(const std::string& projectPath, CInstance& Editinst) {
  translator_project::Guarded([&] {
    auto dialog = std::make_shared<FReimportFromTranslatorDB>();
    struct Unload {
      FReimportFromTranslatorDB& f;
      ~Unload() { f.Unload(); }
    } unload{*dialog};
    if (!InitReimportDialog(projectPath, *dialog, Editinst)) {
      MTranslatorDB::Message("Initialisierung des Reimportierungsdialoges fehlgeschlagen");
      return false;
    }
    dialog->Show(ui::vbModal, Editinst.UD.lock().get());
    if (dialog->cancel) return false;
    const std::string path = dialog->txtDatabaseName()->Text();
    MIdxDB::MouseBusy();
    struct Normal {
      ~Normal() { MIdxDB::MouseNormal(); }
    } normal;
    if (!ReimportTranslations(projectPath, *dialog, path, Editinst))
      MTranslatorDB::Message("Reimportieren der gewählten Datenbankinformationen fehlgeschlagen");
    return true;
  });
}

bool InitReimportDialog(const std::string& projectPath, FReimportFromTranslatorDB& dialog, CInstance& Editinst) {
  try {
    dialog.lvwTargetLanguages()->ClearItems();
    dialog.Editinst = &Editinst;
    dialog.ProjectName = projectPath;
    dialog.txtDatabaseName()->SetText(MTranslatorDB::ProposedTranslatorDBName(projectPath));
    dialog.UpdateControls();
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

std::vector<std::pair<int32_t, std::string>> ProjectLanguages(CInstance& Editinst) {
  std::vector<std::pair<int32_t, std::string>> out;
  if (Editinst.dblangs) {
    for (const auto& l : *Editinst.dblangs) out.emplace_back(l->LCID, l->DBColName);
    return out;
  }
  auto file = translator_sql::OpenFile(Editinst.sProjectFile, true);
  Run(*file, "SELECT LCID FROM TcfgLanguages ORDER BY rowid", {}, [&](const Row& row) {
    int64_t lcid = row.Int(0);
    if (lcid > 0 && lcid <= INT32_MAX) out.emplace_back(static_cast<int32_t>(lcid), "L" + std::to_string(lcid));
  });
  file->Close();
  return out;
}

std::string ConvertFromUnicode(const std::string& text, int32_t lcid) {
  return win::UnicodeToStored(text, lcid > 0 ? static_cast<win::LCID>(lcid) : 0, win::NoCodePage::UseSystem);
}

}  // namespace MReimportFromTranslatorDB
