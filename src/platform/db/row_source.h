#pragma once
// The rows behind a recordset and its clones (internal to the recordset).
//
// A TableSource is a keyset over one table: the row IDs in the order of the chosen index (or the
// row ID), loaded when first needed; rows are read by ID through cached statements and kept in a
// small cache that is dropped whenever the database changes. A SnapshotSource holds the rows of a
// query in memory; a single-table query also keeps each row's row ID so its rows can be changed.
// Keys are row IDs (TableSource) or snapshot row numbers (SnapshotSource); they are the bookmarks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/criteria.h"
#include "platform/db/recordset.h"

namespace db {

using Row = std::vector<vb::Variant>;
using RowPtr = std::shared_ptr<const Row>;

class RowSource {
 public:
  virtual ~RowSource() = default;

  ConnectionPtr conn;
  std::vector<ColumnInfo> columns;
  std::vector<std::string> baseTables;
  bool updatable = false;   // rows can be changed
  bool insertable = false;  // rows can be added and deleted
  bool isTable = false;

  // The base order of keys, shared by clones; loaded on first need.
  std::vector<int64_t> keys;
  bool keysLoaded = false;
  uint64_t version = 1;  // changes whenever `keys` changes

  void EnsureKeys() {
    if (!keysLoaded) {
      keys.clear();
      LoadKeys(keys);
      keysLoaded = true;
      ++version;
    }
  }
  void AppendKey(int64_t key) {
    if (keysLoaded) {
      keys.push_back(key);
      ++version;
    }
  }
  void EraseKey(int64_t key);

  virtual void LoadKeys(std::vector<int64_t>& out) = 0;
  // The first key of the base order without loading all of them.
  virtual std::optional<int64_t> FirstKey() = 0;
  // The row's values; nullptr when the row no longer exists.
  virtual RowPtr Fetch(int64_t key) = 0;
  // Calls `each(i, row)` for keys[i] in order (row nullptr when the row is gone); the row may be
  // moved from.
  virtual void FetchMany(const int64_t* keys, size_t count, const std::function<void(size_t, Row*)>& each);
  virtual int64_t Insert(const std::vector<int>& cols, const Row& values) = 0;
  virtual void UpdateRow(int64_t key, const std::vector<int>& cols, const Row& values) = 0;
  virtual void DeleteRow(int64_t key) = 0;
  // The keys of rows matching the criteria, in base order.
  virtual void Match(const Criteria& criteria, std::vector<int64_t>& out) = 0;
  // A test of single keys against the criteria.
  virtual std::function<bool(int64_t)> Matcher(const Criteria& criteria) = 0;
  // The first key in base order that matches (without loading the keys when it can).
  virtual std::optional<int64_t> FirstMatch(const Criteria& criteria);
  // The value as the database holds it now.
  virtual vb::Variant Underlying(int64_t key, int column);
  // Drops rows read before if another connection has changed the database since; called when a
  // recordset starts a new search or goes back to its first row.
  virtual void Revalidate() {}
  // Reads one row again from the database.
  virtual void Resync(int64_t key) {}
};

class TableSource : public RowSource {
 public:
  // Opens the table (found without regard to case) with an optional index.
  TableSource(ConnectionPtr conn, const std::string& table, const std::string& index);

  const std::string& Table() const { return table_; }
  bool HasIndex() const { return !indexColumns_.empty() || indexIsRowid_; }
  // The key of the row found, or none.
  std::optional<int64_t> Seek(const std::vector<vb::Variant>& values, int32_t option);

  void LoadKeys(std::vector<int64_t>& out) override;
  std::optional<int64_t> FirstKey() override;
  RowPtr Fetch(int64_t key) override;
  void FetchMany(const int64_t* keys, size_t count, const std::function<void(size_t, Row*)>& each) override;
  int64_t Insert(const std::vector<int>& cols, const Row& values) override;
  void UpdateRow(int64_t key, const std::vector<int>& cols, const Row& values) override;
  void DeleteRow(int64_t key) override;
  void Match(const Criteria& criteria, std::vector<int64_t>& out) override;
  std::function<bool(int64_t)> Matcher(const Criteria& criteria) override;
  std::optional<int64_t> FirstMatch(const Criteria& criteria) override;
  void Revalidate() override { CheckCache(true); }
  void Resync(int64_t key) override { cache_.erase(key); }

 private:
  void ReadRow(sqlite3_stmt* stmt, int offset, Row& out) const;
  // Calls `each(key, row)` for the matching rows ("rowid, *") in `order` until it returns false.
  void ForEachMatch(const Criteria& criteria, const std::string& order,
                    const std::function<bool(int64_t, sqlite3_stmt*)>& each);
  // Own changes always drop the cache; with `others`, changes of other connections too.
  void CheckCache(bool others = false);
  // The text of a seek on the first `count` seek columns with an ADO seek option.
  const std::string& SeekSql(size_t count, int32_t option);

  std::string table_;
  std::string quoted_;
  std::string orderBy_;  // " ORDER BY ..." of the base order
  std::string orderByDesc_;
  std::vector<int> indexColumns_;
  bool indexIsRowid_ = false;
  std::vector<int> seekColumns_;  // the columns a seek compares: the index's, or the row ID's for the row ID
  // The seek statements' texts by (number of values, option); the index is set at open and never
  // changes, so nothing invalidates them.
  std::map<std::pair<size_t, int32_t>, std::string> seekSql_;
  std::unordered_map<int64_t, RowPtr> cache_;
  std::map<std::vector<int>, std::string> insertSql_;  // the insert statements' texts by the columns given
  uint64_t cacheLocal_ = 0;
  uint64_t cacheData_ = 0;
};

class SnapshotSource : public RowSource {
 public:
  SnapshotSource(ConnectionPtr conn, const std::string& sql, const std::vector<vb::Variant>& params);
  // False when the statement returned no rows to show (it was executed).
  bool HasResult() const { return hasResult_; }

  void LoadKeys(std::vector<int64_t>& out) override;
  std::optional<int64_t> FirstKey() override;
  RowPtr Fetch(int64_t key) override;
  void FetchMany(const int64_t* keys, size_t count, const std::function<void(size_t, Row*)>& each) override;
  int64_t Insert(const std::vector<int>& cols, const Row& values) override;
  void UpdateRow(int64_t key, const std::vector<int>& cols, const Row& values) override;
  void DeleteRow(int64_t key) override;
  void Match(const Criteria& criteria, std::vector<int64_t>& out) override;
  std::function<bool(int64_t)> Matcher(const Criteria& criteria) override;
  vb::Variant Underlying(int64_t key, int column) override;
  void Resync(int64_t key) override;

 private:
  void RequireRow(int64_t key) const;
  void FindIdentities(const std::vector<std::string>& tables);
  void UpdateJoinedRow(int64_t key, const std::vector<int>& cols, const Row& values);

  // How a row of a joined table is found again: its row ID column or a unique key in the result.
  struct Identity {
    std::string table;
    std::vector<int> columns;        // result columns holding the key
    std::vector<std::string> names;  // their base column names
  };
  std::vector<Identity> identities_;
  std::vector<std::shared_ptr<Row>> rows_;
  std::vector<int64_t> rowids_;
  std::vector<bool> deleted_;
  std::string baseTable_;
  bool hasResult_ = true;
};

// Reads a result column as the Variant type of the column.
vb::Variant ReadColumn(sqlite3_stmt* stmt, int column, const ColumnInfo& info);
// Column facts of a table column (declared type, key, autonumber).
ColumnInfo TableColumnInfo(sqlite3* db, const std::string& table, const std::string& column);

}  // namespace db
