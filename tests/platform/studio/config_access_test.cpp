/*
 * Runs studio::ConfigAccess against real SQLite files in a temporary folder: Open turns a path or
 * project name into a numbered handle, and typed entries, found by section and key, are stored,
 * read, listed and deleted through it. Raw sqlite3 calls work beside the class to make the
 * databases, look into them and hold locks. With a handle that is not open, reads fall back to the
 * default or to Empty, while writes raise. The last tests cover late-bound calls and the lookup of
 * project names in a registry file.
 */
#include "platform/studio/config_access.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "platform/studio/config_table.h"
#include "platform/win/file_system.h"
#include "platform/win/registry.h"
#include "support/raises.h"
#include "support/temp_folder.h"

namespace {

using vb::testing::Raises;

namespace fs = std::filesystem;
using studio::ConfigAccess;

class ConfigAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { project_ = MakeDatabase("Plant.zvs"); }
  // The registry path is set through a free function, not on an object, so one test's setting
  // would otherwise reach the next.
  void TearDown() override { win::ResetRegistry(); }

  // A database with a table of its own, as a project file is.
  std::string MakeDatabase(const std::string& name) {
    std::string path = (dir_ / name).string();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Creating a table makes SQLite write the file. sqlite3_open alone would leave it without
    // content, and ConfigAccess::Open answers 0 for an empty file.
    sqlite3_exec(db, "CREATE TABLE TidxTexts (ID INTEGER PRIMARY KEY, Name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
  }
  bool HasConfigTable(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'ZVConfigEntries'", -1, &st, nullptr);
    bool found = sqlite3_step(st) == SQLITE_ROW;
    // Must come before the close: sqlite3_close refuses while a statement is unfinalized and would
    // leave the connection open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return found;
  }

  // Must stay above dir_, which is a reference to this object's path and is bound right after it.
  fixture::TempFolder folder_{"zv_cfg"};
  const fs::path& dir_ = folder_.Path();
  std::string project_;
};

TEST_F(ConfigAccessTest, OpenGivesZeroForWhatIsNoDatabase) {
  std::ofstream(dir_ / "text.zvs") << "this is not a database at all, just some text";
  // The unnamed stream is closed at the end of the statement, leaving a file of zero bytes. SQLite
  // itself would accept that as a new database, so Open has to tell it apart.
  std::ofstream(dir_ / "empty.zvs");
  ConfigAccess config;
  for (const char* name : {"missing.zvs", "text.zvs", "empty.zvs", ""}) {
    // The empty name is passed on as an empty string; joined to dir_ it would name the folder,
    // which is checked separately below.
    EXPECT_EQ(config.Open(name[0] ? (dir_ / name).string() : std::string()), 0) << name;
  }
  EXPECT_EQ(config.Open(dir_.string()), 0);          // a folder
  EXPECT_EQ(fs::file_size(dir_ / "empty.zvs"), 0u);  // not turned into a database
  EXPECT_EQ(config.OpenHandleCount(), 0);
}

TEST_F(ConfigAccessTest, SeveralHandlesAtOnce) {
  std::string translator = MakeDatabase("PlantTranslator.zvs");
  ConfigAccess config;
  int32_t a = config.Open(project_);
  int32_t b = config.Open(translator);
  // The same file opened twice gives two independent handles.
  int32_t c = config.Open(project_);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  config.StoreEntry(a, "ZVTranslator", "L1033", "L1031");
  config.StoreEntry(b, "ZVTranslator", "UniCode", int16_t{1});
  EXPECT_TRUE(config.ReadEntry(c, "ZVTranslator", "L1033", "").SameAs("L1031"));  // same file
  // Entries belong to the file: what was stored through `a` does not show in the other database,
  // so the default comes back.
  EXPECT_TRUE(config.ReadEntry(b, "ZVTranslator", "L1033", "none").SameAs("none"));
  config.Close(a);
  config.Close(a);                      // again: nothing
  EXPECT_EQ(config.Open(project_), 4);  // handles are not reused
  // Four were opened and one closed; the second Close of `a` must not lower the count again.
  EXPECT_EQ(config.OpenHandleCount(), 3);
  // An open handle keeps its file in use: it is not deleted under the handle.
  EXPECT_TRUE(win::IsFileInUse(translator));
  // `b` was the one handle on this file, so closing it frees the file although other handles stay
  // open.
  config.Close(b);
  EXPECT_FALSE(win::IsFileInUse(translator));
}

TEST_F(ConfigAccessTest, ValuesKeepTheirTypeAcrossReopening) {
  // SQLite has a single integer class, so int16 -2, int32 1031, byte 200 and the booleans come
  // back as themselves only if the type is kept along with the number. The text with quotes and
  // SQL in it must return as plain data.
  std::vector<vb::Variant> values = {
      vb::Variant(),
      vb::Variant(vb::Null),
      vb::Variant(int16_t{-2}),
      vb::Variant(int32_t{1031}),
      vb::Variant(uint8_t{200}),
      vb::Variant(true),
      vb::Variant(false),
      vb::Variant(1.5f),
      vb::Variant(2.25),
      vb::Variant(vb::Currency{123456}),
      vb::Variant(vb::Date{45000.5}),
      vb::Variant("Grüße \"quoted\" 'x'; DROP TABLE TidxTexts"),
      vb::Variant(""),
      vb::Variant(vb::ByteArray{0, 1, 255}),
  };
  {
    // The scope ends without a Close call; the second object below can get the values from the
    // file alone.
    ConfigAccess config;
    int32_t h = config.Open(project_);
    for (size_t i = 0; i < values.size(); ++i) config.StoreEntry(h, "S", "K" + std::to_string(i), values[i]);
  }
  ConfigAccess config;
  int32_t h = config.Open(project_);
  for (size_t i = 0; i < values.size(); ++i) {
    // No value in the list equals this default, so a missing entry cannot pass as a match.
    vb::Variant v = config.ReadEntry(h, "S", "K" + std::to_string(i), "default");
    EXPECT_TRUE(v.SameAs(values[i])) << i << " " << v.TypeName();
  }
  EXPECT_TRUE(HasConfigTable(project_));
  // An array has no stored form and is refused, not stored as something else.
  EXPECT_THAT([&] { config.StoreEntry(h, "S", "Bad", vb::Variant(vb::SafeArray::FromList({vb::Variant(1)}))); },
              Raises(vb::err::TypeMismatch));
}

TEST_F(ConfigAccessTest, EntriesByNameWithoutRegardToCase) {
  ConfigAccess config;
  int32_t h = config.Open(project_);
  // A section without entries gives Empty, not a pair of empty arrays, so callers test for that
  // before they index.
  EXPECT_TRUE(config.EnumEntries(h, "ZVTranslator").IsEmpty());
  config.StoreEntry(h, "ZVTranslator", "L1033", "L1031");
  config.StoreEntry(h, "ZVTranslator", "L1036", "L1031");
  config.StoreEntry(h, "Other", "L1040", "x");
  config.StoreEntry(h, "zvtranslator", "l1033", "L1034");  // replaces, keeps its place
  EXPECT_TRUE(config.ReadEntry(h, "ZVTRANSLATOR", "L1033", "").SameAs("L1034"));

  // The result is an array of two arrays, keys at 0 and values at 1, with matching positions.
  vb::Variant pair = config.EnumEntries(h, "ZVTranslator");
  ASSERT_TRUE(pair.IsArray());
  ASSERT_EQ(pair.AsArray().LBound(), 0);
  ASSERT_EQ(pair.AsArray().UBound(), 1);
  const vb::Variant& keys = pair[0];
  const vb::Variant& vals = pair[1];
  // Three stores went to this section, but the last one replaced L1033; the entry under "Other" is
  // left out.
  ASSERT_EQ(keys.AsArray().Size(), 2u);
  EXPECT_EQ(keys.AsArray().LBound(), 0);
  EXPECT_TRUE(keys[0].SameAs("L1033"));  // the spelling of the first store
  EXPECT_TRUE(keys[1].SameAs("L1036"));
  EXPECT_TRUE(vals[0].SameAs("L1034"));

  config.DeleteEntry(h, "ZVTRANSLATOR", "L1033");
  // Deleting a key that does not exist is no error.
  config.DeleteEntry(h, "ZVTranslator", "missing");
  EXPECT_TRUE(config.ReadEntry(h, "ZVTranslator", "L1033", int32_t{0}).SameAs(int32_t{0}));
  config.DeleteEntry(h, "ZVTranslator", "L1036");
  EXPECT_TRUE(config.EnumEntries(h, "ZVTranslator").IsEmpty());
}

TEST_F(ConfigAccessTest, ReadingLeavesTheFileAlone) {
  ConfigAccess config;
  int32_t h = config.Open(project_);
  EXPECT_TRUE(config.ReadEntry(h, "GLOBAL", "LCID", int32_t{1031}).SameAs(int32_t{1031}));
  EXPECT_TRUE(config.EnumEntries(h, "GLOBAL").IsEmpty());
  config.DeleteEntry(h, "GLOBAL", "LCID");
  // Neither a read, a listing nor a delete creates the table; the first store does.
  EXPECT_FALSE(HasConfigTable(project_));
}

TEST_F(ConfigAccessTest, HandlesThatAreNotOpen) {
  ConfigAccess config;
  // 0 is what Open gives for a file it cannot use, so a caller that goes on with it still reads
  // its defaults.
  EXPECT_TRUE(config.ReadEntry(0, "GLOBAL", "LCID", int32_t{1031}).SameAs(int32_t{1031}));
  EXPECT_TRUE(config.EnumEntries(9, "ZVTranslator").IsEmpty());
  try {
    config.StoreEntry(0, "ZVTranslator", "L1033", "L1031");
    // FAIL records the failure and returns; it throws nothing that the handler below could take
    // for the expected error.
    FAIL() << "a lost write passed";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), vb::err::InvalidProcedureCall);
  }
  // A delete counts as a write here and raises too, unlike a delete of a missing key through an
  // open handle.
  EXPECT_THAT([&] { config.DeleteEntry(3, "S", "K"); }, Raises(vb::err::InvalidProcedureCall));
}

TEST_F(ConfigAccessTest, AWriteTheFileRefusesIsReported) {
  fs::permissions(project_, fs::perms::owner_read, fs::perm_options::replace);
  ConfigAccess config;
  int32_t h = config.Open(project_);
  // SQLite falls back to a read-only connection when the file cannot be opened for writing, so
  // opening works and the refusal shows at the first store.
  ASSERT_NE(h, 0);
  try {
    config.StoreEntry(h, "S", "K", "v");
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), studio::kConfigAccessError);
  }
}

TEST_F(ConfigAccessTest, AWriteToALockedDatabaseIsReported) {
  ConfigAccess config;
  // Opened before the lock is taken, because Open itself raises on a locked file.
  int32_t h = config.Open(project_);
  sqlite3* other = nullptr;
  sqlite3_open(project_.c_str(), &other);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_THAT([&] { config.StoreEntry(h, "S", "K", "v"); }, Raises(studio::kConfigAccessError));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The same handle works again once the lock is gone; the failed store has not spoiled it.
  config.StoreEntry(h, "S", "K", "v");
  EXPECT_TRUE(config.ReadEntry(h, "S", "K", "").SameAs("v"));
}

// A project another process holds locked past the wait is no missing project: opening it fails.
TEST_F(ConfigAccessTest, OpeningALockedProjectFails) {
  sqlite3* lock = nullptr;
  ASSERT_EQ(sqlite3_open(project_.c_str(), &lock), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  studio::ConfigAccess config;
  // Raises instead of returning 0, which would tell the caller that there is no such database.
  EXPECT_THAT([&] { config.Open(project_); }, Raises(studio::kConfigAccessError));
  EXPECT_EQ(config.OpenHandleCount(), 0);
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
  // Gets 1: the failed attempt used up no handle number.
  EXPECT_EQ(config.Open(project_), 1);
}

TEST_F(ConfigAccessTest, LateBoundCalls) {
  auto config = std::make_shared<ConfigAccess>();
  vb::Object& object = *config;
  std::vector<vb::Variant> open{vb::Variant(project_)};
  // Member names are matched without regard to case: "open" reaches Open.
  vb::Variant handle = object.Invoke("open", open);
  ASSERT_TRUE(handle.SameAs(int32_t{1}));
  // The handle is passed as a Double here and must be converted to the integer 1.
  std::vector<vb::Variant> store{vb::Variant(1.0), vb::Variant("ZVIndextextEditor"),
                                 vb::Variant("ExternalAuthorizationLevel"), vb::Variant("0")};
  object.Invoke("StoreEntry", store);
  std::vector<vb::Variant> read{handle, vb::Variant("ZVIndextextEditor"), vb::Variant("ExternalAuthorizationLevel"),
                                vb::Variant(int32_t{5})};
  EXPECT_TRUE(object.Invoke("ReadEntry", read).SameAs("0"));
  // Just the handle, without section, key and default; the call is refused, not filled up with
  // empty values.
  std::vector<vb::Variant> tooFew{handle};
  EXPECT_THAT([&] { object.Invoke("ReadEntry", tooFew); }, Raises(450));
  std::vector<vb::Variant> close{handle};
  object.Invoke("Close", close);
  EXPECT_EQ(config->OpenHandleCount(), 0);
  try {
    object.Invoke("Frobnicate", {});
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), vb::err::NoSuchMember);
  }
}

TEST_F(ConfigAccessTest, PathsWrittenTheOriginalWayAndProjectNames) {
  // Backslashes as folder separators.
  std::string backslashed = project_;
  for (char& ch : backslashed) {
    if (ch == '/') ch = '\\';
  }
  EXPECT_EQ(ConfigAccess::ResolvePath(backslashed), project_);
  // A plain project name, as the tool-box host passes it, is found through the registry.
  std::string registry = (dir_ / "registry.ini").string();
  win::SetRegistryFilePath(registry);
  // The registry file does not exist yet: an unknown name resolves to an empty string and raises
  // nothing.
  EXPECT_EQ(ConfigAccess::ResolvePath("Plant"), "");
  std::ofstream(registry) << "[SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0\\Projects\\Plant]\nPath=" << dir_.string() << "\n"
                          << "[SOFTWARE\\Harvendi GmbH\\Zentavo\\5.0\\Pro\\Projects\\Plant]\nPath=" << dir_.string()
                          << "\n";
  // The path is put together from the entry's Path, the name and the extension: the folder plus
  // "Plant.zvs".
  EXPECT_EQ(ConfigAccess::ResolvePath("Plant"), project_);
  EXPECT_EQ(ConfigAccess::ResolvePath("Pro:Plant"), project_);
  // A prefix without an entry of its own finds nothing; it does not fall back to the entries that
  // serve the plain name.
  EXPECT_EQ(ConfigAccess::ResolvePath("Lite:Plant"), "");
  EXPECT_EQ(ConfigAccess::ResolvePath("Other"), "");
  ConfigAccess config;
  // Open resolves the name itself, and FileOf then gives the full path, not the name passed in.
  EXPECT_EQ(config.Open("Plant"), 1);
  EXPECT_EQ(config.FileOf(1), project_);
}

}  // namespace
