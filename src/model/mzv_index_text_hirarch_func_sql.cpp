// Statements the paste and the delete run on the project connection (values always bound).
#include <sqlite3.h>

#include "model/mzv_index_text_hirarch_func_internal.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/vb/scope.h"

namespace MZVIndexTextHirarchFunc::detail {

int64_t Exec(db::Connection& cnn, const std::string& sql, const std::vector<vb::Variant>& params) {
  db::StatementLease st = cnn.Prepare(sql);
  st->BindAll(params);
  return st->Run();
}

std::vector<std::vector<vb::Variant>> Query(db::Connection& cnn, const std::string& sql,
                                            const std::vector<vb::Variant>& params,
                                            std::vector<std::string>* columnNames) {
  db::StatementLease st = cnn.Prepare(sql);
  st->BindAll(params);
  const int n = st->ColumnCount();
  if (columnNames) {
    columnNames->clear();
    for (int c = 0; c < n; ++c) columnNames->push_back(st->ColumnName(c));
  }
  std::vector<std::vector<vb::Variant>> rows;
  while (st->Step()) {
    std::vector<vb::Variant> row;
    row.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) row.push_back(st->Value(c));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace MZVIndexTextHirarchFunc::detail

namespace MZVIndexTextHirarchFunc::detail {
void RoomForLargeChanges(db::Connection& cnn) {
  // A paste or delete of many rows keeps its changed pages in memory rather than spilling them to
  // the file mid-transaction, which would make large changes cost more than their share.
  constexpr int64_t kCacheKiB = 64 * 1024;
  vb::IgnoreFailure("a larger cache only makes the change faster; without it the change is the same", [&] {
    db::Statement size(cnn.Handle(), "PRAGMA cache_size");
    const int64_t current = size.Step() ? size.Int(0) : 0;
    // Negative values are KiB, positive ones pages (of at most 64 KiB).
    const int64_t currentKiB = current < 0 ? -current : current * 4;
    if (currentKiB < kCacheKiB) db::ExecSql(cnn.Handle(), "PRAGMA cache_size = -" + std::to_string(kCacheKiB));
  });
}

int32_t LastInsertID(db::Connection& cnn) { return static_cast<int32_t>(sqlite3_last_insert_rowid(cnn.Handle())); }
}  // namespace MZVIndexTextHirarchFunc::detail
