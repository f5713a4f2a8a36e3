/*
 * Checks the Basic text functions on UTF-8 strings. Positions and lengths count characters from 1,
 * not bytes, and a byte that is not valid UTF-8 counts as one character and must survive. Most
 * tests are tables of calls with their expected results. Functions that take a compare method are
 * tried with both Binary and Text, and refused arguments must raise an error.
 */
#include "platform/vb/strings.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/raises.h"

namespace vb {
namespace {

using vb::testing::Raises;
// Short names that keep the tables below readable.
constexpr CompareMethod B = CompareMethod::Binary;
constexpr CompareMethod T = CompareMethod::Text;

TEST(Len, CountsCharactersNotBytes) {
  // A hex escape takes as many hex digits as follow, so "\xff" and "b" must be separate literals.
  // The text with a zero byte needs an explicit length, or it would end after "a".
  const struct {
    std::string s;
    int32_t expected;
  } cases[] = {{"", 0},
               {"abc", 3},
               {"Grüße", 5},
               {"日本語", 3},
               {"\U0001F600a", 2},
               {"a\xff"
                "b",
                3},
               {std::string("a\0b", 3), 3}};
  for (const auto& c : cases) EXPECT_EQ(Len(c.s), c.expected) << c.s;
}

// Mid counts from 1: Mid("Grüße", 3, 2) takes the third and fourth characters, "üß". A start just
// past the end, or beyond it, gives empty text, and a length that reaches too far is cut to what
// is there.
TEST(Substrings, LeftRightMidCountCharacters) {
  const struct {
    std::string got;
    std::string expected;
  } cases[] = {
      {Left("Grüße", 3), "Grü"},
      {Right("Grüße", 2), "ße"},
      {Mid("Grüße", 3), "üße"},
      {Mid("Grüße", 3, 2), "üß"},
      {Mid("abc", 4), ""},
      {Mid("abc", 5, 1), ""},
      {Mid("abc", 2, 10), "bc"},
      {Mid("abc", 1, 0), ""},
      {Left("abc", 10), "abc"},
      {Left("abc", 0), ""},
      {Right("abc", 10), "abc"},
      {Right("abc", 0), ""},
      {Left("日本語", 1), "日"},
      {Mid("a\xff"
           "bc",
           2, 2),
       "\xff"
       "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Substrings, RefuseNegativeLengthsAndStartsBelowOne) {
  // Only the values just outside the allowed range are tried: 0 for a start, -1 for a length.
  // Split accepts -1 as "no limit", so -2 is its first refused value. String also refuses an empty
  // text, which has no first character to repeat.
  const std::function<void()> calls[] = {
      [] { Mid("abc", 0); },
      [] { Mid("abc", 0, 1); },
      [] { Mid("abc", 1, -1); },
      [] { Left("abc", -1); },
      [] { Right("abc", -1); },
      [] { Space(-1); },
      [] { String(-1, "x"); },
      [] { String(2, ""); },
      [] { InStr(0, "abc", "a"); },
      [] { InStrRev("abc", "a", 0); },
      [] { Replace("abc", "a", "b", 0); },
      [] { Split("abc", " ", -2); },
  };
  for (const auto& call : calls) EXPECT_THAT(call, Raises(err::InvalidProcedureCall));
}

// Only the space character goes: tabs, line breaks and the no-break space U+00A0 stay.
TEST(Trim, RemovesBlanksOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(LTrim("  a b  "), "a b  ");
  EXPECT_EQ(RTrim("  a b  "), "  a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(Trim("\r\nx "), "\r\nx");
  EXPECT_EQ(Trim("\u00A0x\u00A0"), "\u00A0x\u00A0");
  EXPECT_EQ(Trim("   "), "");
}

// The result is a 1-based character position, also when the search begins later; 0 means not
// found.
struct InStrCase {
  int32_t start;
  const char* s;
  const char* find;
  CompareMethod compare;
  int32_t expected;
};

// Empty search text is found at the start position, but only while that lies within the text:
// start 3 in "abc" gives 3, start 4 gives 0. In "\xc3\xa4\xa4" the first two bytes form one "ä",
// so the lone third byte is character 2. In Text mode the final sigma in "φος" matches the capital
// sigma, at position 5.
TEST(InStr, FindsCharacterPositions) {
  const InStrCase cases[] = {
      {1, "abcabc", "c", B, 3},
      {4, "abcabc", "c", B, 6},
      {1, "abc", "C", B, 0},
      {1, "abc", "C", T, 3},
      {1, "Grüße", "ß", B, 4},
      {1, "GRÜẞE", "üße", T, 3},
      {2, "日本語日本", "日本", B, 4},
      {1, "abc", "", B, 1},
      {3, "abc", "", B, 3},
      {4, "abc", "", B, 0},
      {1, "", "", B, 0},
      {1, "", "a", B, 0},
      {5, "abc", "a", B, 0},
      {1, "ΣΊΣΥΦΟΣ", "σος", T, 0},
      {1, "ΣΊΣΥΦΟΣ", "φος", T, 5},
      {1, "ab", "abc", B, 0},
      {1, "\xc3\xa4\xa4", "\xa4", B, 2},  // not inside "ä"
      {1, "\xc3\xa4", "\xa4", B, 0},
      {1, "x\xa4y", "\xa4", B, 2},
  };
  for (const InStrCase& c : cases) {
    EXPECT_EQ(InStr(c.start, c.s, c.find, c.compare), c.expected) << c.s << " / " << c.find;
  }
  // Start 1 and binary comparison are the defaults.
  EXPECT_EQ(InStr("x.y", "."), 2);
}

// The whole match must end at or before start, and -1 stands for the end of the text. In "abcabc"
// the first "bc" covers characters 2 and 3, so start 3 finds it at 2 and start 2 finds nothing. A
// start beyond the text gives 0.
TEST(InStrRev, FindsTheLastMatchEndingByStart) {
  const struct {
    const char* s;
    const char* find;
    int32_t start;
    CompareMethod compare;
    int32_t expected;
  } cases[] = {
      {"abcabc", "c", -1, B, 6}, {"abcabc", "c", 5, B, 3}, {"abcabc", "bc", 3, B, 2}, {"abcabc", "bc", 2, B, 0},
      {"abcabc", "C", -1, T, 6}, {"abc", "", -1, B, 3},    {"abc", "", 2, B, 2},      {"abc", "x", -1, B, 0},
      {"abc", "a", 4, B, 0},     {"", "a", -1, B, 0},      {"a.b.c", ".", -1, B, 4},  {"Grüße.ü", "ü", -1, B, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(InStrRev(c.s, c.find, c.start, c.compare), c.expected) << c.s;
}

// The result begins at the start position: from character 3, "abcabc" is "cabc", and without its
// "b" that leaves "cac". A count of -1 replaces all matches, 0 none. Matches do not overlap and
// replaced text is not searched again, so "aaa" with "aa" turned into "a" gives "aa".
TEST(Replace, ReplacesFromStartAndDropsWhatLiesBefore) {
  const struct {
    std::string got;
    std::string expected;
  } cases[] = {
      {Replace("a.b.c", ".", "_"), "a_b_c"},
      {Replace("aXbxc", "x", "-", 1, -1, T), "a-b-c"},
      {Replace("aXbxc", "x", "-"), "aXb-c"},
      {Replace("abcabc", "b", "", 3), "cac"},
      {Replace("aaa", "a", "b", 1, 2), "bba"},
      {Replace("aaa", "aa", "a"), "aa"},
      {Replace("abc", "", "x"), "abc"},
      {Replace("abc", "b", "x", 5), ""},
      {Replace("abc", "b", "x", 1, 0), "abc"},
      {Replace("Grüße", "ü", "ue"), "Grueße"},
      {Replace("GRÜẞE", "ß", "ss", 1, -1, T), "GRÜssE"},
      {Replace(std::string("a\0b\0", 4), std::string(1, '\0'), ""), "ab"},
      {Replace("x\r\n\r\ny", "\r\n\r\n", "\r\n"), "x\r\ny"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// A limit caps the number of pieces and the last one keeps the rest unsplit: limit 2 turns "a|b|c"
// into "a" and "b|c". Limit 0 gives no pieces. A delimiter at the end yields a final empty piece,
// but empty input yields none at all.
TEST(Split, SplitsAtEveryDelimiter) {
  using V = std::vector<std::string>;
  const struct {
    V got;
    V expected;
  } cases[] = {
      {Split("a b c"), V{"a", "b", "c"}},    {Split(""), V{}},
      {Split("a||b", "|"), V{"a", "", "b"}}, {Split("a|b|c", "|", 2), V{"a", "b|c"}},
      {Split("a|b|c", "|", 1), V{"a|b|c"}},  {Split("a|b|c", "|", 0), V{}},
      {Split("abc", ""), V{"abc"}},          {Split("aXbxc", "x", -1, T), V{"a", "b", "c"}},
      {Split("aXbxc", "x"), V{"aXb", "c"}},  {Split("a\r\nb\r\n", "\r\n"), V{"a", "b", ""}},
      {Split("|", "|"), V{"", ""}},          {Split("ü·ö·", "·"), V{"ü", "ö", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Split, OfEmptyTextIsAnEmptyArray) {
  Variant a = StringArray(Split(""));
  EXPECT_TRUE(a.IsArray());
  EXPECT_EQ(a.AsArray().LBound(), 0);
  // An upper bound one below the lower bound marks an array without elements, so a loop from
  // LBound to UBound does not run.
  EXPECT_EQ(a.AsArray().UBound(), -1);
  Variant b = StringArray(Split("x y"));
  EXPECT_EQ(b.AsArray().UBound(), 1);
  EXPECT_EQ(b[1].AsString(), "y");
}

TEST(Join, JoinsTextsAndVariantArrays) {
  EXPECT_EQ(Join({"a", "b", "c"}, "|"), "a|b|c");
  EXPECT_EQ(Join(std::vector<std::string>{}, "|"), "");
  EXPECT_EQ(Join({"a", "b"}), "a b");
  Variant arr(SafeArray::FromList({Variant(1), Variant("x"), Variant(true), Variant()}, 1));
  // Elements are converted to text first; the Empty at the end becomes empty text, which leaves
  // the trailing comma.
  EXPECT_EQ(Join(arr, ","), "1,x,True,");
  EXPECT_THAT([] { Join(Variant("x"), ","); }, Raises(err::TypeMismatch));
  EXPECT_EQ(Join(Split("a\tb\tc", "\t"), "\t"), "a\tb\tc");
}

TEST(Case, UCaseAndLCaseMapAllOfUnicode) {
  EXPECT_EQ(UCase("abc äöü"), "ABC ÄÖÜ");
  // Upper case may lengthen the text: one "ß" becomes "SS".
  EXPECT_EQ(UCase("straße"), "STRASSE");
  EXPECT_EQ(LCase("ΑΒΓ ÄÖÜ"), "αβγ äöü");
  EXPECT_EQ(UCase("i"), "I");  // root locale, no Turkish dotted I
  // The invalid byte passes through while its neighbours are mapped.
  EXPECT_EQ(UCase("a\xff"
                  "b"),
            "A\xff"
            "B");
  EXPECT_EQ(LCase(""), "");
}

struct CompareCase {
  const char* a;
  const char* b;
  CompareMethod compare;
  int expected;
};

// The result is -1, 0 or 1. Binary puts "Z" (0x5A) before "a" (0x61); Text ignores case, so "Z"
// sorts after "a".
TEST(StrComp, ComparesBinaryOrWithoutCase) {
  const CompareCase cases[] = {
      {"a", "b", B, -1},  {"b", "a", B, 1},      {"a", "A", B, 1}, {"a", "A", T, 0}, {"Motor", "MOTOR", T, 0},
      {"äb", "ÄB", T, 0}, {"abc", "abd", T, -1}, {"", "", B, 0},   {"a", "", B, 1},  {"ΣΊΣΥΦΟΣ", "σίσυφος", T, 0},
      {"Z", "a", T, 1},   {"Z", "a", B, -1},
  };
  for (const CompareCase& c : cases) EXPECT_EQ(StrComp(c.a, c.b, c.compare), c.expected) << c.a << " " << c.b;
}

TEST(TextEquals, FoldsCaseCharacterByCharacter) {
  EXPECT_TRUE(TextEquals("Motor", "mOTOR"));
  EXPECT_TRUE(TextEquals("ÄRGER", "ärger"));
  EXPECT_TRUE(TextEquals("ΣΊΣΥΦΟΣ", "σίσυφος"));  // final sigma folds like sigma
  EXPECT_TRUE(TextEquals("ẞ", "ß"));
  EXPECT_FALSE(TextEquals("ß", "SS"));  // one character stays one character
  EXPECT_FALSE(TextEquals("Motor", "Motor "));
  // FoldCase gives texts that differ only in case the same form, so its result can serve as a key.
  EXPECT_EQ(FoldCase("MOTOR"), FoldCase("motor"));
  EXPECT_EQ(FoldCase("a\xff"), "a\xff");
}

// "@" and "`", "[" and "{", and the last bytes of "Ä" and "ä" differ by 0x20, just like "Z" and
// "z". Folding by that bit without checking for a letter would wrongly make them equal.
TEST(AsciiNames, FoldOnlyTheLettersAToZAndTrimOnlyAsciiSpace) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Data Source", "data source", true},
      {"", "", true},
      {"rsTexts", "RSTEXTS", true},
      {"Motor", "Motor ", false},
      {"ä", "Ä", false},
      {"@", "`", false},
      {"[", "{", false},
      {"Z", "z", true},
      {"\xC3\x84", "\xC3\xA4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AsciiEqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_EQ(AsciiLower("Read|WRITE ÄÖ@[Z]"), "read|write ÄÖ@[z]");
  EXPECT_EQ(TrimAsciiSpace(" \t\r\n\v\fData Source = x\t \r\n"), "Data Source = x");
  EXPECT_EQ(TrimAsciiSpace(" \t "), "");
  EXPECT_EQ(TrimAsciiSpace("\u00A0x\u00A0"), "\u00A0x\u00A0");  // no-break space is no ASCII space
}

TEST(Characters, SpaceAndString) {
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(Space(0), "");
  // Only the first character of the text is repeated.
  EXPECT_EQ(String(3, "ab"), "aaa");
  EXPECT_EQ(String(2, "ü"), "üü");
  // A number is taken as a character code in code page 1252, where 65 is "A" and 128 is "€".
  EXPECT_EQ(String(2, 65), "AA");
  EXPECT_EQ(String(1, 128), "€");
}

// A character that code page 1252 lacks gives 63, the question mark. Only the first character
// counts.
TEST(Characters, AscAndChrUseCodePage1252) {
  const struct {
    const char* s;
    int32_t ansi;
  } cases[] = {{"A", 65}, {"€", 128}, {"ü", 252}, {"Ÿ", 159}, {"\u0081", 0x81}, {"日", 63}, {"Abc", 65}};
  for (const auto& c : cases) EXPECT_EQ(Asc(c.s), c.ansi) << c.s;
  // The five codes that 1252 leaves undefined must also come back; 0x9D does so as U+009D.
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(Asc(Chr(i)), i) << i;
  EXPECT_EQ(Chr(0x9D), "\u009D");
  EXPECT_THAT([] { Chr(256); }, Raises(err::InvalidProcedureCall));
  EXPECT_THAT([] { Asc(""); }, Raises(err::InvalidProcedureCall));
}

// Negative numbers are read as 16-bit values: -1 is 0xFFFF and -32768 is 0x8000. Surrogates such
// as 0xD800 and numbers above 0x10FFFF are no characters and raise an error.
TEST(Characters, AscWAndChrWUseCodePoints) {
  EXPECT_EQ(AscW("€"), 8364);
  EXPECT_EQ(AscW("\U0001F600"), 0x1F600);
  EXPECT_EQ(ChrW(8364), "€");
  EXPECT_EQ(ChrW(-1), "\uFFFF");
  EXPECT_EQ(ChrW(-32768), "\u8000");
  EXPECT_EQ(ChrW(0x1F600), "\U0001F600");
  EXPECT_THAT([] { ChrW(0xD800); }, Raises(err::InvalidProcedureCall));
  EXPECT_THAT([] { ChrW(0x110000); }, Raises(err::InvalidProcedureCall));
  EXPECT_THAT([] { AscW(""); }, Raises(err::InvalidProcedureCall));
}

// "#" matches one digit, "?" one character and "*" any run; inside brackets "*" is literal. In
// "aXXbYYb" the star must stretch past the first "b" for the pattern to end with the text. Binary
// ranges go by character code, so "Ä" lies outside A-Z.
TEST(Like, MatchesPatterns) {
  const struct {
    const char* s;
    const char* pattern;
    CompareMethod compare;
    bool expected;
  } cases[] = {
      {"abc", "a*", B, true},       {"abc", "a?c", B, true},
      {"abc", "a?", B, false},      {"a1", "a#", B, true},
      {"ab", "a#", B, false},       {"b", "[a-c]", B, true},
      {"d", "[!a-c]", B, true},     {"b", "[!a-c]", B, false},
      {"", "*", B, true},           {"", "", B, true},
      {"x", "", B, false},          {"ABC", "abc", B, false},
      {"ABC", "abc", T, true},      {"aXXbYYb", "a*b", B, true},
      {"aXXbYYc", "a*b", B, false}, {"*", "[*]", B, true},
      {"a", "[*]", B, false},       {"Ä1", "[A-Z]#", B, false},
      {"üx", "?x", B, true},        {"IDXU12/0/1/1", "IDX[A-Z]*", B, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Like(c.s, c.pattern, c.compare), c.expected) << c.s << " " << c.pattern;
  EXPECT_THAT([] { Like("a", "[a"); }, Raises(err::InvalidPattern));
  // A range that runs backwards is an error, not an empty set.
  EXPECT_THAT([] { Like("b", "[z-a]"); }, Raises(err::InvalidPattern));
}

TEST(CodePoints, KeepEveryByteThroughARoundTrip) {
  // When b is a lead byte such as 0xC3, the 0xE2 after it does not continue it, so both must be
  // kept as stray bytes.
  for (int b = 0; b < 256; ++b) {
    std::string s = "x";
    s += static_cast<char>(b);
    s += "\xe2\x82";  // a cut-off sequence
    EXPECT_EQ(FromCodePoints(ToCodePoints(s)), s) << b;
  }
  EXPECT_EQ(ToCodePoints("aü€\U0001F600"), (std::u32string{U'a', U'ü', U'€', U'\U0001F600'}));
}

}  // namespace
}  // namespace vb
