// The export to a translator database, driven through its dialog as a person would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "support/fault_loop.h"
#include "translator/fexport_to_translator_db.h"
#include "translator/mexport_to_translator_db.h"
#include "translator/mtranslator_db.h"
#include "translator_fixture.h"

namespace translator_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What the person chooses in the export dialog.
struct Choice {
  int32_t source = 1031;
  std::vector<int32_t> targets{};
  std::vector<int32_t> helps{};
  bool unicode = true;
  std::string target{};  // empty: the proposed name
};

std::string Key(int32_t lcid) { return "L" + std::to_string(lcid); }

// Queues the person's work in the next export dialog: the choices, then OK.
void QueueExportDialog(const Choice& c) {
  ui::QueueFormScript<FExportToTranslatorDB>([c](FExportToTranslatorDB& f) {
    auto combo = f.cmbSourceLanguage();
    for (int32_t i = 0; i < combo->ListCount(); ++i)
      if (combo->ItemData(i) == c.source) combo->UserSelect(i);
    for (int32_t t : c.targets) f.lvwTargetLanguages()->UserCheck(Key(t), true);
    for (int32_t h : c.helps) f.lvwHelpLanguages()->UserCheck(Key(h), true);
    f.optToolbox_Translator(c.unicode ? 0 : 1)->UserClick();
    if (!c.target.empty()) {
      f.txtTranslatorDBName()->SelectAll();
      f.txtTranslatorDBName()->UserPaste(c.target);
    }
    f.cmdOk()->UserClick();
  });
}

class ExportTest : public TranslatorTest {
 protected:
  ExportTest() : p({1031, 1033, 1049, 1036}) {
    group = p.Group("Alarms");
    start = p.Text(group, "Start", {{1031, "Start"}, {1033, "Start"}, {1049, "\xC3\x84\xC3\xA0"}, {1036, "Démarrer"}});
    stop = p.Text(group, "Stop", {{1031, "Halt"}});
    done = p.Text(group, "Done", {{1031, "Fertig"}, {1033, "Done"}});
    p.Flags(done, 1033, CIdxTextFlags::DC).Flags(done, 1049, CIdxTextFlags::ENE).Flags(start, 1033, CIdxTextFlags::TL);
    int32_t font = p.Font("Standard");
    p.FontClass("Buttons", {{1031, font}, {1033, font}, {1049, font}, {1036, font}});
    p.Close();
    target = MTranslatorDB::ProposedTranslatorDBName(p.Path());
  }

  // `answer` answers the question whether to overwrite the file (its default is Yes).
  void Export(const Choice& c, std::optional<int32_t> answer = std::nullopt) {
    QueueExportDialog(c);
    if (answer) win::ModalService::Current().QueueAnswer(*answer);
    Editor e(p);
    MExportToTranslatorDB::ExportToTranslatorDB(p.Path(), *e.inst);
  }
  std::string Log() { return win::ModalService::Current().LogText(); }
  std::string ProjectFlags(int32_t text, int32_t lcid) {
    return Value(p.Path(), "SELECT " + Key(lcid) + " FROM TidxTextFlags WHERE TextID = " + std::to_string(text));
  }

  fixture::ProjectBuilder p;
  int32_t group = 0, start = 0, stop = 0, done = 0;
  std::string target;
};

TEST_F(ExportTest, EachLanguageGetsItsRoleInTheFile) {
  Export({.source = 1031, .targets = {1049, 1033}, .helps = {}, .unicode = false});
  ASSERT_TRUE(std::filesystem::exists(target)) << Log();
  Export({.source = 1031, .targets = {1033}, .helps = {1049}, .unicode = false});  // overwritten after the question
  const struct {
    int32_t lcid;
    const char* toolBoxAccess;  // "<none>": no row
    bool columns;
  } roles[] = {
      {1031, "0", true},        // source
      {1033, "-1", true},       // target
      {1049, "0", true},        // help
      {1036, "<none>", false},  // none
  };
  for (const auto& r : roles) {
    SCOPED_TRACE(r.lcid);
    EXPECT_EQ(Value(target, "SELECT ToolBoxAccess FROM TcfgLanguages WHERE LCID = " + std::to_string(r.lcid)),
              r.toolBoxAccess);
    for (const char* table : {"TidxTexts", "TidxTextFlags", "TidxFontClasses"})
      EXPECT_EQ(Value(target, "SELECT count(*) FROM pragma_table_info('" + std::string(table) + "') WHERE name = '" +
                                  Key(r.lcid) + "'"),
                r.columns ? "1" : "0")
          << table;
  }
  // The entries name the source for each target, in the file and in the project; the earlier
  // export's target stays pending in the project.
  EXPECT_THAT(Entries(target), ElementsAre("L1033=L1031", "UniCode=0"));
  EXPECT_THAT(Entries(p.Path()), ElementsAre("L1033=L1031", "L1049=L1031"));
  EXPECT_THAT(Log(), HasSubstr("ist schon vorhanden"));
  // Every table came with its rows; no work file is left beside the target.
  EXPECT_EQ(Value(target, "SELECT count(*) FROM TidxTexts"), "3");
  EXPECT_EQ(Value(target, "SELECT count(*) FROM TidxFontClasses"), "1");
  EXPECT_EQ(Value(target, "SELECT count(*) FROM TidxGroups"), Value(p.Path(), "SELECT count(*) FROM TidxGroups"));
  EXPECT_THAT(FilesIn(p.Folder()), ElementsAre("Project.zvs", "ProjectTranslator.zvs"));
}

TEST_F(ExportTest, TextsOfTheTargetsAreFlaggedExportedUnlessFinishedOrExcluded) {
  Export({.source = 1031, .targets = {1033, 1049}, .helps = {}, .unicode = true});
  const struct {
    int32_t text;
    int32_t lcid;
    const char* flags;
  } cases[] = {
      {start, 1033, "5"},  // TL kept, E added
      {start, 1049, "1"},  // no value before
      {stop, 1033, "1"},   // no flag row before: one is made
      {done, 1033, "32"},  // finished
      {done, 1049, "64"},  // not to be exported
      {start, 1031, ""},   // the source is not flagged
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectFlags(c.text, c.lcid), c.flags) << c.text << " " << c.lcid;
  // The file carries the flags as they were before the export.
  EXPECT_EQ(Value(target, "SELECT L1033 FROM TidxTextFlags WHERE TextID = " + std::to_string(start)), "4");
  EXPECT_EQ(Value(target, "SELECT count(*) FROM TidxTextFlags"), "2");
}

TEST_F(ExportTest, TheConversionGivesUnicodeAndWithoutItTheStoredForm) {
  // A language left out of the file may hold a text in no stored form: its column goes unread.
  p.Exec("UPDATE TidxTexts SET L1036 = 'Д' WHERE ID = ?1", {start}).Close();
  Export({.source = 1031, .targets = {1049}, .helps = {1033}, .unicode = true});
  EXPECT_EQ(Value(target, "SELECT L1049 FROM TidxTexts WHERE ID = " + std::to_string(start)), "Да");
  EXPECT_EQ(Value(target, "SELECT L1031 FROM TidxTexts WHERE ID = " + std::to_string(start)), "Start");
  EXPECT_THAT(Entries(target), ElementsAre("L1049=L1031", "UniCode=1"));
  // The converted rows are the project's rows otherwise, with their index entries and counter.
  for (const char* sql :
       {"SELECT group_concat(ID || '|' || ParentID || '|' || Name || '|' || Type || '|' || ifnull(Description, '-') "
        "|| '|' || ifnull(ParamNames, '-') || '|' || ifnull(L1033, '-'), ';') FROM (SELECT * FROM TidxTexts ORDER BY "
        "ID)",
        "SELECT group_concat(ID, ';') FROM (SELECT ID FROM TidxTexts INDEXED BY \"TidxTexts.PIDName\" ORDER BY "
        "ParentID, Name)",
        "SELECT seq FROM sqlite_sequence WHERE name = 'TidxTexts'"}) {
    EXPECT_THAT(Value(p.Path(), sql), ::testing::Not(::testing::AnyOf("<error>", "<none>", ""))) << sql;
    EXPECT_EQ(Value(target, sql), Value(p.Path(), sql)) << sql;
  }
  EXPECT_EQ(Value(target, "PRAGMA integrity_check"), "ok");
  Export({.source = 1031, .targets = {1049}, .helps = {1033}, .unicode = false});
  EXPECT_EQ(Value(target, "SELECT L1049 FROM TidxTexts WHERE ID = " + std::to_string(start)), "\xC3\x84\xC3\xA0");
  EXPECT_THAT(Entries(target), ElementsAre("L1049=L1031", "UniCode=0"));
}

// Bad input: a clear message, the project and an old file at the target as they were, nothing
// half written beside them.
TEST_F(ExportTest, RefusedExportsChangeNothing) {
  Export({.source = 1031, .targets = {1033}, .helps = {}, .unicode = false});
  const std::string oldFile = fixture::TempFolder::Read(target);
  const std::string folder = (p.Folder() / "sub.zvs").string();
  std::filesystem::create_directory(folder);
  const std::string junk = (p.Folder() / "notes.zvs").string();
  std::ofstream(junk) << "a text file, no database";
  // Another project open in the studio, and a program that holds the old file.
  fixture::ProjectBuilder other({1031}, {.fileName = "Other.zvs"});
  other.Close();
  auto otherOpen = db::Connection::Create();
  otherOpen->Open(other.ConnectionString());
  sqlite3* holder = nullptr;
  fixture::TempFolder registry("registry");
  struct Case {
    const char* what;
    std::function<void()> arrange;
    Choice choice;
    const char* message;
    std::optional<int32_t> answer = std::nullopt;  // to the overwrite question
  };
  Case cases[] = {
      {"declined overwrite", [] {}, {.targets = {1033}}, "Die Datenbank wurde nicht erzeugt", win::vbNo},
      {"the project file", [] {}, {.targets = {1033}, .target = p.Path()}, "Projektdatei"},
      {"the template", [] {}, {.targets = {1033}, .target = MTranslatorDB::TemplatePath()}, "Vorlage"},
      {"a folder", [] {}, {.targets = {1033}, .target = folder}, "ist ein Ordner"},
      {"no database", [] {}, {.targets = {1033}, .target = junk}, "keine Datenbank"},
      {"a capital extension",
       [] {},
       {.targets = {1033}, .target = target.substr(0, target.size() - 3) + "ZVS"},
       "muss auf \".zvs\" enden"},
      {"a stored text in no stored form",
       [&] { p.Exec("UPDATE TidxTexts SET L1049 = 'Д' WHERE ID = ?1", {start}).Close(); },
       {.targets = {1049}},
       "kann nicht in Unicode gewandelt werden"},
      {"another open database", [] {}, {.targets = {1033}, .target = other.Path()}, "bereits geöffnet"},
      {"a file another program holds",
       [&] {
         sqlite3_open(target.c_str(), &holder);
         sqlite3_exec(holder, "BEGIN; SELECT count(*) FROM TidxTexts;", nullptr, nullptr, nullptr);
       },
       {.targets = {1033}},
       "im Zugriff"},
      {"a table missing",
       [&] {
         sqlite3_close_v2(holder);
         p.Exec("DROP TABLE TidxForms").Close();
       },
       {.targets = {1033}},
       "TidxForms"},
      // The file is complete and the project's side fails: its entries and flags are undone.
      {"the project refusing the flags",
       [&] {
         p.Exec("CREATE TABLE TidxForms (ID COUNTER PRIMARY KEY, Name TEXT(50))").Close();
         p.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON TidxTextFlags BEGIN SELECT RAISE(ABORT, 'flags refused'); END")
             .Close();
       },
       {.targets = {1033, 1049}, .unicode = false},
       "flags refused"},
      {"a missing template",
       [&] {
         win::SetRegistryFilePath((registry.Path() / "registry.ini").string());
         win::RegWriteValue(win::HKEY_LOCAL_MACHINE, MTranslatorDB::kVersionKey, "Path",
                            vb::Variant((registry.Path() / "gone").string()));
       },
       {.targets = {1033}},
       "Die Übersetzerdatenbank konnte nicht erstellt werden\r\nDie Vorlage"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::ModalService::Current().ClearLog();
    c.arrange();
    const std::string before = Dump(p.Path());
    Export(c.choice, c.answer);
    // A dialog that refuses the path keeps it open; the person then cancels.
    EXPECT_THAT(Log(), HasSubstr(c.message));
    EXPECT_EQ(Dump(p.Path()), before);
    EXPECT_EQ(fixture::TempFolder::Read(target), oldFile);
    EXPECT_EQ(FilesIn(p.Folder()).size(), 4u) << ::testing::PrintToString(FilesIn(p.Folder()));
    win::ModalService::Current().Reset();
  }
  win::ResetRegistry();
}

// A target that is no regular file (a pipe, a link to a device) is refused like a folder, and stays
// what it was: the export would otherwise move its database over it without asking.
TEST_F(ExportTest, ATargetThatIsNoRegularFileIsRefused) {
  const std::filesystem::path pipe = p.Folder() / "pipe.zvs", device = p.Folder() / "device.zvs";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", device);
  for (const auto& path : {pipe, device}) {
    SCOPED_TRACE(path.string());
    win::ModalService::Current().ClearLog();
    const std::string before = Dump(p.Path());
    Export({.targets = {1033}, .target = path.string()});
    EXPECT_THAT(Log(), HasSubstr(path.string() + " ist keine gewöhnliche Datei."));
    EXPECT_EQ(Dump(p.Path()), before);
    win::ModalService::Current().Reset();
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_TRUE(std::filesystem::is_symlink(device));
}

// The export called without the dialog's OK (as code may call it): without a target language
// nothing is written.
TEST_F(ExportTest, AnExportWithoutTargetLanguagesWritesNothing) {
  Editor e(p);
  FExportToTranslatorDB dialog;
  ASSERT_TRUE(MExportToTranslatorDB::InitExportDialog(p.Path(), dialog));
  dialog.lvwHelpLanguages()->FindItem("L1033")->SetChecked(true);
  const std::string before = Dump(p.Path());
  EXPECT_FALSE(MExportToTranslatorDB::ExportTranslations(p.Path(), dialog, target, *e.inst));
  EXPECT_THAT(Log(), HasSubstr("mindestens eine Sprache als Übersetzungssprache"));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(Dump(p.Path()), before);
  dialog.Unload();
}

// What an export killed on its way left beside the target is settled by the next run for that
// target: with the killed run's record in the project its new file stays, without it the old file
// returns (or the new one goes); its work files go. Names of other targets, of running processes
// and of any other form stay.
TEST_F(ExportTest, WhatAKilledExportLeftBesideTheTargetIsSettledByTheNextRun) {
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // a process no longer running
  const std::string dead = target + "." + std::to_string(child) + ".aB3xYz";
  const std::string running = target + "." + std::to_string(getppid()) + ".aB3xYz";
  const std::vector<std::string> others = {running, target + "." + std::to_string(child) + ".aB3xY", dead + ".bak",
                                           p.Path() + "." + std::to_string(child) + ".aB3xYz",
                                           target + "." + std::to_string(child) + "x.aB3xYz"};
  auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  struct Case {
    const char* what;
    const char* marker;                  // ".old" (holding the old file) or ".new"
    bool recorded;                       // the killed run's project change was committed
    bool moved;                          // its work file had moved over the target
    std::optional<std::string> settled;  // the target afterwards (nullopt: no file)
  };
  const Case cases[] = {
      {"killed before the move", ".old", false, false, "old"},
      {"killed after the move, before the commit", ".old", false, true, "old"},
      {"killed after the commit", ".old", true, true, "new"},
      {"no old file, killed before the move", ".new", false, false, std::nullopt},
      {"no old file, killed after the move, before the commit", ".new", false, true, std::nullopt},
      {"no old file, killed after the commit", ".new", true, true, "new"},
  };
  auto project = db::Connection::Create();
  project->Open(p.ConnectionString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.recorded) MTranslatorDB::StagedTranslatorDB(target, dead).Record(*project);
    std::filesystem::remove(target);
    if (std::string(c.marker) == ".old") {
      write(target, "old");
      std::filesystem::create_hard_link(target, dead + ".old");
    } else {
      write(dead + ".new", "");
    }
    if (c.moved) {
      std::filesystem::remove(target);
      write(target, "new");
    } else {
      write(dead, "new");
      write(dead + "-journal", "journal");
      write(dead + ".zvcopy~", "template");  // the template's copy on its way in
    }
    for (const auto& o : others) write(o, "other");

    MTranslatorDB::RecoverTranslatorDB(target, *project);
    if (c.settled) {
      EXPECT_EQ(fixture::TempFolder::Read(target), *c.settled);
    } else {
      EXPECT_FALSE(std::filesystem::exists(target));
    }
    for (const char* suffix : {"", "-journal", ".zvcopy~", ".old", ".new"})
      EXPECT_FALSE(std::filesystem::exists(dead + suffix)) << suffix;
    for (const auto& o : others) EXPECT_EQ(fixture::TempFolder::Read(o), "other") << o;
    EXPECT_EQ(Value(p.Path(), "SELECT count(*) FROM ZVConfigEntries WHERE Section = 'ZVTranslatorRuns'"), "0");
  }
  project->Close();
}

// The export refused at each of its writes in turn (the translator file's and the project's), to a
// new file and over an old one: every time the project stays as it was, the old file stays (or no
// file appears), no work file is left, and the person is told that nothing was made. The removal
// of the run's record after the commit alone may fail: the export is made, and the record goes with
// a later run.
TEST_F(ExportTest, AnExportRefusedAtAnyWriteChangesNothing) {
  const Choice choice{.source = 1031, .targets = {1033, 1049}, .helps = {1036}, .unicode = true};
  fixture::TempFolder saved("saved");
  for (bool overOld : {false, true}) {
    SCOPED_TRACE(overOld ? "over an old file" : "a new file");
    if (overOld) Export({.targets = {1049}});
    const std::optional<std::string> oldFile =
        overOld ? std::optional(fixture::TempFolder::Read(target)) : std::nullopt;
    const auto files = FilesIn(p.Folder());
    const std::string project = saved.PathOf("project.zvs");
    std::filesystem::copy_file(p.Path(), project, std::filesystem::copy_options::overwrite_existing);
    fixture::FaultLoop loop(p.Path());
    loop.PassOver([&](const fixture::Refusal& r) {
      if (r.write != "DELETE on ZVConfigEntries" || Log().find("nicht erzeugt") != std::string::npos) return false;
      EXPECT_EQ(ProjectFlags(stop, 1049), std::to_string(CIdxTextFlags::E)) << r;
      EXPECT_EQ(Value(target, "SELECT L1049 FROM TidxTexts WHERE Name = 'Stop'"), "") << r;
      auto made = files;
      if (!oldFile) made.push_back(std::filesystem::path(target).filename().string());
      std::sort(made.begin(), made.end());
      EXPECT_EQ(FilesIn(p.Folder()), made) << r;
      // The next run starts from the project and the file as they were.
      std::filesystem::copy_file(project, p.Path(), std::filesystem::copy_options::overwrite_existing);
      if (oldFile) {
        std::ofstream(target, std::ios::binary | std::ios::trunc) << *oldFile;
      } else {
        std::filesystem::remove(target);
      }
      return true;
    });
    std::vector<std::string> writes;
    const int refused = loop.Run(
        [&] {
          win::ModalService::Current().ClearLog();
          Export(choice);
        },
        [&](const fixture::Refusal& r) {
          writes.push_back(r.write);
          EXPECT_FALSE(r.raised) << r;
          EXPECT_THAT(Log(), HasSubstr("Die Datenbank wurde nicht erzeugt")) << r;
          if (oldFile) {
            EXPECT_EQ(fixture::TempFolder::Read(target), *oldFile) << r;
          } else {
            EXPECT_FALSE(std::filesystem::exists(target)) << r;
          }
          EXPECT_EQ(FilesIn(p.Folder()), files) << r;
        });
    EXPECT_GT(refused, 0);
    for (const char* w : {"INSERT on TidxTexts", "UPDATE on TidxTextFlags", "INSERT on ZVConfigEntries", "COMMIT"})
      EXPECT_THAT(writes, ::testing::Contains(w));
    EXPECT_EQ(ProjectFlags(stop, 1049), std::to_string(CIdxTextFlags::E));
    EXPECT_EQ(Value(target, "SELECT L1049 FROM TidxTexts WHERE Name = 'Stop'"), "");
    EXPECT_EQ(Value(p.Path(), "SELECT count(*) FROM ZVConfigEntries WHERE Section = 'ZVTranslatorRuns'"), "0");
  }
}

}  // namespace
}  // namespace translator_test
