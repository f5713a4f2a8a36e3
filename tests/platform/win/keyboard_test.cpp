/*
 * Checks the keyboard layout list: which layouts are installed, which one is active, and how
 * activation by handle or by step moves between them. The list, the active layout and the
 * activation log are global, so the fixture resets them on both sides of each test.
 */
#include "platform/win/keyboard.h"

#include <gtest/gtest.h>

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { win::ResetKeyboardLayouts(); }
  void TearDown() override { win::ResetKeyboardLayouts(); }
};

constexpr win::HKL kFrench = 0x040C040C;
// HKL is signed, so this handle is a negative number, and code that takes negative or small values
// for errors would trip over it.
constexpr win::HKL kSwissGerman = static_cast<win::HKL>(0xF0010807u);  // high bit set

TEST_F(KeyboardTest, DefaultsAreGermanThenEnglish) {
  EXPECT_EQ(win::GetKeyboardLayoutList(), (std::vector<win::HKL>{0x04070407, 0x04090409}));
  // 67568647 is 0x04070407 in decimal, the first entry of the list.
  EXPECT_EQ(win::GetKeyboardLayout(), 67568647);
}

TEST_F(KeyboardTest, ActivateReturnsThePreviousLayout) {
  EXPECT_EQ(win::ActivateKeyboardLayout(win::kLayoutEnglish), win::kLayoutGerman);
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutEnglish);
  // The active one again: nothing changes, the result is the layout itself.
  EXPECT_EQ(win::ActivateKeyboardLayout(win::kLayoutEnglish), win::kLayoutEnglish);
  // Not installed: refused.
  EXPECT_EQ(win::ActivateKeyboardLayout(kFrench), 0);
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutEnglish);
  // Activating the active layout again is logged, a refused activation is not: three calls, two
  // entries.
  EXPECT_EQ(win::KeyboardActivationLog(), (std::vector<win::HKL>{win::kLayoutEnglish, win::kLayoutEnglish}));
}

TEST_F(KeyboardTest, StepsWalkTheRing) {
  ASSERT_TRUE(win::SetInstalledKeyboardLayouts({win::kLayoutGerman, win::kLayoutEnglish, kSwissGerman}));
  std::vector<win::HKL> seen;
  for (int i = 0; i < 3; ++i) {
    win::ActivateKeyboardLayout(win::HKL_NEXT);
    seen.push_back(win::GetKeyboardLayout());
  }
  // Three steps through three layouts end where they began, and one step back from the first wraps
  // round to the last.
  EXPECT_EQ(seen, (std::vector<win::HKL>{win::kLayoutEnglish, kSwissGerman, win::kLayoutGerman}));
  win::ActivateKeyboardLayout(win::HKL_PREV);
  EXPECT_EQ(win::GetKeyboardLayout(), kSwissGerman);
  EXPECT_LT(win::GetKeyboardLayout(), 0);
}

TEST_F(KeyboardTest, InstalledListIsASetting) {
  win::ActivateKeyboardLayout(win::kLayoutEnglish);
  ASSERT_TRUE(win::SetInstalledKeyboardLayouts({kFrench, win::kLayoutEnglish}));
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutEnglish);  // still installed, still active
  ASSERT_TRUE(win::SetInstalledKeyboardLayouts({kFrench}));
  EXPECT_EQ(win::GetKeyboardLayout(), kFrench);  // active one gone: the first
  // An empty list is refused, and the list set before stays in force.
  EXPECT_FALSE(win::SetInstalledKeyboardLayouts({}));
  EXPECT_EQ(win::GetKeyboardLayoutList(), (std::vector<win::HKL>{kFrench}));
  win::ResetKeyboardLayouts();
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
  EXPECT_TRUE(win::KeyboardActivationLog().empty());
}

}  // namespace
