/*
 * Pins down how values turn into numbers, text and dates and back, mostly through tables of input
 * and expected result run by one loop. Two families are kept apart: one reads and writes "." as
 * the decimal sign whatever the user has set, the other follows the current number format. That
 * format is shared state, so tests switch it with a scope object that puts the earlier one back at
 * the end of its block. Checks outside such a block count on "." being the decimal sign. Failures
 * are told apart by error number.
 */
#include "platform/vb/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/vb/strings.h"
#include "support/raises.h"

namespace vb {
namespace {

using vb::testing::Raises;

// The first text is the decimal sign, the second the thousands separator. The two formats swap
// them, so a reader that uses the wrong one gives 15 for 1.5 instead of failing.
const NumberFormat kEnglish{".", ","};
const NumberFormat kGerman{",", "."};

// ---- Val ----

struct ValCase {
  const char* text;
  double expected;
};

class ValTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(Val(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// In the street address the blank between the numbers is skipped and reading stops at "th", giving
// 1615198. &H8000 fits 16 bits and is read as signed, 32768 - 65536 = -32768, while &H10000 needs
// more bits and stays 65536. A prefix without a valid digit after it gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, ValTest,
                         ::testing::Values(
                             // Leading blanks, blanks inside the digits, tabs and line feeds are skipped.
                             ValCase{"12", 12}, ValCase{" 12", 12}, ValCase{"10  ", 10}, ValCase{"  1 2 3", 123},
                             ValCase{"1615 198th Street N.E.", 1615198}, ValCase{"\t\n7", 7}, ValCase{"- 3", -3},
                             // "." is always the decimal point; reading stops where the number cannot go on.
                             ValCase{"12.5", 12.5}, ValCase{"13.5", 13.5}, ValCase{"8.25", 8.25}, ValCase{"1,5", 1},
                             ValCase{"1.5.3", 1.5}, ValCase{".5", 0.5}, ValCase{"-.5", -0.5}, ValCase{"1.", 1},
                             ValCase{"12abc", 12}, ValCase{"007)OfMotor", 7}, ValCase{"+4", 4}, ValCase{"1031", 1031},
                             // No number at all reads as 0.
                             ValCase{"", 0}, ValCase{"abc", 0}, ValCase{"-", 0}, ValCase{".", 0}, ValCase{"True", 0},
                             ValCase{"E5", 0},
                             // Exponents with E or D; an exponent without digits is not read.
                             ValCase{"1E3", 1000}, ValCase{"1D3", 1000}, ValCase{"1e-2", 0.01}, ValCase{"2.5E+2", 250},
                             ValCase{"1E", 1}, ValCase{"1E+", 1}, ValCase{"1Ex", 1},
                             // Hexadecimal and octal: 16-bit values as Integer, 32-bit as Long.
                             ValCase{"&H1F", 31}, ValCase{"&hff", 255}, ValCase{"&HFFFF", -1},
                             ValCase{"&H8000", -32768}, ValCase{"&H10000", 65536}, ValCase{"&HFFFFFFFF", -1},
                             ValCase{"&H0A", 10}, ValCase{"&H0G", 0}, ValCase{"&HG0", 0}, ValCase{"&H", 0},
                             ValCase{"&O17", 15}, ValCase{"&O8", 0}, ValCase{"& H 1F", 31}, ValCase{"&X1", 0},
                             ValCase{"&H00000407", 1031}));

TEST(Val, RaisesOverflowBeyondItsRange) {
  // 1E400 is beyond the largest Double, about 1.8E308, and the nine hexadecimal digits below need
  // more than 32 bits. A number too small to hold is no error and becomes 0.
  EXPECT_THAT([] { Val("1E400"); }, Raises(err::Overflow));
  EXPECT_THAT([] { Val("&H123456789"); }, Raises(err::Overflow));
  EXPECT_EQ(Val("1E-400"), 0);
}

TEST(Val, IgnoresTheUsersNumberFormat) {
  NumberFormatScope german(kGerman);
  EXPECT_DOUBLE_EQ(Val("1.5"), 1.5);
  // The comma ends the number even where it is the user's decimal sign; CDbl would read 1.5 here.
  EXPECT_DOUBLE_EQ(Val("1,5"), 1);
}

TEST(Val, OfAVariantGoesThroughItsText) {
  EXPECT_DOUBLE_EQ(Val(Variant(" 42x")), 42);
  EXPECT_DOUBLE_EQ(Val(Variant(2.5)), 2.5);
  // Null has no text to read from, so it raises instead of counting as 0.
  EXPECT_THAT([] { Val(Variant(Null)); }, Raises(err::InvalidUseOfNull));
}

// ---- Whole-number conversions ----

struct RoundCase {
  double value;
  int32_t expected;
};

// An exact half goes to the even neighbour, so 12.5 gives 12 but 13.5 gives 14. The values just
// beside a half, 2.4999 and 2.5000001, go to the nearest number as usual.
TEST(CLng, RoundsHalvesToEven) {
  const RoundCase cases[] = {{12.5, 12}, {13.5, 14},  {0.5, 0},       {1.5, 2},  {2.5, 2}, {-2.5, -2},
                             {-3.5, -4}, {2.4999, 2}, {2.5000001, 3}, {-0.4, 0}, {7, 7}};
  for (const RoundCase& c : cases) {
    EXPECT_EQ(CLng(Variant(c.value)), c.expected) << c.value;
    EXPECT_EQ(CInt(Variant(c.value)), c.expected) << c.value;
  }
}

// The scripts read whole numbers as the leading number of a text, rounded: CLng(Val(text)).
TEST(CLng, OfValReadsScriptWholeNumbers) {
  // Val comes first because CLng alone raises TypeMismatch for empty text and reads "1,5" by the
  // user's format. Through Val they give 0 and 1.
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{" 12", 12}, {"12.5", 12}, {"13.5", 14}, {"1,5", 1}, {"", 0}, {"007", 7}, {"-2.5", -2}};
  for (const auto& c : cases) EXPECT_EQ(CLng(Variant(Val(c.text))), c.expected) << c.text;
}

TEST(CLng, ConvertsEveryKindOfValue) {
  // An empty Variant counts as 0, unlike empty text, which raises.
  EXPECT_EQ(CLng(Variant()), 0);
  EXPECT_EQ(CLng(Variant(true)), -1);
  EXPECT_EQ(CLng(Variant(false)), 0);
  EXPECT_EQ(CLng(Variant(uint8_t{200})), 200);
  EXPECT_EQ(CLng(Variant(int16_t{-7})), -7);
  // Currency holds its value times 10000, so 25000 is 2.5.
  EXPECT_EQ(CLng(Variant(Currency{25000})), 2);  // 2.5 to even
  EXPECT_EQ(CLng(Variant(Currency{35000})), 4);
  EXPECT_EQ(CLng(Variant("  12.5 ")), 12);
  EXPECT_EQ(CLng(Variant("&HFFFFFFFF")), -1);
  EXPECT_EQ(CLng(Variant(Date{2.5})), 2);
  EXPECT_EQ(CInt(Variant("-32768")), -32768);
  // Rounding comes before the range check: -0.5 becomes 0, which a Byte can hold, while -1
  // overflows.
  EXPECT_EQ(CByte(Variant(-0.5)), 0);
}

struct RaiseCase {
  // Printed when the check fails, since the call itself cannot be shown.
  const char* what;
  std::function<void()> call;
  int32_t number;
};

TEST(Conversions, RaiseTheOriginalsErrors) {
  // Declared ahead of the table because two of its calls capture it by reference.
  const Variant array(SafeArray::FromList({Variant(1)}));
  // Halves at the upper limits round to the even number just outside the range: 32767.5 to 32768
  // and 255.5 to 256. CCur of 1e16 would need 1e20 once scaled by 10000, more than 64 bits hold.
  // The text "1E400" is a well-formed number, so it overflows instead of being a type mismatch.
  // Null and Nothing have errors of their own.
  const RaiseCase cases[] = {
      {"CInt 32767.5", [] { CInt(Variant(32767.5)); }, err::Overflow},
      {"CInt -32769", [] { CInt(Variant(-32769)); }, err::Overflow},
      {"CLng 2147483647.5", [] { CLng(Variant(2147483647.5)); }, err::Overflow},
      {"CLng 1e300", [] { CLng(Variant(1e300)); }, err::Overflow},
      {"CLng NaN", [] { CLng(Variant(std::nan(""))); }, err::Overflow},
      {"CByte 255.5", [] { CByte(Variant(255.5)); }, err::Overflow},
      {"CByte -1", [] { CByte(Variant(-1)); }, err::Overflow},
      {"CSng 1e300", [] { CSng(Variant(1e300)); }, err::Overflow},
      {"CCur 1e16", [] { CCur(Variant(1e16)); }, err::Overflow},
      {"CDbl 1E400 text", [] { CDbl(Variant("1E400")); }, err::Overflow},
      {"CLng abc", [] { CLng(Variant("abc")); }, err::TypeMismatch},
      {"CLng empty text", [] { CLng(Variant("")); }, err::TypeMismatch},
      {"CDbl 1.5x", [] { CDbl(Variant("1.5x")); }, err::TypeMismatch},
      {"CDbl 1E", [] { CDbl(Variant("1E")); }, err::TypeMismatch},
      {"CDbl blank", [] { CDbl(Variant("  ")); }, err::TypeMismatch},
      {"CBool empty text", [] { CBool(Variant("")); }, err::TypeMismatch},
      {"CBool yes", [] { CBool(Variant("yes")); }, err::TypeMismatch},
      {"CLng array", [&array] { CLng(array); }, err::TypeMismatch},
      {"CStr array", [&array] { CStr(array); }, err::TypeMismatch},
      {"CLng Null", [] { CLng(Variant(Null)); }, err::InvalidUseOfNull},
      {"CInt Null", [] { CInt(Variant(Null)); }, err::InvalidUseOfNull},
      {"CDbl Null", [] { CDbl(Variant(Null)); }, err::InvalidUseOfNull},
      {"CBool Null", [] { CBool(Variant(Null)); }, err::InvalidUseOfNull},
      {"CStr Null", [] { CStr(Variant(Null)); }, err::InvalidUseOfNull},
      {"CCur Null", [] { CCur(Variant(Null)); }, err::InvalidUseOfNull},
      {"Str Null", [] { Str(Variant(Null)); }, err::InvalidUseOfNull},
      {"Hex Null", [] { Hex(Variant(Null)); }, err::InvalidUseOfNull},
      {"CLng Nothing", [] { CLng(Variant(Nothing)); }, err::ObjectVariableNotSet},
  };
  for (const RaiseCase& c : cases) EXPECT_THAT(c.call, Raises(c.number)) << c.what;
}

// ---- Text in the user's number format ----

struct LocaleCase {
  NumberFormat format;
  const char* text;
  double expected;
};

TEST(CDbl, ReadsTextInTheUsersNumberFormat) {
  // Thousands separators are dropped without checking that they group three digits, so "1,5" is 15
  // in the English format. The last case has a no-break space as separator, which takes two bytes
  // in UTF-8, so separators cannot be treated as single chars.
  const LocaleCase cases[] = {
      {kEnglish, "1.5", 1.5},      {kEnglish, "1,5", 15},   {kEnglish, "1,234.5", 1234.5},
      {kEnglish, "  -2.5 ", -2.5}, {kEnglish, "+.5", 0.5},  {kEnglish, "1E3", 1000},
      {kEnglish, "1.5d-1", 0.15},  {kEnglish, "&H10", 16},  {kEnglish, "&o17", 15},
      {kGerman, "1.5", 15},        {kGerman, "1,5", 1.5},   {kGerman, "1.234,5", 1234.5},
      {kGerman, "-2,5", -2.5},     {kGerman, "0,25E2", 25}, {NumberFormat{",", "\u00A0"}, "1\u00A0234,5", 1234.5},
  };
  for (const LocaleCase& c : cases) {
    // Built inside the loop so that each case starts from the format that was in force before the
    // test.
    NumberFormatScope scope(c.format);
    EXPECT_DOUBLE_EQ(CDbl(Variant(c.text)), c.expected) << c.text << " with " << c.format.decimalSeparator;
  }
}

// Where Val stops at the first character it cannot use, CDbl demands that the whole text be a
// number. Blanks are fine around it but not inside, so "1 5" is refused here while Val reads 15.
TEST(CDbl, RefusesTextThatIsNoNumberInTheFormat) {
  NumberFormatScope german(kGerman);
  for (const char* text : {"1,5,3", "1.5x", ".", ",", "-", "1 5", "&H", "&HZ", "1e", "abc"}) {
    EXPECT_THAT([text] { CDbl(Variant(text)); }, Raises(err::TypeMismatch)) << text;
  }
}

TEST(CCur, RoundsToFourDecimalsInEitherNotation) {
  {
    NumberFormatScope german(kGerman);
    EXPECT_EQ(CCur(Variant("1,25")).scaled, 12500);
  }
  // The inner block has ended, so "." is the decimal sign again; under the German format this text
  // would give 12.5.
  EXPECT_EQ(CCur(Variant("1.25")).scaled, 12500);
  // The scripts' currency reading: "," made ".", then the leading number.
  for (const char* text : {"1,25", "1.25"}) EXPECT_EQ(CCur(Variant(Val(Replace(text, ",", ".")))).scaled, 12500);
  // Scaled by 10000 this is -12345.6, which rounds to -12346.
  EXPECT_EQ(CCur(Variant(-1.23456)).scaled, -12346);
  EXPECT_EQ(CCur(Variant(2.5)).scaled, 25000);
  // True is -1 as a number, so its scaled value is -10000.
  EXPECT_EQ(CCur(Variant(true)).scaled, -10000);
  // The argument is already scaled (0.0007) and must come through without being multiplied again.
  EXPECT_EQ(CCur(Variant(Currency{7})).scaled, 7);
}

TEST(CBool, AcceptsNumbersWordsAndNumericText) {
  // Whatever is not zero is True, down to the smallest Currency, 0.0001. Text may be one of the
  // two words in any case, with blanks around it, or a number.
  const struct {
    Variant value;
    bool expected;
  } cases[] = {{Variant(0), false},   {Variant(1), true},      {Variant(-1), true},       {Variant(0.5), true},
               {Variant(), false},    {Variant("True"), true}, {Variant("false"), false}, {Variant(" TRUE "), true},
               {Variant("-1"), true}, {Variant("0"), false},   {Variant("0.0"), false},   {Variant(Currency{1}), true}};
  for (const auto& c : cases) EXPECT_EQ(CBool(c.value), c.expected) << CStr(c.value);
  NumberFormatScope german(kGerman);
  // The German format is needed for these: with "," as the decimal sign they are read as 0.0 and
  // 0.1.
  EXPECT_FALSE(CBool(Variant("0,0")));
  EXPECT_TRUE(CBool(Variant("0,1")));
}

// ---- Writing numbers ----

struct TextCase {
  Variant value;
  const char* expected;
};

TEST(Str, WritesTheInvariantFormWithALeadingBlank) {
  // Numbers that are not negative get a blank where the sign would go, and the zero before the
  // point is dropped. A Double keeps 15 significant digits, so 0.1 + 0.2 gives .3, and a Single
  // keeps 7. The exponent form starts when the whole part needs more digits than that:
  // 999999999999999 is written out, 1e15 is not. The largest Currency shows all 19 digits, which a
  // detour through Double would lose. Booleans are written as words, without the blank.
  const TextCase cases[] = {
      {Variant(12), " 12"},
      {Variant(-3), "-3"},
      {Variant(0.5), " .5"},
      {Variant(-0.5), "-.5"},
      {Variant(1e20), " 1E+20"},
      {Variant(1e16), " 1E+16"},
      {Variant(1e15), " 1E+15"},
      {Variant(999999999999999.0), " 999999999999999"},
      {Variant(123456789012345678.0), " 1.23456789012346E+17"},
      {Variant(1e100), " 1E+100"},
      {Variant(1e-5), " 1E-05"},
      {Variant(-1.5e-10), "-1.5E-10"},
      {Variant(0.0001), " .0001"},
      {Variant(0.1 + 0.2), " .3"},
      {Variant(1.0 / 3), " .333333333333333"},
      {Variant(2.0 / 3), " .666666666666667"},
      {Variant(8.25), " 8.25"},
      {Variant(0.0), " 0"},
      {Variant(0.1f), " .1"},
      {Variant(1234567.0f), " 1234567"},
      {Variant(12345678.0f), " 1.234568E+07"},
      {Variant(1e7f), " 1E+07"},
      {Variant(int16_t{-5}), "-5"},
      {Variant(uint8_t{255}), " 255"},
      {Variant(Currency{15000}), " 1.5"},
      {Variant(Currency{-2500}), "-.25"},
      {Variant(Currency{922337203685477LL * 10000 + 5807}), " 922337203685477.5807"},
      {Variant(true), "True"},
      {Variant(), " 0"},
      {Variant("12"), " 12"},
  };
  NumberFormatScope german(kGerman);  // Str never uses the user's format
  for (const TextCase& c : cases) EXPECT_EQ(Str(c.value), c.expected) << c.expected;
}

// 12345678 scaled is 1234.5678; as a Single it is written with seven digits, 1234.568. Without the
// CSng step all four decimals would remain.
TEST(Str, OfCurrencyRoundedToSingleKeepsSevenDigits) {
  // Currency values in definition text: first made a Single, then written.
  EXPECT_EQ(Str(Variant(CSng(Variant(Currency{12345678})))), " 1234.568");
  EXPECT_EQ(Str(Variant(CSng(Variant(Currency{12500})))), " 1.25");
}

TEST(CStr, WritesNumbersInTheUsersFormat) {
  // Unlike Str, CStr writes no leading blank, keeps the zero before the decimal sign and turns an
  // empty Variant into empty text. In the date, 45351 is the day and .5 is noon.
  const TextCase english[] = {
      {Variant(0.5), "0.5"},
      {Variant(-0.5), "-0.5"},
      {Variant(12), "12"},
      {Variant(1e20), "1E+20"},
      {Variant(1e-5), "1E-05"},
      {Variant(1234.5), "1234.5"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(), ""},
      {Variant(Currency{15000}), "1.5"},
      {Variant(0.1f), "0.1"},
      {Variant("x"), "x"},
      {Variant(Date{45351.5}), "2024-02-29 12:00:00"},
  };
  // Must run before the German scope below, which lasts to the end of the test.
  for (const TextCase& c : english) EXPECT_EQ(CStr(c.value), c.expected) << c.expected;
  // Just the decimal sign follows the format. Thousands separators are not written, so 1234.5
  // becomes "1234,5".
  const TextCase german[] = {
      {Variant(0.5), "0,5"},
      {Variant(8.25), "8,25"},
      {Variant(1234.5), "1234,5"},
      {Variant(1.5e-7), "1,5E-07"},
      {Variant(Currency{12500}), "1,25"},
      {Variant(-3), "-3"},
  };
  NumberFormatScope scope(kGerman);
  for (const TextCase& c : german) EXPECT_EQ(CStr(c.value), c.expected) << c.expected;
}

TEST(FormatGeneralNumber, UsesTheGivenDecimalSign) {
  EXPECT_EQ(FormatGeneralNumber(8.25, ","), "8,25");
  EXPECT_EQ(FormatGeneralNumber(1234567.5, "."), "1234567.5");
  EXPECT_EQ(FormatGeneralNumber(1e20, ","), "1E+20");
  EXPECT_EQ(FormatGeneralNumber(-0.125, ","), "-0,125");
  EXPECT_EQ(FormatGeneralNumber(10, ","), "10");
  NumberFormatScope german(kGerman);
  // Without a second argument the decimal sign comes from the current format.
  EXPECT_EQ(FormatGeneralNumber(8.25), "8,25");
}

TEST(CStrAndCDbl, RoundTripInEitherFormat) {
  for (const NumberFormat& f : {kEnglish, kGerman}) {
    NumberFormatScope scope(f);
    for (double d : {0.1, -2.75, 1e-7, 123456.789, 1e300, 8.25}) {
      // Writing and reading must use the same format, so both happen within one scope. The values
      // have few digits, so the 15 that CStr writes are enough to get them back.
      EXPECT_DOUBLE_EQ(CDbl(Variant(CStr(Variant(d)))), d) << d;
    }
  }
}

TEST(Hex, WritesTheTwosComplementOfTheType) {
  // The width follows the type: -1 is FFFF as an Integer but FFFFFFFF as a Long, and True counts
  // as an Integer. Fractions are rounded to even first, so 10.5 gives A (10) and 11.5 gives C
  // (12).
  const TextCase cases[] = {
      {Variant(255), "FF"},
      {Variant(-1), "FFFFFFFF"},
      {Variant(int16_t{-1}), "FFFF"},
      {Variant(uint8_t{255}), "FF"},
      {Variant(0), "0"},
      {Variant(10.5), "A"},
      {Variant(11.5), "C"},
      {Variant(), "0"},
      {Variant("255"), "FF"},
      {Variant(true), "FFFF"},
      {Variant(0x7FFFFFFF), "7FFFFFFF"},
      {Variant(static_cast<int32_t>(0xF0020409u)), "F0020409"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Hex(c.value), c.expected) << c.expected;
}

TEST(IsNumeric, FollowsWhatCDblAccepts) {
  // An empty Variant is numeric but empty text is not. A Date is not numeric either, although CLng
  // converts one. Null and Nothing give False instead of raising. "1,5" passes in the first table
  // because the comma counts as a thousands separator.
  const struct {
    Variant value;
    bool expected;
  } cases[] = {{Variant("12"), true},  {Variant(" 12 "), true},   {Variant("1,5"), true},  {Variant("abc"), false},
               {Variant(""), false},   {Variant(), true},         {Variant(Null), false},  {Variant(true), true},
               {Variant(3.5), true},   {Variant(Date{1}), false}, {Variant("&H1F"), true}, {Variant("1E3"), true},
               {Variant("1E"), false}, {Variant(Nothing), false}};
  // The message shows the type name because CStr would raise for the Null case.
  for (const auto& c : cases) EXPECT_EQ(IsNumeric(c.value), c.expected) << c.value.TypeName();
  NumberFormatScope german(kGerman);
  EXPECT_TRUE(IsNumeric(Variant("1,5")));
  // With "," as the decimal sign a second one makes the text invalid.
  EXPECT_FALSE(IsNumeric(Variant("1,5,5")));
}

TEST(CDate, ReadsAndWritesItsTextForms) {
  EXPECT_EQ(CDate(Variant("2024-02-29")).serial, 45351);
  // The fraction is the part of the day gone by: 18 of 24 hours is .75.
  EXPECT_DOUBLE_EQ(CDate(Variant("2024-02-29 18:00")).serial, 45351.75);
  EXPECT_DOUBLE_EQ(CDate(Variant("06:00:00")).serial, 0.25);
  EXPECT_EQ(CDate(Variant(2.5)).serial, 2.5);
  // Below zero the whole part counts days back but the fraction still counts forward in the day:
  // -1.25 is one day before 1899-12-30, at 06:00, not 18:00.
  EXPECT_EQ(CStr(Variant(Date{-1.25})), "1899-12-29 06:00:00");
  EXPECT_DOUBLE_EQ(CDate(Variant("1899-12-29 06:00:00")).serial, -1.25);
  // Day 0 is left out of the text, so a serial below one shows just its time, and such text reads
  // back as a bare fraction.
  EXPECT_EQ(CStr(Variant(Date{0.5})), "12:00:00");
  // The parts are checked against the calendar and the clock, so February 30, month 13 and minute
  // 60 are refused, not carried over into the next unit.
  for (const char* bad : {"2024-02-30", "2024-13-01", "12:60", "tomorrow", ""}) {
    EXPECT_THAT([bad] { CDate(Variant(bad)); }, Raises(err::TypeMismatch)) << bad;
  }
  EXPECT_THAT([] { CDate(Variant(1e9)); }, Raises(err::Overflow));
}

TEST(Rounding, HelpersFollowTheOriginal) {
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_DOUBLE_EQ(Round(1.2345, 2), 1.23);
  // 0.125 has an exact binary form, so this is a true tie and goes to the even 0.12, not 0.13.
  EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.12);  // exact half, to even
  // Int goes down to the next lower whole number and Fix cuts toward zero; they differ just for
  // negative fractions.
  EXPECT_EQ(Int(-2.5), -3);
  EXPECT_EQ(Fix(-2.5), -2);
  EXPECT_THAT([] { Round(1, -1); }, Raises(err::InvalidProcedureCall));
}

TEST(NumberFormatScope, RestoresThePreviousFormat) {
  // Sets a known starting format, so the last check does not depend on what was in force before.
  SetNumberFormat(kEnglish);
  {
    NumberFormatScope outer(kGerman);
    {
      // A scope can also be made from the two separators directly. Scopes nest: leaving this block
      // must bring back the German format, not the one set at the start.
      NumberFormatScope inner(";", "'");
      EXPECT_EQ(CurrentNumberFormat().decimalSeparator, ";");
    }
    EXPECT_EQ(CurrentNumberFormat().decimalSeparator, ",");
    EXPECT_EQ(CurrentNumberFormat().thousandsSeparator, ".");
  }
  EXPECT_EQ(CurrentNumberFormat().decimalSeparator, ".");
}

}  // namespace
}  // namespace vb
