#include "platform/ui/grid_source.h"

namespace ui {

vb::Variant MemoryRowSource::AddRow(std::vector<vb::Variant> values) {
  values.resize(fields_.size());
  vb::Variant bm(nextBookmark_++);
  rows_.push_back(GridRow{bm, std::move(values)});
  return bm;
}

void MemoryRowSource::DeleteRow(const vb::Variant& bookmark) {
  int i = Find(bookmark);
  if (i < 0) vb::Raise(3021, "Either BOF or EOF is True, or the current record has been deleted");
  rows_.erase(rows_.begin() + i);
  if (pos_ > i) --pos_;
}

int MemoryRowSource::Find(const vb::Variant& bookmark) const {
  if (bookmark.IsNull() || bookmark.IsEmpty()) return -1;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].bookmark == bookmark) return static_cast<int>(i);
  return -1;
}

std::vector<vb::Variant> MemoryRowSource::Values(const vb::Variant& bookmark) const {
  int i = Find(bookmark);
  if (i < 0) vb::Raise(3021, "Either BOF or EOF is True, or the current record has been deleted");
  return rows_[static_cast<size_t>(i)].values;
}

std::vector<GridRow> MemoryRowSource::Fetch() {
  if (!open_) return {};
  return rows_;
}

vb::Variant MemoryRowSource::CurrentBookmark() const {
  if (!open_ || pos_ < 0 || pos_ >= static_cast<int>(rows_.size())) return vb::Null;
  return rows_[static_cast<size_t>(pos_)].bookmark;
}

void MemoryRowSource::MoveTo(const vb::Variant& bookmark) {
  int i = Find(bookmark);
  if (i < 0) vb::Raise(3021, "Either BOF or EOF is True, or the current record has been deleted");
  pos_ = i;
}

void MemoryRowSource::WriteRow(const vb::Variant& bookmark, const std::vector<std::pair<int, vb::Variant>>& values) {
  MoveTo(bookmark);
  auto row = rows_[static_cast<size_t>(pos_)].values;
  for (auto& [field, value] : values) {
    if (field < 0 || field >= static_cast<int>(row.size())) vb::Raise(3265, "Item cannot be found in the collection");
    row[static_cast<size_t>(field)] = value;
  }
  pending_ = true;
  if (check_) check_(row);
  rows_[static_cast<size_t>(pos_)].values = std::move(row);
  pending_ = false;
  ++writes_;
}

}  // namespace ui
