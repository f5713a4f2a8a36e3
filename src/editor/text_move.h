#pragma once
// MTextMove: moving index texts into another group, as a drag of texts onto a group node does.
//
// Rules:
// - ParseTextIDs reads the drag data of the index-text grid ("12,15,16,": decimal IDs, each
//   followed by ","; blanks around an ID allowed); anything else in it gives no IDs at all, so a
//   drop of foreign data moves nothing.
// - MoveTexts moves the texts with these IDs that exist and are not in the target group already,
//   as one transaction: on any failure nothing is moved and the error reaches the caller. The
//   target must be a group (3265 otherwise). A text keeps its ID, so its flags and control links go
//   with it; a text whose name the target group uses already (without regard to case) gets the
//   first free name of its name followed by 1, 2, ... The result counts the moved texts and lists
//   the renamed ones (old name, new name) in ID order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace MTextMove {

struct MoveResult {
  int32_t moved = 0;
  std::vector<std::pair<std::string, std::string>> renamed;
};

std::optional<std::vector<int32_t>> ParseTextIDs(std::string_view dragData);
MoveResult MoveTexts(db::Connection& connection, const std::vector<int32_t>& ids, int32_t targetGroup);

}  // namespace MTextMove
