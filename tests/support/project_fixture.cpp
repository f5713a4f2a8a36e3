/*
 * Creates a temporary project database and fills it through one lazily opened SQLite handle. Init
 * makes the folder and the schema file first, then reads the root group back, which opens the
 * handle. The row methods build a column list and go through Insert, Exec or Scalar, which end in
 * Run, where values are bound, one step is made and errors become exceptions. Close drops the
 * handle, and the next call that needs it opens the file again with the same settings.
 */
#include "project_fixture.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <stdexcept>

#include "platform/db/column_props.h"
#include "platform/db/connection.h"
#include "platform/studio/config_table.h"

namespace fixture {

namespace {

// `index` counts from 1, as SQLite numbers its parameters. Empty and Null are both stored as NULL,
// so reading back cannot tell them apart.
void Bind(sqlite3_stmt* st, int index, const vb::Variant& v) {
  switch (v.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
      sqlite3_bind_null(st, index);
      break;
    case vb::VarType::Boolean:
      sqlite3_bind_int(st, index, v.AsBoolean() ? db::kYesNoTrue : 0);
      break;
    case vb::VarType::Byte:
      sqlite3_bind_int(st, index, v.AsByte());
      break;
    case vb::VarType::Integer:
      sqlite3_bind_int(st, index, v.AsInteger());
      break;
    case vb::VarType::Long:
      sqlite3_bind_int(st, index, v.AsLong());
      break;
    case vb::VarType::Single:
      sqlite3_bind_double(st, index, v.AsSingle());
      break;
    case vb::VarType::Double:
      sqlite3_bind_double(st, index, v.AsDouble());
      break;
    case vb::VarType::Currency:
      sqlite3_bind_double(st, index, v.AsCurrency().ToDouble());
      break;
    case vb::VarType::Date:
      sqlite3_bind_double(st, index, v.AsDate().serial);
      break;
    case vb::VarType::String:
      // The length is passed, so zero bytes inside the text survive. SQLITE_TRANSIENT makes SQLite
      // copy the bytes, so the Variant need not outlive the call.
      sqlite3_bind_text(st, index, v.AsString().data(), static_cast<int>(v.AsString().size()), SQLITE_TRANSIENT);
      break;
    default:
      // Byte arrays are recognised by a query on the Variant, not by a case label, so they are
      // tested here before the type is refused.
      if (v.IsByteArray()) {
        auto& b = v.AsBytes();
        sqlite3_bind_blob(st, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
      throw std::invalid_argument("fixture: a value of type " + v.TypeName() + " cannot be written");
  }
}

// Goes by how SQLite stored this one value, not by the declared column type, so a Boolean written
// by Bind comes back as an integer.
vb::Variant Read(sqlite3_stmt* st, int column) {
  switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
      return vb::Null;
    case SQLITE_INTEGER: {
      auto v = sqlite3_column_int64(st, column);
      // An integer outside the 32-bit range is given as a Double: 2147483647 stays an integer,
      // 2147483648 becomes 2147483648.0.
      if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
      return static_cast<double>(v);
    }
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, column);
    case SQLITE_BLOB: {
      auto p = static_cast<const uint8_t*>(sqlite3_column_blob(st, column));
      return vb::ByteArray(p, p + sqlite3_column_bytes(st, column));
    }
    default:
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                         sqlite3_column_bytes(st, column));
  }
}

[[noreturn]] void Fail(sqlite3* db, const std::string& sql) {
  throw std::runtime_error("fixture: " + std::string(sqlite3_errmsg(db)) + " in: " + sql);
}

// Runs `sql`; gives the first column of the first row.
vb::Variant Run(sqlite3* db, const std::string& sql, const std::vector<vb::Variant>& params) {
  // One step completes an INSERT or UPDATE; a SELECT is abandoned after its first row. Only the
  // first statement in `sql` is compiled, so several need several calls.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(db, sql);
  for (size_t i = 0; i < params.size(); ++i) Bind(st, static_cast<int>(i + 1), params[i]);
  // Stays Empty when the statement gives no row. Init relies on this to notice a missing root
  // group.
  vb::Variant result;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW)
    result = Read(st, 0);
  else if (rc != SQLITE_DONE) {
    // The message is copied before finalizing, because later calls on the handle may replace it.
    std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    throw std::runtime_error("fixture: " + msg + " in: " + sql);
  }
  sqlite3_finalize(st);
  return result;
}

// Only the locale ID differs from row to row; the other fields are the same for every language.
std::vector<schema::LanguageSpec> Specs(const std::vector<int32_t>& lcids) {
  std::vector<schema::LanguageSpec> out;
  for (auto l : lcids) out.push_back({l, 0, {}, true});
  return out;
}

}  // namespace

// Given language rows win outright: `languages`, its default 1031 and 1033 included, is then
// ignored, not merged.
ProjectBuilder::ProjectBuilder(std::vector<int32_t> languages, ProjectOptions options) {
  Init(options.languageRows.empty() ? Specs(languages) : options.languageRows, options);
}

void ProjectBuilder::Init(const std::vector<schema::LanguageSpec>& languages, const ProjectOptions& options) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zvproject-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `tmpl` holds the real folder name afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("fixture: cannot make a temporary folder");
  folder_ = tmpl;
  path_ = (folder_ / options.fileName).string();
  alarmTable_ = options.alarmTable;
  for (auto& l : languages) languages_.push_back(l.lcid);
  schema::ProjectOptions po;
  po.alarmTable = options.alarmTable;
  schema::CreateProjectFile(path_, languages, po);
  // The file must exist by now, since Db() does not create one. Without such a row rootGroup_ is
  // 0, and Group() then defaults to the top level.
  auto root = Scalar("SELECT ID FROM TidxGroups WHERE Type = 0 AND ParentID = 0");
  rootGroup_ = root.IsEmpty() ? 0 : root.AsLong();
}

ProjectBuilder::~ProjectBuilder() {
  Close();
  if (!keep_) {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ec);
  }
}

std::string ProjectBuilder::ConnectionStringFor(const std::string& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Mode=Read|Write|Share Deny None;";
}

std::string ProjectBuilder::ConnectionString() const { return ConnectionStringFor(path_); }

sqlite3* ProjectBuilder::Db() {
  if (!db_) {
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      // SQLite usually hands out a handle even when opening fails; it carries the message and must
      // still be closed. Resetting db_ lets the next call try again.
      std::string msg = sqlite3_errmsg(db_);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw std::runtime_error("fixture: cannot open " + path_ + ": " + msg);
    }
    // Waits up to three seconds for a lock held by another connection, such as the code under
    // test.
    sqlite3_busy_timeout(db_, 3000);
    db::RegisterSqlFunctions(db_);  // the same text collation as the code under test
    // This setting belongs to the connection, not the file, so each reopening must repeat it.
    Run(db_, "PRAGMA synchronous = OFF", {});
  }
  return db_;
}

// Closing inside a transaction rolls it back, so rows written after Begin() are lost unless
// Commit() came first.
void ProjectBuilder::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

ProjectBuilder& ProjectBuilder::Begin() {
  Run(Db(), "BEGIN", {});
  return *this;
}

ProjectBuilder& ProjectBuilder::Commit() {
  // Autocommit is off only inside a transaction, so a Commit() without a Begin(), or after
  // Close(), does nothing and does not reopen the file.
  if (db_ && !sqlite3_get_autocommit(db_)) Run(db_, "COMMIT", {});
  return *this;
}

// Values for Name and Type give the columns "Name, Type" and the marks "?1, ?2". At least one
// value is needed, as SQL accepts no empty column list.
int32_t ProjectBuilder::Insert(const std::string& table,
                               const std::vector<std::pair<std::string, vb::Variant>>& values) {
  std::string cols, marks;
  std::vector<vb::Variant> params;
  for (auto& [name, value] : values) {
    if (!cols.empty()) {
      cols += ", ";
      marks += ", ";
    }
    cols += db::QuoteIdent(name);
    params.push_back(value);
    // The value is already in `params`, so the size is its own parameter number.
    marks += "?" + std::to_string(params.size());
  }
  Run(Db(), "INSERT INTO " + db::QuoteIdent(table) + " (" + cols + ") VALUES (" + marks + ")", params);
  return static_cast<int32_t>(sqlite3_last_insert_rowid(Db()));
}

int32_t ProjectBuilder::Group(const std::string& name, std::optional<int32_t> parent, GroupOptions options) {
  // Only an absent parent means the root group; an explicit 0 is kept.
  return Insert(schema::kTidxGroups, {{"ParentID", parent.value_or(rootGroup_)},
                                      {"Name", name},
                                      {"Type", options.type},
                                      {"Rename", options.rename},
                                      {"Delete", options.del}});
}

int32_t ProjectBuilder::Text(int32_t group, const std::string& name, const std::map<int32_t, std::string>& texts,
                             TextOptions options) {
  std::vector<std::pair<std::string, vb::Variant>> values{{"ParentID", group}, {"Name", name}, {"Type", options.type}};
  // An absent option leaves its column out of the INSERT, while an empty string that was given is
  // written.
  if (options.description) values.emplace_back("Description", *options.description);
  if (options.paramNames) values.emplace_back("ParamNames", *options.paramNames);
  for (auto& [lcid, text] : texts) values.emplace_back(schema::LanguageColumnName(lcid), text);
  return Insert(schema::kTidxTexts, values);
}

ProjectBuilder& ProjectBuilder::Flags(int32_t textID, int32_t lcid, int32_t mask) {
  auto col = db::QuoteIdent(schema::LanguageColumnName(lcid));
  // One row holds the masks of all languages. Flags(t, 1033, 2) adds it, and Flags(t, 1031, 1)
  // then updates it, leaving L1033 at 2. A mask replaces the old one; bits are not combined.
  if (Scalar("SELECT count(*) FROM TidxTextFlags WHERE TextID = ?1", {textID}).AsLong() == 0)
    Exec("INSERT INTO TidxTextFlags (TextID, " + col + ") VALUES (?1, ?2)", {textID, mask});
  else
    Exec("UPDATE TidxTextFlags SET " + col + " = ?2 WHERE TextID = ?1", {textID, mask});
  return *this;
}

int32_t ProjectBuilder::Font(const std::string& name, FontOptions o) {
  return Insert(schema::kTidxFonts, {{"Name", name},
                                     {"FontName", o.fontName},
                                     {"Size", o.size},
                                     {"CharSet", o.charSet},
                                     {"Italic", o.italic},
                                     {"Strikethrough", o.strikethrough},
                                     {"Underline", o.underline},
                                     {"Weight", o.weight}});
}

int32_t ProjectBuilder::FontClass(const std::string& name, const std::map<int32_t, int32_t>& fonts) {
  std::vector<std::pair<std::string, vb::Variant>> values{{"Name", name}};
  for (auto& [lcid, font] : fonts) values.emplace_back(schema::LanguageColumnName(lcid), font);
  return Insert(schema::kTidxFontClasses, values);
}

int32_t ProjectBuilder::Form(const std::string& name) { return Insert(schema::kTidxForms, {{"Name", name}}); }

int32_t ProjectBuilder::Control(int32_t form, const std::string& name, ControlOptions o) {
  std::vector<std::pair<std::string, vb::Variant>> values{{"ParentID", form},
                                                          {"Name", name},
                                                          {"ClientWidth", o.width},
                                                          {"ClientHeight", o.height},
                                                          {"FontClassID", o.fontClassID}};
  // Here an empty string counts as not given, unlike the optional fields of TextOptions.
  if (!o.fontInformation.empty()) values.emplace_back("FontInformation", o.fontInformation);
  return Insert(schema::kTidxControls, values);
}

ProjectBuilder& ProjectBuilder::Link(int32_t textID, int32_t controlID) {
  Insert(schema::kTidxConnections, {{"TextID", textID}, {"ControlID", controlID}});
  return *this;
}

ProjectBuilder& ProjectBuilder::Config(const std::string& section, const std::string& key, const vb::Variant& value) {
  // The type is stored beside the value because SQLite's storage loses it: Boolean, Byte and Long
  // are all bound as integers.
  Exec(std::string("INSERT OR REPLACE INTO ") + db::QuoteIdent(studio::kConfigTableName) +
           " (\"Section\", \"Key\", \"Value\", \"ValueType\") VALUES (?1, ?2, ?3, ?4)",
       {section, key, value, static_cast<int32_t>(value.Type())});
  return *this;
}

ProjectBuilder& ProjectBuilder::LanguageColumnOnly(int32_t lcid) {
  db::Catalog cat(Db());
  std::vector<const schema::TableDef*> tables;
  for (auto& t : schema::ProjectTables()) tables.push_back(&t);
  // The alarm table is in the file only when the options asked for it.
  if (alarmTable_) tables.push_back(&schema::AlarmTable());
  for (auto* t : tables) {
    if (!t->languageColumn) continue;
    // A copy is renamed, so the shared schema definition keeps its own column name.
    auto c = *t->languageColumn;
    c.name = schema::LanguageColumnName(lcid);
    cat.AddColumn(t->name, c);
  }
  return *this;
}

// Languages() still answers the list given at construction. Texts for this locale need its column,
// which is not added here.
ProjectBuilder& ProjectBuilder::LanguageRowOnly(int32_t lcid, int32_t kbLayout) {
  Insert(schema::kTcfgLanguages,
         {{"LCID", lcid}, {"kbLayout", kbLayout}, {"Font", schema::DefaultFontString()}, {"ToolBoxAccess", true}});
  return *this;
}

ProjectBuilder& ProjectBuilder::Exec(const std::string& sql, const std::vector<vb::Variant>& params) {
  Run(Db(), sql, params);
  return *this;
}

// Empty means no row, whereas a row holding NULL gives Null.
vb::Variant ProjectBuilder::Scalar(const std::string& sql, const std::vector<vb::Variant>& params) {
  return Run(Db(), sql, params);
}

int64_t ProjectBuilder::Count(const std::string& table) {
  auto v = Scalar("SELECT count(*) FROM " + db::QuoteIdent(table));
  return v.AsLong();
}

}  // namespace fixture
