#pragma once
// The busy mouse pointer and giving a freshly added record its name.
//
// Rules:
// - MouseBusy sets the screen's pointer to the hourglass (11), MouseNormal back to the default (0);
//   a caller that sets the hourglass restores the pointer itself.
// - RenameRecordByID re-opens the recordset with its previous source and connection (so that it
//   sees the new row), finds the row by the ID its insert returned, searching from the first row,
//   and stores the new name there. A new row is never looked up by its placeholder name, so a
//   second row that still carries the placeholder cannot be renamed by mistake. No row with that
//   ID raises 3021 and changes nothing.
#include <cstdint>
#include <string>

namespace db {
class Recordset;
}

namespace MIdxDB {

void MouseBusy();
void MouseNormal();
void RenameRecordByID(db::Recordset& rs, int32_t id, const std::string& newName);

}  // namespace MIdxDB
