// The re-import from a translator database: the flag table, the text forms, the rows it skips and
// the files it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "support/fault_loop.h"
#include "translator/fexport_to_translator_db.h"
#include "translator/freimport_from_translator_db.h"
#include "translator/mexport_to_translator_db.h"
#include "translator/mreimport_from_translator_db.h"
#include "translator/mtranslator_db.h"
#include "translator_fixture.h"

namespace translator_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Exports a small project through the export dialog, edits the resulting file or the project with
// SQL, re-imports through the second dialog, and compares texts, flags, pending entries and
// messages. The fixture holds one project and the path its export goes to. Tests call Export
// first, then make their edits, then call Reimport, since only a text whose project flags carry E
// takes the file's translation. Each dialog script is queued before the call that opens the
// dialog. The expected flag values are sums of these bits, so 49 is E + DU + DC. The refusal tests
// also check that the translator file keeps its bytes.
constexpr int32_t E = CIdxTextFlags::E, R = CIdxTextFlags::R, TL = CIdxTextFlags::TL, TU = CIdxTextFlags::TU,
                  DU = CIdxTextFlags::DU, DC = CIdxTextFlags::DC;

// The same string serves as the column name in TidxTexts and TidxTextFlags and as the item key in
// the language lists: 1033 gives "L1033".
std::string Key(int32_t lcid) { return "L" + std::to_string(lcid); }

// A project in German with English and Russian, exported for both targets from German.
class ReimportTest : public TranslatorTest {
 protected:
  // Text a has an English text that a re-import can replace; b has German only, so an English text
  // in b can only have come from the file. Neither has Russian. The path in file is the name the
  // dialog proposes, which Export relies on because its script types no name.
  ReimportTest() : p({1031, 1033, 1049}) {
    group = p.Group("Alarms");
    a = p.Text(group, "A", {{1031, "Anfang"}, {1033, "old"}});
    b = p.Text(group, "B", {{1031, "Bitte"}});
    p.Close();
    file = MTranslatorDB::ProposedTranslatorDBName(p.Path());
  }

  // Runs the whole export with both target languages. The source language is left as the dialog
  // preselects it. A second call in the same test writes over the first file, so edits made to
  // that file before are gone.
  void Export(bool unicode) {
    ui::QueueFormScript<FExportToTranslatorDB>([unicode](FExportToTranslatorDB& f) {
      f.lvwTargetLanguages()->UserCheck("L1033", true);
      f.lvwTargetLanguages()->UserCheck("L1049", true);
      f.optToolbox_Translator(unicode ? 0 : 1)->UserClick();
      f.cmdOk()->UserClick();
    });
    Editor e(p);
    MExportToTranslatorDB::ExportToTranslatorDB(p.Path(), *e.inst);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(std::filesystem::exists(file)) << Log();
  }
  // Re-imports the languages checked in the dialog (all offered ones when none are named).
  void Reimport(std::optional<std::vector<int32_t>> languages = std::nullopt, std::string path = {}) {
    // The script runs later, when the dialog opens, so it captures the path and the languages by
    // value. A given path is set before the list is read, so that the items are those offered for
    // that path.
    ui::QueueFormScript<FReimportFromTranslatorDB>([=](FReimportFromTranslatorDB& f) {
      if (!path.empty()) f.txtDatabaseName()->SetText(path);
      for (const auto& item : f.lvwTargetLanguages()->Items()) {
        // No argument checks every offered language, while an empty vector checks none; the two
        // must stay distinct.
        bool check = !languages;
        if (languages)
          for (int32_t l : *languages) check = check || item->Key() == Key(l);
        if (check) f.lvwTargetLanguages()->UserCheck(item, true);
      }
      f.cmdOk()->UserClick();
    });
    Editor e(p);
    MReimportFromTranslatorDB::ReimportFromTranslatorDB(p.Path(), *e.inst);
  }
  // Sets a value of the project or the file as a statement would.
  void SetFlags(const std::string& path, int32_t text, int32_t lcid, std::optional<int32_t> mask) {
    // A text may have no flag row yet, and the UPDATE below would then change nothing without an
    // error. The row is therefore made first, and only if it is missing.
    Execute(path, "INSERT INTO TidxTextFlags (TextID) SELECT " + std::to_string(text) +
                      " WHERE NOT EXISTS (SELECT 1 FROM TidxTextFlags WHERE TextID = " + std::to_string(text) + ")");
    // An empty mask writes NULL, which the flag table tests apart from 0.
    Execute(path, "UPDATE TidxTextFlags SET " + Key(lcid) + " = " + (mask ? std::to_string(*mask) : "NULL") +
                      " WHERE TextID = " + std::to_string(text));
  }
  std::string Text(const std::string& path, int32_t text, int32_t lcid) {
    return Value(path, "SELECT " + Key(lcid) + " FROM TidxTexts WHERE ID = " + std::to_string(text));
  }
  std::string Flags(int32_t text, int32_t lcid) {
    return Value(p.Path(), "SELECT " + Key(lcid) + " FROM TidxTextFlags WHERE TextID = " + std::to_string(text));
  }
  std::string Log() { return win::ModalService::Current().LogText(); }

  fixture::ProjectBuilder p;
  int32_t group = 0, a = 0, b = 0;
  std::string file;
};

// Only texts flagged E are taken. For them E becomes R, DU is set anew from the source comparison,
// DC stays, and TL and TU come from the file. Thus 49 (E, DU, DC) with the file's 4 (TL) gives 2 +
// 4 + 32 = 38. NULL in the file counts as no flags, so 13 becomes 2. Without E nothing moves: 6
// stays 6, although the file has TU and the source changed.
TEST_F(ReimportTest, TheFlagTable) {
  const struct {
    const char* what;
    int32_t F;                 // project flags before
    std::optional<int32_t> G;  // the file's flags
    bool sourceChanged;
    std::string expected;  // project flags after
  } cases[] = {
      {"finished text", E | DU | DC, TL, false, std::to_string(R | TL | DC)},  // 49 -> 38
      {"changed source", E | TU, 0, true, std::to_string(R | DU)},             // 9 -> 18
      {"no flags in the file", E | TL | TU, std::nullopt, false, std::to_string(R)},
      {"not exported", R | TL, TU, true, std::to_string(R | TL)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Export(false);
    // Set after the export, because the export changes the project's flags itself and would
    // disturb the starting value.
    SetFlags(p.Path(), a, 1033, c.F);
    SetFlags(file, a, 1033, c.G);
    Execute(file, "UPDATE TidxTexts SET L1033 = 'Beginning' WHERE ID = " + std::to_string(a));
    // Changed in the project only, so the file still holds "Anfang" and the comparison of the two
    // sources finds a difference.
    if (c.sourceChanged) Execute(p.Path(), "UPDATE TidxTexts SET L1031 = 'Start' WHERE ID = " + std::to_string(a));
    Reimport(std::vector<int32_t>{1033});
    EXPECT_EQ(Flags(a, 1033), c.expected) << Log();
    EXPECT_EQ(Text(p.Path(), a, 1033), (c.F & E) ? "Beginning" : "old");
    // Puts both texts back, so that the next case exports "Anfang" again and "old" can still show
    // that a translation was not taken.
    Execute(p.Path(), "UPDATE TidxTexts SET L1031 = 'Anfang', L1033 = 'old' WHERE ID = " + std::to_string(a));
  }
}

// With NULL on both sides nothing shows that the source stayed the same, so DU is set and the
// result is 2 + 16 = 18.
TEST_F(ReimportTest, BothSourcesNullCountAsChanged) {
  Execute(p.Path(), "UPDATE TidxTexts SET L1031 = NULL WHERE ID = " + std::to_string(b));
  Export(false);
  Execute(file, "UPDATE TidxTexts SET L1033 = 'Please' WHERE ID = " + std::to_string(b));
  Reimport(std::vector<int32_t>{1033});
  EXPECT_EQ(Flags(b, 1033), std::to_string(R | DU));
}

TEST_F(ReimportTest, UntranslatedTextsStayAsTheyAre) {
  Export(false);
  // A translation left Null or emptied never replaces the project's text; its flags stay.
  Execute(file, "UPDATE TidxTexts SET L1033 = NULL WHERE ID = " + std::to_string(a));
  Execute(file, "UPDATE TidxTexts SET L1033 = '' WHERE ID = " + std::to_string(b));
  Reimport(std::vector<int32_t>{1033});
  EXPECT_EQ(Text(p.Path(), a, 1033), "old");
  EXPECT_EQ(Flags(a, 1033), "1");
  // The project never had an English text for b, so it reads as empty here.
  EXPECT_EQ(Text(p.Path(), b, 1033), "");
  EXPECT_EQ(Flags(b, 1033), "1");
}

TEST_F(ReimportTest, ALanguageLeftUntranslatedStaysBesideOneThatComesIn) {
  // A text translated into one language only, beside a text translated into both: the language
  // left out keeps the project's text and flags.
  Execute(p.Path(), "UPDATE TidxTexts SET L1049 = 'alt' WHERE ID = " + std::to_string(a));
  Export(false);
  // Row a brings one language and leaves the other NULL, so one row needs both outcomes: the
  // decision is made for each language, not for each row.
  Execute(file, "UPDATE TidxTexts SET L1033 = 'Beginning', L1049 = NULL WHERE ID = " + std::to_string(a));
  Execute(file, "UPDATE TidxTexts SET L1033 = 'Please', L1049 = 'Pozhaluysta' WHERE ID = " + std::to_string(b));
  Reimport(std::vector<int32_t>{1033, 1049});
  EXPECT_EQ(Text(p.Path(), a, 1033), "Beginning");
  EXPECT_EQ(Flags(a, 1033), std::to_string(R));
  EXPECT_EQ(Text(p.Path(), a, 1049), "alt");
  EXPECT_EQ(Flags(a, 1049), std::to_string(E));
  EXPECT_EQ(Text(p.Path(), b, 1033), "Please");
  EXPECT_EQ(Text(p.Path(), b, 1049), "Pozhaluysta");
  EXPECT_EQ(Flags(b, 1049), std::to_string(R));
}

TEST_F(ReimportTest, TextFormsFollowTheFilesUniCodeEntry) {
  // Unicode in the file: the stored form in the project, and characters 1251 lacks are reported.
  Export(true);
  Execute(file, "UPDATE TidxTexts SET L1049 = 'Да' WHERE ID = " + std::to_string(a));
  Execute(file, "UPDATE TidxTexts SET L1049 = 'Нет – ok ✓' WHERE ID = " + std::to_string(b));
  Reimport(std::vector<int32_t>{1049});
  // Code page 1251 has Д at C4 and а at E0. The stored form holds the characters with those
  // numbers, Ä and à, which are these four bytes in UTF-8.
  EXPECT_EQ(Text(p.Path(), a, 1049), "\xC3\x84\xC3\xA0");
  EXPECT_EQ(Text(p.Path(), b, 1049), "Íåò – ok ?");  // the bytes CD E5 F2 96 of code page 1251
  // Only the check mark is reported: the Cyrillic letters and the dash exist in 1251 and are
  // stored without loss.
  EXPECT_THAT(Log(), HasSubstr("Text ID " + std::to_string(b) + " \"B\", Sprache 1049: \"✓\""));
  // The source texts compared in the same form: unchanged German is no change.
  EXPECT_EQ(Flags(a, 1049), std::to_string(R));
  // Without conversion the file's text comes over character for character.
  Export(false);
  Execute(file, "UPDATE TidxTexts SET L1049 = 'Да' WHERE ID = " + std::to_string(a));
  // Sets the flags to exactly E, whatever the first re-import and second export left, so that the
  // text is taken.
  SetFlags(p.Path(), a, 1049, E);
  Reimport(std::vector<int32_t>{1049});
  EXPECT_EQ(Text(p.Path(), a, 1049), "Да");
}

// The export leaves one pending entry per target, L1033 and L1049. Re-importing Russian removes
// its own entry and must leave the English one.
TEST_F(ReimportTest, PendingEntriesGoOnlyForTheLanguagesReimported) {
  Export(false);
  Reimport(std::vector<int32_t>{1049});
  EXPECT_THAT(Entries(p.Path()), ElementsAre("L1033=L1031"));
  // The file still offers English; with nothing checked nothing changes.
  const std::string before = Dump(p.Path());
  Reimport(std::vector<int32_t>{});
  EXPECT_EQ(Dump(p.Path()), before);
}

// Rows are matched by ID and must also agree in name. One mismatch does not stop the run: b still
// comes in beside the renamed a.
TEST_F(ReimportTest, RowsWhoseNamesDifferAreSkippedAndReported) {
  Export(false);
  int32_t extra = p.Text(group, "Extra", {{1031, "Zusatz"}});  // not in the file
  p.Close();
  // Marks the new text as exported, so that its missing row in the file, not a missing flag, is
  // what keeps it unchanged.
  SetFlags(p.Path(), extra, 1033, E);
  Execute(file, "UPDATE TidxTexts SET Name = 'Renamed', L1033 = 'x' WHERE ID = " + std::to_string(a));
  Execute(file, "UPDATE TidxTexts SET L1033 = 'Please' WHERE ID = " + std::to_string(b));
  Execute(file, "INSERT INTO TidxTexts (ParentID, Name, L1033) VALUES (1, 'OnlyInFile', 'y')");
  Reimport(std::vector<int32_t>{1033});
  EXPECT_EQ(Text(p.Path(), a, 1033), "old");
  EXPECT_EQ(Text(p.Path(), b, 1033), "Please");
  EXPECT_EQ(Flags(extra, 1033), "1");
  EXPECT_THAT(Log(),
              HasSubstr("ID " + std::to_string(a) + ": \"A\" im Projekt, \"Renamed\" in der Übersetzerdatenbank"));
}

// Bad input: a clear message, and the project as it was (entries included).
TEST_F(ReimportTest, RefusedFilesChangeNothing) {
  Export(false);
  // Gives every text a new translation, so a re-import that wrongly went through would show in the
  // project's dump.
  Execute(file, "UPDATE TidxTexts SET L1033 = 'new'");
  const std::string translator = fixture::TempFolder::Read(file);
  const std::string copy = (p.Folder() / "Copy.zvs").string();
  const std::string junk = (p.Folder() / "junk.zvs").string();
  std::ofstream(junk) << "not a database at all, just text";
  fixture::ProjectBuilder other({1031, 1033});
  other.Text(other.RootGroup(), "Foreign", {{1031, "Fremd"}});
  other.Close();
  struct Case {
    const char* what;
    std::function<std::string()> arrange;  // gives the path to re-import from
    const char* message;
  };
  // Starts from a fresh copy each time, so damage from one case does not reach the next and the
  // exported file itself stays as it was.
  auto copyWith = [&](const std::string& sql) {
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    Execute(copy, sql);
    return copy;
  };
  Case cases[] = {
      {"a missing file", [&] { return (p.Folder() / "none.zvs").string(); }, "nicht vorhanden"},
      {"no database", [&] { return junk; }, "kann nicht geöffnet werden"},
      {"the project file", [&] { return p.Path(); }, "Projektdatei"},
      {"a text column missing", [&] { return copyWith("ALTER TABLE TidxTexts DROP COLUMN L1033"); }, "TidxTexts.L1033"},
      {"the source column missing", [&] { return copyWith("ALTER TABLE TidxTexts DROP COLUMN L1031"); },
       "TidxTexts.L1031"},
      {"the flag table missing", [&] { return copyWith("DROP TABLE TidxTextFlags"); }, "TidxTextFlags"},
      {"no texts", [&] { return copyWith("DELETE FROM TidxTexts"); }, "keine Indextexte"},
      {"another project's file",
       [&] {
         std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
         // Keeps the exported file's tables and entries and swaps only the text rows, so the file
         // can be recognised as foreign by its rows alone.
         Execute(copy, "DELETE FROM TidxTexts; ATTACH '" + other.Path() +
                           "' AS o; INSERT INTO TidxTexts (ID, ParentID, Name, L1031, L1033) SELECT ID, ParentID, "
                           "Name, L1031, 'x' FROM o.TidxTexts");
         return copy;
       },
       "gehört nicht zu diesem Projekt"},
      {"a text the project refuses",
       [&] {
         return copyWith(
             "PRAGMA ignore_check_constraints = ON; UPDATE TidxTexts SET L1033 = printf('%.300c', 'x') WHERE ID = " +
             std::to_string(b));
       },
       "kann nicht übernommen werden"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::ModalService::Current().Reset();
    std::string path = c.arrange();
    // Taken after arrange, so that only changes made by the re-import count.
    const std::string before = Dump(p.Path());
    // A copy of the exported file offers its languages as the file does.
    ui::QueueFormScript<FReimportFromTranslatorDB>([&](FReimportFromTranslatorDB& f) {
      f.txtDatabaseName()->SetText(path);
      for (const auto& item : f.lvwTargetLanguages()->Items()) f.lvwTargetLanguages()->UserCheck(item, true);
      f.cmdOk()->UserClick();
      // A refused path leaves the dialog open, and cancelling ends it; a refusal after an accepted
      // OK finds it already closed.
      if (f.IsShown()) f.cmdCancel()->UserClick();
    });
    Editor e(p);
    MReimportFromTranslatorDB::ReimportFromTranslatorDB(p.Path(), *e.inst);
    EXPECT_THAT(Log(), HasSubstr(c.message));
    EXPECT_EQ(Dump(p.Path()), before);
    EXPECT_EQ(fixture::TempFolder::Read(file), translator);
  }
}

// The re-import refused at each of its writes in turn: every time the project stays as it was (its
// texts, flags and pending entries), the file is untouched, and the person is told.
TEST_F(ReimportTest, AReimportRefusedAtAnyWriteChangesNothing) {
  // The edits below give each language one translated text and the file one TL flag, so the run
  // has texts, flags and pending entries to write.
  Export(true);
  Execute(file, "UPDATE TidxTexts SET L1033 = 'Please' WHERE ID = " + std::to_string(b));
  Execute(file, "UPDATE TidxTexts SET L1049 = 'Да' WHERE ID = " + std::to_string(a));
  SetFlags(file, a, 1033, TL);
  const std::string translator = fixture::TempFolder::Read(file);
  fixture::FaultLoop loop(p.Path());
  std::vector<std::string> writes;
  const int refused = loop.Run(
      [&] {
        win::ModalService::Current().ClearLog();
        Reimport();
      },
      [&](const fixture::Refusal& r) {
        writes.push_back(r.write);
        // The refusal must end in the message below and not leave the re-import as an exception.
        EXPECT_FALSE(r.raised) << r;
        EXPECT_THAT(Log(), HasSubstr("Reimportieren der gewählten Datenbankinformationen fehlgeschlagen")) << r;
        EXPECT_EQ(fixture::TempFolder::Read(file), translator) << r;
      });
  // Without a single refusal the checks above would never have run and the test would pass empty;
  // the list below also makes sure that each kind of write was reached.
  EXPECT_GT(refused, 0);
  for (const char* w : {"UPDATE on TidxTexts", "UPDATE on TidxTextFlags", "DELETE on ZVConfigEntries", "COMMIT"})
    EXPECT_THAT(writes, ::testing::Contains(w));
  // The loop ends with a round in which nothing is refused, so from here on the completed
  // re-import is checked. Both languages came in, hence no pending entry is left.
  EXPECT_EQ(Text(p.Path(), b, 1033), "Please");
  EXPECT_EQ(Text(p.Path(), a, 1049), "\xC3\x84\xC3\xA0");
  EXPECT_THAT(Entries(p.Path()), ::testing::IsEmpty());
  EXPECT_EQ(fixture::TempFolder::Read(file), translator);
}

}  // namespace
}  // namespace translator_test
