#pragma once
// MKeyboardLayout: the thread's active keyboard layout while texts are edited, the layout saved at
// start-up, and the list of installed layouts for the language dialog.
//
// Rules:
// - A layout handle is a signed 32-bit number (low word the language, high word the layout); 0 is
//   no layout chosen and stands for the saved start-up layout.
// - The start-up layout is thread data shared by the editor instances of the thread; it is 0 until
//   SaveStartKeyboardLayout runs. RestoreKeyboardLayout(0) before a save changes nothing and
//   reports whether the active layout is 0 (never).
// - RestoreKeyboardLayout(h) activates h (the start-up layout for 0); True when that layout was
//   active already. A layout that is not installed changes nothing (False).
// - FillKeyboardLayouts adds one item per installed layout, walking the ring from the layout after
//   the active one, keyed "L" & the handle in signed decimal; first column the name of the language
//   word, second the name of the layout word, each as "name (number)", or empty when no locale has
//   that number. The preselected handle's item is selected. The active layout is the same
//   afterwards. The list is not cleared first.
// - ShellAndWait runs a command line through the process service and waits for it; a program that
//   cannot run here ends the wait at once (the input-locale control panel among them).
#include <cstdint>
#include <string>

#include "platform/win/keyboard.h"

namespace ui {
class ListView;
}

namespace MKeyboardLayout {

inline constexpr int32_t kStandardGermanLayout = 67568647;  // 0x04070407

int32_t GetActualKeyboardLayout();
void SaveStartKeyboardLayout();
bool RestoreKeyboardLayout(int32_t layout);
// The saved start-up layout (0 before the first save); ResetStartKeyboardLayout forgets it (tests).
int32_t StartKeyboardLayout();
void ResetStartKeyboardLayout();

void FillKeyboardLayouts(ui::ListView& list, int32_t preselect);
void ShowInputLocalesControlPanel();
void ShellAndWait(const std::string& commandLine);

// "name (number)" for a language or layout number, "" when no locale has that number.
std::string LayoutPartName(int32_t number);

}  // namespace MKeyboardLayout
