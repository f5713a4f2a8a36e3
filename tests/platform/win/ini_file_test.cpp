/*
 * Exercises the INI reader and writer, both through profile-style functions that take a path on
 * each call and through IniFile objects that collect changes until Save. Several tests compare the
 * whole text of the file, so that untouched lines, their order and their line ends are checked
 * along with the changed value. The last tests are about competing writers: two objects with
 * pending changes, two processes, and a lock that is already taken.
 */
#include "platform/win/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
  std::string Write(const std::string& name, const std::string& text) const { return folder_.Write(name, text); }
  static std::string Read(const std::string& path) { return fixture::TempFolder::Read(path); }

  fixture::TempFolder folder_{"zv_ini"};
  const fs::path& dir_ = folder_.Path();
};

TEST_F(IniFileTest, ReadsWithProfileRules) {
  // One rule per line: blanks around key and value are dropped, one pair of quotes is stripped
  // while the blanks inside it stay, the first of two equal keys wins, and a second section whose
  // name differs only in case is not read.
  std::string path = Write("a.ini",
                           "; comment\n"
                           "stray line before sections\n"
                           "[frmTabGridIdx]\n"
                           "  SaveOnExit =  True  \n"
                           "Item(\"tdbI\").Splits(0).Columns(\"Name\").Width=1500\n"
                           "Quoted=\"  padded  \"\n"
                           "Single='x'\n"
                           "Empty=\n"
                           "no equals sign here\n"
                           "Dup=first\n"
                           "dup=second\n"
                           "[FRMTABGRIDIDX]\n"
                           "Later=ignored\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"frmtabgrididx", "saveonexit", "True"},
      {"frmTabGridIdx", "item(\"TDBI\").splits(0).columns(\"name\").width", "1500"},
      {"frmTabGridIdx", "Quoted", "  padded  "},
      {"frmTabGridIdx", "Single", "x"},
      {"frmTabGridIdx", "Empty", ""},
      {"frmTabGridIdx", "DUP", "first"},
      {"frmTabGridIdx", "Later", "<default>"},
      {"frmTabGridIdx", "no equals sign here", "<default>"},
      {"Missing", "SaveOnExit", "<default>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win::GetPrivateProfileString(c.section, c.key, "<default>", path), c.expected) << c.key;
  }
  EXPECT_EQ(win::IniFile(path).SectionNames(), (std::vector<std::string>{"frmTabGridIdx"}));
}

TEST_F(IniFileTest, MissingOrUnreadableFileGivesDefaults) {
  EXPECT_EQ(win::GetPrivateProfileString("S", "K", "d", PathOf("none.ini")), "d");
  EXPECT_EQ(win::GetPrivateProfileInt("S", "K", 7, PathOf("none.ini")), 7);
  // A folder in place of the file.
  fs::create_directories(dir_ / "folder.ini");
  EXPECT_EQ(win::GetPrivateProfileString("S", "K", "d", PathOf("folder.ini")), "d");
  // Binary garbage is no crash.
  const char raw[] = "\0\xff[\x01=\n=x\n[";
  // The length is given because the first byte is NUL: built from the pointer alone, the string
  // would be empty. The minus one leaves out the closing NUL that sizeof counts.
  std::string garbage(raw, sizeof raw - 1);
  std::string path = Write("garbage.ini", garbage);
  EXPECT_EQ(win::GetPrivateProfileString("S", "K", "d", path), "d");
}

TEST_F(IniFileTest, WriteReplacesInPlaceAndKeepsOtherLines) {
  std::string path = Write("b.ini",
                           "; keep me\r\n"
                           "[One]\r\n"
                           "Width=10\r\n"
                           "Other=x\r\n"
                           "\r\n"
                           "[Two]\r\n"
                           "garbage line\r\n");
  // The line is found without regard to case and keeps its own spelling: Width=10 becomes
  // Width=20, not WIDTH=20.
  ASSERT_TRUE(win::WritePrivateProfileString("one", "WIDTH", "20", path));
  // A new key goes behind the last entry of its section, before the blank line, while a new
  // section goes to the end of the file.
  ASSERT_TRUE(win::WritePrivateProfileString("One", "New", "n", path));
  ASSERT_TRUE(win::WritePrivateProfileString("Three", "K", "v", path));
  EXPECT_EQ(Read(path),
            "; keep me\r\n"
            "[One]\r\n"
            "Width=20\r\n"
            "Other=x\r\n"
            "New=n\r\n"
            "\r\n"
            "[Two]\r\n"
            "garbage line\r\n"
            "[Three]\r\n"
            "K=v\r\n");
}

TEST_F(IniFileTest, WriteCreatesFileAndFolder) {
  std::string path = (dir_ / "sub" / "ZVEditors.ini").string();
  ASSERT_TRUE(win::WritePrivateProfileString("frmTabGridIdx", "SaveOnExit", "False", path));
  EXPECT_EQ(Read(path), "[frmTabGridIdx]\nSaveOnExit=False\n");
}

TEST_F(IniFileTest, BackslashedPathsNameTheFile) {
  std::string path = PathOf("ZVEditors.ini");
  // On a POSIX file system a backslash is an ordinary character in a file name. Reading back
  // through the slash path shows that the entry reached the intended file.
  std::string backslashed = dir_.string() + "\\ZVEditors.ini";
  ASSERT_TRUE(win::WritePrivateProfileString("S", "K", "v", backslashed));
  EXPECT_EQ(Read(path), "[S]\nK=v\n");
  EXPECT_EQ(win::GetPrivateProfileString("S", "K", "", backslashed), "v");
}

TEST_F(IniFileTest, ValuesRoundTrip) {
  std::string path = PathOf("c.ini");
  // Reading trims blanks and strips a pair of quotes, so a value such as "  leading" or "'single'"
  // survives only if the writer protects it.
  const char* values[] = {"", "plain", "  leading", "trailing ", "\"quoted\"", "'single'", "a=b", "\"", "Ä ö ß"};
  for (const char* v : values) {
    ASSERT_TRUE(win::WritePrivateProfileString("S", "K", v, path)) << v;
    // The default differs from every value, so an empty stored value cannot be mistaken for a
    // missing key.
    EXPECT_EQ(win::GetPrivateProfileString("S", "K", "<none>", path), v);
  }
}

TEST_F(IniFileTest, RefusesWhatCannotBeWritten) {
  std::string path = Write("d.ini", "[S]\nK=old\n");
  // What such names and values would do to the file: a line break splits the entry, a=b ends the
  // key at its first equals sign, a leading [ or ; turns the entry into a header or comment, and a
  // leading blank is lost on reading.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "K", "two\nlines"}, {"S", "K", "cr\rhere"}, {"S", "a=b", "v"}, {"S", "", "v"},   {"S", "[K", "v"},
      {"S", ";K", "v"},         {"S]", "K", "v"},       {"", "K", "v"},    {"S", " K", "v"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(win::WritePrivateProfileString(c.section, c.key, c.value, path)) << c.key << c.value;
  }
  EXPECT_EQ(Read(path), "[S]\nK=old\n");
}

TEST_F(IniFileTest, IntegersAndDeletion) {
  std::string path = Write("e.ini", "[S]\nA=42abc\nB=-5\nC=abc\nD=x\n");
  // Leading digits count and the rest is dropped, so 42abc gives 42. The default stands for a
  // missing key, not for a bad number: C is there without digits and gives 0.
  EXPECT_EQ(win::GetPrivateProfileInt("S", "A", 1, path), 42);
  EXPECT_EQ(win::GetPrivateProfileInt("S", "B", 1, path), -5);
  EXPECT_EQ(win::GetPrivateProfileInt("S", "C", 1, path), 0);
  win::IniFile file(path);
  // The result tells whether there was something to delete, so the same call gives true and then
  // false.
  EXPECT_TRUE(file.DeleteKey("s", "d"));
  EXPECT_FALSE(file.DeleteKey("s", "d"));
  EXPECT_EQ(file.KeyNames("S"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(file.DeleteSection("S"));
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(Read(path), "");
}

// Each line keeps the end it had: saving without a change gives the same bytes, a changed line
// keeps its end, a new line gets the end of the first line.
TEST_F(IniFileTest, EveryLineKeepsItsLineEnd) {
  // In the third row the last line ends in a lone CR. Before C=3 can follow, that line gets the LF
  // it lacked, while C=3 itself takes the plain LF of the first line. In the last row the byte
  // order mark stays in front and [S] is still found behind it.
  struct Case {
    std::string text;
    std::string afterNewKey;  // after writing C=3 in [S]
  } cases[] = {
      {"[S]\r\nA=1\nB=2\r\n", "[S]\r\nA=1\nB=2\r\nC=3\r\n"},
      {"[S]\nA=1\r\r\nB=2\n", "[S]\nA=1\r\r\nB=2\nC=3\n"},
      {"[S]\nA=1\nB=2\r", "[S]\nA=1\nB=2\r\nC=3\n"},
      {"[S]\nA=1\nB=2", "[S]\nA=1\nB=2\nC=3\n"},
      {"\xEF\xBB\xBF[S]\r\nA=1\r\nB=2", "\xEF\xBB\xBF[S]\r\nA=1\r\nB=2\r\nC=3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = Write("eol.ini", c.text);
    win::IniFile file(path);
    EXPECT_EQ(file.Get("S", "A"), "1");
    EXPECT_EQ(file.Get("S", "B"), "2");  // a stray CR is no part of a value
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(Read(path), c.text);
    ASSERT_TRUE(win::WritePrivateProfileString("S", "C", "3", path));
    EXPECT_EQ(Read(path), c.afterNewKey);
  }
  std::string path = Write("changed.ini", "[S]\r\nA=1\nB=2\r\n");
  ASSERT_TRUE(win::WritePrivateProfileString("S", "A", "9", path));
  EXPECT_EQ(Read(path), "[S]\r\nA=9\nB=2\r\n");
}

// A save makes its changes on the file as it is then, so a writer keeps what another one saved
// after it read the file.
TEST_F(IniFileTest, ASaveKeepsWhatAnotherWriterSavedMeanwhile) {
  std::string path = Write("shared.ini", "[S]\nA=1\nB=2\nC=3\n");
  win::IniFile first(path), second(path);
  // Both objects collect their changes before either one saves. If second wrote back the text it
  // had read, A=first would turn into A=1 again.
  ASSERT_TRUE(first.SetString("S", "A", "first"));
  ASSERT_TRUE(second.SetString("S", "B", "second"));
  ASSERT_TRUE(second.DeleteKey("S", "C"));
  ASSERT_TRUE(second.SetString("T", "New", "x"));
  ASSERT_TRUE(first.Save());
  ASSERT_TRUE(second.Save());
  EXPECT_EQ(Read(path), "[S]\nA=first\nB=second\n[T]\nNew=x\n");
  EXPECT_EQ(second.Get("S", "A"), "first");  // the object now holds the file as saved
}

// Two processes writing one file at the same time lose none of each other's entries and leave no
// temporary file behind.
TEST_F(IniFileTest, TwoProcessesWritingOneFileKeepEveryEntry) {
  std::string path = PathOf("registry.ini");
  constexpr int kWrites = 300;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      bool ok = true;
      // The key carries the process number, so the two processes never write the same key. The
      // call stands before "&& ok", so one failed write does not skip the later ones.
      for (int k = 0; k < kWrites; ++k)
        ok = win::WritePrivateProfileString("S", "P" + std::to_string(p) + "K" + std::to_string(k), "v", path) && ok;
      // _exit keeps the child from going on with the loop and the remaining tests, and from
      // flushing output buffers inherited from the parent.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(win::IniFile(path).KeyNames("S").size(), 2u * kWrites);
  // The one entry left is registry.ini itself; a leftover lock file or temporary copy would raise
  // the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A save that cannot take the lock in time fails and writes nothing.
TEST_F(IniFileTest, ASaveThatCannotTakeTheLockFails) {
  std::string path = Write("locked.ini", "[S]\nA=1\n");
  // The lock is an flock on the folder, not on the file. It also works against a writer in the
  // same process, because flock belongs to the open file description and not to the process.
  int held = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // The wait is set for the whole class, so the short one must be replaced again before other
  // tests save.
  win::IniFile::SetLockWait(std::chrono::milliseconds(50));
  EXPECT_FALSE(win::WritePrivateProfileString("S", "A", "2", path));
  win::IniFile::SetLockWait(std::chrono::seconds(10));
  // Closing the only descriptor frees the lock, and the write refused above then succeeds.
  close(held);
  EXPECT_EQ(Read(path), "[S]\nA=1\n");
  EXPECT_TRUE(win::WritePrivateProfileString("S", "A", "2", path));
}

}  // namespace
