/*
 * Answers questions about a Windows locale ID by finding its ICU locale name and asking ICU for
 * the parts or their display names. The name and info functions first pass the ID through Resolve,
 * which swaps the default IDs for the user-interface language, then look it up in a table built on
 * first use; an ID absent there ends in an empty text or 0. GetLocaleInfo sits on top and sends
 * its names and separators through the ANSI code page. The table never changes once built and the
 * language setting is one atomic, so lookups take no lock.
 */
#include "platform/win/locale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string_view>

#include "platform/vb/number_format.h"
#include "platform/win/codepage.h"

namespace win {
namespace {

constexpr LCID kDefaultUiLanguage = 1031;
std::atomic<LCID> gUiLanguage{kDefaultUiLanguage};

struct LocaleTable {
  std::vector<LCID> ids;
  std::map<LCID, std::string> names;
};

// Every language/sub-language pair ICU can name; the ID must come back from the name, and the
// name must carry a country (neutral IDs have none).
LocaleTable BuildTable() {
  LocaleTable table;
  // An ID is the sub-language above ten bits of primary language: 1031 is (1 << 10) | 7. Both
  // loops start at 1, so neutral IDs and the default IDs 0x0400 and 0x0800, whose primary part is
  // 0, never enter the table; the highest ID tried is 0xFFFF.
  for (LCID sub = 1; sub < 64; ++sub) {
    for (LCID primary = 1; primary < 0x400; ++primary) {
      LCID id = (sub << 10) | primary;
      char buffer[ULOC_FULLNAME_CAPACITY];
      UErrorCode status = U_ZERO_ERROR;
      int32_t length = uloc_getLocaleForLCID(id, buffer, sizeof buffer, &status);
      // The missing terminator is only a warning to ICU, so U_FAILURE lets it pass, yet the buffer
      // is used as a C string below.
      if (U_FAILURE(status) || length <= 0 || status == U_STRING_NOT_TERMINATED_WARNING) continue;
      if (uloc_getLCID(buffer) != id) continue;
      char country[ULOC_COUNTRY_CAPACITY];
      status = U_ZERO_ERROR;
      if (uloc_getCountry(buffer, country, sizeof country, &status) <= 0 || U_FAILURE(status)) continue;
      table.ids.push_back(id);
      table.names.emplace(id, buffer);
    }
  }
  std::sort(table.ids.begin(), table.ids.end());
  return table;
}

// A local static is initialised once even when threads race to the first call, and it lives until
// the program ends, so EnumSystemLocales can hand out a reference into it.
const LocaleTable& Table() {
  static const LocaleTable table = BuildTable();
  return table;
}

// Must run before the table lookup, as the default IDs are not in the table. The result can still
// be unknown when the user-interface language was set to an unknown ID.
LCID Resolve(LCID lcid) {
  if (lcid == LocaleUserDefault || lcid == LocaleSystemDefault || lcid == 0) return UserInterfaceLanguage();
  return lcid;
}

std::string ToUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::string DisplayLocaleName(LCID displayLanguage) {
  std::string name = IcuLocaleName(displayLanguage == 0 ? UserInterfaceLanguage() : displayLanguage);
  return name.empty() ? std::string("en") : name;
}

// Gets one subtag of a locale name through ICU's getters, which share this signature. A subtag
// that is absent gives the empty text just as an error does, so callers test only for empty.
std::string Part(int32_t (*get)(const char*, char*, int32_t, UErrorCode*), const std::string& locale) {
  char buffer[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = get(locale.c_str(), buffer, sizeof buffer, &status);
  if (U_FAILURE(status) || n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(std::min<int32_t>(n, sizeof buffer - 1)));
}

// Takes the script named in the locale, else the one ICU holds most likely: "de_DE" is extended to
// "de_Latn_DE" and gives "Latn". Code page selection needs this, since many locale names carry no
// script.
std::string Script(const std::string& locale) {
  std::string script = Part(uloc_getScript, locale);
  if (!script.empty()) return script;
  char maximal[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  uloc_addLikelySubtags(locale.c_str(), maximal, sizeof maximal, &status);
  if (U_FAILURE(status)) return {};
  return Part(uloc_getScript, maximal);
}

// ICU's display functions all share this shape.
using DisplayFn = int32_t (*)(const char*, const char*, UChar*, int32_t, UErrorCode*);

std::string Display(DisplayFn fn, const std::string& locale, const std::string& displayLocale) {
  UChar buffer[256];
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = fn(locale.c_str(), displayLocale.c_str(), buffer, 256, &status);
  // A name longer than the buffer is an overflow error in ICU, so it gives the empty text and not
  // a cut one.
  if (U_FAILURE(status) || n <= 0) return {};
  return ToUtf8(icu::UnicodeString(buffer, std::min<int32_t>(n, 256)));
}

// Reads the collation keyword, as in "es_ES@collation=traditional". The first call only finds out
// whether there is one; the second asks for its display name.
std::string SortOrderName(const std::string& locale, const std::string& displayLocale) {
  char value[ULOC_KEYWORDS_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = uloc_getKeywordValue(locale.c_str(), "collation", value, sizeof value, &status);
  if (U_FAILURE(status) || n <= 0) return {};
  UChar buffer[256];
  status = U_ZERO_ERROR;
  n = uloc_getDisplayKeywordValue(locale.c_str(), "collation", displayLocale.c_str(), buffer, 256, &status);
  if (U_FAILURE(status) || n <= 0) return {};
  return ToUtf8(icu::UnicodeString(buffer, std::min<int32_t>(n, 256)));
}

// A text as a GetLocaleInfoA caller sees it: through the system ANSI code page.
std::string ThroughAnsi(const std::string& text) {
  return CodePageToUnicode(CodePageAcp, UnicodeToCodePage(CodePageAcp, text));
}

// The order of the steps matters. Languages with a code page of their own come first, so
// Vietnamese gets 1258 although its script is Latin. After that the script decides: Serbian in
// "Latn" gives 1250, in "Cyrl" it falls through to the script table and gives 1251.
int CodePageByLanguage(const std::string& language, const std::string& script) {
  static const std::map<std::string_view, int> byLanguage = {
      {"th", 874},  {"ja", 932},  {"ko", 949},  {"vi", 1258}, {"el", 1253},
      {"he", 1255}, {"tr", 1254}, {"et", 1257}, {"lv", 1257}, {"lt", 1257},
  };
  if (auto it = byLanguage.find(language); it != byLanguage.end()) return it->second;
  if (language == "zh") return script == "Hant" ? 950 : 936;
  if (script == "Latn") {
    static const std::map<std::string_view, int> latin = {
        {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"sk", 1250}, {"sl", 1250}, {"sq", 1250},
        {"hr", 1250}, {"bs", 1250}, {"sr", 1250}, {"tk", 1250}, {"az", 1254}, {"uz", 1254},
    };
    auto it = latin.find(language);
    // Latin-script languages not listed, such as "de", take the Western code page; other scripts
    // not listed give 0 further down.
    return it == latin.end() ? 1252 : it->second;
  }
  static const std::map<std::string_view, int> byScript = {
      {"Cyrl", 1251}, {"Arab", 1256}, {"Hebr", 1255}, {"Grek", 1253}, {"Thai", 874},
  };
  auto it = byScript.find(script);
  return it == byScript.end() ? 0 : it->second;
}

// ICU keywords follow a single "@" and are parted by ";", so the digits keyword is joined
// according to whether the name already has one. The result is empty for an unknown ID.
std::string Separator(LCID lcid, bool decimal) {
  std::string name = IcuLocaleName(lcid);
  if (name.empty()) return {};
  // Windows writes numbers in Latin digits and signs, also where ICU's default digits are others.
  name += name.find('@') == std::string::npos ? "@numbers=latn" : ";numbers=latn";
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(icu::Locale(name.c_str()), status);
  if (U_FAILURE(status)) return {};
  return ToUtf8(symbols.getSymbol(decimal ? icu::DecimalFormatSymbols::kDecimalSeparatorSymbol
                                          : icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
}

}  // namespace

bool IsValidLocale(LCID lcid) { return Table().names.count(lcid) != 0; }

const std::vector<LCID>& EnumSystemLocales() { return Table().ids; }

std::string IcuLocaleName(LCID lcid) {
  const auto& names = Table().names;
  auto it = names.find(lcid);
  return it == names.end() ? std::string() : it->second;
}

LCID LocaleIdFromName(const std::string& name) {
  char canonical[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  uloc_forLanguageTag(name.c_str(), canonical, sizeof canonical, nullptr, &status);
  // The status is tested first because canonical has no defined content after a failure. "de-DE"
  // becomes "de_DE" here; a name that gives no tag is used as it came.
  std::string icuName = U_SUCCESS(status) && canonical[0] ? std::string(canonical) : name;
  LCID id = uloc_getLCID(icuName.c_str());
  // Tries the name as given when the converted one led to no known ID. The last test turns neutral
  // results into 0: "de" maps to 0x07, which is not in the table.
  if (!IsValidLocale(id)) id = uloc_getLCID(name.c_str());
  return IsValidLocale(id) ? id : 0;
}

LCID UserInterfaceLanguage() { return gUiLanguage.load(std::memory_order_relaxed); }
// The ID is stored unchecked. With an unknown one, display names fall back to English, while
// lookups of the default locale find nothing.
void SetUserInterfaceLanguage(LCID lcid) { gUiLanguage.store(lcid, std::memory_order_relaxed); }

void ResetLocaleSettings() {
  gUiLanguage.store(kDefaultUiLanguage, std::memory_order_relaxed);
  // The code page setting is reset too because GetLocaleInfo's texts depend on it.
  ResetCodePageSettings();
}

std::string LanguageName(LCID lcid, LCID displayLanguage) {
  std::string name = IcuLocaleName(Resolve(lcid));
  if (name.empty()) return {};
  return Display(uloc_getDisplayLanguage, name, DisplayLocaleName(displayLanguage));
}

std::string CountryName(LCID lcid, LCID displayLanguage) {
  std::string name = IcuLocaleName(Resolve(lcid));
  if (name.empty()) return {};
  return Display(uloc_getDisplayCountry, name, DisplayLocaleName(displayLanguage));
}

std::string LocaleDisplayName(LCID lcid, LCID displayLanguage) {
  std::string name = IcuLocaleName(Resolve(lcid));
  if (name.empty()) return {};
  std::string display = DisplayLocaleName(displayLanguage);
  std::string result = Display(uloc_getDisplayLanguage, name, display);
  std::vector<std::string> details;
  // Asks for the script written in the name, not the likely one from Script, so "de_DE" gives no
  // "Latin" detail.
  if (!Part(uloc_getScript, name).empty()) details.push_back(Display(uloc_getDisplayScript, name, display));
  details.push_back(Display(uloc_getDisplayCountry, name, display));
  if (std::string sort = SortOrderName(name, display); !sort.empty()) details.push_back(sort);
  std::string inner;
  for (const auto& d : details) {
    // Empty details are dropped before joining, so no stray comma or empty brackets appear.
    if (d.empty()) continue;
    if (!inner.empty()) inner += ", ";
    inner += d;
  }
  if (!inner.empty()) result += " (" + inner + ")";
  return result;
}

int DefaultAnsiCodePage(LCID lcid) {
  std::string name = IcuLocaleName(Resolve(lcid));
  if (name.empty()) return 0;
  return CodePageByLanguage(Part(uloc_getLanguage, name), Script(name));
}

std::string GetLocaleInfo(LCID lcid, LocaleInfoType type) {
  // Noted before Resolve overwrites the ID. LocaleSystemDefault is left out, so it gets the
  // separators of the locale itself and not the user's number format.
  bool userDefault = lcid == LocaleUserDefault || lcid == 0;
  lcid = Resolve(lcid);
  std::string name = IcuLocaleName(lcid);
  if (name.empty()) return {};
  switch (type) {
    case LocaleInfoType::ILanguage: {
      char buffer[8];
      // The mask limits the text to four digits, which fit the buffer with the terminator: 1031
      // gives "0407".
      std::snprintf(buffer, sizeof buffer, "%04x", static_cast<unsigned>(lcid & 0xFFFF));
      return buffer;
    }
    case LocaleInfoType::SLanguage:
      return ThroughAnsi(LocaleDisplayName(lcid));
    case LocaleInfoType::SNativeLangName:
      // Passing the ID as its own display language gives the name in that language.
      return ThroughAnsi(LanguageName(lcid, lcid));
    case LocaleInfoType::SCountry:
      return ThroughAnsi(CountryName(lcid));
    case LocaleInfoType::SNativeCtryName:
      return ThroughAnsi(CountryName(lcid, lcid));
    case LocaleInfoType::SEngLanguage:
      return ThroughAnsi(LanguageName(lcid, 1033));
    case LocaleInfoType::SEngCountry:
      return ThroughAnsi(CountryName(lcid, 1033));
    case LocaleInfoType::IDefaultAnsiCodePage:
      return std::to_string(DefaultAnsiCodePage(lcid));
    case LocaleInfoType::SIso639LangName:
      return Part(uloc_getLanguage, name);
    case LocaleInfoType::SIso3166CtryName:
      return Part(uloc_getCountry, name);
    case LocaleInfoType::SDecimal:
      if (userDefault) return ThroughAnsi(vb::CurrentNumberFormat().decimalSeparator);
      return ThroughAnsi(Separator(lcid, true));
    case LocaleInfoType::SThousand:
      if (userDefault) return ThroughAnsi(vb::CurrentNumberFormat().thousandsSeparator);
      return ThroughAnsi(Separator(lcid, false));
  }
  return {};
}

vb::NumberFormat NumberFormatOfLocale(LCID lcid) {
  vb::NumberFormat format;
  // Default IDs are not resolved here; like unknown ones they give the default-constructed format.
  if (!IsValidLocale(lcid)) return format;
  format.decimalSeparator = ThroughAnsi(Separator(lcid, true));
  format.thousandsSeparator = ThroughAnsi(Separator(lcid, false));
  return format;
}

}  // namespace win
