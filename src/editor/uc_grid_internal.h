#pragma once
// Helpers the grids' event handlers share (the editor's own source files only).
//
// Rules:
// - StoredName is the "Name" the database holds for the recordset's current row (the value before
//   the edit); "" without a current row.
// - WriteRowAtOnce writes the grid's current row (the grid's row update) and repaints the column;
//   a refused write with the grid's data error (6160) goes to the grid's data-error handler with
//   the response 0, any other failure is dropped (the row stays as the grid holds it). True when
//   the row was written.
// - ShowText shows a numbered text in the component's message box (OK only, default title).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vb/variant.h"

namespace ui {
class Grid;
}
class CInstance;

namespace editor {

std::string StoredName(CInstance& inst, const char* recordset);
std::string CellText(const vb::Variant& value);
void ShowText(int32_t number);
bool WriteRowAtOnce(ui::Grid& grid, int16_t column, const std::function<void(int16_t, int16_t&)>& dataError);

}  // namespace editor
