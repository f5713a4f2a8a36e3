#include "platform/text/measure.h"

#include <gtest/gtest.h>

namespace {

using text::FontSpec;
using text::TextExtent;

FontSpec Font(std::string name, double size = 10, bool bold = false) {
  FontSpec font;
  font.name = std::move(name);
  font.size = size;
  font.bold = bold;
  return font;
}

TEST(SplitLinesTest, BreaksAtCrLfLfAndLoneCr) {
  using Lines = std::vector<std::string_view>;
  const std::pair<const char*, Lines> cases[] = {
      {"", {""}},           {"abc", {"abc"}},       {"a\r\nb", {"a", "b"}},       {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n", {"a", ""}}, {"\n\n", {"", "", ""}}, {"a\n\r\nb", {"a", "", "b"}},
  };
  for (const auto& [textValue, lines] : cases) EXPECT_EQ(text::SplitLines(textValue), lines) << textValue;
}

TEST(FixedMeasurerTest, CountsCharactersAndLines) {
  text::FixedMeasurer fake;
  const std::pair<const char*, TextExtent> cases[] = {
      {"", {0, 200}},
      {"abc", {300, 200}},
      {"ab\r\ncde", {300, 400}},
      {"äöü", {300, 200}},
      {"x\n", {100, 400}},
      {"long line\nab", {900, 400}},
      {"日本", {200, 200}},
      {"ab\rc", {200, 400}},
      {"a\xFF"
       "b",
       {300, 200}},
  };
  for (const auto& [textValue, extent] : cases) EXPECT_EQ(fake.Measure(FontSpec{}, textValue), extent) << textValue;
  text::FixedMeasurer other(7, 11);
  EXPECT_EQ(other.Measure(Font("Arial", 72, true), "ab\ncd"), (TextExtent{14, 22}));
}

TEST(CurrentMeasurerTest, TestsPutAFakeInPlaceForTheirScope) {
  auto fake = std::make_shared<text::FixedMeasurer>();
  {
    text::MeasurerScope scope(fake);
    EXPECT_EQ(&text::CurrentMeasurer(), fake.get());
    EXPECT_EQ(text::CurrentMeasurer().TextWidth(Font("Arial"), "abcd"), 400);
  }
  EXPECT_NE(dynamic_cast<text::FontMeasurer*>(&text::CurrentMeasurer()), nullptr);
  text::SetMeasurer(fake);
  EXPECT_EQ(&text::CurrentMeasurer(), fake.get());
  text::SetMeasurer(nullptr);
  EXPECT_NE(dynamic_cast<text::FontMeasurer*>(&text::CurrentMeasurer()), nullptr);
}

class FontMeasurerTest : public ::testing::Test {
 protected:
  text::FontMeasurer fonts;
};

TEST_F(FontMeasurerTest, MissingFontsFallBackToMetricCompatibleOnes) {
  const std::pair<const char*, const char*> cases[] = {
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"No Such Font Anywhere", "DejaVu Sans"},
      {"", "DejaVu Sans"},
  };
  for (auto [name, family] : cases) EXPECT_EQ(fonts.MatchedFamily(Font(name)), family) << name;
  // Only a font measured in a family of other sizes has a stand-in worth telling.
  const std::pair<const char*, const char*> standIns[] = {
      {"Arial", ""},
      {"arial", ""},
      {"Times New Roman", ""},
      {"Courier New", ""},
      {"DejaVu Sans", ""},
      {"No Such Font Anywhere", "DejaVu Sans"},
      {"Wingdings", "DejaVu Sans"},
  };
  for (auto [name, standIn] : standIns) EXPECT_EQ(fonts.StandIn(Font(name)), standIn) << name;
  EXPECT_EQ(text::FixedMeasurer().StandIn(Font("No Such Font Anywhere")), "");
  // Metric-compatible means the same sizes.
  EXPECT_EQ(fonts.Measure(Font("Arial"), "Hello World"), fonts.Measure(Font("Liberation Sans"), "Hello World"));
}

TEST_F(FontMeasurerTest, SizesAreInTwipsOfTheScreen) {
  // Arial 10 points is 13 pixels at 96 dpi; "Hello World" is about 66 pixels wide, a line about
  // 15 pixels high.
  EXPECT_EQ(fonts.PixelSize(Font("Arial", 10)), 13);
  EXPECT_EQ(fonts.PixelSize(Font("Arial", 8.25)), 11);
  TextExtent e = fonts.Measure(Font("Arial", 10), "Hello World");
  EXPECT_NEAR(e.width, 990, 90);
  EXPECT_NEAR(e.height, 225, 30);
  EXPECT_EQ(e.width % text::TwipsPerPixel, 0);
  EXPECT_EQ(e.height, fonts.LineHeightPixels(Font("Arial", 10)) * text::TwipsPerPixel);
  // Every character of a monospaced face has the same advance.
  int32_t one = fonts.TextWidth(Font("Courier New"), "0");
  EXPECT_NEAR(one, 120, 15);
  EXPECT_EQ(fonts.TextWidth(Font("Courier New"), "iiiiiWWWWW"), 10 * one);
}

TEST_F(FontMeasurerTest, LinesStackAndTheWidestCounts) {
  FontSpec font = Font("Arial");
  int32_t line = fonts.TextHeight(font, "x");
  EXPECT_EQ(fonts.TextHeight(font, ""), line);
  EXPECT_EQ(fonts.TextWidth(font, ""), 0);
  for (const char* twoLines : {"short\r\nmuch longer line", "short\nmuch longer line", "short\rmuch longer line"}) {
    TextExtent e = fonts.Measure(font, twoLines);
    EXPECT_EQ(e.height, 2 * line) << twoLines;
    EXPECT_EQ(e.width, fonts.TextWidth(font, "much longer line")) << twoLines;
  }
  EXPECT_EQ(fonts.TextHeight(font, "a\r\nb\r\nc\r\n"), 4 * line);
}

TEST_F(FontMeasurerTest, StyleChangesTheFace) {
  for (const char* name : {"Arial", "Times New Roman", "No Such Font Anywhere"}) {
    SCOPED_TRACE(name);
    const char* sample = "Index text width";
    EXPECT_GT(fonts.TextWidth(Font(name, 10, true), sample), fonts.TextWidth(Font(name, 10), sample));
    FontSpec heavy = Font(name);
    heavy.weight = 700;
    EXPECT_EQ(fonts.TextWidth(heavy, sample), fonts.TextWidth(Font(name, 10, true), sample));
    EXPECT_GT(fonts.TextWidth(Font(name, 14), sample), fonts.TextWidth(Font(name, 10), sample));
  }
  FontSpec italic = Font("Arial");
  italic.italic = true;
  EXPECT_NE(fonts.MatchedStyle(italic).find("Italic"), std::string::npos);
  FontSpec lines = Font("Arial");
  lines.underline = true;
  lines.strikethrough = true;
  EXPECT_EQ(fonts.Measure(lines, "abc\ndef"), fonts.Measure(Font("Arial"), "abc\ndef"));
}

TEST_F(FontMeasurerTest, CharactersTheFaceLacksComeFromAFallbackFont) {
  // The snowman is not in Liberation Sans but in DejaVu Sans.
  EXPECT_EQ(fonts.TextWidth(Font("Arial"), "☃"), fonts.TextWidth(Font("DejaVu Sans"), "☃"));
  // Cyrillic and Greek are in the face itself and are measured, not boxed.
  FontSpec cyrillic = Font("Arial");
  cyrillic.charset = 204;
  EXPECT_EQ(fonts.MatchedFamily(cyrillic), "Liberation Sans");
  EXPECT_NE(fonts.TextWidth(cyrillic, "Ш"), fonts.TextWidth(cyrillic, "\xF4\x8F\xBF\xBD"));
  EXPECT_GT(fonts.TextWidth(Font("Arial"), "Ωμέγα"), 0);
}

TEST_F(FontMeasurerTest, CachedFontsGiveTheSameAnswers) {
  text::FontMeasurer fresh;
  FontSpec a = Font("Arial");
  FontSpec b = Font("Times New Roman", 12, true);
  TextExtent first = fonts.Measure(a, "Größe ändern");
  fonts.Measure(b, "Größe ändern");
  EXPECT_EQ(fonts.Measure(a, "Größe ändern"), first);
  EXPECT_EQ(fresh.Measure(b, "Größe ändern"), fonts.Measure(b, "Größe ändern"));
  // Names match without regard to case.
  EXPECT_EQ(fonts.Measure(Font("ARIAL"), "Größe ändern"), first);
}

TEST_F(FontMeasurerTest, OddInputDoesNotBreakTheMeasure) {
  FontSpec tiny = Font("Arial", 0);
  EXPECT_EQ(fonts.PixelSize(tiny), 1);
  EXPECT_GE(fonts.TextHeight(tiny, "abc"), text::TwipsPerPixel);
  EXPECT_GT(fonts.TextWidth(Font("Arial"),
                            "a\xFF\xFE"
                            "b"),
            fonts.TextWidth(Font("Arial"), "ab"));
  FontSpec huge = Font("Arial", 1000);
  EXPECT_GT(fonts.TextWidth(huge, "W"), 10000);
}

}  // namespace
