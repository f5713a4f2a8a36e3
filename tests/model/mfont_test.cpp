/*
 * Checks how MFont turns a font into a 60-character string and back, names its character set,
 * fills the Windows font records and runs the font dialog. The string is read by position: 32
 * characters of name, then seven fields of four, so a field that is too long or too short would
 * shift those behind it. The descriptions depend on the resource language and some calls on a
 * module-wide font record, so the fixture sets both up before a test and resets them after it.
 */
#include "model/mfont.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/mresources.h"
#include "platform/ui/common_dialog.h"
#include "platform/vb/number_format.h"
#include "platform/vb/strings.h"
#include "platform/win/msgbox.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

// Currency holds a scaled whole number, so a size such as 8.25 is kept exactly; the cast cuts off
// what is finer than the scale.
ui::Font MakeFont(std::string name, double size, bool bold = false, int16_t charset = 0, bool italic = false,
                  bool strike = false, bool underline = false) {
  ui::Font f;
  f.name = std::move(name);
  f.size = vb::Currency{static_cast<int64_t>(size * vb::Currency::kScale)};
  f.SetBold(bold);
  f.charset = charset;
  f.italic = italic;
  f.strikethrough = strike;
  f.underline = underline;
  return f;
}

class FontStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    MResources::InitResources(1033);
    MFont::ResetModuleLogFont();
  }
  void TearDown() override {
    MResources::Reset();
    MFont::ResetModuleLogFont();
  }
  win::ModalScope modal;
};

TEST_F(FontStrings, ExactLayoutOfTheFontString) {
  std::string s = MFont::FontToString(MakeFont("Arial", 10, true));
  // "Arial" and 27 blanks fill the 32 places of the name. The fields begin with the size 10, the
  // bold mark 255 and the character set 0, and end with the weight 700: 32 + 7 * 4 = 60.
  EXPECT_EQ(s, "Arial" + std::string(27, ' ') + "10  255 0   0   0   0   700 ");
  EXPECT_EQ(vb::Len(s), 60);
}

TEST_F(FontStrings, RoundTripKeepsEveryAttribute) {
  struct Case {
    ui::Font font;
    int64_t wholeSize;
  } cases[] = {
      {MakeFont("Arial", 10, true), 10},
      {MakeFont("MS Sans Serif", 8.25), 8},  // the fraction is lost
      {MakeFont("Courier New", 12, false, 204, true, true, true), 12},
      {MakeFont("Symbol", 1000, false, 2), 1000},
      {MakeFont(std::string(32, 'N'), 9), 9},            // a full name still reads its size from position 33
      {MakeFont("Müller Grotesk", 11, false, 238), 11},  // positions are characters
  };
  for (auto& c : cases) {
    ui::Font in = c.font;
    // A weight of 1000, like this font's size, fills its field to the last place, leaving no blank
    // to separate it from the next one. Reading therefore has to go by position and not by blanks.
    if (in.name == "Symbol") in.weight = 1000;
    std::string s = MFont::FontToString(in);
    // vb::Len counts characters. The "ü" takes two bytes in UTF-8, so the byte length would be 61
    // for that font.
    ASSERT_EQ(vb::Len(s), 60) << in.name;
    ui::Font out = MFont::StringToFont(s)->Value();
    EXPECT_EQ(out.name, in.name);
    // Writing drops the fraction: 8.25 goes into the string as 8 and comes back as 8.
    EXPECT_EQ(out.size.scaled, c.wholeSize * vb::Currency::kScale) << in.name;
    EXPECT_EQ(out.Bold(), in.Bold()) << in.name;
    EXPECT_EQ(out.charset, in.charset) << in.name;
    EXPECT_EQ(out.italic, in.italic) << in.name;
    EXPECT_EQ(out.strikethrough, in.strikethrough) << in.name;
    EXPECT_EQ(out.underline, in.underline) << in.name;
    EXPECT_EQ(out.weight, in.weight) << in.name;
  }
}

TEST_F(FontStrings, ValuesThatDoNotFitAreRefused) {
  // 33 characters exceed the name's 32 places, and 10000 has five digits for a field of four. Both
  // are refused, not cut short.
  EXPECT_THAT([&] { MFont::FontToString(MakeFont(std::string(33, 'x'), 10)); }, Raises(vb::err::InvalidProcedureCall));
  EXPECT_THAT([&] { MFont::FontToString(MakeFont("Arial", 10000)); }, Raises(vb::err::InvalidProcedureCall));
}

TEST_F(FontStrings, ShortOrGarbledStringsReadWithoutComplaint) {
  // A field that is missing or not a number reads as 0. Reading keeps a fraction that writing
  // would drop ("8.5 "), a character set of 999 falls back to 0, and 9E99 is no usable size. The
  // bold mark 255 has no say: weight 700 gives bold, an unreadable weight does not.
  struct Case {
    std::string text;
    std::string name;
    double size;
    int16_t charset;
    int16_t weight;
    bool bold;
  } cases[] = {
      {"", "", 0, 0, 0, false},
      {"Arial", "Arial", 0, 0, 0, false},
      {std::string(32, ' ') + "12", "", 12, 0, 0, false},
      {"Arial" + std::string(27, ' ') + "8.5 0   161 ", "Arial", 8.5, 161, 0, false},
      {"Arial" + std::string(27, ' ') + "xx  255 zz  0   0   0   700 ", "Arial", 0, 0, 700, true},
      {"Arial" + std::string(27, ' ') + "10  255 999 0   0   0   abc ", "Arial", 10, 0, 0, false},  // weight decides
      {"Arial" + std::string(27, ' ') + "9E99", "Arial", 0, 0, 0, false},
  };
  for (auto& c : cases) {
    ui::Font f;
    ASSERT_NO_THROW(f = MFont::StringToFont(c.text)->Value()) << c.text;
    EXPECT_EQ(f.name, c.name) << c.text;
    EXPECT_DOUBLE_EQ(f.SizePoints(), c.size) << c.text;
    EXPECT_EQ(f.charset, c.charset) << c.text;
    EXPECT_EQ(f.weight, c.weight) << c.text;
    EXPECT_EQ(f.Bold(), c.bold) << c.text;
  }
}

TEST_F(FontStrings, DescriptionsNameTheCharacterSet) {
  std::string arial = MFont::FontToString(MakeFont("Arial", 10, true));
  EXPECT_EQ(MFont::FontStringDescription(arial), "Arial (Western) 10");
  EXPECT_EQ(MFont::FontStringDescription(MFont::FontToString(MakeFont("Courier", 9, false, 204))),
            "Courier (Cyrillic) 9");
  // Character set 77 has no name among the resources, so the notice with the missing resource's
  // number takes the place of the name, and the description is still completed.
  EXPECT_EQ(MFont::FontStringDescription(MFont::FontToString(MakeFont("X", 9, false, 77))),
            "X (Resource 2077 not found) 9");
  EXPECT_EQ(MFont::FontDescription(MakeFont("Tahoma", 8, false, 161)), "Tahoma (Greek) 8");
  // A character-set field that is no character set describes the font the string gives.
  for (const char* field : {"1e99", "-1e9", "3e9", "-1", "256", "abc"}) {
    std::string s = MFont::FontToString(MakeFont("Arial", 10));
    // Offset 40 is the third field: 32 for the name, 4 for the size, 4 for the bold mark. The text
    // is padded to four characters so that the later fields stay in place; it must not be longer
    // than that.
    s.replace(40, 4, std::string(field) + std::string(4 - std::strlen(field), ' '));
    EXPECT_EQ(MFont::ReadFontString(s).charset, 0) << field;
    EXPECT_EQ(MFont::FontStringDescription(s), "Arial (Western) 10") << field;
  }

  MResources::InitResources(1031);
  // The resources supply the German name of the character set, and this scope the decimal comma.
  // The size 8,25 keeps its fraction because the description is made from the font itself, not
  // from a font string.
  vb::NumberFormatScope german(",", ".");
  EXPECT_EQ(MFont::FontDescription(MakeFont("MS Sans Serif", 8.25)), "MS Sans Serif (Westlich) 8,25");
  EXPECT_EQ(MFont::FontStringDescription(MFont::FontToString(MakeFont("Arial", 10, false, 238))),
            "Arial (Mitteleuropäisch) 10");
}

TEST_F(FontStrings, LogicalFontRecords) {
  MFont::CHOOSEFONT cf;
  MFont::LOGFONT lf;
  ASSERT_TRUE(MFont::FontToLogFont(cf, lf, MakeFont("Arial", 10.4, true, 0, true), 0));
  // iPointSize counts tenths of a point, and the fraction is dropped first: 10.4 points become 10,
  // written as 100.
  EXPECT_EQ(cf.iPointSize, 100);
  // 10 * 96 / 72 = 13.33, rounded to 13. In Windows a negative height means the height of the
  // characters without the internal leading.
  EXPECT_EQ(lf.lfHeight, -13);  // 10 points at 96 dots per inch
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 255);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lf.lfFaceName.data())), "Arial");
  // The face name in LOGFONT has 32 places including the closing null, so 31 characters are the
  // limit here, although a font string takes 32.
  EXPECT_FALSE(MFont::FontToLogFont(cf, lf, MakeFont(std::string(32, 'n'), 10), 0));

  ui::FontPtr font = std::make_shared<ui::FontObject>(MakeFont("Keep", 9));
  ui::FontPtr before = font;
  MFont::CHOOSEFONT empty;
  EXPECT_FALSE(MFont::LogFontToFont(empty, lf, font));  // a size of 0 is refused
  EXPECT_EQ(font, before);
  cf.iPointSize = 125;
  ASSERT_TRUE(MFont::LogFontToFont(cf, lf, font));
  // A success puts a new object into the pointer and leaves the old one alone, so others who hold
  // it keep their font. 125 tenths give 12.5 points.
  EXPECT_NE(font, before);
  EXPECT_DOUBLE_EQ(font->Value().SizePoints(), 12.5);
  EXPECT_TRUE(font->Value().Bold());
}

TEST_F(FontStrings, FontDialogOkGivesANewFontCancelTheGivenOne) {
  auto given = std::make_shared<ui::FontObject>(MakeFont("Arial", 10, false, 0, false, true, true));

  win::ModalService::Current().QueueAnswer(win::ModalKind::Font, [](win::ModalRequest&) { return win::vbCancel; });
  bool cancelled = false;
  // Cancel returns the very object that was passed in, not an equal copy.
  EXPECT_EQ(MFont::ShowChooseFont(0, 0, given, cancelled), given);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(given->Value().name, "Arial");

  std::string startName;
  win::ModalService::Current().QueueAnswer(win::ModalKind::Font, [&](win::ModalRequest& r) {
    auto dlg = std::dynamic_pointer_cast<ui::CommonDialog>(r.subject);
    // Read before the handler changes the name, to show that the dialog opened with the given
    // font.
    startName = dlg->FontName;
    dlg->FontName = "Courier New";
    dlg->FontSize = 12;
    dlg->FontBold = true;
    return win::vbOK;
  });
  ui::FontPtr chosen = MFont::ShowChooseFont(0, 0, given, cancelled);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(startName, "Arial");
  EXPECT_NE(chosen, given);
  EXPECT_EQ(chosen->Value().name, "Courier New");
  EXPECT_DOUBLE_EQ(chosen->Value().SizePoints(), 12);
  EXPECT_TRUE(chosen->Value().Bold());
  // The dialog offers no effects: underline and strike-out come through from the given font.
  EXPECT_TRUE(chosen->Value().underline);
  EXPECT_TRUE(chosen->Value().strikethrough);
  // The choice went into a new object; the given font, which others may share, still has its old
  // name.
  EXPECT_EQ(given->Value().name, "Arial");
}

}  // namespace
