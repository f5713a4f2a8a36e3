#include "platform/db/recordset.h"
#include "platform/ui/grid_source.h"

namespace ui {
namespace {

// Reads go through a clone (own cursor, same rows and filter) so the shared cursor and a pending
// edit are left alone; moves and writes use the recordset itself.
class RecordsetRowSource : public GridRowSource {
 public:
  explicit RecordsetRowSource(db::RecordsetPtr rs) : rs_(std::move(rs)) {}

  bool IsOpen() const override { return rs_->State() == db::adStateOpen; }

  std::vector<std::string> FieldNames() const override {
    std::vector<std::string> names;
    if (!IsOpen()) return names;
    for (auto& f : rs_->Fields()) names.push_back(f->Name());
    return names;
  }

  std::vector<GridRow> Fetch() override {
    std::vector<GridRow> rows;
    if (!IsOpen()) return rows;
    auto clone = Reader();
    if (clone->Bof() && clone->Eof()) return rows;
    clone->MoveFirst();
    int32_t n = clone->Fields().Count();
    while (!clone->Eof()) {
      GridRow row{clone->Bookmark(), {}};
      row.values.reserve(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) row.values.push_back(clone->FieldValue(i));
      rows.push_back(std::move(row));
      clone->MoveNext();
    }
    return rows;
  }

  std::vector<vb::Variant> RowValues(const vb::Variant& bookmark) override {
    auto clone = Reader();
    clone->SetBookmark(bookmark);
    std::vector<vb::Variant> values;
    for (int32_t i = 0; i < clone->Fields().Count(); ++i) values.push_back(clone->FieldValue(i));
    return values;
  }

  vb::Variant CurrentBookmark() const override {
    if (!IsOpen() || rs_->Bof() || rs_->Eof()) return vb::Null;
    try {
      return rs_->Bookmark();
    } catch (const vb::Error&) {
      return vb::Null;  // a deleted row or a new row not yet stored
    }
  }
  bool AtBOF() const override { return !IsOpen() || rs_->Bof(); }
  bool AtEOF() const override { return !IsOpen() || rs_->Eof(); }

  void MoveTo(const vb::Variant& bookmark) override { rs_->SetBookmark(bookmark); }

  void MoveOff(bool toEnd) override {
    if (!IsOpen() || (rs_->Bof() && rs_->Eof())) return;
    if (toEnd) {
      rs_->MoveLast();
      rs_->MoveNext();
    } else {
      rs_->MoveFirst();
      rs_->MovePrevious();
    }
  }

  void WriteRow(const vb::Variant& bookmark, const std::vector<std::pair<int, vb::Variant>>& values) override {
    if (!(CurrentBookmark() == bookmark)) rs_->SetBookmark(bookmark);
    for (auto& [field, value] : values) rs_->SetFieldValue(field, value);
    rs_->Update();
  }

  void CancelUpdate() override {
    if (IsOpen() && rs_->EditMode() != db::adEditNone) rs_->CancelUpdate();
  }

  const void* Identity() const override { return rs_.get(); }

 private:
  db::RecordsetPtr Reader() const {
    auto clone = rs_->Clone();
    if (!rs_->Filter().IsEmpty()) clone->SetFilter(rs_->Filter());
    return clone;
  }
  db::RecordsetPtr rs_;
};

}  // namespace

std::shared_ptr<GridRowSource> AdaptRecordset(const vb::ObjectPtr& object) {
  auto rs = std::dynamic_pointer_cast<db::Recordset>(object);
  if (!rs) return nullptr;
  return std::make_shared<RecordsetRowSource>(std::move(rs));
}

}  // namespace ui
