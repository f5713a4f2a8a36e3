#pragma once
// Checks of column definitions that more than one test makes.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/catalog.h"

struct sqlite3;

namespace fixture {

// Expects column `made` of `table` to have the definition of column `model` (as a language column
// made from another must): type, size, Required, default, and for text AllowZeroLength; Unicode
// compression is on for text and off for other types.
inline void ExpectSameDefinition(sqlite3* db, const std::string& table, const std::string& made,
                                 const std::string& model) {
  db::Catalog cat(db);
  db::ColumnDef a = cat.Column(table, made), b = cat.Column(table, model);
  EXPECT_EQ(a.type, b.type) << table;
  EXPECT_EQ(a.size, b.size) << table;
  EXPECT_EQ(a.required, b.required) << table;
  EXPECT_EQ(a.defaultValue, b.defaultValue) << table;
  if (db::IsTextType(a.type)) {
    EXPECT_EQ(a.allowZeroLength, b.allowZeroLength) << table;
    EXPECT_TRUE(a.unicodeCompression) << table;
  } else {
    EXPECT_FALSE(a.unicodeCompression) << table;
  }
}

}  // namespace fixture
