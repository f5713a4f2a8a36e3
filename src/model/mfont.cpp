#include "model/mfont.h"

#include <cmath>
#include <string_view>

#include "frame/mresources.h"
#include "platform/ui/common_dialog.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"
#include "platform/win/system.h"

namespace MFont {

namespace {

thread_local LOGFONT tLogFont;

std::string PadTo(std::string text, int width, const char* what) {
  int n = vb::Len(text);
  if (n > width)
    vb::Raise(
        vb::err::InvalidProcedureCall,
        std::string("The font's ") + what + " does not fit its field of " + std::to_string(width) + " characters.",
        "MFont");
  text.append(static_cast<size_t>(width - n), ' ');
  return text;
}

// A numeric field (1-based position) as a number; anything unreadable is 0.
double Field(const std::string& s, int position) {
  std::string field = vb::Mid(s, position, kFieldWidth);
  try {
    double v = vb::Val(field);
    return std::isfinite(v) ? v : 0;
  } catch (const vb::Error&) {
    return 0;
  }
}

int16_t SmallField(const std::string& s, int position, int32_t lo, int32_t hi) {
  double v = vb::Fix(Field(s, position));
  if (v < lo || v > hi) return 0;
  return static_cast<int16_t>(v);
}

std::string NameOf(const std::string& s) { return vb::RTrim(vb::Left(s, kNameWidth)); }

std::string PlainDecimal(double v) { return vb::FormatGeneralNumber(v, "."); }

int32_t WholePoints(const ui::Font& font) { return static_cast<int32_t>(vb::RoundHalfEven(font.SizePoints())); }

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t half = (c < 0 ? -c : c) / 2;
  return static_cast<int32_t>(p >= 0 ? (p + half) / c : (p - half) / c);
}

std::string FaceName(const LOGFONT& lf) {
  std::string bytes;
  for (uint8_t b : lf.lfFaceName) {
    if (b == 0) break;
    bytes.push_back(static_cast<char>(b));
  }
  return win::CodePageToUnicode(win::GetACP(), bytes);
}

}  // namespace

std::string FontToString(const ui::Font& font) {
  auto yesNo = [](bool v) { return std::string(v ? "255" : "0"); };
  int64_t wholeSize = font.size.scaled / vb::Currency::kScale;
  std::string s = PadTo(font.name, kNameWidth, "name");
  s += PadTo(std::to_string(wholeSize), kFieldWidth, "size");
  s += PadTo(yesNo(font.Bold()), kFieldWidth, "bold setting");
  s += PadTo(std::to_string(font.charset), kFieldWidth, "character set");
  s += PadTo(yesNo(font.italic), kFieldWidth, "italic setting");
  s += PadTo(yesNo(font.strikethrough), kFieldWidth, "strike-through setting");
  s += PadTo(yesNo(font.underline), kFieldWidth, "underline setting");
  s += PadTo(std::to_string(font.weight), kFieldWidth, "weight");
  return s;
}

std::string FontToString(const ui::FontPtr& font) { return FontToString(font ? font->Value() : ui::Font{}); }

ui::Font ReadFontString(const std::string& s) {
  ui::Font f;
  f.name = NameOf(s);
  double size = Field(s, 33);
  f.size = (size >= 0 && size < 100000) ? vb::Currency{static_cast<int64_t>(std::llround(size * vb::Currency::kScale))}
                                        : vb::Currency{0};
  f.SetBold(Field(s, 37) != 0);
  f.charset = SmallField(s, 41, 0, 255);
  f.italic = Field(s, 45) != 0;
  f.strikethrough = Field(s, 49) != 0;
  f.underline = Field(s, 53) != 0;
  f.weight = SmallField(s, 57, 0, 32767);  // set last: it decides bold
  return f;
}

ui::FontPtr StringToFont(const std::string& fontString) {
  return std::make_shared<ui::FontObject>(ReadFontString(fontString));
}

std::string CharsetName(int32_t charset) { return MResources::LoadResStringR(2000 + charset); }

std::string FontStringDescription(const std::string& s) {
  // The character set the string gives a font: a field that is none (1e99, -1) reads as 0.
  return NameOf(s) + " (" + CharsetName(SmallField(s, 41, 0, 255)) + ") " + PlainDecimal(Field(s, 33));
}

std::string FontDescription(const ui::Font& font) {
  return font.name + " (" + CharsetName(font.charset) + ") " + vb::CStr(vb::Variant(font.size));
}

std::string FontDescription(const ui::FontPtr& font) { return FontDescription(font ? font->Value() : ui::Font{}); }

LOGFONT& ModuleLogFont() { return tLogFont; }
void ResetModuleLogFont() { tLogFont = LOGFONT{}; }

bool FontToLogFont(CHOOSEFONT& cf, LOGFONT& lf, const ui::Font& font, int32_t) {
  try {
    int32_t points = WholePoints(font);
    cf.iPointSize = points * 10;
    lf.lfCharSet = static_cast<uint8_t>(font.charset);
    lf.lfItalic = font.italic ? 255 : 0;
    std::string bytes = win::UnicodeToCodePage(win::GetACP(), font.name);
    if (bytes.size() > 31) return false;
    lf.lfFaceName.fill(0);
    for (size_t i = 0; i < bytes.size(); ++i) lf.lfFaceName[i] = static_cast<uint8_t>(bytes[i]);
    lf.lfHeight = -MulDiv(points, win::GetDeviceCaps(win::LOGPIXELSY), 72);
    lf.lfStrikeOut = font.strikethrough ? 255 : 0;
    lf.lfUnderline = font.underline ? 255 : 0;
    lf.lfWeight = font.weight;
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

bool LogFontToFont(const CHOOSEFONT& cf, const LOGFONT& lf, ui::FontPtr& font) {
  try {
    if (cf.iPointSize <= 0) return false;  // the font object refuses a size not above 0
    ui::Font f;
    f.name = FaceName(lf);
    f.charset = lf.lfCharSet;
    f.italic = lf.lfItalic != 0;
    f.size = vb::Currency{static_cast<int64_t>(cf.iPointSize) * vb::Currency::kScale / 10};
    f.strikethrough = lf.lfStrikeOut != 0;
    f.underline = lf.lfUnderline != 0;
    if (lf.lfWeight < 0 || lf.lfWeight > 32767) return false;
    f.weight = static_cast<int16_t>(lf.lfWeight);
    font = std::make_shared<ui::FontObject>(f);
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

ui::FontPtr ShowChooseFont(win::HWND owner, int32_t hdc, const ui::FontPtr& font, bool& cancelled) {
  ui::FontPtr given = font ? font : std::make_shared<ui::FontObject>();
  LOGFONT& lf = ModuleLogFont();
  CHOOSEFONT cf;
  FontToLogFont(cf, lf, given->Value(), hdc);
  cf.lStructSize = 60;
  cf.hwndOwner = owner;
  cf.hDC = 0;
  cf.lpLogFont = &lf;
  cf.flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT;

  // The dialog starts from the records.
  ui::Font start;
  start.name = FaceName(lf);
  start.size = vb::Currency{static_cast<int64_t>(cf.iPointSize > 0 ? cf.iPointSize : 80) * vb::Currency::kScale / 10};
  start.charset = lf.lfCharSet;
  start.italic = lf.lfItalic != 0;
  start.underline = lf.lfUnderline != 0;
  start.strikethrough = lf.lfStrikeOut != 0;
  start.weight = static_cast<int16_t>(lf.lfWeight > 0 && lf.lfWeight <= 1000 ? lf.lfWeight : 400);

  bool dialogCancelled = true;
  ui::Font chosen;
  try {
    chosen = ui::ChooseFont(owner, start, dialogCancelled);
  } catch (const vb::Error&) {
    dialogCancelled = true;
  }
  if (dialogCancelled) {
    cancelled = true;
    return given;
  }
  // What the dialog offers goes back into the records; underline and strike-out are not offered.
  std::string bytes = win::UnicodeToCodePage(win::GetACP(), chosen.name);
  if (bytes.size() > 31) bytes.resize(31);
  lf.lfFaceName.fill(0);
  for (size_t i = 0; i < bytes.size(); ++i) lf.lfFaceName[i] = static_cast<uint8_t>(bytes[i]);
  lf.lfWeight = chosen.weight;
  lf.lfItalic = chosen.italic ? 255 : 0;
  lf.lfCharSet = static_cast<uint8_t>(chosen.charset);
  cf.iPointSize = static_cast<int32_t>(std::llround(chosen.SizePoints() * 10));
  lf.lfHeight =
      -MulDiv(static_cast<int32_t>(vb::RoundHalfEven(chosen.SizePoints())), win::GetDeviceCaps(win::LOGPIXELSY), 72);
  cf.nFontType = 0;

  ui::FontPtr result = given;
  if (!LogFontToFont(cf, lf, result)) {
    cancelled = true;
    return given;
  }
  cancelled = false;
  return result;
}

}  // namespace MFont
