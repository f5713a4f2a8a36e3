// The editor's commands run through the studio as a person runs them: menus opened and their
// entries clicked, dialogs filled in and confirmed, message boxes answered.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "zvstudio_fixture.h"

namespace {

using zvstudio_test::Outcome;
using zvstudio_test::Zvstudio;

// The first column of the first row of a query on the project file ("" without a row).
std::string Query(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      out = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

void Exec(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* why = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &why), SQLITE_OK) << (why ? why : "");
  sqlite3_free(why);
  sqlite3_close(db);
}

TEST_F(Zvstudio, GroupsTextsLanguagesAndTheTextLengthCheckThroughTheMenus) {
  ASSERT_EQ(Studio("new Plant.zvs --languages 1031,1033").status, 0);
  // A control that shows the first text the session makes, so that the check has work.
  Exec((dir_ / "Plant.zvs").string(),
       "INSERT INTO TidxForms (Name) VALUES ('Main');"
       "INSERT INTO TidxControls (ParentID, Name, ClientWidth, ClientHeight, FontClassID) "
       "VALUES (1, 'Label1', 1000, 300, 0);"
       "INSERT INTO TidxConnections (TextID, ControlID) VALUES (1, 1);");
  Script("s.txt",
         // A group with two texts below the user texts.
         "click IDX0\n"
         "dblclick IDX0\n"
         "expand IDX0\n"
         "click IDXU1/0/0/0\n"
         "tool mnuIndexGroup mnuIndexGroupNew\n"
         "tool mnuIndextext mnuIndextextNew\n"
         "tool mnuIndextext mnuIndextextNew\n"
         "grid\n"
         // Copied and pasted beside itself, then the copy renamed in the group dialog.
         "tool mnuIndexGroup mnuIndexGroupCopy\n"
         "click IDXU1/0/0/0\n"
         "tool mnuIndexGroup mnuIndexGroupPaste\n"
         "click IDXU3/0/1/1\n"
         "tool mnuIndexGroup mnuIndexGroupEdit\n"
         "set TxtName Pumpen\n"
         "press cmdOk\n"
         "tree\n"
         // A language added in the language dialog shows its column; then it goes again.
         "tool mnuLanguage mnuLanguageNew\n"
         "set cmbLanguage Russisch (Russland) (1049)\n"
         "press cmdOk\n"
         "grid\n"
         "header L1049\n"
         "answer yes\n"
         "tool mnuLanguage mnuLanguageDelete\n"
         "grid\n"
         // The text-length check shows its report window.
         "tool mnuExtra mnuExtraCheckTextLengths\n"
         "close\n"
         // The copy goes after the question is answered.
         "answer ok\n"
         "tool mnuIndexGroup mnuIndexGroupDelete\n"
         "tree\n"
         "messages\n");
  Outcome r = Studio("open Plant.zvs --script s.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << r.out;
  const std::string file = (dir_ / "Plant.zvs").string();
  // Both groups hold the two texts; the copy was renamed, and then deleted with its texts.
  EXPECT_EQ(Query(file, "SELECT COUNT(*) FROM TidxGroups WHERE Name = 'Neue IndextextGruppe'"), "1");
  EXPECT_EQ(Query(file, "SELECT COUNT(*) FROM TidxGroups WHERE Name = 'Pumpen'"), "0");
  EXPECT_EQ(Query(file, "SELECT COUNT(*) FROM TidxTexts"), "2");
  EXPECT_NE(r.out.find("| Idx1 ||"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("| Idx2 ||"), std::string::npos) << r.out;
  const size_t renamed = r.out.find("Pumpen <IDXU3/0/1/1>");
  EXPECT_NE(renamed, std::string::npos) << r.out;
  // The new language's column came and went with the language.
  EXPECT_EQ(Count(r.out, "Russisch (Russland)(1049)"), 1) << r.out;
  EXPECT_EQ(Query(file, "SELECT COUNT(*) FROM TcfgLanguages WHERE LCID = 1049"), "0");
  EXPECT_NE(r.out.find("Wollen Sie wirklich die Sprache"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("window [Textprüfung]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MessageBox [ZVIndextextEditor] Sie beabsichtigen, 1 Gruppen und 2 Items zu löschen? -> OK"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Pumpen <IDXU3/0/1/1>", renamed + 1), std::string::npos) << r.out;
}

TEST_F(Zvstudio, AFontOfSeveralWordsIsChosenInTheFontDialog) {
  ASSERT_EQ(Studio("new Plant.zvs --languages 1031,1033").status, 0);
  Script("s.txt",
         "dblclick IDX0\n"
         "expand IDX0\n"
         "click IXFT\n"
         "font Times New Roman 12 bold\n"
         "tool mnuFont mnuFontNew\n"
         "font MS Gothic 9 italic\n"
         "tool mnuFont mnuFontNew\n");
  Outcome r = Studio("open Plant.zvs --script s.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << r.out;
  const std::string file = (dir_ / "Plant.zvs").string();
  EXPECT_EQ(Query(file, "SELECT FontName || '|' || Size || '|' || Weight || '|' || Italic FROM TidxFonts WHERE ID = 1"),
            "Times New Roman|12|700|0");
  EXPECT_EQ(Query(file, "SELECT FontName || '|' || Size || '|' || Weight || '|' || Italic FROM TidxFonts WHERE ID = 2"),
            "MS Gothic|9|400|-1");
}

TEST_F(Zvstudio, HelpRequestsSayWhichPageOpens) {
  ASSERT_EQ(Studio("new Plant.zvs --languages 1031,1033").status, 0);
  Script("s.txt",
         "dblclick IDX0\n"
         "expand IDX0\n"
         "click IDXU1/0/0/0\n"
         "tool mnuExtra mnuOptionOption\n"
         "press cmdHelp\n"
         "press cmdCancel\n"
         "key IDX0 112\n");  // F1 on the editor's node
  Outcome r = Studio("open Plant.zvs --script s.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  const size_t options = r.out.find("help [context 10037] opens ");
  ASSERT_NE(options, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("options_dialog.html", options), std::string::npos) << r.out;
  const size_t editor = r.out.find("help [context 10001] opens ");
  ASSERT_NE(editor, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("editor.html", editor), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "help ["), 2) << r.out;
}

TEST_F(Zvstudio, MenuEntriesThatAreNotOfferedAreRefusedInOneLine) {
  ASSERT_EQ(Studio("new Plant.zvs --languages 1031,1033").status, 0);
  Script("s.txt",
         "tool mnuIndexGroup mnuIndexGroupNew\n"
         "click IDX0\n"
         "dblclick IDX0\n"
         "tool mnuIndexGroup mnuIndexGroupPaste\n"
         "tool mnuIndexGroup mnuNothing\n"
         "rows tdbI 7\n"
         "header tdbI L9999\n"
         "font Arial big\n");
  Outcome r = Studio("open Plant.zvs --script s.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tool: the editor window is not shown"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("tool: 'mnuIndexGroupPaste' is not offered here"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("tool: the editor has no tool 'mnuNothing'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("rows: the grid has 0 rows"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("header: the grid shows no column 'L9999'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("font: say font NAME SIZE"), std::string::npos) << r.err;
  EXPECT_EQ(Query((dir_ / "Plant.zvs").string(), "SELECT COUNT(*) FROM TidxGroups"), "1");
}

}  // namespace

// The options dialog's pages and column lists worked as a person does: a tab turned, entries
// selected by text or number and moved with the list buttons; OK shows the texts' grid in the new
// order, which the editor keeps for the next start.
TEST_F(Zvstudio, TheOptionsDialogsColumnListsChooseAndOrderTheGridsColumns) {
  ASSERT_EQ(Studio("new Demo.zvs --languages 1031,1033 --demo").status, 0);
  const std::string open = "dblclick IDX0\nexpand IDX0\nexpand IDXU1/0/0/0\nclick IDXU2/0/1/1\n";
  Script("s.txt", open +
                      "tool mnuExtra mnuOptionOption\n"
                      "select tabConfig Indextexttabelle\n"
                      "select lstIdxTextColChoosed Beschreibung\n"
                      "press tbrIdxTextCol btnDel\n"
                      "select lstIdxTextColChoosed 1\n"
                      "press tbrIdxTextCol btnUp\n"
                      "show\n"
                      "press tbrIdxTextCol\n"
                      "press tbrIdxTextCol btnNope\n"
                      "select lstIdxTextColChoosed Nope\n"
                      "select lstIdxTextColChoosed 7\n"
                      "select cmdOk 1\n"
                      "press cmdOk\n"
                      "windows\n");
  Outcome r = Studio("open Demo.zvs --script s.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zvstudio: press: 'tbrIdxTextCol' is a tool bar: say press tbrIdxTextCol BUTTON\n"
            "zvstudio: press: 'tbrIdxTextCol' has no button 'btnNope'\n"
            "zvstudio: select: 'lstIdxTextColChoosed' has no entry 'Nope'\n"
            "zvstudio: select: 'lstIdxTextColChoosed' has no entry '7'\n"
            "zvstudio: select: 'cmdOk' is no list box, combo box or tab control\n");
  // The page as the person left it: the description available, English first and selected.
  EXPECT_NE(r.out.find("    Page 1 \"Indextexttabelle\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ListBox lstIdxTextColExist\n          \"Beschreibung\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ListBox lstIdxTextColChoosed\n        > \"Englisch (Vereinigte Staaten)(1033)\""),
            std::string::npos)
      << r.out;
  const char* const header = "     | Name       || Englisch (Vereinigte Staaten)(1033) | Deutsch (Deutschland)(1031)\n";
  EXPECT_NE(r.out.find(header), std::string::npos) << r.out;

  Script("again.txt", open + "windows\n");
  Outcome again = Studio("open Demo.zvs --script again.txt");
  EXPECT_EQ(again.err, "");
  EXPECT_NE(again.out.find(header), std::string::npos) << again.out;
}
