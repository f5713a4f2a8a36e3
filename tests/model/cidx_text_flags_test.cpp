// Text flags in TidxTextFlags.
#include "model/cidx_text_flags.h"

#include <gtest/gtest.h>

#include "model/cdb_languages.h"
#include "platform/db/catalog.h"
#include "support/column_checks.h"
#include "support/raises.h"
#include "tree_fixture.h"

namespace {

using vb::testing::Raises;

// Checks how CIdxTextFlags keeps one bit mask per text and language in TidxTextFlags, using a
// project database built inside the test. After the project is prepared, Start opens an editor on
// it and binds flags to the language list, the grid and the connection. Tests then write through
// flags and read back with GetFlags or, past the class, with Stored. The two answers differ for
// absent values: GetFlags gives 0 for Null, a missing row or a missing column, while Stored keeps
// these apart from a stored 0. Language changes arrive as events raised on langs.
class TextFlags : public treetest::TreeTest {
 protected:
  // Anything a test alters in the table beforehand, such as a renamed or dropped column, has to
  // come before this call, because UpdateTableStruct brings the columns into line with the
  // languages here. Initialize must precede it, since it hands over the languages and the
  // connection.
  void Start(fixture::ProjectBuilder& p) {
    ed = std::make_unique<treetest::Editor>(p);
    langs = std::make_shared<CDBLanguages>();
    langs->Init(ed->inst->ADO->rsIdxTexts(), ed->inst->ADO->rsTLanguages(), p.Path());
    flags.Initialize(langs, ed->inst->tdbI, ed->inst->ADO->Connection());
    flags.UpdateTableStruct();
  }
  // The column name is pasted into the statement because a bound parameter can stand for a value
  // but not for a name; the ID is bound. No matching row gives Empty, a row without a value in
  // that column gives Null.
  vb::Variant Stored(fixture::ProjectBuilder& p, int32_t id, const std::string& column) {
    return p.Scalar("SELECT \"" + column + "\" FROM TidxTextFlags WHERE TextID = ?1", {vb::Variant(id)});
  }
  // flags lets go of the grid and the connection before the editor that supplied them is
  // destroyed. BitsAndFilterClauses never calls Start, so Terminate also has to accept an object
  // that was never initialized, and ed may be null.
  void TearDown() override {
    flags.Terminate();
    ed.reset();
    treetest::TreeTest::TearDown();
  }
  std::unique_ptr<treetest::Editor> ed;
  std::shared_ptr<CDBLanguages> langs;
  CIdxTextFlags flags;
};

TEST_F(TextFlags, SetAndClearByColumnNameOrLocale) {
  fixture::ProjectBuilder p({1031, 1033});
  Start(p);
  flags.SetFlags(vb::Variant("L1031"), vb::Variant(17), 2);
  EXPECT_EQ(Stored(p, 17, "L1031"), vb::Variant(2));
  // The new row holds a value in the written column alone; the other language stays Null instead
  // of turning into 0.
  EXPECT_TRUE(Stored(p, 17, "L1033").IsNull());
  // The locale number 1031 names the same column as "L1031", and setting adds bits: 2 | 4 = 6.
  // Clearing 2 afterwards leaves 4.
  flags.SetFlags(vb::Variant(1031), vb::Variant(17), 4);
  EXPECT_EQ(flags.GetFlags(17, "L1031"), 6);
  flags.ClearFlags(vb::Variant("L1031"), vb::Variant(17), 2);
  EXPECT_EQ(flags.GetFlags(17, "L1031"), 4);
  flags.ClearFlags(vb::Variant("L1033"), vb::Variant(18), 1);  // a missing row is made, with 0
  EXPECT_EQ(Stored(p, 18, "L1033"), vb::Variant(0));
  flags.SetFlags(vb::Variant("Name"), vb::Variant(19), 1);  // no such column: only the row is made
  // One row each for the texts 17, 18 and 19.
  EXPECT_EQ(p.Count("TidxTextFlags"), 3);
  EXPECT_TRUE(Stored(p, 19, "L1031").IsNull());
}

// Column names are matched without regard to case, as the database matches them: a flag column
// spelt another way neither stops the start nor any flag write.
TEST_F(TextFlags, ColumnsAreFoundWithoutRegardToCase) {
  fixture::ProjectBuilder p({1031, 1033});
  p.Exec("ALTER TABLE TidxTextFlags RENAME COLUMN L1033 TO l1033");
  Start(p);
  flags.SetFlags(vb::Variant("L1033"), vb::Variant(17), 2);
  EXPECT_EQ(Stored(p, 17, "l1033"), vb::Variant(2));
  flags.SetFlags(vb::Variant("l1031"), vb::Variant(17), 4);
  EXPECT_EQ(Stored(p, 17, "L1031"), vb::Variant(4));
  EXPECT_EQ(flags.GetFlags(17, "L1033"), 2);
  EXPECT_EQ(flags.GetFlags(17, "l1031"), 4);
  flags.ClearFlags(vb::Variant(1033), vb::Variant(17), 2);
  EXPECT_EQ(Stored(p, 17, "l1033"), vb::Variant(0));
  // LIKE ignores the case of ASCII letters, so this would count L1033 and l1033 together; 1 means
  // that Start took the renamed column for the language's own and added no second one.
  EXPECT_EQ(vb::CLng(p.Scalar("SELECT COUNT(*) FROM pragma_table_info('TidxTextFlags') WHERE name LIKE 'L1033'")), 1);
}

// Flags for many texts are one change: a batch that fails part-way leaves no flag changed.
TEST_F(TextFlags, ABatchIsAllOrNothing) {
  fixture::ProjectBuilder p({1031});
  // Text 18 already has a row and text 17 has none, so the failed batch must undo both an update
  // and an insert.
  p.Flags(18, 1031, 1);
  Start(p);
  // The bad element comes third: 17 and 18 are handled before the conversion fails, which leaves
  // something to undo.
  vb::Variant ids(vb::SafeArray::FromList({17, 18, vb::Variant("not an ID"), 19}));
  EXPECT_THAT([&] { flags.SetFlags(vb::Variant("L1031"), ids, 2); }, Raises(vb::err::TypeMismatch));
  EXPECT_THAT([&] { flags.ClearFlags(vb::Variant("L1031"), ids, 1); }, Raises(vb::err::TypeMismatch));
  EXPECT_EQ(p.Count("TidxTextFlags"), 1);
  EXPECT_EQ(Stored(p, 18, "L1031"), vb::Variant(1));
  EXPECT_EQ(flags.GetFlags(17, "L1031"), 0);
  EXPECT_EQ(flags.GetFlags(18, "L1031"), 1);
  // The object goes on working after the undone batch.
  flags.SetFlags(vb::Variant("L1031"), vb::Variant(vb::SafeArray::FromList({17, 18})), 2);
  EXPECT_EQ(flags.GetFlags(17, "L1031"), 2);
  // The old bit 1 survived the failed clear, so adding 2 gives 3.
  EXPECT_EQ(Stored(p, 18, "L1031"), vb::Variant(3));
}

TEST_F(TextFlags, ArraysOfIDsAndFields) {
  fixture::ProjectBuilder p({1031});
  Start(p);
  flags.SetFlags(vb::Variant("L1031"), vb::Variant(vb::SafeArray::FromList({17, 18, 19})), 32);
  for (int32_t id : {17, 18, 19}) EXPECT_EQ(flags.GetFlags(id, "L1031"), 32);
  // An empty array is accepted and does nothing; the row count stays at 3.
  flags.SetFlags(vb::Variant("L1031"), vb::Variant(vb::SafeArray::FromList({})), 1);
  EXPECT_EQ(p.Count("TidxTextFlags"), 3);
  // A recordset field passes its value.
  int32_t t = p.Text(p.RootGroup(), "T");
  auto rs = ed->inst->ADO->IdxTexts();
  rs->Find("ID = " + std::to_string(t));
  // The field yields the value of the row that Find stopped on, so the recordset is closed after
  // the call, not before it.
  flags.SetFlags(vb::Variant("L1031"), vb::Variant(rs->Fields("ID")), 8);
  rs->Close();
  EXPECT_EQ(flags.GetFlags(t, "L1031"), 8);
}

TEST_F(TextFlags, GetFlagsNeverFails) {
  fixture::ProjectBuilder p({1031, 1033});
  p.Flags(5, 1033, 16);
  Start(p);
  EXPECT_EQ(flags.GetFlags(5, "L1033"), 16);
  EXPECT_EQ(flags.GetFlags(5, "L1031"), 0);  // Null
  EXPECT_EQ(flags.GetFlags(6, "L1033"), 0);  // no row
  EXPECT_EQ(flags.GetFlags(5, "Name"), 0);   // no such column
}

// Runs without Start: the bit test and the filter text need neither database nor languages.
TEST_F(TextFlags, BitsAndFilterClauses) {
  EXPECT_TRUE(CIdxTextFlags::GetBit(6, 2));
  EXPECT_FALSE(CIdxTextFlags::GetBit(6, 1));
  // INT32_MIN is the sign bit alone. It does not count as a flag, here or in the filter text
  // below.
  EXPECT_FALSE(CIdxTextFlags::GetBit(INT32_MIN, INT32_MIN));
  EXPECT_EQ(flags.BuildTextFlagFilterString(vb::Variant("L1031"), 0), "");
  // 5 is 1 + 4, so there are two clauses. Each divides by its bit without remainder and asks
  // whether the result is odd: for a stored 6, 6\4 = 1 is odd and passes, while 6\1 = 6 is even
  // and fails. The leading AND lets the text be appended to a condition that already exists.
  EXPECT_EQ(flags.BuildTextFlagFilterString(vb::Variant(1031), 5),
            " AND ((L1031\\1)Mod 2 = 1) AND ((L1031\\4)Mod 2 = 1)");
  EXPECT_EQ(flags.BuildTextFlagFilterString(vb::Variant("L1033"), 96),
            " AND ((L1033\\32)Mod 2 = 1) AND ((L1033\\64)Mod 2 = 1)");
  EXPECT_EQ(flags.BuildTextFlagFilterString(vb::Variant("L1033"), INT32_MIN), "");
  // The column name becomes part of the filter text, so a string that is more than a column name
  // is refused.
  EXPECT_THAT([&] { flags.BuildTextFlagFilterString(vb::Variant("L1031) OR (1=1"), 1); },
              Raises(vb::err::InvalidProcedureCall));
}

TEST_F(TextFlags, ColumnsFollowTheLanguages) {
  fixture::ProjectBuilder p({1031, 1033});
  p.Exec("ALTER TABLE TidxTextFlags DROP COLUMN L1033");  // a language added by another program
  // The developer language's flag column, the model of new ones, differs from the schema's own.
  {
    db::Catalog cat(p.Raw());
    cat.DropColumn("TidxTextFlags", "L1031");
    cat.AddColumn("TidxTextFlags", db::ColumnDef::Of("L1031", db::JetType::Double).Required().Default(vb::Variant(0)));
  }
  Start(p);
  EXPECT_TRUE(Stored(p, 1, "L1033").IsEmpty());
  // Stored gave Empty because the table has no row for text 1; the schema count is what shows that
  // Start created the missing column.
  EXPECT_EQ(vb::CLng(p.Scalar("SELECT COUNT(*) FROM pragma_table_info('TidxTextFlags') WHERE name = 'L1033'")), 1);

  langs->LanguageAdded.Raise("L1036");
  flags.SetFlags(vb::Variant("L1036"), vb::Variant(3), 64);
  EXPECT_EQ(flags.GetFlags(3, "L1036"), 64);
  // The added column copies the developer language's definition, here a required Double with
  // default 0.
  fixture::ExpectSameDefinition(p.Raw(), "TidxTextFlags", "L1036", "L1031");

  langs->LanguageRenamed.Raise("L1036", "L1040");
  // Renaming keeps the stored flags: the 64 written under L1036 is found under L1040.
  EXPECT_EQ(flags.GetFlags(3, "L1040"), 64);
  langs->LanguageDeleted.Raise("L1040");
  EXPECT_EQ(flags.GetFlags(3, "L1040"), 0);
  EXPECT_EQ(vb::CLng(p.Scalar("SELECT COUNT(*) FROM pragma_table_info('TidxTextFlags') WHERE name = 'L1040'")), 0);
  langs->LanguageDeleted.Raise("L1099");  // never had a column
  flags.SetFlags(vb::Variant("L1031"), vb::Variant(3), 1);
  EXPECT_EQ(flags.GetFlags(3, "L1031"), 1);
}

TEST_F(TextFlags, AColumnAddedInsideALanguageChangeIsUndoneWithIt) {
  fixture::ProjectBuilder p({1031});
  Start(p);
  auto cnn = ed->inst->ADO->Connection();
  // The column is added on the connection that holds the open transaction, and SQLite rolls back
  // schema changes like data, so the rollback takes the column away again.
  cnn->BeginTrans();
  langs->LanguageAdded.Raise("L1036");
  cnn->RollbackTrans();
  EXPECT_EQ(vb::CLng(p.Scalar("SELECT COUNT(*) FROM pragma_table_info('TidxTextFlags') WHERE name = 'L1036'")), 0);
}

}  // namespace
