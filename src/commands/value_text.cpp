#include "commands/value_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ValueText {

double LeadingNumber(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
  bool any = false;
  bool dot = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
    } else if (c == '.' && !dot) {
      digits += c;
      dot = true;
    } else {
      break;
    }
  }
  if (!any) return 0;
  // Optional exponent: E or D, sign, digits.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    size_t start = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') exp += text[j++];
    if (j > start) digits += exp;
  }
  return std::strtod(digits.c_str(), nullptr);
}

std::string NumberText(double value, int digits) {
  if (value == 0) return " 0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, value);
  std::string s(buf);
  // "%G" gives 0.5 and -0.5; the runtime drops the zero before the decimal sign.
  if (s.starts_with("0.")) s.erase(0, 1);
  else if (s.starts_with("-0.")) s.erase(1, 1);
  // "1.5E+20" stays; the runtime writes exponents with at least two digits, as %G does.
  if (s[0] != '-') s.insert(s.begin(), ' ');
  return s;
}

std::string TextOf(const vb::Variant& value) {
  using vb::VarType;
  switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null:
      return {};
    case VarType::String:
      return value.AsString();
    case VarType::Boolean:
      return value.AsBoolean() ? "True" : "False";
    case VarType::Byte:
      return std::to_string(value.AsByte());
    case VarType::Integer:
      return std::to_string(value.AsInteger());
    case VarType::Long:
      return std::to_string(value.AsLong());
    case VarType::Single: {
      std::string s = NumberText(value.AsSingle(), 7);
      return s[0] == ' ' ? s.substr(1) : s;
    }
    case VarType::Double: {
      std::string s = NumberText(value.AsDouble(), 15);
      return s[0] == ' ' ? s.substr(1) : s;
    }
    case VarType::Currency: {
      std::string s = NumberText(value.AsCurrency().ToDouble(), 19);
      return s[0] == ' ' ? s.substr(1) : s;
    }
    case VarType::Date: {
      std::string s = NumberText(value.AsDate().serial, 15);
      return s[0] == ' ' ? s.substr(1) : s;
    }
    default:
      vb::Raise(vb::err::TypeMismatch);
  }
}

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return text.substr(b, e - b);
}

int32_t RoundToLong(double value) {
  double r = std::nearbyint(value);  // the default rounding mode rounds halves to even
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) vb::Raise(vb::err::Overflow);
  return static_cast<int32_t>(r);
}

}  // namespace ValueText
