#pragma once
// Recordset helpers: readying a recordset for reading from its first row, closing one without
// losing or blocking on a pending edit (MADO), and testing whether a group still exists
// (MGroupExists).
//
// Rules:
// - RequeryRecordset opens a closed recordset with its kept settings, clears its filter and, when
//   the record count is not 0, stands on the first row: True; otherwise False, without moving.
// - CloseRecordset never raises. A pending edit is saved (save flag True) or dropped; the result is
//   True when the recordset is closed at the end (or was not open). A pending row that cannot be
//   saved is kept: the recordset stays open with the edit pending and the result is False, so the
//   caller can tell the user and correct or drop the row.
// - IDExists asks the groups table of the connection for the group ID of the node key (0 for a key
//   without an ID, such as "IDX0"), so it sees groups added or deleted since; True when the row is
//   there. A table that cannot be read raises.
#include <string>

#include "platform/db/recordset.h"

namespace MADO {

bool RequeryRecordset(const db::RecordsetPtr& rs);
bool CloseRecordset(const db::RecordsetPtr& rs, bool save);

}  // namespace MADO

namespace MGroupExists {

bool IDExists(db::Connection& connection, const std::string& nodeKey);

}  // namespace MGroupExists
