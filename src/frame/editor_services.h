#pragma once
// Operations of the data model that the frame calls (window activation, editor start and
// release) but does not own. The model installs its own for the thread; until it does, these
// defaults serve:
// - SaveStartKeyboardLayout keeps the layout active now as the thread's start-up layout;
//   RestoreKeyboardLayout(0) activates it again (nothing before a save), any other handle
//   activates that layout; True when that layout was the active one already.
// - RequeryTextGrid does nothing; LanguageKeyboardLayout gives 0 (edit with the start-up layout).
#include <cstdint>
#include <functional>
#include <string>

class CInstance;

namespace EditorServices {

struct Table {
  std::function<void()> SaveStartKeyboardLayout;
  std::function<bool(int32_t hkl)> RestoreKeyboardLayout;
  std::function<void(CInstance&)> RequeryTextGrid;
  // The keyboard layout of the language whose column is `column` ("L1031").
  std::function<int32_t(CInstance&, const std::string& column)> LanguageKeyboardLayout;
};

// The thread's table (never empty: Reset fills in the defaults).
Table& Current();
void SaveStartKeyboardLayout();
bool RestoreKeyboardLayout(int32_t hkl);
// Back to the defaults, with no start-up layout saved.
void Reset();

}  // namespace EditorServices
