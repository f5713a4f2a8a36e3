#include "platform/win/stored_text.h"

#include <unicode/utf8.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/win/codepage.h"

namespace win {
namespace {

// The code page to convert with, or -1 when the text stays as it is.
int CodePageFor(LCID lcid, NoCodePage rule) {
  int codePage = StoredCodePage(lcid);
  if (codePage != 0) return codePage;
  return rule == NoCodePage::KeepText ? -1 : GetACP();
}

// A single-byte code page as two tables, built from the conversions below: the character of
// every byte, and the byte of every character the code page has.
struct ByteTable {
  std::array<std::string, 256> character;  // UTF-8
  std::unordered_map<UChar32, uint8_t> byteOf;
};

const ByteTable& ByteTableOf(int codePage) {
  thread_local std::unordered_map<int, std::unique_ptr<ByteTable>> tables;
  std::unique_ptr<ByteTable>& table = tables[codePage];
  if (table) return *table;
  table = std::make_unique<ByteTable>();
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    std::string character = CodePageToUnicode(codePage, byte);
    bool used = false;
    const auto* s = reinterpret_cast<const uint8_t*>(character.data());
    const auto length = static_cast<int32_t>(character.size());
    int32_t i = 0;
    UChar32 c = -1;
    if (length > 0) U8_NEXT(s, i, length, c);
    if (c >= 0 && i == length && UnicodeToCodePage(codePage, character, &used) == byte && !used)
      table->byteOf.emplace(c, static_cast<uint8_t>(b));
    table->character[b] = std::move(character);
  }
  return *table;
}

// A text whose characters all are in the single-byte code page of `through`, each replaced by the
// character of its byte in the single-byte code page of `into`: what converting the text into the
// first code page's bytes and those bytes out of the second gives. None when a character is
// missing from the first code page (or the text is no UTF-8); the conversions then say what is
// lost.
std::optional<std::string> ByteForByte(std::string_view text, const ByteTable& through, const ByteTable& into) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    if (s[i] < 0x80) {  // ASCII: the same in every single-byte code page
      out += static_cast<char>(s[i++]);
      continue;
    }
    UChar32 c;
    U8_NEXT(s, i, length, c);
    auto it = c < 0 ? through.byteOf.end() : through.byteOf.find(c);
    if (it == through.byteOf.end()) return std::nullopt;
    out += into.character[it->second];
  }
  return out;
}

bool BothSingleByte(int codePage) { return IsSingleByteCodePage(codePage) && IsSingleByteCodePage(GetACP()); }

}  // namespace

LCID LanguageColumnLocale(std::string_view columnName) {
  if (columnName.size() < 2) return 0;
  std::string_view s = columnName.substr(1);
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  double value = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    any = true;
  }
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) {
      value += (s[i] - '0') * scale;
      any = true;
    }
  }
  if (!any) return 0;
  value = std::nearbyint(value);  // halves to the even number, as the default rounding mode does
  if (value > static_cast<double>(UINT32_MAX)) return 0;
  return static_cast<LCID>(value);
}

// No locale (a column name without a number) means no code page, not the user default. A locale's
// code page is fixed by the locale data, so each is looked up once per thread: the conversions of
// a whole table ask for it once per text.
int StoredCodePage(LCID lcid) {
  if (lcid == 0) return 0;
  // The default locales follow the interface language, which may change.
  if (lcid == LocaleUserDefault || lcid == LocaleSystemDefault) return DefaultAnsiCodePage(lcid);
  thread_local std::unordered_map<LCID, int> known;
  auto it = known.find(lcid);
  if (it == known.end()) it = known.emplace(lcid, DefaultAnsiCodePage(lcid)).first;
  return it->second;
}

std::string CharactersLacking(int codePage, std::string_view text) {
  std::string lacking;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    std::string character = c < 0 ? std::string("\xEF\xBF\xBD") : std::string(text.substr(start, i - start));
    if (c >= 0 && c < 0x80) continue;
    bool used = false;
    (void)UnicodeToCodePage(codePage, character, &used);
    if (used && lacking.find(character) == std::string::npos) lacking += character;
  }
  return lacking;
}

std::string UnicodeToStored(std::string_view text, LCID lcid, NoCodePage rule, std::string* lost) {
  if (lost) lost->clear();
  if (text.empty()) return {};
  int codePage = CodePageFor(lcid, rule);
  if (codePage < 0) return std::string(text);
  // ASCII is the same in every single-byte code page, the system's among them (most texts are).
  if (IsSingleByteCodePage(codePage) && IsAscii(text)) return std::string(text);
  if (BothSingleByte(codePage))
    if (auto stored = ByteForByte(text, ByteTableOf(codePage), ByteTableOf(GetACP()))) return *stored;
  bool used = false;
  std::string bytes = UnicodeToCodePage(codePage, text, lost ? &used : nullptr);
  if (used) *lost = CharactersLacking(codePage, text);
  return CodePageToUnicode(CodePageAcp, bytes);
}

std::string LostCharactersLine(std::string_view what, LCID lcid, NoCodePage rule, std::string_view lost,
                               LostText outcome) {
  int codePage = CodePageFor(lcid, rule);
  if (codePage == CodePageAcp) codePage = GetACP();
  std::string line(what);
  line += ", language " + std::to_string(lcid);
  if (codePage > 0) line += " (code page " + std::to_string(codePage) + ")";
  line += ": the characters \"";
  line += lost;
  line += outcome == LostText::Refused ? "\" cannot be stored; the text was not changed"
                                       : "\" cannot be stored and became \"?\"";
  return line;
}

std::string StoredToUnicode(std::string_view stored, LCID lcid, NoCodePage rule, std::string* unreadable) {
  if (unreadable) unreadable->clear();
  if (stored.empty()) return {};
  int codePage = CodePageFor(lcid, rule);
  if (codePage < 0) return std::string(stored);
  // The same holds on the way back.
  if (IsSingleByteCodePage(codePage) && IsAscii(stored)) return std::string(stored);
  std::optional<std::string> text;
  if (BothSingleByte(codePage)) text = ByteForByte(stored, ByteTableOf(GetACP()), ByteTableOf(codePage));
  if (!text) {
    bool used = false;
    std::string bytes = UnicodeToCodePage(CodePageAcp, stored, unreadable ? &used : nullptr);
    if (used) *unreadable = CharactersLacking(CodePageAcp, stored);
    text = CodePageToUnicode(codePage, bytes);
  }
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  if (unreadable && text->find(kReplacement) != std::string::npos &&
      unreadable->find(kReplacement) == std::string::npos)
    *unreadable += kReplacement;
  return *std::move(text);
}

std::string UnicodeToStoredForColumn(std::string_view text, std::string_view columnName, NoCodePage rule,
                                     std::string* lost) {
  return UnicodeToStored(text, LanguageColumnLocale(columnName), rule, lost);
}

std::string StoredToUnicodeForColumn(std::string_view stored, std::string_view columnName, NoCodePage rule,
                                     std::string* unreadable) {
  return StoredToUnicode(stored, LanguageColumnLocale(columnName), rule, unreadable);
}

std::string StoredTextForCharset(std::string_view stored, int charset) {
  if (stored.empty()) return {};
  int codePage = CodePageOfCharset(charset);
  if (codePage == CodePageAcp || codePage == GetACP()) return std::string(stored);
  return CodePageToUnicode(codePage, UnicodeToCodePage(CodePageAcp, stored));
}

}  // namespace win
