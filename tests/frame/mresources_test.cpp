#include "frame/mresources.h"

#include <gtest/gtest.h>

namespace {

#include "expected_texts.inc"

class NumberedTexts : public ::testing::Test {
 protected:
  void TearDown() override { MResources::Reset(); }
};

std::string Load(char table, int number) {
  return table == 'R' ? MResources::LoadResStringR(number) : MResources::LoadResStringG(number);
}

TEST_F(NumberedTexts, EveryTextInBothLanguages) {
  MResources::InitResources(1031);
  for (const ExpectedText& t : kExpectedTexts) EXPECT_EQ(Load(t.table, t.number), t.german) << t.table << t.number;
  MResources::Reset();
  MResources::InitResources(1033);
  for (const ExpectedText& t : kExpectedTexts) EXPECT_EQ(Load(t.table, t.number), t.english) << t.table << t.number;
  EXPECT_EQ(MResourceTable::TableR().size() + MResourceTable::TableG().size(), std::size(kExpectedTexts));
}

TEST_F(NumberedTexts, LanguageChoice) {
  struct Case {
    int lcid;
    bool english;
  } cases[] = {{1033, true}, {1031, false}, {2057, false}, {1036, false}, {0, false}};
  for (const Case& c : cases) {
    MResources::Reset();
    MResources::InitResources(c.lcid);
    EXPECT_EQ(MResources::IsEnglish(), c.english) << c.lcid;
    EXPECT_EQ(MResources::LoadResStringR(11), c.english ? "Cancel" : "Abbrechen") << c.lcid;
  }
}

TEST_F(NumberedTexts, MissingAndEmptyTexts) {
  MResources::InitResources(1033);
  EXPECT_EQ(MResources::LoadResStringR(1200), "");
  EXPECT_EQ(MResources::LoadResStringR(1308), "Resource 1308 not found");
  EXPECT_EQ(MResources::LoadResStringG(100), "New Data inserted. The Editor will be initiated once");
  MResources::Reset();
  MResources::InitResources(1031);
  EXPECT_EQ(MResources::LoadResStringR(1308), "Resource 1308 not found");
}

TEST_F(NumberedTexts, FirstRegistrationWins) {
  MResources::InitResources(1031);
  MResources::AddResStringsR(25, vb::SafeArray::FromList({vb::Variant("anders"), vb::Variant("other")}));
  EXPECT_EQ(MResources::LoadResStringR(25), "Doppelter Name");
  MResources::AddResStringsR(2999, vb::SafeArray::FromList({vb::Variant("neu"), vb::Variant("new")}));
  EXPECT_EQ(MResources::LoadResStringR(2999), "neu");
}

TEST_F(NumberedTexts, LookupBeforeInitialisationDoesNotFail) {
  EXPECT_EQ(MResources::LoadResStringR(10), "Resource 10 not found");
}

}  // namespace
