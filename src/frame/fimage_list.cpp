#include "frame/fimage_list.h"

#include <cstdint>
#include <string>

namespace FImageList {
namespace {

// A framed 16x16 tile in the kind's colour with a small mark of its own, so every picture differs.
win::Picture Tile(std::string_view key, uint32_t colour, int mark) {
  win::Picture p;
  p.width = 16;
  p.height = 16;
  p.name = std::string(key);
  p.pixels.assign(16 * 16, 0x00000000u);
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < 15; ++x) {
      bool border = x == 1 || y == 1 || x == 14 || y == 14;
      p.pixels[y * 16 + x] = border ? 0xFF202020u : colour;
    }
  for (int i = 0; i <= mark; ++i) p.pixels[(4 + i % 8) * 16 + 4 + i / 8 * 4] = 0xFFFFFFFFu;
  return p;
}

std::vector<Image> Make() {
  constexpr uint32_t colours[] = {0xFFC0C0C0u, 0xFF4080C0u, 0xFF808040u, 0xFFC08040u, 0xFFC04040u, 0xFF40A040u,
                                  0xFF2050A0u, 0xFF60A0E0u, 0xFFA060C0u, 0xFFE0C040u, 0xFF707070u};
  std::vector<Image> list;
  for (size_t i = 0; i < kKeys.size(); ++i) list.push_back({kKeys[i], Tile(kKeys[i], colours[i], static_cast<int>(i))});
  return list;
}

}  // namespace

const std::vector<Image>& ImageList1() {
  static const std::vector<Image> list = Make();
  return list;
}

}  // namespace FImageList
