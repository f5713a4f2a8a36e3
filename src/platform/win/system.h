#pragma once
// Small process-wide services of the system: the beep, the screen's mouse pointer, the file name of
// a loaded module, the screen metrics, and the text helpers the other services share.
//
// Rules callers rely on:
// - Beep sounds nothing here; it counts. BeepCount tells a test how many beeps there were.
// - The mouse pointer is one value for the whole process (the component's "screen"): 0 default,
//   11 hourglass, any other pointer number kept as given. It starts at 0.
// - GetModuleFileName gives the full path of the loaded file (program or shared library) that
//   holds the given address; SetModuleFileNameOverride makes it give a fixed name instead (tests,
//   or a host that wants the component to see its original file name).
// - Screen metrics: 96 dots per inch, 15 twips per pixel in both directions; the screen size is a
//   setting (1920 x 1080 pixels unless set).
// - ToNativePath turns the backslashes of a path built the original way ("folder\name.zvs") into
//   slashes; a path that names an existing file as it stands is left alone.
// - ResetSystemServices puts all of the above back to the start state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// Beep.
void Beep();
int32_t BeepCount();

// Mouse pointer of the screen.
inline constexpr int32_t vbDefault = 0;
inline constexpr int32_t vbHourglass = 11;
void SetMousePointer(int32_t pointer);
int32_t MousePointer();
bool IsMouseBusy();

// Module file names.
std::string GetModuleFileName(const void* addressInModule);
void SetModuleFileNameOverride(std::optional<std::string> name);

// Screen metrics.
inline constexpr int32_t kScreenDpi = 96;
inline constexpr int32_t kTwipsPerPixelX = 15;
inline constexpr int32_t kTwipsPerPixelY = 15;
inline constexpr int32_t SM_CXSCREEN = 0;
inline constexpr int32_t SM_CYSCREEN = 1;
inline constexpr int32_t LOGPIXELSX = 88;
inline constexpr int32_t LOGPIXELSY = 90;
int32_t GetSystemMetrics(int32_t index);  // 0 for an index it does not know
int32_t GetDeviceCaps(int32_t index);     // LOGPIXELSX/Y; 0 otherwise
void SetScreenSize(int32_t widthPixels, int32_t heightPixels);
// Screen size in twips, as Screen.Width and Screen.Height give it.
int32_t ScreenWidthTwips();
int32_t ScreenHeightTwips();

// Paths and text.
std::string ToNativePath(std::string_view path);
// Comparison without regard to case (full Unicode case folding of UTF-8 text).
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);

void ResetSystemServices();

}  // namespace win
