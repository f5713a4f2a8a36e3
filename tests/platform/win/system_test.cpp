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
  EXPECT_EQ(name, std::filesystem::canonical("/proc/self/exe").string());  // the test program holds it
  win::SetModuleFileNameOverride("/opt/lib/ZVIndextextEditor.dll");
  EXPECT_EQ(win::GetModuleFileName(nullptr), "/opt/lib/ZVIndextextEditor.dll");
  win::SetModuleFileNameOverride(std::nullopt);
  EXPECT_EQ(win::GetModuleFileName(nullptr), "");
}

TEST_F(SystemTest, ScreenMetrics) {
  EXPECT_EQ(win::GetDeviceCaps(win::LOGPIXELSX), 96);
  EXPECT_EQ(win::GetDeviceCaps(win::LOGPIXELSY), 96);
  EXPECT_EQ(win::kTwipsPerPixelX * win::kScreenDpi, 1440);
  win::SetScreenSize(1024, 768);
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 1024);
  EXPECT_EQ(win::ScreenHeightTwips(), 768 * 15);
  EXPECT_EQ(win::GetSystemMetrics(999), 0);
}

TEST_F(SystemTest, NativePathsAndCaseFreeComparison) {
  EXPECT_EQ(win::ToNativePath("C:\\Data\\Plant.zvs"), "C:/Data/Plant.zvs");
  EXPECT_EQ(win::ToNativePath("/tmp/plain"), "/tmp/plain");
  auto odd = std::filesystem::temp_directory_path() / "zv_back\\slash";
  std::ofstream(odd) << "x";
  EXPECT_EQ(win::ToNativePath(odd.string()), odd.string());  // exists as it stands
  std::filesystem::remove(odd);
  EXPECT_TRUE(win::EqualsNoCase("Straße", "STRASSE"));
  EXPECT_TRUE(win::EqualsNoCase("ÄÖÜ", "äöü"));
  EXPECT_LT(win::CompareNoCase("abc", "ABD"), 0);
}

}  // namespace
