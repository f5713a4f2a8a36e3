/*
 * Checks the conversion between UTF-8 and the Windows code pages in both directions. Known byte
 * sequences fix each supported page, and further tests cover characters a page lacks, malformed
 * input and unsupported pages. The system code page is a setting that tests may change, so the
 * fixture resets it after each one. A last group covers use from several threads and the mapping
 * from character sets to pages.
 */
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "platform/vb/error.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

using win::CodePageToUnicode;
using win::UnicodeToCodePage;

class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { win::ResetCodePageSettings(); }
};

// Takes ints so that the tables can mix letters with values above 127, which would not fit a
// signed char in a braced list.
std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

struct Case {
  int codePage;
  const char* text;
  std::string bytes;
};

TEST_F(CodePageTest, ConvertsEachCodePageBothWays) {
  const Case cases[] = {
      {1252, "Grüße €", Bytes({'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x80})},
      {1251, "Да", Bytes({0xC4, 0xE0})},
      {1253, "Ωμέγα", Bytes({0xD9, 0xEC, 0xDD, 0xE3, 0xE1})},
      {1250, "Łódź", Bytes({0xA3, 0xF3, 0x64, 0x9F})},
      {1254, "İş", Bytes({0xDD, 0xFE})},
      {1255, "שלום", Bytes({0xF9, 0xEC, 0xE5, 0xED})},
      {1256, "سلام", Bytes({0xD3, 0xE1, 0xC7, 0xE3})},
      {1257, "Ąž", Bytes({0xC0, 0xFE})},
      {1258, "Việt", Bytes({'V', 'i', 0xEA, 0xF2, 't'})},  // the dot below is a combining mark
      {874, "ไทย", Bytes({0xE4, 0xB7, 0xC2})},
      {932, "日本語", Bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA})},
      {936, "中文", Bytes({0xD6, 0xD0, 0xCE, 0xC4})},
      {949, "한국", Bytes({0xC7, 0xD1, 0xB1, 0xB9})},
      {950, "中文", Bytes({0xA4, 0xA4, 0xA4, 0xE5})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    std::string text = c.text;
    // Code page 1258 has no single byte for "ệ"; it writes 0xEA for "ê" and 0xF2 for the dot
    // below. The text is spelled out in the same two parts, so that the way back gives equal
    // bytes.
    if (c.codePage == 1258) text = "Vi\xC3\xAA\xCC\xA3t";  // e-circumflex + combining dot below
    // Starts as true to prove that the call itself clears it.
    bool lossy = true;
    EXPECT_EQ(UnicodeToCodePage(c.codePage, text, &lossy), c.bytes);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(CodePageToUnicode(c.codePage, c.bytes), text);
  }
}

// Characters that a page has are still converted: in page 932 "ä" becomes "?" while "日" after it
// gives 0x93 0xFA. In page 950 only the last of the three characters is lost.
TEST_F(CodePageTest, UnmappableCharactersBecomeQuestionMarks) {
  const struct {
    int codePage;
    const char* text;
    const char* bytes;
  } cases[] = {
      {1252, "a中b", "a?b"}, {1252, "Ā", "?"},  // no best fit: Ā is not A
      {1251, "Äx", "?x"},    {932, "ä日", "?\x93\xFA"}, {936, "ä", "?"}, {950, "Ω€ж", "\xA3\x5B\xA3\xE1?"},
      {874, "Д", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    bool lossy = false;
    std::string bytes = UnicodeToCodePage(c.codePage, c.text, &lossy);
    EXPECT_EQ(bytes, c.bytes);
    // None of the inputs contains a question mark, so one in the expected bytes always means a
    // loss.
    EXPECT_EQ(lossy, std::string(c.bytes).find('?') != std::string::npos);
  }
}

TEST_F(CodePageTest, MalformedUtf8BecomesQuestionMark) {
  EXPECT_EQ(UnicodeToCodePage(1252,
                              "a\xFF"
                              "b"),
            "a?b");
  // The text ends after a lead byte; the incomplete character counts as one.
  EXPECT_EQ(UnicodeToCodePage(932, "a\xC3"), "a?");
}

// Bytes read from a file and written back must be unchanged, even where the page defines no
// character for them.
TEST_F(CodePageTest, EveryByteOfEverySingleByteCodePageSurvives) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (int cp : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    SCOPED_TRACE(cp);
    std::string text = CodePageToUnicode(cp, all);
    bool lossy = true;
    EXPECT_EQ(UnicodeToCodePage(cp, text, &lossy), all);
    EXPECT_FALSE(lossy);
  }
}

TEST_F(CodePageTest, SystemCodePageKeepsTheFiveUndefinedBytesOf1252) {
  EXPECT_EQ(win::GetACP(), 1252);
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    std::string byte(1, static_cast<char>(b));
    // From U+0080 to U+00BF, UTF-8 is 0xC2 followed by the code itself, so 0x81 becomes 0xC2 0x81.
    std::string expected = {static_cast<char>(0xC2), static_cast<char>(b)};  // U+0081 ... in UTF-8
    EXPECT_EQ(CodePageToUnicode(win::CodePageAcp, byte), expected) << b;
    EXPECT_EQ(UnicodeToCodePage(win::CodePageAcp, expected), byte) << b;
  }
}

TEST_F(CodePageTest, SystemCodePageIsASettingOfSingleByteCodePages) {
  win::SetACP(1251);
  EXPECT_EQ(UnicodeToCodePage(win::CodePageAcp, "Да"), Bytes({0xC4, 0xE0}));
  // Page 932 uses two bytes for some characters and is refused; the page set before stays in
  // force.
  EXPECT_THAT([&] { win::SetACP(932); }, Raises(vb::err::InvalidProcedureCall));
  EXPECT_EQ(win::GetACP(), 1251);
  win::ResetCodePageSettings();
  EXPECT_EQ(win::GetACP(), 1252);
}

TEST_F(CodePageTest, UnsupportedCodePageRaisesError5) {
  // UTF-8 (65001) is refused as well: these functions have it as their other side, not as a code
  // page.
  for (int cp : {437, 65001, 1, -3}) {
    try {
      UnicodeToCodePage(cp, "x");
      ADD_FAILURE() << cp;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
    }
    EXPECT_THAT([&] { CodePageToUnicode(cp, "x"); }, Raises(vb::err::InvalidProcedureCall));
    EXPECT_FALSE(win::IsValidCodePage(cp));
  }
}

TEST_F(CodePageTest, InvalidDoubleByteSequenceGivesReplacementCharacter) {
  // 0x81 alone is a lead byte without its trail byte in code page 932; 0xFD is no character of
  // it; 0x81 0x20 is no valid pair.
  EXPECT_EQ(CodePageToUnicode(932, Bytes({'A', 0x81})), "A\xEF\xBF\xBD");
  EXPECT_EQ(CodePageToUnicode(932, Bytes({0xFD, 'B'})),
            "\xEF\xBF\xBD"
            "B");
  // Only the first character is checked, which takes three bytes in UTF-8; what becomes of the
  // bytes after it is left open.
  EXPECT_EQ(CodePageToUnicode(936, Bytes({0x81, 0x20, 'C'})).substr(0, 3), "\xEF\xBF\xBD");
  // The yen sign and overline slots hold backslash and tilde, as Windows reads them.
  EXPECT_EQ(CodePageToUnicode(932, "\\~"), "\\~");
}

// Each thread switches between pages 932 and 1251, so state shared between conversions would show
// up as wrong results.
TEST_F(CodePageTest, ThreadsConvertAtTheSameTime) {
  const std::string japanese = "日本語テキスト";
  const std::string bytes = UnicodeToCodePage(932, japanese);
  // The work returns a bool and leaves the expectation to the main thread, which waits for each
  // run in get().
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      if (UnicodeToCodePage(932, japanese) != bytes || CodePageToUnicode(932, bytes) != japanese) return false;
      if (CodePageToUnicode(1251, "\xC4\xE0") != "Да") return false;
    }
    return true;
  };
  std::vector<std::future<bool>> runs;
  // std::launch::async is needed: without it the work might be deferred and run one after the
  // other inside get().
  for (int t = 0; t < 4; ++t) runs.push_back(std::async(std::launch::async, work));
  for (auto& run : runs) EXPECT_TRUE(run.get());
}

// The last four character sets have no fixed code page and give 0.
TEST_F(CodePageTest, CharacterSetsReadBytesInTheirCodePage) {
  const std::pair<int, int> cases[] = {{0, 1252},   {128, 932},  {129, 949},  {134, 936},  {136, 950},  {161, 1253},
                                       {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
                                       {222, 874},  {238, 1250}, {1, 0},      {2, 0},      {255, 0},    {77, 0}};
  for (auto [charset, cp] : cases) EXPECT_EQ(win::CodePageOfCharset(charset), cp) << charset;
}

}  // namespace
