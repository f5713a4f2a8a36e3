// The translator command on an editor in a studio: the grid's pending edit and the exchange.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "editor_studio.h"
#include "translator/fexport_to_translator_db.h"
#include "translator/freimport_from_translator_db.h"
#include "translator/mtranslator_db.h"

namespace {

// The exchange file is checked and changed here through a plain SQLite connection, so the tests
// see what the commands really wrote and not what the editor remembers.
class TranslatorCommand : public fixture::EditorStudio {
 protected:
  // The grid's text of a row's language, by the row's name.
  std::string GridText(const std::string& name, const std::string& field) {
    ui::Grid& grid = *uc_->tdbI;
    auto names = grid.Column(vb::Variant(fixture::ColumnOf(grid, "Name")));
    auto texts = grid.Column(vb::Variant(fixture::ColumnOf(grid, field)));
    // The first row with the name wins. A name that is not shown gives "<no row>", which makes a
    // failed comparison readable.
    for (int32_t row = 0; row < grid.RowCount(); ++row)
      if (names->CellText(grid.RowBookmark(row)) == name) return texts->CellText(grid.RowBookmark(row));
    return "<no row>";
  }
  void Run(int16_t index) { uc_->mnuTranslatorFunc(index); }
  // The connection is closed before returning, so the change is complete in the file when the next
  // command opens it.
  static void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

TEST_F(TranslatorCommand, ExportsWhatTheGridHoldsAndShowsTheTranslationsReadBack) {
  OpenGroup();
  const std::string file = MTranslatorDB::ProposedTranslatorDBName(project_.Path());
  Type(0, "L1033", "typed");  // not yet written when the command comes
  // The script is queued before the command runs, because it has to be waiting when the form comes
  // up.
  ui::QueueFormScript<FExportToTranslatorDB>([](FExportToTranslatorDB& f) {
    f.lvwTargetLanguages()->UserCheck("L1033", true);
    f.cmdOk()->UserClick();
  });
  Run(0);
  // This check must come before sqlite3_open, which would create a missing file and turn a failed
  // export into a confusing "no such table".
  ASSERT_TRUE(std::filesystem::exists(file)) << win::ModalService::Current().LogText();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM TidxTexts WHERE L1033 = 'typed'", -1, &st, nullptr);
  sqlite3_step(st);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(db);

  // "Stop" is the text that was not typed into, so "Halt" can reach the project by way of the file
  // alone.
  Sql(file, "UPDATE TidxTexts SET L1033 = 'Halt' WHERE Name = 'Stop'");
  ui::QueueFormScript<FReimportFromTranslatorDB>([](FReimportFromTranslatorDB& f) {
    f.lvwTargetLanguages()->UserCheck("L1033", true);
    f.cmdOk()->UserClick();
  });
  Run(1);
  EXPECT_EQ(StoredText(second_, 1033), "Halt");
  EXPECT_EQ(GridText("Stop", "L1033"), "Halt");
}

}  // namespace
