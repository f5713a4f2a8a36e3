#include "model/cdouble_names.h"

#include <gtest/gtest.h>

#include "frame/mresources.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/project_fixture.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

class UniqueNames : public ::testing::Test {
 protected:
  void SetUp() override { MResources::InitResources(1033); }
  void TearDown() override { MResources::Reset(); }
  CDoubleNames names;
};

TEST_F(UniqueNames, MembershipWithoutRegardToCase) {
  EXPECT_TRUE(names.AddName("Motor"));
  EXPECT_FALSE(names.AddName("motor"));
  EXPECT_EQ(names.Count(), 1);
  EXPECT_FALSE(names.TestName("MOTOR"));
  EXPECT_TRUE(names.TestName("Motor "));  // nothing is trimmed
  names.DeleteName("MOTOR");
  EXPECT_TRUE(names.TestName("Motor"));
  EXPECT_THAT([&] { names.DeleteName("Motor"); }, Raises(vb::err::InvalidProcedureCall));
}

// The set calls a name free exactly when the project's unique index on a group's text names takes
// it: a name the set passes is never refused at the write, nor one the database takes refused.
// Letters fold one to one, so "ß" is no "SS", while a capital sharp s or a final sigma folds.
TEST_F(UniqueNames, FreeExactlyWhenTheProjectTakesTheName) {
  struct Case {
    const char* stored;
    const char* probe;
    bool free;
  } cases[] = {
      {"Straße", "STRASSE", true}, {"Straße", "Strasse", true}, {"Straße", "straße", false},
      {"Straße", "STRAẞE", false}, {"Ärger", "ÄRGER", false},   {"ΟΔΟΣ", "οδος", false},
      {"ΟΔΟΣ", "οδοσ", false},     {"Ǆ", "ǅ", false},           {"Motor", "MOTOR", false},
      {"Motor", "Motor ", true},   {"İzmir", "izmir", true},
  };
  fixture::ProjectBuilder p;
  std::vector<int32_t> groups;
  for (const Case& c : cases) {
    groups.push_back(p.Group("G" + std::to_string(groups.size())));
    p.Text(groups.back(), c.stored);
  }
  p.Close();
  auto cn = db::Connection::Create();
  cn->Open(p.ConnectionString());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    CDoubleNames set;
    set.AddName(c.stored);
    EXPECT_EQ(set.TestName(c.probe), c.free) << c.stored << " / " << c.probe;
    const vb::Variant row[] = {vb::Variant(groups[i]), vb::Variant(std::string(c.probe))};
    bool stored = true;
    try {
      cn->Execute("INSERT INTO TidxTexts (ParentID, Name) VALUES (?1, ?2)", row);
    } catch (const vb::Error&) {
      stored = false;
    }
    EXPECT_EQ(stored, c.free) << "the project's index: " << c.stored << " / " << c.probe;
  }
}

TEST_F(UniqueNames, ChangeName) {
  names.AddName("A");
  names.AddName("B");
  names.AddName("a2");
  struct Case {
    const char* from;
    const char* to;
    bool result;
  } cases[] = {
      {"A", "A", true},     // identical: nothing changes
      {"a2", "A2", false},  // a change of letter case alone is refused
      {"A", "B", false},    // taken
      {"X", "C", true},     // a missing old name is passed over
  };
  for (const Case& c : cases) EXPECT_EQ(names.ChangeName(c.from, c.to), c.result) << c.from << "->" << c.to;
  EXPECT_FALSE(names.TestName("A"));
  EXPECT_FALSE(names.TestName("C"));
  EXPECT_TRUE(names.ChangeName("A", "D"));
  EXPECT_TRUE(names.TestName("A"));
}

TEST_F(UniqueNames, IndexedTemplateNames) {
  EXPECT_EQ(names.GetIndexedTemplateName("Gruppe"), "Gruppe");
  names.AddName("Gruppe");
  EXPECT_EQ(names.GetIndexedTemplateName("Gruppe"), "Gruppe1");
  EXPECT_EQ(names.GetIndexedTemplateName("Gruppe", true), "Gruppe(1)");
  names.AddName("Gruppe(1)");
  EXPECT_EQ(names.GetIndexedTemplateName("Gruppe", true), "Gruppe(2)");
}

TEST_F(UniqueNames, CopyNames) {
  struct Case {
    std::vector<const char*> taken;
    const char* org;
    const char* copy;
  } cases[] = {
      {{}, "Motor", "Motor"},
      {{"Motor"}, "Motor", "CopyOfMotor"},
      {{"Motor", "CopyOfMotor"}, "Motor", "Copy(2)OfMotor"},
      {{"Motor", "CopyOfMotor", "Copy(2)OfMotor"}, "Motor", "Copy(3)OfMotor"},
      {{"Motor"}, "Copy(2)OfMotor", "CopyOfMotor"},
      {{}, "CopyOfMotor", "Motor"},
      {{"OfMotor"}, "Copy(007)OfMotor", "CopyOfOfMotor"},           // cuts as many characters as "Copy(7)Of"
      {{"KopieVonMotor"}, "KopieVonMotor", "CopyOfKopieVonMotor"},  // German words mean nothing here
      {{}, "CopyOf", "CopyOf"},                                     // never an empty name
  };
  for (const Case& c : cases) {
    CDoubleNames set;
    for (const char* t : c.taken) set.AddName(t);
    EXPECT_EQ(set.CopyName(c.org), c.copy) << c.org;
  }
}

TEST_F(UniqueNames, GermanCopyWords) {
  MResources::Reset();
  MResources::InitResources(1031);
  names.AddName("Motor");
  EXPECT_EQ(names.CopyName("KopieVonMotor"), "KopieVonMotor");
  names.AddName("KopieVonMotor");
  EXPECT_EQ(names.CopyName("KopieVonMotor"), "Kopie(2)VonMotor");
}

TEST_F(UniqueNames, NamesLoadFromARecordset) {
  fixture::ProjectBuilder p;
  int32_t a = p.Group("A"), b = p.Group("B");
  p.Text(a, "Motor");
  p.Text(b, "motor");
  p.Text(b, "Pump");
  p.Close();
  auto cn = db::Connection::Create();
  cn->Open(p.ConnectionString());
  auto rs = db::Recordset::Create();
  rs->Open("SELECT Name FROM TidxTexts ORDER BY ID", cn, db::adOpenStatic, db::adLockReadOnly, db::adCmdText);
  names.AddName("Stale");
  names.Names(*rs);
  EXPECT_EQ(names.Count(), 2);  // Motor and motor are one name
  EXPECT_FALSE(names.TestName("MOTOR"));
  EXPECT_FALSE(names.TestName("pump"));
  EXPECT_TRUE(names.TestName("Stale"));  // the set is emptied first
  EXPECT_EQ(rs->AbsolutePosition(), 1);  // back on the first row
  rs->Close();

  rs->Open("SELECT Name FROM TidxTexts WHERE ID < 0", cn, db::adOpenStatic, db::adLockReadOnly, db::adCmdText);
  names.Names(*rs);
  EXPECT_EQ(names.Count(), 0);
  rs->Close();
  cn->Close();
}

TEST_F(UniqueNames, IndexedNamesOverflowPast32767) {
  names.AddName("N");
  for (int i = 1; i <= 32766; ++i) names.AddName("N" + std::to_string(i));
  EXPECT_EQ(names.GetIndexedTemplateName("N"), "N32767");
  names.AddName("N32767");
  try {
    names.GetIndexedTemplateName("N");
    ADD_FAILURE() << "no overflow";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), vb::err::Overflow);
  }
}

}  // namespace
