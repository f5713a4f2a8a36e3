#include "frame/editor_services.h"

#include "platform/win/keyboard.h"

namespace EditorServices {
namespace {

thread_local win::HKL g_startLayout = 0;

Table Defaults() {
  Table t;
  t.SaveStartKeyboardLayout = [] { g_startLayout = win::GetKeyboardLayout(); };
  t.RestoreKeyboardLayout = [](int32_t hkl) {
    win::HKL target = hkl != 0 ? hkl : g_startLayout;
    if (target == 0) return false;
    return win::ActivateKeyboardLayout(target) == target;
  };
  t.RequeryTextGrid = [](CInstance&) {};
  t.LanguageKeyboardLayout = [](CInstance&, const std::string&) { return 0; };
  return t;
}

thread_local Table g_table = Defaults();

}  // namespace

Table& Current() { return g_table; }

void SaveStartKeyboardLayout() {
  if (g_table.SaveStartKeyboardLayout) g_table.SaveStartKeyboardLayout();
}

bool RestoreKeyboardLayout(int32_t hkl) {
  return g_table.RestoreKeyboardLayout ? g_table.RestoreKeyboardLayout(hkl) : false;
}

void Reset() {
  g_startLayout = 0;
  g_table = Defaults();
}

}  // namespace EditorServices
