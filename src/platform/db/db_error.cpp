/*
 * Turns ADO error numbers and SQLite result codes into DbError exceptions. RaiseAdo looks up a
 * standard text when its caller gives none. RaiseSqlite reads the failure from the connection
 * handle and, at run time, sorts it by extended code into a number and a state, which
 * IsDuplicateKey can test later. Neither function returns.
 */
#include "platform/db/db_error.h"

#include <sqlite3.h>

#include <string>

namespace db {

namespace {

// A number not listed gives an empty text, so a caller raising such a number, 3709 for example,
// has to pass its own description.
std::string AdoDescription(int32_t number) {
  switch (number) {
    case ado_err::InvalidArgument:
      return "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";
    case ado_err::NoCurrentRecord:
      return kNoCurrentRecordText;
    case ado_err::IllegalOperation:
      return "Operation is not allowed in this context.";
    case ado_err::NotSupported:
      return "Current Recordset does not support this operation. This may be a limitation of the provider, or "
             "of the selected locktype.";
    case ado_err::ItemNotFound:
      return "Item cannot be found in the collection corresponding to the requested name or ordinal.";
    case ado_err::ObjectClosed:
      return "Operation is not allowed when the object is closed.";
    case ado_err::ObjectOpen:
      return "Operation is not allowed when the object is open.";
    case hr::NoTransaction:
      return "No transaction is active.";
    default:
      return {};
  }
}

}  // namespace

DbError::DbError(int32_t number, std::string description, std::string state, int sqliteCode)
    : vb::Error(number, std::move(description), "Database"), state_(std::move(state)), sqliteCode_(sqliteCode) {}

void RaiseAdo(int32_t number, std::string description) {
  if (description.empty()) description = AdoDescription(number);
  throw DbError(number, std::move(description));
}

void RaiseSqlite(sqlite3* db, int rc, std::string_view context, SqlPhase phase) {
  // The handle remembers just its latest failure, so code and message are read before anything
  // else can run on db. Without a handle both come from rc.
  int extended = db ? sqlite3_extended_errcode(db) : rc;
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  std::string description;
  if (!context.empty()) {
    description.assign(context);
    description += ": ";
  }
  if (phase == SqlPhase::Prepare) {
    // rfind from position 0 is a starts-with test. SQLite reports a missing table with its general
    // error code, so the message is what tells it apart.
    bool noTable = message.rfind("no such table", 0) == 0;
    throw DbError(noTable ? hr::NoTable : hr::ErrorsInCommand, description + message, {}, extended);
  }
  int32_t number = hr::E_Fail;
  std::string state;
  switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      state = "3022";
      description +=
          "The changes you requested to the table were not successful because they would create duplicate "
          "values in the index, primary key, or relationship. (" +
          message + ")";
      break;
    case SQLITE_CONSTRAINT_NOTNULL:
      state = "3314";
      description += "A required value is missing. (" + message + ")";
      break;
    case SQLITE_CONSTRAINT_CHECK:
      // The layer's size rule is the check named "length <= n"; the other check is the zero-length rule.
      if (message.find("length") != std::string::npos) {
        state = "3316";
        description += "The text is longer than the field's size. (" + message + ")";
      } else {
        state = "3315";
        description += "The field cannot be a zero-length text. (" + message + ")";
      }
      break;
    default:
      // The low byte of an extended code is its primary code: a foreign key failure is 787, and
      // 787 & 0xff is 19, SQLITE_CONSTRAINT. These failures change the number but leave the state
      // empty.
      if ((extended & 0xff) == SQLITE_CONSTRAINT) {
        number = hr::IntegrityViolation;
      } else if ((extended & 0xff) == SQLITE_ERROR && message.rfind("no such table", 0) == 0) {
        number = hr::NoTable;
      }
      description += message;
      break;
  }
  throw DbError(number, std::move(description), std::move(state), extended);
}

bool IsDuplicateKey(const vb::Error& e) {
  // An error of another class makes the cast give null, and the answer is then false.
  auto* d = dynamic_cast<const DbError*>(&e);
  return d && d->State() == "3022";
}

}  // namespace db
