#pragma once
// Helpers the editor's own source files share (not for other subsystems).
#include <memory>
#include <string>

class CInstance;
namespace db {
class DataEnvironment;
class Recordset;
}  // namespace db
class CZV4AddIn;
namespace ui {
class Grid;
}

namespace editor {

// The studio's explorer as the instance's Connect reaches it (never nullptr); without a Connect
// (or studio object) an empty wrapper, whose operations do nothing.
std::shared_ptr<CZV4AddIn> ExplorerOf(const CInstance* inst);
inline std::shared_ptr<CZV4AddIn> ExplorerOf(const CInstance& inst) { return ExplorerOf(&inst); }

// Scrolls a grid's second split back to its first column in display order.
void ScrollToFirstColumn(ui::Grid& grid);

// The texts' columns without their rows, for the languages, which need only the field list:
// reading the whole text table for it would cost a pass over every text.
std::shared_ptr<db::Recordset> TextColumns(db::DataEnvironment& env);

}  // namespace editor
