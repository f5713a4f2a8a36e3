#pragma once
// String functions of the language on UTF-8 std::string.
//
// Rules callers rely on:
// - Lengths and positions count characters (code points), never bytes; positions start at 1.
//   Bytes that are not valid UTF-8 count as one character each and are kept unchanged.
// - Trim, LTrim and RTrim remove blanks (U+0020) only; tabs and line ends stay.
// - A negative length or count, or a start below 1, raises 5 ("Invalid procedure call or argument").
// - Text comparison (CompareMethod::Text, TextEquals, FoldCase, StrComp) folds each character with
//   ICU's simple case folding: one character stays one character, so positions found by a text
//   InStr are positions in the original string. Binary comparison is by code point.
// - UCase and LCase use ICU's full mapping (root locale): "ß" upper-cases to "SS".
// - Asc and Chr work in the system ANSI code page 1252 (the five bytes it leaves undefined map to
//   U+0081, U+008D, U+008F, U+0090, U+009D); AscW and ChrW in Unicode code points.
// - Split of "" gives no elements (UBound -1); an empty delimiter gives the whole text as one element.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/variant.h"

namespace vb {

enum class CompareMethod { Binary, Text };

int32_t Len(std::string_view s);
std::string Left(std::string_view s, int32_t length);
std::string Right(std::string_view s, int32_t length);
// From character `start` (1-based) to the end, or `length` characters; a start past the end gives "".
std::string Mid(std::string_view s, int32_t start);
std::string Mid(std::string_view s, int32_t start, int32_t length);

std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// Position (1-based) of `find` in `s` from `start` on, 0 when absent. An empty `s` gives 0, a start
// past the end of `s` gives 0, otherwise an empty `find` gives `start`.
int32_t InStr(std::string_view s, std::string_view find, CompareMethod compare = CompareMethod::Binary);
int32_t InStr(int32_t start, std::string_view s, std::string_view find, CompareMethod compare = CompareMethod::Binary);
// Last position of `find` that ends at or before character `start` (-1: the end of `s`); 0 when absent.
// An empty `find` gives `start` (Len(s) for -1); a start past the end gives 0.
int32_t InStrRev(std::string_view s, std::string_view find, int32_t start = -1,
                 CompareMethod compare = CompareMethod::Binary);

// As the original: the result begins at character `start` (the part before it is dropped), and at
// most `count` replacements are made (-1: all). An empty `find` returns the text from `start` on.
std::string Replace(std::string_view expression, std::string_view find, std::string_view replacement, int32_t start = 1,
                    int32_t count = -1, CompareMethod compare = CompareMethod::Binary);

// At most `limit` parts (-1: no limit), the last holding the rest of the text.
std::vector<std::string> Split(std::string_view expression, std::string_view delimiter = " ", int32_t limit = -1,
                               CompareMethod compare = CompareMethod::Binary);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter = " ");
// Joins a one-dimensional Variant array, each element as CStr gives it; 13 for a value that is no array.
std::string Join(const Variant& array, std::string_view delimiter = " ");
// A one-dimensional Variant array of Strings, lower bound 0 (what Split returns in the original).
Variant StringArray(const std::vector<std::string>& parts);

std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// -1, 0 or 1.
int StrComp(std::string_view a, std::string_view b, CompareMethod compare = CompareMethod::Binary);
// The comparison key of text comparison; equal keys <=> TextEquals.
std::string FoldCase(std::string_view s);
bool TextEquals(std::string_view a, std::string_view b);

// Names compared as ASCII (identifiers, keys, member and class names), not a function of the
// language: only the letters A-Z and a-z match without regard to case, every other byte matches
// itself alone.
bool AsciiEqualsNoCase(std::string_view a, std::string_view b);
// The text with A-Z lowered and every other byte kept.
std::string AsciiLower(std::string_view s);
// The text without the ASCII white space (blank, TAB, LF, VT, FF, CR) at its ends.
std::string TrimAsciiSpace(std::string_view s);

std::string Space(int32_t count);
// `count` copies of the first character of `character` (5 when it is empty).
std::string String(int32_t count, std::string_view character);
// `count` copies of the character with this ANSI code (0-255, else 5).
std::string String(int32_t count, int32_t ansiCode);

// ANSI code (code page 1252) of the first character; 63 ("?") for a character 1252 lacks; 5 for "".
int32_t Asc(std::string_view s);
// Code point of the first character; 5 for "".
int32_t AscW(std::string_view s);
// The character of an ANSI code 0-255 (else 5).
std::string Chr(int32_t ansiCode);
// The character of a code point; -32768..-1 are taken as the UTF-16 units 0x8000..0xFFFF, as the
// original's Integer argument gives them. Outside Unicode, or a surrogate, raises 5.
std::string ChrW(int32_t codePoint);

// The Like operator: "?" any character, "*" any run, "#" a digit, "[a-z]" / "[!a-z]" character lists.
// A pattern with an unclosed "[" raises 93 ("Invalid pattern string").
bool Like(std::string_view s, std::string_view pattern, CompareMethod compare = CompareMethod::Binary);

// UTF-8 helpers for other layers.
std::u32string ToCodePoints(std::string_view s);
std::string FromCodePoints(std::u32string_view s);
void AppendCodePoint(std::string& out, char32_t c);

}  // namespace vb
