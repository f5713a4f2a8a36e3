#pragma once
// Keyboard layouts: one service for the whole process (the host and the component share it).
//
// Rules callers rely on:
// - A layout handle (HKL) is a signed 32-bit number: low word the language, high word the layout.
// - The installed layouts are a setting, in ring order; unless set they are German 0x04070407 and
//   English 0x04090409, and the first is active. Setting a list without the active layout makes
//   its first layout active; an empty list is refused (the system always has one layout).
// - ActivateKeyboardLayout(h) makes an installed layout active and returns the layout active
//   before (h itself when it was active already). HKL_NEXT (1) and HKL_PREV (0) step along the
//   ring. A layout that is not installed is refused: 0, nothing changes.
// - Every successful activation is recorded (ActivationLog), a step as the layout it reached.
// - ResetKeyboardLayouts returns to the defaults with an empty log.
#include <cstdint>
#include <vector>

namespace win {

using HKL = int32_t;
inline constexpr HKL HKL_PREV = 0;
inline constexpr HKL HKL_NEXT = 1;
inline constexpr HKL kLayoutGerman = 0x04070407;
inline constexpr HKL kLayoutEnglish = 0x04090409;

HKL GetKeyboardLayout(int32_t threadId = 0);
HKL ActivateKeyboardLayout(HKL hkl, uint32_t flags = 0);
std::vector<HKL> GetKeyboardLayoutList();

bool SetInstalledKeyboardLayouts(std::vector<HKL> layouts);
std::vector<HKL> KeyboardActivationLog();
void ResetKeyboardLayouts();

}  // namespace win
