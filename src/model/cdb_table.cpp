/*
 * Copies a recordset or a query result into memory, column by column, and then answers cell reads
 * and row searches from that copy. InitTable settles the column list first, then reads either
 * through one SELECT in ReadColumns or through GetRows; InitQuery reads first and takes the names
 * from the statement afterwards. cols_, byName_ and data_ share the same column positions and are
 * rebuilt together. numberIndex_ is derived from data_, so whatever changes cells has to drop the
 * entry of that column.
 */
#include "model/cdb_table.h"

#include <algorithm>
#include <cctype>

#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

namespace {

// On False, d is left untouched. A text such as "12" is no number here, which keeps texts and
// numbers apart in FindRow.
bool NumberValue(const vb::Variant& v, double& d) {
  if (!v.IsNumberType()) return false;
  d = vb::CDbl(v);
  return true;
}

}  // namespace

namespace {

// A recordset over a whole table, in the table's order, without an index.
bool IsWholeTable(const db::Recordset& rs) {
  // An index would set an order of its own, so such a recordset is read through GetRows instead.
  // The character test below tells a bare table name from a statement: "SELECT * FROM T" fails on
  // its first space.
  if (!rs.Index().empty() || !rs.ActiveConnection() || rs.Source().empty()) return false;
  for (char c : rs.Source())
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

}  // namespace

void CDBTable::InitTable(db::Recordset& rs, const std::vector<std::string>& fields) {
  if (rs.State() != db::adStateOpen) rs.Open();
  cols_.clear();
  byName_.clear();
  numberIndex_.clear();
  vb::Variant fieldList;
  if (fields.empty()) {
    for (const auto& f : rs.Fields()) cols_.push_back(f->Name());
  } else {
    std::vector<vb::Variant> names;
    for (const auto& f : rs.Fields())
      for (const auto& wanted : fields)
        if (vb::TextEquals(f->Name(), wanted)) {
          // The kept columns follow the order of the recordset, not of `fields`, and the break
          // keeps a field once even if it is wanted twice: {"B", "A", "a"} on a recordset with A
          // and B gives A, B.
          cols_.push_back(f->Name());
          names.emplace_back(f->Name());
          break;
        }
    fieldList = vb::Variant(vb::SafeArray::FromList(std::move(names)));
  }
  for (size_t i = 0; i < cols_.size(); ++i) byName_.emplace(vb::FoldCase(cols_[i]), static_cast<int32_t>(i));
  if (IsWholeTable(rs)) {
    // One statement reads the table in the recordset's order (the table's own).
    rs.Close();
    std::string columns;
    for (const auto& c : cols_) columns += (columns.empty() ? "" : ", ") + db::QuoteIdent(c);
    data_.assign(cols_.size(), {});
    rows_ = 0;
    // A SELECT needs at least one column; with none kept the table has no rows either.
    if (cols_.empty()) return;
    // ReadColumns counts rows_ upwards from its present value, so it must be 0 before this call.
    ReadColumns(*rs.ActiveConnection(),
                "SELECT " + columns + " FROM " + db::QuoteIdent(rs.Source()) + " ORDER BY rowid", {});
    return;
  }
  // Cleared before RecordCount, so that the count and the read cover all rows.
  rs.SetFilter(vb::Variant());
  data_.assign(cols_.size(), {});
  rows_ = 0;
  const int32_t count = rs.RecordCount();
  if (count != 0 && !cols_.empty()) {
    rs.MoveFirst();
    // The array comes back as (column, row), so the second dimension gives the number of rows
    // really read. An empty fieldList stands for all fields, which matches cols_ in that case.
    vb::Variant rows = rs.GetRows(count, vb::Variant(static_cast<int32_t>(db::adBookmarkFirst)), fieldList);
    vb::SafeArray& a = rows.AsArray();
    rows_ = a.Dimensions() == 2 ? a.Bounds()[1].count : 0;
    for (size_t c = 0; c < cols_.size(); ++c) {
      data_[c].reserve(static_cast<size_t>(rows_));
      for (int32_t r = 0; r < rows_; ++r) data_[c].push_back(std::move(a.At(static_cast<int32_t>(c), r)));
    }
  }
  rs.Close();
}

void CDBTable::InitQuery(db::Connection& cnn, const std::string& sql, const std::vector<vb::Variant>& params) {
  numberIndex_.clear();
  byName_.clear();
  cols_.clear();
  data_.clear();
  rows_ = 0;
  // The lease is held until the names are read. They come from the statement, not from a row, so a
  // query without rows still has its columns.
  db::StatementLease st = ReadColumns(cnn, sql, params);
  for (int c = 0; c < st->ColumnCount(); ++c) cols_.push_back(st->ColumnName(c));
  for (size_t i = 0; i < cols_.size(); ++i) byName_.emplace(vb::FoldCase(cols_[i]), static_cast<int32_t>(i));
}

db::StatementLease CDBTable::ReadColumns(db::Connection& cnn, const std::string& sql,
                                         const std::vector<vb::Variant>& params) {
  // Each value goes straight into its column: a table of many rows is held once, not also row by row.
  db::StatementLease st = cnn.Prepare(sql);
  st->BindAll(params);
  const size_t n = static_cast<size_t>(st->ColumnCount());
  data_.assign(n, {});
  try {
    while (st->Step()) {
      for (size_t c = 0; c < n; ++c) data_[c].push_back(st->Value(static_cast<int>(c)));
      ++rows_;
    }
  } catch (...) {
    // After a failure InitTable is left with its column names and no rows, InitQuery with neither,
    // because it has not filled cols_ yet.
    data_.assign(cols_.size(), {});  // no half-read rows
    rows_ = 0;
    throw;
  }
  return st;
}

vb::Variant CDBTable::Cols() const {
  std::vector<vb::Variant> names(cols_.begin(), cols_.end());
  return vb::Variant(vb::SafeArray::FromList(std::move(names)));
}

int32_t CDBTable::ColumnIndex(const vb::Variant& col) const {
  // A text is taken as a name even when it consists of digits; only other values are positions.
  if (col.IsString()) {
    auto f = byName_.find(vb::FoldCase(col.AsString()));
    return f == byName_.end() ? -1 : f->second;
  }
  int32_t i = vb::CLng(col);
  return i >= 0 && i < colCount() ? i : -1;
}

int32_t CDBTable::RequireColumn(const vb::Variant& col) const {
  int32_t i = ColumnIndex(col);
  if (i < 0) vb::Raise(vb::err::SubscriptOutOfRange, "The table has no column " + vb::CStr(col) + ".");
  return i;
}

const vb::Variant& CDBTable::mb(const vb::Variant& col, int32_t Row) const {
  int32_t c = RequireColumn(col);
  if (Row < 0 || Row >= rows_) vb::Raise(vb::err::SubscriptOutOfRange);
  return data_[static_cast<size_t>(c)][static_cast<size_t>(Row)];
}

void CDBTable::mb(int32_t col, int32_t Row, const vb::Variant& Value) {
  int32_t c = RequireColumn(vb::Variant(col));
  if (Row < 0 || Row >= rows_) vb::Raise(vb::err::SubscriptOutOfRange);
  data_[static_cast<size_t>(c)][static_cast<size_t>(Row)] = Value;
  // The rows indexed for this column may no longer hold the indexed values; the next search for a
  // number builds its index again. Other columns keep theirs.
  numberIndex_.erase(c);
}

int32_t CDBTable::FindRow(const vb::Variant& col, const vb::Variant& val, int32_t start) const {
  const int32_t c = RequireColumn(col);
  const auto& cells = data_[static_cast<size_t>(c)];
  double key = 0;
  // Only numeric cells enter the index, so a text cell "5" is not found by 5. The index is built
  // inside a const method, so two threads must not search one table at the same time.
  if (NumberValue(val, key)) {
    auto it = numberIndex_.find(c);
    if (it == numberIndex_.end()) {
      NumberIndex& index = numberIndex_[c];
      index.first.reserve(static_cast<size_t>(rows_));
      for (int32_t r = 0; r < rows_; ++r) {
        double d = 0;
        if (!NumberValue(cells[static_cast<size_t>(r)], d)) continue;
        // Cells 7, 3, 7, 7 give first {7: 0, 3: 1} and repeats {7: [0, 2, 3]}; a value met once
        // has no entry in repeats.
        auto [at, added] = index.first.emplace(d, r);
        if (!added) {
          auto& all = index.repeats[d];
          if (all.empty()) all.push_back(at->second);
          all.push_back(r);
        }
      }
      it = numberIndex_.find(c);
    }
    auto hit = it->second.first.find(key);
    if (hit == it->second.first.end()) return -1;
    if (hit->second >= start) return hit->second;
    auto more = it->second.repeats.find(key);
    if (more == it->second.repeats.end()) return -1;
    // Rows were appended in ascending order, which the binary search relies on. With the cells
    // above, 7 from row 1 gives 2, and from row 4 gives -1.
    auto r = std::lower_bound(more->second.begin(), more->second.end(), start);
    return r == more->second.end() ? -1 : *r;
  }
  for (int32_t r = std::max(start, 0); r < rows_; ++r) {
    const vb::Variant& cell = cells[static_cast<size_t>(r)];
    if (!cell.IsNull() && !cell.IsArray() && !val.IsArray() && cell == val) return r;
  }
  return -1;
}
