#include "translator/mreimport_from_translator_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "frame/cinstance.h"
#include "frame/midx_db.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "model/schema.h"
#include "platform/db/catalog.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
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

// The texts of one side in ID order, as the re-import needs them: per text its ID and name, and
// per choice (at text * width + choice) the source text, the text in the target language (read on
// the file's side only) and the flags for the target language. A Null text is none.
struct TextRows {
  size_t width = 0;
  std::vector<int64_t> ids;
  std::vector<std::string> names;
  std::vector<std::optional<std::string>> sources, texts;
  std::vector<int32_t> flags;
};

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
  if (row.IsInteger(column)) {
    const int64_t stored = row.Int(column);
    if (stored >= INT32_MIN && stored <= INT32_MAX) return static_cast<int32_t>(stored);
  }
  vb::Variant v = row.Value(column);
  if (v.IsNull() || v.IsEmpty() || v.IsString()) return 0;
  try {
    return vb::CLng(v);
  } catch (const vb::Error&) {
    return 0;  // a value that cannot be read counts as no flag
  }
}

std::optional<std::string> TextValue(const Row& row, int column) {
  if (row.IsText(column)) return row.Text(column);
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

// The rows of Q: every text with its flag row where there is one (the first for an ID); the
// texts in the target languages only `withTexts`. Both tables are read in the order they are
// stored and joined here, which spares a lookup of every text's flag row.
TextRows ReadTexts(db::Connection& cnn, const std::vector<Choice>& choices, bool withTexts) {
  const int n = static_cast<int>(choices.size());
  // The flag rows whose TextID can be a text's ID, put in TextID order (rows of one ID as stored).
  std::vector<std::pair<int64_t, size_t>> byText;  // TextID, the row's first value in `stored`
  std::vector<int32_t> stored;
  std::string sql = "SELECT TextID";
  for (const auto& c : choices) sql += ", " + db::QuoteIdent(c.key);
  Run(cnn, sql + " FROM TidxTextFlags", {}, [&](const Row& row) {
    if (!row.IsInteger(0)) return;
    byText.emplace_back(row.Int(0), stored.size());
    for (int i = 0; i < n; ++i) stored.push_back(FlagValue(row, 1 + i));
  });
  auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(byText.begin(), byText.end(), byId)) std::stable_sort(byText.begin(), byText.end(), byId);

  sql = "SELECT ID, Name";
  for (const auto& c : choices) sql += ", " + db::QuoteIdent(c.source);
  if (withTexts)
    for (const auto& c : choices) sql += ", " + db::QuoteIdent(c.key);
  TextRows rows;
  rows.width = choices.size();
  const auto count = static_cast<size_t>(vb::CLng(cnn.ExecuteScalar("SELECT count(*) FROM TidxTexts")));
  rows.ids.reserve(count);
  rows.names.reserve(count);
  rows.sources.reserve(count * rows.width);
  if (withTexts) rows.texts.reserve(count * rows.width);
  rows.flags.reserve(count * rows.width);
  size_t flagRow = 0;
  Run(cnn, sql + " FROM TidxTexts ORDER BY ID", {}, [&](const Row& row) {
    const int64_t id = row.Int(0);
    if (!rows.ids.empty() && rows.ids.back() == id) return;  // a second row of the ID
    rows.ids.push_back(id);
    rows.names.push_back(row.Text(1));
    for (int i = 0; i < n; ++i) rows.sources.push_back(TextValue(row, 2 + i));
    if (withTexts)
      for (int i = 0; i < n; ++i) rows.texts.push_back(TextValue(row, 2 + n + i));
    while (flagRow < byText.size() && byText[flagRow].first < id) ++flagRow;
    const bool flagged = flagRow < byText.size() && byText[flagRow].first == id;
    for (int i = 0; i < n; ++i) rows.flags.push_back(flagged ? stored[byText[flagRow].second + i] : 0);
  });
  return rows;
}

// The changes of the re-import in ID order: per changed text its ID and its row in the project's
// rows, and per choice (at change * width + choice) the new text and flags; no text where the
// language stays (its flags are then not used).
struct Changes {
  size_t width = 0;
  std::vector<int64_t> ids;
  std::vector<size_t> rows;
  std::vector<std::optional<std::string>> texts;
  std::vector<int32_t> flags;
  bool Changing(size_t change, size_t choice) const { return texts[change * width + choice].has_value(); }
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

// Compares the two sides; the file's texts that come over are moved out of `file`.
Changes Compare(const TextRows& project, TextRows& file, const std::vector<Choice>& choices, bool unicode,
                Notes& notes) {
  const size_t n = choices.size();
  Changes changes;
  changes.width = n;
  // Choices with the same source column compare the same project source text: it is converted
  // once per text, in the slot of the first of them.
  std::vector<size_t> slot(n);
  for (size_t i = 0; i < n; ++i)
    for (slot[i] = 0; choices[slot[i]].source != choices[i].source;) ++slot[i];
  std::vector<std::optional<std::string>> converted(n);
  std::vector<bool> isConverted(n);
  size_t f = 0;  // the file row that may match
  for (size_t r = 0; r < project.ids.size(); ++r) {
    const int64_t id = project.ids[r];
    while (f < file.ids.size() && file.ids[f] < id) ++f;
    if (f == file.ids.size() || file.ids[f] != id) continue;
    const std::string& name = project.names[r];
    if (file.names[f] != name) {
      notes.skipped.push_back("ID " + std::to_string(id) + ": \"" + name + "\" im Projekt, \"" + file.names[f] +
                              "\" in der Übersetzerdatenbank");
      continue;
    }
    ++notes.matched;
    std::fill(isConverted.begin(), isConverted.end(), false);
    // The project's source text of a choice in the form of the file's: the file's may be Unicode.
    auto projectSource = [&](size_t i) -> const std::optional<std::string>& {
      const std::optional<std::string>& stored = project.sources[r * n + i];
      if (!unicode || !stored) return stored;
      if (!isConverted[slot[i]]) {
        converted[slot[i]] = win::StoredToUnicodeForColumn(*stored, choices[i].source, win::NoCodePage::UseSystem);
        isConverted[slot[i]] = true;
      }
      return converted[slot[i]];
    };
    const size_t first = changes.texts.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
      changes.texts.emplace_back();
      changes.flags.push_back(0);
      const int32_t F = project.flags[r * n + i];
      if ((F & CIdxTextFlags::E) == 0) continue;
      std::optional<std::string>& X = file.texts[f * n + i];
      if (!X || X->empty()) continue;  // not translated: the project keeps its text
      std::string text;
      if (unicode) {
        std::string lost;
        text = win::UnicodeToStored(*X, static_cast<win::LCID>(choices[i].target), win::NoCodePage::UseSystem, &lost);
        if (!lost.empty())
          notes.lost.push_back("Text ID " + std::to_string(id) + " \"" + name + "\", Sprache " +
                               std::to_string(choices[i].target) + ": \"" + lost + "\"");
      } else {
        text = std::move(*X);
      }
      const std::optional<std::string>& source = projectSource(i);
      const std::optional<std::string>& fileSource = file.sources[f * n + i];
      const bool sourceChanged = !source || !fileSource || *source != *fileSource;
      changes.texts.back() = std::move(text);
      changes.flags.back() = NewFlags(F, file.flags[f * n + i], sourceChanged);
      any = true;
    }
    if (!any) {
      changes.texts.resize(first);
      changes.flags.resize(first);
      continue;
    }
    changes.ids.push_back(id);
    changes.rows.push_back(r);
  }
  return changes;
}

// The changes as the table kChangesTable of one connection while the object lives: the text's
// ID, then per choice i its new text "T<i>" and flags "F<i>", Null where the language stays. The
// statements that read it end before the object does.
constexpr const char* kChangesTable = "zv_reimport_changes";

class ChangesTable {
 public:
  ChangesTable(sqlite3* db, const Changes& changes) : db_(db) {
    if (sqlite3_create_module_v2(db, kChangesTable, &kModule, const_cast<Changes*>(&changes), nullptr) != SQLITE_OK)
      db::RaiseSqlite(db, sqlite3_errcode(db), "Die Änderungen können nicht übernommen werden");
  }
  ~ChangesTable() { sqlite3_create_module_v2(db_, kChangesTable, nullptr, nullptr, nullptr); }
  ChangesTable(const ChangesTable&) = delete;
  ChangesTable& operator=(const ChangesTable&) = delete;

 private:
  struct Table : sqlite3_vtab {
    const Changes* changes = nullptr;
  };
  struct Cursor : sqlite3_vtab_cursor {
    size_t change = 0;
  };
  static const Changes& Of(sqlite3_vtab_cursor* c) { return *static_cast<Table*>(c->pVtab)->changes; }

  static int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** vtab, char**) {
    const auto* changes = static_cast<const Changes*>(aux);
    std::string columns = "CREATE TABLE x(ID INTEGER";
    for (size_t i = 0; i < changes->width; ++i)
      columns += ", T" + std::to_string(i) + " TEXT, F" + std::to_string(i) + " INTEGER";
    if (int rc = sqlite3_declare_vtab(db, (columns + ")").c_str()); rc != SQLITE_OK) return rc;
    auto* table = new Table();
    table->changes = changes;
    *vtab = table;
    return SQLITE_OK;
  }
  static int Disconnect(sqlite3_vtab* vtab) {
    delete static_cast<Table*>(vtab);
    return SQLITE_OK;
  }
  // Read whole, in ID order: the statements look every change's text up by its ID.
  static int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const auto rows = static_cast<double>(static_cast<Table*>(vtab)->changes->ids.size());
    info->estimatedCost = rows;
    info->estimatedRows = static_cast<sqlite3_int64>(rows);
    return SQLITE_OK;
  }
  static int Open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = new Cursor();
    return SQLITE_OK;
  }
  static int Close(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
  }
  static int Filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
    static_cast<Cursor*>(cursor)->change = 0;
    return SQLITE_OK;
  }
  static int Next(sqlite3_vtab_cursor* cursor) {
    ++static_cast<Cursor*>(cursor)->change;
    return SQLITE_OK;
  }
  static int Eof(sqlite3_vtab_cursor* cursor) { return static_cast<Cursor*>(cursor)->change >= Of(cursor).ids.size(); }
  static int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column) {
    const Changes& changes = Of(cursor);
    const size_t change = static_cast<Cursor*>(cursor)->change;
    if (column == 0) {
      sqlite3_result_int64(ctx, changes.ids[change]);
      return SQLITE_OK;
    }
    const size_t choice = static_cast<size_t>(column - 1) / 2;
    const auto& text = changes.texts[change * changes.width + choice];
    if (!text) {
      sqlite3_result_null(ctx);
    } else if ((column - 1) % 2 == 0) {
      sqlite3_result_text64(ctx, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else {
      sqlite3_result_int(ctx, changes.flags[change * changes.width + choice]);
    }
    return SQLITE_OK;
  }
  static int Rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
    *rowid = static_cast<sqlite3_int64>(static_cast<Cursor*>(cursor)->change);
    return SQLITE_OK;
  }
  static sqlite3_module MakeModule() {
    sqlite3_module m{};
    m.xConnect = &Connect;  // no xCreate: the table exists only under the module's name
    m.xBestIndex = &BestIndex;
    m.xDisconnect = &Disconnect;
    m.xOpen = &Open;
    m.xClose = &Close;
    m.xFilter = &Filter;
    m.xNext = &Next;
    m.xEof = &Eof;
    m.xColumn = &Column;
    m.xRowid = &Rowid;
    return m;
  }
  static inline const sqlite3_module kModule = MakeModule();

  sqlite3* db_;  // not owned
};

// Writes the changes one text after the other; a text the project refuses is named.
void ApplyOneByOne(db::Connection& cnn, const Changes& changes, const TextRows& project,
                   const std::vector<Choice>& choices) {
  std::vector<vb::Variant> textValues, flagValues;
  for (size_t c = 0; c < changes.ids.size(); ++c) {
    std::string texts, flags;
    textValues.clear();
    flagValues.clear();
    for (size_t i = 0; i < choices.size(); ++i) {
      if (!changes.Changing(c, i)) continue;
      textValues.emplace_back(*changes.texts[c * changes.width + i]);
      flagValues.emplace_back(changes.flags[c * changes.width + i]);
      const std::string set = db::QuoteIdent(choices[i].key) + " = ?" + std::to_string(textValues.size());
      texts += (texts.empty() ? "" : ", ") + set;
      flags += (flags.empty() ? "" : ", ") + set;
    }
    const std::string id = "?" + std::to_string(textValues.size() + 1);
    textValues.emplace_back(static_cast<int32_t>(changes.ids[c]));
    flagValues.emplace_back(static_cast<int32_t>(changes.ids[c]));
    try {
      Run(cnn, "UPDATE TidxTexts SET " + texts + " WHERE ID = " + id, textValues);
      Run(cnn, "UPDATE TidxTextFlags SET " + flags + " WHERE TextID = " + id, flagValues);
    } catch (const vb::Error& e) {
      throw Refusal("Der Text mit der ID " + std::to_string(changes.ids[c]) + " \"" + project.names[changes.rows[c]] +
                    "\" kann nicht übernommen werden:\r\n" + e.Description());
    }
  }
}

// True when the texts' ID is their row ID (an INTEGER PRIMARY KEY): a text is then found by it
// without an index, which SQLite would otherwise take for the ID index of the table.
bool IdIsRowid(sqlite3* db) {
  const char* type = nullptr;
  int key = 0;
  return sqlite3_table_column_metadata(db, "main", "TidxTexts", "ID", &type, nullptr, nullptr, &key, nullptr) ==
             SQLITE_OK &&
         key && type && sqlite3_stricmp(type, "INTEGER") == 0;
}

// Writes the changes on the project connection (inside the caller's change): one pair of
// statements for each set of languages that change together, which writes only their columns.
void Apply(db::Connection& cnn, const Changes& changes, const TextRows& project, const std::vector<Choice>& choices) {
  std::set<std::vector<bool>> sets;
  for (size_t c = 0; c < changes.ids.size(); ++c) {
    std::vector<bool> which(choices.size());
    for (size_t i = 0; i < choices.size(); ++i) which[i] = changes.Changing(c, i);
    sets.insert(std::move(which));
  }
  if (sets.empty()) return;
  try {
    const std::string texts = IdIsRowid(cnn.Handle()) ? "UPDATE TidxTexts NOT INDEXED SET " : "UPDATE TidxTexts SET ";
    ChangesTable table(cnn.Handle(), changes);
    for (const auto& which : sets) {
      std::string textColumns, flagColumns, where;
      for (size_t i = 0; i < choices.size(); ++i) {
        const std::string n = std::to_string(i);
        where += " AND x.T" + n + (which[i] ? " IS NOT NULL" : " IS NULL");
        if (!which[i]) continue;
        const std::string col = db::QuoteIdent(choices[i].key);
        textColumns += (textColumns.empty() ? "" : ", ") + col + " = x.T" + n;
        flagColumns += (flagColumns.empty() ? "" : ", ") + col + " = x.F" + n;
      }
      const std::string from = std::string(" FROM ") + kChangesTable + " AS x WHERE ";
      db::Statement(cnn.Handle(), texts + textColumns + from + "TidxTexts.ID = x.ID" + where).Run();
      db::Statement(cnn.Handle(),
                    "UPDATE TidxTextFlags SET " + flagColumns + from + "TidxTextFlags.TextID = x.ID" + where)
          .Run();
    }
  } catch (const vb::Error&) {
    // Which text was refused is found one text after the other; the change is undone either way.
    ApplyOneByOne(cnn, changes, project, choices);
    throw;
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
    TextRows projectRows = ReadTexts(project.Get(), choices, false);
    Notes notes;
    Changes changes = Compare(projectRows, fileRows, choices, unicode, notes);
    if (notes.matched == 0)
      throw Refusal("Die Übersetzerdatenbank " + translatorPath +
                    " gehört nicht zu diesem Projekt: keiner ihrer Texte stimmt in ID und Name mit einem Text des "
                    "Projekts überein.");
    Apply(project.Get(), changes, projectRows, choices);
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
