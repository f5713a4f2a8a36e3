// What a careless person does to the studio: commands on an editor that never started, answers
// written over files, errors in the middle of a script. The studio says so and goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "zvstudio_fixture.h"

namespace {

using zvstudio_test::Outcome;
using zvstudio_test::Zvstudio;
namespace fs = std::filesystem;

// The first column of the first row a query on a project file gives ("(no row)" without one).
std::string FirstValue(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string value = "(no row)";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
      sqlite3_column_text(st, 0))
    value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return value;
}

TEST_F(Zvstudio, AnEditorThatDidNotStartOffersNoMenuAndRunsNoCommand) {
  std::ofstream(dir_ / "garbage.zvs") << "not a database\n";
  struct Case {
    const char* project;
    const char* reach;  // how the person gets to the options command
  } cases[] = {
      {"nothere.zvs", "tool mnuOptionOption\n"},
      {"garbage.zvs", "tool mnuOptionOption\n"},
      // The context menu is no path around it.
      {"nothere.zvs", "rclick IDX0\ntool mnuOptionOption\n"},
      {"garbage.zvs", "rclick IDX0\ntool mnuExtraStatistic\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project) + ": " + c.reach);
    Outcome r =
        Studio(std::string("open ") + c.project, std::string("dblclick IDX0\n") + c.reach + "toolbar mnuMain\n");
    // Status 1 for the project (not a crash); the script ran to its end.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("Band mnuMain"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("window ["), std::string::npos) << r.out;
    for (const char* entry : {"mnuIndexGroups", "mnuIndextexts", "mnuLanguages", "mnuExtras"}) {
      size_t at = r.out.find(std::string("[ ] ") + entry + " ");
      ASSERT_NE(at, std::string::npos) << entry << "\n" << r.out;
      EXPECT_NE(r.out.substr(at, r.out.find('\n', at) - at).find(" disabled"), std::string::npos) << entry;
    }
  }
  // A project that opens switches the menu bar on at the start.
  ASSERT_EQ(Studio("new A.zvs").status, 0);
  Outcome ok = Studio("open A.zvs", "expand IDX0\ndblclick IDX0\ntoolbar mnuMain\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  size_t extras = ok.out.find("[ ] mnuExtras ");
  ASSERT_NE(extras, std::string::npos) << ok.out;
  EXPECT_EQ(ok.out.substr(extras, ok.out.find('\n', extras) - extras).find("disabled"), std::string::npos);
}

// The translator commands, called as a studio's automation calls them, on a project the editor
// cannot open: one line each, and no window or message box opens.
TEST_F(Zvstudio, TranslatorCommandsOnAProjectThatCannotBeOpenedAreRefusedInOneLine) {
  std::ofstream(dir_ / "garbage.zvs") << "not a database\n";
  struct Case {
    const char* project;
    const char* why;
  } cases[] = {{"nothere.zvs", "no such file"}, {"garbage.zvs", "is not a project database"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    Outcome r = Studio(std::string("open ") + c.project, "translator 0\ntranslator 1\ntree\n");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string line = "zvstudio: translator: " + (dir_ / c.project).string() + ": " + c.why + "\n";
    EXPECT_EQ(Count(r.err, line), 2) << r.err;
    EXPECT_EQ(r.out.find("window ["), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("message box"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("<IDX0>"), std::string::npos) << r.out;  // the studio went on
  }
}

// What a studio printed before it was killed is in its output file: each line is written as it is
// printed, not kept in a buffer that dies with the process. (A script does not read standard
// input, whose reads would flush the output on their own.)
TEST_F(Zvstudio, OutputBeforeAKillIsKept) {
  ASSERT_EQ(Studio("new A.zvs").status, 0);
  const fs::path script = dir_ / "script.fifo", out = dir_ / "out.txt";
  ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(127);
    setenv("ZENTAVO_REGISTRY", (dir_ / "registry.ini").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(file, 1);
    dup2(file, 2);
    execl(binary_.c_str(), binary_.c_str(), "open", "A.zvs", "--script", "script.fifo", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The script stays open: the studio waits for its next command with its answers printed.
  int writer = open(script.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const std::string commands = "expand IDX0\ntree\n";
  ASSERT_EQ(write(writer, commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
  bool seen = false;
  for (int i = 0; i < 600 && !seen; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    seen = Count(Read(out), "<IDX0>") >= 2;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(writer);
  EXPECT_TRUE(seen) << Read(out);
}

// An error the editor raises in the middle of a command (a header click on the fixed split's column)
// is one error line; the commands after it run, at the prompt and in a script, and the session
// ends with status 1.
TEST_F(Zvstudio, AnErrorRaisedByACommandIsOneLineAndTheSessionGoesOn) {
  ASSERT_EQ(Studio("new A.zvs --demo").status, 0);
  const std::string commands = "expand IDX0\nclick IDXU2/0/1/1\ndblclick IDX0\nheader Name\ntree\n";
  Script("s.txt", commands);
  for (const char* how : {"stdin", "script"}) {
    SCOPED_TRACE(how);
    Outcome r = std::string(how) == "stdin" ? Studio("open A.zvs", commands) : Studio("open A.zvs --script s.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zvstudio: header: Subscript out of range\n");
    // The explorer at the start, and again from "tree" after the failed command.
    EXPECT_EQ(Count(r.out, "<IDX0>"), 2) << r.out;
  }
}

// The answer of a global command never lands on the open project or a file the studio reads,
// whatever name it is given, nor in a pipe; a file it may replace takes it whole, keeping its rights.
TEST_F(Zvstudio, AnAnswerFileIsNeverTheOpenProjectOrAPipe) {
  ASSERT_EQ(Studio("new W.zvs --demo").status, 0);
  const std::string project = Read(dir_ / "W.zvs");
  fs::create_hard_link(dir_ / "W.zvs", dir_ / "Hard.zvs");
  fs::create_symlink("W.zvs", dir_ / "Link.zvs");
  ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
  folder_.Write("old.txt", "old answer\n");
  fs::permissions(dir_ / "old.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct Case {
    const char* target;
    const char* told;  // the error line's end; "" when written
  } cases[] = {
      {"W.zvs", "'W.zvs' is the open project"},
      {"./sub/../W.zvs", "'./sub/../W.zvs' is the open project"},
      {"Hard.zvs", "'Hard.zvs' is the open project"},
      {"Link.zvs", "'Link.zvs' is the open project"},
      {"s.txt", "'s.txt' is a file the studio has open"},
      {"pipe.txt", "'pipe.txt' is not a regular file"},
      {"old.txt", ""},
      {"new.txt", ""},
  };
  fs::create_directory(dir_ / "sub");
  std::string script = "expand IDX0\n";
  for (const Case& c : cases) script += std::string("global copy \"<Fonts>\" > ") + c.target + "\n";
  Script("s.txt", script + "tree\n");
  Outcome r = Studio("open W.zvs --script s.txt");
  EXPECT_EQ(r.status, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    if (*c.told) {
      EXPECT_NE(r.err.find(std::string("zvstudio: global: the answer is not written: ") + c.told + "\n"),
                std::string::npos)
          << r.err;
    } else {
      EXPECT_NE(r.out.find(std::string("written to ") + c.target), std::string::npos) << r.out;
      EXPECT_NE(Read(dir_ / c.target).find("<Fonts>"), std::string::npos);
    }
  }
  EXPECT_EQ(Count(r.err, "\n"), 6) << r.err;
  // The session went on, the project is as it was, and the old answer file kept its rights.
  EXPECT_EQ(Count(r.out, "<IDX0>"), 2) << r.out;
  EXPECT_EQ(Read(dir_ / "W.zvs"), project);
  EXPECT_TRUE(fs::is_symlink(dir_ / "Link.zvs"));
  EXPECT_EQ(fs::status(dir_ / "old.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Studio("open W.zvs").status, 0);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".answer-"), std::string::npos) << entry.path();
}

// The files a global command reads and writes: an answer file's name in double quotes may hold
// blanks, as every word; a folder or a pipe named for a parameter is refused at once (a pipe was
// waited on for ever, a folder read as an empty text), and the session goes on.
TEST_F(Zvstudio, TheFilesOfAGlobalCommandAreReadAndWrittenOnlyAsFiles) {
  ASSERT_EQ(Studio("new W.zvs --demo").status, 0);
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
  Script("s.txt",
         "global copy \"<Fonts>\" > \"my fonts.txt\"\n"
         "global copy \"<Fonts>\" > \"open.txt\n"
         "global paste [@folder, \"<Fonts>\"]\n"
         "global paste [@pipe.txt, \"<Fonts>\"]\n"
         "tree\n");
  Outcome r = Studio("open W.zvs --script s.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("written to my fonts.txt"), std::string::npos) << r.out;
  EXPECT_NE(Read(dir_ / "my fonts.txt").find("<Fonts>"), std::string::npos);
  EXPECT_EQ(r.err,
            "zvstudio: global: the closing quote of the answer file's name is missing\n"
            "zvstudio: global: 'folder' is not a regular file\n"
            "zvstudio: global: 'pipe.txt' is not a regular file\n");
  EXPECT_EQ(Count(r.out, "<IDX0>"), 2) << r.out;
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find('"'), std::string::npos) << entry.path();
}

// A word in double quotes may hold blanks, in every command: the font dialog's answer takes a
// face name typed in quotes as well as one typed as it stands.
TEST_F(Zvstudio, AQuotedWordWithBlanksIsOneWord) {
  ASSERT_EQ(Studio("new Plant.zvs --languages 1031,1033").status, 0);
  struct Case {
    const char* answer;
    const char* stored;  // FontName|Size|Weight|Italic, "" when refused
  } cases[] = {
      {"font \"Courier New\" 12", "Courier New|12|400|0"},
      {"font \"MS Gothic\" 9 bold italic", "MS Gothic|9|700|-1"},
      {"font \"Courier New 12", ""},
  };
  std::string script = "dblclick IDX0\nexpand IDX0\nclick IXFT\n";
  for (const Case& c : cases) script += std::string(c.answer) + "\ntool mnuFont mnuFontNew\n";
  Script("s.txt", script);
  Outcome r = Studio("open Plant.zvs --script s.txt");
  EXPECT_EQ(r.err, "zvstudio: font: say font NAME SIZE [bold] [italic], or font cancel\n");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir_ / "Plant.zvs").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT FontName || '|' || Size || '|' || Weight || '|' || Italic FROM TidxFonts "
                               "ORDER BY ID",
                               -1, &st, nullptr),
            SQLITE_OK);
  std::vector<std::string> fonts;
  while (sqlite3_step(st) == SQLITE_ROW) fonts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (*c.stored) expected.emplace_back(c.stored);
  EXPECT_EQ(fonts, expected);
}

// A text typed into a window's text box reads quotes as every command does: blanks at its ends
// and escapes in quotes, quotes inside a text as they stand; an open quote is refused and the box
// keeps its text.
TEST_F(Zvstudio, ATextTypedIntoAWindowInQuotesKeepsItsBlanks) {
  struct Case {
    const char* typed;
    const char* stored;  // the group's name after OK
    const char* err;
  } cases[] = {
      {"\"  Pumps 2  \"", "  Pumps 2  ", ""},
      {"\"Tab\\there\"", "Tab\there", ""},
      {"Pumps \"north\"", "Pumps \"north\"", ""},
      {"\"Pumps", "Neue IndextextGruppe", "zvstudio: set: the closing quote is missing\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fs::remove(dir_ / "A.zvs");
    ASSERT_EQ(Studio("new A.zvs").status, 0);
    Script("s.txt", std::string("expand IDX0\nclick IDXU1/0/0/0\ndblclick IDX0\ntool mnuIndexGroupNew\n"
                                "tool mnuIndexGroupEdit\nset TxtName ") +
                        c.typed + "\npress cmdOk\n");
    Outcome r = Studio("open A.zvs --script s.txt");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(FirstValue(dir_ / "A.zvs", "SELECT Name FROM TidxGroups WHERE ParentID <> 0"), c.stored);
  }
}

// After terminate the editor's window and grids are gone with its node: every command for them says
// the add-in is not connected (before, they asked for a click on a node that no longer exists),
// and the pending edit was stored at the end.
TEST_F(Zvstudio, CommandsAfterTheEditorEndedSayItIsNotConnected) {
  ASSERT_EQ(Studio("new A.zvs --demo").status, 0);
  const char* commands[] = {"toolbar",
                            "menu mnuExtras",
                            "tool mnuExtraStatistic",
                            "grid",
                            "cell 0 0",
                            "type x",
                            "enter x",
                            "gridkey Down",
                            "button 0 0",
                            "hover 0 0",
                            "rows 0",
                            "header L1033",
                            "order L1033 0",
                            "choose 0 L1033 Title",
                            "drag IDX0"};
  std::string script = "expand IDX0\nclick IDXU2/0/1/1\ndblclick IDX0\ncell 0 L1033\ntype pending\nterminate\n";
  for (const char* c : commands) script += std::string(c) + "\n";
  Script("s.txt", script);
  Outcome r = Studio("open A.zvs --script s.txt");
  EXPECT_EQ(r.status, 1);
  std::string expected;
  for (const char* c : commands) {
    const std::string word(c, std::strcspn(c, " "));
    expected += "zvstudio: " + word + ": the editor add-in is not connected\n";
  }
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(FirstValue(dir_ / "A.zvs", "SELECT L1033 FROM TidxTexts WHERE Name = 'PlantTitle'"), "pending");
}

// A file the user put under the demo's name, which is no demo project, is kept under a name beside
// it, and the output names both; each run keeps its own.
TEST_F(Zvstudio, DemoKeepsAFileUnderItsNameThatIsNoDemo) {
  const fs::path folder = dir_ / "data" / "zentavo";
  fs::create_directories(folder);
  ASSERT_EQ(Studio("new Empty.zvs").status, 0);
  const std::string emptyProject = Read(dir_ / "Empty.zvs");
  const std::string kept[] = {"my notes\n", emptyProject};
  for (size_t i = 0; i < std::size(kept); ++i) {
    SCOPED_TRACE(i);
    folder_.Write("data/zentavo/Demo.zvs", kept[i]);
    Outcome r = Studio("demo");
    EXPECT_EQ(r.status, 0) << r.err;
    const fs::path aside = folder / ("Demo.zvs.old-" + std::to_string(i + 1));
    EXPECT_EQ(Read(aside), kept[i]);
    EXPECT_EQ(
        r.out.rfind("kept " + (folder / "Demo.zvs").string() + " (no demo project) as " + aside.string() + "\n", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find("created " + (folder / "Demo.zvs").string()), std::string::npos) << r.out;
  }
  // The demo made is complete: the next run keeps nothing.
  Outcome again = Studio("demo");
  EXPECT_EQ(again.out.find("kept "), std::string::npos) << again.out;
  EXPECT_FALSE(fs::exists(folder / "Demo.zvs.old-3"));
}

// The help of "open" is the whole list the prompt's help gives, and the program's help names
// every option of its commands.
TEST_F(Zvstudio, TheHelpOfOpenListsEveryCommandOfTheSession) {
  ASSERT_EQ(Studio("new A.zvs").status, 0);
  Outcome prompt = Studio("open A.zvs", "help\n");
  const size_t from = prompt.out.find("Commands");
  ASSERT_NE(from, std::string::npos) << prompt.out;
  const std::string list = prompt.out.substr(from);
  for (const char* command : {"order", "choose", "drag", "progress", "rows", "header", "font", "rclick", "level",
                              "toolbar", "menu", "tool", "cell", "enter", "gridkey", "resize", "editor", "help"})
    EXPECT_NE(list.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  Outcome open = Studio("open --help");
  EXPECT_EQ(open.status, 0);
  EXPECT_NE(open.out.find(list), std::string::npos) << open.out;
  EXPECT_NE(Studio("--help").out.find("  demo [--lang de|en] "), std::string::npos);
}

}  // namespace
