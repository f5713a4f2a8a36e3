#pragma once
// MTDBGridHelper: keyboard behaviour, data errors and small services shared by the three grids.
//
// Rules:
// - GridKeyDown answers an action code: 0 not handled, 1 new, 2 edit, 3 delete, 4 copy, 5 paste,
//   6 sort by the current column, 100 handled here. Shift states are exact (1 Shift, 2 Ctrl,
//   4 Alt; Ctrl+Shift is neither). In the studio's document host the new and edit keys are
//   Ctrl+F8 and Ctrl+F9 instead of F8 and F9. Shift+Down and Shift+Up extend the row selection (or
//   shrink it when moving back over it) and swallow the key; Page Up and Page Down clear the
//   selection and page; Shift or Alt with Left or Right is swallowed while rows are selected (the
//   column moves on key-up); Ctrl+Home and Ctrl+End move to the first and last row; Alt+F6 gives
//   the explorer the focus; Ctrl+C without a selected row clears the paste flag; Ctrl+V answers 5
//   only while it is set.
// - GridKeyUp: Shift+Left and Shift+Right with a row selection make the nearest visible column in
//   display order the current column (it stays at the last one).
// - GetSelectedValues: Empty without a selection, else the field's values in selection order.
// - GridDataError never fails: data errors 6156, -1605, 32 and 6160 show text 27 and discard the
//   row's edit, keeping the row and column, with the data source's reasons; each data-source error
//   E_FAIL or DB_E_ERRORSOCCURRED cancels the recordset's change; a duplicate key shows text 25,
//   any other (a value too large for its field, an empty text where none is allowed, a locked or
//   read-only file) its own description unless the text 27 box gave it already; the response is
//   set to 0 and the grid gets the focus.
// - FocusGridOnClick: a left click below the rows gives the grid the focus.
#include <cstdint>
#include <string>

#include "platform/vb/variant.h"

namespace ui {
class Grid;
}
class CInstance;

namespace MTDBGridHelper {

inline constexpr int32_t kNotHandled = 0;
inline constexpr int32_t kNew = 1;
inline constexpr int32_t kEdit = 2;
inline constexpr int32_t kDelete = 3;
inline constexpr int32_t kCopy = 4;
inline constexpr int32_t kPaste = 5;
inline constexpr int32_t kSort = 6;
inline constexpr int32_t kHandled = 100;

int32_t GridKeyDown(ui::Grid& grid, CInstance& Editinst, int16_t& KeyCode, int16_t Shift, bool& AllowPaste);
void GridKeyUp(ui::Grid& grid, CInstance& Editinst, int16_t KeyCode, int16_t Shift);
void SelectNextColumn(ui::Grid& grid, bool toRight);
vb::Variant GetSelectedValues(ui::Grid& grid, const std::string& fieldName);
void GridDataError(CInstance& Editinst, ui::Grid& grid, int16_t DataError, int16_t& Response);
void FocusGridOnClick(ui::Grid& grid, int16_t Button, float X, float Y);

}  // namespace MTDBGridHelper
