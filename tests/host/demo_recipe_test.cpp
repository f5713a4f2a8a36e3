// The demo catalogue made from its recipe holds every text as the recipe gives it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/stored_text.h"
#include "zvstudio_fixture.h"

namespace fs = std::filesystem;

namespace {

using zvstudio_test::Zvstudio;

// Splits at each " | ", so "a | b" gives "a" and "b": the bar is found at 1 and the next field
// starts at 4. An empty line gives one empty field, never an empty list.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t bar = line.find(" | ", start);
    out.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 3;
  }
}

// The texts of a language column for texts of that name, read back as Unicode.
std::vector<std::string> StoredTexts(sqlite3* db, const std::string& name, const std::string& lcid) {
  std::vector<std::string> out;
  // A column name cannot be a bound parameter, so the language goes into the statement text; only
  // the name is bound.
  std::string sql = "SELECT \"L" + lcid + "\" FROM TidxTexts WHERE Name = ?";
  sqlite3_stmt* st = nullptr;
  // A statement that does not prepare gives an empty list, which the test then reports as a text
  // not found.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    // Null is read as an empty text.
    out.push_back(
        win::StoredToUnicode(t ? reinterpret_cast<const char*>(t) : "", std::stoi(lcid), win::NoCodePage::KeepText));
  }
  sqlite3_finalize(st);
  return out;
}

// A text the language's code page cannot store would come back with "?" in its place.
TEST_F(Zvstudio, DemoTextsReadBackAsTheRecipeGivesThemInEveryLanguage) {
  fs::path recipe = binary_.parent_path().parent_path() / "share" / "zvindextexteditor" / "demo" / "demo_project.txt";
  ASSERT_TRUE(fs::exists(recipe)) << recipe;
  ASSERT_EQ(Studio("new Demo.zvs --demo").status, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir_ / "Demo.zvs").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::ifstream in(recipe);
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = Fields(line);
    // Field 2 is the name looked up, and the translations start at field 5.
    if (f.size() < 6 || f[0] != "text") continue;
    for (size_t i = 5; i < f.size(); ++i) {
      // Only the first "=" separates, so "1033=a=b" gives the text "a=b".
      size_t eq = f[i].find('=');
      ASSERT_NE(eq, std::string::npos) << line;
      std::string lcid = f[i].substr(0, eq), text = f[i].substr(eq + 1);
      std::vector<std::string> stored = StoredTexts(db, f[2], lcid);
      // Several rows may share a name, so a match in any of them is enough.
      EXPECT_TRUE(std::find(stored.begin(), stored.end(), text) != stored.end())
          << f[2] << " in " << lcid << ": recipe '" << text << "', stored '" << (stored.empty() ? "" : stored[0])
          << "'";
      ++checked;
    }
  }
  sqlite3_close_v2(db);
  // Without this, a recipe with no matching lines would pass unchecked.
  EXPECT_GT(checked, 20);
}

}  // namespace
