/*
 * Converts plain values to text and back on top of the runtime's Val, Str and CLng. TextOf sends
 * its floating, currency and date cases through NumberText and strips the sign blank.
 */
#include "commands/value_text.h"

#include <cstdio>
#include <cstdlib>

#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

namespace ValueText {

double LeadingNumber(std::string_view text) { return vb::Val(text); }

std::string NumberText(double value, int digits) {
  // The digits argument picks one of two forms: up to 7 the value is narrowed to Single, above
  // that Str gets the Double, so 15 and 19 give the same text.
  return digits <= 7 ? vb::Str(vb::Variant(static_cast<float>(value))) : vb::Str(vb::Variant(value));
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
      // Str puts a blank before zero and positive numbers: " 12.5" becomes "12.5", "-3" stays.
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
      // A date is written as its serial number.
      std::string s = NumberText(value.AsDate().serial, 15);
      return s[0] == ' ' ? s.substr(1) : s;
    }
    default:
      vb::Raise(vb::err::TypeMismatch);
  }
}

std::string Lower(std::string_view text) { return vb::AsciiLower(text); }

bool EqualsNoCase(std::string_view a, std::string_view b) { return vb::AsciiEqualsNoCase(a, b); }

std::string_view TrimBlanks(std::string_view text) {
  // For "   " b stops at 3 and e > b fails at once, which gives an empty view.
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return text.substr(b, e - b);
}

int32_t RoundToLong(double value) { return vb::CLng(vb::Variant(value)); }

}  // namespace ValueText
