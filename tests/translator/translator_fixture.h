#pragma once
// An editor instance over a fixture project, as the translator commands get it (project file,
// data environment, languages, text flags), with helpers to read the files they write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/cinstance.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "platform/db/data_environment.h"
#include "platform/studio/config_access.h"
#include "platform/vb/conversions.h"
#include "platform/win/codepage.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "support/editor_instance.h"
#include "support/project_fixture.h"
#include "support/temp_folder.h"

namespace translator_test {

// The editor as the command handlers find it once it is initialised.
using Editor = fixture::EditorInstance;

// Every table of a database file, schema and rows, as text: two files are alike when their dumps
// are equal. Configuration entries count by section, key and value; their order of storing, and
// the counter behind it, are no content.
inline std::string Dump(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return "<no database>";
  }
  std::string out;
  std::vector<std::pair<std::string, std::string>> objects;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto text = [&](int c) {
      auto p = sqlite3_column_text(st, c);
      return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    };
    out += text(0) + " " + text(1) + ": " + text(2) + "\n";
    if (text(0) == "table") objects.emplace_back(text(1), text(2));
  }
  sqlite3_finalize(st);
  for (const auto& [name, sql] : objects) {
    std::string q = "SELECT * FROM \"" + name + "\" ORDER BY rowid";
    if (name == "ZVConfigEntries") q = "SELECT Section, Key, Value, ValueType FROM ZVConfigEntries ORDER BY 1, 2";
    if (name == "sqlite_sequence") q = "SELECT * FROM sqlite_sequence WHERE name <> 'ZVConfigEntries' ORDER BY 1";
    if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
    out += "[" + name + "]\n";
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        auto p = sqlite3_column_text(st, c);
        out += (c ? "|" : "") + (p ? std::string(reinterpret_cast<const char*>(p)) : std::string("<null>"));
      }
      out += "\n";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return out;
}

// Reads one value from a database file ("" for Null, "<none>" without a row).
inline std::string Value(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string out = "<error>";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    if (sqlite3_step(st) == SQLITE_ROW) {
      auto p = sqlite3_column_text(st, 0);
      out = p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    } else {
      out = "<none>";
    }
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return out;
}

// A statement on a database file, as a translator's tool would run it.
inline void Execute(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << message;
}

// The "ZVTranslator" entries of a file's configuration, key "=" value, in their order.
inline std::vector<std::string> Entries(const std::string& path) {
  studio::ConfigAccess config;
  std::vector<std::string> out;
  int32_t h = config.Open(path);
  vb::Variant e = config.EnumEntries(h, "ZVTranslator");
  if (e.IsArray()) {
    const auto& keys = e.AsArray().At(0).AsArray();
    const auto& values = e.AsArray().At(1).AsArray();
    for (int32_t i = keys.LBound(); i <= keys.UBound(); ++i)
      out.push_back(keys.At(i).AsString() + "=" + vb::CStr(values.At(i)));
  }
  config.Close(h);
  return out;
}

// Files in a folder, by name.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The modal steps of a test, the system code page and the beeps put back around each test.
class TranslatorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    win::ResetCodePageSettings();
    win::ResetSystemServices();
  }
  win::ModalScope modal;
};

}  // namespace translator_test
