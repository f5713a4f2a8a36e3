/*
 * Drives MKeyboardLayout and MSysLanguage against the platform layer's layout and locale state,
 * checking what they return, what they put into list controls and which layout is active
 * afterwards. That state and the saved start layout are shared by the whole process, so the
 * fixture resets them before and after a test. A test therefore begins with the German layout
 * active, English as interface language and no start layout saved.
 */
#include "model/mkeyboard_layout.h"

#include <gtest/gtest.h>

#include "model/msys_language.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/win/keyboard.h"
#include "platform/win/locale.h"

namespace {

class KeyboardLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetKeyboardLayouts();
    win::SetUserInterfaceLanguage(1033);
    MKeyboardLayout::ResetStartKeyboardLayout();
  }
  void TearDown() override {
    win::ResetKeyboardLayouts();
    win::ResetLocaleSettings();
    MKeyboardLayout::ResetStartKeyboardLayout();
  }
};

TEST_F(KeyboardLayouts, RestoreGoesBackToTheSavedLayout) {
  EXPECT_FALSE(MKeyboardLayout::RestoreKeyboardLayout(0));  // nothing saved: nothing changes
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
  MKeyboardLayout::SaveStartKeyboardLayout();
  EXPECT_EQ(MKeyboardLayout::StartKeyboardLayout(), win::kLayoutGerman);
  // True means the wanted layout was active already; a successful switch returns false, as the
  // next call shows. The argument 0 stands for the saved start layout.
  EXPECT_TRUE(MKeyboardLayout::RestoreKeyboardLayout(0));  // still active
  EXPECT_FALSE(MKeyboardLayout::RestoreKeyboardLayout(win::kLayoutEnglish));
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutEnglish);
  EXPECT_TRUE(MKeyboardLayout::RestoreKeyboardLayout(win::kLayoutEnglish));
  EXPECT_FALSE(MKeyboardLayout::RestoreKeyboardLayout(0));
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
  EXPECT_FALSE(MKeyboardLayout::RestoreKeyboardLayout(0x04110411));  // not installed
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutGerman);
}

TEST_F(KeyboardLayouts, TheListWalksTheRingAndNamesBothWords) {
  const int32_t swissGerman = static_cast<int32_t>(0x08070407);  // German language, Swiss layout
  const int32_t custom = static_cast<int32_t>(0xF0010409u);      // a layout number that is no locale
  ASSERT_TRUE(win::SetInstalledKeyboardLayouts({win::kLayoutGerman, win::kLayoutEnglish, swissGerman, custom}));
  win::ActivateKeyboardLayout(win::kLayoutEnglish);
  ui::ListView list("lvw");
  MKeyboardLayout::FillKeyboardLayouts(list, swissGerman);
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutEnglish);
  ASSERT_EQ(list.ItemCount(), 4);
  std::vector<std::string> keys;
  for (auto& item : list.Items()) keys.push_back(item->Key());
  // The walk starts behind the active layout and ends with it: English is active, so Swiss,
  // custom, German, English. A key is "L" plus the signed decimal value, e.g. 0x04070407 gives
  // L67568647.
  EXPECT_EQ(keys, (std::vector<std::string>{"L" + std::to_string(swissGerman), "L" + std::to_string(custom),
                                            "L67568647", "L67699721"}));
  auto swiss = list.Item(1);
  EXPECT_EQ(swiss->Text(), "German (Germany) (1031)");
  EXPECT_EQ(swiss->SubItem(1), "German (Switzerland) (2055)");
  EXPECT_TRUE(swiss->Selected());
  auto other = list.Item(2);
  EXPECT_EQ(other->Key(), "L-268368887");  // the highest bit set: a minus sign
  EXPECT_EQ(other->Text(), "English (United States) (1033)");
  // The high word 0xF001 names no locale, so the second column stays empty while the low word
  // 0x0409 still gives 1033.
  EXPECT_EQ(other->SubItem(1), "");
  EXPECT_FALSE(list.Item(3)->Selected());
}

TEST_F(KeyboardLayouts, OneInstalledLayout) {
  ASSERT_TRUE(win::SetInstalledKeyboardLayouts({win::kLayoutEnglish}));
  ui::ListView list("lvw");
  MKeyboardLayout::FillKeyboardLayouts(list, 0);
  ASSERT_EQ(list.ItemCount(), 1);
  // No layout has the value 0, so no row is selected.
  EXPECT_EQ(list.SelectedItem(), nullptr);
  EXPECT_EQ(win::GetKeyboardLayout(), win::kLayoutEnglish);
}

TEST_F(KeyboardLayouts, SystemLocalesCarryTheirIDs) {
  ui::ComboBox combo("cmb");
  combo.AddItem("left over");
  ASSERT_TRUE(MSysLanguage::FillSystemLocales(combo));
  // Equal counts also prove that the "left over" entry was removed before filling.
  ASSERT_EQ(combo.ListCount(), static_cast<int32_t>(win::EnumSystemLocales().size()));
  int32_t german = -1;
  for (int32_t i = 0; i < combo.ListCount(); ++i)
    if (combo.ItemData(i) == 1031) german = i;
  ASSERT_GE(german, 0);
  EXPECT_EQ(combo.List(german), "German (Germany) (1031)");
  win::SetUserInterfaceLanguage(1031);
  EXPECT_EQ(MSysLanguage::LocaleDisplayName(1031), "Deutsch (Deutschland) (1031)");
  EXPECT_EQ(MSysLanguage::LocaleDisplayName(9999), "");
}

}  // namespace
