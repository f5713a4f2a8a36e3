/*
 * Keeps a ring of keyboard layouts in one object for the whole process: the installed list, an
 * index to the active one and a log of activations. Each public function locks the mutex before
 * touching that state and returns copies. The list is never empty and the index stays below its
 * size, which GetKeyboardLayout relies on.
 */
#include "platform/win/keyboard.h"

#include <algorithm>
#include <mutex>

namespace win {
namespace {

struct Layouts {
  std::mutex mutex;
  std::vector<HKL> installed{kLayoutGerman, kLayoutEnglish};
  size_t active = 0;
  std::vector<HKL> log;
};

Layouts& State() {
  static Layouts layouts;
  return layouts;
}

}  // namespace

HKL GetKeyboardLayout(int32_t) {
  Layouts& s = State();
  std::lock_guard lock(s.mutex);
  return s.installed[s.active];
}

HKL ActivateKeyboardLayout(HKL hkl, uint32_t) {
  Layouts& s = State();
  std::lock_guard lock(s.mutex);
  HKL previous = s.installed[s.active];
  size_t n = s.installed.size();
  if (hkl == HKL_NEXT) {
    s.active = (s.active + 1) % n;
  } else if (hkl == HKL_PREV) {
    // Adding n before taking 1 keeps the unsigned index from wrapping: from 0 of 2 layouts, (0 + 2
    // - 1) % 2 is 1.
    s.active = (s.active + n - 1) % n;
  } else {
    auto it = std::find(s.installed.begin(), s.installed.end(), hkl);
    if (it == s.installed.end()) return 0;
    s.active = static_cast<size_t>(it - s.installed.begin());
  }
  s.log.push_back(s.installed[s.active]);
  return previous;
}

std::vector<HKL> GetKeyboardLayoutList() {
  Layouts& s = State();
  std::lock_guard lock(s.mutex);
  return s.installed;
}

bool SetInstalledKeyboardLayouts(std::vector<HKL> layouts) {
  if (layouts.empty()) return false;
  Layouts& s = State();
  std::lock_guard lock(s.mutex);
  HKL active = s.installed[s.active];
  s.installed = std::move(layouts);
  auto it = std::find(s.installed.begin(), s.installed.end(), active);
  // The index is looked up anew because the active layout may sit elsewhere in the new list.
  s.active = it == s.installed.end() ? 0 : static_cast<size_t>(it - s.installed.begin());
  return true;
}

std::vector<HKL> KeyboardActivationLog() {
  Layouts& s = State();
  std::lock_guard lock(s.mutex);
  return s.log;
}

void ResetKeyboardLayouts() {
  Layouts& s = State();
  std::lock_guard lock(s.mutex);
  s.installed = {kLayoutGerman, kLayoutEnglish};
  s.active = 0;
  s.log.clear();
}

}  // namespace win
