#pragma once
// Small project files for tests, made from the project schema (model/schema.h).
//
//   fixture::ProjectBuilder p({1031, 1033, 1049});          // languages; the first is the developer one
//   int32_t alarms = p.Group("Alarms");                      // user text group below the root group
//   int32_t sub    = p.Group("Motors", alarms, {.rename = false});
//   int32_t sys    = p.Group("System", 0, {.type = fixture::kind::System});  // a top-level group
//   int32_t t      = p.Text(sub, "Start", {{1031, "Start"}, {1033, "Start"}, {1049, "\xC7..."}});
//   p.Flags(t, 1033, 2);                                     // TidxTextFlags.L1033 = 2
//   int32_t f  = p.Font("Standard", {.fontName = "Arial", .size = 10});
//   int32_t fc = p.FontClass("Buttons", {{1031, f}, {1033, f}});
//   int32_t fm = p.Form("Main");
//   int32_t c  = p.Control(fm, "Button1", {.width = 1200, .height = 300, .fontClassID = fc});
//   p.Link(t, c).Config("GLOBAL", "LCID", 1031);
//   open p.ConnectionString() (the project connection string) or p.Path() in the code under test.
//
// Rules:
// - The file lives in a fresh temporary folder, removed with the builder (Keep() leaves it).
// - Every call writes at once and returns the new row's ID (or the builder, for chaining), so the
//   code under test sees the rows as soon as it opens the file. Writes go through the builder's own
//   handle with the database's constraints on: a row the schema refuses makes the call throw.
// - Texts are written exactly as given: whether a test writes the stored form of texts or plain
//   text is the test's business. A language not named for a text leaves its column Null.
// - Group 0 as a parent means "the top level"; RootGroup() is the root user text group, the default
//   parent of Group().
// - The builder's own writes skip the disk flush (a test file need not survive a power cut); the
//   code under test opens the file with its own settings.
// - Raw() gives the SQLite handle for checks the builder does not offer; Scalar/Count read values.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/schema.h"
#include "platform/vb/variant.h"

struct sqlite3;

namespace fixture {

// Group kinds by TidxGroups.Type (the low 16 bits of its absolute value).
namespace kind {
inline constexpr int32_t User = 0;
inline constexpr int32_t Message = 1;
inline constexpr int32_t Archive = 2;
inline constexpr int32_t Item = 3;
inline constexpr int32_t UserAdmin = 4;
inline constexpr int32_t Log = 5;
inline constexpr int32_t Other = 6;  // a kind no grid shows ("IDXY")
inline constexpr int32_t System = 100;
inline constexpr int32_t ControlText = 104;
inline constexpr int32_t Display = 113;
}  // namespace kind

struct GroupOptions {
  int32_t type = kind::User;  // may be negative
  bool rename = true;
  bool del = true;
};

struct TextOptions {
  int32_t type = 0;
  std::optional<std::string> description{};
  std::optional<std::string> paramNames{};
};

struct FontOptions {
  std::string fontName = "Arial";
  double size = 10;
  int32_t charSet = 0;
  bool italic = false;
  bool strikethrough = false;
  bool underline = false;
  int32_t weight = 400;
};

struct ControlOptions {
  int32_t width = 1000;
  int32_t height = 300;
  int32_t fontClassID = 0;
  std::string fontInformation{};
};

struct ProjectOptions {
  bool alarmTable = false;  // also TalaMessageOutput with the language columns
  std::string fileName = "Project.zvs";
  // Full language rows (keyboard layout, font string, tool-box access); when given, they replace
  // the plain locale IDs.
  std::vector<schema::LanguageSpec> languageRows{};
};

class ProjectBuilder {
 public:
  explicit ProjectBuilder(std::vector<int32_t> languages = {1031, 1033}, ProjectOptions options = {});
  ~ProjectBuilder();
  ProjectBuilder(const ProjectBuilder&) = delete;
  ProjectBuilder& operator=(const ProjectBuilder&) = delete;

  const std::string& Path() const { return path_; }
  const std::filesystem::path& Folder() const { return folder_; }
  // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;Mode=Read|Write|Share Deny None;"
  std::string ConnectionString() const;
  static std::string ConnectionStringFor(const std::string& path);
  const std::vector<int32_t>& Languages() const { return languages_; }
  int32_t RootGroup() const { return rootGroup_; }

  // A group below `parent` (RootGroup() when not given; 0 for the top level).
  int32_t Group(const std::string& name, std::optional<int32_t> parent = std::nullopt, GroupOptions options = {});
  // A text in group `group` with its texts by locale ID.
  int32_t Text(int32_t group, const std::string& name, const std::map<int32_t, std::string>& texts = {},
               TextOptions options = {});
  // Sets a text's flag mask in one language (adds the flag row when there is none).
  ProjectBuilder& Flags(int32_t textID, int32_t lcid, int32_t mask);
  int32_t Font(const std::string& name, FontOptions options = {});
  // A font class with a font ID per locale ID (languages not named keep 0).
  int32_t FontClass(const std::string& name, const std::map<int32_t, int32_t>& fonts = {});
  int32_t Form(const std::string& name);
  int32_t Control(int32_t form, const std::string& name, ControlOptions options = {});
  ProjectBuilder& Link(int32_t textID, int32_t controlID);
  // A studio configuration entry of the project (Value stored with its Variant type).
  ProjectBuilder& Config(const std::string& section, const std::string& key, const vb::Variant& value);
  // Adds a language column to the text tables without a TcfgLanguages row, or a row without columns,
  // for tests of projects that are out of step.
  ProjectBuilder& LanguageColumnOnly(int32_t lcid);
  ProjectBuilder& LanguageRowOnly(int32_t lcid, int32_t kbLayout = 0);

  // Runs a statement with bound values ("?1", "?2", ...).
  ProjectBuilder& Exec(const std::string& sql, const std::vector<vb::Variant>& params = {});
  // The first column of the first row (Empty without a row).
  vb::Variant Scalar(const std::string& sql, const std::vector<vb::Variant>& params = {});
  int64_t Count(const std::string& table);

  // Many rows at once (a benchmark's 100,000 texts): writes between Begin and Commit are one
  // transaction. Batch does both for a scope.
  ProjectBuilder& Begin();
  ProjectBuilder& Commit();
  class Batch {
   public:
    explicit Batch(ProjectBuilder& p) : p_(p) { p_.Begin(); }
    ~Batch() {
      try {
        p_.Commit();
      } catch (...) {
        // a failed commit shows in the test's own checks
      }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ProjectBuilder& p_;
  };

  sqlite3* Raw() { return Db(); }
  // Closes the builder's handle (it reopens on the next call); the file stays.
  void Close();
  // Leaves the folder in place after the builder ends (for looking at a failed test's file).
  void Keep() { keep_ = true; }

 private:
  void Init(const std::vector<schema::LanguageSpec>& languages, const ProjectOptions& options);
  sqlite3* Db();
  int32_t Insert(const std::string& table, const std::vector<std::pair<std::string, vb::Variant>>& values);

  std::filesystem::path folder_;
  std::string path_;
  std::vector<int32_t> languages_;
  bool alarmTable_ = false;
  int32_t rootGroup_ = 0;
  sqlite3* db_ = nullptr;
  bool keep_ = false;
};

}  // namespace fixture
