#pragma once
// The statements of the translator exchange: connections to database files by path, queries with
// bound values, and the lock test of a file another program may hold.
//
// Rules:
// - A path enters a connection string only as a quoted value, so a path with ";" or "=" names
//   the file it names; a path holding both kinds of quote is refused (5).
// - Values are always bound; identifiers are quoted (db::QuoteIdent) and language column names
//   checked before they reach a statement.
// - CanLockExclusively: true when this process could take every lock on the file now (no other
//   program reads or writes it); false for a file that is locked, no database or cannot be opened.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/vb/variant.h"

namespace translator_sql {

// The project connection string form for a database file (Jet provider, the file, shared; read
// and write unless `readOnly`).
std::string ConnectionStringForFile(const std::string& path, bool readOnly = false);
db::ConnectionPtr OpenFile(const std::string& path, bool readOnly = false);

bool CanLockExclusively(const std::string& path);

// One result row: values by column position.
class Row {
 public:
  explicit Row(void* stmt) : stmt_(stmt) {}
  vb::Variant Value(int column) const;
  bool IsNull(int column) const;
  // The storage class of the value: text, integer.
  bool IsText(int column) const;
  bool IsInteger(int column) const;
  std::string Text(int column) const;
  int64_t Int(int column) const;

 private:
  void* stmt_;  // the statement being stepped (not owned)
};

// Runs `sql` with bound values and calls `row` for every result row; the rows changed.
int64_t Run(db::Connection& cnn, const std::string& sql, std::span<const vb::Variant> params = {},
            const std::function<void(const Row&)>& row = {});
int64_t Run(db::Connection& cnn, const std::string& sql, std::initializer_list<vb::Variant> params,
            const std::function<void(const Row&)>& row = {});

// A statement prepared once and run for many rows (the bulk writes of the exchange).
class Repeated {
 public:
  Repeated(db::Connection& cnn, const std::string& sql);
  // Binds the values and runs the statement once; the rows changed.
  int64_t Run(std::span<const vb::Variant> params);

 private:
  db::Connection& cnn_;  // not owned
  std::string sql_;
};

}  // namespace translator_sql
