#include "platform/win/stored_text.h"

#include <gtest/gtest.h>

#include "platform/win/codepage.h"

namespace {

using win::NoCodePage;
using win::StoredToUnicode;
using win::UnicodeToStored;

class StoredTextTest : public ::testing::Test {
 protected:
  void TearDown() override { win::ResetLocaleSettings(); }
};

constexpr NoCodePage kBothRules[] = {NoCodePage::KeepText, NoCodePage::UseSystem};

TEST_F(StoredTextTest, RoundTripsTextsOfTheirLanguages) {
  const struct {
    const char* column;
    const char* text;
    size_t storedChars;  // one per byte of the language's code page
  } cases[] = {
      {"L1049", "Привет, мир", 11},      {"L1032", "Καλημέρα", 8}, {"L1041", "日本語テキスト", 14},
      {"L1031", "Größe über Äpfel", 16}, {"L2052", "中文", 4},     {"L1045", "Zażółć gęślą", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    for (NoCodePage rule : kBothRules) {
      std::string stored = win::UnicodeToStoredForColumn(c.text, c.column, rule);
      size_t chars = 0;
      for (char ch : stored) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      EXPECT_EQ(chars, c.storedChars);
      EXPECT_EQ(win::StoredToUnicodeForColumn(stored, c.column, rule), c.text);
    }
  }
}

TEST_F(StoredTextTest, RussianIsStoredAsItsCodePageBytesReadAs1252) {
  // Да is C4 E0 in code page 1251, which code page 1252 reads as Ä and à.
  EXPECT_EQ(UnicodeToStored("Да", 1049, NoCodePage::KeepText), "Äà");
  EXPECT_EQ(StoredToUnicode("Äà", 1049, NoCodePage::KeepText), "Да");
  // German is the system code page's own language: stored as it is, either way, either rule.
  for (NoCodePage rule : kBothRules) {
    EXPECT_EQ(UnicodeToStored("Größe", 1031, rule), "Größe");
    EXPECT_EQ(StoredToUnicode("Größe", 1031, rule), "Größe");
  }
}

TEST_F(StoredTextTest, EveryStoredByteSurvivesTheSystemCodePage) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  std::string stored = win::CodePageToUnicode(win::CodePageAcp, bytes);
  EXPECT_EQ(win::UnicodeToCodePage(win::CodePageAcp, stored), bytes);
  // Through a single-byte language code page and back, every stored character comes back.
  for (win::LCID lcid : {1049u, 1032u, 1031u, 1055u, 1037u, 1025u, 1063u, 1066u, 1054u, 1045u}) {
    SCOPED_TRACE(lcid);
    EXPECT_EQ(UnicodeToStored(StoredToUnicode(stored, lcid, NoCodePage::KeepText), lcid, NoCodePage::KeepText), stored);
    // Each byte is read as the language's code page reads it.
    EXPECT_EQ(StoredToUnicode(stored, lcid, NoCodePage::KeepText),
              win::CodePageToUnicode(win::StoredCodePage(lcid), bytes));
  }
}

TEST_F(StoredTextTest, LocaleWithoutCodePageFollowsTheCallersRule) {
  // Hindi (1081) has no ANSI code page; 9999 is no locale at all.
  for (win::LCID lcid : {1081u, 9999u}) {
    SCOPED_TRACE(lcid);
    EXPECT_EQ(UnicodeToStored("नमस्ते ä", lcid, NoCodePage::KeepText), "नमस्ते ä");
    EXPECT_EQ(StoredToUnicode("नमस्ते ä", lcid, NoCodePage::KeepText), "नमस्ते ä");
    EXPECT_EQ(UnicodeToStored("नमस्ते ä", lcid, NoCodePage::UseSystem), "?????? ä");
    EXPECT_EQ(StoredToUnicode("Größe", lcid, NoCodePage::UseSystem), "Größe");
  }
}

TEST_F(StoredTextTest, EmptyTextStaysEmpty) {
  for (NoCodePage rule : kBothRules) {
    for (win::LCID lcid : {1031u, 1049u, 1041u, 1081u, 9999u, 0u}) {
      EXPECT_EQ(UnicodeToStored("", lcid, rule), "");
      EXPECT_EQ(StoredToUnicode("", lcid, rule), "");
    }
  }
}

TEST_F(StoredTextTest, CharactersTheLanguageLacksAreReportedOnce) {
  const struct {
    const char* text;
    win::LCID lcid;
    NoCodePage rule;
    const char* stored;
    const char* lost;
  } cases[] = {
      {"a中b", 1031, NoCodePage::UseSystem, "a?b", "中"},
      {"ДäxÄ", 1049, NoCodePage::KeepText, "Ä?x?", "äÄ"},
      {"Stop 😀 now 😀!", 1031, NoCodePage::KeepText, "Stop ? now ?!", "😀"},
      {"Tiếng Việt", 1066, NoCodePage::KeepText, nullptr, "ếệ"},      // 1258 holds no precomposed tones
      {"ok?", 1049, NoCodePage::KeepText, "ok?", ""},                 // a "?" of the text is no loss
      {"x\xFFy", 1031, NoCodePage::KeepText, "x?y", "\xEF\xBF\xBD"},  // not UTF-8
      {"नमस्ते", 1081, NoCodePage::KeepText, "नमस्ते", ""},               // stored as it is
      {"日本語", 1041, NoCodePage::KeepText, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string lost = "left over";
    std::string stored = UnicodeToStored(c.text, c.lcid, c.rule, &lost);
    if (c.stored) {
      EXPECT_EQ(stored, c.stored);
    }
    EXPECT_EQ(lost, c.lost);
    EXPECT_EQ(UnicodeToStored(c.text, c.lcid, c.rule), stored);  // the report changes nothing
  }
  std::string lost;
  win::UnicodeToStoredForColumn("Größe", "L1049", NoCodePage::KeepText, &lost);
  EXPECT_EQ(lost, "öß");
}

TEST_F(StoredTextTest, WhatCannotBeReadBackIsReported) {
  const struct {
    const char* stored;
    win::LCID lcid;
    const char* text;
    const char* unreadable;
  } cases[] = {
      {"\xC3\x84\xC3\xA0", 1049, "Да", ""},                    // Ä à: the bytes C4 E0 of code page 1251
      {"Größe", 1031, "Größe", ""},                            // the system's own code page
      {"aДb", 1049, "a?b", "Д"},                               // no stored form: 1252 lacks Д
      {"\xE2\x80\x9A", 1041, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // byte 82, a lead byte of 932 without its trail
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string unreadable = "left over";
    EXPECT_EQ(StoredToUnicode(c.stored, c.lcid, NoCodePage::UseSystem, &unreadable), c.text);
    EXPECT_EQ(unreadable, c.unreadable);
  }
}

TEST_F(StoredTextTest, LostCharactersLineNamesTextLanguageAndCharacters) {
  EXPECT_EQ(win::LostCharactersLine("Index text A.t1", 1049, NoCodePage::KeepText, "äÄ"),
            "Index text A.t1, language 1049 (code page 1251): the characters \"äÄ\" cannot be stored and became \"?\"");
  // Without a code page of its own the system's stands in under UseSystem.
  EXPECT_EQ(win::LostCharactersLine("Text 7", 1081, NoCodePage::UseSystem, "न"),
            "Text 7, language 1081 (code page 1252): the characters \"न\" cannot be stored and became \"?\"");
}

TEST_F(StoredTextTest, ColumnNamesGiveLocaleIds) {
  const std::pair<const char*, win::LCID> cases[] = {
      {"L1031", 1031},  {"L1049", 1049}, {"L", 0},      {"Name", 0}, {"L1031x", 1031},
      {"L 1033", 1033}, {"L10.5", 10},   {"L11.5", 12}, {"", 0},     {"L99999999999", 0},
  };
  for (auto [column, lcid] : cases) EXPECT_EQ(win::LanguageColumnLocale(column), lcid) << column;
  EXPECT_EQ(win::StoredCodePage(win::LanguageColumnLocale("L1031")), 1252);
  EXPECT_EQ(win::StoredCodePage(win::LanguageColumnLocale("L1049")), 1251);
  // A column name without a number has no code page, so its text stays.
  EXPECT_EQ(win::UnicodeToStoredForColumn("Да", "Lx", NoCodePage::KeepText), "Да");
}

TEST_F(StoredTextTest, StoredTextAsAFontOfACharacterSetShowsIt) {
  std::string stored = UnicodeToStored("Да", 1049, NoCodePage::KeepText);
  EXPECT_EQ(win::StoredTextForCharset(stored, 204), "Да");
  EXPECT_EQ(win::StoredTextForCharset(stored, 0), stored);
  EXPECT_EQ(win::StoredTextForCharset(stored, 1), stored);
  std::string japanese = UnicodeToStored("日本", 1041, NoCodePage::KeepText);
  EXPECT_EQ(win::StoredTextForCharset(japanese, 128), "日本");
}

TEST_F(StoredTextTest, AnotherSystemCodePageChangesTheStoredForm) {
  win::SetACP(1251);
  // Russian is now the system's own code page: stored as it is.
  EXPECT_EQ(UnicodeToStored("Да", 1049, NoCodePage::KeepText), "Да");
  // German umlauts become their 1252 bytes read as 1251.
  std::string stored = UnicodeToStored("ä", 1031, NoCodePage::KeepText);
  EXPECT_EQ(stored, win::CodePageToUnicode(1251, "\xE4"));
  EXPECT_EQ(StoredToUnicode(stored, 1031, NoCodePage::KeepText), "ä");
}

}  // namespace
