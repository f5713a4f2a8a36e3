#pragma once
// MFont: the font string (the fixed-width text form of a font kept in TcfgLanguages.Font and
// TidxControls.FontInformation), font descriptions for the user, and the system font dialog.
//
// Rules:
// - A font string has exactly 60 characters: the name padded with blanks to 32, then size (its
//   whole-number part), bold, character set, italic, strike-through, underline and weight, each in
//   plain decimal, left-aligned in 4 characters; True is 255, False 0. FontToString raises 5 for a
//   name longer than 32 characters or a number that needs more than 4.
// - StringToFont reads any text without complaint: the name is the first 32 characters without
//   trailing blanks; each numeric field is read from its position as a number (leading blanks
//   skipped, reading stops where a number cannot go on, nothing numeric reads 0). The weight is set
//   last, so it decides bold. A short string reads its missing fields as 0 and its missing name as "".
// - Positions count characters (code points), not bytes.
// - Descriptions name the character set by the numbered text 2000 + character set; a set without a
//   text gives the lookup's text for a missing number.
// - ShowChooseFont goes through the modal service (kind Font); it returns a new font after OK and
//   the given font itself after Cancel (cancelled True). The logical-font record is thread data,
//   reused by every dialog: fields the conversion does not set keep what the last dialog returned.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/font.h"
#include "platform/win/window.h"

namespace MFont {

inline constexpr int kFontStringLength = 60;
inline constexpr int kNameWidth = 32;
inline constexpr int kFieldWidth = 4;

// The Windows logical-font record (8-bit character version).
struct LOGFONT {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  std::array<uint8_t, 32> lfFaceName{};
};

// The font-dialog record.
struct CHOOSEFONT {
  int32_t lStructSize = 60;
  win::HWND hwndOwner = 0;
  int32_t hDC = 0;
  LOGFONT* lpLogFont = nullptr;
  int32_t iPointSize = 0;  // tenths of a point
  int32_t flags = 0;
  int16_t nFontType = 0;
};

inline constexpr int32_t CF_SCREENFONTS = 1;
inline constexpr int32_t CF_PRINTERFONTS = 2;
inline constexpr int32_t CF_INITTOLOGFONTSTRUCT = 64;

std::string FontToString(const ui::Font& font);
std::string FontToString(const ui::FontPtr& font);
ui::FontPtr StringToFont(const std::string& fontString);
// The font a string describes (StringToFont's reading).
ui::Font ReadFontString(const std::string& fontString);

// "Arial (Western) 10": name, character-set name, the size field's value in plain decimal.
std::string FontStringDescription(const std::string& fontString);
// "MS Sans Serif (Westlich) 8,25": the size in the user's number format, fractions included.
std::string FontDescription(const ui::Font& font);
std::string FontDescription(const ui::FontPtr& font);
// The numbered text 2000 + charset.
std::string CharsetName(int32_t charset);

ui::FontPtr ShowChooseFont(win::HWND owner, int32_t hdc, const ui::FontPtr& font, bool& cancelled);
bool FontToLogFont(CHOOSEFONT& cf, LOGFONT& lf, const ui::Font& font, int32_t hdc);
bool LogFontToFont(const CHOOSEFONT& cf, const LOGFONT& lf, ui::FontPtr& font);

// The thread's logical-font record, and its reset to zeros (tests).
LOGFONT& ModuleLogFont();
void ResetModuleLogFont();

}  // namespace MFont
