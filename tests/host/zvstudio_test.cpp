// The studio host run as a program: projects made and opened, the component driven by a script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/stored_text.h"
#include "support/temp_folder.h"
#include "zvstudio_fixture.h"

namespace fs = std::filesystem;

namespace {

using zvstudio_test::Outcome;
using zvstudio_test::Zvstudio;

TEST_F(Zvstudio, OpenShowsTheEditorNodeInTheSessionLanguageAndTerminateRemovesIt) {
  ASSERT_EQ(Studio("new Plant.zvs --languages 1031,1033").status, 0);
  Script("s.txt", "tree\nterminate\ntree\nquit\n");
  struct Case {
    std::string lang;
    std::string text;
  } cases[] = {
      {"", "Sprachumschaltung <IDX0>"}, {"--lang de", "Sprachumschaltung <IDX0>"}, {"--lang en", "Index Texts <IDX0>"}};
  for (const Case& c : cases) {
    Outcome r = Studio("open Plant.zvs --script s.txt " + c.lang);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Shown on opening and by the first "tree"; gone after "terminate".
    EXPECT_EQ(Count(r.out, c.text), 2) << r.out;
    EXPECT_NE(r.out.find("terminated (0)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(the project explorer is empty)"), std::string::npos) << r.out;
  }
}

TEST_F(Zvstudio, ScriptCommandsReachTheComponent) {
  ASSERT_EQ(Studio("new Demo.zvs --demo").status, 0);
  Script("s.txt",
         "windows\n"
         "key IDX0 F6 4\n"
         "key IDX0 F6\n"
         "key IDX0 F8\n"
         "global copy [\"Plant\", 1]\n"
         "answer yes\n"
         "messages\n"
         "windows\n");
  Outcome r = Studio("open Demo.zvs --script s.txt --toolbox");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("KeyCode 0\nKeyCode 117\nKeyCode 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("=> Empty"), std::string::npos) << r.out;
  // The editor window is embedded hidden and shown by Alt+F6, in its design size in the tool box
  // (nothing to fit it to).
  size_t hidden = r.out.find("hidden 0,0 640x480\nForm frmtabgrid");
  size_t shown = r.out.find("shown 0,0 640x480\nForm frmtabgrid");
  EXPECT_NE(hidden, std::string::npos) << r.out;
  EXPECT_NE(shown, std::string::npos) << r.out;
  EXPECT_LT(hidden, shown);
}

TEST_F(Zvstudio, BadInputIsReportedAndTheStudioGoesOn) {
  std::ofstream(dir_ / "junk.zvs") << "no database";
  Script("s.txt", "tree\nclick NOPE\nfrobnicate\nanswer maybe\nglobal copy [1,\nkey IDX0 99999\nquit\n");
  struct Case {
    std::string file;
    std::string problem;
  } cases[] = {{"missing.zvs", "no such file"}, {"junk.zvs", "is not a project database"}};
  for (const Case& c : cases) {
    Outcome r = Studio("open " + c.file + " --script s.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.file + ": " + c.problem), std::string::npos) << r.err;
    // The studio kept running: the node is there and every bad command got its own line.
    EXPECT_NE(r.out.find("<IDX0>"), std::string::npos);
    EXPECT_NE(r.err.find("there is no node 'NOPE'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("unknown command 'frobnicate'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("answer:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("global: Parameters:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("key: '99999' is no key code"), std::string::npos) << r.err;
  }
}

TEST_F(Zvstudio, RegistryEntriesThatPointNowhere) {
  std::ofstream(dir_ / "registry.ini") << "[SOFTWARE\\Harvendi GmbH]\nCommon=/nowhere/at/all\n"
                                          "[SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0]\nLCID=xyz\n";
  ASSERT_EQ(Studio("new Plant.zvs").status, 0);
  Script("s.txt", "key IDX0 F1\nquit\n");
  Outcome r = Studio("open Plant.zvs --script s.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Sprachumschaltung <IDX0>"), std::string::npos) << r.out;  // a bad LCID: German
  EXPECT_NE(r.out.find("KeyCode 0"), std::string::npos) << r.out;                 // help without pages
  // The session language never changes the user's registry file.
  Outcome en = Studio("open Plant.zvs --script s.txt --lang en");
  EXPECT_NE(en.out.find("Index Texts <IDX0>"), std::string::npos) << en.out;
  EXPECT_NE(Read(dir_ / "registry.ini").find("LCID=xyz"), std::string::npos);
}

TEST_F(Zvstudio, UsageErrorsAndHelp) {
  struct Case {
    std::string args;
    int status;
  } cases[] = {{"", 2},
               {"frobnicate", 2},
               {"open", 2},
               {"open a.zvs --lang fr", 2},
               {"new", 2},
               {"new x.zvs --languages 10a", 2},
               {"--help", 0},
               {"open --help", 0},
               {"new --help", 0},
               {"demo --help", 0},
               {"open a.zvs --script missing.txt", 1},
               {"open a.zvs --script .", 1},
               {"new ''", 2},
               {"new Plant.db", 2},
               {"open Plant.db", 2}};
  for (const Case& c : cases) {
    Outcome r = Studio(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    if (c.status != 0) {
      EXPECT_EQ(Count(r.err, "\n"), 1) << c.args << "\n" << r.err;
    }
  }
  ASSERT_EQ(Studio("new Twice.zvs").status, 0);
  Outcome again = Studio("new Twice.zvs");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists already"), std::string::npos);
}

int64_t Scalar(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  int64_t v = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return v;
}

// A group tree with its fonts and font classes copied out of one project by global commands, saved
// to files, pasted into a project of other languages and changed there by command.
TEST_F(Zvstudio, AGroupTreeTravelsBetweenProjectsByGlobalCommands) {
  ASSERT_EQ(Studio("new A.zvs --demo --languages 1031,1033").status, 0);
  ASSERT_EQ(Studio("new B.zvs --languages 1033,1036").status, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "A.zvs").c_str(), &db), SQLITE_OK);
  // Every group of the tree may be deleted (the demo keeps one), so that the whole tree can go.
  EXPECT_EQ(sqlite3_exec(db, "UPDATE TidxGroups SET \"Delete\" = -1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close_v2(db);

  Script("copy.txt",
         "global copy [\"<IndexGroups>\", \"UserTexts.Plant\"] > plant.txt\n"
         "global copy \"<Fonts>\" > fonts.txt\n"
         "global copy \"<FontClasses>\" > classes.txt\n");
  Outcome copied = Studio("open A.zvs --script copy.txt");
  EXPECT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(copied.out.find("| Error"), std::string::npos) << copied.out;
  EXPECT_NE(Read(dir_ / "plant.txt").find("Plant.Pumps.Pump 1.Flow\tFlow"), std::string::npos);

  Script("paste.txt",
         "global paste [@fonts.txt, \"<Fonts>\"]\n"
         "global paste [@classes.txt, \"<FontClasses>\"]\n"
         "answer ok\n"
         "global paste [@plant.txt, \"<IndexGroups>\", \"UserTexts\"]\n"
         "global copy [\"<IndexTexts>\", \"UserTexts.Plant.Pumps.Pump 1.Flow\"]\n"
         "global rename [\"UserTexts.Plant\", \"Works\"]\n"
         "global updategroup [\"UserTexts.Works.Valves\", "
         "\"<IndexTexts>\\r\\nTidxTexts.Name\\tTidxTexts.L1033\\r\\nOpen\\tOpened\\r\\nHalf\\tHalf open\\r\\n\", 1]\n"
         "global copynonh [\"<IndexGroups>\", \"UserTexts.Works.Valves\"]\n"
         "global addlanguage [1031, 1033]\n"
         "global rename [\"UserTexts.Works\", \"a.b\"]\n"
         "messages\n");
  Outcome pasted = Studio("open B.zvs --script paste.txt");
  EXPECT_EQ(pasted.status, 0) << pasted.err;
  const fs::path b = dir_ / "B.zvs";
  // The tree three levels deep with its texts; columns paired by name, the missing German left out.
  EXPECT_EQ(Scalar(b, "SELECT count(*) FROM TidxGroups WHERE Name IN ('Works', 'Pumps', 'Pump 1', 'Pump 2', 'Valves')"),
            5);
  EXPECT_NE(pasted.out.find("Flow\t 0\tCurrent flow of the pump\tFlow\tFlow: %5.1f m³/h\t\r\n"), std::string::npos)
      << pasted.out;
  EXPECT_NE(pasted.out.find("the project has no language 1031 (TidxTexts.L1031): its values are left out"),
            std::string::npos);
  EXPECT_EQ(Count(pasted.out, "MessageBox [ZVIndextextEditor]"), 1) << pasted.out;  // after the tree only
  // Fonts with their sizes, font classes naming the pasted fonts.
  EXPECT_EQ(Scalar(b, "SELECT Size * 10 FROM TidxFonts WHERE Name = 'Title'"), 140);
  EXPECT_EQ(Scalar(b,
                   "SELECT count(*) FROM TidxFontClasses c JOIN TidxFonts f ON f.ID = c.L1033 "
                   "WHERE c.Name = 'Headings' AND f.Name = 'Title'"),
            1);
  // The update changed one text and added one; the copy after it shows both.
  EXPECT_NE(pasted.out.find("Valves.Open\tOpen\t 0\t\t\tOpened"), std::string::npos) << pasted.out;
  EXPECT_NE(pasted.out.find("Valves.Half\tHalf\t 0\t\t\tHalf open"), std::string::npos) << pasted.out;
  // The language, and a rename that breaks the rules told and refused.
  EXPECT_EQ(Scalar(b, "SELECT count(*) FROM TcfgLanguages WHERE LCID = 1031"), 1);
  EXPECT_EQ(Scalar(b, "SELECT count(*) FROM pragma_table_info('TidxTexts') WHERE name = 'L1031'"), 1);
  EXPECT_NE(pasted.out.find("| Error 5 in command rename: the new name 'a.b' holds a \".\""), std::string::npos);
  EXPECT_EQ(Count(pasted.out, "| Error"), 1) << pasted.out;

  Script("delete.txt",
         "global delete [\"<IndexGroups>\", \"UserTexts.Works\"]\nglobal delete [\"<Fonts>\", \"Title\"]\n");
  Outcome deleted = Studio("open B.zvs --script delete.txt");
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(deleted.out.find("| Error"), std::string::npos) << deleted.out;
  EXPECT_EQ(Scalar(b, "SELECT count(*) FROM TidxGroups"), 1);
  EXPECT_EQ(Scalar(b, "SELECT count(*) FROM TidxTexts"), 0);
  EXPECT_EQ(Scalar(b, "SELECT L1033 FROM TidxFontClasses WHERE Name = 'Headings'"), 0);
}

// What a careless person types: the host and the component say what is wrong and go on.
TEST_F(Zvstudio, CarelessGlobalCommandsAreToldAndChangeNothing) {
  ASSERT_EQ(Studio("new A.zvs --demo --languages 1031,1033").status, 0);
  Script("s.txt",
         "global paste @missing.txt\n"
         "global copy [\"<IndexGroups>\"] >\n"
         "global paste [\"<IndexTexts>\\r\\nTidxTexts.Name\\tTidxTexts.Nope\\r\\nx\\ty\\r\\n\", \"<IndexTexts>\", "
         "\"UserTexts.Plant\"]\n"
         "global paste [\"<IndexTexts>\\r\\nTidxTexts.Name\\r\\nx\\r\\n\", \"<IndexTexts>\", \"UserTexts.Nowhere\"]\n"
         "global updategroup [\"UserTexts.Nowhere\", \"<IndexTexts>\\r\\nTidxTexts.Name\\r\\nx\\r\\n\", 1]\n"
         "global addlanguage \"12ab\"\n"
         "global delete \"UserTexts.Plant\"\n"
         "global rename [\"UserTexts.Plant\", null]\n");
  const int64_t texts = Scalar(dir_ / "A.zvs", "SELECT count(*) FROM TidxTexts");
  Outcome r = Studio("open A.zvs --script s.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("global: cannot read the file 'missing.txt'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("global: '>' names no file for the answer"), std::string::npos) << r.err;
  for (const char* line : {"| Error 5 in command paste: the header of <IndexTexts> names 'TidxTexts.Nope', which is no "
                           "column of TidxTexts",
                           "| Error 513 in script line 2: Index text group not found: UserTexts.Nowhere",
                           "| Error 13 in command addlanguage: the new language is no whole number: '12ab'",
                           "| Error 5 in command delete: delete takes a tag and a name",
                           "| Error 13 in command rename: parameter 1 (new name) is Null"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(Count(r.out, "=> Empty"), 6) << r.out;
  EXPECT_EQ(Scalar(dir_ / "A.zvs", "SELECT count(*) FROM TidxTexts"), texts);
}

TEST_F(Zvstudio, DemoCatalogueFromTheRecipe) {
  ASSERT_EQ(Studio("new Demo.zvs --demo").status, 0);
  fs::path file = dir_ / "Demo.zvs";
  // Groups three levels below the root user group, message and system groups at the top.
  EXPECT_EQ(Scalar(file,
                   "SELECT count(*) FROM TidxGroups g JOIN TidxGroups p ON g.ParentID = p.ID "
                   "JOIN TidxGroups q ON p.ParentID = q.ID JOIN TidxGroups r ON q.ParentID = r.ID "
                   "WHERE r.ParentID = 0 AND r.Type = 0"),
            2);
  EXPECT_GT(Scalar(file, "SELECT count(*) FROM TidxGroups WHERE ParentID = 0 AND Type = 1"), 0);
  EXPECT_GT(Scalar(file, "SELECT count(*) FROM TidxGroups WHERE ParentID = 0 AND Type = 100"), 0);
  // Every text in every language; the Russian ones in their stored form.
  EXPECT_EQ(Scalar(file,
                   "SELECT count(*) FROM TidxTexts WHERE L1031 IS NULL OR L1033 IS NULL OR L1049 IS NULL "
                   "OR L1041 IS NULL"),
            0);
  std::string stop = win::UnicodeToStored("Стоп", 1049, win::NoCodePage::KeepText);
  EXPECT_EQ(Scalar(file, "SELECT count(*) FROM TidxTexts WHERE Name = 'Stop' AND L1049 = '" + stop + "'"), 1);
  EXPECT_GT(Scalar(file, "SELECT count(*) FROM TidxConnections"), 0);
  EXPECT_GT(Scalar(file, "SELECT count(*) FROM TidxControls WHERE ClientWidth > 0 AND FontClassID > 0"), 0);
  EXPECT_GT(Scalar(file, "SELECT count(*) FROM TidxFontClasses WHERE L1049 > 0"), 0);

  // Only the languages asked for.
  ASSERT_EQ(Studio("new Two.zvs --demo --languages 1033,1031").status, 0);
  EXPECT_EQ(Scalar(dir_ / "Two.zvs", "SELECT count(*) FROM TcfgLanguages"), 2);
  EXPECT_EQ(Scalar(dir_ / "Two.zvs", "SELECT count(*) FROM TidxTexts WHERE L1033 IS NULL"), 0);

  // A broken recipe is reported with its line and leaves no file.
  fs::create_directories(dir_ / "share" / "demo");
  std::ofstream(dir_ / "share" / "demo" / "demo_project.txt")
      << "languages | 1031\n# a comment\ntext | Nowhere | T | | | 1031=x\n";
  Outcome bad = Studio("new Bad.zvs --demo", "", "ZV_SHARE_DIR='" + (dir_ / "share").string() + "'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("demo recipe line 3: no group 'Nowhere'"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(dir_ / "Bad.zvs"));
}

TEST_F(Zvstudio, DemoMakesItsProjectOnceAndEndsAtTheEndOfInput) {
  Outcome first = Studio("demo");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(fs::exists(dir_ / "data" / "zentavo" / "Demo.zvs"));
  EXPECT_NE(first.out.find("created"), std::string::npos);
  EXPECT_NE(first.out.find("<IDX0>"), std::string::npos);
  Outcome second = Studio("demo", "tree\n");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out.find("created"), std::string::npos);
  EXPECT_EQ(Count(second.out, "<IDX0>"), 2);
}

// Starts zvstudio in `dir` without waiting for it; standard input from `in` (a descriptor, or
// /dev/null when -1), output thrown away.
pid_t Spawn(const fs::path& binary, const fs::path& dir, const std::vector<std::string>& args, int in = -1,
            const std::string& tmp = "") {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("ZENTAVO_REGISTRY", (dir / "registry.ini").c_str(), 1);
    if (!tmp.empty()) setenv("TMPDIR", tmp.c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(in >= 0 ? in : null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A file that cannot serve as a project is named with its fault in one line and exit status 1,
// and stays as it was; a good project in write-ahead-log mode gets no log files from the check.
TEST_F(Zvstudio, BrokenProjectFilesAreReportedInOneLineAndLeftAsTheyAre) {
  ASSERT_EQ(Studio("new Good.zvs").status, 0);
  const fs::path good = dir_ / "Good.zvs";
  const std::string bytes = Read(good);
  ASSERT_GT(bytes.size(), 8192u);
  auto copy = [&](const std::string& name, const std::string& content) { std::ofstream(dir_ / name) << content; };
  copy("Truncated.zvs", bytes.substr(0, bytes.size() / 2));
  std::string corrupt = bytes;
  for (size_t i = 4096; i < 8192; ++i) corrupt[i] = static_cast<char>(i * 7);
  copy("Corrupt.zvs", corrupt);
  Sql(dir_ / "Empty.zvs", "CREATE TABLE x (a); DROP TABLE x;");
  copy("NoTexts.zvs", bytes);
  Sql(dir_ / "NoTexts.zvs", "DROP TABLE TidxTexts;");
  copy("Renamed.zvs", bytes);
  Sql(dir_ / "Renamed.zvs", "ALTER TABLE TidxFonts RENAME COLUMN CharSet TO Charset2;");
  copy("NoLanguage.zvs", bytes);
  Sql(dir_ / "NoLanguage.zvs", "INSERT INTO TcfgLanguages (LCID, kbLayout, Font) VALUES (1049, 0, 'x');");
  ASSERT_EQ(mkfifo((dir_ / "Pipe.zvs").c_str(), 0600), 0);
  copy("ReadOnly.zvs", bytes);
  fs::permissions(dir_ / "ReadOnly.zvs", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Script("q.txt", "quit\n");
  struct Case {
    std::string file;
    std::string problem;
  } cases[] = {
      {"Truncated.zvs", "is damaged (database disk image is malformed)"},
      {"Corrupt.zvs", "is damaged ("},
      {"Empty.zvs", "is no project: it has no table TidxGroups"},
      {"NoTexts.zvs", "is no project: it has no table TidxTexts"},
      {"Renamed.zvs", "is no project: its table TidxFonts has no column CharSet"},
      {"NoLanguage.zvs", "is no project: its table TidxTexts has no column L1049 for its language 1049"},
      {"Pipe.zvs", "is not a regular file"},
      {"ReadOnly.zvs", "is read-only (the editor opens a project for writing)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string before = c.file == "Pipe.zvs" ? "" : Read(dir_ / c.file);
    Outcome r = Studio("open " + c.file + " --script q.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("zvstudio: " + c.file + ": " + c.problem, 0), 0u) << r.err;
    EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
    if (c.file != "Pipe.zvs") {
      EXPECT_EQ(Read(dir_ / c.file), before);
    }
  }

  Sql(good, "PRAGMA journal_mode=WAL;");
  fs::remove(dir_ / "Good.zvs-wal");
  fs::remove(dir_ / "Good.zvs-shm");
  const std::string wal = Read(good);
  Outcome r = Studio("open Good.zvs --script q.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read(good), wal);
  EXPECT_FALSE(fs::exists(dir_ / "Good.zvs-wal"));
  EXPECT_FALSE(fs::exists(dir_ / "Good.zvs-shm"));
}

// A kill at any moment of making a project leaves the complete project or none under its name;
// a demo project that an earlier run did not complete is made anew, and a temporary file a killed
// run left is removed by the next one.
TEST_F(Zvstudio, MakingAProjectStoppedHalfWayLeavesNoPartMadeProject) {
  auto texts = [&](const fs::path& file) { return Scalar(file, "SELECT count(*) FROM TidxTexts"); };
  // The kills are spread over the time an uninterrupted run takes, and beyond it.
  auto started = std::chrono::steady_clock::now();
  pid_t whole = Spawn(binary_, dir_, {"new", "Whole.zvs", "--demo"});
  ASSERT_GT(whole, 0);
  waitpid(whole, nullptr, 0);
  auto run = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_GT(texts(dir_ / "Whole.zvs"), 0);
  int none = 0;
  for (int delay = 0; delay < 40; ++delay) {
    fs::path file = dir_ / ("K" + std::to_string(delay) + ".zvs");
    pid_t pid = Spawn(binary_, dir_, {"new", file.filename().string(), "--demo"});
    ASSERT_GT(pid, 0);
    usleep(static_cast<useconds_t>(run.count() * delay / 25));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (fs::exists(file)) {
      EXPECT_GT(texts(file), 0) << file;
    } else {
      ++none;
    }
  }
  EXPECT_GT(none, 0);  // some kills came while the project was being made
  // What the killed runs left beside their targets goes with the next run for the same name.
  for (int delay = 0; delay < 40; ++delay) {
    std::string name = "K" + std::to_string(delay) + ".zvs";
    if (!fs::exists(dir_ / name)) {
      ASSERT_EQ(Studio("new " + name + " --demo").status, 0);
    }
  }
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();

  // A demo project that is empty or holds only the schema is made anew.
  fs::path demo = dir_ / "data" / "zentavo" / "Demo.zvs";
  fs::create_directories(demo.parent_path());
  for (bool schemaOnly : {false, true}) {
    fs::remove(demo);
    if (schemaOnly) {
      ASSERT_EQ(Studio("new " + demo.string()).status, 0);
      ASSERT_EQ(texts(demo), 0);
    } else {
      std::ofstream{demo};
    }
    Outcome r = Studio("demo");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("created"), std::string::npos) << r.out;
    EXPECT_GT(texts(demo), 0);
  }
}

// The registry copy of a --lang session that was killed is removed by the next session; the copy
// of a session still running stays.
TEST_F(Zvstudio, ARegistryCopyAKilledSessionLeftIsRemovedAtTheNextStart) {
  const fs::path tmp = dir_ / "tmp";
  fs::create_directories(tmp);
  ASSERT_EQ(Studio("new Plant.zvs").status, 0);
  auto copies = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp)) names.push_back(e.path().filename().string());
    return names;
  };
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  pid_t pid = Spawn(binary_, dir_, {"open", "Plant.zvs", "--lang", "en"}, input[0], tmp.string());
  ASSERT_GT(pid, 0);
  for (int wait = 0; wait < 500 && copies().empty(); ++wait) usleep(10000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(input[0]);
  close(input[1]);
  ASSERT_EQ(copies().size(), 1u);
  EXPECT_EQ(copies()[0].rfind("zvstudio-" + std::to_string(pid) + "-", 0), 0u) << copies()[0];
  const std::string running = "zvstudio-" + std::to_string(getpid()) + "-running";
  fs::create_directories(tmp / running);

  Script("q.txt", "quit\n");
  Outcome r = Studio("open Plant.zvs --script q.txt", "", "TMPDIR='" + tmp.string() + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(copies(), std::vector<std::string>{running});
}

}  // namespace

namespace {

// The part of the output from the line that starts with `from` up to (not including) the next line
// that starts with `to` (or the end).
std::string Section(const std::string& out, const std::string& from, const std::string& to) {
  size_t start = out.find(from);
  if (start == std::string::npos) return {};
  size_t end = out.find("\n" + to, start + 1);
  return out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

TEST_F(Zvstudio, EditorWindowShowsTheGroupsTextsTheFontGridsAndToolStatesByLevel) {
  ASSERT_EQ(Studio("new Demo.zvs --demo").status, 0);
  Script("s.txt",
         "expand IDX0\n"
         "click IDXU2/0/1/1\n"
         "dblclick IDXU2/0/1/1\n"
         "windows\n"
         "click IXFT\n"
         "grid\n"
         "click IXFC\n"
         "grid\n"
         "click IDXU2/0/1/1\n"
         "toolbar mnuIndextext\n"
         "level 2\n"
         "click IDXU2/0/1/1\n"
         "toolbar mnuIndextext\n"
         "grid\n"
         "cell 0 Name\n"
         "type Renamed\n"
         "tool mnuIndextextNew\n");
  Outcome r = Studio("open Demo.zvs --script s.txt");
  // The one refusal: the disabled command is not clicked.
  EXPECT_EQ(r.err, "zvstudio: tool: 'mnuIndextextNew' is not offered here (disabled)\n");
  // The window as a person sees it: caption, menu bar, the group's text in every language, status bar.
  // Fitted to the studio's client area (1280x900 less the 64 pixels above it).
  std::string window = Section(r.out, "shown 0,0 1280x836\n", "Grid tdbF");
  EXPECT_NE(window.find("Indextextgruppe: UserTexts.Plant"), std::string::npos) << window;
  EXPECT_NE(window.find("Band mnuMain docked"), std::string::npos) << window;
  for (const char* text : {"PlantTitle", "Kläranlage Nord", "Sewage plant north", "Status bar | Funk:"})
    EXPECT_NE(window.find(text), std::string::npos) << text << "\n" << window;
  // The font and font-class grids come to the front through their nodes.
  std::string fonts = Section(r.out, "Grid tdbF:", "Grid tdbFC:");
  EXPECT_NE(fonts.find("MS Gothic"), std::string::npos) << fonts;
  EXPECT_NE(Section(r.out, "Grid tdbFC:", "Band").find("Headings"), std::string::npos) << r.out;
  // Level 2 may not rename texts: the name column is locked and the writing commands are disabled.
  std::string before = Section(r.out, "Band mnuIndextext", "authorisation level");
  std::string after = Section(r.out.substr(r.out.find("authorisation level 2")), "Band mnuIndextext", "Grid");
  EXPECT_NE(before.find("[ ] mnuIndextextNew \"&Neu\"\n"), std::string::npos) << before;
  EXPECT_NE(after.find("[ ] mnuIndextextNew \"&Neu\" disabled\n"), std::string::npos) << after;
  EXPECT_NE(after.find("[ ] mnuIndextextCopy \"&Kopieren\"\n"), std::string::npos) << after;
  EXPECT_NE(r.out.find("col 2 Name | split 0: width 3000 at 1 | split 1: hidden | locked"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the cell takes no typing"), std::string::npos) << r.out;
}

TEST_F(Zvstudio, TextsTypedIntoTheGridAreStoredAndShownAfterReopening) {
  ASSERT_EQ(Studio("new Demo.zvs --demo").status, 0);
  // Pump 1 holds three texts; an edit ended with Enter is stored, a blank at its end kept.
  Script("edit.txt",
         "expand IDX0\nexpand IDXU1/0/0/0\nexpand IDXU2/0/1/1\nclick IDXU4/0/1/1\ndblclick IDXU4/0/1/1\n"
         "grid\ncell 0 L1033\nenter \"Flow rate \"\ncell 1 L1033\n");
  Outcome r = Studio("open Demo.zvs --script edit.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Scalar(dir_ / "Demo.zvs", "SELECT count(*) FROM TidxTexts WHERE L1033 = 'Flow rate '"), 1) << r.out;
  Script("look.txt", "expand IDX0\nexpand IDXU1/0/0/0\nexpand IDXU2/0/1/1\nclick IDXU4/0/1/1\ngrid\n");
  Outcome again = Studio("open Demo.zvs --script look.txt");
  EXPECT_NE(again.out.find("| Flow rate  "), std::string::npos) << again.out;
}

TEST_F(Zvstudio, EveryEditorWindowCommandHasItsHelp) {
  ASSERT_EQ(Studio("new Demo.zvs --demo").status, 0);
  const char* commands[] = {"rclick", "level", "toolbar", "menu",   "tool",  "grid",   "rows", "header", "cell",
                            "type",   "enter", "gridkey", "button", "hover", "resize", "font", "editor", "select"};
  std::string script;
  for (const char* c : commands) script += std::string(c) + " --help\n";
  Script("s.txt", script);
  Outcome r = Studio("open Demo.zvs --script s.txt");
  EXPECT_EQ(r.err, "");
  for (const char* c : commands) EXPECT_NE(r.out.find("\n  " + std::string(c) + " "), std::string::npos) << c;
}

TEST_F(Zvstudio, EditorWindowCommandsRefuseBadInputWithOneLineEach) {
  ASSERT_EQ(Studio("new Demo.zvs --demo").status, 0);
  struct Case {
    std::string command;
    std::string line;  // on stderr; empty: what stdout says instead
    std::string out;
  } cases[] = {
      {"tool mnuExtraStatistic", "tool: the editor window is not shown", ""},
      {"cell 99 0", "cell: the grid has no row '99'", ""},
      {"cell 0 Nope", "cell: the grid has no column 'Nope'", ""},
      {"cell 0", "cell: give a row and a column", ""},
      {"tool", "tool: a name is missing", ""},
      {"tool a b c", "tool: say tool TOOL or tool BAND TOOL", ""},
      {"tool mnuNope", "tool: the editor has no tool 'mnuNope'", ""},
      {"tool mnuFont mnuIndexGroupNew", "tool: the editor has no tool 'mnuIndexGroupNew' in 'mnuFont'", ""},
      {"tool mnuFontNew", "tool: 'mnuFontNew' is not offered here (its menu entry mnuFonts is disabled)", ""},
      {"tool mnuIndexGroupPaste", "tool: 'mnuIndexGroupPaste' is not offered here (hidden)", ""},
      {"menu mnuFonts", "menu: 'mnuFonts' is not offered here (disabled)", ""},
      {"menu mnuNope", "menu: the menu bar has no entry 'mnuNope'", ""},
      {"cell 0 Name right", "", ""},
      {"expand IDXU2/0/1/1", "", "nothing to expand: IDXU2/0/1/1 shows no children"},
      {"gridkey Bogus", "gridkey: 'Bogus' is no key", ""},
      {"gridkey Down 9", "gridkey: the shift state is 0 to 7", ""},
      {"key IDX0 Q 9", "key: the shift state is 0 to 7", ""},
      {"dblclick IDX0 extra", "dblclick: say dblclick KEY", ""},
      {"windows --al", "windows: say windows or windows --all", ""},
      {"terminate now", "terminate: takes no words", ""},
      {"tree all", "tree: takes no words", ""},
      {"messages all", "messages: takes no words", ""},
      {"translator 0 1", "translator: say 0 (export) or 1 (re-import)", ""},
      {"rows 5", "rows: the grid has 1 rows (tdbI)", ""},
      {"choose 9 L1033 Title", "choose: the grid has no row '9'", ""},
      {"type", "type: a text is missing", ""},
      {"type \"open", "type: the closing quote is missing", ""},
      {"resize 5 5", "resize: give a width and a height", ""},
      {"set txtName x", "set: no window of the editor is open", ""},
      {"editor", "editor: a text or cancel is missing", ""},
      {"level x", "level: give the authorisation level", ""},
      {"grid tdbNope", "grid: there is no grid 'tdbNope'", ""},
  };
  for (const Case& c : cases) {
    bool hiddenCase = c.command == "tool mnuExtraStatistic";
    Script("s.txt", std::string("expand IDX0\nclick IDXU2/0/1/1\n") + (hiddenCase ? "" : "dblclick IDX0\n") +
                        c.command + "\ntree\n");
    Outcome r = Studio("open Demo.zvs --script s.txt");
    if (c.line.empty()) {
      EXPECT_EQ(r.err, "") << c.command;
      EXPECT_NE(r.out.find(c.out), std::string::npos) << c.command << "\n" << r.out;
    } else {
      EXPECT_EQ(r.status, 1) << c.command;
      EXPECT_EQ(Count(r.err, "\n"), 1) << c.command << "\n" << r.err;
      EXPECT_NE(r.err.find("zvstudio: " + c.line), std::string::npos) << c.command << "\n" << r.err;
    }
    // The studio went on with the next command.
    EXPECT_NE(r.out.find("Plant <IDXU2/0/1/1>"), std::string::npos) << c.command;
  }
}

}  // namespace
