/*
 * Reads back what a command did, as plain strings that tests can compare for equality. The
 * database dump uses the raw SQLite handle, the single column goes through the project builder,
 * and the field list parses a definition text through cGl without touching the database.
 */
#include "global_command_fixture.h"

#include <sqlite3.h>

#include <algorithm>

#include "commands/value_text.h"

namespace global_command {

std::string GlobalCommand::Snapshot() {
  sqlite3* db = p.Raw();
  std::string out;
  // Runs one query and hands each row to the callback; a query that cannot be prepared fails the
  // test but lets the dump go on.
  auto each = [&](const std::string& sql, auto&& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql;
      return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  };
  std::vector<std::string> tables;
  each("SELECT name, sql FROM sqlite_master ORDER BY type, name", [&](sqlite3_stmt* st) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    // SQLite stores no SQL for its automatic indexes, so a null adds an empty line.
    out += std::string(sql ? sql : "") + "\n";
    std::string n = name ? name : "";
    if (sql && std::string(sql).rfind("CREATE TABLE", 0) == 0) tables.push_back(n);
  });
  for (const std::string& t : tables) {
    out += "== " + t + "\n";
    // A fixed row order keeps two dumps of the same data identical.
    each("SELECT * FROM \"" + t + "\" ORDER BY rowid", [&](sqlite3_stmt* st) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* v = sqlite3_column_text(st, c);
        out += (c ? "\t" : "") + std::string(v ? reinterpret_cast<const char*>(v) : "<null>");
      }
      out += "\n";
    });
  }
  return out;
}

std::string GlobalCommand::TextColumn(int32_t id, const std::string& column) {
  return ValueText::TextOf(p.Scalar("SELECT \"" + column + "\" FROM TidxTexts WHERE ID = ?1", {id}));
}

std::vector<std::string> GlobalCommand::Column(const std::string& section, const std::string& text,
                                               const std::string& field) {
  std::vector<std::string> out;
  vb::Variant records = cGl.DefinitionFromCSVToArray(std::string_view(section), std::string_view(text));
  if (!records.IsArray()) return out;
  for (const vb::Variant& r : records.AsArray().Data()) {
    std::string value;
    out.push_back(cGl.GetParameterValue(r, field, value) ? value : "<none>");
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace global_command
