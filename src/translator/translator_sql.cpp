/*
 * Opens database files through Jet-style connection strings and runs SQL on them with bound
 * values. The free Run takes a statement from the connection, binds its values and steps it to the
 * end, handing each result row to the callback as a Row. A Row only borrows the statement being
 * stepped, so it must not be kept after the callback returns.
 */
#include "translator/translator_sql.h"

#include <sqlite3.h>

#include "platform/db/db_error.h"

namespace translator_sql {
namespace {

sqlite3_stmt* Stmt(void* p) { return static_cast<sqlite3_stmt*>(p); }

}  // namespace

std::string ConnectionStringForFile(const std::string& path, bool readOnly) {
  // A path without a double quote is wrapped in double quotes; one that holds it falls back to
  // apostrophes. The check below therefore raises only when the path holds both.
  char quote = path.find('"') == std::string::npos ? '"' : '\'';
  if (path.find(quote) != std::string::npos)
    vb::Raise(vb::err::InvalidProcedureCall, "The path " + path + " cannot be named in a connection.");
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + std::string(1, quote) + path + std::string(1, quote) +
         (readOnly ? ";Mode=Read|Share Deny None;" : ";Mode=Read|Write|Share Deny None;");
}

db::ConnectionPtr OpenFile(const std::string& path, bool readOnly) {
  auto cnn = db::Connection::Create();
  cnn->Open(ConnectionStringForFile(path, readOnly));
  return cnn;
}

bool CanLockExclusively(const std::string& path) {
  try {
    auto cnn = OpenFile(path);
    // Without a wait, a lock held elsewhere fails the BEGIN at once.
    cnn->SetBusyTimeout(0);
    cnn->Execute("BEGIN EXCLUSIVE");
    cnn->Execute("ROLLBACK");
    cnn->Close();
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

vb::Variant Row::Value(int column) const { return db::ColumnVariant(Stmt(stmt_), column); }
bool Row::IsNull(int column) const { return sqlite3_column_type(Stmt(stmt_), column) == SQLITE_NULL; }
bool Row::IsText(int column) const { return sqlite3_column_type(Stmt(stmt_), column) == SQLITE_TEXT; }
bool Row::IsInteger(int column) const { return sqlite3_column_type(Stmt(stmt_), column) == SQLITE_INTEGER; }
std::string Row::Text(int column) const {
  // The text is fetched before its length, because the fetch may convert the value and the byte
  // count must belong to the converted form. NULL gives an empty string.
  const auto* p = sqlite3_column_text(Stmt(stmt_), column);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_column_bytes(Stmt(stmt_), column)))
           : std::string();
}
int64_t Row::Int(int column) const { return sqlite3_column_int64(Stmt(stmt_), column); }

int64_t Run(db::Connection& cnn, const std::string& sql, std::span<const vb::Variant> params,
            const std::function<void(const Row&)>& row) {
  db::StatementLease st = cnn.Prepare(sql);
  st->BindAll(params);
  while (st->Step())
    if (row) row(Row(st.get()));
  return sqlite3_changes64(cnn.Handle());
}

int64_t Run(db::Connection& cnn, const std::string& sql, std::initializer_list<vb::Variant> params,
            const std::function<void(const Row&)>& row) {
  return Run(cnn, sql, std::span<const vb::Variant>(params.begin(), params.size()), row);
}

Repeated::Repeated(db::Connection& cnn, const std::string& sql) : cnn_(cnn), sql_(sql) {}

// The qualified name reaches the free function; a plain Run would find this member.
int64_t Repeated::Run(std::span<const vb::Variant> params) { return translator_sql::Run(cnn_, sql_, params); }

}  // namespace translator_sql
