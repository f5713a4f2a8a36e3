#pragma once
// Helpers the editor's own source files share (not for other subsystems).
#include <string>

class CInstance;
class CZV4AddIn;
namespace ui {
class Grid;
}

namespace editor {

// The studio's explorer as the instance's Connect reaches it; without a Connect (or studio object)
// an empty wrapper, whose operations do nothing.
CZV4AddIn& ExplorerOf(const CInstance* inst);
inline CZV4AddIn& ExplorerOf(const CInstance& inst) { return ExplorerOf(&inst); }

// Scrolls a grid's second split back to its first column in display order.
void ScrollToFirstColumn(ui::Grid& grid);

}  // namespace editor
