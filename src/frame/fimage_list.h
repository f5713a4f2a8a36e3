#pragma once
// FImageList: the 11 pictures (16 by 16 pixels) of the explorer nodes, in their fixed order, under
// the keys the node-adding code passes as image names.
#include <array>
#include <string_view>
#include <vector>

#include "platform/win/clipboard.h"

namespace FImageList {

inline constexpr std::array<std::string_view, 11> kKeys = {
    "Default",      "icoControlText", "icoArchivText", "icoFontClass", "icoMsgText", "icoFont",
    "icoIdxEditor", "icoUserText",    "icoItemText",   "icoUserAdmin", "icoLog"};

struct Image {
  std::string_view key;
  win::Picture picture;
};

// ImageList1 of the hidden form, in list order.
const std::vector<Image>& ImageList1();

}  // namespace FImageList
