/*
 * Runs SQL through SQLite's prepared statements and carries values between Variants and SQLite's
 * storage types. A statement is compiled on construction, given its values, stepped until no row
 * is left, and reset before it takes new values. SQLite failures in compiling, binding and
 * stepping are raised as errors rather than returned. Blank SQL gives a statement without a
 * handle, which is kept apart from one that was finalized.
 */
#include "platform/db/statement.h"

#include <sqlite3.h>

#include <cmath>

#include "platform/db/db_error.h"

namespace db {

namespace {

void Check(sqlite3_stmt* stmt, int rc, int index) {
  if (rc != SQLITE_OK) RaiseSqlite(sqlite3_db_handle(stmt), rc, "Value " + std::to_string(index));
}

}  // namespace

void Statement::Finalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

// Compiles the first statement in the text only. For "SELECT 1; SELECT 2" the rest is " SELECT 2";
// it is a view into the caller's text, which must outlive its use.
Statement::Statement(sqlite3* db, std::string_view sql, bool persistent) : db_(db) {
  if (!db) RaiseAdo(ado_err::ObjectClosed);
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                              &raw, &tail);
  stmt_.reset(raw);
  if (rc != SQLITE_OK) {
    stmt_.reset();
    RaiseSqlite(db, rc, {}, SqlPhase::Prepare);
  }
  rest_ = tail ? sql.substr(static_cast<size_t>(tail - sql.data())) : std::string_view();
}

Statement::~Statement() = default;

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::move(other.stmt_)), rest_(other.rest_), finalized_(other.finalized_) {
  // Marks the source as closed; with only its handle gone it would pass for a blank statement and
  // do nothing silently.
  other.finalized_ = true;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  // Without this test, assigning a statement to itself would mark a live one as finalized.
  if (this != &other) {
    db_ = other.db_;
    stmt_ = std::move(other.stmt_);
    rest_ = other.rest_;
    finalized_ = other.finalized_;
    other.finalized_ = true;
  }
  return *this;
}

// A finalized statement raises ObjectClosed, while blank SQL answers nullptr, so callers that
// accept blank SQL test the result.
sqlite3_stmt* Statement::Require() const {
  if (finalized_) RaiseAdo(ado_err::ObjectClosed);
  return stmt_.get();
}

int Statement::ParameterCount() const {
  sqlite3_stmt* s = Require();
  return s ? sqlite3_bind_parameter_count(s) : 0;
}

Statement& Statement::Bind(int index, const vb::Variant& value) {
  sqlite3_stmt* s = Require();
  if (!s) RaiseAdo(ado_err::InvalidArgument, "The statement takes no values.");
  BindVariant(s, index, value);
  return *this;
}

Statement& Statement::BindText(int index, std::string_view text) {
  sqlite3_stmt* s = Require();
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
  Check(s, sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), index);
  return *this;
}

Statement& Statement::BindInt(int index, int64_t value) {
  sqlite3_stmt* s = Require();
  Check(s, sqlite3_bind_int64(s, index, value), index);
  return *this;
}

Statement& Statement::BindNull(int index) {
  sqlite3_stmt* s = Require();
  Check(s, sqlite3_bind_null(s, index), index);
  return *this;
}

Statement& Statement::BindAll(std::span<const vb::Variant> values) {
  int wanted = ParameterCount();
  // The counts must agree exactly, so no parameter is silently left NULL. Blank SQL takes zero
  // values, and the loop below then never touches its null handle.
  if (static_cast<size_t>(wanted) != values.size())
    RaiseAdo(ado_err::InvalidArgument, "The statement takes " + std::to_string(wanted) + " values; " +
                                           std::to_string(values.size()) + " were given.");
  // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
  for (size_t i = 0; i < values.size(); ++i) BindVariant(stmt_.get(), static_cast<int>(i + 1), values[i]);
  return *this;
}

bool Statement::Step() {
  sqlite3_stmt* s = Require();
  if (!s) return false;
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  RaiseSqlite(db_, rc);
}

// Steps past any rows without reading them. The count is that of the connection's latest INSERT,
// UPDATE or DELETE, so it says nothing about a SELECT or CREATE.
int64_t Statement::Run() {
  sqlite3_stmt* s = Require();
  if (!s) return 0;
  while (Step()) {
  }
  return sqlite3_changes64(db_);
}

void Statement::Reset() noexcept {
  if (stmt_) {
    sqlite3_reset(stmt_.get());  // answers the last step's failure again, which was raised then
    // A reset alone keeps the old values; clearing them makes a parameter that is not bound again
    // NULL.
    sqlite3_clear_bindings(stmt_.get());
  }
}

void Statement::Finalize() noexcept {
  stmt_.reset();
  finalized_ = true;
}

int Statement::ColumnCount() const {
  sqlite3_stmt* s = Require();
  return s ? sqlite3_column_count(s) : 0;
}

std::string Statement::ColumnName(int column) const {
  const char* name = sqlite3_column_name(Require(), column);
  return name ? name : "";
}

vb::Variant Statement::Value(int column) const { return ColumnVariant(Require(), column); }

// NULL gives an empty string, as empty text does; IsNull tells them apart. The length is asked for
// after the text, so it fits the UTF-8 form, and the copy outlasts the next step.
std::string Statement::Text(int column) const {
  sqlite3_stmt* s = Require();
  auto p = sqlite3_column_text(s, column);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(s, column)) : std::string();
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(Require(), column); }

double Statement::Double(int column) const { return sqlite3_column_double(Require(), column); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(Require(), column) == SQLITE_NULL; }

void BindVariant(sqlite3_stmt* stmt, int index, const vb::Variant& v, BoundValue held) {
  // With Kept, SQLite holds only a pointer: the Variant's text or bytes must stay unchanged until
  // the value is rebound or cleared, or the statement is finalized.
  const auto lifetime = held == BoundValue::Kept ? SQLITE_STATIC : SQLITE_TRANSIENT;
  int rc = SQLITE_OK;
  switch (v.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
      rc = sqlite3_bind_null(stmt, index);
      break;
    case vb::VarType::Boolean:
      // True is stored as -1, so SQL that compares with 1 does not find it.
      rc = sqlite3_bind_int(stmt, index, v.AsBoolean() ? -1 : 0);
      break;
    case vb::VarType::Byte:
      rc = sqlite3_bind_int(stmt, index, v.AsByte());
      break;
    case vb::VarType::Integer:
      rc = sqlite3_bind_int(stmt, index, v.AsInteger());
      break;
    case vb::VarType::Long:
      rc = sqlite3_bind_int(stmt, index, v.AsLong());
      break;
    case vb::VarType::Single:
      rc = sqlite3_bind_double(stmt, index, v.AsSingle());
      break;
    case vb::VarType::Double: {
      double d = v.AsDouble();
      // Whole numbers are stored as integers: 5.0 as 5, but 5.5 as a real. The limit lies below
      // 2^53, so the conversion is exact; infinities and NaN fail the test and stay doubles.
      if (std::floor(d) == d && std::fabs(d) < 9.0e15)
        rc = sqlite3_bind_int64(stmt, index, static_cast<int64_t>(d));
      else
        rc = sqlite3_bind_double(stmt, index, d);
      break;
    }
    case vb::VarType::Currency:
      rc = sqlite3_bind_double(stmt, index, v.AsCurrency().ToDouble());
      break;
    case vb::VarType::Date:
      rc = sqlite3_bind_double(stmt, index, v.AsDate().serial);
      break;
    case vb::VarType::String: {
      const auto& s = v.AsString();
      rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), lifetime);
      break;
    }
    case vb::VarType::Object:
      // Nothing is stored as NULL; another object is replaced by what vb::ValueOf makes of it, and
      // that value goes through this switch again.
      if (v.IsNothing()) {
        rc = sqlite3_bind_null(stmt, index);
      } else {
        BindVariant(stmt, index, vb::ValueOf(v));  // a value made here: copied
      }
      break;
    default:
      if (v.IsByteArray()) {
        const auto& b = v.AsBytes();
        rc = sqlite3_bind_blob(stmt, index, b.data(), static_cast<int>(b.size()), lifetime);
      } else {
        throw vb::Error(vb::err::TypeMismatch,
                        "Type mismatch: value " + std::to_string(index) + " cannot be stored in the database.");
      }
  }
  Check(stmt, rc, index);
}

vb::Variant ColumnVariant(sqlite3_stmt* stmt, int column) {
  // The type is asked for first, because reading a column in another form may convert it and leave
  // its type undefined.
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
      return vb::Variant(vb::Null);
    case SQLITE_INTEGER: {
      int64_t i = sqlite3_column_int64(stmt, column);
      // Larger integers become doubles: 3000000000 comes back as 3000000000.0, and beyond 2^53
      // digits can be lost. Statement::Int reads all 64 bits.
      if (i >= INT32_MIN && i <= INT32_MAX) return vb::Variant(static_cast<int32_t>(i));
      return vb::Variant(static_cast<double>(i));
    }
    case SQLITE_FLOAT:
      return vb::Variant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB: {
      auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, column));
      int n = sqlite3_column_bytes(stmt, column);
      return vb::Variant(vb::ByteArray(p, p + n));
    }
    default: {
      auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      int n = sqlite3_column_bytes(stmt, column);
      return vb::Variant(std::string(p ? p : "", n));
    }
  }
}

// Runs the statements one by one until only blanks or comments remain. If one fails, the earlier
// ones stay in effect unless the caller opened a transaction.
void ExecSql(sqlite3* db, std::string_view sql) {
  while (true) {
    Statement st(db, sql);
    if (st.Empty()) return;
    st.Run();
    sql = st.Rest();
  }
}

std::string QuoteIdent(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    // An inner quote is doubled so that it does not end the name: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace db
