#include "platform/win/stored_text.h"

#include <unicode/utf8.h>

#include <cmath>
#include <cstdint>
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
  bool used = false;
  std::string bytes = UnicodeToCodePage(CodePageAcp, stored, unreadable ? &used : nullptr);
  if (used) *unreadable = CharactersLacking(CodePageAcp, stored);
  std::string text = CodePageToUnicode(codePage, bytes);
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  if (unreadable && text.find(kReplacement) != std::string::npos && unreadable->find(kReplacement) == std::string::npos)
    *unreadable += kReplacement;
  return text;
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
