#pragma once
// Text forms of script and definition-text values.
//
// Rules:
// - LeadingNumber reads the decimal number at the start of a text, "." as decimal sign, blanks,
//   TABs and line feeds ignored (also between digits), an optional sign and exponent; 0 when the text
//   does not begin with a number. "12abc" gives 12, " 1 2" gives 12, "1,5" gives 1, "x" gives 0.
// - NumberText writes a number in its invariant form with at most `digits` significant digits:
//   a leading blank for zero and positive numbers, "-" for negative ones, no zero before the
//   decimal sign, exponent form ("1E+20", "1E-05") for magnitudes of 10^digits and above or
//   below 10^-4, as the runtime's Str does (12 -> " 12", 0.5 -> " .5", -3 -> "-3").
// - TextOf gives the text of a plain value: strings unchanged, numbers as NumberText without the
//   leading blank, Booleans "True"/"False", Empty and Null "" ; arrays and objects raise 13.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vb/variant.h"

namespace ValueText {

double LeadingNumber(std::string_view text);
std::string NumberText(double value, int digits = 15);
std::string TextOf(const vb::Variant& value);
// ASCII lower case (names of fields, parameters and verbs are ASCII).
std::string Lower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Removes blanks (U+0020 only) at both ends.
std::string_view TrimBlanks(std::string_view text);
// Banker's rounding to a 32-bit integer; 6 (overflow) outside its range.
int32_t RoundToLong(double value);

}  // namespace ValueText
