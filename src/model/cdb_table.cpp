#include "model/cdb_table.h"

#include <algorithm>

#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

namespace {

bool NumberValue(const vb::Variant& v, double& d) {
  if (!v.IsNumberType()) return false;
  d = vb::CDbl(v);
  return true;
}

}  // namespace

void CDBTable::InitTable(db::Recordset& rs) {
  if (rs.State() != db::adStateOpen) rs.Open();
  cols_.clear();
  byName_.clear();
  numberIndex_.clear();
  for (const auto& f : rs.Fields()) {
    byName_.emplace(vb::FoldCase(f->Name()), static_cast<int32_t>(cols_.size()));
    cols_.push_back(f->Name());
  }
  rs.SetFilter(vb::Variant());
  data_.assign(cols_.size(), {});
  rows_ = 0;
  const int32_t count = rs.RecordCount();
  if (count != 0) {
    rs.MoveFirst();
    vb::Variant rows = rs.GetRows(count, vb::Variant(static_cast<int32_t>(db::adBookmarkFirst)));
    const vb::SafeArray& a = rows.AsArray();
    rows_ = a.Dimensions() == 2 ? a.Bounds()[1].count : 0;
    for (size_t c = 0; c < cols_.size(); ++c) {
      data_[c].reserve(static_cast<size_t>(rows_));
      for (int32_t r = 0; r < rows_; ++r) data_[c].push_back(a.At(static_cast<int32_t>(c), r));
    }
  }
  rs.Close();
}

vb::Variant CDBTable::Cols() const {
  std::vector<vb::Variant> names(cols_.begin(), cols_.end());
  return vb::Variant(vb::SafeArray::FromList(std::move(names)));
}

int32_t CDBTable::ColumnIndex(const vb::Variant& col) const {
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
  numberIndex_.erase(c);
}

int32_t CDBTable::FindRow(const vb::Variant& col, const vb::Variant& val, int32_t start) const {
  const int32_t c = RequireColumn(col);
  const auto& cells = data_[static_cast<size_t>(c)];
  double key = 0;
  if (NumberValue(val, key)) {
    auto it = numberIndex_.find(c);
    if (it == numberIndex_.end()) {
      auto& index = numberIndex_[c];
      for (int32_t r = 0; r < rows_; ++r) {
        double d = 0;
        if (NumberValue(cells[static_cast<size_t>(r)], d)) index[d].push_back(r);
      }
      it = numberIndex_.find(c);
    }
    auto hit = it->second.find(key);
    if (hit == it->second.end()) return -1;
    auto r = std::lower_bound(hit->second.begin(), hit->second.end(), start);
    return r == hit->second.end() ? -1 : *r;
  }
  for (int32_t r = std::max(start, 0); r < rows_; ++r) {
    const vb::Variant& cell = cells[static_cast<size_t>(r)];
    if (!cell.IsNull() && !cell.IsArray() && !val.IsArray() && cell == val) return r;
  }
  return -1;
}
