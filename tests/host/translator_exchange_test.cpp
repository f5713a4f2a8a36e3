// The translator exchange driven through the studio: the editor's translator command, its windows
// worked in as a person works in them, and the translator's file changed with SQLite in between.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/stored_text.h"
#include "zvstudio_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using zvstudio_test::Outcome;
using zvstudio_test::Zvstudio;
namespace fs = std::filesystem;

// Runs statements on a database file as a translator's tool would.
void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

// One value ("<null>" for Null, "<none>" without a row).
std::string One(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string out = "<error>";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    if (sqlite3_step(st) == SQLITE_ROW) {
      auto p = sqlite3_column_text(st, 0);
      out = p ? std::string(reinterpret_cast<const char*>(p)) : "<null>";
    } else {
      out = "<none>";
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

std::string Text(const fs::path& file, const std::string& name, const std::string& column) {
  return One(file, "SELECT " + column + " FROM TidxTexts WHERE Name = '" + name + "'");
}
std::string Flags(const fs::path& file, const std::string& name, const std::string& column) {
  return One(file, "SELECT TidxTextFlags." + column +
                       " FROM TidxTextFlags JOIN TidxTexts ON TidxTexts.ID = TidxTextFlags.TextID WHERE Name = '" +
                       name + "'");
}

TEST_F(Zvstudio, TranslatorFileExportedTranslatedAndReadBack) {
  ASSERT_EQ(Studio("new Plant.zvs --demo").status, 0);
  const fs::path project = dir_ / "Plant.zvs", file = dir_ / "PlantTranslator.zvs";
  // English and Russian for a translator, from German, converted to Unicode (the default).
  Script("export.txt",
         "translator 0\n"
         "check lvwTargetLanguages L1033\n"
         "check lvwTargetLanguages L1049\n"
         "check lvwHelpLanguages L1049\n"  // taken as a target already: refused
         "press cmdOk\n");
  Outcome r = Studio("open Plant.zvs --script export.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("window [Export in Übersetzerdatenbank]"));
  EXPECT_THAT(r.out, HasSubstr("(beep)"));
  EXPECT_EQ(Flags(project, "PlantTitle", "L1033"), "1");
  EXPECT_EQ(Flags(project, "PlantTitle", "L1041"), "<null>");
  EXPECT_EQ(One(file, "SELECT count(*) FROM TcfgLanguages"), "3");

  // The translator's work; meanwhile the German of "Stop" changes in the project.
  Sql(file,
      "UPDATE TidxTexts SET L1033 = 'North sewage works', L1049 = 'Очистные сооружения «Север»' "
      "WHERE Name = 'PlantTitle';"
      "INSERT INTO TidxTextFlags (TextID, L1049) SELECT ID, 4 FROM TidxTexts WHERE Name = 'PlantTitle';");
  Sql(project, "UPDATE TidxTexts SET L1031 = 'Halt' WHERE Name = 'Stop'");

  Script("reimport.txt",
         "translator 1\n"
         "check lvwTargetLanguages L1033\n"
         "check lvwTargetLanguages L1049\n"
         "show\n"
         "press cmdOk\n"
         "translator 1\n"
         "close\n");
  r = Studio("open Plant.zvs --script reimport.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  // Both languages were offered, with German as their source.
  EXPECT_THAT(r.out, HasSubstr("[x] \"Englisch (Vereinigte Staaten)\" | Deutsch (Deutschland) {L1033}"));
  EXPECT_THAT(r.out, HasSubstr("[x] \"Russisch (Russland)\" | Deutsch (Deutschland) {L1049}"));
  EXPECT_THAT(r.out, Not(HasSubstr("message box")));
  EXPECT_EQ(Text(project, "PlantTitle", "L1033"), "North sewage works");
  EXPECT_EQ(Text(project, "PlantTitle", "L1049"),
            win::UnicodeToStored("Очистные сооружения «Север»", 1049, win::NoCodePage::UseSystem));
  // R for a translation read back, TL from the translator, DU where the source changed meanwhile.
  EXPECT_EQ(Flags(project, "PlantTitle", "L1033"), "2");
  EXPECT_EQ(Flags(project, "PlantTitle", "L1049"), "6");
  EXPECT_EQ(Flags(project, "Stop", "L1033"), "18");
  EXPECT_EQ(Text(project, "Stop", "L1033"), "Stop");
  // Nothing is pending any more: the second re-import window offered nothing.
  EXPECT_EQ(One(project, "SELECT count(*) FROM ZVConfigEntries WHERE Section = 'ZVTranslator'"), "0");
  size_t second = r.out.rfind("window [Übersetzungsdatenbank reimportieren]");
  ASSERT_NE(second, std::string::npos);
  EXPECT_THAT(r.out.substr(second), Not(HasSubstr("{L10")));
}

// A careless person: what the windows refuse is said, and neither the project nor the old file
// changes.
TEST_F(Zvstudio, TranslatorCommandsRefuseWhatTheyCannotUse) {
  ASSERT_EQ(Studio("new Plant.zvs --demo").status, 0);
  const fs::path project = dir_ / "Plant.zvs";
  std::ofstream(dir_ / "junk.zvs") << "not a database";
  Script("s.txt",
         "translator 0\n"
         "press cmdOk\n"  // no target language
         "check lvwTargetLanguages L1033\n"
         "set txtTranslatorDBName " +
             project.string() + "\n" + "press cmdOk\n" + "file " + (dir_ / "Other.ZVS").string() + "\n" +
             "press cmdChooseTargetDB\n" + "set txtTranslatorDBName " + (dir_ / "junk.zvs").string() + "\n" +
             "answer yes\n" + "press cmdOk\n" +
             "translator 1\n"
             "set txtDatabaseName " +
             (dir_ / "junk.zvs").string() + "\n" + "press cmdOk\n" +
             "translator 0\n"
             "set nosuchcontrol x\n"
             "translator 2\n");  // end of input: the open window is closed
  const std::string before = fixture::TempFolder::Read(project);
  Outcome r = Studio("open Plant.zvs --script s.txt");
  EXPECT_THAT(r.out, HasSubstr("Sie müssen mindestens eine Sprache als Übersetzungssprache auswählen"));
  EXPECT_THAT(r.out, HasSubstr("Die Projektdatei kann nicht als Übersetzerdatenbank dienen."));
  EXPECT_THAT(r.out, HasSubstr("(beep)"));
  EXPECT_THAT(r.out, HasSubstr("junk.zvs ist keine Datenbank und wird nicht überschrieben."));
  EXPECT_THAT(r.out, HasSubstr("junk.zvs kann nicht geöffnet werden"));
  EXPECT_THAT(r.out, HasSubstr("Reimportieren der gewählten Datenbankinformationen fehlgeschlagen"));
  EXPECT_THAT(r.out, HasSubstr("(end of input: the window is closed)"));
  EXPECT_THAT(r.err, HasSubstr("the window has no control 'nosuchcontrol'"));
  EXPECT_THAT(r.err, HasSubstr("'translator' cannot be done in a window"));
  EXPECT_EQ(r.status, 1);  // the error lines
  EXPECT_EQ(fixture::TempFolder::Read(dir_ / "junk.zvs"), "not a database");
  EXPECT_FALSE(fs::exists(dir_ / "PlantTranslator.zvs"));
  EXPECT_EQ(fixture::TempFolder::Read(project), before);
}

}  // namespace
