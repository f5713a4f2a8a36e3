// Parameter fields of index texts and the samples they are measured with.
#include <gtest/gtest.h>

#include "model/mtext_length.h"

namespace {

using namespace MTextLength;

TEST(TextParameters, Samples) {
  struct Case {
    std::string text;
    std::string expanded;
  } cases[] = {
      {"@V@", "00000"},
      {"@V8.2@", "00000000.00"},
      {"@V0.2@", ".00"},
      {"@D@", "    0"},
      {"@D3.1@", "  0.0"},
      {"@H@", "000F"},
      {"@X2@", " F"},
      {"@Q@", "000008"},
      {"@O@", "     8"},
      {"@B@", std::string(15, '0') + "1"},
      {"@Z4@", "   1"},
      {"@T@", std::string(15, '0') + "T"},
      {"@S@", std::string(15, ' ') + "T"},
      {"@D0@", "0"},
      {"@D00@", "0"},
      {"@12V@", "00000"},
      {"@IName@", "Name"},
      {"@G5abc@", "abc"},
      {"@Y@", ""},
      {"@@", ""},
      {"@ü3@", ""},  // a letter outside the table, also one of several bytes
      {"Wert @V@ kg", "Wert 00000 kg"},
      {"@V@@D@", "00000    0"},
      {"a@b", "a@b"},
      {"@V@ x @", "00000 x @"},
      {"no fields", "no fields"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPlaceholders(c.text), c.expanded) << c.text;
}

TEST(TextParameters, WidthsAreBounded) {
  EXPECT_EQ(ExpandPlaceholders("@V99999999999999999999@").size(), 1000u);
  EXPECT_EQ(ExpandPlaceholders("@D5.4294967296@").size(), 1006u);
  EXPECT_EQ(ExpandPlaceholders("@S1000@").size(), 1000u);
  EXPECT_EQ(ExpandPlaceholders("@S1001@").size(), 1000u);
}

TEST(TextParameters, FindAtPairAndLeadingDigits) {
  int32_t s = 0, e = 0;
  // "ä@V@ x @": the field is at characters 2 and 4.
  EXPECT_TRUE(FindAtPair("\xC3\xA4@V@ x @", 2, s, e));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 4);
  EXPECT_TRUE(FindAtPair("\xC3\xA4@V@ x @", 3, s, e));
  EXPECT_FALSE(FindAtPair("\xC3\xA4@V@ x @", 4, s, e));  // the closing "@" is not enclosed
  EXPECT_FALSE(FindAtPair("\xC3\xA4@V@ x @", 7, s, e));  // the partnerless "@"
  EXPECT_FALSE(FindAtPair("\xC3\xA4@V@ x @", 1, s, e));
  EXPECT_EQ(LeadingDigits("012ab3"), "012");
  EXPECT_EQ(LeadingDigits("x12"), "");
}

}  // namespace
