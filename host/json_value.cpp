#include "json_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/vb/conversions.h"

namespace host {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view t) : t_(t) {}

  vb::Variant Document() {
    vb::Variant v = Value();
    Blanks();
    if (p_ != t_.size()) Fail("unexpected text");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    vb::Raise(vb::err::InvalidProcedureCall, "Parameters: " + what + " at position " + std::to_string(p_ + 1) + ".");
  }
  void Blanks() {
    while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
  }
  bool Word(std::string_view w) {
    if (t_.substr(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }
  vb::Variant Value() {
    Blanks();
    if (p_ >= t_.size()) Fail("a value is missing");
    char c = t_[p_];
    if (c == '"') return String();
    if (c == '[') return Array();
    if (Word("true")) return vb::Variant(true);
    if (Word("false")) return vb::Variant(false);
    if (Word("null")) return vb::Variant(vb::Null);
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return Number();
    Fail("unexpected character");
  }
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  uint32_t Hex4() {
    if (p_ + 4 > t_.size()) Fail("a \\u escape is cut short");
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(t_.data() + p_, t_.data() + p_ + 4, v, 16);
    if (ec != std::errc() || end != t_.data() + p_ + 4) Fail("a \\u escape needs four hex digits");
    p_ += 4;
    return v;
  }
  vb::Variant String() {
    ++p_;
    std::string out;
    while (true) {
      if (p_ >= t_.size()) Fail("a string is not closed");
      char c = t_[p_++];
      if (c == '"') break;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p_ >= t_.size()) Fail("a string is not closed");
      char e = t_[p_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && Word("\\u")) {
            uint32_t low = Hex4();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          Fail("unknown escape");
      }
    }
    return vb::Variant(out);
  }
  vb::Variant Number() {
    size_t start = p_;
    if (t_[p_] == '-') ++p_;
    while (p_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[p_])) || t_[p_] == '.' || t_[p_] == 'e' ||
                              t_[p_] == 'E' || t_[p_] == '+' || t_[p_] == '-'))
      ++p_;
    std::string_view text = t_.substr(start, p_ - start);
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc() || end != text.data() + text.size()) {
      p_ = start;
      Fail("a number cannot be read");
    }
    if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0 && text.find_first_of(".eE") == text.npos)
      return vb::Variant(static_cast<int32_t>(d));
    return vb::Variant(d);
  }
  vb::Variant Array() {
    ++p_;
    std::vector<vb::Variant> items;
    Blanks();
    if (p_ < t_.size() && t_[p_] == ']') {
      ++p_;
      return vb::SafeArray::FromList(items);
    }
    while (true) {
      items.push_back(Value());
      Blanks();
      if (p_ >= t_.size()) Fail("an array is not closed");
      if (t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (t_[p_] == ']') {
        ++p_;
        break;
      }
      Fail("expected , or ]");
    }
    return vb::SafeArray::FromList(std::move(items));
  }

  std::string_view t_;
  size_t p_ = 0;
};

}  // namespace

vb::Variant ParseJsonValue(std::string_view text) { return Parser(text).Document(); }

std::string ShowValue(const vb::Variant& value) {
  if (value.IsEmpty()) return "Empty";
  if (value.IsNull()) return "null";
  if (value.IsObject()) return value.AsObject() ? value.AsObject()->TypeName() : "Nothing";
  if (value.IsByteArray()) return "<" + std::to_string(value.AsBytes().size()) + " bytes>";
  if (value.IsArray()) {
    const vb::SafeArray& a = value.AsArray();
    std::string out = "[";
    for (size_t i = 0; i < a.Data().size(); ++i) {
      if (i) out += ", ";
      out += ShowValue(a.Data()[i]);
    }
    return out + "]";
  }
  if (value.IsString()) return value.AsString();
  if (value.IsBoolean()) return value.AsBoolean() ? "true" : "false";
  return vb::CStr(value);
}

}  // namespace host
