// The editor's grids driven through the studio host as a person does: texts in German and
// Russian, a font and a font class edited, the language columns reordered, all seen again after
// reopening; a text that does not fit marked; texts dragged onto another group.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/win/stored_text.h"
#include "zvstudio_fixture.h"

namespace {

using zvstudio_test::Outcome;
using zvstudio_test::Zvstudio;

std::string Text(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string v = "(none)";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
      v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return v;
}

const char* const kOpenPlant = "dblclick IDX0\nexpand IDX0\nexpand IDXU1/0/0/0\nclick IDXU2/0/1/1\n";

TEST_F(Zvstudio, GridEditsAndColumnOrderAreSeenAgainAfterReopening) {
  ASSERT_EQ(Studio("new Demo.zvs --languages 1031,1033,1049 --demo").status, 0);
  const std::string longText = "Die Kläranlage Nord ist eine sehr große Anlage mit vielen Becken und Pumpen";
  Script("edit.txt", std::string(kOpenPlant) +
                         "cell 0 L1031\nenter \"Kläranlage Süd\"\n"
                         "cell 0 L1049\nenter \"Очистные сооружения Юг\"\n"
                         "order L1049 0\n"
                         "click IXFT\ncell 1 Size\nenter 16\n"
                         "click IXFC\nchoose 0 L1033 Title\n"
                         "click IDXU2/0/1/1\ntool mnuOptionShowTextLengthErrors\n"
                         "cell 0 Description\nenter \"" +
                         longText + "\"\ncell 0 L1031\nenter \"" + longText + "\"\ncell 0 Name\nwindows\nterminate\n");
  Outcome r = Studio("open Demo.zvs --script edit.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // A text too long for its label is marked where a person looks at the grid.
  EXPECT_NE(r.out.find(longText + " #"), std::string::npos) << r.out;
  // The column moved to the front stays in view, before the hidden ID column that the view started at.
  EXPECT_NE(r.out.find("|| Russisch (Russland)(1049) | Deutsch (Deutschland)(1031)"), std::string::npos) << r.out;
  const auto file = dir_ / "Demo.zvs";
  EXPECT_EQ(Text(file, "SELECT L1049 FROM TidxTexts WHERE Name = 'PlantTitle'"),
            win::UnicodeToStored("Очистные сооружения Юг", 1049, win::NoCodePage::KeepText));
  EXPECT_EQ(Text(file, "SELECT Size FROM TidxFonts WHERE Name = 'Title'"), "16");
  EXPECT_EQ(
      Text(file, "SELECT f.Name FROM TidxFontClasses c JOIN TidxFonts f ON f.ID = c.L1033 WHERE c.Name = 'Buttons'"),
      "Title");

  Script("look.txt", std::string(kOpenPlant) + "grid\nclick IXFC\ngrid\n");
  Outcome again = Studio("open Demo.zvs --script look.txt");
  EXPECT_EQ(again.err, "");
  // The Russian column first, the texts as typed, the font class with its new font.
  EXPECT_NE(again.out.find("|| Russisch (Russland)(1049) | Deutsch (Deutschland)(1031)"), std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("Очистные сооружения Юг"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find(longText), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("| Buttons  || Standard                    | Title"), std::string::npos) << again.out;
}

TEST_F(Zvstudio, CarelessGridInputIsToldAndChangesNothing) {
  ASSERT_EQ(Studio("new Demo.zvs --languages 1031,1033,1049 --demo").status, 0);
  const auto file = dir_ / "Demo.zvs";
  const std::string before = Text(file, "SELECT Name || '|' || L1049 || '|' || ParentID FROM TidxTexts WHERE ID = 1");
  Script("careless.txt", std::string(kOpenPlant) +
                             "cell 0 Name\nenter \"Plant.Title\"\ngridkey Escape\ngridkey Escape\n"
                             "cell 0 Name\nenter \"\"\n"
                             "cell 0 L1049\nenter \"ポンプ\"\n"
                             "rows 0\ndrag IXFT\n"
                             "rows 0\ndrag IDXM8/0/1/1\n"
                             "drag NOPE\n"
                             "choose 0 L1031 Nonsense\n"
                             "order Nope 1\n");
  Outcome r = Studio("open Demo.zvs --script careless.txt");
  EXPECT_EQ(r.status, 1) << r.err;  // a command refused on stderr
  EXPECT_NE(r.out.find("'.'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Namensfeld"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"ポンプ\" cannot be stored"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not taken by IXFT"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("nur in eine Benutzertextgruppe"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("drag: there is no node 'NOPE'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("choose: the list of L1031 has no item 'Nonsense'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("order: say order"), std::string::npos) << r.err;
  EXPECT_EQ(Text(file, "SELECT Name || '|' || L1049 || '|' || ParentID FROM TidxTexts WHERE ID = 1"), before);
}

// A cell out of view (a row further down, a column beyond a narrow window's edge) is scrolled into
// view and takes what is typed next; before, the click missed and the typing went into the cell
// that was current, another text.
TEST_F(Zvstudio, ACellOutOfViewIsScrolledToAndTakesTheTyping) {
  ASSERT_EQ(Studio("new A.zvs --languages 1031,1033").status, 0);
  const auto file = dir_ / "A.zvs";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 89) "
                         "INSERT INTO TidxTexts (ParentID, Name, L1033) SELECT 1, 'T' || i, 'old' FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  Script("s.txt",
         "expand IDX0\nclick IDXU1/0/0/0\ndblclick IDX0\n"
         "cell 0 L1033\nenter first\ncell 70 L1033\nenter far\n"
         "resize 300 600\ncell 0 Name\ncell 5 L1033\nenter narrow\n");
  Outcome r = Studio("open A.zvs --script s.txt");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.find("the grid kept its cell"), std::string::npos) << r.out;
  EXPECT_EQ(Text(file, "SELECT group_concat(Name || '=' || L1033) FROM TidxTexts WHERE L1033 <> 'old'"),
            "T10=first,T15=narrow,T80=far");
}

TEST_F(Zvstudio, TextsDraggedOntoAGroupMoveThere) {
  ASSERT_EQ(Studio("new Demo.zvs --languages 1031,1033 --demo").status, 0);
  Script("drag.txt", std::string(kOpenPlant) + "rows 0\ndrag IDXU1/0/0/0\ngrid\n");
  Outcome r = Studio("open Demo.zvs --script drag.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("dropped on IDXU1/0/0/0"), std::string::npos) << r.out;
  EXPECT_EQ(Text(dir_ / "Demo.zvs", "SELECT ParentID FROM TidxTexts WHERE Name = 'PlantTitle'"), "1");
}

}  // namespace

TEST_F(Zvstudio, AFontClassWithoutAFontShowsAnEmptyCellUntilOneIsChosen) {
  ASSERT_EQ(Studio("new Demo.zvs --languages 1031,1033 --demo").status, 0);
  Script("class.txt", std::string(kOpenPlant) +
                          "click IXFC\ntool mnuFontClass mnuFontClassNew\ngrid tdbFC\n"
                          "choose 2 L1033 Title\ngrid tdbFC\n");
  Outcome r = Studio("open Demo.zvs --script class.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  const auto row = [&](size_t from) {
    const size_t at = r.out.find("| Fontklasse3 ||", from);
    return at == std::string::npos ? std::string() : r.out.substr(at, r.out.find('\n', at) - at);
  };
  const std::string made = row(0);
  ASSERT_FALSE(made.empty()) << r.out;
  // The new class stores 0 (no font) in each language: nothing is shown for it.
  EXPECT_EQ(made.find_first_not_of(" |", made.find("||")), std::string::npos) << made;
  const std::string chosen = row(r.out.find(made) + made.size());
  EXPECT_NE(chosen.find("Title"), std::string::npos) << r.out;
  EXPECT_EQ(Text(dir_ / "Demo.zvs", "SELECT L1031 FROM TidxFontClasses WHERE Name = 'Fontklasse3'"), "0");
  EXPECT_EQ(
      Text(dir_ / "Demo.zvs",
           "SELECT f.Name FROM TidxFontClasses c JOIN TidxFonts f ON f.ID = c.L1033 WHERE c.Name = 'Fontklasse3'"),
      "Title");
}

// The text-flags window (Ctrl+F in the texts' grid) stands beside the editor: it is seen in
// "windows", follows the current cell, and its marks set and clear the flags of the current text
// in the current column's language.
TEST_F(Zvstudio, TextFlagsAreSetAndClearedPerLanguageInTheTextFlagsWindow) {
  ASSERT_EQ(Studio("new Demo.zvs --languages 1031,1033 --demo").status, 0);
  const auto file = dir_ / "Demo.zvs";
  const auto flags = [&](const char* column) {
    return Text(file, std::string("SELECT f.") + column +
                          " FROM TidxTextFlags f JOIN TidxTexts t ON t.ID = f.TextID WHERE t.Name = 'PlantTitle'");
  };
  Script("flags.txt", std::string(kOpenPlant) +
                          "cell 0 L1033\ngridkey F 2\nwindows\n"
                          "check lvw DC\ncheck lvw ENE\n"
                          "cell 0 L1031\ncheck lvw TL\n"
                          "cell 0 L1033\nshow\n"
                          "uncheck lvw DC\ncheck lvw NOPE\nclose\nwindows\ncheck lvw E\n");
  Outcome r = Studio("open Demo.zvs --script flags.txt");
  EXPECT_EQ(r.status, 1);  // the two refused steps
  EXPECT_EQ(r.err,
            "zvstudio: check: 'lvw' has no item 'NOPE'\n"
            "zvstudio: check: no window of the editor is open\n");
  const size_t seen = r.out.find("Form FTextFlags \"Textmarkierungen\"");
  ASSERT_NE(seen, std::string::npos) << r.out;
  EXPECT_LT(r.out.rfind("Grid tdbI", seen), seen) << "listed after the editor window";
  // Back in English the marks set there are shown, the German one is not.
  const size_t back = r.out.find("Form FTextFlags", seen + 1);
  ASSERT_NE(back, std::string::npos) << r.out;
  const std::string marks = r.out.substr(back, r.out.find("{ENE}", back) - back);
  EXPECT_NE(marks.find("[x] \"fertig übersetzt\" {DC}"), std::string::npos) << marks;
  EXPECT_NE(marks.find("[ ] \"Textlängenfehler Übersetzer\" {TL}"), std::string::npos) << marks;
  EXPECT_NE(r.out.find("[x] \"Nicht exportieren\" {ENE}", back), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "Form FTextFlags"), 2) << "closed, it is no longer listed\n" << r.out;
  EXPECT_EQ(flags("L1033"), "64");  // ENE; DC cleared again
  EXPECT_EQ(flags("L1031"), "4");   // TL

  // Where the level locks the language columns (below 2 for a language open to the tool box), their
  // flags are locked too.
  Script("locked.txt",
         std::string("level 1\n") + kOpenPlant + "cell 0 L1031\ngridkey F 2\ncell 0 L1033\nshow\n" + "check lvw TU\n");
  Outcome locked = Studio("open Demo.zvs --script locked.txt");
  EXPECT_EQ(locked.err, "");
  EXPECT_NE(locked.out.find("[x] \"Nicht exportieren\" {ENE} ghosted"), std::string::npos) << locked.out;
  EXPECT_NE(locked.out.find("the window kept the mark of 'TU'"), std::string::npos) << locked.out;
  EXPECT_EQ(flags("L1033"), "64");

  // The window ends with the editor: no mark is left to tick that would reach nothing.
  Script("ended.txt", std::string(kOpenPlant) + "cell 0 L1033\ngridkey F 2\nterminate\nwindows\ncheck lvw DC\n");
  Outcome ended = Studio("open Demo.zvs --script ended.txt");
  EXPECT_NE(ended.out.find("terminated (0)\n(no windows)\n"), std::string::npos) << ended.out;
  EXPECT_EQ(ended.err, "zvstudio: check: no window of the editor is open\n");
  EXPECT_EQ(flags("L1033"), "64");
}
