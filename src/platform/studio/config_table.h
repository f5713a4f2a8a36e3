#pragma once
// The table in which the studio's configuration object keeps its entries, inside the database file
// they belong to (a project or a translator database), so that they travel with the file.
// Sections and keys compare without regard to case; ValueType is the Variant type code of Value.

namespace studio {

inline constexpr const char* kConfigTableName = "ZVConfigEntries";

inline constexpr const char* kConfigTableDdl =
    "CREATE TABLE IF NOT EXISTS \"ZVConfigEntries\" ("
    "\"Section\" TEXT NOT NULL COLLATE NOCASE, "
    "\"Key\" TEXT NOT NULL COLLATE NOCASE, "
    "\"Value\", "
    "\"ValueType\" INTEGER NOT NULL DEFAULT 8, "
    "\"Seq\" INTEGER PRIMARY KEY AUTOINCREMENT, "
    "UNIQUE (\"Section\", \"Key\"))";

}  // namespace studio
