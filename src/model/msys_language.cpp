#include "model/msys_language.h"

#include "model/mkeyboard_layout.h"
#include "platform/ui/controls.h"
#include "platform/win/locale.h"

namespace MSysLanguage {

std::string LocaleDisplayName(int32_t lcid) { return MKeyboardLayout::LayoutPartName(lcid); }

bool FillSystemLocales(ui::ComboBox& combo) {
  combo.Clear();
  for (win::LCID lcid : win::EnumSystemLocales()) {
    combo.AddItem(LocaleDisplayName(static_cast<int32_t>(lcid)));
    combo.SetItemData(combo.NewIndex(), static_cast<int32_t>(lcid));
  }
  return true;
}

}  // namespace MSysLanguage
