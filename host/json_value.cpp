/*
 * Turns JSON text into a vb::Variant by recursive descent, and a Variant back into readable text.
 * The parser keeps one read position in the caller's text: Document asks Value for one value,
 * Value picks a reader by the first character, and Array calls Value again for its items. Refusals
 * go through Fail, which raises with the current position, so some readers first move that
 * position back to where the bad token began. ShowValue serves display only: strings come out
 * without quotes, so its text cannot always be parsed again.
 */
#include "json_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/vb/conversions.h"

namespace host {
namespace {

// Arrays nest at most this deep: the reader recurses once per level.
constexpr int kMaxDepth = 100;

// The length of the well-formed UTF-8 sequence at the start of `s`, 0 when there is none.
size_t Utf8SequenceLength(std::string_view s) {
  // The caller passes at least one byte. The lead byte fixes the length; a stray continuation byte
  // such as 0x80 fits no pattern and gives 0.
  unsigned char c = static_cast<unsigned char>(s[0]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  // The mask keeps the payload bits of the lead byte. For C3 A4, n is 2, 0xC3 & 0x1F is 3, and the
  // second byte makes it (3 << 6) | 0x24 = 0xE4.
  uint32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[k]);
    if ((d >> 6) != 2) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // The least code point each length may carry, which refuses overlong forms: C0 80 decodes to 0,
  // below 0x80.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return n;
}

class Parser {
 public:
  explicit Parser(std::string_view t) : t_(t) {}

  // One value must fill the whole text apart from blanks: "1 2" fails at position 3.
  vb::Variant Document() {
    vb::Variant v = Value();
    Blanks();
    if (p_ != t_.size()) Fail("unexpected text");
    return v;
  }

 private:
  // Positions count bytes from 1, so a two-byte character ahead of the error counts twice.
  [[noreturn]] void Fail(const std::string& what) {
    vb::Raise(vb::err::InvalidProcedureCall, "Parameters: " + what + " at position " + std::to_string(p_ + 1) + ".");
  }
  void Blanks() {
    while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
  }
  // Moves on only when the word matches. What follows it is not looked at: the x of "truex" is
  // left for Document or Array to refuse.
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
    // from_chars stops without an error at the first character that is no hex digit (12G4 ends
    // after two), so the end is compared as well.
    auto [end, ec] = std::from_chars(t_.data() + p_, t_.data() + p_ + 4, v, 16);
    if (ec != std::errc() || end != t_.data() + p_ + 4) Fail("a \\u escape needs four hex digits");
    p_ += 4;
    return v;
  }
  // A \\u escape (its "\\u" read): one code point, or a surrogate pair written as two escapes.
  uint32_t CodePoint() {
    // p_ stands behind the u, so this is the backslash: the surrogate errors below name the start
    // of the first escape.
    size_t at = p_ - 2;
    uint32_t cp = Hex4();
    if (cp >= 0xDC00 && cp < 0xE000) {
      p_ = at;
      Fail("a \\u escape is the second half of a surrogate pair without its first");
    }
    if (cp < 0xD800 || cp >= 0xDC00) return cp;
    if (!Word("\\u")) {
      p_ = at;
      Fail("a \\u escape is the first half of a surrogate pair without its second");
    }
    uint32_t low = Hex4();
    if (low < 0xDC00 || low >= 0xE000) {
      p_ = at;
      Fail("a \\u escape is the first half of a surrogate pair without its second");
    }
    // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  vb::Variant String() {
    ++p_;
    std::string out;
    while (true) {
      if (p_ >= t_.size()) Fail("a string is not closed");
      char c = t_[p_];
      if (c == '"') {
        ++p_;
        break;
      }
      if (c != '\\') {
        // Copying whole sequences cannot skip a closing quote or a backslash, because continuation
        // bytes are 0x80 or above.
        size_t n = Utf8SequenceLength(t_.substr(p_));
        if (n == 0) Fail("a string holds bytes that are no UTF-8");
        out.append(t_.substr(p_, n));
        p_ += n;
        continue;
      }
      ++p_;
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
        case 'u':
          AppendUtf8(out, CodePoint());
          break;
        default:
          Fail("unknown escape");
      }
    }
    return vb::Variant(out);
  }
  vb::Variant Number() {
    size_t start = p_;
    if (t_[p_] == '-') ++p_;
    // Takes every character a number may hold, in any order, and leaves the grammar to from_chars:
    // "1-2" is scanned whole, read only up to the 1 and so refused.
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
    // The spelling counts as well as the value: 3 becomes a Long, while 3.0 and 3e0 stay Doubles,
    // as does 2147483648, which is one too large.
    if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0 && text.find_first_of(".eE") == text.npos)
      return vb::Variant(static_cast<int32_t>(d));
    return vb::Variant(d);
  }
  vb::Variant Array() {
    // A hundred arrays may be open at once; the next one fails. Both normal exits lower the count
    // again, while Fail throws and ends the whole parse.
    if (depth_ == kMaxDepth) Fail("arrays are nested deeper than " + std::to_string(kMaxDepth));
    ++depth_;
    ++p_;
    std::vector<vb::Variant> items;
    Blanks();
    if (p_ < t_.size() && t_[p_] == ']') {
      ++p_;
      --depth_;
      return vb::SafeArray::FromList(items);
    }
    while (true) {
      // After a comma a value has to follow, so "[1,]" fails in Value at the bracket. The empty
      // array is therefore handled before this loop.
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
    --depth_;
    return vb::SafeArray::FromList(std::move(items));
  }

  // A view only: the caller's text must outlive the parser. p_ never passes its end, which the
  // substr calls rely on.
  std::string_view t_;
  size_t p_ = 0;
  int depth_ = 0;  // arrays open at p_
};

}  // namespace

vb::Variant ParseJsonValue(std::string_view text) { return Parser(text).Document(); }

// Array items go through this same function, so nested arrays show as nested brackets. The string
// "1" and the number 1 look alike in the result. Byte arrays show only their size.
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
