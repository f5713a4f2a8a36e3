#include "platform/win/system.h"

#include <dlfcn.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/win/codepage.h"

namespace win {
namespace {

std::atomic<int32_t> beeps{0};
std::atomic<int32_t> mousePointer{vbDefault};
std::atomic<int32_t> screenWidth{1920};
std::atomic<int32_t> screenHeight{1080};

std::mutex moduleMutex;
std::optional<std::string> moduleOverride;

icu::UnicodeString ToUnicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// Case folding maps only A-Z among ASCII characters, so two ASCII texts compare as their lower-case
// bytes (the folded UTF-16 units are the same numbers), without building Unicode strings.
int CompareAsciiFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

void Beep() { ++beeps; }
int32_t BeepCount() { return beeps; }

void SetMousePointer(int32_t pointer) { mousePointer = pointer; }
int32_t MousePointer() { return mousePointer; }
bool IsMouseBusy() { return mousePointer == vbHourglass; }

std::string GetModuleFileName(const void* addressInModule) {
  {
    std::lock_guard lock(moduleMutex);
    if (moduleOverride) return *moduleOverride;
  }
  Dl_info info{};
  if (addressInModule != nullptr && dladdr(addressInModule, &info) != 0 && info.dli_fname != nullptr) {
    std::error_code ec;
    auto full = std::filesystem::weakly_canonical(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : full.string();
  }
  return {};
}

void SetModuleFileNameOverride(std::optional<std::string> name) {
  std::lock_guard lock(moduleMutex);
  moduleOverride = std::move(name);
}

int32_t GetSystemMetrics(int32_t index) {
  switch (index) {
    case SM_CXSCREEN:
      return screenWidth;
    case SM_CYSCREEN:
      return screenHeight;
    default:
      return 0;
  }
}

int32_t GetDeviceCaps(int32_t index) { return (index == LOGPIXELSX || index == LOGPIXELSY) ? kScreenDpi : 0; }

void SetScreenSize(int32_t widthPixels, int32_t heightPixels) {
  screenWidth = widthPixels;
  screenHeight = heightPixels;
}

int32_t ScreenWidthTwips() { return screenWidth * kTwipsPerPixelX; }
int32_t ScreenHeightTwips() { return screenHeight * kTwipsPerPixelY; }

std::string ToNativePath(std::string_view path) {
  std::string p(path);
  if (p.find('\\') == std::string::npos) return p;
  std::error_code ec;
  if (std::filesystem::exists(p, ec)) return p;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Up to the first byte that differs the texts fold alike. Two ASCII letters that differ there
  // fold to different letters, and a text that ends there cannot equal a longer one (no letter
  // folds to nothing): only a difference at a byte of another letter needs the Unicode folding.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca == cb) continue;
    if (ca >= 0x80 || cb >= 0x80) return CompareNoCase(a, b) == 0;
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return false;
  }
  return a.size() == b.size();
}

int CompareNoCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return CompareAsciiFolded(a, b);
  int8_t r = ToUnicode(a).caseCompare(ToUnicode(b), U_FOLD_CASE_DEFAULT);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void ResetSystemServices() {
  beeps = 0;
  mousePointer = vbDefault;
  screenWidth = 1920;
  screenHeight = 1080;
  SetModuleFileNameOverride(std::nullopt);
}

}  // namespace win
