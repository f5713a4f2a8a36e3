/*
 * Checks how text becomes a typed field value and how language texts change form on the way.
 * ConvertFieldValue serves script values and refuses some bad input, while ConvertRowValue serves
 * definition text records and falls back to zero, Null or Empty instead. Both take an ADO type
 * code that selects the rule. The remaining tests cover the pieces beside them: rounding to a
 * Long, the code page conversion of language columns, and the field descriptors with their keyed
 * collection.
 */
#include "commands/field_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/cdb_field.h"
#include "commands/value_text.h"
#include "platform/vb/number_format.h"
#include "platform/win/codepage.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

using FieldValues::ConvertFieldValue;
using FieldValues::ConvertRowValue;
using vb::Variant;

// Whole numbers round halves to even, so 12.5 gives 12 and 13.5 gives 14. They stop reading at a
// comma, which makes "1,5" a 1, while currency takes comma and point alike as the decimal sign:
// both spellings of 1.25 give 12500 ten-thousandths. Text without a number is 0 for whole numbers.
// Type code 7 leaves the text as it is.
TEST(FieldValues, ScriptValuesTakeTheirFieldsTypes) {
  struct Case {
    int32_t type;
    const char* text;
    Variant typed;
  } cases[] = {
      {AdoType::Integer, " 12", Variant(12)},
      {AdoType::Integer, "12.5", Variant(12)},
      {AdoType::Integer, "13.5", Variant(14)},
      {AdoType::Integer, "1,5", Variant(1)},
      {AdoType::Integer, "", Variant(0)},
      {AdoType::SmallInt, "abc", Variant(0)},
      {AdoType::Currency, "1,25", Variant(vb::Currency{12500})},
      {AdoType::Currency, "1.25", Variant(vb::Currency{12500})},
      {AdoType::Double, "1.5", Variant(1.5)},
      {AdoType::Boolean, "-1", Variant(true)},
      {AdoType::Boolean, "0", Variant(false)},
      {AdoType::VarWChar, " as is ", Variant(" as is ")},
      {7, "2020", Variant("2020")},
  };
  for (const Case& c : cases) {
    Variant got = ConvertFieldValue(c.type, Variant(c.text));
    EXPECT_TRUE(got.SameAs(c.typed)) << c.type << " '" << c.text << "' -> " << got.TypeName();
  }
  // Refused values fail with type mismatch.
  for (auto [type, text] : {std::pair{AdoType::Boolean, ""}, {AdoType::Double, ""}, {AdoType::Double, "x"}}) {
    // ADD_FAILURE is reached only if the conversion did not throw, so a silently accepted value
    // fails the test. Double and Boolean refuse the empty text that Integer takes as 0.
    try {
      ConvertFieldValue(type, Variant(text));
      ADD_FAILURE() << type << " '" << text << "'";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), 13);
    }
  }
  // Null passes through and does not become 0. A value that is already a number is still fitted to
  // the field, so 2.5 becomes 2.
  EXPECT_TRUE(ConvertFieldValue(AdoType::Integer, Variant(vb::Null)).IsNull());
  EXPECT_TRUE(ConvertFieldValue(AdoType::Integer, Variant(2.5)).SameAs(Variant(2)));
}

TEST(ValueText, RoundsHalvesToEvenAndRefusesWhatALongCannotHold) {
  // The range applies to the rounded result: 2147483647.4 rounds down to the largest Long and
  // fits, while 2147483647.5 rounds to 2147483648 and overflows. Infinity and NaN raise the same
  // error.
  const std::pair<double, int32_t> rounded[] = {{2.5, 2},
                                                {3.5, 4},
                                                {-2.5, -2},
                                                {-3.5, -4},
                                                {0.49, 0},
                                                {1.51, 2},
                                                {2147483647.4, 2147483647},
                                                {-2147483648.4, INT32_MIN}};
  for (auto [value, expected] : rounded) EXPECT_EQ(ValueText::RoundToLong(value), expected) << value;
  for (double value : {2147483647.5, -2147483648.6, std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_THAT([&] { ValueText::RoundToLong(value); }, Raises(vb::err::Overflow)) << value;
}

TEST(FieldValues, FloatingPointFollowsTheRegionalFormat) {
  // The comma is now the decimal sign and the point the grouping sign, so "1.5" loses its point
  // and reads as 15.
  vb::NumberFormatScope german(",", ".");
  EXPECT_TRUE(ConvertFieldValue(AdoType::Double, Variant("1.5")).SameAs(Variant(15.0)));
  EXPECT_TRUE(ConvertFieldValue(AdoType::Double, Variant("1,5")).SameAs(Variant(1.5)));
  // Whole numbers and currency do not.
  EXPECT_TRUE(ConvertFieldValue(AdoType::Integer, Variant("1,5")).SameAs(Variant(1)));
  EXPECT_TRUE(ConvertFieldValue(AdoType::Currency, Variant("1.25")).SameAs(Variant(vb::Currency{12500})));
}

// Unlike script values, a Double field takes "x" as 0 without an error. Boolean goes by the number
// in the text, so "True" is false. Binary text is read in pairs of hex digits after outer blanks
// are dropped: "0A1B" gives 10 and 27, and a pair that is not hex, such as "ZZ", gives 0. An odd
// or zero number of digits gives Null.
TEST(FieldValues, RowValuesOfDefinitionTextRecords) {
  struct Case {
    const char* text;
    int32_t type;
    Variant stored;
  } cases[] = {
      {" 12", AdoType::Integer, Variant(12.0)},
      {"x", AdoType::Double, Variant(0.0)},
      {" .5", AdoType::Single, Variant(0.5)},
      {"-1", AdoType::Boolean, Variant(true)},
      {"0", AdoType::Boolean, Variant(false)},
      {"True", AdoType::Boolean, Variant(false)},
      {"0A1B", AdoType::LongVarBinary, Variant(vb::ByteArray{10, 27})},
      {" 0aZZ ", AdoType::LongVarBinary, Variant(vb::ByteArray{10, 0})},
      {"0A1", AdoType::LongVarBinary, Variant(vb::Null)},
      {"", AdoType::LongVarBinary, Variant(vb::Null)},
      {"2020-01-01", 7, Variant()},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(ConvertRowValue(c.text, c.type, "TidxTexts", "Name").SameAs(c.stored)) << c.text;
  // The explicit length keeps the NUL in the input; without it the text would end after "a" and
  // the removal would go untested.
  EXPECT_EQ(ConvertRowValue(std::string("a\0b", 3), AdoType::VarWChar, "TidxFonts", "Name").AsString(), "ab");
}

TEST(FieldValues, LanguageTextsTravelInTheirStoredForm) {
  const std::string russian = "Да";  // U+0414 U+0430: bytes C4 E0 of code page 1251
  // The two code page bytes are kept as the characters with those same values: C4 becomes U+00C4
  // and E0 becomes U+00E0. The number in the column name, here 1049, selects the code page.
  const std::string stored = "\u00C4\u00E0";
  EXPECT_EQ(FieldValues::ConvertUnicode2Ansi(russian, "L1049"), stored);
  EXPECT_EQ(FieldValues::ConvertAnsi2Unicode(stored, "L1049"), russian);
  const std::string german = "Größe ändern";
  // For this German text the stored form equals the text itself, so both directions leave it
  // unchanged.
  EXPECT_EQ(FieldValues::ConvertUnicode2Ansi(german, "L1031"), german);
  EXPECT_EQ(FieldValues::ConvertAnsi2Unicode(german, "L1031"), german);
  // Only TidxTexts language columns are converted on the way in.
  EXPECT_EQ(ConvertRowValue(russian, AdoType::VarWChar, "TidxTexts", "L1049").AsString(), stored);
  EXPECT_EQ(ConvertRowValue(russian, AdoType::VarWChar, "TidxFonts", "L1049").AsString(), russian);
  // A locale without a code page, and a text that is no stored form, stay as they are.
  EXPECT_EQ(FieldValues::ConvertUnicode2Ansi(russian, "L1081"), russian);
  EXPECT_EQ(FieldValues::ConvertAnsi2Unicode(russian, "L1081"), russian);
  EXPECT_EQ(FieldValues::ConvertUnicode2Ansi(russian, "L99999"), russian);
  // These characters stand for no single bytes, so there is nothing to turn back.
  EXPECT_EQ(FieldValues::ConvertAnsi2Unicode("中文", "L1049"), "中文");
  EXPECT_EQ(FieldValues::ConvertUnicode2Ansi("", "L1049"), "");
}

TEST(FieldDescriptors, TrailingNumberAndLanguageColumns) {
  EXPECT_EQ(TrailingNumber("L1031"), 1031);
  EXPECT_EQ(TrailingNumber("TextID"), 0);
  // The comma counts as a decimal sign here, so the result can be a fraction.
  EXPECT_EQ(TrailingNumber("L1,5"), 1.5);
  // Table and column must both fit: the same L1031 is refused for TidxFonts, and an L without a
  // number is refused even in TidxTexts.
  EXPECT_TRUE(IsLanguageColumnOf("TidxFontClasses", "L1031"));
  EXPECT_TRUE(IsLanguageColumnOf("TalaMessageOutput", "L1033"));
  EXPECT_FALSE(IsLanguageColumnOf("TidxTexts", "L"));
  EXPECT_FALSE(IsLanguageColumnOf("TidxTexts", "Name"));
  EXPECT_TRUE(IsLanguageColumnOf("tidxtexts", "l1031"));  // names in any letter case
  EXPECT_FALSE(IsLanguageColumnOf("TidxFonts", "L1031"));
}

TEST(FieldDescriptors, CollectionKeysIgnoreCaseAndRefuseDuplicates) {
  CDBFields fields;
  auto a = std::make_shared<CDBField>();
  a->Name = "TidxTexts.Name";
  auto b = std::make_shared<CDBField>();
  b->Name = "TIDXTEXTS.NAME";
  EXPECT_TRUE(fields.Add(a));
  // The refused field does not replace the first one, as the lookup below shows.
  EXPECT_FALSE(fields.Add(b));
  EXPECT_EQ(fields.Count(), 1);
  EXPECT_EQ(fields.Item("tidxtexts.name"), a);
  // Positions count from 1, unlike DBColIndex in the writer's tests, which starts at 0. With one
  // field, position 2 is already out of range.
  EXPECT_EQ(fields.Item(1), a);
  EXPECT_THAT([&] { fields.Item(2); }, Raises(vb::err::SubscriptOutOfRange));
}

}  // namespace
