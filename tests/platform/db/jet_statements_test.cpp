// The statements the editor, the global commands and the translator exchange run, in the SQLite
// text that means what their Jet text meant, each run through Connection/Recordset on a small
// project. What carries over verbatim (nested parenthesised joins, RIGHT JOIN, "Table.Column"
// field names) is run verbatim; what does not is written in the form noted at each test. A
// statement inside a script line may hold no "|" (it ends the field), so no "||" either:
//   Jet                                   SQLite
//   a & b  (Null counts as "")           printf('%s%s', a, b)
//   Name & IIf(Name, '.', '')            printf('%s%s', Name, iif(Name IS NULL, '', '.'))
//   DELETE * FROM T WHERE ...            DELETE FROM T WHERE ...
//   DELETE T.* FROM T <joins> WHERE ...  DELETE FROM T WHERE ID IN (SELECT T.ID FROM T <joins> WHERE ...)
//   computed text = 'x' (Jet ignores case)  (computed text) = ? COLLATE NOCASE
//   ORDER BY <text column>               ORDER BY <column> COLLATE NOCASE
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/catalog.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/conversions.h"
#include "support/project_fixture.h"

namespace db {
namespace {

std::string Text(const vb::Variant& v) { return v.IsNull() ? "<null>" : vb::CStr(v); }

// The chain of a group row (TidxGroups_8) and its eight ancestors (TidxGroups_7 up to
// `topAlias`), in Jet's nested form; SQLite reads it as it stands.
std::string GroupChain(const std::string& topAlias) {
  std::string s = "TidxGroups AS TidxGroups_8 ";
  for (int i = 7; i >= 1; --i) s += "LEFT JOIN (TidxGroups AS TidxGroups_" + std::to_string(i) + " ";
  s += "LEFT JOIN TidxGroups" + std::string(topAlias == "TidxGroups" ? "" : " AS " + topAlias) +
       " ON TidxGroups_1.ParentID = " + topAlias + ".ID)";
  for (int i = 2; i <= 8; ++i) {
    s += " ON TidxGroups_" + std::to_string(i) + ".ParentID = TidxGroups_" + std::to_string(i - 1) + ".ID";
    if (i < 8) s += ")";
  }
  return s + " ";
}
std::string GroupJoin() { return "FROM " + GroupChain("TidxGroups"); }
std::string TextJoin() {
  return "FROM TidxTexts INNER JOIN (" + GroupChain("TidxGroups") + ") ON TidxTexts.ParentID = TidxGroups_8.ID ";
}

// The full name of the group row: each present ancestor name followed by ".", then the own name.
std::string FullName(const std::vector<std::string>& levels, const std::string& own) {
  std::string format, args;
  for (const auto& l : levels) {
    format += "%s%s";
    args += ", " + l + ".Name, iif(" + l + ".Name IS NULL, '', '.')";
  }
  return "printf('" + format + "%s'" + args + ", " + own + ".Name)";
}
std::vector<std::string> Levels(int deepest) {
  std::vector<std::string> l{"TidxGroups"};
  for (int i = 1; i <= deepest; ++i) l.push_back("TidxGroups_" + std::to_string(i));
  return l;
}
std::string GroupFullName() { return FullName(Levels(7), "TidxGroups_8"); }
std::string TextFullName() { return FullName(Levels(8), "TidxTexts"); }
// "(TidxGroups_8.ID = ?1 OR ... OR <top>.ID = ?1)" over the levels given.
std::string AnyLevelIs(int from, int to, const std::string& topAlias, const std::string& param = "?1") {
  std::string s = "(";
  for (int i = from; i >= to; --i) {
    if (i != from) s += " OR ";
    s += (i == 0 ? topAlias : "TidxGroups_" + std::to_string(i)) + ".ID = " + param;
  }
  return s + ")";
}

class JetStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    root = p.RootGroup();
    a = p.Group("A");
    b = p.Group("B", a);
    c = p.Group("C", b);
    msg = p.Group("Messages", 0, {.type = -1});
    p.Group("System", 0, {.type = -101});
    t0 = p.Text(a, "t0", {{1031, "Null"}, {1033, "zero"}});
    t1 = p.Text(b, "t1", {{1031, "Eins"}, {1033, "one"}});
    t2 = p.Text(c, "t2", {{1031, "Zwei"}});
    top = p.Text(0, "TopText");
    p.Flags(t1, 1033, 1 | 32);
    arial = p.Font("Standard", {.fontName = "Arial", .size = 10});
    courier = p.Font("Fixed", {.fontName = "Courier New", .size = 8});
    buttons = p.FontClass("Buttons", {{1031, arial}, {1033, courier}});
    orphan = p.FontClass("Orphan", {{1031, 999}});
    p.Close();
    cnn->Open(p.ConnectionString());
  }
  void TearDown() override { cnn->Close(); }

  RecordsetPtr Query(const std::string& sql, std::vector<vb::Variant> params = {}) {
    auto rs = Recordset::Create();
    rs->SetParameters(std::move(params));
    rs->Open(sql, cnn, adOpenStatic, adLockOptimistic, adCmdText);
    return rs;
  }
  // The values of one field over all rows, as text.
  std::vector<std::string> Column(const RecordsetPtr& rs, const std::string& field) {
    std::vector<std::string> out;
    if (rs->Bof() && rs->Eof()) return out;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out.push_back(Text(rs->Value(field)));
    return out;
  }
  std::vector<std::string> Names(const std::string& sql, std::vector<vb::Variant> params = {}) {
    return Column(Query(sql, std::move(params)), "Name");
  }

  fixture::ProjectBuilder p{{1031, 1033}};
  ConnectionPtr cnn = Connection::Create();
  int32_t root = 0, a = 0, b = 0, c = 0, msg = 0, t0 = 0, t1 = 0, t2 = 0, top = 0;
  int32_t arial = 0, courier = 0, buttons = 0, orphan = 0;
};

using Strings = std::vector<std::string>;

// The editor's text grid: the texts of one group, unordered, by the numeric value of the name, or
// by a column. Jet ordered text without regard to case; a language column has no such collation,
// so the order names it.
TEST_F(JetStatements, TextsOfAGroupAndTheirOrders) {
  EXPECT_EQ(Names("SELECT * FROM TidxTexts WHERE ParentID = 0"), Strings{"TopText"});

  int32_t g = p.Group("Numbers");
  for (auto [name, text] : {std::pair{"10", "beta"}, {"9", "Alpha"}, {"x", "Gamma"}, {"2.5", "alpha2"}})
    p.Text(g, name, {{1033, text}});
  p.Close();
  const std::string base = "SELECT * FROM TidxTexts WHERE ParentID = " + std::to_string(g);
  EXPECT_EQ(Names(base + " ORDER BY Val(Name)"), (Strings{"x", "2.5", "9", "10"}));
  EXPECT_EQ(Names(base + " ORDER BY Name"), (Strings{"10", "2.5", "9", "x"}));
  EXPECT_EQ(Column(Query(base + " ORDER BY \"L1033\" COLLATE NOCASE"), "L1033"),
            (Strings{"Alpha", "alpha2", "beta", "Gamma"}));

  // The grid edits and adds rows of the ordered query.
  auto rs = Query(base + " ORDER BY Val(Name)");
  rs->MoveLast();
  rs->SetValue("L1031", vb::Variant("zehn"));
  rs->Update();
  rs->AddNew(std::vector<std::string>{"ParentID", "Name"}, std::vector<vb::Variant>{g, vb::Variant("11")});
  EXPECT_EQ(rs->RecordCount(), 5);
  EXPECT_EQ(Text(p.Scalar("SELECT L1031 FROM TidxTexts WHERE Name = '10'")), "zehn");
  EXPECT_EQ(p.Scalar("SELECT COUNT(*) FROM TidxTexts WHERE ParentID = ?1", {g}).AsLong(), 5);
}

// Rows by ID and the root user text group, as the copy, delete and paste scripts select them.
TEST_F(JetStatements, RowsByIdAndTheRootUserTextGroup) {
  struct Case {
    std::string sql;
    int32_t id;
    std::string name;
  } cases[] = {
      {"SELECT * FROM TidxFonts WHERE ID = ", arial, "Standard"},
      {"SELECT * FROM TidxTexts WHERE ID = ", t1, "t1"},
      {"SELECT * FROM TidxGroups WHERE ID = ", b, "B"},
      {"SELECT * FROM TidxFontClasses WHERE ID = ", buttons, "Buttons"},
      {"SELECT * FROM TidxGroups WHERE Type = 0 AND ID = ", b, "B"},
      {"SELECT * FROM TidxTexts WHERE Type = 0 AND ID = ", t2, "t2"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Names(k.sql + std::to_string(k.id)), Strings{k.name}) << k.sql;
    auto rs = Query(k.sql + "?", {k.id});  // the script's "@ID" reference, bound
    ASSERT_FALSE(rs->Eof()) << k.sql;
    EXPECT_EQ(rs->Value("ID").AsLong(), k.id);
  }
  EXPECT_TRUE(Query("SELECT * FROM TidxGroups WHERE Type = 0 AND ID = ?", {msg})->Eof());

  for (std::string select : {"SELECT * ", "SELECT ID "}) {
    auto rs = Query(select + "FROM TidxGroups WHERE Type = 0 AND ParentID = 0 ");
    ASSERT_EQ(rs->RecordCount(), 1) << select;
    EXPECT_EQ(rs->Value("ID").AsLong(), root);
  }
}

// The font-class query of the copy runs as Jet wrote it: the language columns carry the font
// names under the column's name, a font that does not exist gives Null, and each field knows the
// real table behind its alias.
TEST_F(JetStatements, FontClassQueryWithFontNames) {
  auto rs = Query(
      "SELECT TidxFontClasses.Name, TidxFonts_1.Name AS L1031, TidxFonts_2.Name AS L1033 FROM ((TidxFontClasses "
      "LEFT JOIN TidxFonts AS TidxFonts_1 ON TidxFontClasses.L1031 = TidxFonts_1.ID) LEFT JOIN TidxFonts AS "
      "TidxFonts_2 ON TidxFontClasses.L1033 = TidxFonts_2.ID) ");
  EXPECT_EQ(Column(rs, "Name"), (Strings{"Buttons", "Orphan"}));
  EXPECT_EQ(Column(rs, "L1031"), (Strings{"Standard", "<null>"}));
  EXPECT_EQ(Column(rs, "L1033"), (Strings{"Fixed", "<null>"}));
  EXPECT_EQ(Text(rs->Fields("L1033")->Properties("BASETABLENAME")), "TidxFonts");
  EXPECT_EQ(Text(rs->Fields("L1033")->Properties("BASECOLUMNNAME")), "Name");
  EXPECT_EQ(Text(rs->Fields("Name")->Properties("BASETABLENAME")), "TidxFontClasses");

  EXPECT_EQ(Names("SELECT TidxFontClasses.Name FROM TidxFontClasses "), (Strings{"Buttons", "Orphan"}));
}

// Full names over the nine-level group join: the parent query, the group query and the text
// query of a copy with and without sub-groups. Jet's "&" and IIf read differently in SQLite ("&"
// is a bitwise and, iif takes a text as false), so the full name is built with printf.
TEST_F(JetStatements, FullNamesOfGroupsAndTexts) {
  EXPECT_EQ(Query("SELECT 'a' & 'b' AS X")->Value("X").AsLong(), 0);
  EXPECT_EQ(Text(Query("SELECT iif('A', '.', '') AS X")->Value("X")), "");
  EXPECT_EQ(TextFullName().find('|'), std::string::npos);

  auto parent =
      Query("SELECT " + GroupFullName() + " AS FullName " + GroupJoin() + "WHERE (TidxGroups_8.ID= ? ) ", {a});
  EXPECT_EQ(Column(parent, "FullName"), Strings{"UserTexts.A"});
  EXPECT_TRUE(
      Query("SELECT " + GroupFullName() + " AS FullName " + GroupJoin() + "WHERE (TidxGroups_8.ID= ? ) ", {0})->Eof());

  // With sub-groups: user text groups below the copied one, the copied one itself only when it has
  // a parent (else TidxGroups_8.ID is compared with -1).
  auto groups = [&](int32_t id, int32_t self) {
    return Column(
        Query("SELECT " + GroupFullName() + " AS FullName, TidxGroups_8.* " + GroupJoin() +
                  "WHERE TidxGroups_8.Type = 0 AND (" + AnyLevelIs(7, 0, "TidxGroups") + " OR TidxGroups_8.ID = ?2)",
              {id, self}),
        "FullName");
  };
  EXPECT_EQ(groups(b, b), (Strings{"UserTexts.A.B", "UserTexts.A.B.C"}));
  EXPECT_EQ(groups(root, -1), (Strings{"UserTexts.A", "UserTexts.A.B", "UserTexts.A.B.C"}));
  auto one = Query(
      "SELECT " + GroupFullName() + " AS FullName, TidxGroups_8.* " + GroupJoin() + "WHERE TidxGroups_8.ID = ?", {msg});
  EXPECT_EQ(Column(one, "FullName"), Strings{"Messages"});
  EXPECT_EQ(Text(one->Fields("Name")->Properties("BASETABLENAME")), "TidxGroups");
  EXPECT_EQ(Text(one->Fields("FullName")->Properties("BASETABLENAME")), "");
  EXPECT_EQ(one->Fields().Count(), 7);

  auto texts = [&](const std::string& where, int32_t id) {
    return Column(Query("SELECT " + TextFullName() + " AS FullName, TidxTexts.* " + TextJoin() + where, {id}),
                  "FullName");
  };
  const std::string subTree = "WHERE TidxGroups_8.Type = 0 AND " + AnyLevelIs(8, 0, "TidxGroups");
  EXPECT_EQ(texts(subTree, b), (Strings{"UserTexts.A.B.t1", "UserTexts.A.B.C.t2"}));
  EXPECT_EQ(texts(subTree, root), (Strings{"UserTexts.A.t0", "UserTexts.A.B.t1", "UserTexts.A.B.C.t2"}));
  EXPECT_EQ(texts("WHERE TidxTexts.ParentID = ?", b), Strings{"UserTexts.A.B.t1"});
}

// The lookup of a record by its full name or name compares as Jet did, without regard to case,
// and takes the name only as a bound value.
TEST_F(JetStatements, IdsFromFullNamesAndNames) {
  int32_t quoted = p.Text(b, "O'Brien");
  int32_t umlaut = p.Group("Übersicht");
  p.Close();
  auto textId = [&](const std::string& fullName) {
    auto rs = Query("SELECT " + TextFullName() + " AS FullName, TidxTexts.ID " + TextJoin() + "WHERE (" +
                        TextFullName() + ") = ? COLLATE NOCASE",
                    {fullName});
    return rs->Eof() ? 0 : rs->Value("ID").AsLong();
  };
  EXPECT_EQ(textId("UserTexts.A.B.t1"), t1);
  EXPECT_EQ(textId("usertexts.a.b.T1"), t1);
  EXPECT_EQ(textId("UserTexts.A.B.O'Brien"), quoted);
  EXPECT_EQ(textId("UserTexts.A.t1"), 0);
  EXPECT_EQ(textId("' OR 1=1 --"), 0);
  // Without the collation a computed text compares byte for byte.
  EXPECT_TRUE(
      Query("SELECT TidxTexts.ID " + TextJoin() + "WHERE (" + TextFullName() + ") = ?", {"usertexts.a.b.T1"})->Eof());

  auto groupId = [&](const std::string& fullName) {
    auto rs = Query("SELECT TidxGroups_8.ID " + GroupJoin() + "WHERE (" + GroupFullName() + ") = ? COLLATE NOCASE",
                    {fullName});
    return rs->Eof() ? 0 : rs->Value("ID").AsLong();
  };
  EXPECT_EQ(groupId("USERTEXTS.A.B.C"), c);
  EXPECT_EQ(groupId("UserTexts"), root);
  EXPECT_EQ(groupId("usertexts.ÜBERSICHT"), umlaut);  // case folded over all of Unicode
  EXPECT_EQ(groupId("A.B"), 0);

  struct Case {
    std::string sql;
    std::string name;
    int32_t id;
  } cases[] = {
      {"SELECT ID FROM TidxFonts WHERE Name = ?", "standard", arial},
      {"SELECT ID FROM TidxFontClasses WHERE Name = ?", "BUTTONS", buttons},
      {"SELECT ID FROM TidxFonts WHERE Name = ?", "Nothing", 0},
  };
  for (const auto& k : cases) {
    auto rs = Query(k.sql, {k.name});
    EXPECT_EQ(rs->Eof() ? 0 : rs->Value("ID").AsLong(), k.id) << k.sql << " " << k.name;
  }
}

// The paste adds fonts and font classes to the rows of a query over the whole table, with the
// values as the definition text gives them (texts) or as IDs.
TEST_F(JetStatements, PasteAddsToTheRowsOfATableQuery) {
  auto fonts = Query("SELECT * FROM TidxFonts ");
  std::vector<std::string> fields{"Name",    "FontName",      "Size",      "Italic",
                                  "CharSet", "Strikethrough", "Underline", "Weight"};
  std::vector<vb::Variant> values{"Pasted", "Arial", "8", "0", "0", "0", "0", "400"};
  fonts->AddNew(fields, values);
  int32_t id = fonts->Value("ID").AsLong();
  EXPECT_GT(id, courier);
  EXPECT_EQ(fonts->Value("Size").Type(), vb::VarType::Single);
  EXPECT_EQ(fonts->Value("Size").AsSingle(), 8.0f);
  EXPECT_EQ(fonts->Value("Italic").Type(), vb::VarType::Boolean);
  EXPECT_FALSE(fonts->Value("Italic").AsBoolean());
  EXPECT_EQ(vb::CLng(fonts->Value("Weight")), 400);

  auto classes = Query("SELECT * FROM TidxFontClasses ");
  classes->AddNew(std::vector<std::string>{"Name", "L1031", "L1033"},
                  std::vector<vb::Variant>{vb::Variant("Pasted"), vb::Variant(id), vb::Variant(int32_t{0})});
  EXPECT_EQ(classes->Value("L1031").AsLong(), id);
  // A second row of the same name is refused as a duplicate key, and the paste's script fails.
  bool duplicate = false;
  try {
    classes->AddNew(std::vector<std::string>{"Name"}, std::vector<vb::Variant>{vb::Variant("PASTED")});
  } catch (const vb::Error& e) {
    duplicate = IsDuplicateKey(e);
  }
  EXPECT_TRUE(duplicate);
  EXPECT_EQ(p.Count("TidxFontClasses"), 3);
}

// "rename": the group's row selected by ID is written through the query's recordset.
TEST_F(JetStatements, RenameWritesThroughTheSelectedRow) {
  auto rs = Query("SELECT Name, ID FROM TidxGroups WHERE ID = ?", {b});
  ASSERT_FALSE(rs->Eof());
  rs->SetValue("Name", vb::Variant("Bee"));
  rs->Update();
  auto data = rs->GetRows(adGetRowsRest, vb::Variant(static_cast<int32_t>(adBookmarkFirst)));
  EXPECT_EQ(Text(data.AsArray().At(0, 0)), "Bee");
  EXPECT_EQ(Text(cnn->ExecuteScalar("SELECT Name FROM TidxGroups WHERE ID = ?", std::vector<vb::Variant>{b})), "Bee");
  EXPECT_TRUE(Query("SELECT Name, ID FROM TidxGroups WHERE ID = ?", {0})->Eof());
}

// "DELETE * FROM T WHERE ID = n" of the delete and update commands. Run as a script's query, the
// statement changes the rows and the recordset stays closed.
TEST_F(JetStatements, DeleteRowsById) {
  struct Case {
    std::string table;
    int32_t id;
  } cases[] = {{"TidxTexts", t0}, {"TidxFonts", courier}, {"TidxFontClasses", orphan}};
  for (const auto& k : cases) {
    auto rs = Recordset::Create();
    rs->SetParameters({k.id});
    rs->Open("DELETE FROM " + k.table + " WHERE ID = ?", cnn, adOpenStatic, adLockOptimistic, adCmdText);
    EXPECT_EQ(rs->State(), adStateClosed) << k.table;
    EXPECT_EQ(cnn->ExecuteScalar("SELECT COUNT(*) FROM " + k.table + " WHERE ID = ?", std::vector<vb::Variant>{k.id})
                  .AsLong(),
              0)
        << k.table;
  }
  EXPECT_EQ(p.Count("TidxTexts"), 3);
  EXPECT_EQ(p.Count("TidxFonts"), 1);
}

// The texts of a group for "updategroup": names and IDs as a (field, row) array.
TEST_F(JetStatements, TextNamesAndIdsOfAGroup) {
  auto rs = Query("SELECT Name, ID FROM TidxTexts WHERE ParentID = " + std::to_string(b));
  auto data = rs->GetRows();
  ASSERT_EQ(data.AsArray().UBound(2), 0);
  EXPECT_EQ(Text(data.AsArray().At(0, 0)), "t1");
  EXPECT_EQ(data.AsArray().At(1, 0).AsLong(), t1);
  EXPECT_TRUE(Query("SELECT Name, ID FROM TidxTexts WHERE ParentID = " + std::to_string(msg))->Eof());
}

// Deleting a group with everything below it. The join form deletes down to eight levels below
// the group, as Jet did; the recursive form reaches every level and ends on a parent chain that
// loops.
TEST_F(JetStatements, DeletingAGroupTree) {
  // A chain of ten groups below C, a text in the deepest one.
  std::vector<int32_t> chain{c};
  for (int i = 0; i < 10; ++i) chain.push_back(p.Group("D" + std::to_string(i), chain.back()));
  int32_t deep = p.Text(chain.back(), "deep");
  p.Close();

  const std::string texts = "DELETE FROM TidxTexts WHERE ID IN (SELECT TidxTexts.ID FROM TidxTexts LEFT JOIN (" +
                            GroupChain("TidxGroups_0") + ") ON TidxTexts.ParentID = TidxGroups_8.ID WHERE " +
                            AnyLevelIs(8, 0, "TidxGroups_0") + ")";
  const std::string groups = "DELETE FROM TidxGroups WHERE ID IN (SELECT TidxGroups_8.ID FROM " +
                             GroupChain("TidxGroups_0") + "WHERE " + AnyLevelIs(8, 0, "TidxGroups_0") + ")";
  cnn->BeginTrans();
  EXPECT_EQ(cnn->Execute(texts, {b}), 2);   // t1, t2; "deep" is eleven levels below B
  EXPECT_EQ(cnn->Execute(groups, {b}), 9);  // B, C, D0 .. D6
  EXPECT_EQ(
      cnn->ExecuteScalar("SELECT COUNT(*) FROM TidxGroups WHERE ID = ?", std::vector<vb::Variant>{chain[8]}).AsLong(),
      1);
  cnn->RollbackTrans();

  // Every level: the groups below a group, found by following ParentID until nothing new turns up.
  const std::string tree =
      "WITH RECURSIVE Tree(ID) AS (SELECT ?1 UNION SELECT TidxGroups.ID FROM TidxGroups "
      "JOIN Tree ON TidxGroups.ParentID = Tree.ID) ";
  auto script = Recordset::Create();  // as a script's query line runs it
  script->SetParameters({b});
  script->Open(tree + "DELETE FROM TidxTexts WHERE ParentID IN (SELECT ID FROM Tree)", cnn, adOpenStatic,
               adLockOptimistic, adCmdText);
  EXPECT_EQ(script->State(), adStateClosed);
  EXPECT_EQ(cnn->ExecuteScalar("SELECT COUNT(*) FROM TidxTexts").AsLong(), 2);  // t0 and TopText
  EXPECT_EQ(cnn->Execute(tree + "DELETE FROM TidxGroups WHERE ID IN (SELECT ID FROM Tree)", {b}), 12);
  EXPECT_EQ(Names("SELECT * FROM TidxGroups WHERE ParentID = ?", {a}), Strings{});
  EXPECT_EQ(cnn->ExecuteScalar("SELECT COUNT(*) FROM TidxTexts WHERE ID = ?", std::vector<vb::Variant>{deep}).AsLong(),
            0);

  // A loop A -> X -> A ends.
  int32_t x = p.Group("X", a);
  p.Exec("UPDATE TidxGroups SET ParentID = ?1 WHERE ID = ?2", {x, a});
  p.Close();
  EXPECT_EQ(cnn->ExecuteScalar(tree + "SELECT COUNT(*) FROM Tree", std::vector<vb::Variant>{a}).AsLong(), 2);
}

// Full names without a depth limit: the chain of parents followed upwards. A chain that loops
// is told by reaching the bound of the walk.
TEST_F(JetStatements, FullNamesAtAnyDepth) {
  std::vector<int32_t> chain{c};
  for (int i = 0; i < 10; ++i) chain.push_back(p.Group("D" + std::to_string(i), chain.back()));
  p.Close();
  const std::string up =
      "WITH RECURSIVE Up(ID, ParentID, FullName, Depth) AS (SELECT ID, ParentID, Name, 0 FROM TidxGroups WHERE ID = ?1 "
      "UNION ALL SELECT TidxGroups.ID, TidxGroups.ParentID, printf('%s.%s', TidxGroups.Name, Up.FullName), Depth + 1 "
      "FROM TidxGroups JOIN Up ON TidxGroups.ID = Up.ParentID WHERE Depth < 1000) "
      "SELECT FullName, Depth FROM Up ORDER BY Depth DESC LIMIT 1";
  auto rs = Query(up, {chain.back()});
  EXPECT_EQ(Text(rs->Value("FullName")), "UserTexts.A.B.C.D0.D1.D2.D3.D4.D5.D6.D7.D8.D9");
  EXPECT_EQ(up.find('|'), std::string::npos);

  p.Exec("UPDATE TidxGroups SET ParentID = ?1 WHERE ID = ?2", {chain.back(), a});
  p.Close();
  EXPECT_EQ(vb::CLng(Query(up, {b})->Value("Depth")), 1000);
}

// The joined texts and flags of the export and re-import, as Jet wrote them (RIGHT JOIN). A
// column both tables have is named "Table.Column"; "ID" is the text's. The re-import finds a row
// by ID and writes the text and its flags in place.
TEST_F(JetStatements, TextsWithTheirFlagsForExportAndReimport) {
  const std::string q =
      "SELECT TidxTexts.*, TidxTextFlags.* FROM TidxTextFlags RIGHT JOIN TidxTexts ON TidxTextFlags.TextID = "
      "TidxTexts.ID";
  auto rs = Query(q);
  EXPECT_EQ(rs->RecordCount(), 4);
  EXPECT_NE(rs->Fields().IndexOf("TidxTexts.L1033"), rs->Fields().IndexOf("TidxTextFlags.L1033"));
  EXPECT_EQ(rs->Fields("TidxTextFlags.L1033")->Name(), "TidxTextFlags.L1033");

  rs->MoveFirst();
  rs->Find("ID= " + std::to_string(t0));
  ASSERT_FALSE(rs->Eof());
  EXPECT_TRUE(rs->Value("TidxTextFlags.L1033").IsNull());  // no flag row

  rs->MoveFirst();
  rs->Find("ID= " + std::to_string(t1));
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Value("TidxTextFlags.L1033").AsLong(), 33);
  EXPECT_EQ(Text(rs->Value("TidxTexts.L1031")), "Eins");
  rs->SetValue("TidxTexts.L1033", vb::Variant("one, translated"));
  rs->SetValue("TidxTextFlags.L1033", vb::Variant(int32_t{34}));
  rs->Update();

  rs->MoveFirst();
  rs->Find("ID= 999999");
  EXPECT_TRUE(rs->Eof());

  EXPECT_EQ(Text(p.Scalar("SELECT L1033 FROM TidxTexts WHERE ID = ?1", {t1})), "one, translated");
  EXPECT_EQ(p.Scalar("SELECT L1033 FROM TidxTextFlags WHERE TextID = ?1", {t1}).AsLong(), 34);
}

// The export's pass over all texts: every language column ("L...") of every row written back.
TEST_F(JetStatements, AllTextsWithTheirLanguageColumnsWritten) {
  auto rs = Query("SELECT * FROM TidxTexts");
  int written = 0;
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    for (const auto& f : rs->Fields()) {
      if (f->Name().rfind("L", 0) != 0) continue;
      vb::Variant v = f->Value();
      if (v.IsNull() || Text(v).empty()) continue;
      f->SetValue(vb::Variant("[" + Text(v) + "]"));
      ++written;
    }
    rs->Update();
  }
  EXPECT_EQ(written, 5);
  EXPECT_EQ(Text(p.Scalar("SELECT L1031 FROM TidxTexts WHERE ID = ?1", {t2})), "[Zwei]");
  EXPECT_TRUE(p.Scalar("SELECT L1033 FROM TidxTexts WHERE ID = ?1", {t2}).IsNull());
}

// The language rows of a translator database: found by "LCID=n", the role written into
// ToolBoxAccess, a language without a role deleted; a second file, opened while the project is.
TEST_F(JetStatements, LanguageRowsOfASecondDatabase) {
  fixture::ProjectBuilder translator{{1031, 1033, 1049}, {.fileName = "Translator.zvs"}};
  translator.Close();
  auto other = Connection::Create();
  other->Open(translator.ConnectionString());
  auto rs = Recordset::Create();
  rs->Open("Select * FROM TcfgLanguages", other, adOpenKeyset, adLockOptimistic, adCmdText);
  auto find = [&](int32_t lcid) {
    rs->MoveFirst();
    rs->Find("LCID=" + std::to_string(lcid));
    return !rs->Eof();
  };
  ASSERT_TRUE(find(1031));
  rs->SetValue("ToolBoxAccess", vb::Variant(false));
  rs->Update();
  ASSERT_TRUE(find(1033));
  rs->SetValue("ToolBoxAccess", vb::Variant(true));
  rs->Update();
  ASSERT_TRUE(find(1049));
  rs->Delete();
  rs->Update();
  EXPECT_FALSE(find(1049));
  EXPECT_FALSE(find(1036));
  rs->Close();
  other->Close();

  EXPECT_EQ(translator.Count("TcfgLanguages"), 2);
  EXPECT_EQ(translator.Scalar("SELECT ToolBoxAccess FROM TcfgLanguages WHERE LCID = 1031").AsLong(), 0);
  EXPECT_NE(translator.Scalar("SELECT ToolBoxAccess FROM TcfgLanguages WHERE LCID = 1033").AsLong(), 0);
  EXPECT_EQ(p.Count("TcfgLanguages"), 2);
}

}  // namespace
}  // namespace db
