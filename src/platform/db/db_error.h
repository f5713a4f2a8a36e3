#pragma once
// Errors of the database layer, with the numbers callers test.
//
// Rules this file guarantees:
// - Every failure is a vb::Error (a db::DbError, which adds the SQLite result code and a Jet-like
//   state). Provider failures carry the ADO/OLE DB HRESULT as a negative 32-bit number:
//   E_FAIL (0x80004005) for a refused change (duplicate key, required value missing, zero-length
//   text, a file that cannot be opened), DB_E_ERRORSOCCURRED (0x80040E21) for a value that does not
//   fit its field, DB_E_ERRORSINCOMMAND (0x80040E14) for a statement SQLite cannot prepare.
// - A unique-key violation is told apart by IsDuplicateKey (state "3022"); a missing required value
//   by state "3314", a zero-length text where none is allowed by "3315", a text longer than the
//   field's size (the check named "length <= n") by "3316".
// - Recordset misuse raises the ADO numbers below (3021, 3219, 3251, 3265, 3704, 3705, 3001).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vb/error.h"

struct sqlite3;

namespace db {

namespace hr {
inline constexpr int32_t E_Fail = static_cast<int32_t>(0x80004005u);              // -2147467259
inline constexpr int32_t ErrorsOccurred = static_cast<int32_t>(0x80040E21u);      // -2147217887
inline constexpr int32_t ErrorsInCommand = static_cast<int32_t>(0x80040E14u);     // -2147217900
inline constexpr int32_t NoTable = static_cast<int32_t>(0x80040E37u);             // -2147217865
inline constexpr int32_t DeletedRow = static_cast<int32_t>(0x80040E23u);          // -2147217885
inline constexpr int32_t IntegrityViolation = static_cast<int32_t>(0x80040E2Fu);  // -2147217873
inline constexpr int32_t NoTransaction = static_cast<int32_t>(0x8004D00Eu);       // -2147168242
}  // namespace hr

namespace ado_err {
inline constexpr int32_t InvalidArgument = 3001;   // arguments of the wrong type or in conflict
inline constexpr int32_t NoCurrentRecord = 3021;   // "Either BOF or EOF is True, ..."
inline constexpr int32_t IllegalOperation = 3219;  // "Operation is not allowed in this context."
inline constexpr int32_t NotSupported = 3251;      // the recordset cannot do this (read-only, no index)
inline constexpr int32_t ItemNotFound = 3265;      // no field of that name or ordinal
inline constexpr int32_t ObjectClosed = 3704;      // "Operation is not allowed when the object is closed."
inline constexpr int32_t ObjectOpen = 3705;        // "Operation is not allowed when the object is open."
inline constexpr int32_t BadBookmark = 3001;
}  // namespace ado_err

inline constexpr const char* kNoCurrentRecordText =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
    "current record.";

class DbError : public vb::Error {
 public:
  DbError(int32_t number, std::string description, std::string state = {}, int sqliteCode = 0);
  // Jet-like state: "3022" duplicate key, "3314" required value missing, "3315" zero-length text,
  // "3316" text too long.
  const std::string& State() const noexcept { return state_; }
  int SqliteCode() const noexcept { return sqliteCode_; }

 private:
  std::string state_;
  int sqliteCode_;
};

[[noreturn]] void RaiseAdo(int32_t number, std::string description = {});

// Where a SQLite failure happened: preparing a statement, or running one (any other call).
enum class SqlPhase { Run, Prepare };

// The one function that turns a SQLite failure into an error: the last failure on `db` (rc when
// there is no handle) as a DbError; `context` is prefixed to SQLite's message when given. A
// statement that cannot be prepared raises DB_E_ERRORSINCOMMAND, or DB_E_NOTABLE for a missing
// table; a failure at run time raises by the rules above (E_FAIL when no rule names it).
[[noreturn]] void RaiseSqlite(sqlite3* db, int rc, std::string_view context = {}, SqlPhase phase = SqlPhase::Run);

bool IsDuplicateKey(const vb::Error& e);

}  // namespace db
