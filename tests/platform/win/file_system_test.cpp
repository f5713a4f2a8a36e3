/*
 * Checks the file functions FileLen, Kill and FileCopy and the registry of files in use. Each test
 * works in its own temporary folder. A FileUse marks a file as in use for as long as it lives, and
 * Kill and FileCopy refuse such a file. Failures must raise the right error and leave existing
 * files as they were.
 */
#include "platform/win/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/vb/error.h"
#include "support/raises.h"
#include "support/temp_folder.h"

namespace win {
namespace {

namespace fs = std::filesystem;

using vb::testing::Raises;

class FileSystem : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) { return folder.Write(name, content); }
  static std::string Read(const std::string& p) { return fixture::TempFolder::Read(p); }
  fixture::TempFolder folder{"zvfiles"};
  // Must stay below folder: members are initialised in the order of declaration, and this
  // reference is taken from it.
  const fs::path& dir = folder.Path();
};

TEST_F(FileSystem, FileLenOfFilesAndOfNames) {
  std::string p = Write("a.zvs", "12345");
  EXPECT_EQ(FileLen(p), 5);
  EXPECT_EQ(FileLen(dir.string() + "\\a.zvs"), 5);  // written the original way
  EXPECT_EQ(FileLen(Write("empty.zvs", "")), 0);
  EXPECT_THAT([&] { FileLen((dir / "none.zvs").string()); }, Raises(file_err::FileNotFound));
  // A folder exists but is no file, so it counts as not found.
  EXPECT_THAT([&] { FileLen(dir.string()); }, Raises(file_err::FileNotFound));
}

TEST_F(FileSystem, KillRefusesAFileInUseUnderAnyOfItsNames) {
  std::string p = Write("a.zvs", "x");
  EXPECT_THAT([&] { Kill((dir / "none.zvs").string()); }, Raises(file_err::FileNotFound));
  {
    // The extra "." spells the same file differently; the registry has to recognise it under the
    // plain path too.
    FileUse use((dir / "." / "a.zvs").string());
    EXPECT_TRUE(IsFileInUse(p));
    EXPECT_THAT([&] { Kill(p); }, Raises(file_err::PermissionDenied));
    // Moving hands the use over. The file stays in use once, and the emptied object must not
    // release it a second time at the end of the block.
    FileUse moved = std::move(use);
    EXPECT_THAT([&] { Kill(dir.string() + "\\a.zvs"); }, Raises(file_err::PermissionDenied));
  }
  EXPECT_FALSE(IsFileInUse(p));
  Kill(p);
  EXPECT_FALSE(fs::exists(p));
}

// A use held by an object with static storage duration, made before the registry's first use,
// is released at exit after every function-local static is gone: the registry must still be there.
TEST_F(FileSystem, TheUseRegistryOutlivesStaticHolders) {
  std::string p = Write("static.zvs", "x");
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, in which nothing used the registry yet
  // Exit code 0 needs both: the file was seen as in use, and the static objects were destroyed
  // without a crash after std::exit.
  EXPECT_EXIT(
      {
        static FileUse early;
        early = FileUse(p);
        const bool inUse = IsFileInUse(p);
        // The child's own temporary folder: its tear-down never runs.
        std::error_code ec;
        fs::remove_all(dir, ec);
        std::exit(inUse ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The error differs from that for a file in use: PathFileAccess here, PermissionDenied there.
TEST_F(FileSystem, AReadOnlyFileIsNeitherDeletedNorOverwritten) {
  std::string p = Write("a.zvs", "x");
  fs::permissions(p, fs::perms::owner_read);
  EXPECT_THAT([&] { Kill(p); }, Raises(file_err::PathFileAccess));
  EXPECT_THAT([&] { FileCopy(Write("b.zvs", "y"), p); }, Raises(file_err::PathFileAccess));
  EXPECT_TRUE(fs::exists(p));
  EXPECT_EQ(Read(p), "x");
}

TEST_F(FileSystem, FileCopyReplacesTheTargetOrLeavesItAlone) {
  // The explicit length of 7 keeps the leading zero byte, which would otherwise end the text at
  // once. Zero and 0xFF show that the copy is binary.
  std::string src = Write("template.zvs", std::string("\0bytes\xFF", 7));
  std::string dst = Write("target.zvs", "old content");
  FileCopy(src, dst);
  EXPECT_EQ(Read(dst), std::string("\0bytes\xFF", 7));
  FileCopy(src, (dir / "fresh.zvs").string());
  EXPECT_EQ(Read((dir / "fresh.zvs").string()), Read(src));
  // An empty source must still truncate the longer target.
  FileCopy(Write("empty.zvs", ""), dst);
  EXPECT_EQ(Read(dst), "");

  std::string kept = Write("kept.zvs", "keep me");
  // A missing source, a missing target folder and a copy onto itself each have their own error.
  struct Case {
    std::string source;
    std::string target;
    int32_t error;
  } cases[] = {
      {(dir / "none.zvs").string(), kept, file_err::FileNotFound},
      {"\\Templates\\Translator\\TranslatorTemplate.zvs", kept, file_err::FileNotFound},
      {src, (dir / "missing" / "x.zvs").string(), file_err::PathNotFound},
      {kept, kept, file_err::PathFileAccess},
  };
  for (const auto& k : cases) EXPECT_THAT([&] { FileCopy(k.source, k.target); }, Raises(k.error)) << k.source;
  {
    FileUse use(kept);
    EXPECT_THAT([&] { FileCopy(src, kept); }, Raises(file_err::PermissionDenied));
  }
  // None of the refused copies may touch the target, not even the one onto itself.
  EXPECT_EQ(Read(kept), "keep me");
  // The name with this suffix must not be left beside the target after a failed copy.
  EXPECT_FALSE(fs::exists(kept + ".zvcopy~"));
}

}  // namespace
}  // namespace win
