/*
 * Turns a failed read or write of the current row into a plain empty string or false, so that the
 * grids' event handlers can test a result where they would otherwise have to catch a vb::Error.
 */
#include "editor/uc_grid_internal.h"

#include "frame/cinstance.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"

namespace editor {

std::string StoredName(CInstance& inst, const char* recordset) {
  try {
    db::RecordsetPtr rs = inst.ADO->Recordset(recordset);
    if (rs->State() != db::adStateOpen || rs->Bof() || rs->Eof()) return {};
    // UnderlyingValue is what the database holds, while Value would already give a name that was
    // edited but not yet written.
    return CellText(rs->Fields("Name")->UnderlyingValue());
  } catch (const vb::Error&) {
    return {};  // no current row: nothing to put back
  }
}

std::string CellText(const vb::Variant& value) {
  // Null has no string form and CStr would raise an error on it, so it is answered before the
  // conversion.
  if (value.IsNull() || value.IsEmpty()) return {};
  return vb::CStr(value);
}

void ShowText(int32_t number) { MWindow::MsgBoxEx(MResources::LoadResStringR(number), 0); }

bool WriteRowAtOnce(ui::Grid& grid, int16_t column, const std::function<void(int16_t, int16_t&)>& dataError) {
  try {
    grid.Update();
    grid.RefreshCol(column);
    return true;
  } catch (const vb::Error& e) {
    if (e.Number() != ui::kGridDataAccessError) return false;  // other failures leave the row as the grid holds it
    int16_t response = 0;
    dataError(ui::kGridDataAccessError, response);
    return false;
  }
}

}  // namespace editor
