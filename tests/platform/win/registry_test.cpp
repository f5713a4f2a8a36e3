/*
 * Checks a registry that is kept in an INI file. The fixture points the registry code at a path in
 * a temporary folder, and a test that writes no file sees the defaults. Section names are key
 * paths: without a root in front they belong to HKEY_LOCAL_MACHINE, while the user's root is
 * spelled out. Values come back as Variants whose type depends on how the text is written.
 */
#include "platform/win/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kVersionKey = "SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_ / "registry.ini").string();
    win::SetRegistryFilePath(path_);
  }
  void TearDown() override { win::ResetRegistry(); }
  // Replaces the whole file on each call. The stream is a temporary that closes at the end of the
  // statement, so the text is on disk before the next read.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

  fixture::TempFolder folder_{"zv_reg"};
  const fs::path& dir_ = folder_.Path();
  std::string path_;
};

TEST_F(RegistryTest, ReadsTypedValuesWithoutRegardToCase) {
  // The notation decides the type: plain decimals and dword: with hexadecimal digits give an
  // int32_t, and quotes keep 1031 a string. 99999999999 does not fit 32 bits and stays a string.
  // The name @ marks the default value, which is read with an empty name.
  Write(
      "[SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0]\n"
      "LCID=1033\n"
      "Path=/opt/zentavo\n"
      "Neg=-7\n"
      "Hex=dword:0000000a\n"
      "Text=\"1031\"\n"
      "Big=99999999999\n"
      "@=default value\n"
      "[HKEY_CURRENT_USER\\Software\\X]\n"
      "User=u\n");
  struct Case {
    int32_t root;
    const char* key;
    const char* name;
    vb::Variant expected;
  } cases[] = {
      {win::HKEY_LOCAL_MACHINE, kVersionKey, "LCID", int32_t{1033}},
      {win::HKEY_LOCAL_MACHINE, "software\\harvendi gmbh\\zentavo\\4.0\\", "lcid", int32_t{1033}},
      {win::HKEY_LOCAL_MACHINE, kVersionKey, "Path", "/opt/zentavo"},
      {win::HKEY_LOCAL_MACHINE, kVersionKey, "Neg", int32_t{-7}},
      {win::HKEY_LOCAL_MACHINE, kVersionKey, "Hex", int32_t{10}},
      {win::HKEY_LOCAL_MACHINE, kVersionKey, "Text", "1031"},
      {win::HKEY_LOCAL_MACHINE, kVersionKey, "Big", "99999999999"},
      {win::HKEY_LOCAL_MACHINE, kVersionKey, "", "default value"},
      {win::HKEY_CURRENT_USER, "Software\\X", "User", "u"},
      {win::HKEY_LOCAL_MACHINE, "Software\\X", "User", "<default>"},
      {win::HKEY_LOCAL_MACHINE, kVersionKey, "Missing", "<default>"},
  };
  for (const Case& c : cases) {
    vb::Variant v = win::RegReadValue(c.root, c.key, c.name, "<default>");
    EXPECT_TRUE(v.SameAs(c.expected)) << c.key << " " << c.name << " gave " << v.TypeName();
  }
}

TEST_F(RegistryTest, MissingOrMalformedFileGivesDefaults) {
  // No file at all.
  EXPECT_TRUE(win::RegReadValue(win::HKEY_LOCAL_MACHINE, kVersionKey, "LCID", int32_t{1031}).SameAs(int32_t{1031}));
  // Malformed content.
  Write("LCID=1033\n[unclosed\n==\n\xff\xfe");
  // The LCID line stands before any section, so it belongs to no key and the caller's default is
  // returned.
  EXPECT_TRUE(win::RegReadValue(win::HKEY_LOCAL_MACHINE, kVersionKey, "LCID", int32_t{1031}).SameAs(int32_t{1031}));
  // Without a default the answer is an empty Variant.
  EXPECT_TRUE(win::RegReadValue(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Harvendi GmbH", "Other").IsEmpty());
}

TEST_F(RegistryTest, InstallAndHelpFoldersDefaultToShareFolder) {
  // There is no registry file yet, so these two values come from a built-in default that goes
  // before the empty string passed in.
  EXPECT_TRUE(win::RegReadValue(win::HKEY_LOCAL_MACHINE, kVersionKey, "Path", "").SameAs(win::InstalledShareDir()));
  EXPECT_TRUE(win::RegReadValue(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Harvendi GmbH", "Common", "")
                  .SameAs(win::InstalledShareDir()));
  EXPECT_FALSE(win::InstalledShareDir().empty());
  // Only that one value of that one key.
  EXPECT_TRUE(
      win::RegReadValue(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Harvendi GmbH\\Zentavo\\5.0", "Path", "").SameAs(""));
  // A value in the file goes before the built-in one.
  Write("[SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0]\nPath=/elsewhere\n");
  EXPECT_TRUE(win::RegReadValue(win::HKEY_LOCAL_MACHINE, kVersionKey, "Path", "").SameAs("/elsewhere"));
}

TEST_F(RegistryTest, WrittenValuesReadBackAsWritten) {
  std::string projects = std::string(kVersionKey) + "\\Projects\\Plant";
  // The type must survive as well as the text: the string 1234, written without quotes, would read
  // back as a number, and " padded " would lose its blanks.
  vb::Variant values[] = {vb::Variant("/data/plant"), vb::Variant("1234"),     vb::Variant(" padded "),
                          vb::Variant("\"q\""),       vb::Variant(int32_t{1}), vb::Variant(int32_t{-3})};
  for (const vb::Variant& v : values) {
    ASSERT_TRUE(win::RegWriteValue(win::HKEY_LOCAL_MACHINE, projects, "Path", v));
    EXPECT_TRUE(win::RegReadValue(win::HKEY_LOCAL_MACHINE, projects, "Path").SameAs(v)) << v.TypeName();
  }
  EXPECT_TRUE(win::RegValueExists(win::HKEY_LOCAL_MACHINE, projects, "path"));
  EXPECT_FALSE(win::RegValueExists(win::HKEY_LOCAL_MACHINE, projects, "Other"));
}

TEST_F(RegistryTest, FileIsFoundThroughTheEnvironment) {
  // Drops the path set in SetUp, which would otherwise hide the environment variables.
  win::ResetRegistry();
  const char* oldReg = std::getenv("ZENTAVO_REGISTRY");
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied before the variables change, because setenv and unsetenv may invalidate the pointers
  // from getenv.
  std::string savedReg = oldReg ? oldReg : "";
  std::string savedXdg = oldXdg ? oldXdg : "";
  ::setenv("ZENTAVO_REGISTRY", "/x/reg.ini", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(win::RegistryFilePath(), "/x/reg.ini");
  ::unsetenv("ZENTAVO_REGISTRY");
  // With the first variable gone, the configuration folder from the second one counts.
  EXPECT_EQ(win::RegistryFilePath(), "/cfg/zentavo/registry.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  // With neither set, only the end of the path can be checked, since its start depends on the
  // user's home folder.
  EXPECT_NE(win::RegistryFilePath().find("/.config/zentavo/registry.ini"), std::string::npos);
  // Both variables are unset by now, so only one that existed before has to be put back.
  if (oldReg) ::setenv("ZENTAVO_REGISTRY", savedReg.c_str(), 1);
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

}  // namespace
