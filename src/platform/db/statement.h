#pragma once
// Statement: one prepared SQLite statement, owned. The one way this layer and its callers run SQL
// on a handle (connections keep theirs in a cache, see Connection::Prepare).
//
// Rules this file guarantees:
// - The statement is prepared into an owning pointer and finalised when the object ends, or at
//   Finalize; after Finalize every use raises 3704 (closed). A text SQLite cannot prepare raises
//   DB_E_ERRORSINCOMMAND (DB_E_NOTABLE for a missing table) with SQLite's message. A text that
//   holds no statement (blanks, comments) gives an empty statement: Step answers false, Run 0.
// - Every bind is checked: an index the statement does not have, or a value SQLite refuses, raises
//   through RaiseSqlite. A value the binder cannot store (an array, an object without a value)
//   raises 13 naming the value.
// - BindAll binds values 1..n and first compares their number with the statement's parameters
//   (sqlite3_bind_parameter_count): one too many or one missing raises 3001 saying both numbers, so
//   no parameter is left NULL and no value is dropped.
// - BindVariant is the one encoding of values in the project's tables: Byte, Integer and Long as
//   integers, a whole Double as an integer (other Doubles and Singles as reals), Boolean as Jet's
//   Yes (-1) and 0, Currency as a real, Date as its serial number, text as text, a byte array as a
//   blob, Null, Empty and Nothing as NULL, an object by its value. ColumnVariant reads a column back
//   by its storage class alone (integers that fit as Long, larger ones as Double).
// - Step answers true at a row and false at the end; a failure raises through RaiseSqlite (the one
//   SQLite error function). Run steps to the end and answers the rows the statement changed.
//   Reset makes the statement ready to run again with no value bound.
// - ExecSql runs a text of statements that take no values (schema work), each in turn; the first
//   failure raises and the statements after it do not run.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/vb/variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Statement {
 public:
  // Prepares the first statement of `sql`; Rest() is what follows it. `persistent` tells SQLite the
  // statement will be kept and run many times (a connection's cache).
  Statement(sqlite3* db, std::string_view sql, bool persistent = false);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True when the text held no statement.
  bool Empty() const { return !stmt_ && !finalized_; }
  // The text after the prepared statement (views the text given to the constructor).
  std::string_view Rest() const { return rest_; }
  int ParameterCount() const;

  Statement& Bind(int index, const vb::Variant& value);
  Statement& BindText(int index, std::string_view text);
  Statement& BindInt(int index, int64_t value);
  Statement& BindNull(int index);
  // Values 1..n; their number must be the statement's number of parameters.
  Statement& BindAll(std::span<const vb::Variant> values);

  // True at a row, false at the end.
  bool Step();
  // Steps to the end; the rows changed.
  int64_t Run();
  // Ready to run again, with no value bound.
  void Reset() noexcept;
  // Finalises now (the object stays, closed).
  void Finalize() noexcept;

  int ColumnCount() const;
  std::string ColumnName(int column) const;
  vb::Variant Value(int column) const;
  std::string Text(int column) const;
  int64_t Int(int column) const;
  double Double(int column) const;
  bool IsNull(int column) const;

  sqlite3_stmt* Handle() const { return stmt_.get(); }
  sqlite3* Db() const { return db_; }

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  sqlite3_stmt* Require() const;

  sqlite3* db_;                                    // not owned
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;  // null for an empty text and after Finalize
  std::string_view rest_;                          // the text after this statement
  bool finalized_ = false;                         // Finalize was called: uses raise 3704
};

// How a bound text or byte array is held: copied by SQLite, or read where it is (Kept: the caller
// keeps the value unchanged until the statement is reset, as a statement run and reset within one
// call does with its arguments).
enum class BoundValue { Copied, Kept };
// Binds a value to parameter `index` (1-based) of a statement by the encoding above.
void BindVariant(sqlite3_stmt* stmt, int index, const vb::Variant& value, BoundValue held = BoundValue::Copied);
// The value of a result column as a Variant, read by SQLite's storage class alone.
vb::Variant ColumnVariant(sqlite3_stmt* stmt, int column);

// Runs statements that take no values.
void ExecSql(sqlite3* db, std::string_view sql);

// An identifier for statement text: "name" with inner double quotes doubled. The one quoter of
// table and column names; values are never pasted, they are bound.
std::string QuoteIdent(std::string_view name);

}  // namespace db
