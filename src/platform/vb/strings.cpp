/*
 * Handles UTF-8 text by character, mainly through Decode, which reads one code point and its byte
 * length. Cutting and forward searching walk the bytes, while InStrRev, Replace, Split and Like
 * first widen the text to code points, so that an index is a character position. A byte that does
 * not decode becomes an escape value, and AppendCodePoint turns that value back into the same
 * byte. Text comparison sends both sides through Fold or FoldCase, which keep the number of
 * characters, so a position found in folded text also fits the original.
 */
#include "platform/vb/strings.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>

#include "platform/vb/conversions.h"

namespace vb {

namespace {

// A byte that does not start a valid UTF-8 sequence travels as U+DC00 + byte (a lone surrogate
// no valid text holds), so it survives decoding and encoding unchanged.
constexpr char32_t kEscapeBase = 0xDC00;

// Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the character at byte i; returns its length in bytes.
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
  // The cast comes first because char may be signed, and the range tests below need values from 0
  // to 255. The caller must ensure i < s.size().
  const auto c0 = static_cast<unsigned char>(s[i]);
  const size_t n = s.size() - i;
  if (c0 < 0x80) {
    cp = c0;
    return 1;
  }
  // Lead bytes C0 and C1 are left out because they could only spell ASCII in two bytes. For C3 A9,
  // 3 << 6 is 0xC0, and joined with 0x29 it gives U+00E9. Testing n first keeps the read of the
  // next byte inside the text.
  if (c0 >= 0xC2 && c0 <= 0xDF && n >= 2 && IsCont(static_cast<unsigned char>(s[i + 1]))) {
    cp = (char32_t{c0} & 0x1F) << 6 | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
    return 2;
  }
  if (c0 >= 0xE0 && c0 <= 0xEF && n >= 3 && IsCont(static_cast<unsigned char>(s[i + 1])) &&
      IsCont(static_cast<unsigned char>(s[i + 2]))) {
    char32_t v = (char32_t{c0} & 0x0F) << 12 | (char32_t(static_cast<unsigned char>(s[i + 1])) & 0x3F) << 6 |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3F);
    // Rejects overlong forms such as E0 80 80 and encoded surrogates. Refusing surrogates keeps
    // U+DC80 to U+DCFF free, so an escape can't be confused with decoded text.
    if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
      cp = v;
      return 3;
    }
  }
  if (c0 >= 0xF0 && c0 <= 0xF4 && n >= 4 && IsCont(static_cast<unsigned char>(s[i + 1])) &&
      IsCont(static_cast<unsigned char>(s[i + 2])) && IsCont(static_cast<unsigned char>(s[i + 3]))) {
    char32_t v = (char32_t{c0} & 0x07) << 18 | (char32_t(static_cast<unsigned char>(s[i + 1])) & 0x3F) << 12 |
                 (char32_t(static_cast<unsigned char>(s[i + 2])) & 0x3F) << 6 |
                 (static_cast<unsigned char>(s[i + 3]) & 0x3F);
    // F0 can begin an overlong form and F4 a value above U+10FFFF, so the lead byte alone does not
    // settle validity.
    if (v >= 0x10000 && v <= 0x10FFFF) {
      cp = v;
      return 4;
    }
  }
  // Reached when no form above fits. Just one byte is consumed, so the bytes after it are looked
  // at afresh: ED A0 80 becomes three escapes, U+DCED, U+DCA0 and U+DC80. Advancing by at least
  // one byte also ensures that the loops over Decode end.
  cp = kEscapeBase + c0;
  return 1;
}

// The range starts at 0x80 because Decode returns ASCII bytes as themselves and never escapes
// them.
bool IsEscaped(char32_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

// Byte offset of the character at 0-based index `chars` (the size when past the end).
size_t ByteOffset(std::string_view s, int64_t chars) {
  // Walks from the front, so the cost grows with the offset. The result falls on a character
  // boundary and is at most s.size(), which lets callers pass it to substr without an out_of_range
  // exception.
  size_t i = 0;
  char32_t cp;
  while (chars > 0 && i < s.size()) {
    i += Decode(s, i, cp);
    --chars;
  }
  return i;
}

void RequireNonNegative(int64_t n) {
  if (n < 0) Raise(err::InvalidProcedureCall);
}

// Surrogate values skip ICU so that an escaped byte keeps its value and matches only itself.
char32_t Fold(char32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

// Gives the searchable form of a text. Folding is done in place, one character for one, so index k
// here is also index k in the unfolded code points.
std::u32string Prepare(std::string_view s, CompareMethod compare) {
  std::u32string u = ToCodePoints(s);
  if (compare == CompareMethod::Text) {
    for (char32_t& c : u) c = Fold(c);
  }
  return u;
}

// Windows code page 1252, bytes 0x80-0x9F; the undefined five map to the C1 controls.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80 to 0x9F have the same number in Unicode. For example, 0x80 gives U+20AC,
// while 0xE9 stays U+00E9.
char32_t AnsiToUnicode(int32_t b) {
  if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
  return static_cast<char32_t>(b);
}

// The reverse of AnsiToUnicode. U+20AC is entry 0 of the table and gives 128. An escaped byte
// gives its own value, and a character found nowhere gives 63.
int32_t UnicodeToAnsi(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int32_t>(c);
  if (IsEscaped(c)) return static_cast<int32_t>(c - kEscapeBase);
  for (size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == c) return static_cast<int32_t>(0x80 + i);
  }
  return '?';
}

enum class CaseMap { Upper, Lower };

// Maps whole runs of valid text instead of single characters, because ICU's full mapping can
// lengthen the text and can depend on neighbours, as with a Greek sigma at the end of a word.
std::string MapCase(std::string_view s, CaseMap map) {
  std::string out;
  out.reserve(s.size());
  size_t runStart = 0;
  auto flush = [&](size_t end) {
    // Two undecodable bytes in a row, or one at either end, leave an empty run.
    if (end <= runStart) return;
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data() + runStart, static_cast<int32_t>(end - runStart)));
    if (map == CaseMap::Upper) {
      u.toUpper(icu::Locale::getRoot());
    } else {
      u.toLower(icu::Locale::getRoot());
    }
    u.toUTF8String(out);
  };
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    size_t n = Decode(s, i, cp);
    // ICU would put U+FFFD in place of such a byte. So the run before it is flushed, the raw byte
    // is copied, and the next run starts after it.
    if (IsEscaped(cp)) {
      flush(i);
      out.push_back(s[i]);
      runStart = i + 1;
    }
    i += n;
  }
  flush(s.size());
  return out;
}

}  // namespace

// ---- UTF-8 ----

std::u32string ToCodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    i += Decode(s, i, cp);
    out.push_back(cp);
  }
  return out;
}

void AppendCodePoint(std::string& out, char32_t c) {
  // This test must come first: an escape is also below 0x10000 and would otherwise be written as
  // three bytes instead of the one it stands for.
  if (IsEscaped(c)) {
    out.push_back(static_cast<char>(c - kEscapeBase));
  } else if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string FromCodePoints(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendCodePoint(out, c);
  return out;
}

// ---- Lengths and substrings ----

int32_t Len(std::string_view s) {
  int32_t n = 0;
  size_t i = 0;
  char32_t cp;
  while (i < s.size()) {
    i += Decode(s, i, cp);
    ++n;
  }
  return n;
}

std::string Left(std::string_view s, int32_t length) {
  RequireNonNegative(length);
  return std::string(s.substr(0, ByteOffset(s, length)));
}

// Counts the characters, then skips those in front. For "héllo" and 2, total is 5, the 3 skipped
// characters take 4 bytes, and "lo" remains. The early return keeps the difference above zero.
std::string Right(std::string_view s, int32_t length) {
  RequireNonNegative(length);
  int32_t total = Len(s);
  if (length >= total) return std::string(s);
  return std::string(s.substr(ByteOffset(s, total - length)));
}

std::string Mid(std::string_view s, int32_t start) {
  if (start < 1) Raise(err::InvalidProcedureCall);
  return std::string(s.substr(ByteOffset(s, start - 1)));
}

// The second offset is measured inside rest, so a length beyond the end simply takes what is
// there, with no sum of start and length that could overflow.
std::string Mid(std::string_view s, int32_t start, int32_t length) {
  if (start < 1) Raise(err::InvalidProcedureCall);
  RequireNonNegative(length);
  size_t from = ByteOffset(s, start - 1);
  std::string_view rest = s.substr(from);
  return std::string(rest.substr(0, ByteOffset(rest, length)));
}

// Searching bytes is enough here, since a byte below 0x80 never occurs inside a multi-byte
// character. Text made up of blanks gives "".
std::string LTrim(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
  size_t i = s.find_last_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(0, i + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

// ---- Searching ----

int32_t InStr(std::string_view s, std::string_view find, CompareMethod compare) { return InStr(1, s, find, compare); }

namespace {

// InStr on bytes: no copy of the text, and only the part up to the match is walked.
int32_t InStrBytes(int32_t start, std::string_view s, std::string_view find) {
  size_t at = 0;
  int32_t pos = 1;
  char32_t cp;
  // Moves at and pos together: at is the byte offset of character number pos, and the search below
  // relies on that pairing.
  while (pos < start && at < s.size()) {
    at += Decode(s, at, cp);
    ++pos;
  }
  if (pos < start || at >= s.size()) return 0;  // start lies past the last character
  if (find.empty()) return start;
  size_t p = s.find(find, at);
  while (p != std::string_view::npos) {
    // Brings the pair up to the match, so characters are counted once over the whole search. For
    // "a" in "éa", p is 2; stepping over "é" makes at 2 and pos 2, which is the answer.
    while (at < p) {
      at += Decode(s, at, cp);
      ++pos;
    }
    // The two differ when the match starts with a continuation byte inside a longer character. The
    // walk has then passed p, so the next search starts at a character boundary.
    if (at == p) return pos;
    p = s.find(find, at);  // the match began inside a character: look on from the next one
  }
  return 0;
}

}  // namespace

int32_t InStr(int32_t start, std::string_view s, std::string_view find, CompareMethod compare) {
  if (start < 1) Raise(err::InvalidProcedureCall);
  if (s.empty()) return 0;
  // Folding may change byte lengths, as the three-byte Kelvin sign folds to "k", but InStrBytes
  // answers in characters, so the position still fits the original. The folded temporaries live
  // until the call returns.
  if (compare == CompareMethod::Text) return InStrBytes(start, FoldCase(s), FoldCase(find));
  return InStrBytes(start, s, find);
}

int32_t InStrRev(std::string_view s, std::string_view find, int32_t start, CompareMethod compare) {
  if (start == 0 || start < -1) Raise(err::InvalidProcedureCall);
  std::u32string hay = Prepare(s, compare);
  if (hay.empty()) return 0;
  // The number of characters a match may cover, counted from the front.
  size_t last = start == -1 ? hay.size() : static_cast<size_t>(start);
  if (last > hay.size()) return 0;
  if (find.empty()) return static_cast<int32_t>(last);
  std::u32string needle = Prepare(find, compare);
  if (needle.size() > last) return 0;
  // rfind limits where a match begins, so the needle's length is taken off to limit where it ends.
  // For "bc" in "abcabc" with start 5, the limit is 3, the match at index 4 is passed over, and
  // the result is 2. The check above keeps the subtraction from wrapping.
  size_t p = hay.rfind(needle, last - needle.size());
  return p == std::u32string::npos ? 0 : static_cast<int32_t>(p + 1);
}

std::string Replace(std::string_view expression, std::string_view find, std::string_view replacement, int32_t start,
                    int32_t count, CompareMethod compare) {
  if (start < 1 || count < -1) Raise(err::InvalidProcedureCall);
  std::u32string src = ToCodePoints(expression);
  // Covers an empty expression too, as the smallest start is 1.
  if (static_cast<size_t>(start) > src.size()) return {};
  src.erase(0, static_cast<size_t>(start - 1));
  if (find.empty() || count == 0) return FromCodePoints(src);
  // Matches are looked for in hay and the kept text is cut from src. Both have the same length, so
  // pos and p index either one, and the original case survives in the output.
  std::u32string hay = src;
  if (compare == CompareMethod::Text) {
    for (char32_t& c : hay) c = Fold(c);
  }
  std::u32string needle = Prepare(find, compare);
  std::string out;
  out.reserve(expression.size());
  size_t pos = 0;
  int32_t done = 0;
  while (count == -1 || done < count) {
    size_t p = hay.find(needle, pos);
    if (p == std::u32string::npos) break;
    out += FromCodePoints(std::u32string_view(src).substr(pos, p - pos));
    out += replacement;
    // Goes on after the match, and the inserted text is not searched. With start 3, "banana"
    // becomes "nana"; replacing "an" by "x" then gives "nxa".
    pos = p + needle.size();
    ++done;
  }
  out += FromCodePoints(std::u32string_view(src).substr(pos));
  return out;
}

std::vector<std::string> Split(std::string_view expression, std::string_view delimiter, int32_t limit,
                               CompareMethod compare) {
  if (limit < -1) Raise(err::InvalidProcedureCall);
  std::vector<std::string> parts;
  if (expression.empty() || limit == 0) return parts;
  // An empty needle would match at pos again and again without moving it, so it must not reach the
  // loop.
  if (delimiter.empty() || limit == 1) {
    parts.emplace_back(expression);
    return parts;
  }
  std::u32string src = ToCodePoints(expression);
  std::u32string hay = src;
  if (compare == CompareMethod::Text) {
    for (char32_t& c : hay) c = Fold(c);
  }
  std::u32string needle = Prepare(delimiter, compare);
  size_t pos = 0;
  // Stops one part early to leave room for the rest: "a,b,c" with limit 2 gives "a" and "b,c".
  // Text that ends in a delimiter gives a last part of "".
  while (limit == -1 || static_cast<int32_t>(parts.size()) < limit - 1) {
    size_t p = hay.find(needle, pos);
    if (p == std::u32string::npos) break;
    parts.push_back(FromCodePoints(std::u32string_view(src).substr(pos, p - pos)));
    pos = p + needle.size();
  }
  parts.push_back(FromCodePoints(std::u32string_view(src).substr(pos)));
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += delimiter;
    out += parts[i];
  }
  return out;
}

std::string Join(const Variant& array, std::string_view delimiter) {
  const SafeArray& a = array.AsArray();
  // The loop below runs through the elements as one flat list, which has no meaning as a joined
  // line for several dimensions, so those raise 13.
  if (a.Dimensions() > 1) Raise(err::TypeMismatch);
  std::string out;
  for (size_t i = 0; i < a.Size(); ++i) {
    if (i) out += delimiter;
    out += CStr(a.Data()[i]);
  }
  return out;
}

Variant StringArray(const std::vector<std::string>& parts) {
  std::vector<Variant> values;
  values.reserve(parts.size());
  for (const std::string& p : parts) values.emplace_back(p);
  return Variant(SafeArray::FromList(std::move(values), 0));
}

// ---- Case ----

std::string UCase(std::string_view s) { return MapCase(s, CaseMap::Upper); }
std::string LCase(std::string_view s) { return MapCase(s, CaseMap::Lower); }

// Pure ASCII text is lowered byte by byte without calling ICU. Mixed text takes the loop below,
// which lowers its ASCII letters the same way, so both paths give matching keys.
std::string FoldCase(std::string_view s) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(s);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    size_t n = Decode(s, i, cp);
    // A code point below 0x80 comes from a single byte, so s[i] is the whole character.
    if (cp < 0x80) {
      char c = s[i];
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    } else {
      AppendCodePoint(out, Fold(cp));
    }
    i += n;
  }
  return out;
}

namespace {

char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The size test also protects std::equal, which reads as many bytes from b as a has.
bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return AsciiLowerChar(x) == AsciiLowerChar(y); });
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLowerChar(c);
  return out;
}

std::string TrimAsciiSpace(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(kSpace) - b + 1));
}

bool TextEquals(std::string_view a, std::string_view b) {
  // A shortcut for identical text. Differing sizes prove nothing, because folding can change the
  // number of bytes.
  if (a.size() == b.size() && a == b) return true;
  return FoldCase(a) == FoldCase(b);
}

int StrComp(std::string_view a, std::string_view b, CompareMethod compare) {
  int c;
  if (compare == CompareMethod::Text) {
    c = FoldCase(a).compare(FoldCase(b));
  } else {
    // Comparing bytes as unsigned values puts valid UTF-8 in code point order, so no decoding is
    // needed.
    c = a.compare(b);
  }
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- Characters ----

std::string Space(int32_t count) {
  RequireNonNegative(count);
  return std::string(static_cast<size_t>(count), ' ');
}

std::string String(int32_t count, std::string_view character) {
  RequireNonNegative(count);
  if (character.empty()) Raise(err::InvalidProcedureCall);
  char32_t cp;
  // Takes the byte length n of the first character and repeats those bytes as they stand, so an
  // undecodable byte is repeated unchanged.
  size_t n = Decode(character, 0, cp);
  std::string out;
  out.reserve(n * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out.append(character.substr(0, n));
  return out;
}

// Chr may give several bytes, three for code 128, but they form one character, which the other
// overload repeats whole.
std::string String(int32_t count, int32_t ansiCode) { return String(count, Chr(ansiCode)); }

int32_t Asc(std::string_view s) {
  if (s.empty()) Raise(err::InvalidProcedureCall);
  char32_t cp;
  Decode(s, 0, cp);
  return UnicodeToAnsi(cp);
}

int32_t AscW(std::string_view s) {
  if (s.empty()) Raise(err::InvalidProcedureCall);
  char32_t cp;
  Decode(s, 0, cp);
  // An undecodable byte is read as code page 1252 instead of showing its escape value: a lone 0x80
  // gives 8364, which is U+20AC.
  if (IsEscaped(cp)) return static_cast<int32_t>(AnsiToUnicode(static_cast<int32_t>(cp - kEscapeBase)));
  return static_cast<int32_t>(cp);
}

std::string Chr(int32_t ansiCode) {
  if (ansiCode < 0 || ansiCode > 255) Raise(err::InvalidProcedureCall);
  std::string out;
  AppendCodePoint(out, AnsiToUnicode(ansiCode));
  return out;
}

std::string ChrW(int32_t codePoint) {
  // Must come before the range check, so that a negative number is judged by its unsigned value:
  // -1 becomes 65535 and passes, while -10240 becomes 0xD800 and raises 5. Refusing surrogates
  // also keeps AppendCodePoint from taking the number for an escaped byte.
  if (codePoint >= -32768 && codePoint < 0) codePoint += 65536;
  if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    Raise(err::InvalidProcedureCall);
  }
  std::string out;
  AppendCodePoint(out, static_cast<char32_t>(codePoint));
  return out;
}

// ---- Like ----

namespace {

// One element of a parsed pattern. Apart from Star, a token consumes exactly one character; ch
// belongs to Literal, negate and ranges to Set.
struct LikeToken {
  enum Kind { Any, Star, Digit, Literal, Set } kind = Literal;
  char32_t ch = 0;
  bool negate = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool Matches(char32_t c) const {
    switch (kind) {
      case Any:
        return true;
      case Digit:
        return c >= '0' && c <= '9';
      case Literal:
        return c == ch;
      case Set: {
        bool in =
            std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
        return in != negate;
      }
      // Like handles a star before it calls Matches, as a star may stand for no character at all.
      case Star:
        return false;
    }
    return false;
  }
};

// Literals are folded here because Like folds the text beforehand. Special characters are
// recognized before folding, and inside brackets "?", "*" and "#" are ordinary members.
std::vector<LikeToken> ParsePattern(const std::u32string& p, bool fold) {
  std::vector<LikeToken> tokens;
  auto f = [fold](char32_t c) { return fold ? Fold(c) : c; };
  for (size_t i = 0; i < p.size(); ++i) {
    LikeToken t;
    char32_t c = p[i];
    if (c == '?') {
      t.kind = LikeToken::Any;
    } else if (c == '*') {
      t.kind = LikeToken::Star;
    } else if (c == '#') {
      t.kind = LikeToken::Digit;
    } else if (c == '[') {
      size_t close = p.find(U']', i + 1);
      if (close == std::u32string::npos) Raise(err::InvalidPattern);
      size_t j = i + 1;
      if (close == j) {  // "[]" matches the empty string: no token
        i = close;
        continue;
      }
      t.kind = LikeToken::Set;
      if (p[j] == '!') {
        t.negate = true;
        ++j;
      }
      while (j < close) {
        char32_t lo = p[j];
        // A "-" makes a range when a character follows it before the bracket closes. In "[a-]" it
        // is a plain member, as j + 2 equals close.
        if (j + 2 < close && p[j + 1] == '-') {
          char32_t hi = p[j + 2];
          if (hi < lo) Raise(err::InvalidPattern);
          t.ranges.emplace_back(f(lo), f(hi));
          // Folding the ends can turn a range round: "[Z-a]" becomes z to a, which holds nothing.
          // The range as written is kept beside it and still admits "a". The order check above
          // looks at the unfolded ends for the same reason.
          if (fold) t.ranges.emplace_back(lo, hi);
          j += 3;
        } else {
          t.ranges.emplace_back(f(lo), f(lo));
          ++j;
        }
      }
      i = close;
    } else {
      t.kind = LikeToken::Literal;
      t.ch = f(c);
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

}  // namespace

bool Like(std::string_view s, std::string_view pattern, CompareMethod compare) {
  const bool fold = compare == CompareMethod::Text;
  std::u32string text = Prepare(s, compare);
  std::vector<LikeToken> tokens = ParsePattern(ToCodePoints(pattern), fold);
  // Greedy matching with one backtrack point per star (linear for single-character tokens).
  size_t ti = 0, pi = 0;
  // npos means that no star has been met. starT is the text index where the run taken by the
  // latest star currently ends.
  size_t starP = std::string::npos, starT = 0;
  while (ti < text.size()) {
    if (pi < tokens.size() && tokens[pi].kind == LikeToken::Star) {
      // The star first takes nothing; it grows when a later token fails.
      starP = pi++;
      starT = ti;
    } else if (pi < tokens.size() && tokens[pi].Matches(text[ti])) {
      ++pi;
      ++ti;
    } else if (starP != std::string::npos) {
      // Lets the latest star take one more character and retries the tokens after it. For "aab"
      // and "*ab", "b" fails against "a" at index 1, starT becomes 1, and the retry matches "ab".
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < tokens.size() && tokens[pi].kind == LikeToken::Star) ++pi;
  // The text is used up here, so a leftover token that needs a character means no match.
  return pi == tokens.size();
}

}  // namespace vb
