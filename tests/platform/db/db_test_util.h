#pragma once
// Small helpers for the database layer's tests: a temporary SQLite file and a connection on it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/temp_folder.h"

namespace dbtest {

inline std::string ProjectConnectionString(const std::string& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Mode=Read|Write|Share Deny None;";
}

// A fresh, empty database file in its own temporary folder, removed at the end of the test.
class TempDb {
 public:
  TempDb() : path_(folder_.PathOf("project.zvs")) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string& Path() const { return path_; }
  const std::filesystem::path& Dir() const { return folder_.Path(); }

  db::ConnectionPtr Connect() const {
    auto c = db::Connection::Create();
    c->Open(ProjectConnectionString(path_));
    return c;
  }

 private:
  fixture::TempFolder folder_{"zvdb"};
  std::string path_;
};

// Expects `f` to raise a vb::Error with this number.
inline void ExpectError(int32_t number, const std::function<void()>& f, const std::string& what = {}) {
  try {
    f();
    ADD_FAILURE() << "no error raised " << what;
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), number) << what << ": " << e.Description();
  }
}

inline db::RecordsetPtr OpenTable(const db::ConnectionPtr& c, const std::string& table, const std::string& index = {}) {
  auto rs = db::Recordset::Create();
  rs->SetIndex(index);
  rs->Open(table, c, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
  return rs;
}

inline db::RecordsetPtr OpenQuery(const db::ConnectionPtr& c, const std::string& sql) {
  auto rs = db::Recordset::Create();
  rs->Open(sql, c, db::adOpenStatic, db::adLockOptimistic, db::adCmdText);
  return rs;
}

// The values of one field over all rows, from the current row on.
inline std::vector<int32_t> Ids(db::Recordset& rs, const char* field = "ID") {
  std::vector<int32_t> out;
  while (!rs.Eof()) {
    out.push_back(rs.Value(field).AsLong());
    rs.MoveNext();
  }
  return out;
}

}  // namespace dbtest
