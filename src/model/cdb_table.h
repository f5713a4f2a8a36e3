#pragma once
// CDBTable: a read-only snapshot of a recordset's rows in memory (the text-length check's tables).
//
// Rules:
// - InitTable takes the field names in field order, opens a closed recordset with its settings,
//   clears its filter, reads every row and closes the recordset.
// - Columns are found by name without regard to case, or by index from 0; a missing column raises
//   9 (mb) or gives -1 (ColumnIndex). Rows count from 0.
// - FindRow compares as the language's "=" does: numbers by value whatever their type, a Null
//   cell never matches, a number never equals a text. A search for a number uses an index built
//   on first use, so looking up many IDs is not a scan per lookup.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/variant.h"

class CDBTable {
 public:
  // With `fields`, only those columns (the ones the recordset has, in field order) are kept.
  void InitTable(db::Recordset& rs, const std::vector<std::string>& fields = {});
  // A snapshot of the rows of a query run on the connection (values bound).
  void InitQuery(db::Connection& cnn, const std::string& sql, const std::vector<vb::Variant>& params = {});
  int32_t Count() const { return rows_; }
  int32_t colCount() const { return static_cast<int32_t>(cols_.size()); }
  vb::Variant Cols() const;
  // -1 when there is no such column.
  int32_t ColumnIndex(const vb::Variant& col) const;
  const vb::Variant& mb(const vb::Variant& col, int32_t Row) const;
  void mb(int32_t col, int32_t Row, const vb::Variant& Value);
  int32_t FindRow(const vb::Variant& col, const vb::Variant& val, int32_t start = 0) const;

 private:
  int32_t RequireColumn(const vb::Variant& col) const;
  // Runs the query and appends its rows to data_ (one vector a column); the statement is kept
  // open for its column names.
  db::StatementLease ReadColumns(db::Connection& cnn, const std::string& sql, const std::vector<vb::Variant>& params);
  std::vector<std::string> cols_;
  std::unordered_map<std::string, int32_t> byName_;  // folded names
  std::vector<std::vector<vb::Variant>> data_;       // by column, then row
  int32_t rows_ = 0;
  struct NumberIndex {
    std::unordered_map<double, int32_t> first;                 // the first row of each value
    std::unordered_map<double, std::vector<int32_t>> repeats;  // every row, for values met twice
  };
  mutable std::unordered_map<int32_t, NumberIndex> numberIndex_;
};
