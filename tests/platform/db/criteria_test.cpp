/*
 * Checks the criteria language that SetFilter and Find accept, from the parsed tree to the rows
 * selected. The fixture fills a small table, and most tests put the same text to a recordset
 * opened directly on that table and to one opened from a query, so both ways of evaluating it must
 * agree. Text outside the language has to raise InvalidArgument. Other tests look at the tree that
 * Criteria::Parse builds, at very long or deeply nested text, and at date literals.
 */
#include "platform/db/criteria.h"

#include <gtest/gtest.h>

#include "db_test_util.h"
#include "platform/db/recordset.h"
#include "support/raises.h"

namespace {

using dbtest::Ids;
using dbtest::OpenQuery;
using dbtest::OpenTable;
using dbtest::TempDb;
using vb::testing::Raises;

class CriteriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = t.Connect();
    c->Execute(
        "CREATE TABLE G (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID LONG, Name TEXT(30) COLLATE NOCASE, Type "
        "SHORT, "
        "Shown YESNO, Rate DOUBLE, Stamp DATETIME)");
    // The rows get the IDs 1 to 7 in this order, and the expected ID lists in the tests are built
    // on that. A new row belongs at the end, and the lists and totals it affects must change with
    // it.
    struct Row {
      int parent;
      const char* name;  // nullptr: Null
      int type;
      bool shown;
      double rate;
    } rows[] = {{5, "Motor", 0, true, 1.5},   {5, "pump", -1, false, 2.0},  {7, "Valve", -101, true, 0.5},
                {5, "motor", -200, false, 3}, {0, nullptr, 3, true, -1.25}, {7, "It's", 12, false, 10},
                {7, "@New@", 0, true, 0}};
    // Stamp is day 45000, which is 2023-03-15, plus the type. Type 0 gives that very day and type
    // -1 the day before, so a search for the date finds rows 1 and 7.
    for (auto& r : rows)
      c->Execute("INSERT INTO G (ParentID, Name, Type, Shown, Rate, Stamp) VALUES (?, ?, ?, ?, ?, ?)",
                 {vb::Variant(r.parent), r.name ? vb::Variant(r.name) : vb::Variant(vb::Null), vb::Variant(r.type),
                  vb::Variant(r.shown), vb::Variant(r.rate), vb::Variant(vb::Date{45000.0 + r.type})});
  }
  // Declared before c, so the fixture lets go of its connection before the temporary folder is
  // removed.
  TempDb t;
  db::ConnectionPtr c;
};

// Each criterion gives the same rows whether the table is filtered by SQL or a query snapshot in memory.
TEST_F(CriteriaTest, FilterSelectsTheSameRowsInSqlAndInMemory) {
  // A comparison with Null counts as false, and NOT turns that into true: row 5, which has no
  // name, is absent from Name <> 'Motor' but present in NOT (Name = 'Motor'). A value of the wrong
  // kind, as in Name = 5, selects nothing and raises no error.
  struct Case {
    const char* criteria;
    std::vector<int32_t> ids;
  } cases[] = {
      {"ParentID = 5", {1, 2, 4}},
      {"ParentID =5", {1, 2, 4}},
      {"ParentID=5", {1, 2, 4}},
      {"Type < -100", {3, 4}},
      {"Type <= -101", {3, 4}},
      {"Type >= 3", {5, 6}},
      {"Type <> 0", {2, 3, 4, 5, 6}},
      {"ID = 7", {7}},
      {"Name = 'MOTOR'", {1, 4}},
      {"Name = \"pump\"", {2}},
      {"Name = 'It''s'", {6}},
      {"Name=@New@", {7}},
      {"Name > 'p'", {2, 3}},
      {"Name LIKE 'mo*'", {1, 4}},
      {"Name LIKE '_ump'", {2}},
      {"Name NOT LIKE 'mo*'", {2, 3, 5, 6, 7}},
      {"Name IS NULL", {5}},
      {"Name IS NOT NULL", {1, 2, 3, 4, 6, 7}},
      {"Name <> 'Motor'", {2, 3, 6, 7}},  // a Null name is neither equal nor unequal
      {"NOT (Name = 'Motor')", {2, 3, 5, 6, 7}},
      {"ParentID = 5 AND Type < 0", {2, 4}},
      {"ParentID = 7 OR Type = 0", {1, 3, 6, 7}},
      {"ParentID = 5 AND (Type = 0 OR Type = -1)", {1, 2}},
      {"Type = 0 OR ParentID = 7 AND Shown = True", {1, 3, 7}},
      {"Shown = True", {1, 3, 5, 7}},
      {"Shown = False", {2, 4, 6}},
      {"Shown = -1", {1, 3, 5, 7}},
      {"Rate > 1.25", {1, 2, 4, 6}},
      {"Rate = -1.25", {5}},
      {"[Rate] < 0", {5}},
      {"G.ParentID = 0", {5}},
      {"Name = 5", {}},
      {"ParentID = 'x'", {}},
      {"ParentID = Null", {}},
      {"Stamp = #2023-03-15#", {1, 7}},
  };
  auto table = OpenTable(c, "G");
  auto query = OpenQuery(c, "SELECT * FROM G ORDER BY ID");
  for (const auto& k : cases) {
    for (auto* rs : {table.get(), query.get()}) {
      SCOPED_TRACE(std::string(k.criteria) + (rs == table.get() ? " (table)" : " (query)"));
      // Both recordsets stay open for the whole list, so a new filter must replace the last one
      // and also go to its first match: Ids reads from the current row on and left the previous
      // case at the end.
      rs->SetFilter(vb::Variant(k.criteria));
      EXPECT_EQ(rs->RecordCount(), static_cast<int32_t>(k.ids.size()));
      EXPECT_EQ(Ids(*rs), k.ids);
    }
  }
}

TEST_F(CriteriaTest, CriteriaTheParserDoesNotUnderstandAreRefused) {
  const char* bad[] = {
      "ParentID",                  // no operator
      "ParentID = ",               // no value
      "= 5",                       // no field
      "Missing = 1",               // no such field
      "Name = 'open",              // unclosed text
      "(ParentID = 5",             // unclosed parenthesis
      "ParentID = 5 AND",          // dangling AND
      "ParentID = 5 Type = 1",     // two criteria without AND/OR
      "Name = 'x' OR 1=1",         // "1" is no field
      "Name = 'x'; DROP TABLE G",  // trailing statement
      "ParentID IN (1, 2)",        // not part of the language
      "Name IS 'x'",
  };
  auto table = OpenTable(c, "G");
  auto query = OpenQuery(c, "SELECT * FROM G");
  for (const char* k : bad) {
    EXPECT_THAT([&] { table->SetFilter(vb::Variant(k)); }, Raises(db::ado_err::InvalidArgument)) << k;
    EXPECT_THAT([&] { query->Find(k); }, Raises(db::ado_err::InvalidArgument)) << k;
  }
  // Seven rows also show that the DROP TABLE behind the semicolon was not run.
  EXPECT_EQ(c->ExecuteScalar("SELECT count(*) FROM G").AsLong(), 7);
  // A failed filter leaves the recordset as it was.
  EXPECT_EQ(table->RecordCount(), 7);
}

TEST_F(CriteriaTest, ParsedTreeKeepsPrecedence) {
  auto resolve = [](std::string_view n) { return n == "A" ? 0 : n == "B" ? 1 : n == "C" ? 2 : -1; };
  auto crit = db::Criteria::Parse("A = 1 OR B = 2 AND C = 3", resolve);
  // This is a reference into crit, which has to outlive it. AND binds tighter than OR, so the root
  // is an OR of A = 1 and the AND of B and C; grouping from left to right would make AND the root.
  const auto& root = crit.Root();
  ASSERT_EQ(root.kind, db::CriteriaNode::Kind::Or);
  // A wrong count ends the test here, because the next lines index into terms.
  ASSERT_EQ(root.terms.size(), 2u);
  EXPECT_EQ(root.terms[0]->field, "A");
  EXPECT_EQ(root.terms[1]->kind, db::CriteriaNode::Kind::And);
  // A chain is one node however it is bracketed.
  auto chain = db::Criteria::Parse("A = 1 OR (B = 2 OR C = 3) OR ((A = 4))", resolve);
  // The inner OR and the doubled parentheses add no level: A, B, C and A again are four terms of
  // one node.
  EXPECT_EQ(chain.Root().terms.size(), 4u);
  auto neg = db::Criteria::Parse("B = -100", resolve);
  EXPECT_DOUBLE_EQ(neg.Root().value.AsDouble(), -100);
  EXPECT_FALSE(neg.Root().literalIsText);
}

std::string Repeated(const std::string& part, int times) {
  std::string out;
  out.reserve(part.size() * static_cast<size_t>(times));
  for (int k = 0; k < times; ++k) out += part;
  return out;
}

// Parentheses nested n deep (n even), alternating OR and AND inside each other.
std::string Nested(int n) {
  // Nested(2) is ((ParentID = 5 OR Type = 0) AND ParentID <> 0). The OR gives rows 1, 2, 4 and 7,
  // and the AND would drop only row 5, so further levels leave the result alone. Alternating the
  // operators keeps the levels apart, since a chain of one operator becomes a single node.
  std::string text = "ParentID = 5";
  for (int k = 0; k < n; ++k) text = k % 2 ? "(" + text + " AND ParentID <> 0)" : "(" + text + " OR Type = 0)";
  return text;
}

std::string OrChain(int terms) {
  std::string text = "ID = 1";
  // k % 9 runs through 0 to 8, so seven or more terms name all seven IDs; 0 and 8 match no row.
  for (int k = 2; k <= terms; ++k) text += " OR ID = " + std::to_string(k % 9);
  return text;
}

// Criteria far longer or deeper than people write: a table and a snapshot give the same rows for
// each one they accept (where SQLite's parser cannot take the condition, rows are tested one by
// one), and parentheses nested past the limit are refused, not a crash.
TEST_F(CriteriaTest, DeepAndLongCriteriaGiveTheSameRowsOrAreRefused) {
  struct Case {
    // An even number of NOTs cancels out and an odd number gives the remaining rows: 40 keep 1, 2
    // and 4, while 41 give 3, 5, 6 and 7. Bare NOTs are not held to the nesting limit: 100001 of
    // them are accepted, 100000 parentheses are not.
    std::string criteria;
    std::vector<int32_t> ids;  // empty with `refused`
    bool refused = false;
  } cases[] = {
      {OrChain(80), {1, 2, 3, 4, 5, 6, 7}},
      {OrChain(100000), {1, 2, 3, 4, 5, 6, 7}},
      {Repeated("NOT ", 40) + "ParentID = 5", {1, 2, 4}},
      {Repeated("NOT ", 41) + "ParentID = 5", {3, 5, 6, 7}},
      {Repeated("NOT ", 100001) + "Name = 'pump'", {1, 3, 4, 5, 6, 7}},
      {Repeated("NOT (", 40) + "ParentID = 5" + Repeated(")", 40), {1, 2, 4}},
      {Repeated("ParentID = 7 AND ", 3000) + "Type = 12", {6}},
      {Nested(16), {1, 2, 4, 7}},
      {Nested(30), {1, 2, 4, 7}},
      {Nested(db::Criteria::kMaxNesting), {1, 2, 4, 7}},
      {Repeated("(", 100) + "Name IS NULL" + Repeated(")", 100), {5}},
      {Nested(db::Criteria::kMaxNesting + 1), {}, true},
      {Repeated("(", 100000) + "ID = 1" + Repeated(")", 100000), {}, true},
      {Repeated("NOT (", 100000) + "ID = 1" + Repeated(")", 100000), {}, true},
  };
  auto table = OpenTable(c, "G");
  auto query = OpenQuery(c, "SELECT * FROM G ORDER BY ID");
  for (const auto& k : cases) {
    for (auto* rs : {table.get(), query.get()}) {
      // The trace is cut to 60 characters because some criteria run to hundreds of thousands.
      SCOPED_TRACE(k.criteria.substr(0, 60) + (rs == table.get() ? " (table)" : " (query)"));
      if (k.refused) {
        EXPECT_THAT([&] { rs->SetFilter(vb::Variant(k.criteria)); }, Raises(db::ado_err::InvalidArgument));
        EXPECT_THAT([&] { rs->Find(k.criteria); }, Raises(db::ado_err::InvalidArgument));
        continue;
      }
      rs->SetFilter(vb::Variant(k.criteria));
      EXPECT_EQ(Ids(*rs), k.ids);
      // An empty Variant removes the filter, so Find has to search all the rows itself and stop at
      // the lowest matching ID.
      rs->SetFilter(vb::Variant());
      rs->Find(k.criteria);
      ASSERT_FALSE(rs->Eof());
      EXPECT_EQ(rs->Value("ID").AsLong(), k.ids.front());
    }
  }
}

TEST_F(CriteriaTest, DateLiteralsWithOverlongPartsAreRefused) {
  auto table = OpenTable(c, "G");
  for (const char* bad : {"Stamp = #12345678-01-01#", "Stamp = #2023-99999999999-01#", "Stamp = #01.01.20230#",
                          "Stamp = #2023-03#", "Stamp = #2023-03-15x#"}) {
    EXPECT_THAT([&] { table->SetFilter(vb::Variant(bad)); }, Raises(db::ado_err::InvalidArgument)) << bad;
  }
  // The separator tells the order of the parts: year first with dashes, month first with slashes,
  // day first with dots. All three name the same day.
  for (const char* good : {"Stamp = #2023-03-15#", "Stamp = #03/15/2023#", "Stamp = #15.03.2023#"}) {
    table->SetFilter(vb::Variant(good));
    EXPECT_EQ(Ids(*table), (std::vector<int32_t>{1, 7})) << good;
  }
}

}  // namespace
