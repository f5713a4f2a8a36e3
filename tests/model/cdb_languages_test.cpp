/*
 * Runs the project language list against real project files that a builder writes, and checks both
 * what the database holds afterwards and what the user is shown. Most tests take the same path:
 * make a project, open it through a data environment, fill the list, attach listeners, make one
 * change, then read the file back through the builder. The changes work on the database, so
 * several tests make one without filling the list first. Text flags take part only where a test
 * attaches them, because they follow the language events. Failure cases compare a snapshot taken
 * before the change with one taken after it. Dialogs are answered from a queue that has to be
 * filled before the call that opens them.
 */
#include "model/cdb_languages.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "frame/mresources.h"
#include "model/cidx_text_flags.h"
#include "model/flanguage_dialog.h"
#include "model/mfont.h"
#include "model/mkeyboard_layout.h"
#include "platform/db/catalog.h"
#include "platform/db/data_environment.h"
#include "platform/studio/config_table.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/form.h"
#include "platform/vb/conversions.h"
#include "platform/win/keyboard.h"
#include "platform/win/locale.h"
#include "platform/win/msgbox.h"
#include "platform/win/process.h"
#include "support/column_checks.h"
#include "support/project_fixture.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

// Every row of a query, one line per row, columns joined by "|".
std::string Dump(sqlite3* db, const std::string& sql) {
  // Starts as null, so when the prepare fails the loop is skipped and the finalize at the end does
  // nothing. The failed expectation then reports the database's message.
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string out;
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      auto t = sqlite3_column_text(st, i);
      // A NULL field comes back as a null pointer and is written as "<null>", which keeps it apart
      // from an empty text. A row of 1031 and NULL gives "1031|<null>".
      out += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "<null>");
    }
    out += "\n";
  }
  sqlite3_finalize(st);
  return out;
}

// The schema and the language rows: what a failed change must leave as it was.
std::string Snapshot(fixture::ProjectBuilder& p) {
  // Sorting by name keeps the result independent of the order in which SQLite lists its tables.
  // The stored CREATE text is included, so a changed type or default shows up as a difference.
  std::string s = Dump(p.Raw(), "SELECT type, name, sql FROM sqlite_master ORDER BY name");
  s += Dump(p.Raw(), "SELECT * FROM TcfgLanguages ORDER BY LCID");
  // Adds the two column properties read through the catalog, giving lines such as "TidxTexts.L1031
  // uc zl". Rows of TidxTexts and TidxTextFlags are not part of the snapshot, so a test that cares
  // about texts or flags has to read them itself.
  db::Catalog cat(p.Raw());
  for (auto& t : cat.Tables())
    for (auto& c : cat.Columns(t))
      s += t + "." + c.name + (c.unicodeCompression ? " uc" : "") + (c.allowZeroLength ? " zl" : "") + "\n";
  return s;
}

// Another process reading the project file: while it keeps its read transaction open, no change
// of this process can commit.
class OtherReader {
 public:
  explicit OtherReader(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // BEGIN alone takes no lock in SQLite; the SELECT is what starts the read. The shared lock
    // then lasts until the connection closes, since the transaction is never ended here.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~OtherReader() { Release(); }
  // Two copies would close the same handle twice.
  OtherReader(const OtherReader&) = delete;
  OtherReader& operator=(const OtherReader&) = delete;
  // May be called more than once: the handle is set to null after closing, so the destructor finds
  // nothing left to do. Closing the connection also ends its open transaction and frees the file.
  void Release() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Answers false both for a table that does not exist and for a table without the column, so a
// false result alone does not prove that the table is there.
bool HasColumn(fixture::ProjectBuilder& p, const std::string& table, const std::string& column) {
  db::Catalog cat(p.Raw());
  auto t = cat.FindTable(table);
  return t && cat.FindColumn(*t, column).has_value();
}

// Holds one project, its data environment, the language list and the text flags for a test. The
// members are public because the functions in the case tables reach them through a Languages
// reference, which protected access would not allow from a derived test class.
class Languages : public ::testing::Test {
 public:
  // Display names depend on the user interface language, so it is fixed here; expectations such as
  // "German (Germany)" rely on it.
  void SetUp() override {
    MResources::InitResources(1033);
    win::SetUserInterfaceLanguage(1033);
  }
  // The flags work on the data environment's connection, so they end before it closes. The
  // environment is null in tests that never open a project. The remaining resets undo process-wide
  // settings that would otherwise reach the next test. Terminate also runs after tests that called
  // it already or never attached the flags.
  void TearDown() override {
    flags.Terminate();
    if (de) de->Close();
    MResources::Reset();
    win::ResetLocaleSettings();
    win::ResetKeyboardLayouts();
    win::ResetProcesses();
    MKeyboardLayout::ResetStartKeyboardLayout();
  }

  // Replaces the project of an earlier round, so tests that loop over cases start each one from a
  // new file. A loop that opened a data environment closes it before coming back here.
  void Make(std::vector<int32_t> lcids = {1031, 1033}, fixture::ProjectOptions options = {}) {
    p = std::make_unique<fixture::ProjectBuilder>(std::move(lcids), std::move(options));
  }
  // Closes the builder before the environment opens the same file. Tests go on to use the builder
  // after this, to read back what a change stored.
  void Open() {
    p->Close();
    de = db::DataEnvironment::Create();
    de->Open(p->ConnectionString());
  }
  // Needs Open first, as the recordsets come from the data environment. Call it again after a
  // change to see the new set of languages.
  void InitList() { langs.Init(de->rsIdxTexts(), de->rsTLanguages(), ""); }
  // Records the events, as "+L1049", "-L1049", "L1033>L1036".
  void Listen() {
    // The subscriptions are kept in subs because clearing that vector is how a test detaches its
    // listeners. A second call without clearing would record each event twice.
    subs.push_back(langs.LanguageAdded.Add([this](const std::string& c) { events.push_back("+" + c); }));
    subs.push_back(langs.LanguageDeleted.Add([this](const std::string& c) { events.push_back("-" + c); }));
    subs.push_back(langs.LanguageRenamed.Add(
        [this](const std::string& a, const std::string& b) { events.push_back(a + ">" + b); }));
  }
  // The editor's text flags on the open project, following the language events (after Open).
  void FollowWithFlags() {
    // The list is the fixture's own; the flags only borrow it.
    std::shared_ptr<CDBLanguages> borrowed(std::shared_ptr<CDBLanguages>(), &langs);
    // The pointer is built from an empty shared_ptr, so it has no owner count, and letting go of
    // it never deletes the list. It stays valid because langs is declared before flags and is
    // therefore destroyed after it.
    flags.Initialize(borrowed, nullptr, de->Connection());
    flags.UpdateTableStruct();
  }
  // Leaves out other kinds of modal window in the log. The log keeps growing until it is reset, so
  // tests that count boxes in a loop reset it in each round.
  std::vector<win::ModalRecord> Boxes() const {
    std::vector<win::ModalRecord> out;
    for (auto& r : win::ModalService::Current().Log())
      if (r.kind == win::ModalKind::MessageBox) out.push_back(r);
    return out;
  }
  // Acts inside the next language dialog.
  void InDialog(std::function<void(FLanguageDialog&)> act) {
    // The action is captured by value because it runs later, when the dialog opens, after this
    // function has returned. OK and Cancel both end with the same 0: the button clicked inside the
    // action decides the outcome, not the returned number.
    win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [act](win::ModalRequest& r) {
      auto* dlg = dynamic_cast<FLanguageDialog*>(r.subject.get());
      EXPECT_NE(dlg, nullptr);
      // A window of another kind fails the expectation above and skips the action, so the test
      // reports it instead of using a null pointer.
      if (dlg) act(*dlg);
      return 0;
    });
  }
  // Searches by the locale ID stored with each entry, as the position depends on which locales are
  // offered. Answers -1 when the locale is not in the list.
  static int32_t IndexOfLCID(ui::ComboBox& combo, int32_t lcid) {
    for (int32_t i = 0; i < combo.ListCount(); ++i)
      if (combo.ItemData(i) == lcid) return i;
    return -1;
  }

  win::ModalScope modal;
  std::unique_ptr<fixture::ProjectBuilder> p;
  db::DataEnvironmentPtr de;
  // Declaration order matters from here on: members are destroyed in reverse, so the subscriptions
  // go first, then the events they write to, then the flags, and the list last of these.
  CDBLanguages langs;
  CIdxTextFlags flags;
  std::vector<std::string> events;
  std::vector<ui::Subscription> subs;
};

// ---- the list ----

TEST_F(Languages, InitListsTheRowsWithColumnsNamesAndFonts) {
  // The font name fills a field of 32 characters: "Courier New" has 11, so 21 spaces follow.
  // Passing it through ReadFontString and FontToString gives the row the text that FontToString
  // itself writes.
  std::string courier =
      MFont::FontToString(MFont::ReadFontString("Courier New" + std::string(21, ' ') + "12  0   204 "));
  Make({}, {.languageRows = {
                {1031, win::kLayoutGerman, "", true}, {1033, 0, "", false}, {1049, 0x04190419, courier, true}}});
  Open();
  InitList();
  ASSERT_EQ(langs.Count(), 3);
  // Init must leave both recordsets closed once it has read them.
  EXPECT_EQ(de->rsIdxTexts()->State(), db::adStateClosed);
  EXPECT_EQ(de->rsTLanguages()->State(), db::adStateClosed);

  std::vector<std::string> order;
  for (auto& l : langs) order.push_back(l->DBColName);
  EXPECT_EQ(order, (std::vector<std::string>{"L1031", "L1033", "L1049"}));

  auto de1031 = langs.Item(vb::Variant("L1031"));
  // An item is found by its position, counted from 1, or by its column name in any letter case.
  // All three lookups have to give the same object.
  EXPECT_EQ(de1031, langs.Item(vb::Variant(int32_t{1})));
  EXPECT_EQ(de1031, langs.Item(vb::Variant("l1031")));
  EXPECT_EQ(de1031->HeaderString, "German (Germany)");
  EXPECT_EQ(de1031->kbLayout, win::kLayoutGerman);
  EXPECT_TRUE(de1031->ToolBoxAccess);
  EXPECT_FALSE(langs.Item(vb::Variant("L1033"))->ToolBoxAccess);

  auto ru = langs.Item(vb::Variant("L1049"));
  EXPECT_EQ(ru->Font->Value().name, "Courier New");
  EXPECT_EQ(ru->Font->Value().charset, 204);
  // ColIndex is the column's position among the fields of TidxTexts.
  auto rs = de->IdxTexts();
  EXPECT_EQ(ru->ColIndex, rs->Fields().IndexOf("L1049"));
  rs->Close();

  // With three languages the valid positions are 1 to 3, so 0 and 4 test both ends. An unknown
  // name and an empty variant raise the same error.
  for (vb::Variant bad : {vb::Variant("L9999"), vb::Variant(int32_t{0}), vb::Variant(int32_t{4}), vb::Variant()})
    EXPECT_THAT([&] { langs.Item(bad); }, Raises(vb::err::InvalidProcedureCall)) << vb::CStr(bad);

  // Init starts from an empty list.
  InitList();
  EXPECT_EQ(langs.Count(), 3);
}

// Column names are matched without regard to case, as the database matches them: a language column
// or the tool-box column spelt in another letter case is the same column.
TEST_F(Languages, InitFindsColumnsSpeltInAnyLetterCase) {
  Make({}, {.languageRows = {{1031, 0, "", true}, {1033, 0, "", false}}});
  // Both renames happen on the file before it is opened, so the data environment meets the unusual
  // spelling from the start.
  db::Catalog(p->Raw()).RenameColumn("TidxTexts", "L1033", "l1033");
  db::Catalog(p->Raw()).RenameColumn("TcfgLanguages", "ToolBoxAccess", "TOOLBOXACCESS");
  Open();
  InitList();
  ASSERT_EQ(langs.Count(), 2);
  auto en = langs.Item(vb::Variant("L1033"));
  auto rs = de->IdxTexts();
  EXPECT_EQ(en->ColIndex, rs->Fields().IndexOf("l1033"));
  // Without this line the comparison above would also pass if both sides had found no column.
  EXPECT_GE(en->ColIndex, 0);
  rs->Close();
  // The false value is the telling one. A table without the tool-box column gives true for each
  // language, so false shows that the respelt column was found and read.
  EXPECT_FALSE(en->ToolBoxAccess);
  EXPECT_TRUE(langs.Item(vb::Variant("L1031"))->ToolBoxAccess);
}

TEST_F(Languages, InitOfAnEmptyTableGivesAnEmptyList) {
  Make();
  p->Exec("DELETE FROM TcfgLanguages");
  Open();
  InitList();
  EXPECT_EQ(langs.Count(), 0);
  // Having no rows to read must not leave the recordsets open either.
  EXPECT_EQ(de->rsIdxTexts()->State(), db::adStateClosed);
  EXPECT_EQ(de->rsTLanguages()->State(), db::adStateClosed);
}

// A language table as an older or damaged project may hold it: no ToolBoxAccess column, empty
// fields, a locale ID twice, a language without its column. None of it stops the start.
TEST_F(Languages, BadRowsNeverStopTheStart) {
  Make({1031, 1033});
  p->LanguageRowOnly(1036, 0x040C040C);
  p->Exec("DROP TABLE TcfgLanguages");
  p->Exec("CREATE TABLE TcfgLanguages (LCID LONG, kbLayout LONG, Font TEXT(60))");
  // Most rows carry a valid font, so a row left out of the list is left out because of its locale
  // ID and not because of its font.
  std::string font = schema::DefaultFontString();
  p->Exec("INSERT INTO TcfgLanguages VALUES (1031, 67568647, ?1)", {font});
  p->Exec("INSERT INTO TcfgLanguages VALUES (NULL, 0, ?1)", {font});   // no locale
  p->Exec("INSERT INTO TcfgLanguages VALUES (1031, 0, ?1)", {font});   // twice
  p->Exec("INSERT INTO TcfgLanguages VALUES (1033, NULL, NULL)");      // empty fields
  p->Exec("INSERT INTO TcfgLanguages VALUES (1036, 0, 'garbled')");    // no column in TidxTexts
  p->Exec("INSERT INTO TcfgLanguages VALUES ('abc', 0, ?1)", {font});  // no number
  Open();
  ASSERT_NO_THROW(InitList());
  // Six rows go in and three languages come out: 1031, 1033 and 1036. The NULL locale, the second
  // 1031 and 'abc' are passed over.
  ASSERT_EQ(langs.Count(), 3);
  // The first of two rows with the same locale wins; the second one would have given 0.
  EXPECT_EQ(langs.Item(vb::Variant("L1031"))->kbLayout, 67568647);
  auto en = langs.Item(vb::Variant("L1033"));
  // A NULL layout reads as 0, and a NULL font as the default font.
  EXPECT_EQ(en->kbLayout, 0);
  EXPECT_EQ(en->Font->Value().name, "Arial");
  for (auto& l : langs) EXPECT_TRUE(l->ToolBoxAccess) << l->DBColName;  // the table lacks the column
  auto fr = langs.Item(vb::Variant("L1036"));
  // A language without a column in TidxTexts stays in the list, and -1 marks that it has no
  // position there. Code that uses ColIndex has to allow for it.
  EXPECT_EQ(fr->ColIndex, -1);
  EXPECT_EQ(fr->Font->Value().name, "Arial");  // a font string that reads no size: the default font
}

TEST_F(Languages, DisplayNamesOfColumnNames) {
  struct Case {
    win::LCID ui;
    const char* column;
    const char* name;
  } cases[] = {
      {1031, "L1031", "Deutsch (Deutschland)"},
      {1033, "L1031", "German (Germany)"},
      {1033, "L1033", "English (United States)"},
      {1033, "L9999", "L9999"},  // no locale
      {1033, "Lxyz", "Lxyz"},
      {1033, "L", "L"},
      {1033, "L-1031", "L-1031"},
  };
  // The same column is named in the language of the user interface, as the first two cases show. A
  // name that does not lead to a known locale comes back unchanged instead of raising an error.
  for (auto& c : cases) {
    win::SetUserInterfaceLanguage(c.ui);
    EXPECT_EQ(CDBLanguages::GetNameFromLLCID(c.column), c.name) << c.column;
  }
}

TEST_F(Languages, DeveloperLanguageOfTheProjectFile) {
  Make({1033, 1031});  // the builder writes the first language as the developer language
  EXPECT_EQ(CDBLanguages::GetDeveloperLanguage(p->Path()), 1033);
  // Without the configured entry the answer is the fixed 1031, although the first language of this
  // project is 1033. An entry that is not a number gives the same result.
  p->Exec("DELETE FROM " + db::QuoteIdent(studio::kConfigTableName));
  EXPECT_EQ(CDBLanguages::GetDeveloperLanguage(p->Path()), 1031);
  p->Config("GLOBAL", "LCID", vb::Variant("no number"));
  EXPECT_EQ(CDBLanguages::GetDeveloperLanguage(p->Path()), 1031);
  // A number stored as text is accepted, and it need not be one of the project's languages: the
  // project has only 1033 and 1031.
  p->Config("GLOBAL", "LCID", vb::Variant("1036"));
  EXPECT_EQ(CDBLanguages::GetDeveloperLanguage(p->Path()), 1036);
  // A file that does not exist gives the default as well, without an error.
  EXPECT_EQ(CDBLanguages::GetDeveloperLanguage((p->Folder() / "missing.zvs").string()), 1031);
}

// ---- columns ----

// A template that differs from the project's usual language column in each property shows that
// the new column is made from the template, not from a fixed definition.
void ReplaceColumn(fixture::ProjectBuilder& p, const std::string& table, db::ColumnDef def) {
  db::Catalog cat(p.Raw());
  // The old column has to go first, because adding a name that is already taken raises an error.
  // Its contents are lost, so call this before the test relies on them.
  cat.DropColumn(table, def.name);
  cat.AddColumn(table, def);
}

TEST_F(Languages, AddedColumnsCopyTheTemplateDefinition) {
  // Between them the definitions vary type, size, required and default. One table name is in lower
  // case, which also shows that tables are found in any letter case.
  struct Case {
    const char* table;
    db::ColumnDef model;
  } cases[] = {
      {"TidxTexts", db::ColumnDef::Text("L1031", 100, true, false).Default(vb::Variant("x"))},
      {"TidxTexts", db::ColumnDef::Text("L1031", 12)},
      {"TidxTexts", db::ColumnDef::Of("L1031", db::JetType::Memo)},
      {"tidxtextflags", db::ColumnDef::Of("L1031", db::JetType::Double).Required().Default(vb::Variant(7))},
      {"TidxFontClasses", db::ColumnDef::Of("L1031", db::JetType::Short)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::string(db::DeclaredType(c.model.type, c.model.size)));
    // A new project for each case, so L1049 is free again even when two cases use the same table.
    Make({1031, 1033});
    ReplaceColumn(*p, c.table, c.model);
    p->Close();
    langs.ADOXAddColumn(p->Path(), c.table, "L1049", "L1031");
    fixture::ExpectSameDefinition(p->Raw(), c.table, "L1049", "L1031");
  }
  langs.ADOXAddColumn(p->Path(), "TalaMessageOutput", "L1049", "L1031");  // no such table: nothing
  EXPECT_FALSE(HasColumn(*p, "TalaMessageOutput", "L1049"));

  // Relies on the last case of the loop, which has just added L1049 to TidxFontClasses in the
  // project still held by p. Adding a case for another table at the end would break this
  // expectation.
  EXPECT_THAT([&] { langs.ADOXAddColumn(p->Path(), "TidxFontClasses", "L1049", "L1031"); },
              Raises(db::jet_err::FieldExists));  // taken
  // L1050 is free, so the error can only come from the template L2052, which the table does not
  // have.
  EXPECT_THAT([&] { langs.ADOXAddColumn(p->Path(), "TidxTexts", "L1050", "L2052"); },
              Raises(db::jet_err::ItemNotFound));  // no template
}

TEST_F(Languages, DroppedAndRenamedColumns) {
  Make({1031, 1033});
  p->Close();
  std::string before = Snapshot(*p);
  langs.ADOXRenameColumn(p->Path(), "TidxTexts", "L1033", "L1033");  // its own name: unchanged
  langs.ADOXDeleteColumn(p->Path(), "TalaMessageOutput", "L1033");   // no such table: nothing
  langs.ADOXRenameColumn(p->Path(), "TalaMessageOutput", "L1033", "L1036");
  EXPECT_EQ(Snapshot(*p), before);

  langs.ADOXRenameColumn(p->Path(), "TidxTexts", "L1033", "L2057");
  EXPECT_TRUE(HasColumn(*p, "TidxTexts", "L2057"));
  EXPECT_FALSE(HasColumn(*p, "TidxTexts", "L1033"));
  langs.ADOXDeleteColumn(p->Path(), "TIDXTEXTS", "L2057");
  EXPECT_FALSE(HasColumn(*p, "TidxTexts", "L2057"));
  // A missing table is passed over silently, as above, but a missing column in an existing table
  // is an error. DeleteLanguage is more lenient and accepts both.
  EXPECT_THAT([&] { langs.ADOXDeleteColumn(p->Path(), "TidxTexts", "L2057"); },
              Raises(db::jet_err::ItemNotFound));  // missing column
}

TEST_F(Languages, ColumnNamesMustBeLanguageColumnNames) {
  Make();
  p->Close();
  std::string before = Snapshot(*p);
  // "Name" is a real column of TidxTexts, so refusing it shows that the form of the name is
  // checked and not just whether the column exists. A language column is an L followed by a
  // number; quotes or further SQL after it are refused.
  for (const char* bad : {"Name", "L10\"33", "L1033; DROP TABLE TidxTexts", "", "L"}) {
    EXPECT_THAT([&] { langs.ADOXAddColumn(p->Path(), "TidxTexts", bad, "L1031"); },
                Raises(vb::err::InvalidProcedureCall))
        << bad;
    EXPECT_THAT([&] { langs.ADOXRenameColumn(p->Path(), "TidxTexts", "L1033", bad); },
                Raises(vb::err::InvalidProcedureCall))
        << bad;
    EXPECT_THAT([&] { langs.ADOXDeleteColumn(p->Path(), "TidxTexts", bad); }, Raises(vb::err::InvalidProcedureCall))
        << bad;
  }
  // The calls do more than raise an error: none of the refused names may leave a trace in the
  // schema.
  EXPECT_EQ(Snapshot(*p), before);
}

// ---- adding ----

TEST_F(Languages, AddingMakesTheRowTheColumnsAndTheEvent) {
  Make({1031, 1033}, {.alarmTable = true});
  Open();
  InitList();
  Listen();
  // The text flags add their own column when they hear the event. Without this call TidxTextFlags
  // would not get L1049, and the comparison below would fail.
  FollowWithFlags();
  // "Tahoma" has 6 characters, so 26 spaces fill the name field to 32 before the size.
  auto font = MFont::StringToFont(MFont::FontToString(MFont::ReadFontString("Tahoma" + std::string(26, ' ') + "9")));
  ASSERT_TRUE(langs.AddNewLanguage(de, p->Path(), "1049", font, 0x04190419));
  EXPECT_EQ(events, (std::vector<std::string>{"+L1049"}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(p->Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = 1049"), vb::Variant(int32_t{0x04190419}));
  EXPECT_EQ(vb::CStr(p->Scalar("SELECT Font FROM TcfgLanguages WHERE LCID = 1049")), MFont::FontToString(font));
  // L1031 is the model here because the builder makes the first language, 1031, the developer
  // language.
  fixture::ExpectSameDefinition(p->Raw(), "TidxTexts", "L1049", "L1031");
  fixture::ExpectSameDefinition(p->Raw(), "TidxFontClasses", "L1049", "L1031");
  fixture::ExpectSameDefinition(p->Raw(), "TidxTextFlags", "L1049", "L1031");
  // The alarm component is not configured: its table keeps its columns.
  EXPECT_FALSE(HasColumn(*p, "TalaMessageOutput", "L1049"));
  // The list is rebuilt by the caller.
  EXPECT_EQ(langs.Count(), 2);
  InitList();
  EXPECT_EQ(langs.Count(), 3);
}

TEST_F(Languages, TheAlarmTableFollowsOnlyAConfiguredAlarmComponent) {
  struct Case {
    std::optional<vb::Variant> entry;
    bool column;
  } cases[] = {{std::nullopt, false},
               {vb::Variant("42"), false},
               {vb::Variant(int32_t{42}), false},
               {vb::Variant("1"), true},
               {vb::Variant(""), true}};
  // An entry of 42, as text or as a number, counts like no entry at all, while "1" and an empty
  // text both count as configured. An entry being present is therefore not enough to decide.
  for (auto& c : cases) {
    Make({1031, 1033}, {.alarmTable = true});
    if (c.entry) p->Config("ServerComponents", "ZVAlarm", *c.entry);
    Open();
    // Neither the list nor the flags are set up here: adding needs only the data environment and
    // the path. A null font is accepted.
    ASSERT_TRUE(langs.AddNewLanguage(de, p->Path(), "1036", nullptr, 0));
    de->Close();
    EXPECT_EQ(HasColumn(*p, "talamessageoutput", "L1036"), c.column) << (c.entry ? vb::CStr(*c.entry) : "none");
  }
}

// The alarm component's table is found by its name without regard to case.
TEST_F(Languages, TheAlarmTableIsFoundWithoutRegardToCase) {
  Make({1031, 1033}, {.alarmTable = true});
  // Renamed in two steps because SQLite compares table names without regard to case and refuses a
  // new name that differs from the old one only in its letters.
  p->Exec("ALTER TABLE \"TalaMessageOutput\" RENAME TO \"Tala\"");
  p->Exec("ALTER TABLE \"Tala\" RENAME TO \"TalaMessageoutput\"");
  p->Config("ServerComponents", "ZVAlarm", vb::Variant("1"));
  Open();
  ASSERT_TRUE(langs.AddNewLanguage(de, p->Path(), "1036", nullptr, 0));
  EXPECT_TRUE(HasColumn(*p, "TalaMessageoutput", "L1036"));
  ASSERT_TRUE(langs.ChangeLanguage(de, p->Path(), 1036, 1040, 0, ui::Font{}));
  EXPECT_TRUE(HasColumn(*p, "TalaMessageoutput", "L1040"));
  ASSERT_TRUE(langs.DeleteLanguage(de, p->Path(), 1040));
  EXPECT_FALSE(HasColumn(*p, "TalaMessageoutput", "L1040"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Languages, AddingUsesTheDevelopersColumnAsTheModel) {
  Make({1033, 1031});                                      // developer language 1033
  db::Catalog(p->Raw()).DropColumn("TidxTexts", "L1031");  // only the developer's column is needed
  // The developer's columns differ from the usual language columns.
  ReplaceColumn(*p, "TidxTexts", db::ColumnDef::Text("L1033", 80, true, false).Default(vb::Variant("-")));
  ReplaceColumn(*p, "TidxFontClasses",
                db::ColumnDef::Of("L1033", db::JetType::Long).Required().Default(vb::Variant(3)));
  ReplaceColumn(*p, "TidxTextFlags", db::ColumnDef::Of("L1033", db::JetType::Double).Default(vb::Variant(0)));
  Open();
  InitList();
  // Needed for the third table in the loop below, whose column is made by the flags and not by the
  // language list.
  FollowWithFlags();
  EXPECT_TRUE(langs.AddNewLanguage(de, p->Path(), "1036", nullptr, 0));
  for (const char* table : {"TidxTexts", "TidxFontClasses", "TidxTextFlags"})
    fixture::ExpectSameDefinition(p->Raw(), table, "L1036", "L1033");
}

// A flag column left from an earlier language of the same locale (in any letter case) is used
// again when that language comes back, with what it holds.
TEST_F(Languages, AddingReusesAFlagColumnLeftFromAnEarlierLanguage) {
  for (const char* leftOver : {"L1049", "l1049"}) {
    SCOPED_TRACE(leftOver);
    // The project starts with 1049 complete. The steps below then remove its row and its columns
    // in two tables, so only the flag column with the value 32 is left behind.
    Make({1031, 1033, 1049});
    int32_t t = p->Text(p->Group("G"), "T");
    p->Flags(t, 1049, 32);
    p->Exec("DELETE FROM TcfgLanguages WHERE LCID = 1049");
    db::Catalog(p->Raw()).DropColumn("TidxTexts", "L1049");
    db::Catalog(p->Raw()).DropColumn("TidxFontClasses", "L1049");
    if (std::string(leftOver) != "L1049") db::Catalog(p->Raw()).RenameColumn("TidxTextFlags", "L1049", leftOver);
    Open();
    InitList();
    FollowWithFlags();
    ASSERT_TRUE(langs.AddNewLanguage(de, p->Path(), "1049", nullptr, 0));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(HasColumn(*p, "TidxTexts", "L1049"));
    // LIKE ignores the case of ASCII letters, so both spellings are counted. A result of 1 proves
    // that no second column was added beside the old one.
    EXPECT_EQ(vb::CLng(p->Scalar("SELECT COUNT(*) FROM pragma_table_info('TidxTextFlags') WHERE name LIKE 'L1049'")),
              1);
    EXPECT_EQ(flags.GetFlags(t, "L1049"), 32);
    // Setting adds to what is stored: 32 with 1 gives 33. The language is passed here as a number,
    // while other tests pass the column name.
    flags.SetFlags(vb::Variant(1049), vb::Variant(t), 1);
    EXPECT_EQ(flags.GetFlags(t, "L1049"), 33);
    // Ends the flags and closes the file before the next round replaces the project.
    flags.Terminate();
    de->Close();
  }
}

// A step failing in the middle takes back every step before it, and the user is told.
TEST_F(Languages, AFailedAddLeavesTheProjectAsItWas) {
  // The cases stop the change at different points: a missing model column, a taken column, an
  // error from a listener, a language that already exists, and a text that is not purely a locale
  // ID.
  struct Case {
    const char* what;
    std::function<void(Languages&)> arrange;  // on the project file, before the change
    std::string language;
    bool listenerFails = false;  // a listener after the text flags fails
  } cases[] = {
      {"template missing in the font-class table",
       [](Languages& t) { db::Catalog(t.p->Raw()).DropColumn("TidxFontClasses", "L1031"); }, "1049"},
      {"column taken in the alarm table",
       [](Languages& t) {
         t.p->Config("ServerComponents", "ZVAlarm", vb::Variant("1"));
         db::Catalog(t.p->Raw()).AddColumnLike("TalaMessageOutput", "L1049", "L1031");
       },
       "1049"},
      {"a listener fails after the text flags made their column", [](Languages&) {}, "1049", true},
      {"a language that is there already", [](Languages&) {}, "1033"},
      {"no locale ID", [](Languages&) {}, "1049; DROP TABLE TidxTexts"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make({1031, 1033}, {.alarmTable = true});
    // The list object lives through all the rounds, so handlers from the round before are removed
    // before new ones are attached.
    langs.LanguageAdded.Clear();
    subs.clear();
    win::ModalService::Current().Reset();
    // The fault is put in place before the snapshot, so it belongs to the state that has to
    // survive.
    c.arrange(*this);
    std::string before = Snapshot(*p);
    Open();
    InitList();
    // Attached before the failing listener below, so the flags have already made their column when
    // the error comes. That column has to be taken back too.
    FollowWithFlags();
    if (c.listenerFails)
      subs.push_back(langs.LanguageAdded.Add([](const std::string&) { vb::Raise(3211, "flags locked"); }));
    EXPECT_FALSE(langs.AddNewLanguage(de, p->Path(), c.language, nullptr, 0));
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "AddNewLanguage");
    EXPECT_EQ(boxes[0].buttons, win::vbOKOnly);
    EXPECT_NE(boxes[0].prompt.find("     "), std::string::npos);
    // The project stays usable: the same language can be added once the fault is gone.
    if (c.listenerFails) {
      subs.clear();
      EXPECT_TRUE(langs.AddNewLanguage(de, p->Path(), c.language, nullptr, 0));
      // Refreshes the list so that it includes the language just added.
      InitList();
      EXPECT_TRUE(langs.AddNewLanguage(de, p->Path(), "1036", nullptr, 0));
      // Both added languages are removed again, because the snapshot comparison at the end covers
      // this case as well.
      EXPECT_TRUE(langs.DeleteLanguage(de, p->Path(), 1036));
      EXPECT_TRUE(langs.DeleteLanguage(de, p->Path(), 1049));
    }
    flags.Terminate();
    de->Close();
    EXPECT_EQ(Snapshot(*p), before);
  }
}

// A change that cannot commit (another process holds the file) is undone, and the text flags
// show what the database holds: the flags set before, and new flags stored as they should be.
TEST_F(Languages, TheTextFlagsAreRightAfterAChangeThatCannotCommit) {
  struct Case {
    const char* what;
    std::function<bool(Languages&)> change;
  } cases[] = {
      {"add", [](Languages& t) { return t.langs.AddNewLanguage(t.de, t.p->Path(), "1049", nullptr, 0); }},
      {"rename", [](Languages& t) { return t.langs.ChangeLanguage(t.de, t.p->Path(), 1033, 2057, 0, ui::Font{}); }},
      {"delete", [](Languages& t) { return t.langs.DeleteLanguage(t.de, t.p->Path(), 1033); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make({1031, 1033});
    int32_t t = p->Text(p->Group("G"), "T");
    p->Flags(t, 1031, 4).Flags(t, 1033, 8);
    std::string before = Snapshot(*p);
    Open();
    // With no waiting time the blocked commit fails at once instead of holding up the test.
    de->Connection()->SetBusyTimeout(0);
    InitList();
    FollowWithFlags();
    win::ModalService::Current().Reset();
    {
      // The reader lives only inside this block, so the file is free again when the block ends and
      // the change can be repeated.
      OtherReader reader(p->Path());
      EXPECT_FALSE(c.change(*this));
    }
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Snapshot(*p), before);
    // Both values are read through the flags object, which has to answer for the old columns again
    // although it had already followed the event.
    EXPECT_EQ(flags.GetFlags(t, "L1031"), 4);
    EXPECT_EQ(flags.GetFlags(t, "L1033"), 8);
    // Bits are added to and taken from what was stored: 8 with 1 gives 9, and 4 without 4 gives 0.
    // The queries below read the file through the builder, so the values must have reached the
    // database.
    flags.SetFlags(vb::Variant("L1033"), vb::Variant(t), 1);
    flags.ClearFlags(vb::Variant("L1031"), vb::Variant(t), 4);
    EXPECT_EQ(p->Scalar("SELECT L1033 FROM TidxTextFlags WHERE TextID = ?1", {vb::Variant(t)}), vb::Variant(9));
    EXPECT_EQ(p->Scalar("SELECT L1031 FROM TidxTextFlags WHERE TextID = ?1", {vb::Variant(t)}), vb::Variant(0));
    // Once the file is free, the same change goes through and the flags follow it.
    EXPECT_TRUE(c.change(*this));
    // The loop must visit the languages as they are after the change: three after adding, 1031 and
    // 2057 after renaming, and only 1031 after deleting.
    InitList();
    for (const auto& lang : langs) {
      flags.SetFlags(vb::Variant(lang->DBColName), vb::Variant(t), 16);
      // Only bit 16 is tested, since the column may hold earlier flags. L1033 with 9 would now
      // read 25.
      EXPECT_EQ(flags.GetFlags(t, lang->DBColName) & 16, 16) << lang->DBColName;
    }
    flags.Terminate();
    de->Close();
  }
}

// An edit pending in the text grid's recordset is neither lost nor taken into the change.
TEST_F(Languages, APendingTextEditStopsTheChange) {
  Make({1031, 1033});
  int32_t t = p->Text(p->Group("G"), "T", {{1031, "alt"}});
  std::string before = Snapshot(*p);
  Open();
  auto rs = de->IdxTexts();
  rs->Find("ID=" + std::to_string(t));
  // Setting the value opens an edit that stays pending until Update, so the change below meets a
  // recordset with unsaved input.
  rs->SetValue("L1031", vb::Variant("neu"));
  EXPECT_FALSE(langs.AddNewLanguage(de, p->Path(), "1049", nullptr, 0));
  // The refused change must neither save nor cancel the edit; the Update that follows still stores
  // "neu".
  EXPECT_EQ(rs->EditMode(), db::adEditInProgress);
  rs->Update();
  rs->Close();
  de->Close();
  EXPECT_EQ(vb::CStr(p->Scalar("SELECT L1031 FROM TidxTexts WHERE ID = ?1", {vb::Variant(t)})), "neu");
  p->Exec("UPDATE TidxTexts SET L1031 = 'alt'");
  EXPECT_EQ(Snapshot(*p), before);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(Languages, AddLanguageThroughTheDialog) {
  Make({1031, 1033});
  Open();
  InitList();
  Listen();
  std::vector<int32_t> offered;
  int32_t preselected = -1;
  std::string layoutKey;
  // The locals are captured by reference, which is fine because the action runs inside AddLanguage
  // below. The values are collected in the dialog and checked after it has closed.
  InDialog([&](FLanguageDialog& dlg) {
    auto combo = dlg.cmbLanguage();
    for (int32_t i = 0; i < combo->ListCount(); ++i) offered.push_back(combo->ItemData(i));
    preselected = combo->ListIndex();
    auto item = dlg.lvwKbLayout()->SelectedItem();
    layoutKey = item ? item->Key() : "";
    combo->UserSelect(IndexOfLCID(*combo, 1036));
    dlg.cmdOk()->UserClick();
  });
  ASSERT_TRUE(langs.AddLanguage(de, p->Path()));
  // Languages the project already has are not offered, so the dialog cannot lead to a second row
  // for the same locale.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), 1031), 0);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), 1033), 0);
  EXPECT_GT(std::count(offered.begin(), offered.end(), 1036), 0);
  EXPECT_EQ(preselected, 0);
  EXPECT_EQ(layoutKey, "L67568647");  // the standard German layout
  EXPECT_EQ(events, (std::vector<std::string>{"+L1036"}));
  // The preselected layout is stored although the user chose only a language. The layout does not
  // follow the choice in the combo box.
  EXPECT_EQ(p->Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = 1036"), vb::Variant(int32_t{67568647}));
}

TEST_F(Languages, AddLanguageWithoutTheGermanLayoutStoresNoLayout) {
  win::SetInstalledKeyboardLayouts({win::kLayoutEnglish});
  Make({1031});
  Open();
  InitList();
  // Starts as true, so the later check for false also proves that the dialog was opened and the
  // action ran.
  bool anySelected = true;
  InDialog([&](FLanguageDialog& dlg) {
    anySelected = dlg.lvwKbLayout()->SelectedItem() != nullptr;
    dlg.cmbLanguage()->UserSelect(IndexOfLCID(*dlg.cmbLanguage(), 1033));
    dlg.cmdOk()->UserClick();
  });
  ASSERT_TRUE(langs.AddLanguage(de, p->Path()));
  EXPECT_FALSE(anySelected);
  // With nothing selected, a new language stores 0 and not NULL.
  EXPECT_EQ(p->Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = 1033"), vb::Variant(int32_t{0}));
}

TEST_F(Languages, CancellingTheDialogChangesNothing) {
  Make({1031, 1033});
  std::string before = Snapshot(*p);
  Open();
  InitList();
  Listen();
  // Only one answer is queued for the two calls that follow. The first call uses it up; the second
  // dialog finds none and ends as if closed with its close box.
  InDialog([](FLanguageDialog& dlg) { dlg.cmdCancel()->UserClick(); });
  EXPECT_FALSE(langs.AddLanguage(de, p->Path()));
  // Closing with the close box is a cancel too.
  EXPECT_FALSE(langs.AddLanguage(de, p->Path()));
  InDialog([](FLanguageDialog& dlg) { dlg.cmdCancel()->UserClick(); });
  EXPECT_FALSE(langs.EditLanguage(de, p->Path(), 1033));
  de->Close();
  EXPECT_EQ(Snapshot(*p), before);
  EXPECT_TRUE(events.empty());
}

// ---- editing ----

TEST_F(Languages, EditingToAnotherLocaleRenamesEveryColumn) {
  Make({1031, 1033}, {.alarmTable = true});
  int32_t g = p->Group("G");
  p->Text(g, "T", {{1031, "Hallo"}, {1033, "Hello"}});
  Open();
  InitList();
  Listen();
  FollowWithFlags();
  std::vector<int32_t> offered;
  int32_t selected = 0;
  InDialog([&](FLanguageDialog& dlg) {
    auto combo = dlg.cmbLanguage();
    for (int32_t i = 0; i < combo->ListCount(); ++i) offered.push_back(combo->ItemData(i));
    // Read before the selection changes, so it holds the locale with which the dialog opened.
    selected = dlg.SelectedLCID();
    combo->UserSelect(IndexOfLCID(*combo, 2057));
    dlg.cmdOk()->UserClick();
  });
  ASSERT_TRUE(langs.EditLanguage(de, p->Path(), 1033));
  EXPECT_EQ(selected, 1033);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), 1031), 0);  // another project language
  EXPECT_EQ(events, (std::vector<std::string>{"L1033>L2057"}));
  // The alarm component is not configured here, yet its table is renamed too. Only adding depends
  // on the configuration; an existing column has to keep up with its language.
  for (const char* t : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput"}) {
    EXPECT_TRUE(HasColumn(*p, t, "L2057")) << t;
    EXPECT_FALSE(HasColumn(*p, t, "L1033")) << t;
  }
  // The text is still there under the new name, so the column was renamed and not dropped and made
  // again.
  EXPECT_EQ(vb::CStr(p->Scalar("SELECT L2057 FROM TidxTexts")), "Hello");
  // The language row was changed in place: there are still two rows, and one of them has the new
  // locale.
  EXPECT_EQ(p->Count("TcfgLanguages"), 2);
  EXPECT_EQ(p->Scalar("SELECT COUNT(*) FROM TcfgLanguages WHERE LCID = 2057"), vb::Variant(int32_t{1}));
}

TEST_F(Languages, EditingTheFontOnlyKeepsTheNames) {
  Make({}, {.languageRows = {{1031, 0, "", true}, {1033, win::kLayoutEnglish, "", true}}});
  Open();
  InitList();
  Listen();
  std::string layoutKey;
  win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [&](win::ModalRequest& r) {
    auto* dlg = dynamic_cast<FLanguageDialog*>(r.subject.get());
    auto item = dlg->lvwKbLayout()->SelectedItem();
    layoutKey = item ? item->Key() : "";
    // The font answer has to be queued before the click below, because the click opens the font
    // dialog and returns only after it has closed.
    win::ModalService::Current().QueueAnswer(win::ModalKind::Font, [](win::ModalRequest& f) {
      auto cd = std::dynamic_pointer_cast<ui::CommonDialog>(f.subject);
      cd->FontName = "Verdana";
      cd->FontSize = 14;
      return win::vbOK;
    });
    dlg->cmdChooseFont()->UserClick();
    EXPECT_EQ(dlg->lblFontName()->Caption(), "Verdana (Western) 14");
    dlg->cmdOk()->UserClick();
    return 0;
  });
  ASSERT_TRUE(langs.EditLanguage(de, p->Path(), 1033));
  EXPECT_EQ(layoutKey, "L" + std::to_string(win::kLayoutEnglish));  // the row's layout is preselected
  EXPECT_EQ(p->Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = 1033"), vb::Variant(win::kLayoutEnglish));
  // The rename event is raised even when only the font changes, with the same name on both sides.
  // Listeners must accept a rename of a column to itself.
  EXPECT_EQ(events, (std::vector<std::string>{"L1033>L1033"}));
  EXPECT_TRUE(HasColumn(*p, "TidxTexts", "L1033"));
  EXPECT_EQ(MFont::ReadFontString(vb::CStr(p->Scalar("SELECT Font FROM TcfgLanguages WHERE LCID = 1033"))).name,
            "Verdana");
}

TEST_F(Languages, EditingALocaleTheSystemNoLongerLists) {
  Make({1031});
  // The row and the columns are added separately for a locale the system does not know. The dialog
  // then shows the column name as its text and must keep 9999 selected, so that OK succeeds.
  p->LanguageRowOnly(9999);
  p->LanguageColumnOnly(9999);
  Open();
  InitList();
  std::string text;
  InDialog([&](FLanguageDialog& dlg) {
    text = dlg.cmbLanguage()->Text();
    dlg.cmdOk()->UserClick();
  });
  EXPECT_TRUE(langs.EditLanguage(de, p->Path(), 9999));
  EXPECT_EQ(text, "L9999");
}

TEST_F(Languages, EditingKeepsALayoutThisSystemLacks) {
  const int32_t japanese = 0x04110411;
  Make({}, {.languageRows = {{1031, 0, "", true}, {1041, japanese, "", true}}});
  Open();
  InitList();
  InDialog([](FLanguageDialog& dlg) {
    // The stored layout is not among those installed, so nothing can be selected. For an existing
    // language that means "keep what is stored", whereas a new language would store 0.
    EXPECT_EQ(dlg.lvwKbLayout()->SelectedItem(), nullptr);
    dlg.cmdOk()->UserClick();
  });
  ASSERT_TRUE(langs.EditLanguage(de, p->Path(), 1041));
  EXPECT_EQ(p->Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = 1041"), vb::Variant(japanese));
  // A layout that is installed and chosen replaces it.
  InDialog([](FLanguageDialog& dlg) {
    dlg.lvwKbLayout()->UserClickItem("L" + std::to_string(win::kLayoutGerman));
    dlg.cmdOk()->UserClick();
  });
  ASSERT_TRUE(langs.EditLanguage(de, p->Path(), 1041));
  EXPECT_EQ(p->Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = 1041"), vb::Variant(win::kLayoutGerman));
}

TEST_F(Languages, EditingWithoutARowShowsNoDialog) {
  Make({1031});
  Open();
  // The list was never filled, so the answer comes from the database: without a row for 1033 the
  // edit ends before a dialog opens. The log must be entirely empty, with no message box either.
  EXPECT_FALSE(langs.EditLanguage(de, p->Path(), 1033));
  EXPECT_TRUE(win::ModalService::Current().Log().empty());
}

TEST_F(Languages, AFailedEditLeavesTheProjectAsItWas) {
  Make({1031, 1033, 1036});
  p->LanguageColumnOnly(2057);  // a column left over without its language
  Listen();
  std::string before = Snapshot(*p);
  Open();
  // The two refusals have different reasons. In the first, 2057 is not a language of the project
  // but its column already exists; in the second, 1036 has a row of its own.
  EXPECT_FALSE(langs.ChangeLanguage(de, p->Path(), 1033, 2057, 0, ui::Font{}));  // the new column is taken
  EXPECT_FALSE(langs.ChangeLanguage(de, p->Path(), 1033, 1036, 0, ui::Font{}));  // the locale is a language
  de->Close();
  EXPECT_EQ(Snapshot(*p), before);
  EXPECT_TRUE(events.empty());
  auto boxes = Boxes();
  // One box for each refused change, since the log is not reset between them.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "EditLanguage");
}

// ---- deleting ----

TEST_F(Languages, DeletingDropsTheRowTheColumnsAndRaisesTheEvent) {
  Make({1031, 1033, 1036}, {.alarmTable = true});
  p->Flags(p->Text(p->Group("G"), "T"), 1036, 4);
  Open();
  InitList();
  Listen();
  FollowWithFlags();
  ASSERT_TRUE(langs.DeleteLanguage(de, p->Path(), 1036));
  EXPECT_EQ(events, (std::vector<std::string>{"-L1036"}));
  // The alarm column is dropped although the component is not configured. The flag column is in
  // the list because the flags are attached here and drop it when they hear the event.
  for (const char* t : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput", "TidxTextFlags"})
    EXPECT_FALSE(HasColumn(*p, t, "L1036")) << t;
  EXPECT_EQ(p->Count("TcfgLanguages"), 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Languages, DeletingAProjectOutOfStep) {
  // Each case removes one thing a deletion would normally find. The deletion must still succeed,
  // remove what is left and raise its event.
  struct Case {
    const char* what;
    std::function<void(fixture::ProjectBuilder&)> arrange;
    bool alarmTable;
  } cases[] = {
      {"no language row", [](fixture::ProjectBuilder& b) { b.Exec("DELETE FROM TcfgLanguages WHERE LCID = 1033"); },
       true},
      {"no alarm table", [](fixture::ProjectBuilder&) {}, false},
      {"alarm table without the column",
       [](fixture::ProjectBuilder& b) { db::Catalog(b.Raw()).DropColumn("TalaMessageOutput", "L1033"); }, true},
      {"no text column", [](fixture::ProjectBuilder& b) { db::Catalog(b.Raw()).DropColumn("TidxTexts", "L1033"); },
       true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make({1031, 1033}, {.alarmTable = c.alarmTable});
    c.arrange(*p);
    events.clear();
    // Clearing the old subscriptions keeps each event from being recorded once for each round so
    // far.
    subs.clear();
    Listen();
    Open();
    EXPECT_TRUE(langs.DeleteLanguage(de, p->Path(), 1033));
    de->Close();
    EXPECT_EQ(events, (std::vector<std::string>{"-L1033"}));
    // For the case without an alarm table this holds because the table is absent. TidxTextFlags is
    // not listed, as no flags are attached to remove its column.
    for (const char* t : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput"})
      EXPECT_FALSE(HasColumn(*p, t, "L1033")) << t;
    EXPECT_EQ(p->Scalar("SELECT COUNT(*) FROM TcfgLanguages WHERE LCID = 1033"), vb::Variant(int32_t{0}));
  }
}

TEST_F(Languages, AFailedDeleteLeavesTheProjectAsItWas) {
  Make({1031, 1033}, {.alarmTable = true});
  Listen();
  // An error raised by a listener fails the whole change. The event therefore has to be raised
  // while the changes can still be undone, not after the commit.
  subs.push_back(langs.LanguageDeleted.Add([](const std::string&) { vb::Raise(3211, "flags locked"); }));
  std::string before = Snapshot(*p);
  Open();
  EXPECT_FALSE(langs.DeleteLanguage(de, p->Path(), 1033));
  de->Close();
  EXPECT_EQ(Snapshot(*p), before);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "DeleteLanguage");
  EXPECT_NE(boxes[0].prompt.find("3211"), std::string::npos);
}

// The whole round: add, rename, delete, and the project is back where it started.
TEST_F(Languages, AddRenameDeleteRoundTrip) {
  Make({1031, 1033}, {.alarmTable = true});
  // Configured here so that adding also extends the alarm table; otherwise the new language would
  // have no column there to rename.
  p->Config("ServerComponents", "ZVAlarm", vb::Variant("1"));
  p->Flags(p->Text(p->Group("G"), "T", {{1031, "a"}}), 1031, 1);
  // The flag column of the developer language is the model of the others.
  std::string before = Snapshot(*p);
  Open();
  Listen();
  FollowWithFlags();
  ASSERT_TRUE(langs.AddNewLanguage(de, p->Path(), "1049", nullptr, 0));
  // Renames a language that the list has never held, as the list is not filled in this test. The
  // change finds it in the database.
  ASSERT_TRUE(langs.ChangeLanguage(de, p->Path(), 1049, 1036, 0, ui::Font{}));
  for (const char* t : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput", "TidxTextFlags"})
    EXPECT_TRUE(HasColumn(*p, t, "L1036")) << t;
  ASSERT_TRUE(langs.DeleteLanguage(de, p->Path(), 1036));
  EXPECT_EQ(events, (std::vector<std::string>{"+L1049", "L1049>L1036", "-L1036"}));
  de->Close();
  EXPECT_EQ(Snapshot(*p), before);
}

// ---- the dialog ----

TEST_F(Languages, DialogTextsHelpAndTheLayoutPanel) {
  // Replaces the English resources from SetUp, so the captions below are expected in German.
  // TearDown resets them.
  MResources::InitResources(1031);
  auto dlg = std::make_shared<FLanguageDialog>();
  dlg->Load();
  // The dialog counts as cancelled until OK is clicked, which is why closing it in some other way
  // changes nothing.
  EXPECT_TRUE(dlg->cancel);
  EXPECT_EQ(dlg->Caption(), "Indextextsprache");
  EXPECT_EQ(dlg->lbllanguage()->Caption(), "Sprache");
  EXPECT_EQ(dlg->cmdAddLangKb()->Caption(), "Konfigurieren");
  EXPECT_EQ(dlg->cmdCancel()->Caption(), "Abbrechen");
  EXPECT_EQ(dlg->HelpContextID(), FLanguageDialog::kHelpContext);
  EXPECT_EQ(dlg->cmbLanguage()->HelpContextID(), FLanguageDialog::kHelpContext);
  int32_t helpAsked = 0;
  // The handler writes to a local variable, so it is removed again right after the dialog closes
  // and cannot outlive this test.
  ui::SetHelpHandler([&](ui::Widget&, int32_t context) { helpAsked = context; });
  win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [&](win::ModalRequest&) {
    dlg->cmdHelp()->UserClick();
    dlg->cmdOk()->UserClick();
    return 0;
  });
  dlg->Show(ui::vbModal);
  ui::SetHelpHandler({});
  EXPECT_FALSE(dlg->cancel);
  EXPECT_EQ(helpAsked, FLanguageDialog::kHelpContext);

  // Selects an entry first, so that the empty selection after the refill is a real change.
  MKeyboardLayout::FillKeyboardLayouts(*dlg->lvwKbLayout(), win::kLayoutEnglish);
  ASSERT_NE(dlg->lvwKbLayout()->SelectedItem(), nullptr);
  // The control panel cannot run here: the list is filled again, with no selection.
  dlg->cmdAddLangKb()->SetValue(true);
  EXPECT_EQ(dlg->lvwKbLayout()->ItemCount(), 2);
  EXPECT_EQ(dlg->lvwKbLayout()->SelectedItem(), nullptr);
  // The attempt to start the control panel is still recorded, exactly once, although it cannot
  // run.
  ASSERT_EQ(win::ProcessLog().size(), 1u);
  EXPECT_EQ(win::ProcessLog()[0], win::kInputLocalesControlPanel);

  // Cancelling the font dialog keeps the font and describes it.
  dlg->txtFont()->SetFont(MFont::ReadFontString("Arial" + std::string(27, ' ') + "10"));
  // Answers the font dialog with Cancel, so the font set above must stay as it is while the label
  // is still filled in.
  win::ModalService::Current().QueueAnswer(win::ModalKind::Font, [](win::ModalRequest&) { return win::vbCancel; });
  dlg->cmdChooseFont()->SetValue(true);
  EXPECT_EQ(dlg->txtFont()->GetFont()->Value().name, "Arial");
  // The label is made of the font name, the character set in the language of the resources, and
  // the size. The same kind of label reads "Western" under the English resources.
  EXPECT_EQ(dlg->lblFontName()->Caption(), "Arial (Westlich) 10");
}

}  // namespace
