#include "platform/ui/grid_source.h"

namespace ui {

std::shared_ptr<GridRowSource> AdaptRecordset(const vb::ObjectPtr&) { return nullptr; }

}  // namespace ui
