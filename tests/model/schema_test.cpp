/*
 * Checks the layout and rules of new project files, and then the builder that other tests use to
 * fill them. Each test makes its own project through ProjectBuilder, so no rows pass from one test
 * to the next. Table definitions are read back through db::Catalog on the builder's raw
 * connection, while contents and constraints are tested with plain SQL. Requests to the schema
 * functions themselves are checked for their result or for the error they raise.
 */
#include "model/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/db/statement.h"
#include "support/project_fixture.h"
#include "support/raises.h"

namespace {

using fixture::ProjectBuilder;

using vb::testing::Raises;

// Keeps the order of the table's columns, so comparing the result checks their positions as well
// as their names.
std::vector<std::string> ColumnNames(db::Catalog& cat, const std::string& table) {
  std::vector<std::string> out;
  for (auto& c : cat.Columns(table)) out.push_back(c.name);
  return out;
}

// Whether a statement is accepted by the project file.
bool Accepted(ProjectBuilder& p, const std::string& sql, const std::vector<vb::Variant>& params = {}) {
  // Any database error counts as a refusal, a misspelt statement included. A new case that expects
  // false should therefore differ from valid SQL only in the rule it tests.
  try {
    p.Exec(sql, params);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

TEST(ProjectSchema, NewProjectHasTheTablesColumnsAndIndexesTheEditorUses) {
  ProjectBuilder p({1031, 1033, 1049});
  db::Catalog cat(p.Raw());
  using V = std::vector<std::string>;
  EXPECT_EQ(ColumnNames(cat, "TidxGroups"), (V{"ID", "ParentID", "Name", "Type", "Rename", "Delete"}));
  // Language columns follow the fixed ones in the order the languages were given to the builder.
  EXPECT_EQ(ColumnNames(cat, "TidxTexts"),
            (V{"ID", "ParentID", "Name", "Type", "Description", "ParamNames", "L1031", "L1033", "L1049"}));
  EXPECT_EQ(ColumnNames(cat, "TidxTextFlags"), (V{"TextID", "L1031", "L1033", "L1049"}));
  EXPECT_EQ(ColumnNames(cat, "TidxFontClasses"), (V{"ID", "Name", "L1031", "L1033", "L1049"}));
  EXPECT_EQ(ColumnNames(cat, "TidxConnections"), (V{"TextID", "ControlID"}));  // read by position
  EXPECT_EQ(ColumnNames(cat, "TcfgLanguages"), (V{"LCID", "kbLayout", "Font", "ToolBoxAccess"}));
  EXPECT_FALSE(cat.FindTable("TalaMessageOutput"));
  EXPECT_TRUE(cat.FindTable("ZVConfigEntries"));

  struct Idx {
    const char* table;
    const char* index;
    V columns;
    bool unique;
  };
  // The connection index alone is not unique, because one text can be linked to several controls.
  // The PIDName indexes cover parent and name together, so a name has to be unique only within its
  // group.
  const Idx indexes[] = {
      {"TidxGroups", "ID", {"ID"}, true},
      {"TidxGroups", "PIDName", {"ParentID", "Name"}, true},
      {"TidxTexts", "ID", {"ID"}, true},
      {"TidxTexts", "PIDName", {"ParentID", "Name"}, true},
      {"TidxTextFlags", "TextID", {"TextID"}, true},
      {"TidxFonts", "ID", {"ID"}, true},
      {"TidxFonts", "Name", {"Name"}, true},
      {"TidxFontClasses", "Name", {"Name"}, true},
      {"TidxConnections", "TextID", {"TextID"}, false},
      {"TidxControls", "ID", {"ID"}, true},
      {"TidxForms", "ID", {"ID"}, true},
      {"TcfgLanguages", "LCID", {"LCID"}, true},
  };
  for (auto& i : indexes) {
    auto found = cat.FindIndex(i.table, i.index);
    // Stops the test here, since the lines below read through the result and need an index that
    // was found.
    ASSERT_TRUE(found) << i.table << "." << i.index;
    EXPECT_EQ(found->columns, i.columns) << i.table << "." << i.index;
    EXPECT_EQ(found->unique, i.unique) << i.table << "." << i.index;
  }
}

TEST(ProjectSchema, LanguageColumnsCarryTheirTablesDefinition) {
  ProjectBuilder p({1031});
  db::Catalog cat(p.Raw());
  auto text = cat.Column("TidxTexts", "L1031");
  EXPECT_EQ(text.type, db::JetType::Text);
  EXPECT_EQ(text.size, 255);
  EXPECT_TRUE(text.allowZeroLength);
  EXPECT_TRUE(text.unicodeCompression);
  EXPECT_FALSE(text.required);
  auto flag = cat.Column("TidxTextFlags", "L1031");
  EXPECT_EQ(flag.type, db::JetType::Long);
  EXPECT_FALSE(flag.defaultValue);  // a missing flag value stays Null
  auto font = cat.Column("TidxFontClasses", "L1031");
  EXPECT_EQ(font.type, db::JetType::Long);
  EXPECT_EQ(font.defaultValue, "0");
}

TEST(ProjectSchema, NewProjectHoldsRootGroupLanguagesAndDeveloperLanguage) {
  // The languages are given out of numerical order on purpose. The developer language is expected
  // to be 1033, the first one given, and not 1031, the lowest.
  ProjectBuilder p({1033, 1031});
  EXPECT_EQ(p.Count("TidxGroups"), 1);
  EXPECT_EQ(
      p.Scalar("SELECT count(*) FROM TidxGroups WHERE Type = 0 AND ParentID = 0 AND ID = ?1", {p.RootGroup()}).AsLong(),
      1);
  EXPECT_EQ(p.Scalar("SELECT Rename OR \"Delete\" FROM TidxGroups").AsLong(), 0);  // the root stays
  // The inner query fixes the row order before the values are joined, so the string shows the
  // order in which the languages were stored.
  EXPECT_EQ(p.Scalar("SELECT group_concat(LCID) FROM (SELECT LCID FROM TcfgLanguages ORDER BY rowid)").AsString(),
            "1033,1031");
  EXPECT_EQ(p.Scalar("SELECT Font FROM TcfgLanguages").AsString(), schema::DefaultFontString());
  EXPECT_EQ(schema::DefaultFontString().size(), 60u);
  EXPECT_EQ(p.Scalar("SELECT Value FROM ZVConfigEntries WHERE Section = 'global' AND Key = 'lcid'").AsLong(), 1033);
}

TEST(ProjectSchema, AlarmTableOnlyWhenAsked) {
  ProjectBuilder p({1031, 1033}, {.alarmTable = true});
  db::Catalog cat(p.Raw());
  // The table is looked up in lower case, which also shows that the catalog finds names regardless
  // of case.
  EXPECT_EQ(ColumnNames(cat, "talamessageoutput"), (std::vector<std::string>{"ID", "MessageID", "L1031", "L1033"}));
}

TEST(ProjectSchema, NameRulesAreEnforcedByTheFile) {
  ProjectBuilder p({1031});
  int32_t g = p.Group("Motors");
  p.Text(g, "Start");
  struct Case {
    const char* what;
    std::string sql;
    std::vector<vb::Variant> params;
    bool accepted;
  };
  const std::string addText = "INSERT INTO TidxTexts (ParentID, Name) VALUES (?1, ?2)";
  const std::string addGroup = "INSERT INTO TidxGroups (ParentID, Name) VALUES (?1, ?2)";
  // The cases run in order on one project and accepted rows stay. The second umlaut case is
  // refused only because the one before it stored the name, and renaming Motors to MOTORS is
  // accepted because a row does not collide with itself.
  const Case cases[] = {
      {"255 characters", addText, {g, std::string(255, 'x')}, true},
      {"256 characters", addText, {g, std::string(256, 'x')}, false},
      {"empty name", addText, {g, ""}, false},
      {"no name", addText, {g, vb::Null}, false},
      {"same name, other case, same group", addText, {g, "START"}, false},
      {"same name in another group", addText, {p.RootGroup(), "Start"}, true},
      {"sibling group of another case", addGroup, {p.RootGroup(), "MOTORS"}, false},
      {"umlauts of another case", addGroup, {g, "\xC3\x84rger"}, true},
      {"the same umlauts in capitals", addGroup, {g, "\xC3\xA4RGER"}, false},
      {"case of its own name", "UPDATE TidxGroups SET Name = 'MOTORS' WHERE ID = ?1", {g}, true},
      {"description of 256", "UPDATE TidxTexts SET Description = ?1", {std::string(256, 'd')}, false},
      {"empty language text", "UPDATE TidxTexts SET L1031 = ''", {}, true},
      {"font name of 33", "INSERT INTO TidxFonts (Name, FontName) VALUES ('f', ?1)", {std::string(33, 'a')}, false},
      {"font class twice", "INSERT INTO TidxFontClasses (Name) VALUES ('c'), ('C')", {}, false},
      {"language twice", "INSERT INTO TcfgLanguages (LCID, Font) VALUES (1031, 'x')", {}, false},
  };
  for (auto& c : cases) EXPECT_EQ(Accepted(p, c.sql, c.params), c.accepted) << c.what;
}

TEST(ProjectSchema, IdsAreNeverReused) {
  ProjectBuilder p({1031});
  int32_t a = p.Text(p.RootGroup(), "a");
  p.Exec("DELETE FROM TidxTexts WHERE ID = ?1", {a});
  // The deleted text had the highest ID. A plain SQLite rowid table would hand out that number
  // again, so the new ID is greater only if the table remembers the highest one it ever used.
  EXPECT_GT(p.Text(p.RootGroup(), "a"), a);
}

TEST(ProjectSchema, LanguageColumnNames) {
  EXPECT_EQ(schema::LanguageColumnName(1031), "L1031");
  EXPECT_THAT([] { schema::LanguageColumnName(0); }, Raises(vb::err::InvalidProcedureCall));
  struct Case {
    const char* name;
    bool valid;
    int32_t lcid;
  };
  // A valid name is a capital L followed by a positive decimal number without leading zeros or
  // trailing characters. The last entry has digits only, but 99999999999 does not fit into 32
  // bits.
  const Case cases[] = {{"L1031", true, 1031}, {"L1", true, 1},      {"l1031", false, 0},       {"L", false, 0},
                        {"L0", false, 0},      {"L10x", false, 0},   {"L-5", false, 0},         {"Name", false, 0},
                        {"L1031;", false, 0},  {"L01031", false, 0}, {"L99999999999", false, 0}};
  for (auto& c : cases) {
    int32_t lcid = 0;
    EXPECT_EQ(schema::IsLanguageColumnName(c.name, &lcid), c.valid) << c.name;
    // The number is compared only for valid names; what the function leaves in it otherwise is not
    // part of this test.
    if (c.valid) {
      EXPECT_EQ(lcid, c.lcid) << c.name;
    }
  }
}

TEST(ProjectSchema, LanguageColumnChangesSkipMissingTablesAndCheckNames) {
  ProjectBuilder p({1031}, {.alarmTable = true});
  db::Catalog cat(p.Raw());
  // The last argument names the column whose definition the new one takes over. That is why L1033
  // gets Unicode compression here and the type Long in the flags table below.
  EXPECT_TRUE(schema::AddLanguageColumn(cat, "TalaMessageoutput", "L1033", "L1031"));  // found without case
  EXPECT_TRUE(cat.Column("TalaMessageOutput", "L1033").unicodeCompression);
  EXPECT_TRUE(schema::AddLanguageColumn(cat, "TidxTextFlags", "L1033", "L1031"));
  EXPECT_EQ(cat.Column("TidxTextFlags", "L1033").type, db::JetType::Long);
  EXPECT_TRUE(schema::RenameLanguageColumn(cat, "TidxTextFlags", "L1033", "L1036"));
  EXPECT_TRUE(schema::DropLanguageColumn(cat, "TidxTextFlags", "L1036"));
  // Only TextID and L1031 remain, so the added column is gone under its old name and its new one.
  EXPECT_EQ(cat.Columns("TidxTextFlags").size(), 2u);
  // A missing table gives false and not an error, so a caller can run the same change over an
  // optional table such as the alarm table.
  EXPECT_FALSE(schema::AddLanguageColumn(cat, "TidxNothing", "L1033", "L1031"));
  EXPECT_FALSE(schema::DropLanguageColumn(cat, "TidxNothing", "L1033"));
  EXPECT_FALSE(schema::RenameLanguageColumn(cat, "TidxNothing", "L1033", "L1034"));
  // A dropped or renamed column that the table lacks is the caller's error; so is a bad name.
  EXPECT_THAT([&] { schema::DropLanguageColumn(cat, "TidxTexts", "L1049"); }, Raises(db::jet_err::ItemNotFound));
  EXPECT_THAT([&] { schema::AddLanguageColumn(cat, "TidxTexts", "L1033\" x", "L1031"); },
              Raises(vb::err::InvalidProcedureCall));
  // The new name is checked too: a language column cannot be turned into an ordinary one.
  EXPECT_THAT([&] { schema::RenameLanguageColumn(cat, "TidxTexts", "L1031", "Name"); },
              Raises(vb::err::InvalidProcedureCall));
}

TEST(ProjectSchema, BadRequestsMakeNoFile) {
  ProjectBuilder p({1031});
  // Only a path is formed here and no file exists yet, so the check after the refused calls shows
  // that none of them left one behind.
  auto path = (p.Folder() / "new.zvs").string();
  EXPECT_THAT([&] { schema::CreateProjectFile(p.Path(), std::vector<int32_t>{1031}); },
              Raises(vb::err::InvalidProcedureCall));  // exists
  EXPECT_THAT([&] { schema::CreateProjectFile(path, std::vector<int32_t>{}); }, Raises(vb::err::InvalidProcedureCall));
  EXPECT_THAT(
      [&] {
        schema::CreateProjectFile(path, std::vector<int32_t>{1031, 1031});
      },
      Raises(vb::err::InvalidProcedureCall));
  EXPECT_THAT([&] { schema::CreateProjectFile(path, std::vector<int32_t>{-4}); },
              Raises(vb::err::InvalidProcedureCall));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_THAT([&] { schema::Table("TidxNothing"); }, Raises(db::jet_err::ItemNotFound));
  // The lookup ignores case and returns the table's own spelling.
  EXPECT_EQ(schema::Table("tidxtexts").name, "TidxTexts");
}

TEST(ProjectSchema, TranslatorTemplateTakesTheProjectTables) {
  ProjectBuilder p({1031, 1033});
  int32_t t = p.Text(p.RootGroup(), "Hello", {{1031, "Hallo"}, {1033, "Hello"}});
  // The copying below opens the project by its path, so the builder gives up its own connection
  // first.
  p.Close();
  auto target = (p.Folder() / "Translator.zvs").string();
  schema::CreateTranslatorTemplate(target);
  for (auto& table : schema::ProjectTables())
    if (table.name != schema::kTcfgLanguages) {
      db::CopyTable(p.Path(), target, table.name, true, true, false);
    }
  db::CopyTable(p.Path(), target, schema::kTcfgLanguages, true, true, true);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(target.c_str(), &db), SQLITE_OK);
  db::Catalog cat(db);
  EXPECT_TRUE(cat.FindIndex("TidxTexts", "PIDName"));
  EXPECT_TRUE(cat.Column("TidxTexts", "L1033").unicodeCompression);
  db::Statement st(db, "SELECT L1031, (SELECT count(*) FROM TcfgLanguages) FROM TidxTexts WHERE ID = ?1");
  st.BindInt(1, t);
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Text(0), "Hallo");
  // Both language rows of the project have arrived, 1031 and 1033.
  EXPECT_EQ(st.Int(1), 2);
  // The statement and the catalog are still in scope at this point. This form of closing lets the
  // connection live on until its last statement is finalized, where plain sqlite3_close would
  // refuse with a busy error.
  sqlite3_close_v2(db);
}

TEST(ProjectFixture, BuildsLinkedProjectsAndReturnsTheirIds) {
  ProjectBuilder p({1031, 1033, 1049});
  int32_t top = p.Group("System", 0, {.type = -fixture::kind::System, .rename = false, .del = false});
  int32_t g = p.Group("Alarms");
  int32_t sub = p.Group("Motors", g, {.rename = false});
  int32_t t = p.Text(sub, "Start", {{1031, "Start"}, {1033, "Go"}}, {.description = "button"});
  // The second call for 1033 replaces the 2 with 6 in the text's single flag row. Later checks
  // read "6/1/-", the dash standing for the untouched 1049, which is still Null.
  p.Flags(t, 1033, 2).Flags(t, 1033, 6).Flags(t, 1031, 1);
  int32_t f = p.Font("Standard", {.size = 8.25, .italic = true});
  int32_t fc = p.FontClass("Buttons", {{1031, f}});
  int32_t form = p.Form("Main");
  int32_t c = p.Control(form, "Button1", {.width = 1200, .fontClassID = fc});
  p.Link(t, c).Config("ZVTranslator", "UniCode", int32_t{1});

  EXPECT_EQ(
      p.Scalar("SELECT ParentID || '/' || Type || '/' || Rename || \"Delete\" FROM TidxGroups WHERE ID = ?1", {top})
          .AsString(),
      "0/-100/00");
  // Sub was made with rename off and delete left at its default, so the string ends in "0-1": a 0
  // followed by -1, which is how true is stored.
  EXPECT_EQ(p.Scalar("SELECT ParentID || '/' || Rename || \"Delete\" FROM TidxGroups WHERE ID = ?1", {sub}).AsString(),
            std::to_string(g) + "/0-1");
  EXPECT_EQ(p.Scalar("SELECT L1031 || L1033 || coalesce(L1049, '-') || Description FROM TidxTexts WHERE ID = ?1", {t})
                .AsString(),
            "StartGo-button");
  EXPECT_EQ(p.Scalar("SELECT L1033 || '/' || L1031 || '/' || coalesce(L1049, '-') FROM TidxTextFlags").AsString(),
            "6/1/-");
  // The parts run together without a separator: size 8.25, italic -1 and the default weight 400.
  EXPECT_EQ(p.Scalar("SELECT Size || Italic || Weight FROM TidxFonts WHERE ID = ?1", {f}).AsString(), "8.25-1400");
  // No font was given for 1033, so the column's default of 0 shows up after the slash.
  EXPECT_EQ(p.Scalar("SELECT L1031 || '/' || L1033 FROM TidxFontClasses WHERE ID = ?1", {fc}).AsString(),
            std::to_string(f) + "/0");
  EXPECT_EQ(p.Scalar("SELECT TextID || '/' || ControlID FROM TidxConnections").AsString(),
            std::to_string(t) + "/" + std::to_string(c));
  EXPECT_EQ(p.Scalar("SELECT ParentID FROM TidxControls WHERE ID = ?1", {c}).AsLong(), form);
  EXPECT_EQ(p.Scalar("SELECT Value FROM ZVConfigEntries WHERE Key = 'UniCode'").AsLong(), 1);
  EXPECT_EQ(p.ConnectionString(),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + p.Path() + ";Mode=Read|Write|Share Deny None;");
}

TEST(ProjectFixture, BatchWritesManyRowsInOneTransaction) {
  ProjectBuilder p({1031});
  {
    ProjectBuilder::Batch batch(p);
    for (int i = 0; i < 2000; ++i) p.Text(p.RootGroup(), "T" + std::to_string(i), {{1031, "x"}});
    // SQLite reports 0 while a transaction is open, so the 2000 inserts are still uncommitted
    // here.
    EXPECT_EQ(sqlite3_get_autocommit(p.Raw()), 0);
  }
  EXPECT_NE(sqlite3_get_autocommit(p.Raw()), 0);
  // The Batch ended with its scope above. Finding all rows afterwards shows that it committed them
  // and did not roll back.
  EXPECT_EQ(p.Count("TidxTexts"), 2000);
}

TEST(ProjectFixture, OutOfStepLanguagesAndCleanUp) {
  // Declared outside the block so the path outlives the builder, whose destructor has to remove
  // the folder.
  std::filesystem::path folder;
  {
    ProjectBuilder p({1031});
    folder = p.Folder();
    // Puts the two places that record a language out of step: 1036 gets columns but no row in
    // TcfgLanguages, and 1040 gets a row but no columns.
    p.LanguageColumnOnly(1036).LanguageRowOnly(1040);
    db::Catalog cat(p.Raw());
    EXPECT_TRUE(cat.FindColumn("TidxTexts", "L1036"));
    EXPECT_TRUE(cat.FindColumn("TidxFontClasses", "L1036"));
    EXPECT_FALSE(cat.FindColumn("TidxTexts", "L1040"));
    EXPECT_EQ(p.Scalar("SELECT group_concat(LCID) FROM (SELECT LCID FROM TcfgLanguages ORDER BY rowid)").AsString(),
              "1031,1040");
    EXPECT_THROW(p.Text(p.RootGroup(), ""), std::runtime_error);  // the schema's rules hold for fixtures too
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
