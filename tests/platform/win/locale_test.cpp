/*
 * Checks the locale data: default code pages, display names, the list of known locales, conversion
 * between names and IDs, and separators. GetLocaleInfo returns its answers as text that has passed
 * through the system code page, while LanguageName skips that step. Names also depend on a global
 * user interface language, which the fixture puts back after each test so that a change does not
 * reach the next one.
 */
#include "platform/win/locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/vb/number_format.h"
#include "platform/win/codepage.h"

namespace {

using win::LCID;
using win::LocaleInfoType;

class LocaleTest : public ::testing::Test {
 protected:
  void TearDown() override { win::ResetLocaleSettings(); }
};

TEST_F(LocaleTest, DefaultAnsiCodePagesFollowOurTable) {
  // The script matters as well as the language: Serbian in Latin letters (0x081A) has 1250, in
  // Cyrillic letters (0x0C1A) 1251.
  const std::pair<LCID, int> cases[] = {
      {1054, 874},  {1041, 932},  {2052, 936},    {4100, 936},    {1042, 949},  {1028, 950},    {3076, 950},
      {5124, 950},  {1029, 1250}, {1038, 1250},   {1045, 1250},   {1050, 1250}, {0x081A, 1250}, {1049, 1251},
      {1058, 1251}, {1026, 1251}, {0x0C1A, 1251}, {0x0843, 1251}, {1031, 1252}, {1033, 1252},   {2057, 1252},
      {1036, 1252}, {3082, 1252}, {1034, 1252},   {1032, 1253},   {1055, 1254}, {0x042C, 1254}, {0x0443, 1254},
      {1037, 1255}, {1025, 1256}, {1065, 1256},   {1061, 1257},   {1062, 1257}, {1063, 1257},   {1066, 1258},
      {1081, 0},    {1079, 0},    {1067, 0},      {9999, 0},      {0x07, 0},    {0x10407, 0},
  };
  for (auto [lcid, cp] : cases) {
    EXPECT_EQ(win::DefaultAnsiCodePage(lcid), cp) << lcid;
    // DefaultAnsiCodePage gives 0 both for a known locale without an ANSI code page, such as 1081,
    // and for an unknown ID, such as 9999. GetLocaleInfo tells them apart: "0" for the first, an
    // empty string for the second.
    std::string expected = win::IsValidLocale(lcid) ? std::to_string(cp) : std::string();
    EXPECT_EQ(win::GetLocaleInfo(lcid, LocaleInfoType::IDefaultAnsiCodePage), expected) << lcid;
  }
}

TEST_F(LocaleTest, DisplayNamesInGermanAndEnglish) {
  const struct {
    LCID lcid;
    const char* german;
    const char* english;
  } cases[] = {
      {1031, "Deutsch (Deutschland)", "German (Germany)"},
      {1033, "Englisch (Vereinigte Staaten)", "English (United States)"},
      {1049, "Russisch (Russland)", "Russian (Russia)"},
      {2074, "Serbisch (Lateinisch, Serbien)", "Serbian (Latin, Serbia)"},
      {1034, "Spanisch (Spanien, Traditionelle Sortierung)", "Spanish (Spain, Traditional Sort Order)"},
  };
  for (const auto& c : cases) {
    // The second argument names the language of the answer, so these results do not depend on the
    // user interface language.
    EXPECT_EQ(win::LocaleDisplayName(c.lcid, 1031), c.german);
    EXPECT_EQ(win::LocaleDisplayName(c.lcid, 1033), c.english);
  }
  EXPECT_EQ(win::LanguageName(1031, 1033), "German");
  EXPECT_EQ(win::CountryName(1031, 1031), "Deutschland");
}

TEST_F(LocaleTest, NamesFollowTheUserInterfaceLanguage) {
  EXPECT_EQ(win::UserInterfaceLanguage(), 1031u);
  EXPECT_EQ(win::LocaleDisplayName(1033), "Englisch (Vereinigte Staaten)");
  // The one-argument call and SLanguage follow this setting. SNativeLangName stays in the locale's
  // own language and SEngCountry in English.
  win::SetUserInterfaceLanguage(1033);
  EXPECT_EQ(win::LocaleDisplayName(1031), "German (Germany)");
  EXPECT_EQ(win::GetLocaleInfo(1031, LocaleInfoType::SLanguage), "German (Germany)");
  EXPECT_EQ(win::GetLocaleInfo(1031, LocaleInfoType::SNativeLangName), "Deutsch");
  EXPECT_EQ(win::GetLocaleInfo(1049, LocaleInfoType::SEngCountry), "Russia");
  win::ResetLocaleSettings();
  EXPECT_EQ(win::UserInterfaceLanguage(), 1031u);
}

TEST_F(LocaleTest, UnknownLocalesGiveEmptyAnswers) {
  // 0x07 is a bare language without a sublanguage, and 0x10407 is 1031 with a bit set above the
  // language part. Neither is reduced to 1031.
  for (LCID lcid : {9999u, 0x07u, 0x7C04u, 0x10407u, 0x1000u}) {
    EXPECT_FALSE(win::IsValidLocale(lcid)) << lcid;
    EXPECT_EQ(win::LocaleDisplayName(lcid), "") << lcid;
    EXPECT_EQ(win::GetLocaleInfo(lcid, LocaleInfoType::SLanguage), "") << lcid;
  }
}

TEST_F(LocaleTest, AnswersComeThroughTheSystemCodePage) {
  // Russian names its own language in Cyrillic, which code page 1252 lacks.
  EXPECT_EQ(win::GetLocaleInfo(1049, LocaleInfoType::SNativeLangName), "???????");
  // LanguageName gives all seven letters, where GetLocaleInfo above put a question mark for each.
  EXPECT_EQ(win::LanguageName(1049, 1049), "русский");
  win::SetACP(1251);
  EXPECT_EQ(win::GetLocaleInfo(1049, LocaleInfoType::SNativeLangName), "русский");
}

TEST_F(LocaleTest, EnumerationListsKnownLocalesOnceInOrder) {
  const auto& ids = win::EnumSystemLocales();
  EXPECT_GT(ids.size(), 150u);
  // The order is more than looks: binary_search below relies on it.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(std::set<LCID>(ids.begin(), ids.end()).size(), ids.size());
  for (LCID lcid : {1031u, 1033u, 1049u, 1041u, 2052u, 1081u, 1079u, 1067u}) {
    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), lcid)) << lcid;
  }
  for (LCID lcid : ids) {
    ASSERT_TRUE(win::IsValidLocale(lcid)) << lcid;
    ASSERT_FALSE(win::LocaleDisplayName(lcid).empty()) << lcid;
    // Bits 10 to 15 hold the sublanguage. For 1031, which is 0x0407, the shift gives 1; a neutral
    // ID such as 0x07 gives 0.
    ASSERT_EQ((lcid >> 10) & 0x3F ? 1 : 0, 1) << lcid;  // never a neutral ID
  }
}

TEST_F(LocaleTest, NamesAndIdsConvert) {
  EXPECT_EQ(win::IcuLocaleName(1031), "de_DE");
  EXPECT_EQ(win::LocaleIdFromName("de_DE"), 1031u);
  EXPECT_EQ(win::LocaleIdFromName("de-DE"), 1031u);
  // Latin Serbian has two IDs, 0x081A and 0x241A, and the name leads to the second.
  EXPECT_EQ(win::LocaleIdFromName("sr-Latn-RS"), 0x241Au);
  EXPECT_EQ(win::LocaleIdFromName("xx_YY"), 0u);
  // The ID comes as four hexadecimal digits: 1031 is 0x0407.
  EXPECT_EQ(win::GetLocaleInfo(1031, LocaleInfoType::ILanguage), "0407");
  EXPECT_EQ(win::GetLocaleInfo(1031, LocaleInfoType::SIso639LangName), "de");
  EXPECT_EQ(win::GetLocaleInfo(1031, LocaleInfoType::SIso3166CtryName), "DE");
}

TEST_F(LocaleTest, SeparatorsOfTheUserAndOfALocale) {
  {
    // LocaleUserDefault answers with the separators of the number format in force, so it changes
    // with the scope. A real LCID, as further down, has its own.
    vb::NumberFormatScope format(",", ".");
    EXPECT_EQ(win::GetLocaleInfo(win::LocaleUserDefault, LocaleInfoType::SDecimal), ",");
    EXPECT_EQ(win::GetLocaleInfo(win::LocaleUserDefault, LocaleInfoType::SThousand), ".");
  }
  {
    vb::NumberFormatScope format(".", ",");
    EXPECT_EQ(win::GetLocaleInfo(win::LocaleUserDefault, LocaleInfoType::SDecimal), ".");
  }
  EXPECT_EQ(win::GetLocaleInfo(1031, LocaleInfoType::SDecimal), ",");
  EXPECT_EQ(win::GetLocaleInfo(1031, LocaleInfoType::SThousand), ".");
  EXPECT_EQ(win::GetLocaleInfo(1033, LocaleInfoType::SDecimal), ".");
  EXPECT_EQ(win::GetLocaleInfo(1025, LocaleInfoType::SDecimal), ".");  // Latin digits' signs
  vb::NumberFormat german = win::NumberFormatOfLocale(1031);
  EXPECT_EQ(german.decimalSeparator, ",");
  EXPECT_EQ(german.thousandsSeparator, ".");
  // An unknown locale still gets a usable decimal separator, the point, although GetLocaleInfo
  // answers such IDs with an empty string.
  EXPECT_EQ(win::NumberFormatOfLocale(9999).decimalSeparator, ".");
}

}  // namespace
