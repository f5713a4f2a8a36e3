/*
 * Defines the tables of a project database and creates them in SQLite. The definitions are built
 * on first use and then shared; a table with a language template gets one extra column per
 * language when it is created. Creating a project file opens a new file, writes tables, settings,
 * language rows and an optional root group inside one savepoint, and removes the file again on
 * failure. The language column functions later change such columns in an existing database and
 * accept only names made of L and a decimal locale ID.
 */
#include "model/schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/studio/config_table.h"
#include "platform/vb/strings.h"

namespace schema {

using db::ColumnDef;
using db::IndexDef;
using db::JetType;

namespace {

// Without a default, a required column such as TextID must be given a value by every insert.
// Passing nullopt is the way to ask for that, because leaving the argument out gives a default of
// 0.
ColumnDef Long(std::string name, std::optional<int32_t> def = 0, bool required = true) {
  auto c = ColumnDef::Of(std::move(name), JetType::Long);
  c.required = required;
  if (def) c.Default(*def);
  return c;
}

ColumnDef YesNo(std::string name, bool def) {
  auto c = ColumnDef::Of(std::move(name), JetType::YesNo);
  c.required = true;
  c.Default(def);
  return c;
}

ColumnDef Name() {
  auto c = ColumnDef::Text("Name", kNameSize, true, false);
  c.noCase = true;
  return c;
}

ColumnDef FreeText(std::string name, int size = kTextSize) {
  auto c = ColumnDef::Text(std::move(name), size);
  c.unicodeCompression = true;
  return c;
}

IndexDef Index(std::string name, std::vector<std::string> columns, bool unique) {
  IndexDef d;
  d.name = std::move(name);
  d.columns = std::move(columns);
  d.unique = unique;
  return d;
}

IndexDef IdIndex() { return Index("ID", {"ID"}, true); }

std::vector<TableDef> MakeTables() {
  std::vector<TableDef> t;
  // The name L in these templates is a placeholder: CreateTable copies the template for each
  // language and puts the real column name in its place.
  ColumnDef textColumn = FreeText("L");
  ColumnDef fontIdColumn = Long("L", 0, false);
  // Neither required nor defaulted, so a language for which nothing has been set stays null.
  ColumnDef flagColumn = Long("L", std::nullopt, false);

  // The unique index covers the pair of ParentID and Name: the same name may appear under
  // different parents, but not twice under one.
  t.push_back(
      {kTidxGroups,
       {ColumnDef::Counter("ID"), Long("ParentID"), Name(), Long("Type"), YesNo("Rename", true), YesNo("Delete", true)},
       {IdIndex(), Index("PIDName", {"ParentID", "Name"}, true)},
       std::nullopt});
  // Description sits at field 4, where the editor's second split starts.
  t.push_back({kTidxTexts,
               {ColumnDef::Counter("ID"), Long("ParentID"), Name(), Long("Type"), FreeText("Description"),
                FreeText("ParamNames")},
               {IdIndex(), Index("PIDName", {"ParentID", "Name"}, true)},
               textColumn});
  // TextID is no counter here; the writer supplies the ID of the text. The unique index allows at
  // most one row per text, with the languages side by side as columns.
  t.push_back({kTidxTextFlags, {Long("TextID", std::nullopt)}, {Index("TextID", {"TextID"}, true)}, flagColumn});
  {
    auto size = ColumnDef::Of("Size", JetType::Single);
    size.required = true;
    size.Default(10);
    auto fontName = ColumnDef::Text("FontName", kFontNameSize, true, false);
    fontName.Default("Arial");
    t.push_back({kTidxFonts,
                 {ColumnDef::Counter("ID"), Name(), fontName, size, Long("CharSet"), YesNo("Italic", false),
                  YesNo("Strikethrough", false), YesNo("Underline", false), Long("Weight", 400)},
                 {IdIndex(), Index("Name", {"Name"}, true)},
                 std::nullopt});
  }
  // The language columns of this table hold numbers, not text, so one class can name a different
  // font ID for each language.
  t.push_back(
      {kTidxFontClasses, {ColumnDef::Counter("ID"), Name()}, {IdIndex(), Index("Name", {"Name"}, true)}, fontIdColumn});
  // Neither index is unique: a text may have several controls and a control several texts. Nothing
  // here stops the same pair from being stored twice.
  t.push_back({kTidxConnections,
               {Long("TextID", std::nullopt), Long("ControlID", std::nullopt)},
               {Index("TextID", {"TextID"}, false), Index("ControlID", {"ControlID"}, false)},
               std::nullopt});
  t.push_back({kTidxControls,
               {ColumnDef::Counter("ID"), Long("ParentID"), Name(), Long("ClientWidth"), Long("ClientHeight"),
                Long("FontClassID"), FreeText("FontInformation")},
               {IdIndex(), Index("ParentID", {"ParentID"}, false)},
               std::nullopt});
  t.push_back({kTidxForms, {ColumnDef::Counter("ID"), Name()}, {IdIndex()}, std::nullopt});
  {
    auto font = ColumnDef::Text("Font", kFontStringSize, true, false);
    t.push_back({kTcfgLanguages,
                 {Long("LCID", std::nullopt), Long("kbLayout"), font, YesNo("ToolBoxAccess", true)},
                 {Index("LCID", {"LCID"}, true)},
                 std::nullopt});
  }
  return t;
}

// Kept out of MakeTables because the table is optional; CreateProjectSchema adds it only when the
// alarmTable option is set.
TableDef MakeAlarmTable() {
  return {kTalaMessageOutput, {ColumnDef::Counter("ID"), Long("MessageID")}, {IdIndex()}, FreeText("L")};
}

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

std::unique_ptr<sqlite3, DbCloser> CreateFile(const std::string& path) {
  std::error_code ec;
  // Refusing an existing file also protects it from the cleanup in CreateProjectFile, which
  // deletes the path when building the schema fails.
  if (std::filesystem::exists(path, ec))
    vb::Raise(vb::err::InvalidProcedureCall, "The file '" + path + "' already exists.", "schema");
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Takes ownership before the result is checked, because SQLite usually hands out a handle even
  // when opening fails. The handle is then closed while the error raised below unwinds.
  std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (rc != SQLITE_OK) db::RaiseSqlite(raw, rc, "Cannot create '" + path + "'");
  db::RegisterSqlFunctions(raw);
  return db;
}

void CreateTable(db::Catalog& cat, const TableDef& def, const std::vector<LanguageSpec>& languages) {
  auto columns = def.columns;
  if (def.languageColumn)
    for (auto& l : languages) {
      // Works on a copy, so the shared definition keeps its placeholder. Locale 1033 gives a
      // column L1033, placed after the fixed columns in the order of the language list.
      auto c = *def.languageColumn;
      c.name = LanguageColumnName(l.lcid);
      columns.push_back(c);
    }
  cat.CreateTable(def.name, columns);
  for (auto& i : def.indexes) cat.CreateIndex(def.name, i);
}

void WriteConfigEntry(sqlite3* db, std::string_view section, std::string_view key, int32_t value) {
  db::Statement st(db, std::string("INSERT OR REPLACE INTO ") + db::QuoteIdent(studio::kConfigTableName) +
                           " (\"Section\", \"Key\", \"Value\", \"ValueType\") VALUES (?1, ?2, ?3, 3)");
  st.BindText(1, section).BindText(2, key).BindInt(3, value);
  st.Run();
}

}  // namespace

// Built on the first call and kept until the program ends, so references into the list stay valid.
const std::vector<TableDef>& ProjectTables() {
  static const std::vector<TableDef> tables = MakeTables();
  return tables;
}

const TableDef& AlarmTable() {
  static const TableDef table = MakeAlarmTable();
  return table;
}

// Also finds the alarm table, although ProjectTables does not list it. An unknown name raises an
// error, so callers always get a usable reference.
const TableDef& Table(std::string_view name) {
  for (auto& t : ProjectTables())
    if (vb::AsciiEqualsNoCase(t.name, name)) return t;
  if (vb::AsciiEqualsNoCase(AlarmTable().name, name)) return AlarmTable();
  vb::Raise(db::jet_err::ItemNotFound, "Item not found in this collection. (" + std::string(name) + ")", "schema");
}

// The counterpart of IsLanguageColumnName: 1031 becomes L1031, and that name is read back as 1031.
// Zero and negative IDs are refused because they would give names the other function rejects.
std::string LanguageColumnName(int32_t lcid) {
  if (lcid <= 0) vb::Raise(vb::err::InvalidProcedureCall, "A locale ID must be positive.", "schema");
  return "L" + std::to_string(lcid);
}

bool IsLanguageColumnName(std::string_view name, int32_t* lcid) {
  // Eleven characters are L plus ten digits, the length of the largest int32_t. A leading zero is
  // refused so that each locale has exactly one name: L1033 passes, L01033 does not.
  if (name.size() < 2 || name.size() > 11 || name[0] != 'L' || name[1] == '0') return false;  // plain decimal
  auto digits = name.substr(1);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  // Ten digits can exceed int32_t, so 64 bits are used: L9999999999 parses without overflow and is
  // then turned down by the range check.
  int64_t v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || v <= 0 || v > INT32_MAX) return false;
  // Written only on success; a caller that wants just the yes or no may pass null.
  if (lcid) *lcid = static_cast<int32_t>(v);
  return true;
}

// Each field is left-aligned and padded with blanks, so it starts at a fixed offset: the name at
// 0, 10 at 32 and 400 at 56. That makes 32 + 7 * 4 = 60 characters, which fit the buffer with
// their terminator.
std::string DefaultFontString() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-32s%-4s%-4s%-4s%-4s%-4s%-4s%-4s", "Arial", "10", "0", "0", "0", "0", "0", "400");
  return buf;
}

namespace {
void RequireLanguageColumnName(std::string_view name) {
  if (!IsLanguageColumnName(name))
    vb::Raise(vb::err::InvalidProcedureCall, "'" + std::string(name) + "' is no language column name.", "schema");
}
}  // namespace

// Both names are checked before the table is looked up, so a malformed name raises an error even
// if the table is missing. A missing table alone is no error and returns false.
bool AddLanguageColumn(db::Catalog& catalog, std::string_view table, std::string_view newColumn,
                       std::string_view templateColumn) {
  RequireLanguageColumnName(newColumn);
  RequireLanguageColumnName(templateColumn);
  auto real = catalog.FindTable(table);
  if (!real) return false;
  catalog.AddColumnLike(*real, newColumn, templateColumn);
  return true;
}

bool DropLanguageColumn(db::Catalog& catalog, std::string_view table, std::string_view column) {
  RequireLanguageColumnName(column);
  auto real = catalog.FindTable(table);
  if (!real) return false;
  catalog.DropColumn(*real, column);
  return true;
}

bool RenameLanguageColumn(db::Catalog& catalog, std::string_view table, std::string_view column,
                          std::string_view newName) {
  RequireLanguageColumnName(column);
  RequireLanguageColumnName(newName);
  auto real = catalog.FindTable(table);
  if (!real) return false;
  catalog.RenameColumn(*real, column, newName);
  return true;
}

// The language list is checked before the database is touched. An error after that leaves the
// savepoint uncommitted.
void CreateProjectSchema(sqlite3* db, const std::vector<LanguageSpec>& languages, const ProjectOptions& options) {
  if (languages.empty()) vb::Raise(vb::err::InvalidProcedureCall, "A project needs at least one language.", "schema");
  // Compares each pair once. A repeated locale would ask for two columns of the same name and
  // break the unique LCID index.
  for (size_t i = 0; i < languages.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (languages[i].lcid == languages[j].lcid)
        vb::Raise(vb::err::InvalidProcedureCall, "Language " + std::to_string(languages[i].lcid) + " is given twice.",
                  "schema");
  db::Catalog cat(db);
  // A savepoint, unlike a plain BEGIN, can also be opened while the caller already has a
  // transaction running.
  db::Transaction tx = db::Transaction::Savepoint(db);
  for (auto& t : ProjectTables()) CreateTable(cat, t, languages);
  if (options.alarmTable) CreateTable(cat, AlarmTable(), languages);
  // Has to come before WriteConfigEntry below, which inserts into this table.
  db::ExecSql(db, studio::kConfigTableDdl);
  for (auto& l : languages) {
    db::Statement st(db,
                     "INSERT INTO \"TcfgLanguages\" (\"LCID\", \"kbLayout\", \"Font\", \"ToolBoxAccess\") VALUES "
                     "(?1, ?2, ?3, ?4)");
    st.BindInt(1, l.lcid)
        .BindInt(2, l.kbLayout)
        .BindText(3, l.font.empty() ? DefaultFontString() : l.font)
        .BindInt(4, l.toolBoxAccess ? db::kYesNoTrue : 0);
    st.Run();
  }
  // Both flags are written as 0, and DeleteGroupTree refuses a tree containing a group whose
  // Delete is 0, so this group stays.
  if (options.rootGroup) {
    db::Statement st(db,
                     "INSERT INTO \"TidxGroups\" (\"ParentID\", \"Name\", \"Type\", \"Rename\", \"Delete\") "
                     "VALUES (0, ?1, 0, 0, 0)");
    st.BindText(1, kRootGroupName);
    st.Run();
  }
  // The order of the list matters: its first language is the one recorded here. The check for an
  // empty list at the top makes front() valid.
  WriteConfigEntry(db, "GLOBAL", "LCID", languages.front().lcid);
  tx.Commit();
}

void CreateProjectFile(const std::string& path, const std::vector<LanguageSpec>& languages,
                       const ProjectOptions& options) {
  // Stays outside the try block, so a refusal because the file already exists does not lead to its
  // removal.
  auto db = CreateFile(path);
  try {
    CreateProjectSchema(db.get(), languages, options);
  } catch (...) {
    // The database is closed first because Windows does not normally delete a file that is still
    // open. The error code keeps a failed removal from replacing the original exception.
    db.reset();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    throw;
  }
}

// Fills in the rest for callers that have only locale IDs: layout 0, tool box access on, and an
// empty font, which CreateProjectSchema replaces with the default font string.
void CreateProjectFile(const std::string& path, const std::vector<int32_t>& lcids, const ProjectOptions& options) {
  std::vector<LanguageSpec> langs;
  for (auto l : lcids) langs.push_back({l, 0, {}, true});
  CreateProjectFile(path, langs, options);
}

// Writes only the config table and an empty TcfgLanguages. Passing no languages loses nothing, as
// that table has no language template.
void CreateTranslatorTemplate(const std::string& path) {
  auto db = CreateFile(path);
  db::Catalog cat(db.get());
  db::ExecSql(db.get(), studio::kConfigTableDdl);
  CreateTable(cat, Table(kTcfgLanguages), {});
}

}  // namespace schema
