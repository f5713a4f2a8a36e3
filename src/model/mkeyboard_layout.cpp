#include "model/mkeyboard_layout.h"

#include "platform/ui/list_view.h"
#include "platform/win/locale.h"
#include "platform/win/process.h"

namespace MKeyboardLayout {

namespace {
thread_local int32_t tStartLayout = 0;
}

int32_t GetActualKeyboardLayout() { return win::GetKeyboardLayout(0); }

void SaveStartKeyboardLayout() { tStartLayout = GetActualKeyboardLayout(); }

int32_t StartKeyboardLayout() { return tStartLayout; }
void ResetStartKeyboardLayout() { tStartLayout = 0; }

bool RestoreKeyboardLayout(int32_t layout) {
  int32_t target = layout != 0 ? layout : tStartLayout;
  if (target == 0) return false;  // nothing saved yet: leave the active layout alone
  int32_t before = win::ActivateKeyboardLayout(target);
  return before != 0 && before == target;
}

std::string LayoutPartName(int32_t number) {
  // No input method here describes a number that names no locale.
  std::string name = win::GetLocaleInfo(static_cast<win::LCID>(number), win::LocaleInfoType::SLanguage);
  if (name.empty()) return {};
  return name + " (" + std::to_string(number) + ")";
}

void FillKeyboardLayouts(ui::ListView& list, int32_t preselect) {
  int32_t remembered = GetActualKeyboardLayout();
  size_t n = win::GetKeyboardLayoutList().size();
  for (size_t i = 0; i < n; ++i) {
    win::ActivateKeyboardLayout(win::HKL_NEXT);
    int32_t h = GetActualKeyboardLayout();
    auto item = list.AddItem("L" + std::to_string(h), "");
    auto bits = static_cast<uint32_t>(h);
    int32_t language = static_cast<int32_t>(bits & 0xFFFFu);
    int32_t layout = static_cast<int32_t>(bits >> 16);
    item->SetText(LayoutPartName(language));
    item->SetSubItem(1, LayoutPartName(layout));
    if (h == preselect) list.SetSelectedItem(item);
  }
  win::ActivateKeyboardLayout(remembered);
}

void ShellAndWait(const std::string& commandLine) { win::RunAndWait(commandLine); }

void ShowInputLocalesControlPanel() { ShellAndWait(win::kInputLocalesControlPanel); }

}  // namespace MKeyboardLayout
