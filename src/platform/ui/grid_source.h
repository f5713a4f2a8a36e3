#pragma once
// What the grid needs of the rows it shows: the small adapter between the grid and a recordset.
//
// Rules an adapter keeps:
// - Bookmarks are Variants that stay valid for the life of the rows; two bookmarks of one row
//   compare equal with vb::operator==.
// - Fetch reads every row in order with its values (one per field) and leaves the cursor where it
//   was. RowValues reads one row by bookmark, also leaving the cursor.
// - The cursor is shared with whoever else uses the recordset: the grid's current row is the
//   cursor's row while the grid is linked (Grid::Close unlinks it).
// - WriteRow moves to the row, sets the given fields and stores the row; a refused write throws
//   the vb::Error of the recordset and leaves the row pending (CancelUpdate drops it).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vb/variant.h"

namespace ui {

struct GridRow {
  vb::Variant bookmark;
  std::vector<vb::Variant> values;
};

class GridRowSource {
 public:
  virtual ~GridRowSource() = default;
  virtual bool IsOpen() const = 0;
  virtual std::vector<std::string> FieldNames() const = 0;
  virtual std::vector<GridRow> Fetch() = 0;
  virtual std::vector<vb::Variant> RowValues(const vb::Variant& bookmark) = 0;
  // Null when the cursor stands on no row.
  virtual vb::Variant CurrentBookmark() const = 0;
  virtual bool AtBOF() const = 0;
  virtual bool AtEOF() const = 0;
  virtual void MoveTo(const vb::Variant& bookmark) = 0;
  // Moves before the first row (toEnd false) or after the last (toEnd true).
  virtual void MoveOff(bool toEnd) = 0;
  virtual void WriteRow(const vb::Variant& bookmark, const std::vector<std::pair<int, vb::Variant>>& values) = 0;
  virtual void CancelUpdate() = 0;
  // The object the adapter stands for (the recordset), to tell whether a rebind found a new one.
  virtual const void* Identity() const { return this; }
};

// Rows kept in memory, for hosts and tests that show a grid without a database. Bookmarks are
// Longs from 1, never reused. A write check (when set) may throw to refuse a row.
class MemoryRowSource : public vb::Object, public GridRowSource {
 public:
  explicit MemoryRowSource(std::vector<std::string> fields) : fields_(std::move(fields)) {}

  std::string TypeName() const override { return "MemoryRowSource"; }

  // Appends a row and returns its bookmark.
  vb::Variant AddRow(std::vector<vb::Variant> values);
  void DeleteRow(const vb::Variant& bookmark);
  void SetOpen(bool open) { open_ = open; }
  std::vector<vb::Variant> Values(const vb::Variant& bookmark) const;
  // Called with the row as it would be stored; throwing refuses the write.
  void SetWriteCheck(std::function<void(const std::vector<vb::Variant>&)> check) { check_ = std::move(check); }
  bool Pending() const { return pending_; }
  int Writes() const { return writes_; }

  bool IsOpen() const override { return open_; }
  std::vector<std::string> FieldNames() const override { return fields_; }
  std::vector<GridRow> Fetch() override;
  std::vector<vb::Variant> RowValues(const vb::Variant& bookmark) override { return Values(bookmark); }
  vb::Variant CurrentBookmark() const override;
  bool AtBOF() const override { return open_ && pos_ < 0; }
  bool AtEOF() const override { return !open_ || pos_ >= static_cast<int>(rows_.size()); }
  void MoveTo(const vb::Variant& bookmark) override;
  void MoveOff(bool toEnd) override { pos_ = toEnd ? static_cast<int>(rows_.size()) : -1; }
  void WriteRow(const vb::Variant& bookmark, const std::vector<std::pair<int, vb::Variant>>& values) override;
  void CancelUpdate() override { pending_ = false; }

 private:
  int Find(const vb::Variant& bookmark) const;
  std::vector<std::string> fields_;
  std::vector<GridRow> rows_;
  int32_t nextBookmark_ = 1;
  int pos_ = -1;
  bool open_ = true;
  bool pending_ = false;
  int writes_ = 0;
  std::function<void(const std::vector<vb::Variant>&)> check_;
};

// The adapter for a database recordset (db::Recordset), or nullptr when the object is none.
std::shared_ptr<GridRowSource> AdaptRecordset(const vb::ObjectPtr& object);

}  // namespace ui
