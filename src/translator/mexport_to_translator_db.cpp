#include "translator/mexport_to_translator_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "frame/cinstance.h"
#include "frame/midx_db.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "model/schema.h"
#include "platform/db/catalog.h"
#include "platform/db/column_props.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/db/statement.h"
#include "platform/ui/form.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"
#include "platform/win/locale.h"
#include "platform/win/stored_text.h"
#include "translator/fexport_to_translator_db.h"
#include "translator/mtranslator_db.h"
#include "translator/translator_project.h"
#include "translator/translator_sql.h"

namespace MExportToTranslatorDB {
namespace {

using translator_project::Refusal;
using translator_sql::Row;
using translator_sql::Run;

enum class Role { Source, Target, Help, None };

struct Language {
  std::string key;  // the language column name, "L" & the locale ID
  int32_t lcid = 0;
  Role role = Role::None;
};

// What the hidden dialog says the export is to do.
struct ExportPlan {
  std::string target;
  int32_t source = 0;
  std::vector<Language> languages;  // every project language, in the order of the target list
  bool unicode = false;
};

ExportPlan ReadDialog(FExportToTranslatorDB& dialog, const std::string& targetPath) {
  ExportPlan plan;
  plan.target = targetPath;
  plan.source = dialog.SourceLCID();
  plan.unicode = dialog.optToolbox_Translator(0)->Value();
  auto helps = dialog.lvwHelpLanguages();
  for (const auto& item : dialog.lvwTargetLanguages()->Items()) {
    Language l;
    l.key = item->Key();
    l.lcid = static_cast<int32_t>(win::LanguageColumnLocale(l.key));
    auto help = helps->FindItem(l.key);
    if (l.lcid == plan.source) {
      l.role = Role::Source;
    } else if (item->Checked()) {
      l.role = Role::Target;
    } else if (help && help->Checked()) {
      l.role = Role::Help;
    }
    plan.languages.push_back(l);
  }
  return plan;
}

std::string SourceKey(const ExportPlan& plan) { return "L" + std::to_string(plan.source); }

// Refuses what cannot be exported before anything is written.
void CheckPlan(const ExportPlan& plan, const std::string& projectPath, db::Connection& project) {
  if (std::string problem = MTranslatorDB::TranslatorPathProblem(plan.target, projectPath); !problem.empty())
    throw Refusal("Die Übersetzerdatenbank " + plan.target + " kann nicht geschrieben werden:\r\n" + problem);
  if (plan.source == 0) throw Refusal("Sie müssen eine Ausgangssprache auswählen");
  // A file without a language to translate would be handed out for nothing.
  if (std::none_of(plan.languages.begin(), plan.languages.end(),
                   [](const Language& l) { return l.role == Role::Target; }))
    throw Refusal("Sie müssen mindestens eine Sprache als Übersetzungssprache auswählen");
  db::Catalog catalog = db::CatalogOf(project);
  for (const char* table : MTranslatorDB::kExportedTables)
    if (!catalog.FindTable(table)) throw Refusal("Dem Projekt fehlt die Tabelle " + std::string(table) + ".");
  if (vb::CLng(project.ExecuteScalar("SELECT count(*) FROM TidxTexts")) == 0)
    throw Refusal("Das Projekt enthält keine Indextexte; es gibt nichts zu exportieren.");
  for (const auto& l : plan.languages)
    if ((l.role == Role::Source || l.role == Role::Target) &&
        (!schema::IsLanguageColumnName(l.key) || !catalog.FindColumn("TidxTexts", l.key)))
      throw Refusal("Die Sprache " + l.key + " hat keine Textspalte in TidxTexts.");
}

// The first TcfgLanguages row of a locale, as the export looks rows up.
constexpr const char* kFirstLanguageRow =
    "rowid = (SELECT rowid FROM TcfgLanguages WHERE LCID = ?1 ORDER BY rowid LIMIT 1)";

void SetRoles(db::Connection& file, const ExportPlan& plan) {
  translator_project::Change tx(file);
  db::Catalog catalog = db::CatalogOf(file);
  for (const auto& l : plan.languages) {
    const vb::Variant lcid(l.lcid);
    switch (l.role) {
      case Role::Source:
      case Role::Help:
        Run(file, std::string("UPDATE TcfgLanguages SET ToolBoxAccess = 0 WHERE ") + kFirstLanguageRow, {lcid});
        break;
      case Role::Target:
        Run(file, std::string("UPDATE TcfgLanguages SET ToolBoxAccess = ?2 WHERE ") + kFirstLanguageRow,
            {lcid, vb::Variant(db::kYesNoTrue)});
        break;
      case Role::None:
        Run(file, std::string("DELETE FROM TcfgLanguages WHERE ") + kFirstLanguageRow, {lcid});
        if (!schema::IsLanguageColumnName(l.key)) break;
        for (const char* table : {"TidxTextFlags", "TidxTexts", "TidxFontClasses"})
          if (auto real = catalog.FindTable(table); real && catalog.FindColumn(*real, l.key))
            schema::DropLanguageColumn(catalog, *real, l.key);
        break;
    }
  }
  tx.Commit();
}

void StoreEntries(const std::string& file, const ExportPlan& plan) {
  MTranslatorDB::ConfigFile config(file);
  if (!config.IsOpen())
    vb::Raise(vb::err::InvalidProcedureCall, "Die Konfiguration von " + file + " ist nicht lesbar.");
  for (const auto& l : plan.languages)
    if (l.role == Role::Target) config.Store(MTranslatorDB::kSection, l.key, vb::Variant(SourceKey(plan)));
  config.Store(MTranslatorDB::kSection, MTranslatorDB::kUniCodeKey,
               vb::Variant(static_cast<int16_t>(plan.unicode ? 1 : 0)));
  config.Close();
}

// What the conversion function found that cannot be converted (the first such text).
struct ConversionFailure {
  std::string message;
};

// zv_stored_to_unicode(value, locale, ID, column): a stored text of the language as Unicode text;
// Null, empty text and what is no text come back as they are. A text that is no stored form of
// its language fails the statement and leaves its description in the function's failure.
void StoredToUnicodeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || sqlite3_value_bytes(argv[0]) == 0) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  const std::string_view stored(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                static_cast<size_t>(sqlite3_value_bytes(argv[0])));
  // ASCII is the same in every ANSI code page.
  if (std::all_of(stored.begin(), stored.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  const auto lcid = static_cast<win::LCID>(sqlite3_value_int64(argv[1]));
  std::string unreadable;
  std::string text = win::StoredToUnicode(stored, lcid, win::NoCodePage::UseSystem, &unreadable);
  if (!unreadable.empty()) {
    const std::string id = std::to_string(sqlite3_value_int64(argv[2]));
    const std::string column(reinterpret_cast<const char*>(sqlite3_value_text(argv[3])));
    auto* failure = static_cast<ConversionFailure*>(sqlite3_user_data(ctx));
    failure->message = "Der Text mit der ID " + id + " in der Spalte " + column +
                       " kann nicht in Unicode gewandelt werden: er ist nicht in der gespeicherten Form seiner Sprache "
                       "(nicht lesbar: \"" +
                       unreadable + "\").\r\nORG: " + std::string(stored) + " CONV: " + text + " Field:" + column +
                       " ID:" + id;
    sqlite3_result_error(ctx, "unreadable", -1);
    return;
  }
  sqlite3_result_text64(ctx, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

constexpr const char* kStoredToUnicode = "zv_stored_to_unicode";

// The work file is no one else's until it is moved into place, and it is made durable then: its
// copies and changes need neither a journal on disk nor a flush of their own.
constexpr const char* kWorkFileSettings = "PRAGMA main.journal_mode = MEMORY; PRAGMA main.synchronous = OFF";
void WorkFileSettings(sqlite3* db) { db::ExecSql(db, kWorkFileSettings); }

// A language column the roles drop from the file (a language that is no part of the export).
bool DroppedColumn(const ExportPlan& plan, std::string_view column) {
  return std::any_of(plan.languages.begin(), plan.languages.end(), [&](const Language& l) {
    return l.role == Role::None && schema::IsLanguageColumnName(l.key) && vb::AsciiEqualsNoCase(l.key, column);
  });
}

// The texts table copied with every text of the language columns the file keeps as Unicode text,
// converted as the rows are copied (each row is written once).
void CopyTextsAsUnicode(const std::string& projectPath, const std::string& work, const ExportPlan& plan) {
  ConversionFailure failure;
  db::CopyOptions options;
  options.prepare = [&failure](sqlite3* db) {
    WorkFileSettings(db);
    // The rows passed the table's rules in the project, whose statement made the copy; a converted
    // text has at most as many characters as its stored form (one per byte), so the rules hold.
    db::ExecSql(db, "PRAGMA ignore_check_constraints = ON");
    if (sqlite3_create_function_v2(db, kStoredToUnicode, 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &failure,
                                   &StoredToUnicodeFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
      vb::Raise(vb::err::InvalidProcedureCall, "Die Wandlung in Unicode steht nicht zur Verfügung.");
  };
  options.columnExpression = [&plan](const std::string& column) -> std::string {
    if (column.empty() || column[0] != 'L' || DroppedColumn(plan, column)) return {};
    const std::string col = db::QuoteIdent(column);
    return std::string(kStoredToUnicode) + "(" + col + ", " + std::to_string(win::LanguageColumnLocale(column)) + ", " +
           db::QuoteIdent("ID") + ", " + db::SqlLiteral(vb::Variant(column)) + ")";
  };
  try {
    db::CopyTable(projectPath, work, "TidxTexts", true, true, false, options);
  } catch (const vb::Error&) {
    if (!failure.message.empty()) throw Refusal(failure.message);
    throw;
  }
}

// The translator database made whole in the work file.
void FillTranslatorFile(const std::string& projectPath, const std::string& work, const ExportPlan& plan) {
  db::CopyOptions workFile;
  workFile.prepare = &WorkFileSettings;
  for (const char* table : MTranslatorDB::kExportedTables) {
    if (plan.unicode && std::string_view(table) == "TidxTexts") {
      CopyTextsAsUnicode(projectPath, work, plan);
    } else {
      db::CopyTable(projectPath, work, table, true, true, false, workFile);
    }
  }
  db::CopyTable(projectPath, work, MTranslatorDB::kLanguageTable, true, true, true, workFile);
  {
    auto file = translator_sql::OpenFile(work);
    WorkFileSettings(file->Handle());
    SetRoles(*file, plan);
    file->Close();
  }
  StoreEntries(work, plan);
}

// True when a text may lack its flag row: both ID lists are read in order and compared, which
// is cheaper than asking for every text's row (only a whole-number TextID is a text's ID).
bool SomeTextLacksFlags(db::Connection& project) {
  std::vector<int64_t> flagged;
  Run(project, "SELECT TextID FROM TidxTextFlags ORDER BY TextID", {}, [&](const Row& row) {
    if (row.IsInteger(0)) flagged.push_back(row.Int(0));
  });
  size_t f = 0;
  bool lacking = false;
  Run(project, "SELECT ID FROM TidxTexts ORDER BY ID", {}, [&](const Row& row) {
    if (lacking) return;
    const int64_t id = row.Int(0);
    while (f < flagged.size() && flagged[f] < id) ++f;
    lacking = !row.IsInteger(0) || f == flagged.size() || flagged[f] != id;
  });
  return lacking;
}

// The project's side, written only once the file is complete: the pending entries, the flag E and
// the run's record in one transaction, which commits only after the file has moved into place (see
// StagedTranslatorDB for what a kill between the steps leaves and how the next run settles it).
void MarkProject(const ExportPlan& plan, CInstance& Editinst, const std::string& projectPath,
                 const translator_project::ProjectConnection& connection, MTranslatorDB::StagedTranslatorDB& staged) {
  db::Connection& project = connection.Get();
  std::vector<std::string> targets;
  for (const auto& l : plan.languages)
    if (l.role == Role::Target) targets.push_back(l.key);
  {
    translator_project::Change tx(project);
    translator_project::WritePendingEntries(project, targets, SourceKey(plan));
    translator_project::EnsureFlagColumns(Editinst, connection.Ptr(), projectPath);
    // One pass over the flag rows for all targets, then one insert of the rows texts lack.
    std::string set, where, columns, values;
    for (const auto& key : targets) {
      const std::string col = db::QuoteIdent(key), value = "coalesce(" + col + ", 0)";
      set += (set.empty() ? "" : ", ") + col + " = CASE WHEN (" + value + " & ?2) = 0 THEN " + value + " | ?1 ELSE " +
             col + " END";
      where += (where.empty() ? "" : " OR ") + std::string("(") + value + " & (?1 | ?2)) = 0";
      columns += ", " + col;
      values += ", ?1";
    }
    const std::initializer_list<vb::Variant> bits = {vb::Variant(CIdxTextFlags::E),
                                                     vb::Variant(CIdxTextFlags::DC | CIdxTextFlags::ENE)};
    // The flag rows are read as stored: "+" keeps SQLite from looking every text's row up instead.
    Run(project, "UPDATE TidxTextFlags SET " + set + " WHERE (" + where + ") AND +TextID IN (SELECT ID FROM TidxTexts)",
        bits);
    if (SomeTextLacksFlags(project))
      Run(project,
          "INSERT INTO TidxTextFlags (TextID" + columns + ") SELECT ID" + values +
              " FROM TidxTexts WHERE NOT EXISTS (SELECT 1 FROM TidxTextFlags WHERE TidxTextFlags.TextID = "
              "TidxTexts.ID)",
          {vb::Variant(CIdxTextFlags::E)});
    staged.Record(project);
    staged.Commit();
    tx.Commit();
  }
  staged.Finish(project);
}

}  // namespace

bool ExportTranslations(const std::string& projectPath, FExportToTranslatorDB& dialog, const std::string& targetPath,
                        CInstance& Editinst) {
  return translator_project::Guarded([&] {
    ExportPlan plan = ReadDialog(dialog, targetPath);
    translator_project::ProjectConnection project(Editinst, projectPath);
    CheckPlan(plan, projectPath, project.Get());
    MTranslatorDB::RecoverTranslatorDB(plan.target, project.Get());
    auto staged = MTranslatorDB::CreateTranslatorDB(plan.target);
    if (!staged) return false;  // declined, or told why already
    FillTranslatorFile(projectPath, staged->WorkPath(), plan);
    MarkProject(plan, Editinst, projectPath, project, *staged);
    return true;
  });
}

void ExportToTranslatorDB(const std::string& projectPath, CInstance& Editinst) {
  translator_project::Guarded([&] {
    auto dialog = std::make_shared<FExportToTranslatorDB>();
    struct Unload {
      FExportToTranslatorDB& f;
      ~Unload() { f.Unload(); }
    } unload{*dialog};
    if (!InitExportDialog(projectPath, *dialog)) {
      MTranslatorDB::Message("Initialisierung des Exportdialoges fehlgeschlagen");
      return false;
    }
    dialog->Show(ui::vbModal, Editinst.UD.lock().get());
    if (dialog->cancel) return false;
    const std::string target = dialog->txtTranslatorDBName()->Text();
    MIdxDB::MouseBusy();
    struct Normal {
      ~Normal() { MIdxDB::MouseNormal(); }
    } normal;
    if (!ExportTranslations(projectPath, *dialog, target, Editinst))
      MTranslatorDB::Message(std::string("Exportieren der gewählten Datenbankinformationen fehlgeschlagen") + "\r\n" +
                             "Die Datenbank wurde nicht erzeugt");
    return true;
  });
}

bool InitExportDialog(const std::string& projectPath, FExportToTranslatorDB& dialog) {
  try {
    FillLanguageControls(projectPath, nullptr, dialog.cmbSourceLanguage().get());
    FillLanguageControls(projectPath, dialog.lvwHelpLanguages().get(), nullptr);
    FillLanguageControls(projectPath, dialog.lvwTargetLanguages().get(), nullptr);
    dialog.txtTranslatorDBName()->SetText(MTranslatorDB::ProposedTranslatorDBName(projectPath));
    dialog.ProjectName = projectPath;
    dialog.UpdateLanguageLists();
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

void FillLanguageControls(const std::string& projectPath, ui::ListView* list, ui::ComboBox* combo) {
  auto file = translator_sql::OpenFile(projectPath, true);
  std::vector<int32_t> lcids;
  Run(*file, "SELECT LCID FROM TcfgLanguages ORDER BY rowid", {},
      [&](const Row& row) { lcids.push_back(static_cast<int32_t>(row.Int(0))); });
  file->Close();
  if (lcids.empty()) vb::Raise(db::ado_err::NoCurrentRecord, db::kNoCurrentRecordText);
  const int32_t developer = GetProjectDeveloperLCID(projectPath);
  if (list) {
    list->ClearItems();
    for (int32_t lcid : lcids) {
      auto item = list->AddItem("L" + std::to_string(lcid), GetLanguageName(lcid));
      item->SetSmallIcon(1);
      if (lcid == developer) item->SetGhosted(true);
    }
  }
  if (combo) {
    combo->Clear();
    for (int32_t lcid : lcids) {
      int32_t index = combo->AddItem(GetLanguageName(lcid));
      combo->SetItemData(index, lcid);
      if (lcid == developer) combo->SetListIndex(index);
    }
    // A developer language that is no project language: the first language is the source.
    if (combo->ListIndex() < 0 && combo->ListCount() > 0) combo->SetListIndex(0);
  }
}

std::string GetLanguageName(int32_t lcid) {
  std::string name = lcid > 0 ? win::GetLocaleInfo(static_cast<win::LCID>(lcid), win::LocaleInfoType::SLanguage) : "";
  return name.empty() ? "L" + std::to_string(lcid) : name;
}

int32_t GetProjectDeveloperLCID(const std::string& projectPath) {
  return CDBLanguages::GetDeveloperLanguage(projectPath);
}

int32_t GetAnsiCodePage(int32_t lcid) { return lcid > 0 ? win::StoredCodePage(static_cast<win::LCID>(lcid)) : 0; }

std::string ConvertToUnicode(const std::string& text, int32_t lcid) {
  return win::StoredToUnicode(text, lcid > 0 ? static_cast<win::LCID>(lcid) : 0, win::NoCodePage::UseSystem);
}

}  // namespace MExportToTranslatorDB
