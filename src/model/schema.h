#pragma once
// The project schema: every table, column, size and index of a project file, in one place. New
// projects, the translator template and the test fixtures are all made from it.
//
// Rules:
// - Names: tables "Tidx..."/"Tcfg...", language columns "L" followed by the decimal locale ID
//   ("L1031"); a language column name is checked (LanguageColumnName/IsLanguageColumnName) before
//   it is used, and quoted in every statement.
// - Sizes and properties are enforced by the database (see platform/db/column_props.h): every Name
//   is required, 1 to 255 characters; a group's, text's, font's and font class's name is unique
//   without regard to case among its siblings (the unique indexes PIDName and Name); texts and
//   descriptions hold at most 255 characters; a language text may be empty; a font string is at
//   most 60 characters.
// - Indexes, by their Jet names: "ID" on every table with an autonumber ID; "PIDName" (ParentID,
//   Name) on TidxGroups and TidxTexts; "Name" on TidxFonts and TidxFontClasses; "TextID" on
//   TidxTextFlags (unique) and TidxConnections; "ControlID" on TidxConnections; "ParentID" on
//   TidxControls; "LCID" (unique) on TcfgLanguages.
// - A new project holds the root user text group (Type 0, ParentID 0, neither renamable nor
//   deletable), one TcfgLanguages row and one language column per language (the first one is the
//   developer language, also written as the configuration entry "GLOBAL"/"LCID"), and the studio's
//   configuration entry table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/catalog.h"

struct sqlite3;

namespace schema {

inline constexpr const char* kTidxGroups = "TidxGroups";
inline constexpr const char* kTidxTexts = "TidxTexts";
inline constexpr const char* kTidxTextFlags = "TidxTextFlags";
inline constexpr const char* kTidxFonts = "TidxFonts";
inline constexpr const char* kTidxFontClasses = "TidxFontClasses";
inline constexpr const char* kTidxConnections = "TidxConnections";
inline constexpr const char* kTidxControls = "TidxControls";
inline constexpr const char* kTidxForms = "TidxForms";
inline constexpr const char* kTcfgLanguages = "TcfgLanguages";
inline constexpr const char* kTalaMessageOutput = "TalaMessageOutput";
// The tables that hold one column per project language, in the order a language change adds,
// renames and drops their columns (TalaMessageOutput only when the project has it). The flag
// table TidxTextFlags has them too; its own object (CIdxTextFlags) keeps them in step.
inline constexpr std::array<const char*, 3> kLanguageTables = {kTidxTexts, kTidxFontClasses, kTalaMessageOutput};

inline constexpr int kNameSize = 255;
inline constexpr int kTextSize = 255;
inline constexpr int kFontStringSize = 60;
inline constexpr int kFontNameSize = 32;
inline constexpr const char* kRootGroupName = "UserTexts";
inline constexpr int32_t kDefaultDeveloperLanguage = 1031;

struct TableDef {
  std::string name;
  std::vector<db::ColumnDef> columns;  // the fixed columns, in field order
  std::vector<db::IndexDef> indexes;
  // Set for the tables that carry one column per project language: the definition each gets.
  std::optional<db::ColumnDef> languageColumn;
};

// The tables of a project file, in creation order (TalaMessageOutput not among them).
const std::vector<TableDef>& ProjectTables();
// The alarm component's message table, made only when a project has that component.
const TableDef& AlarmTable();
// A table of the schema by name (without regard to case); 3265 for a name it does not hold.
const TableDef& Table(std::string_view name);

// "L" followed by the decimal locale ID; raises 5 for an ID that is not positive.
std::string LanguageColumnName(int32_t lcid);
// True for "L" followed by decimal digits naming a positive ID ("L1031"); gives the ID.
bool IsLanguageColumnName(std::string_view name, int32_t* lcid = nullptr);

struct LanguageSpec {
  int32_t lcid = 0;
  int32_t kbLayout = 0;
  std::string font;  // font string (60 characters); empty gives a default font string
  bool toolBoxAccess = true;
};

struct ProjectOptions {
  bool alarmTable = false;  // also create TalaMessageOutput with the language columns
  bool rootGroup = true;    // add the root user text group
};

// A font string for the default editor font (Arial, 10 points, regular).
std::string DefaultFontString();

// Creates the project tables on an empty database; the first language is the developer language.
void CreateProjectSchema(sqlite3* db, const std::vector<LanguageSpec>& languages, const ProjectOptions& options = {});
// Creates a new project file at `path` (which must not exist yet) with the given languages.
void CreateProjectFile(const std::string& path, const std::vector<LanguageSpec>& languages,
                       const ProjectOptions& options = {});
void CreateProjectFile(const std::string& path, const std::vector<int32_t>& lcids, const ProjectOptions& options = {});
// Language-column changes on one table, as the language maintenance makes them. The table is
// found without regard to case; a table that does not exist is skipped (false). Column names
// must be language column names ("L" and digits; 5 otherwise). Other failures raise (a missing
// template or column 3265, a taken name 3191, a table in use 3211).
bool AddLanguageColumn(db::Catalog& catalog, std::string_view table, std::string_view newColumn,
                       std::string_view templateColumn);
bool DropLanguageColumn(db::Catalog& catalog, std::string_view table, std::string_view column);
bool RenameLanguageColumn(db::Catalog& catalog, std::string_view table, std::string_view column,
                          std::string_view newName);

// Creates the translator template: the configuration entry table and an empty TcfgLanguages with
// its ToolBoxAccess column; the exported tables are copied into it later.
void CreateTranslatorTemplate(const std::string& path);

}  // namespace schema
