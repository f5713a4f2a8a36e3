// Statements the paste and the delete run on the project connection (values always bound).
#include <sqlite3.h>

#include "model/mzv_index_text_hirarch_func_internal.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

namespace MZVIndexTextHirarchFunc::detail {

int64_t Exec(db::Connection& cnn, const std::string& sql, const std::vector<vb::Variant>& params) {
  db::StatementLease st = cnn.Prepare(sql);
  for (size_t i = 0; i < params.size(); ++i) db::BindVariant(st, static_cast<int>(i + 1), params[i]);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) db::RaiseSqlite(cnn.Handle(), rc);
  return sqlite3_changes64(cnn.Handle());
}

std::vector<std::vector<vb::Variant>> Query(db::Connection& cnn, const std::string& sql,
                                            const std::vector<vb::Variant>& params,
                                            std::vector<std::string>* columnNames) {
  db::StatementLease st = cnn.Prepare(sql);
  for (size_t i = 0; i < params.size(); ++i) db::BindVariant(st, static_cast<int>(i + 1), params[i]);
  const int n = sqlite3_column_count(st);
  if (columnNames) {
    columnNames->clear();
    for (int c = 0; c < n; ++c) columnNames->push_back(sqlite3_column_name(st, c));
  }
  std::vector<std::vector<vb::Variant>> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<vb::Variant> row;
    row.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) row.push_back(db::ColumnVariant(st, c));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) db::RaiseSqlite(cnn.Handle(), rc);
  return rows;
}

std::string QuoteName(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace MZVIndexTextHirarchFunc::detail

namespace MZVIndexTextHirarchFunc::detail {
void RoomForLargeChanges(db::Connection& cnn) {
  // A paste or delete of many rows keeps its changed pages in memory rather than spilling them to
  // the file mid-transaction, which would make large changes cost more than their share.
  constexpr int64_t kCacheKiB = 64 * 1024;
  sqlite3_stmt* st = nullptr;
  int64_t current = 0;
  if (sqlite3_prepare_v2(cnn.Handle(), "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    current = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  // Negative values are KiB, positive ones pages (of at most 64 KiB).
  const int64_t currentKiB = current < 0 ? -current : current * 4;
  if (currentKiB < kCacheKiB)
    sqlite3_exec(cnn.Handle(), ("PRAGMA cache_size = -" + std::to_string(kCacheKiB)).c_str(), nullptr, nullptr,
                 nullptr);
}

int32_t LastInsertID(db::Connection& cnn) { return static_cast<int32_t>(sqlite3_last_insert_rowid(cnn.Handle())); }
}  // namespace MZVIndexTextHirarchFunc::detail
