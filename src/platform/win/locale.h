#pragma once
// Locales by their Windows locale ID (LCID), backed by ICU's locale data.
//
// Rules this module guarantees:
// - A locale ID is known when ICU names a locale for it that maps back to the same ID and that
//   has a country (so neutral IDs such as 0x07, alternative sort orders above 0xFFFF and custom
//   IDs are unknown). EnumSystemLocales lists exactly the known IDs, ascending, once each.
// - Names come in the user-interface language (a setting: German 1031 until changed; English
//   1033 or any other known ID; an unknown one names in English).
//   LocaleDisplayName is "language (country)", e.g. "Deutsch (Deutschland)", "English (United
//   States)"; a script goes before the country and a sort order after it ("Serbisch
//   (Lateinisch, Serbien)"). Unknown IDs give the empty text.
// - DefaultAnsiCodePage comes from our own table by language and script: 874 Thai, 932
//   Japanese, 936 Chinese PRC/Singapore, 949 Korean, 950 Chinese Taiwan/Hong Kong/Macao, 1250
//   Central European, 1251 Cyrillic, 1252 Western, 1253 Greek, 1254 Turkish, 1255 Hebrew, 1256
//   Arabic, 1257 Baltic, 1258 Vietnamese; 0 for a locale without one (Hindi, Georgian, Armenian,
//   ...) and for an unknown ID.
// - GetLocaleInfo answers as GetLocaleInfoA would: texts in the system ANSI code page (so a
//   character that code page lacks becomes "?"), numbers as decimal text, the empty text when
//   the ID is unknown. For LocaleUserDefault the decimal and grouping separators are the user's
//   number format (vb::CurrentNumberFormat).
// - Settings are process-wide except the number format (per thread, owned by the vb layer);
//   ResetLocaleSettings puts the defaults back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vb/number_format.h"

namespace win {

using LCID = uint32_t;

inline constexpr LCID LocaleUserDefault = 0x0400;
inline constexpr LCID LocaleSystemDefault = 0x0800;

// The LCTYPE values the system asks for.
enum class LocaleInfoType : uint32_t {
  ILanguage = 0x0001,             // language ID as 4 hex digits ("0407")
  SLanguage = 0x0002,             // localised "language (country)"
  SNativeLangName = 0x0004,       // the language's name in itself ("Deutsch")
  SCountry = 0x0006,              // localised country name
  SNativeCtryName = 0x0008,       // the country's name in the locale's language
  SDecimal = 0x000E,              // decimal separator
  SThousand = 0x000F,             // digit-grouping separator
  SEngLanguage = 0x1001,          // English language name
  SEngCountry = 0x1002,           // English country name
  IDefaultAnsiCodePage = 0x1004,  // decimal text, "0" when the locale has none
  SIso639LangName = 0x0059,       // "de"
  SIso3166CtryName = 0x005A,      // "DE"
};

bool IsValidLocale(LCID lcid);
// Known locale IDs, ascending.
const std::vector<LCID>& EnumSystemLocales();

// ICU's name of the locale ("de_DE"), or empty when unknown.
std::string IcuLocaleName(LCID lcid);
// The ID of an ICU locale name ("de_DE", "de-DE"), or 0.
LCID LocaleIdFromName(const std::string& name);

// The language of the names given out: 1031 or 1033.
LCID UserInterfaceLanguage();
void SetUserInterfaceLanguage(LCID lcid);
void ResetLocaleSettings();

// "language (country)" in displayLanguage (0: the user-interface language); empty when unknown.
std::string LocaleDisplayName(LCID lcid, LCID displayLanguage = 0);
// The language alone, in displayLanguage; empty when unknown.
std::string LanguageName(LCID lcid, LCID displayLanguage = 0);
// The country alone, in displayLanguage; empty when unknown.
std::string CountryName(LCID lcid, LCID displayLanguage = 0);

int DefaultAnsiCodePage(LCID lcid);

// GetLocaleInfoA: the answer, or the empty text when the locale is unknown. LocaleUserDefault
// and LocaleSystemDefault stand for the user-interface language's locale.
std::string GetLocaleInfo(LCID lcid, LocaleInfoType type);

// The decimal and digit-grouping separators of a locale, in the system ANSI code page, to set
// as the user's number format (vb::SetNumberFormat); the English format for an unknown ID.
vb::NumberFormat NumberFormatOfLocale(LCID lcid);

}  // namespace win
