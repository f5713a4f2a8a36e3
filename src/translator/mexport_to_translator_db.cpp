#include "translator/mexport_to_translator_db.h"

#include <map>
#include <optional>
#include <vector>

#include "frame/cinstance.h"
#include "frame/midx_db.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "model/schema.h"
#include "platform/db/catalog.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/form.h"
#include "platform/vb/conversions.h"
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

// Every text of the file's language columns as Unicode text, in one change.
void ConvertTexts(db::Connection& file) {
  std::vector<std::string> columns;
  for (const auto& c : db::CatalogOf(file).Columns("TidxTexts"))
    if (!c.name.empty() && c.name[0] == 'L') columns.push_back(c.name);
  if (columns.empty()) return;
  std::string select = "SELECT ID";
  std::string update = "UPDATE TidxTexts SET ";
  for (size_t i = 0; i < columns.size(); ++i) {
    select += ", " + db::QuoteIdent(columns[i]);
    update += (i ? ", " : "") + db::QuoteIdent(columns[i]) + " = ?" + std::to_string(i + 1);
  }
  select += " FROM TidxTexts";
  update += " WHERE ID = ?" + std::to_string(columns.size() + 1);
  std::vector<win::LCID> locales;
  for (const auto& c : columns) locales.push_back(win::LanguageColumnLocale(c));

  // Read first, then written: the rows are not changed under a running query.
  std::vector<std::vector<vb::Variant>> changed;
  Run(file, select, {}, [&](const Row& row) {
    std::vector<vb::Variant> values(columns.size() + 1);
    bool any = false;
    for (size_t i = 0; i < columns.size(); ++i) {
      const int col = static_cast<int>(i + 1);
      values[i] = row.Value(col);
      if (row.IsNull(col) || !values[i].IsString() || values[i].AsString().empty()) continue;
      std::string unreadable;
      std::string text =
          win::StoredToUnicode(values[i].AsString(), locales[i], win::NoCodePage::UseSystem, &unreadable);
      if (!unreadable.empty())
        throw Refusal("Der Text mit der ID " + std::to_string(row.Int(0)) + " in der Spalte " + columns[i] +
                      " kann nicht in Unicode gewandelt werden: er ist nicht in der gespeicherten Form seiner Sprache "
                      "(nicht lesbar: \"" +
                      unreadable + "\").\r\nORG: " + values[i].AsString() + " CONV: " + text + " Field:" + columns[i] +
                      " ID:" + std::to_string(row.Int(0)));
      if (text != values[i].AsString()) {
        values[i] = vb::Variant(std::move(text));
        any = true;
      }
    }
    if (any) {
      values.back() = row.Value(0);
      changed.push_back(std::move(values));
    }
  });
  translator_project::Change tx(file);
  translator_sql::Repeated write(file, update);
  for (const auto& values : changed) write.Run(values);
  tx.Commit();
}

// The translator database made whole in the work file.
void FillTranslatorFile(const std::string& projectPath, const std::string& work, const ExportPlan& plan) {
  for (const char* table : MTranslatorDB::kExportedTables) db::CopyTable(projectPath, work, table, true, true, false);
  db::CopyTable(projectPath, work, MTranslatorDB::kLanguageTable, true, true, true);
  {
    auto file = translator_sql::OpenFile(work);
    SetRoles(*file, plan);
    file->Close();
  }
  StoreEntries(work, plan);
  if (plan.unicode) {
    auto file = translator_sql::OpenFile(work);
    ConvertTexts(*file);
    file->Close();
  }
}

// The project's side, written only once the file is complete: the pending entries and the flag E,
// undone when a later step fails; the file moves into place before the change is kept.
void MarkProject(const std::string& projectPath, const ExportPlan& plan, CInstance& Editinst,
                 const translator_project::ProjectConnection& connection, MTranslatorDB::StagedTranslatorDB& staged) {
  db::Connection& project = connection.Get();
  std::vector<std::string> targets;
  for (const auto& l : plan.languages)
    if (l.role == Role::Target) targets.push_back(l.key);
  translator_project::PendingEntries entries(projectPath);
  entries.Write(targets, SourceKey(plan));
  {
    translator_project::Change tx(project);
    translator_project::EnsureFlagColumns(Editinst, connection.Ptr(), projectPath);
    for (const auto& key : targets) {
      const std::string col = db::QuoteIdent(key);
      Run(project,
          "INSERT INTO TidxTextFlags (TextID) SELECT ID FROM TidxTexts WHERE NOT EXISTS "
          "(SELECT 1 FROM TidxTextFlags WHERE TidxTextFlags.TextID = TidxTexts.ID)");
      Run(project,
          "UPDATE TidxTextFlags SET " + col + " = (coalesce(" + col + ", 0) | ?1) WHERE (coalesce(" + col +
              ", 0) & ?2) = 0 AND TextID IN (SELECT ID FROM TidxTexts)",
          {vb::Variant(CIdxTextFlags::E), vb::Variant(CIdxTextFlags::DC | CIdxTextFlags::ENE)});
    }
    staged.Commit();
    tx.Commit();
  }
  staged.Finish();
  entries.Keep();
}

}  // namespace

bool ExportTranslations(const std::string& projectPath, FExportToTranslatorDB& dialog, const std::string& targetPath,
                        CInstance& Editinst) {
  return translator_project::Guarded([&] {
    ExportPlan plan = ReadDialog(dialog, targetPath);
    translator_project::ProjectConnection project(Editinst, projectPath);
    CheckPlan(plan, projectPath, project.Get());
    auto staged = MTranslatorDB::CreateTranslatorDB(plan.target);
    if (!staged) return false;  // declined, or told why already
    FillTranslatorFile(projectPath, staged->WorkPath(), plan);
    MarkProject(projectPath, plan, Editinst, project, *staged);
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
    dialog->Show(ui::vbModal, Editinst.UD.get());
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
