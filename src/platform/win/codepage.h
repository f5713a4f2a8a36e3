#pragma once
// Windows code pages: Unicode text (UTF-8) to the bytes of a code page and back.
//
// Rules this module guarantees:
// - Supported code pages: 874, 932, 936, 949, 950 and 1250 to 1258; 0 (CodePageAcp) stands for
//   the system ANSI code page. Any other number raises error 5 (invalid procedure call).
// - To bytes: a character the code page cannot represent becomes "?" (0x3F), the default
//   character; no best-fit guessing. Text that is not valid UTF-8 counts as U+FFFD, so "?" too.
// - To Unicode, single-byte code pages: every byte maps to one character. A byte that the code
//   page leaves undefined maps to the character with the same number (0x81 -> U+0081), and that
//   character maps back to the byte, so every byte 0x00-0xFF survives a round trip.
// - To Unicode, double-byte code pages: a lead byte with its trail byte gives one character; a
//   sequence the code page does not define gives U+FFFD (so "?" on the way back).
// - The system ANSI code page is a process-wide setting, 1252 until changed; it must be a
//   single-byte code page, since the stored form of texts keeps one character per byte.
//   ResetCodePageSettings puts the default back.
// - Converters are cached per thread; the functions may be called from any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace win {

inline constexpr int CodePageAcp = 0;

// True for the code pages listed above (not for 0).
bool IsValidCodePage(int codePage);
// True for 874 and 1250-1258.
bool IsSingleByteCodePage(int codePage);
// True when every byte is below 0x80: such text is the same in every single-byte code page.
bool IsAscii(std::string_view text);

// The system ANSI code page (GetACP).
int GetACP();
// Raises error 5 for a code page that is not a supported single-byte code page.
void SetACP(int codePage);
void ResetCodePageSettings();

// Unicode text to the bytes of the code page (WideCharToMultiByte, no default character of
// the caller's). The bytes are returned in a std::string. When usedDefaultChar is given, it is
// set to whether some character had to be replaced by "?".
std::string UnicodeToCodePage(int codePage, std::string_view text, bool* usedDefaultChar = nullptr);

// Bytes of the code page to Unicode text (MultiByteToWideChar).
std::string CodePageToUnicode(int codePage, std::string_view bytes);

// The code page in which GDI reads the bytes of a text drawn in a font of a Windows character
// set: 0 ANSI 1252, 128 932, 129 949, 134 936, 136 950, 161 1253, 162 1254, 163 1258,
// 177 1255, 178 1256, 186 1257, 204 1251, 222 874, 238 1250; every other character set (1
// default, 2 symbol, 255 OEM, unknown) reads them in the system ANSI code page (returns 0).
int CodePageOfCharset(int charset);

}  // namespace win
