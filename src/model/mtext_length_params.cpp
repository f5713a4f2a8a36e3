// Text parameters: fields between "@" and the samples they are measured with.
#include <algorithm>
#include <vector>

#include "model/mtext_length.h"

namespace MTextLength {
namespace {

// Byte offsets of the character starts of a UTF-8 text, and its length in bytes at the end.
std::vector<size_t> CharStarts(const std::string& s) {
  // A UTF-8 continuation byte has the form 10xxxxxx, so each other byte starts a character. For a
  // two-byte letter followed by "@" the result is 0, 2, 3.
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

// The position must lie inside the text. A stray continuation byte counts as one byte, and a
// character cut off by the end of the text is clamped to the bytes left.
size_t CharLength(const std::string& s, size_t at) {
  unsigned char c = static_cast<unsigned char>(s[at]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, s.size() - at);
}

int32_t Bounded(const std::string& digits) {
  int32_t v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    // Stopping inside the loop keeps a long run of digits from overflowing 32 bits. No digits at
    // all give 0.
    if (v > kMaxParameterWidth) return kMaxParameterWidth;
  }
  return v;
}

// The pairs of "@" as byte offsets.
std::vector<std::pair<size_t, size_t>> Pairs(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> pairs;
  size_t open = text.find('@');
  while (open != std::string::npos) {
    size_t close = text.find('@', open + 1);
    if (close == std::string::npos) break;
    pairs.emplace_back(open, close);
    // The search goes on behind the closing "@", so that one cannot open the next pair: "@a@b@"
    // gives the single pair 0 and 2.
    open = text.find('@', close + 1);
  }
  return pairs;
}

}  // namespace

std::string LeadingDigits(const std::string& Text) {
  size_t n = 0;
  while (n < Text.size() && Text[n] >= '0' && Text[n] <= '9') ++n;
  return Text.substr(0, n);
}

// Expects the field with both "@". "@3V5.2@" skips the 3, takes V, width 5 and precision 2, and
// gives "00000.00".
std::string PlaceholderSample(const std::string& field) {
  if (field.size() < 2) return {};
  std::string rest = field.substr(1, field.size() - 2);
  rest.erase(0, LeadingDigits(rest).size());
  std::string letter;
  if (!rest.empty()) {
    letter = rest.substr(0, CharLength(rest, 0));
    rest.erase(0, letter.size());
  }
  std::string width = LeadingDigits(rest);
  rest.erase(0, width.size());
  bool hasPrecision = false;
  std::string precision;
  if (!rest.empty() && rest[0] == '.') {
    hasPrecision = true;
    rest.erase(0, 1);
    precision = LeadingDigits(rest);
    rest.erase(0, precision.size());
  }
  // A letter of several bytes was taken whole above and becomes 0 here, so it ends in the default
  // case with an empty sample.
  const char l = letter.size() == 1 ? letter[0] : '\0';
  auto widthOr = [&](int32_t def) { return width.empty() ? def : Bounded(width); };
  // A "." without digits behind it has precision 0 and still adds the "." itself.
  auto decimals = [&] { return hasPrecision ? "." + std::string(static_cast<size_t>(Bounded(precision)), '0') : ""; };
  auto padded = [&](int32_t def, char pad, char last) {
    // At least 1, because w - 1 becomes an unsigned length and -1 would turn into a huge one.
    int32_t w = std::max(widthOr(def), 1);
    return std::string(static_cast<size_t>(w - 1), pad) + last;
  };
  switch (l) {
    case 'V':
    case 'v':
    case 'F':
    case 'f':
      // Width 0 is kept here, unlike in the padded samples: "@V0.2@" gives ".00".
      return std::string(static_cast<size_t>(widthOr(5)), '0') + decimals();
    case 'd':
    case 'D':
    case 'R':
    case 'r':
      return padded(5, ' ', '0') + decimals();
    case 'H':
    case 'h':
      return padded(4, '0', 'F');
    case 'X':
    case 'x':
      return padded(4, ' ', 'F');
    case 'Q':
    case 'q':
      return padded(6, '0', '8');
    case 'O':
    case 'o':
      return padded(6, ' ', '8');
    case 'B':
    case 'b':
      return padded(16, '0', '1');
    case 'Z':
    case 'z':
      return padded(16, ' ', '1');
    case 'T':
    case 't':
      return padded(16, '0', 'T');
    case 'S':
    case 's':
      return padded(16, ' ', 'T');
    case 'I':
    case 'i':
    case 'G':
    case 'g':
      // Width and precision are already cut off: "@I3.2abc@" gives "abc".
      return rest;
    default:
      return {};
  }
}

// The opening "@" belongs to the field, the closing one does not: in "ab@V5@" positions 3 to 5
// give start 3 and end 6, position 6 gives false. On false, start and end stay untouched.
bool FindAtPair(const std::string& Text, int32_t position, int32_t& start, int32_t& end) {
  std::vector<size_t> starts = CharStarts(Text);
  auto charPos = [&](size_t byte) {
    return static_cast<int32_t>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin()) + 1;
  };
  for (auto [open, close] : Pairs(Text)) {
    int32_t s = charPos(open), e = charPos(close);
    if (s <= position && e > position) {
      start = s;
      end = e;
      return true;
    }
    // Pairs come in ascending order, so no later one can hold the position.
    if (s > position) return false;
  }
  return false;
}

std::string ExpandPlaceholders(const std::string& Text) {
  std::string out;
  size_t at = 0;
  for (auto [open, close] : Pairs(Text)) {
    out.append(Text, at, open - at);
    out += PlaceholderSample(Text.substr(open, close - open + 1));
    at = close + 1;
  }
  // Copies what follows the last pair, including an "@" without a partner; a text without pairs
  // comes back unchanged.
  out.append(Text, at, std::string::npos);
  return out;
}

}  // namespace MTextLength
