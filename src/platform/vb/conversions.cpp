#include "platform/vb/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/vb/strings.h"

namespace vb {

// Boolean gives -1 for True, so arithmetic on the result sees the language's value and not 1.
// Empty and String land in the default branch, which lets callers such as Numeric tell them apart
// from a real 0.
bool NumericValue(const Variant& v, double& out) {
  switch (v.Type()) {
    case VarType::Boolean:
      out = v.AsBoolean() ? -1 : 0;
      return true;
    case VarType::Byte:
      out = v.AsByte();
      return true;
    case VarType::Integer:
      out = v.AsInteger();
      return true;
    case VarType::Long:
      out = v.AsLong();
      return true;
    case VarType::Single:
      out = v.AsSingle();
      return true;
    case VarType::Double:
      out = v.AsDouble();
      return true;
    case VarType::Currency:
      out = v.AsCurrency().ToDouble();
      return true;
    case VarType::Date:
      out = v.AsDate().serial;
      return true;
    default:
      return false;
  }
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no hex digit. Octal callers must still compare the result
// with their radix, since '8' and 'F' give valid values here.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses "[-]digits.digitsE[-]exp" (our own normalised form).
ParseResult ToDouble(const std::string& normal, double& value) {
  // from_chars ignores the C locale and takes no leading "+", which is why the callers build the
  // string themselves and drop a plus sign.
  auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Underflow to zero is no overflow.
    bool tiny = false;
    // from_chars reports too large and too small with the same error code, so the exponent's sign
    // decides: "1e400" is Overflow, "1e-400" becomes 0. The search is for a lower-case 'e', so
    // callers must write the exponent mark that way.
    size_t e = normal.find('e');
    if (e != std::string::npos && normal[e + 1] == '-') tiny = true;
    if (!tiny) return ParseResult::Overflow;
    value = 0;
    return ParseResult::Ok;
  }
  if (ec != std::errc() || ptr != normal.data() + normal.size()) return ParseResult::NotNumber;
  if (!std::isfinite(value)) return ParseResult::Overflow;
  return ParseResult::Ok;
}

// "&H..." / "&O..." digits after the prefix; `bits16` gives Val's Integer reading of short values.
ParseResult RadixValue(std::string_view digits, int radix, bool bits16, double& value, bool& complete) {
  // The limit is tested after each digit, so v is at most 32 bits wide before the next
  // multiplication and the 64-bit value cannot wrap, however long the text is.
  uint64_t v = 0;
  size_t i = 0;
  for (; i < digits.size(); ++i) {
    int d = HexDigit(digits[i]);
    if (d < 0 || d >= radix) break;
    v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFull) return ParseResult::Overflow;
  }
  // Tells the caller whether a foreign character ended the loop. ParseNumber rejects such text,
  // while Val keeps the part read so far.
  complete = i == digits.size();
  // The sign comes from reinterpreting the bits at the chosen width: FFFF is -1 with bits16 and
  // 65535 without it, while FFFFFFFF is -1 either way. With bits16, 10000 (hex) no longer fits 16
  // bits and is 65536.
  if (bits16 && v <= 0xFFFF) {
    value = static_cast<int16_t>(static_cast<uint16_t>(v));
  } else {
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  return ParseResult::Ok;
}

[[noreturn]] void RaiseFor(ParseResult r) { Raise(r == ParseResult::Overflow ? err::Overflow : err::TypeMismatch); }

double TextToDouble(std::string_view s) {
  double d = 0;
  ParseResult r = ParseNumber(s, CurrentNumberFormat(), d);
  if (r != ParseResult::Ok) RaiseFor(r);
  return d;
}

// The numeric value of a Variant for the converting functions.
double Numeric(const Variant& v) {
  double d = 0;
  // Plain numbers, Booleans and dates finish here; the switch handles only what NumericValue
  // declined. An object recurses on its default value, so an object whose value is Null raises the
  // same error as Null itself.
  if (NumericValue(v, d)) return d;
  switch (v.Type()) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
      Raise(err::InvalidUseOfNull);
    case VarType::String:
      return TextToDouble(v.AsString());
    case VarType::Object:
      return Numeric(ValueOf(v));
    default:
      Raise(err::TypeMismatch);
  }
}

// Rounds before testing the range, so the limits apply to the rounded value: for CByte 255.4 gives
// 255, 255.5 rounds to 256 and raises Overflow, and -0.5 rounds to 0 and is accepted. The test
// also has to precede the cast, because casting an out-of-range double to an integer is undefined.
int64_t RoundToInteger(double x, double lo, double hi) {
  if (!std::isfinite(x)) Raise(err::Overflow);
  double r = RoundHalfEven(x);
  if (r < lo || r > hi) Raise(err::Overflow);
  return static_cast<int64_t>(r);
}

// 15 (Double) or 7 (Single) significant digits as printf's %G gives them, "." as decimal point.
std::string General(double x, int digits) {
  // Also catches negative zero, which would otherwise print as "-0".
  if (x == 0) return "0";
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits);
  std::string s(buf, ec == std::errc() ? ptr : buf);
  // to_chars writes a lower-case exponent mark; the language shows "1E+20".
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

// Works on the scaled integer alone, so large amounts keep digits that a double would lose.
std::string CurrencyText(Currency c) {
  int64_t scaled = c.scaled;
  bool negative = scaled < 0;
  // Negating the smallest int64 directly would overflow. Adding 1 first, negating, and adding the
  // 1 back as unsigned gives the right magnitude for it too.
  uint64_t mag = negative ? static_cast<uint64_t>(-(scaled + 1)) + 1 : static_cast<uint64_t>(scaled);
  std::string s = negative ? "-" : "";
  s += std::to_string(mag / Currency::kScale);
  uint64_t frac = mag % Currency::kScale;
  if (frac) {
    char buf[8];
    // The padding keeps the zeros after the point: a fraction of 500 becomes "0500", and with
    // trailing zeros removed the text ends in ".05", not ".5".
    std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
    std::string f(buf);
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return s;
}

// The "." form of a number Variant as CStr and Str need it (with the zero before ".").
std::string NumberText(const Variant& v) {
  switch (v.Type()) {
    case VarType::Byte:
      return std::to_string(v.AsByte());
    case VarType::Integer:
      return std::to_string(v.AsInteger());
    case VarType::Long:
      return std::to_string(v.AsLong());
    case VarType::Single:
      // Seven digits hide the noise of widening to double: a Single 0.1 prints as "0.1" and not as
      // 0.10000000149.
      return General(v.AsSingle(), 7);
    case VarType::Double:
      return General(v.AsDouble(), 15);
    case VarType::Currency:
      return CurrencyText(v.AsCurrency());
    default:
      return General(Numeric(v), 15);
  }
}

// Expects "." text without grouping, so the first point found is the decimal one. Text with no
// point, such as "1E+20", comes back unchanged.
std::string WithSeparator(std::string s, std::string_view sep) {
  size_t p = s.find('.');
  if (p != std::string::npos && sep != ".") s.replace(p, 1, sep);
  return s;
}

// ---- Dates ----

constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so January and February belong to the year before and a leap day
  // falls at the end of the year. That keeps the month arithmetic below free of leap-year cases.
  y -= m <= 2;
  // Integer division truncates towards zero; the shift by 399 makes it round down for negative
  // years, so yoe stays in 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Five months from March on have 153 days together, and the formula spreads them as 31, 30, 31,
  // 30, 31. For 30 December the month index is 9, (153 * 9 + 2) / 5 is 275, and doy is 275 + 29 =
  // 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The exact inverse of DaysFromCivil; ParseDate relies on that to detect days a month does not
// have.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Day 0 of the serial count.
constexpr int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

std::string DateText(Date date) {
  // The whole part is cut towards zero and the time is the size of the fraction, so time runs
  // forward on days before the epoch too: -1.25 is 1899-12-29 06:00:00, not 18:00:00.
  double whole = std::trunc(date.serial);
  double frac = std::fabs(date.serial - whole);
  int64_t seconds = static_cast<int64_t>(std::llround(frac * 86400.0));
  // A time within half a second of midnight rounds up to 86400, which would print as 24:00:00. It
  // is held at 23:59:59 instead of moving to the next day.
  if (seconds >= 86400) seconds = 86399;
  char buf[64];
  std::string out;
  // Day 0 is left out when there is a time, so 0.25 prints as "06:00:00". A serial of 0 has
  // neither part and prints its date, so the result is never empty.
  if (whole != 0 || seconds == 0) {
    int64_t y;
    unsigned m, d;
    CivilFromDays(kEpochDays + static_cast<int64_t>(whole), y, m, d);
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    out = buf;
  }
  if (seconds != 0) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

// Moves i and sets out only when all width digits are there; on failure both keep their values.
bool ReadFixed(std::string_view s, size_t& i, size_t width, int& out) {
  if (i + width > s.size()) return false;
  int v = 0;
  for (size_t k = 0; k < width; ++k) {
    if (!IsDigit(s[i + k])) return false;
    v = v * 10 + (s[i + k] - '0');
  }
  i += width;
  out = v;
  return true;
}

// Accepts "hh:mm" or "hh:mm:ss" with two digits in each field and nothing after it. frac is
// written only on success, so ParseDate can try this first and still have 0 for a plain date.
bool ParseTime(std::string_view s, double& frac) {
  size_t i = 0;
  int h, m, sec = 0;
  if (!ReadFixed(s, i, 2, h) || i >= s.size() || s[i++] != ':' || !ReadFixed(s, i, 2, m)) return false;
  if (i < s.size()) {
    if (s[i++] != ':' || !ReadFixed(s, i, 2, sec)) return false;
  }
  if (i != s.size() || h > 23 || m > 59 || sec > 59) return false;
  frac = (h * 3600 + m * 60 + sec) / 86400.0;
  return true;
}

bool ParseDate(std::string_view s, double& serial) {
  std::string t = Trim(s);
  std::string_view text(t);
  double frac = 0;
  // A time alone is tried first. The two forms cannot be confused, since a time has ':' where a
  // date has its third digit.
  if (ParseTime(text, frac)) {
    serial = frac;
    return true;
  }
  size_t i = 0;
  int y, m, d;
  if (!ReadFixed(text, i, 4, y) || i >= text.size() || text[i++] != '-' || !ReadFixed(text, i, 2, m) ||
      i >= text.size() || text[i++] != '-' || !ReadFixed(text, i, 2, d)) {
    return false;
  }
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  int64_t days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
  int64_t yy;
  unsigned mm, dd;
  // Converting the day count back shows whether the day exists: 2023-02-29 comes back as 1 March,
  // so the month differs. With d at most 31, a surplus day always lands in the next month.
  CivilFromDays(days, yy, mm, dd);
  if (static_cast<int>(mm) != m) return false;  // 2024-02-30 and the like
  if (i < text.size()) {
    if (text[i++] != ' ' || !ParseTime(text.substr(i), frac)) return false;
  }
  double whole = static_cast<double>(days - kEpochDays);
  // Mirrors DateText: before the epoch the time is subtracted, so "1899-12-29 06:00:00" gives -1 -
  // 0.25 = -1.25.
  serial = whole < 0 ? whole - frac : whole + frac;
  return true;
}

}  // namespace

// ---- Parsing ----

ParseResult ParseNumber(std::string_view text, const NumberFormat& format, double& value) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string_view s = text.substr(b, e - b);
  if (s.empty()) return ParseResult::NotNumber;

  // A bare "&H" is too short for this branch, falls through to the decimal rules and ends as
  // NotNumber because it has no digits.
  if (s[0] == '&' && s.size() > 2 && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    bool complete = false;
    ParseResult r = RadixValue(s.substr(2), (s[1] == 'H' || s[1] == 'h') ? 16 : 8, false, value, complete);
    if (r == ParseResult::Ok && !complete) return ParseResult::NotNumber;
    return r;
  }

  const std::string_view dec = format.decimalSeparator.empty() ? std::string_view(".") : format.decimalSeparator;
  // If both signs are the same, grouping is switched off; otherwise the loop below would swallow
  // the decimal sign as a group sign.
  const std::string_view group = format.thousandsSeparator == format.decimalSeparator
                                     ? std::string_view()
                                     : std::string_view(format.thousandsSeparator);
  std::string normal;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') {
    if (s[i] == '-') normal += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < s.size()) {
    if (IsDigit(s[i])) {
      normal += s[i++];
      // Group signs count only after a first digit and before the decimal sign. Their spacing is
      // not checked, so with "," as group sign "1,2,3" reads as 123.
      ++digits;
    } else if (digits > 0 && !group.empty() && s.substr(i, group.size()) == group) {
      i += group.size();
    } else {
      break;
    }
  }
  if (i < s.size() && s.substr(i, dec.size()) == dec) {
    i += dec.size();
    normal += '.';
    while (i < s.size() && IsDigit(s[i])) {
      normal += s[i++];
      ++digits;
    }
  }
  // Digits on either side of the decimal sign are enough, so ".5" and "5." pass while "-" and "."
  // alone do not.
  if (digits == 0) return ParseResult::NotNumber;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    normal += 'e';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
    size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      normal += s[i++];
      ++expDigits;
    }
    if (expDigits == 0) return ParseResult::NotNumber;
  }
  if (i != s.size()) return ParseResult::NotNumber;
  return ToDouble(normal, value);
}

double Val(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  // Blanks go before any parsing, so they do not end a number: "1 2" is 12.
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') s += c;
  }
  if (s.size() >= 2 && s[0] == '&') {
    int radix = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
    if (radix == 0) return 0;
    double v = 0;
    bool complete = false;
    if (RadixValue(std::string_view(s).substr(2), radix, true, v, complete) != ParseResult::Ok) {
      Raise(err::Overflow);
    }
    return v;
  }
  std::string normal;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') normal += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    normal += s[i++];
    ++digits;
  }
  if (i < s.size() && s[i] == '.') {
    normal += s[i++];
    while (i < s.size() && IsDigit(s[i])) {
      normal += s[i++];
      ++digits;
    }
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    // Looks ahead with j and adds the exponent only if it has digits. In "3days" the 'd' is
    // therefore dropped and the result is 3, where ParseNumber would reject the text.
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    size_t expDigits = 0;
    while (j < s.size() && IsDigit(s[j])) {
      exp += s[j++];
      ++expDigits;
    }
    if (expDigits > 0) normal += exp;
  }
  if (normal.back() == '.') normal.pop_back();
  double v = 0;
  // The text is well formed by now, so Overflow is the one failure left to handle.
  ParseResult r = ToDouble(normal, v);
  if (r == ParseResult::Overflow) Raise(err::Overflow);
  return v;
}

double Val(const std::string& s) { return Val(std::string_view(s)); }
double Val(const char* s) { return Val(std::string_view(s)); }
double Val(const Variant& v) { return Val(CStr(v)); }

// ---- Rounding ----

double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  double f = std::floor(x);
  double diff = x - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  // Exactly halfway, the even neighbour wins. For -2.5, f is -3, fmod gives -1, and the result is
  // f + 1 = -2.
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

double Round(double x, int32_t digits) {
  if (digits < 0 || digits > 22) Raise(err::InvalidProcedureCall);
  if (digits == 0) return RoundHalfEven(x);
  double scale = std::pow(10.0, digits);
  double scaled = x * scale;
  // If scaling overflows, x is far too large to have decimals, so it is returned as it is.
  // Otherwise Round(0.125, 2) scales to 12.5, rounds to 12 and returns 0.12.
  if (!std::isfinite(scaled)) return x;
  return RoundHalfEven(scaled) / scale;
}

double Int(double x) { return std::floor(x); }
double Fix(double x) { return std::trunc(x); }

// ---- Conversions ----

int32_t CLng(const Variant& v) { return static_cast<int32_t>(RoundToInteger(Numeric(v), -2147483648.0, 2147483647.0)); }

int16_t CInt(const Variant& v) { return static_cast<int16_t>(RoundToInteger(Numeric(v), -32768.0, 32767.0)); }

uint8_t CByte(const Variant& v) { return static_cast<uint8_t>(RoundToInteger(Numeric(v), 0.0, 255.0)); }

double CDbl(const Variant& v) { return Numeric(v); }

float CSng(const Variant& v) {
  double d = Numeric(v);
  // Only finite values can overflow here; an infinity or NaN passes through as the Single
  // equivalent.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Raise(err::Overflow);
  return static_cast<float>(d);
}

Currency CCur(const Variant& v) {
  // Returned directly because a detour through double would lose digits of amounts whose scaled
  // value exceeds 2^53.
  if (v.Type() == VarType::Currency) return v.AsCurrency();
  double scaled = Numeric(v) * Currency::kScale;
  if (!std::isfinite(scaled)) Raise(err::Overflow);
  double r = RoundHalfEven(scaled);
  // 2^63 is exactly representable; everything from it on is out of range.
  if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) Raise(err::Overflow);
  return Currency{static_cast<int64_t>(r)};
}

bool CBool(const Variant& v) {
  // The words are tried before the number, since "True" is no number and would raise a type
  // mismatch. Other text must be numeric, and any value but 0 is True.
  if (v.IsString()) {
    std::string t = Trim(v.AsString());
    if (TextEquals(t, "True")) return true;
    if (TextEquals(t, "False")) return false;
    return TextToDouble(t) != 0;
  }
  return Numeric(v) != 0;
}

Date CDate(const Variant& v) {
  switch (v.Type()) {
    case VarType::Date:
      return v.AsDate();
    // Text must have one of ParseDate's forms; a serial written as text, such as "45000", raises a
    // type mismatch although the number 45000 converts.
    case VarType::String: {
      double serial = 0;
      if (!ParseDate(v.AsString(), serial)) Raise(err::TypeMismatch);
      return Date{serial};
    }
    default: {
      double d = Numeric(v);
      // The original's date range: years 100 to 9999.
      if (d < -657434.0 || d >= 2958466.0) Raise(err::Overflow);
      return Date{d};
    }
  }
}

std::string CStr(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
      return {};
    case VarType::Null:
      Raise(err::InvalidUseOfNull);
    case VarType::String:
      return v.AsString();
    case VarType::Boolean:
      return v.AsBoolean() ? "True" : "False";
    case VarType::Date:
      return DateText(v.AsDate());
    case VarType::Object:
      return CStr(ValueOf(v));
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
      return WithSeparator(NumberText(v), CurrentNumberFormat().decimalSeparator);
    default:
      Raise(err::TypeMismatch);
  }
}

std::string Str(const Variant& v) {
  // Resolves an object once, before the switch, so its default value follows the same cases as a
  // direct argument.
  Variant value = v.IsObject() ? ValueOf(v) : v;
  switch (value.Type()) {
    case VarType::Null:
      Raise(err::InvalidUseOfNull);
    case VarType::Boolean:
      return value.AsBoolean() ? "True" : "False";
    case VarType::Date:
      return DateText(value.AsDate());
    case VarType::Empty:
      return " 0";
    case VarType::String:
      // Text is read in the user's format but written with ".", so under a decimal comma "1,5"
      // gives " 1.5".
      value = Variant(TextToDouble(value.AsString()));
      break;
    default:
      if (!value.IsNumberType()) Raise(err::TypeMismatch);
  }
  std::string s = NumberText(value);
  // Removes only a zero directly before the point. "0" has no point and stays, giving " 0", and
  // "10.5" does not start with "0.".
  if (s.rfind("0.", 0) == 0) {
    s.erase(0, 1);
  } else if (s.rfind("-0.", 0) == 0) {
    s.erase(1, 1);
  }
  if (s[0] != '-') s.insert(0, 1, ' ');
  return s;
}

std::string Hex(const Variant& v) {
  uint32_t bits;
  switch (v.Type()) {
    case VarType::Null:
      Raise(err::InvalidUseOfNull);
    case VarType::Empty:
      return "0";
    case VarType::Byte:
      bits = v.AsByte();
      break;
    case VarType::Integer:
      // Going through uint16_t stops sign extension: an Integer -1 gives FFFF, where a direct
      // widening would give FFFFFFFF.
      bits = static_cast<uint16_t>(v.AsInteger());
      break;
    case VarType::Boolean:
      bits = v.AsBoolean() ? 0xFFFF : 0;
      break;
    default:
      bits = static_cast<uint32_t>(CLng(v));
      break;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", bits);
  return buf;
}

std::string FormatGeneralNumber(double value, std::string_view decimalSeparator) {
  return WithSeparator(General(value, 15), decimalSeparator);
}

std::string FormatGeneralNumber(double value) {
  return FormatGeneralNumber(value, CurrentNumberFormat().decimalSeparator);
}

bool IsNumeric(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Boolean:
      return true;
    case VarType::String: {
      double d;
      // Overflow counts as not numeric too, so "1E400" gives False, in line with CDbl raising an
      // error for it.
      return ParseNumber(v.AsString(), CurrentNumberFormat(), d) == ParseResult::Ok;
    }
    case VarType::Object: {
      // An object whose value cannot be obtained answers False; the error does not reach the
      // caller.
      try {
        return IsNumeric(ValueOf(v));
      } catch (const Error&) {
        return false;
      }
    }
    default:
      return v.IsNumberType();
  }
}

}  // namespace vb
