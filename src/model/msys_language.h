#pragma once
// MSysLanguage: the locales the system supports, for the language dialog's locale list.
//
// Rules:
// - FillSystemLocales clears the combo box and adds one entry per supported locale, ascending by
//   locale ID, with the locale ID as item data; True when the locales were enumerated.
// - An entry's text is "name (number)" ("Deutsch (Deutschland) (1031)" under the German user
//   interface); a locale without a name still gets an entry, with the empty text.
#include <cstdint>
#include <string>

namespace ui {
class ComboBox;
}

namespace MSysLanguage {

bool FillSystemLocales(ui::ComboBox& combo);
std::string LocaleDisplayName(int32_t lcid);

}  // namespace MSysLanguage
