/*
 * Checks the process-wide system services and the path and text helpers that go with them. The
 * beep count, the mouse pointer, the module name override and the screen size are set by one call
 * and read back by another, with no object to hold them. The fixture therefore resets the services
 * on both sides of each test, so a test starts from the defaults whatever ran before it.
 */
#include "platform/win/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override { win::ResetSystemServices(); }
  void TearDown() override { win::ResetSystemServices(); }
};

TEST_F(SystemTest, BeepsAreCounted) {
  win::Beep();
  win::Beep();
  EXPECT_EQ(win::BeepCount(), 2);
  win::ResetSystemServices();
  EXPECT_EQ(win::BeepCount(), 0);
}

TEST_F(SystemTest, MousePointerIsOneStateForTheProcess) {
  EXPECT_EQ(win::MousePointer(), win::vbDefault);
  win::SetMousePointer(win::vbHourglass);
  EXPECT_TRUE(win::IsMouseBusy());
  win::SetMousePointer(win::vbDefault);
  EXPECT_FALSE(win::IsMouseBusy());
}

TEST_F(SystemTest, ModuleFileName) {
  std::string name = win::GetModuleFileName(reinterpret_cast<const void*>(&win::Beep));
  // On Linux /proc/self/exe is a link to the running program; canonical follows it to the real
  // path.
  EXPECT_EQ(name, std::filesystem::canonical("/proc/self/exe").string());  // the test program holds it
  win::SetModuleFileNameOverride("/opt/lib/ZVIndextextEditor.dll");
  EXPECT_EQ(win::GetModuleFileName(nullptr), "/opt/lib/ZVIndextextEditor.dll");
  win::SetModuleFileNameOverride(std::nullopt);
  EXPECT_EQ(win::GetModuleFileName(nullptr), "");
}

TEST_F(SystemTest, ScreenMetrics) {
  EXPECT_EQ(win::GetDeviceCaps(win::LOGPIXELSX), 96);
  EXPECT_EQ(win::GetDeviceCaps(win::LOGPIXELSY), 96);
  // An inch has 1440 twips, so 96 dots per inch give 15 twips per pixel, the factor used for the
  // height below.
  EXPECT_EQ(win::kTwipsPerPixelX * win::kScreenDpi, 1440);
  win::SetScreenSize(1024, 768);
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 1024);
  EXPECT_EQ(win::ScreenHeightTwips(), 768 * 15);
  EXPECT_EQ(win::GetSystemMetrics(999), 0);
}

TEST_F(SystemTest, NativePathsAndCaseFreeComparison) {
  EXPECT_EQ(win::ToNativePath("C:\\Data\\Plant.zvs"), "C:/Data/Plant.zvs");
  EXPECT_EQ(win::ToNativePath("/tmp/plain"), "/tmp/plain");
  // A backslash is an ordinary character in a Linux file name, so the conversion must leave the
  // name of an existing file alone.
  auto odd = std::filesystem::temp_directory_path() / "zv_back\\slash";
  std::ofstream(odd) << "x";
  EXPECT_EQ(win::ToNativePath(odd.string()), odd.string());  // exists as it stands
  std::filesystem::remove(odd);
  EXPECT_TRUE(win::EqualsNoCase("Straße", "STRASSE"));
  EXPECT_TRUE(win::EqualsNoCase("ÄÖÜ", "äöü"));
  EXPECT_LT(win::CompareNoCase("abc", "ABD"), 0);
}

// Plain ASCII texts (settings keys, section names) and texts with other letters order alike: letters
// fold to lower case, so "A" sorts after "[" and "_" as the Unicode folding puts it.
TEST_F(SystemTest, CaseFreeOrderOfAsciiAndOtherTexts) {
  // "@" (40 hex) and "`" (60 hex) differ by the same bit as "A" and "a" but are no letters, so a
  // folding that merely set that bit would wrongly make them equal.
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"Item(\"tdbI\").Font.Name", "ITEM(\"TDBI\").FONT.NAME", 0},
      {"A", "[", 1},
      {"a", "_", 1},
      {"Z", "z", 0},
      {"abc", "abcd", -1},
      {"abcd", "ABC", 1},
      {"", "", 0},
      {"", "a", -1},
      {"Width", "Width ", -1},
      {"@", "`", -1},
      {"ß", "SS", 0},
      {"Äb", "äB", 0},
      {"A", "Ä", -1},
      {"Columns(\"L1031\").K", "COLUMNS(\"L1031\").\u212A", 0},  // the Kelvin sign folds to k
      {"Width", "widthß", -1},
      {"Straße.Width", "STRASSE.WIDTH", 0},
  };
  // The result is compared exactly, not by sign; swapping the texts must negate it, and
  // EqualsNoCase must agree with a result of 0.
  for (const auto& c : cases) {
    EXPECT_EQ(win::CompareNoCase(c.a, c.b), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(win::CompareNoCase(c.b, c.a), -c.order) << c.b << " / " << c.a;
    EXPECT_EQ(win::EqualsNoCase(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
  }
}

}  // namespace
