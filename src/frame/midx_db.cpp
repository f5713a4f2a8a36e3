#include "frame/midx_db.h"

#include "platform/db/recordset.h"
#include "platform/win/system.h"

namespace MIdxDB {

void MouseBusy() { win::SetMousePointer(win::vbHourglass); }
void MouseNormal() { win::SetMousePointer(win::vbDefault); }

void RenameRecordByID(db::Recordset& rs, int32_t id, const std::string& newName) {
  if (rs.State() != 0) rs.Close();
  rs.Open();
  if (!(rs.Bof() && rs.Eof())) {
    rs.MoveFirst();
    rs.Find("ID=" + std::to_string(id), 0, db::adSearchForward);
  }
  if (rs.Eof()) vb::Raise(3021, "No record has the ID " + std::to_string(id) + ".", "RenameRecordByID");
  rs.SetValue("Name", vb::Variant(newName));
  rs.Update();
}

}  // namespace MIdxDB
