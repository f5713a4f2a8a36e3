#pragma once
// The language's conversion functions on Variant values.
//
// Rules callers rely on:
// - Null raises 94 ("Invalid use of Null") in every conversion; Empty converts to 0, "" or False;
//   Boolean True is -1; an object converts through its default member (ValueOf); arrays raise 13.
// - CInt, CLng and CByte round halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2);
//   a result outside the type's range raises 6 ("Overflow"). CCur rounds to four decimals the same
//   way.
// - Text given to CDbl, CSng, CCur, CLng, CInt, CByte, CBool and IsNumeric is read in the user's
//   number format (number_format.h): blanks around it, a sign, digits with digit-grouping signs
//   (ignored), the decimal sign, an exponent (E or D), or "&H"/"&O" with hexadecimal/octal digits.
//   Text that is not such a number raises 13 ("Type mismatch"), the empty text included. So under a
//   German format CDbl("1.5") is 15 and CDbl("1,5") is 1.5.
// - CStr writes numbers in the user's number format: up to 15 significant digits for Double, 7 for
//   Single, no digit grouping, "0.5" with its leading zero, E-form ("1E+20", "1E-05") where the
//   exponent is below -4 or reaches the digit count. Booleans are "True"/"False".
// - Str and Val never look at the user's format: "." is always the decimal point.
//   Str puts a blank before a non-negative number and drops the zero before the point (" .5", "-.5").
//   Val skips blanks, tabs and line feeds anywhere, reads "&H"/"&O" numbers (up to 16 bits as a
//   signed Integer, up to 32 bits as a signed Long: Val("&HFFFF") is -1), else a signed decimal
//   number with an optional exponent ("1E3", "1D3"), and stops at the first character that cannot
//   continue the number; no number at all gives 0. A value beyond Double's range raises 6.
// - Dates are days since 1899-12-30; CStr writes them as "yyyy-mm-dd", "hh:mm:ss" or both, and CDate
//   reads the same forms back.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vb/number_format.h"
#include "platform/vb/variant.h"

namespace vb {

std::string CStr(const Variant& v);
int32_t CLng(const Variant& v);
int16_t CInt(const Variant& v);
uint8_t CByte(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
Currency CCur(const Variant& v);
bool CBool(const Variant& v);
Date CDate(const Variant& v);

double Val(std::string_view s);
double Val(const std::string& s);
double Val(const char* s);
// Val of CStr(v) (Null raises 94).
double Val(const Variant& v);

// Str of a number (a String is first converted with CDbl); Null raises 94.
std::string Str(const Variant& v);

// Upper-case hexadecimal of a whole number: Byte and Integer in 16 bits, everything else rounded to
// a Long (Hex(-1) of an Integer is "FFFF", of a Long "FFFFFFFF"). Null raises 94.
std::string Hex(const Variant& v);

// Format(value, "General Number") and CStr of a Double under the given decimal sign.
std::string FormatGeneralNumber(double value, std::string_view decimalSeparator);
std::string FormatGeneralNumber(double value);

// True for numbers, Booleans, Empty and texts CDbl accepts.
bool IsNumeric(const Variant& v);

// The value of a number, a Boolean (-1 or 0) or a Date (its serial) as a Double into `out`; false,
// `out` untouched, for any other type. Callers read text, Empty and objects by their own rules.
bool NumericValue(const Variant& v, double& out);

// Rounding helpers with the original's rules: halves to even.
double RoundHalfEven(double x);
// Round(x, digits): half to even at `digits` decimals of the binary value (0-22, else 5).
double Round(double x, int32_t digits = 0);
// Int rounds down, Fix towards zero.
double Int(double x);
double Fix(double x);

// Reads text as a number in the given format (the rule above). NotNumber for text that is none,
// Overflow for a number outside Double's range.
enum class ParseResult { Ok, NotNumber, Overflow };
ParseResult ParseNumber(std::string_view text, const NumberFormat& format, double& value);

}  // namespace vb
