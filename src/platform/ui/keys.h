#pragma once
// Key codes and shift masks of the key events (ui::key). The grid's header holds the codes the grid
// acts on (Return, Escape, the arrows, paging, Delete, F2, the masks); these are the rest.
#include <cstdint>

#include "platform/ui/grid.h"

namespace ui::key {
inline constexpr int16_t Back = 8;
inline constexpr int16_t Tab = 9;
inline constexpr int16_t Shift = 16;
inline constexpr int16_t Control = 17;
inline constexpr int16_t Space = 32;
inline constexpr int16_t Insert = 45;
inline constexpr int16_t F1 = 112;
inline constexpr int16_t F6 = 117;
inline constexpr int16_t F8 = 119;
inline constexpr int16_t F9 = 120;
}  // namespace ui::key
