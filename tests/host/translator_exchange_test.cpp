// The translator exchange driven through the studio: the editor's translator command, its windows
// worked in as a person works in them, and the translator's file changed with SQLite in between.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// zvstudio started on a project with a script, in the test's registry and data folder; its pid.
pid_t SpawnScript(const fs::path& binary, const fs::path& dir, const std::string& project, const std::string& script) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("ZENTAVO_REGISTRY", (dir / "registry.ini").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(binary.c_str(), binary.c_str(), "open", project.c_str(), "--script", script.c_str(), nullptr);
    _exit(127);
  }
  return pid;
}

// A kill at any moment of an export (to a new file or over an old one) or of a re-import leaves
// the project's entries and flags and the translator file in agreement once the next run for the
// file has settled what the killed one left, and nothing of the killed run beside the file.
TEST_F(Zvstudio, TranslatorExchangeKilledAtAnyMomentLeavesProjectAndFileInAgreement) {
  ASSERT_EQ(Studio("new Base.zvs --demo").status, 0);
  Script("export.txt", "translator 0\ncheck lvwTargetLanguages L1033\nanswer yes\npress cmdOk\n");
  Script("export-old.txt", "translator 0\ncheck lvwTargetLanguages L1049\npress cmdOk\n");
  // Copies of the base: an old file at the target, and a project waiting for its re-import.
  fs::copy_file(dir_ / "Base.zvs", dir_ / "Old.zvs");
  ASSERT_EQ(Studio("open Old.zvs --script export-old.txt").status, 0);
  fs::copy_file(dir_ / "Base.zvs", dir_ / "Back.zvs");
  ASSERT_EQ(Studio("open Back.zvs --script export.txt").status, 0);
  Sql(dir_ / "BackTranslator.zvs", "UPDATE TidxTexts SET L1033 = 'translated ' || ID");
  Script("reimport.txt", "translator 1\ncheck lvwTargetLanguages L1033\npress cmdOk\n");
  struct Kind {
    const char* what;
    const char* project;  // copied with its translator file, if any
    const char* script;
  };
  const Kind kinds[] = {{"export to a new file", "Base", "export.txt"},
                        {"export over an old file", "Old", "export.txt"},
                        {"re-import", "Back", "reimport.txt"}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    auto copy = [&](const std::string& name) {
      fs::copy_file(dir_ / (std::string(kind.project) + ".zvs"), dir_ / (name + ".zvs"));
      if (fs::exists(dir_ / (std::string(kind.project) + "Translator.zvs")))
        fs::copy_file(dir_ / (std::string(kind.project) + "Translator.zvs"), dir_ / (name + "Translator.zvs"));
    };
    // The kills are spread over the time an uninterrupted run takes, and beyond it.
    const std::string whole = std::string(kind.project) + "Whole";
    copy(whole);
    auto started = std::chrono::steady_clock::now();
    pid_t pid = SpawnScript(binary_, dir_, whole + ".zvs", kind.script);
    ASSERT_GT(pid, 0);
    waitpid(pid, nullptr, 0);
    auto run = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    for (int delay = 0; delay < 7; ++delay) {
      const std::string name = std::string(kind.project) + "K" + std::to_string(delay);
      SCOPED_TRACE(name);
      const fs::path project = dir_ / (name + ".zvs"), file = dir_ / (name + "Translator.zvs");
      copy(name);
      pid = SpawnScript(binary_, dir_, project.filename().string(), kind.script);
      ASSERT_GT(pid, 0);
      usleep(static_cast<useconds_t>(run.count() * delay / 5));
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      // The next run for the file (a re-import of nothing) settles what the killed one left.
      Script("settle.txt", "translator 1\nset txtDatabaseName " + file.string() + "\npress cmdOk\n");
      Studio("open " + project.filename().string() + " --script settle.txt");
      const bool pending =
          One(project, "SELECT count(*) FROM ZVConfigEntries WHERE Section = 'ZVTranslator' AND Key = 'L1033'") == "1";
      const std::string exported = One(project, "SELECT count(*) FROM TidxTextFlags WHERE L1033 & 1 = 1");
      const std::string read = One(project, "SELECT count(*) FROM TidxTextFlags WHERE L1033 & 2 = 2");
      const std::string inFile =
          One(file, "SELECT count(*) FROM ZVConfigEntries WHERE Section = 'ZVTranslator' AND Key = 'L1033'");
      if (std::string(kind.script) == "reimport.txt") {
        // Before: pending, flagged exported; after: read back with the translations, nothing pending.
        EXPECT_EQ(exported != "0", pending) << exported;
        EXPECT_EQ(read != "0", !pending) << read;
        EXPECT_EQ(One(project, "SELECT count(*) FROM TidxTexts WHERE L1033 LIKE 'translated %'") != "0", !pending);
      } else {
        EXPECT_EQ(exported != "0", pending) << exported;
        EXPECT_EQ(inFile == "1", pending) << inFile;  // the new file with the project's change
        if (!pending && std::string(kind.project) == "Old") {
          EXPECT_EQ(One(file, "SELECT count(*) FROM ZVConfigEntries WHERE Section = 'ZVTranslator' AND Key = 'L1049'"),
                    "1");  // the old file, as it was
        }
        if (!pending && std::string(kind.project) == "Base") {
          EXPECT_FALSE(fs::exists(file));
        }
      }
      for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_NE(e.path().filename().string().rfind(file.filename().string() + ".", 0), 0u) << e.path();
    }
  }
}

}  // namespace
