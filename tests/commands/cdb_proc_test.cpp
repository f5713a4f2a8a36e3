/*
 * Runs command scripts against a real project database and checks the results, the error members
 * and the rows left behind. A script is an array of lines of the form "verb | slot | arguments".
 * Recordsets live in numbered slots and values in "@" parameters, and both outlast a run until
 * Init clears them, which is why the loops call Init and then set their parameters again. A run is
 * a transaction: its failure must undo its rows, raise the error event and bring the connection
 * back to the level it had before. Script lines are counted from 0 in the error members.
 */
#include "commands/cdb_proc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/field_values.h"
#include "platform/db/catalog.h"
#include "platform/db/transaction.h"
#include "platform/vb/number_format.h"
#include "proc_fixture.h"
#include "support/column_checks.h"
#include "support/project_fixture.h"
#include "support/raises.h"

namespace {

using vb::Variant;
using vb::testing::Raises;

using proc_test::Script;

// Adds to the project fixture a group for the texts and a recorder for the events a script sends.
// An event is kept as its name, number and values joined by "/", so that a test can compare the
// whole list at once.
class Interpreter : public proc_test::ProcOnProject {
 protected:
  explicit Interpreter(std::vector<int32_t> languages = {1031, 1049}, fixture::ProjectOptions options = {})
      : ProcOnProject(std::move(languages), std::move(options)) {}

  void SetUp() override {
    group = p.Group("Motors");
    ProcOnProject::SetUp();
    // The arguments come by reference, and setting cancel is how a handler stops the run. Values
    // that are not an array add nothing to the entry.
    proc.Mission = [this](std::string& name, int32_t& number, Variant& values, bool& cancel) {
      missions.push_back(name + "/" + std::to_string(number));
      if (!values.IsNothing() && values.IsArray())
        for (const Variant& v : values.AsArray().Data()) missions.back() += "/" + v.AsString();
      cancel = cancelMissions;
    };
  }

  // Counts the texts of the whole table, so tests that use it compare with the rows they added
  // themselves.
  int64_t Texts() { return p.Scalar("SELECT count(*) FROM TidxTexts").AsLong(); }

  int32_t group = 0;
  std::vector<std::string> missions;
  bool cancelMissions = false;
};

TEST_F(Interpreter, RunsWithoutWorkAndSkipsShortLines) {
  // A Null script is no run at all and leaves the counter alone, while the empty array below
  // counts as a run although it has no lines.
  EXPECT_TRUE(proc.Command(Variant(vb::Null)));
  EXPECT_EQ(proc.StatusCounter, 0);
  EXPECT_TRUE(proc.Command(vb::SafeArray::FromList({})));
  EXPECT_EQ(proc.StatusCounter, 1);
  // Lines without a "|" are passed over without an error, but the run itself is counted.
  EXPECT_TRUE(proc.Command(Script({"", "no pipe here", "   "})));
  EXPECT_EQ(proc.StatusCounter, 2);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(cnn->TransactionLevel(), 0);
}

TEST_F(Interpreter, VerbsIgnoreCaseAndBlanks) {
  for (const char* verb : {"SQL", "Sql ", " sql"}) {
    // A fresh start empties slot 1; otherwise the later spellings would find it filled by the
    // first and prove nothing.
    proc.Init(true);
    EXPECT_TRUE(proc.Command(Script({std::string(verb) + "| 1 |SELECT * FROM TidxTexts", "GetRows | 1 |  | @Data"})))
        << verb;
    EXPECT_EQ(proc.SlotsInUse(), std::vector<int32_t>{1});
  }
}

TEST_F(Interpreter, FailingLineRollsBackTheRunAndReportsOnce) {
  proc.SetParameterValue("@PID", group);
  proc.SetParameterValue("@FullName", "Motors.Start");
  bool ok = proc.Command(Script({
      "SetErrorText | 0 | Error inserting Index text: @FullName",
      "SQLIndex | 1 | TidxTexts | PIDName",
      "AddNew | 1 | ParentID, Name | @PID, Start",
      "SQL | 2 | SELECT * FROM TidxTexts WHERE ID = -5",
      "Read | 2 | ID | @Missing ",
  }));
  EXPECT_FALSE(ok);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(proc.ErrorScriptLine, 4);
  EXPECT_EQ(proc.ErrorSourceFunction, "cmdread");
  EXPECT_EQ(proc.ErrorNumber, 513);
  EXPECT_EQ(proc.ErrorText, "");
  // The text set by SetErrorText comes back with its references filled in, apart from ErrorText,
  // which stays empty here.
  EXPECT_EQ(proc.ErrorScriptText, "Error inserting Index text: Motors.Start");
  EXPECT_EQ(Texts(), 0);  // the add of line 2 is rolled back
  EXPECT_TRUE(proc.SlotsInUse().empty());
  EXPECT_EQ(cnn->TransactionLevel(), 0);
  // The parameters stay; the error members stay after a later successful run.
  EXPECT_EQ(proc.GetParameterValue("@pid").AsLong(), group);
  // This run succeeds and still leaves the old error number in place, so callers must go by the
  // result of Command and not by ErrorNumber.
  EXPECT_TRUE(proc.Command(Script({"Status | 0"})));
  EXPECT_EQ(proc.ErrorNumber, 513);
}

TEST_F(Interpreter, BadLinesFailTheRunCleanly) {
  proc.SetParameterValue("@List", vb::SafeArray::FromList({Variant("a")}));
  // The number is the one expected in ErrorNumber, with -1 standing for any number but 0. The
  // source is "cmd" and the verb in small letters, even for an unknown verb; it is "cmd" alone
  // when the script is a plain text instead of an array, as no line was reached.
  struct Case {
    Variant script;
    int32_t number;
    const char* source;
  } cases[] = {
      {Script({"Bogus | 1 | x"}), 5, "cmdbogus"},
      {Script({"SQL | one | SELECT 1"}), 13, "cmdsql"},
      {Script({"SQL | 1.5 | SELECT 1"}), 13, "cmdsql"},
      {Variant("SQL | 1 | SELECT 1"), 13, "cmd"},
      {Script({"SQL | 1 | SELECT * FROM TidxTexts", "AddNew | 1 | Name"}), 9, "cmdaddnew"},
      {Script({"Event | 0 | Name | @List"}), 13, "cmdevent"},
      {Script({"SQLIndex | 1 | @List | PIDName"}), 13, "cmdsqlindex"},
      {Script({"Read | 3 | ID | @ID"}), static_cast<int32_t>(0x80040E0Cu), "cmdread"},
      {Script({"Seek | 3 | ID | 1"}), 9, "cmdseek"},
      {Script({"SQL | 1 | SELECT * FROM NoSuchTable"}), -1, "cmdsql"},
  };
  for (const Case& c : cases) {
    errors = 0;
    proc.Init(true);
    // Set again for each case, since Init has dropped it. The list is there to be refused: an
    // array cannot stand where a line needs a text.
    proc.SetParameterValue("@List", vb::SafeArray::FromList({Variant("a")}));
    EXPECT_FALSE(proc.Command(c.script)) << c.source;
    EXPECT_EQ(errors, 1) << c.source;
    // A missing table is reported with the database's own number, so the test asks only that there
    // is one.
    if (c.number == -1) {
      EXPECT_NE(proc.ErrorNumber, 0) << c.source;
    } else if (c.number != 0) {
      EXPECT_EQ(proc.ErrorNumber, c.number) << c.source;
    }
    EXPECT_EQ(proc.ErrorSourceFunction, c.source);
    EXPECT_EQ(cnn->TransactionLevel(), 0);
  }
}

TEST_F(Interpreter, ParameterReferences) {
  proc.SetParameterValue("@ID", 12);
  proc.SetParameterValue("@Name", "a@ID b");  // inserted text is not searched again
  // A comma belongs to a parameter's name. "@A,B" finds this value, while "@A,B,C" is another name
  // that was never set and gives an empty text; no shorter name is tried.
  proc.SetParameterValue("@A,B", "comma");
  proc.SetParameterValue("@DATA", "data");
  // A reference runs up to a blank or an apostrophe, so other signs count as part of the name. In
  // "(@Never) x" the name looked up is "@Never)", which is unknown, and "( x" remains. Names
  // ignore case, and a lone "@" vanishes.
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"WHERE ID = @ID ", "WHERE ID = 12 "},
      {"x'@ID'y", "x'12'y"},
      {"@A,B,C", ""},
      {"@A,B", "comma"},
      {"[@Never]", "["},
      {"(@Never) x", "( x"},
      {"@Data and @data", "data and data"},
      {"@Name!", ""},
      {"@Name", "a@ID b"},
      {"@", ""},
      {"no refs", "no refs"},
  };
  for (const Case& c : cases) EXPECT_EQ(proc.SubstituteParameters(c.text), c.result) << c.text;
  // This mark is no parameter: it gives the path of the database the connection has open.
  EXPECT_EQ(proc.SubstituteParameters("<#ProjectName#>"), cnn->DataSourcePath());
  // Elements lose their outer blanks, and an empty one between two commas keeps its place, so that
  // field and value lists stay in step. An empty list has no elements, not a single empty one.
  EXPECT_EQ(CDBProc::SplitFieldList(" a , b,,c "), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_TRUE(CDBProc::SplitFieldList("").empty());
}

// Typed values are read in the user's number format; a number the owner sets goes in as a text in
// that same format, so it arrives unchanged whatever the format.
TEST_F(Interpreter, FractionsInParametersKeepTheirValue) {
  for (const char* decimal : {".", ","}) {
    // The digit grouping sign takes the other character, so the two never coincide. With a decimal
    // comma, 7.5 travels as "7,5"; the value list must be split before its references are filled
    // in, or that comma would make two values of it.
    vb::NumberFormatScope format(decimal, std::string(decimal) == "," ? "." : ",");
    // Leaves the row added below as the only one, which the unfiltered query at the end of the
    // pass relies on.
    p.Exec("DELETE FROM TidxFonts");
    proc.Init(true);
    proc.SetParameterValue("@Size", 7.5);
    // Currency counts in ten-thousandths, so 125000 is the 12.5 expected below.
    proc.SetParameterValue("@Bigger", vb::Currency{125000});
    ASSERT_TRUE(proc.Command(Script({"SQL | 1 | SELECT * FROM TidxFonts", "AddNew | 1 | Name, Size | Small, @Size",
                                     "Find | 1 | Size | @Size", "Read | 1 | Name | @Found"})))
        << decimal;
    EXPECT_EQ(proc.GetParameterValue("@Found").AsString(), "Small") << decimal;
    ASSERT_TRUE(proc.Command(Script({"Write | 1 | Size | @Bigger"}))) << decimal;
    EXPECT_EQ(p.Scalar("SELECT Size FROM TidxFonts").AsDouble(), 12.5) << decimal;
  }
}

TEST_F(Interpreter, StatementValuesAreBoundNotPasted) {
  p.Text(group, "O'Brien");
  p.Text(group, "Other");
  // Pasted into the statement, this text would make the condition true for both rows. Bound as a
  // value, it is compared as a whole and matches no name, so GetRows leaves @Data Empty.
  proc.SetParameterValue("@Name", "x' OR '1'='1");
  ASSERT_TRUE(
      proc.Command(Script({"SQL | 1 | SELECT * FROM TidxTexts WHERE Name = @Name ", "GetRows | 1 |  | @Data"})));
  EXPECT_TRUE(proc.GetParameterValue("@Data").IsEmpty());
  // Inside a literal the value's text is bound in its place.
  proc.Init(true);
  proc.SetParameterValue("@Name", "O'Brien");
  // Here the reference stands between apostrophes. Pasted in, the one in O'Brien would end the
  // literal early and break the statement.
  ASSERT_TRUE(proc.Command(Script({"SQL | 1 | SELECT ID FROM TidxTexts WHERE Name = '@Name'", "Read | 1 | ID | @ID"})));
  EXPECT_FALSE(proc.GetParameterValue("@ID").IsEmpty());
  // Find builds its criterion with doubled quotes too.
  proc.Init(true);
  proc.SetParameterValue("@Name", "O'Brien");
  // Find runs on the recordset, not as a statement, so its criterion is a text of its own and
  // needs the apostrophe of the value doubled.
  ASSERT_TRUE(proc.Command(
      Script({"SQL | 1 | SELECT * FROM TidxTexts", "Find | 1 | Name | @Name", "Read | 1 | Name | @Found"})));
  EXPECT_EQ(proc.GetParameterValue("@Found").AsString(), "O'Brien");
}

// An apostrophe in a quoted name or a comment opens no literal: the values after it stay bound.
TEST_F(Interpreter, StatementScanKnowsNamesAndComments) {
  // The ID serves the case that looks up @Motors, where "@ID" is a column alias and has to stay as
  // written.
  const int32_t motors = p.Text(group, "Motors");
  p.Text(group, "Pumps");
  // Gives the rows each statement must find among the two texts. 'Mo@Rest' becomes "Motors" and
  // finds one; 'Mo@Evil' would find both if its value could leave the literal, but finds none.
  struct Case {
    std::string statement;
    int64_t rows;
  } cases[] = {
      {"SELECT Name AS \"it's\" FROM TidxTexts WHERE ID = @ID ", 0},
      {"SELECT Name AS [it's] FROM TidxTexts WHERE ID = @ID ", 0},
      {"SELECT Name AS `it's` FROM TidxTexts WHERE ID = @ID ", 0},
      {"SELECT Name FROM TidxTexts -- it's\nWHERE ID = @ID ", 0},
      {"SELECT Name FROM TidxTexts /* it's */ WHERE ID = @ID ", 0},
      {"SELECT Name AS \"a\"\"'\" FROM TidxTexts WHERE ID = @ID ", 0},
      {"SELECT Name FROM TidxTexts WHERE Name = 'it''s' OR ID = @ID ", 0},
      {"SELECT Name FROM TidxTexts WHERE Name = 'Mo@Rest' ", 1},
      {"SELECT Name FROM TidxTexts WHERE Name = 'Mo@Evil' ", 0},
      {"SELECT Name AS \"@ID\" FROM TidxTexts WHERE ID = @Motors ", 1},  // "@" in a name is no reference
      {"SELECT Name FROM TidxTexts WHERE Name = 'it''s @Rest' ", 0},
  };
  for (const Case& c : cases) {
    proc.Init(true);
    // Tells a bound value from a pasted one: pasted, "ID = 1 OR 1=1" returns both rows; bound, no
    // ID equals the text and nothing comes back.
    proc.SetParameterValue("@ID", "1 OR 1=1");
    proc.SetParameterValue("@Rest", "tors");
    proc.SetParameterValue("@Evil", "x' OR '1'='1");
    proc.SetParameterValue("@Motors", motors);
    ASSERT_TRUE(proc.Command(Script({"SQL | 1 | " + c.statement, "GetRows | 1 |  | @Data"}))) << c.statement;
    Variant rows = proc.GetParameterValue("@Data");
    // The array is laid out as fields by rows and counted from 0, so the upper bound of the second
    // dimension plus one is the number of rows. Without rows the parameter holds no array.
    EXPECT_EQ(rows.IsArray() ? rows.AsArray().UBound(2) + 1 : 0, c.rows) << c.statement;
  }
}

TEST_F(Interpreter, SlotsLiveUntilInitOrFailure) {
  p.Text(group, "One");
  // The second SQL line names a table that does not exist and yet the run succeeds: slot 1 is
  // already taken, so the line is passed over and the first recordset stays.
  ASSERT_TRUE(proc.Command(Script(
      {"SQL | 1 | SELECT Name FROM TidxTexts", "SQL | 1 | SELECT ID FROM NoSuchTable", "Read | 1 | Name | @N"})));
  EXPECT_EQ(proc.GetParameterValue("@N").AsString(), "One");
  // The next run still finds slot 1.
  ASSERT_TRUE(proc.Command(Script({"Read | 1 | Name | @N2"})));
  EXPECT_EQ(proc.GetParameterValue("@N2").AsString(), "One");
  proc.Init();
  // Slot 1 is gone after Init, so the same Read that worked in the run before now fails.
  EXPECT_FALSE(proc.Command(Script({"Read | 1 | Name | @N3"})));
  EXPECT_TRUE(proc.GetParameterValue("@N2").IsEmpty());  // Init cleared the parameters
  // A statement without rows leaves a closed recordset in its slot.
  proc.Init(true);
  p.Text(group, "Two");
  // DestroyRS has to cope with the closed recordset that the DELETE leaves, and the slot must be
  // free afterwards.
  ASSERT_TRUE(proc.Command(
      Script({"SQL | 1 | DELETE FROM TidxTexts WHERE Name = 'Two'", "SQL | 1 | SELECT 1", "DestroyRS | 1"})));
  EXPECT_EQ(Texts(), 1);
  EXPECT_TRUE(proc.SlotsInUse().empty());
}

TEST_F(Interpreter, NestedRunsShareSlotsAndFailTwice) {
  proc.SetParameterValue("@PID", group);
  // The inner script opens nothing itself: it adds through slot 1 and reads from slot 2, both
  // filled by the outer run. Slot 2 has no row, so its Read fails.
  proc.SetParameterValue("@Inner", Script({"AddNew | 1 | ParentID, Name | @PID, Inner", "Read | 2 | ID | @X"}));
  bool ok = proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", "AddNew | 1 | ParentID, Name | @PID, Outer",
                                 "SQL | 2 | SELECT * FROM TidxTexts WHERE ID = -1", "Command | 0 | @Inner"}));
  EXPECT_FALSE(ok);
  // The inner run reports its own failure, then the outer one reports the Command line that
  // failed. The line and the source are therefore those of the outer run, and the number is still
  // the inner one.
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(proc.ErrorNumber, 513);  // kept from the inner failure
  EXPECT_EQ(proc.ErrorScriptLine, 3);
  EXPECT_EQ(proc.ErrorSourceFunction, "cmdcommand");
  EXPECT_EQ(Texts(), 0);
  // A nested run is counted like any other: one for the outer, one for the inner.
  EXPECT_EQ(proc.StatusCounter, 2);

  // A nested run that succeeds commits only into the outer run.
  errors = 0;
  proc.Init(true);
  proc.SetParameterValue("@PID", group);
  proc.SetParameterValue("@Inner", Script({"AddNew | 1 | ParentID, Name | @PID, Inner", "", ""}));
  EXPECT_TRUE(proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", "Command | 0 | @Inner"})));
  EXPECT_EQ(Texts(), 1);

  // A script that runs itself ends with an error, not a crash.
  proc.Init(true);
  // The parameter holds a script that runs the same parameter, so nesting would go on without end.
  // It is stopped with 28, the Visual Basic number for exhausted stack space.
  proc.SetParameterValue("@Self", Script({"Command | 0 | @Self"}));
  EXPECT_FALSE(proc.Command(proc.GetParameterValue("@Self")));
  EXPECT_EQ(proc.ErrorNumber, 28);
  EXPECT_EQ(cnn->TransactionLevel(), 0);
}

TEST_F(Interpreter, SuccessTextAndEvents) {
  // The success text is given before @Name has a value. Its references are filled in when the run
  // has succeeded, and the finished run is also announced as the event SUCCESS with number 1.
  proc.Init(true, 0, "Done with @Name");
  proc.SetParameterValue("@Name", "Motors");
  ASSERT_TRUE(proc.Command(Script({"Status | 0"})));
  EXPECT_EQ(proc.SuccessText, "Done with Motors");
  EXPECT_EQ(missions, std::vector<std::string>{"SUCCESS/1"});
  missions.clear();
  // A blank success text sends no SUCCESS event, so the list below holds the script's own event
  // alone.
  proc.Init(true, 0, "   ");
  // An event number may have a fraction and is rounded, 2.6 to 3, whereas SQL refuses a slot such
  // as 1.5. The unset @X is passed as an empty value, which shows as the two slashes in a row.
  ASSERT_TRUE(proc.Command(Script({"Event | 2.6 | CorrectName | @X, b"})));
  EXPECT_EQ(missions, std::vector<std::string>{"CorrectName/3//b"});
  cancelMissions = true;
  // A cancelled event ends the run as a failure without an error number, so 0 does not mean
  // success here. The source still names the verb.
  EXPECT_FALSE(proc.Command(Script({"Event | 0 | Stop | a"})));
  EXPECT_EQ(proc.ErrorNumber, 0);
  EXPECT_EQ(proc.ErrorSourceFunction, "cmdevent");
}

// An exception from the owner's handler passes through Command to the caller. On its way it has to
// end the transaction and the nesting count, or later runs would start on a wrong level.
TEST_F(Interpreter, AHandlerThatThrowsEndsTheRunAndItsTransaction) {
  proc.SetParameterValue("@PID", group);
  const std::string add = "AddNew | 1 | ParentID, Name | @PID, Start";
  struct Case {
    const char* what;
    std::vector<std::string> script;
  } cases[] = {
      {"success handler", {"SQL | 1 | SELECT * FROM TidxTexts", add}},
      {"error handler", {"SQL | 1 | SELECT * FROM TidxTexts", add, "Read | 2 | ID | @X"}},
  };
  // Called for the SUCCESS event after the script's lines have run. The new row must be gone
  // afterwards, so the run may not be committed before this handler has returned.
  proc.Mission = [](std::string&, int32_t&, Variant&, bool&) { vb::Raise(vb::err::Overflow, "success handler"); };
  proc.CommandError = [] { vb::Raise(vb::err::Overflow, "error handler"); };
  for (const Case& c : cases) {
    // The success text has to be set, because without one the first case would send no event and
    // its handler would never throw.
    proc.Init(true, 0, "Done");
    proc.SetParameterValue("@PID", group);
    const vb::Variant script = vb::SafeArray::FromList(std::vector<Variant>(c.script.begin(), c.script.end()));
    EXPECT_THAT([&] { proc.Command(script); }, Raises(vb::err::Overflow, std::string(c.what))) << c.what;
    EXPECT_EQ(cnn->TransactionLevel(), 0) << c.what;
    EXPECT_EQ(Texts(), 0) << c.what;
  }
  // The runs that threw left no nesting behind: a script that runs itself still stops at the bound.
  proc.CommandError = [this] { ++errors; };
  proc.Init(true);
  proc.SetParameterValue("@Self", Script({"Command | 0 | @Self"}));
  EXPECT_FALSE(proc.Command(proc.GetParameterValue("@Self")));
  EXPECT_EQ(proc.ErrorNumber, 28);
}

TEST_F(Interpreter, ReadWithAndWithoutDefaults) {
  // The condition finds no row, which is what makes Read turn to its defaults.
  const std::string noRow = "SQL | 1 | SELECT ID, Name AS FullName FROM TidxTexts WHERE ID = -1";
  EXPECT_FALSE(proc.Command(Script({noRow, "Read | 1 | ID | @UserTextID "})));
  EXPECT_EQ(proc.ErrorNumber, 513);
  proc.Init(true);
  proc.SetParameterValue("@SelGroupName", "Motors");
  // The last part lists one default for each target, as a value or a reference. The default takes
  // the type of its column: 7.5 meant for ID arrives as the whole number 8.
  ASSERT_TRUE(proc.Command(Script({noRow, "Read | 1 | ID, FullName | @ID, @FirstName | 7.5, @SelGroupName"})));
  EXPECT_TRUE(proc.GetParameterValue("@ID").SameAs(Variant(8)));
  EXPECT_EQ(proc.GetParameterValue("@FirstName").AsString(), "Motors");
  int32_t t = p.Text(group, "Start");
  proc.Init(true);
  proc.SetParameterValue("@T", t);
  // With a row present the default is ignored, so the unset @SelGroupName does no harm.
  ASSERT_TRUE(proc.Command(Script({"SQL | 1 | SELECT ID, Name AS FullName FROM TidxTexts WHERE ID = @T ",
                                   "Read | 1 | FullName | @FirstName | @SelGroupName"})));
  EXPECT_EQ(proc.GetParameterValue("@FirstName").AsString(), "Start");
}

TEST_F(Interpreter, GetRowsGivesLanguageTextsAsUnicode) {
  const std::string russian = "Да";
  // Language columns hold their text in the form ConvertUnicode2Ansi gives for the column, so the
  // test has to store the Russian text that way for GetRows to turn it back.
  p.Text(group, "Yes", {{1031, "Ja"}, {1049, FieldValues::ConvertUnicode2Ansi(russian, "L1049")}});
  ASSERT_TRUE(proc.Command(Script({"SQL | 1 | SELECT * FROM TidxTexts WHERE ParentID = -1", "GetRows | 1 |  | @Empty",
                                   "SQL | 2 | SELECT Name, L1031, L1049 FROM TidxTexts", "GetRows | 2 |  | @Data"})));
  // No rows give Empty and not an array without elements, so a caller must test for that before
  // asking for bounds.
  EXPECT_TRUE(proc.GetParameterValue("@Empty").IsEmpty());
  Variant data = proc.GetParameterValue("@Data");
  ASSERT_EQ(data.AsArray().Dimensions(), 2);
  // The first index is the field in the order of the query, the second the row.
  EXPECT_EQ(data.AsArray().At(0, 0).AsString(), "Yes");
  EXPECT_EQ(data.AsArray().At(1, 0).AsString(), "Ja");
  EXPECT_EQ(data.AsArray().At(2, 0).AsString(), russian);
  // With a field list: no conversion.
  proc.Init(true);
  // Naming the fields limits the result to them and hands the stored form through unchanged; the
  // caller then has to convert it.
  proc.SetParameterValue("@Fields", vb::SafeArray::FromList({Variant("L1049")}));
  ASSERT_TRUE(proc.Command(Script({"SQL | 1 | SELECT * FROM TidxTexts", "GetRows | 1 | @Fields | @Data"})));
  EXPECT_EQ(proc.GetParameterValue("@Data").AsArray().At(0, 0).AsString(),
            FieldValues::ConvertUnicode2Ansi(russian, "L1049"));
}

TEST_F(Interpreter, AddIfKeyIsNewOnAnIndexedSlot) {
  // The one text present at the start, against which the keys are compared without regard to case.
  p.Text(group, "Existing");
  const std::string add =
      "AddNewIgnoreifExist | 1 | ParentID, Name | @PID, @TextName | ParentID, Name | @PID, @TextName | @Added";
  const std::string strict =
      "AddNewIfNotExist | 1 | ParentID, Name | @PID, @TextName | ParentID, Name | @PID, @TextName ";
  // The count is what the table holds after the case, and it carries over: 1 at the start, 2 after
  // "Fresh", still 2 after "EXISTING", 3 after "Another". A known key is passed over by the first
  // verb and fails the run with the second.
  struct Case {
    std::string line;
    std::string name;
    bool ok;
    int64_t texts;
  } cases[] = {
      {add, "Fresh", true, 2},
      {add, "EXISTING", true, 2},
      {strict, "Another", true, 3},
      {strict, "existing", false, 3},
  };
  for (const Case& c : cases) {
    proc.Init(true);
    proc.SetParameterValue("@PID", group);
    proc.SetParameterValue("@TextName", c.name);
    EXPECT_EQ(proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", c.line})), c.ok) << c.name;
    EXPECT_EQ(Texts(), c.texts) << c.name;
    if (!c.ok) {
      // A refused duplicate is an answer and not an error, so the run fails with number 0.
      EXPECT_EQ(proc.ErrorNumber, 0);
    }
  }
  proc.Init(true);
  proc.SetParameterValue("@PID", group);
  proc.SetParameterValue("@TextName", "Existing");
  ASSERT_TRUE(proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", add})));
  // The last part of the line names a parameter that tells whether a row was added. For a known
  // key it is 0 as a 16-bit integer, a type SameAs is used to check as well.
  EXPECT_TRUE(proc.GetParameterValue("@Added").SameAs(Variant(int16_t{0})));
  // Seek takes "@" elements as parameters and others as written.
  ASSERT_TRUE(proc.Command(Script({"Seek | 1 | ParentID, Name | @PID, Fresh", "Read | 1 | Name | @Found"})));
  EXPECT_EQ(proc.GetParameterValue("@Found").AsString(), "Fresh");
}

TEST_F(Interpreter, UpdateWithDataArrayWritesMatchingFields) {
  int32_t t = p.Text(group, "Start", {{1031, "alt"}}, {.description = std::string("keep me")});
  // A record as the definition-text reader gives it.
  vb::SafeArray rec({vb::Bound{0, 2}, vb::Bound{0, 5}});
  // Row 0 of the record names the fields and row 1 gives their values. Names match "table.column"
  // without regard to case. The bare "FullName" and the field of another table are passed over, so
  // Type keeps its 0 although a value for it is present.
  const char* names[] = {"TidxTexts.Name", "tidxtexts.l1049", "FullName", "TidxTexts.L1031", "Other.Type"};
  const char* values[] = {"Begin", "Да", "Motors.Begin", "neu", " 99"};
  for (int c = 0; c < 5; ++c) {
    rec.At(0, c) = Variant(names[c]);
    rec.At(1, c) = Variant(values[c]);
  }
  proc.SetParameterValue("@PID", group);
  proc.SetParameterValue("@Data", rec);
  ASSERT_TRUE(proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", "Seek | 1 | ParentID, Name | @PID, Start",
                                   "UpdateWithDataArray | 1 | @Data "})))
      << proc.ErrorText;
  EXPECT_EQ(p.Scalar("SELECT Name FROM TidxTexts WHERE ID = ?1", {t}).AsString(), "Begin");
  EXPECT_EQ(p.Scalar("SELECT L1031 FROM TidxTexts WHERE ID = ?1", {t}).AsString(), "neu");
  // The record carries Unicode, and the update converts it to the stored form of the language
  // column.
  EXPECT_EQ(p.Scalar("SELECT L1049 FROM TidxTexts WHERE ID = ?1", {t}).AsString(),
            FieldValues::ConvertUnicode2Ansi("Да", "L1049"));
  EXPECT_EQ(p.Scalar("SELECT Type FROM TidxTexts WHERE ID = ?1", {t}).AsLong(), 0);
  // A column the record does not name keeps its value.
  EXPECT_EQ(p.Scalar("SELECT Description FROM TidxTexts WHERE ID = ?1", {t}).AsString(), "keep me");
}

// A new row followed by a data array on it: each failure is told by the line that meets it, as
// when the two lines write one after the other, and a failed run leaves no row.
TEST_F(Interpreter, ANewRowAndItsDataArrayFailAtTheLineThatMeetsTheFailure) {
  p.Text(group, "Taken");
  struct Case {
    const char* add;
    const char* name;  // the data array's name for the row
    bool ok;
    int32_t line;
    const char* verb;
  } cases[] = {
      {"AddNewIfNotExist | 1 | ParentID, Name | @PID, Fresh | ParentID, Name | @PID, Fresh", "Fresh", true, 0, ""},
      // The row alone breaks the unique name, which the data array would mend.
      {"AddNew | 1 | ParentID, Name | @PID, Taken", "Other", false, 1, "cmdaddnew"},
      {"AddNew | 1 | ParentID, Name | @PID, Taken", "Taken", false, 1, "cmdaddnew"},
      // The row alone is fine; the data array's name is taken.
      {"AddNewIfNotExist | 1 | ParentID, Name | @PID, New | ParentID, Name | @PID, New", "Taken", false, 2,
       "cmdupdatewithdataarray"},
      {"AddNew | 1 | ParentID, Name | @PID, Other", "Taken", false, 2, "cmdupdatewithdataarray"},
  };
  for (const Case& k : cases) {
    proc.Init(true);
    // Taken anew for each case, because the first one succeeds and leaves its row for those that
    // follow.
    const int64_t before = Texts();
    vb::SafeArray rec({vb::Bound{0, 2}, vb::Bound{0, 2}});
    rec.At(0, 0) = Variant("TidxTexts.Name");
    rec.At(1, 0) = Variant(k.name);
    rec.At(0, 1) = Variant("TidxTexts.L1031");
    rec.At(1, 1) = Variant("neu");
    proc.SetParameterValue("@PID", group);
    proc.SetParameterValue("@Data", rec);
    const bool ok =
        proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", k.add, "UpdateWithDataArray | 1 | @Data "}));
    EXPECT_EQ(ok, k.ok) << k.add << " / " << k.name;
    if (ok) {
      EXPECT_EQ(Texts(), before + 1) << k.add;
      EXPECT_EQ(p.Scalar("SELECT L1031 FROM TidxTexts WHERE ParentID = ?1 AND Name = ?2", {group, k.name}).AsString(),
                "neu");
    } else {
      EXPECT_EQ(Texts(), before) << k.add << " / " << k.name;
      EXPECT_EQ(proc.ErrorScriptLine, k.line) << k.add << " / " << k.name;
      EXPECT_EQ(proc.ErrorSourceFunction, k.verb) << k.add << " / " << k.name;
    }
  }
}

// Inside a transaction the caller holds, a run's own level opens only when the run may change
// something: whatever way the run fails, its own changes go and the caller's stay.
TEST_F(Interpreter, InsideTheCallersTransactionAFailedRunUndoesItsOwnChangesAlone) {
  p.Text(group, "Taken");
  vb::SafeArray rec({vb::Bound{0, 2}, vb::Bound{0, 1}});
  rec.At(0, 0) = Variant("TidxTexts.Name");
  // Each case fails, or succeeds, at another point: after a written row, at the data array, at the
  // insert itself, or after a nested run has finished. The line counts from 0 and is checked for
  // failures only.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* dataName;  // the data array's name for the row
    bool ok;
    int32_t line;  // of the failure
  } cases[] = {
      {"a row, then a line that fails",
       {"SQLIndex | 1 | TidxTexts | PIDName", "AddNew | 1 | ParentID, Name | @PID, Mine",
        "SQL | 2 | SELECT * FROM TidxTexts WHERE ID = -5", "Read | 2 | ID | @Missing "},
       "Mine",
       false,
       3},
      {"the row alone is written, its data array's name is taken",
       {"SQLIndex | 1 | TidxTexts | PIDName",
        "AddNewIfNotExist | 1 | ParentID, Name | @PID, Mine | ParentID, Name | @PID, Mine",
        "UpdateWithDataArray | 1 | @Data "},
       "Taken",
       false,
       2},
      {"one insert that fails",
       {"SQLIndex | 1 | TidxTexts | PIDName", "AddNew | 1 | ParentID, Name | @PID, Taken",
        "UpdateWithDataArray | 1 | @Data "},
       "Taken",
       false,
       1},
      {"a nested run's row, then the outer run fails",
       {"Command | 0 | @Inner", "SQL | 2 | SELECT * FROM TidxTexts WHERE ID = -5", "Read | 2 | ID | @Missing "},
       "Mine",
       false,
       2},
      {"a row and its data array, written",
       {"SQLIndex | 1 | TidxTexts | PIDName",
        "AddNewIfNotExist | 1 | ParentID, Name | @PID, Mine | ParentID, Name | @PID, Mine",
        "UpdateWithDataArray | 1 | @Data "},
       "Mine",
       true,
       0},
  };
  auto named = [&](const char* name) {
    const Variant args[] = {Variant(group), Variant(name)};
    // Asks on the connection that holds the open transaction, where rows not yet committed can be
    // seen.
    return cnn->ExecuteScalar("SELECT count(*) FROM TidxTexts WHERE ParentID = ?1 AND Name = ?2", args).AsLong();
  };
  for (const Case& k : cases) {
    proc.Init(true);
    // It is never committed, so the end of each pass undoes it and the next case again starts with
    // "Taken" alone.
    db::Transaction caller(*cnn);
    const Variant keep[] = {Variant(group)};
    // Stands for a change the caller made before the run. It must survive a failed run, which a
    // rollback of the whole transaction would not allow.
    cnn->Execute("INSERT INTO TidxTexts (ParentID, Name) VALUES (?1, 'Callers')", keep);
    rec.At(1, 0) = Variant(k.dataName);
    proc.SetParameterValue("@PID", group);
    proc.SetParameterValue("@Data", rec);
    // Used by the nested case only. It works on slot 3, apart from the slot 2 its outer script
    // opens.
    proc.SetParameterValue("@Inner",
                           Script({"SQLIndex | 3 | TidxTexts | PIDName", "AddNew | 3 | ParentID, Name | @PID, Mine"}));
    std::vector<vb::Variant> lines(k.lines.begin(), k.lines.end());
    EXPECT_EQ(proc.Command(vb::SafeArray::FromList(std::move(lines))), k.ok) << k.what;
    if (!k.ok) {
      EXPECT_EQ(proc.ErrorScriptLine, k.line) << k.what;
    }
    EXPECT_EQ(named("Mine"), k.ok ? 1 : 0) << k.what;
    EXPECT_EQ(named("Callers"), 1) << k.what;
    EXPECT_EQ(named("Taken"), 1) << k.what;
    // The run has to close exactly the levels it opened, on success as on failure, and leave the
    // caller's open.
    EXPECT_EQ(cnn->TransactionLevel(), caller.Level()) << k.what;
    proc.Init(true);  // the slots let go of the tables before the caller's change is undone
  }
}

TEST_F(Interpreter, UpdateWithDataArrayReportsCharactersTheLanguageLacks) {
  int32_t t = p.Text(group, "Start");
  vb::SafeArray rec({vb::Bound{0, 2}, vb::Bound{0, 3}});
  const char* names[] = {"TidxTexts.L1049", "TidxTexts.L1031", "TidxTexts.Name"};
  // The same text loses different characters in each column: L1049 has neither "Ä" nor the emoji,
  // L1031 lacks the emoji alone. Name is written without conversion, so nothing is reported for
  // it.
  const char* values[] = {"Ärger 😀", "Ärger 😀", "Stärt 😀"};  // Name is no language column
  for (int c = 0; c < 3; ++c) {
    rec.At(0, c) = Variant(names[c]);
    rec.At(1, c) = Variant(values[c]);
  }
  std::vector<std::string> reports;
  proc.CharactersLost = [&](const std::string& column, const std::string& lost) {
    reports.push_back(column + " " + lost);
  };
  proc.SetParameterValue("@PID", group);
  proc.SetParameterValue("@Data", rec);
  ASSERT_TRUE(proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", "Seek | 1 | ParentID, Name | @PID, Start",
                                   "UpdateWithDataArray | 1 | @Data "})));
  // One report for each column that lost something, in the order of the record, with the column
  // named without its table.
  EXPECT_EQ(reports, (std::vector<std::string>{"L1049 Ä😀", "L1031 😀"}));
  // The text is written all the same, with "?" for what is lost.
  EXPECT_EQ(p.Scalar("SELECT L1031 FROM TidxTexts WHERE ID = ?1", {t}).AsString(), "Ärger ?");
  EXPECT_EQ(
      FieldValues::ConvertAnsi2Unicode(p.Scalar("SELECT L1049 FROM TidxTexts WHERE ID = ?1", {t}).AsString(), "L1049"),
      "?rger ?");
}

TEST_F(Interpreter, FreeNamesAndNumbers) {
  p.Text(group, "Idx1");
  p.Text(group, "Idx(1)");
  p.Text(group, "Idx(2)");
  p.Text(group, "10");
  p.Text(group, "11");
  proc.SetParameterValue("@PID", group);
  // The last part of a line sets the form of the number. Without it "Idx1" is taken and "Idx2" is
  // free; "b" puts the number in brackets, where 1 and 2 are taken; "0" starts at 0. With "0N" the
  // base itself is counted up and the result is a number, not a text.
  struct Case {
    std::string line;
    Variant result;
  } cases[] = {
      {"GenerateTemplateNameFromIndex | 1 | Idx | @Name | @PID, @Name | ParentID, Name", Variant("Idx2")},
      {"GenerateTemplateNameFromIndex | 1 | Idx | @Name | @PID, @Name | ParentID, Name | b", Variant("Idx(3)")},
      {"GenerateTemplateNameFromIndex | 1 | Idx | @Name | @PID, @Name | ParentID, Name | 0", Variant("Idx0")},
      // Texts "10" and "11" exist: 10, 11 and 12 are tried.
      {"GenerateTemplateNameFromIndex | 1 | 10 | @Name | @PID, @Name | ParentID, Name | 0N", Variant(12.0)},
  };
  for (const Case& c : cases) {
    proc.Init(true);
    proc.SetParameterValue("@PID", group);
    // @Name is both the result and part of the key. Each candidate is put there before the key is
    // looked up, which lets the search move on.
    ASSERT_TRUE(proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", c.line}))) << c.line << proc.ErrorText;
    EXPECT_TRUE(proc.GetParameterValue("@Name").SameAs(c.result)) << c.line;
  }
  // A key that does not follow the candidate is refused instead of searching for ever.
  proc.Init(true);
  proc.SetParameterValue("@PID", group);
  // The key reads this parameter, which stays "Idx1" while the candidates change, so each lookup
  // would find the same taken row.
  proc.SetParameterValue("@Fixed", "Idx1");
  EXPECT_FALSE(
      proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName",
                           "GenerateTemplateNameFromIndex | 1 | Idx | @Name | @PID, @Fixed | ParentID, Name"})));
  // Numbers and names on a plain query; each search starts from a recordset on a row.
  struct Plain {
    std::string line;
    Variant result;
  } plain[] = {
      {"GenerateTemplateName | 1 | Name | Idx | @Free", Variant("Idx2")},
      {"GenerateTemplateName | 1 | ParentID | " + std::to_string(group) + " | @Free", Variant(group + 1.0)},
      {"GenerateTemplateName | 1 | Name | @Base | @Free", Variant("Idx(1)1")},
      {"GenerateTemplateName | 1 | Name | 1 | @Free", Variant("12")},
  };
  for (const Plain& c : plain) {
    proc.Init(true);
    proc.SetParameterValue("@Base", "Idx(1)");
    ASSERT_TRUE(proc.Command(Script({"SQL | 1 | SELECT * FROM TidxTexts", c.line}))) << c.line << proc.ErrorText;
    EXPECT_TRUE(proc.GetParameterValue("@Free").SameAs(c.result)) << c.line;
  }
  // At the end of the recordset nothing is searched: the base (or one less) comes back.
  proc.Init(true);
  ASSERT_TRUE(proc.Command(
      Script({"SQL | 1 | SELECT * FROM TidxTexts WHERE ID = -1", "GenerateTemplateName | 1 | Name | Idx | @Free",
              "GenerateTemplateName | 1 | ID | 10 | @Num", "GenerateTemplateName | 1 | Type | 0 | @Num2"})));
  // With no row to compare, the text base comes back without a number, and the number base 10
  // comes back as 9.
  EXPECT_EQ(proc.GetParameterValue("@Free").AsString(), "Idx");
  EXPECT_EQ(proc.GetParameterValue("@Num").AsDouble(), 9);
}

TEST_F(Interpreter, FieldDescriptorsOfAQuery) {
  // The parameter shares this object with the test, so the descriptors the script adds can be read
  // from it directly. Several queries may add to the same collection.
  auto fields = std::make_shared<CDBFields>();
  proc.SetParameterValue("@DBFields", Variant(fields));
  ASSERT_TRUE(proc.Command(Script({"SQL | 1 | SELECT upper(Name) AS FullName, TidxTexts.* FROM TidxTexts",
                                   "GetExtFieldInfo | 1 | @DBFields", "SQL | 2 | SELECT * FROM TidxFontClasses",
                                   "GetExtFieldInfo | 2 | @DBFields", "GetExtFieldInfo | 2 | @DBFields"})))
      << proc.ErrorNumber << " " << proc.ErrorSourceFunction << " " << proc.ErrorScriptLine;
  ASSERT_TRUE(fields->Exists("FullName"));
  // A computed column belongs to no table and is filed under its alias; columns of a table are
  // filed as "table.column".
  EXPECT_TRUE(fields->Item("FullName")->BaseTableName.empty());
  const CDBField& name = *fields->Item("TidxTexts.Name");
  EXPECT_EQ(name.BaseTableName, "TidxTexts");
  EXPECT_EQ(name.ColumnName, "Name");
  EXPECT_FALSE(name.IsLanguageColumn);
  EXPECT_EQ(name.DataType, AdoType::VarWChar);
  EXPECT_TRUE(fields->Item("TidxTexts.ID")->IsAutoValue);
  EXPECT_TRUE(fields->Item("TidxFontClasses.L1031")->IsLanguageColumn);
  EXPECT_TRUE(fields->Item("TidxTexts.L1049")->IsLanguageColumn);
  // Items are counted from 1 but DBColIndex from 0, so the second item is column 1 of its query.
  EXPECT_EQ(fields->Item(1)->Name, "FullName");
  EXPECT_EQ(fields->Item(2)->DBColIndex, 1);
  // TidxFontClasses.Name and .ID are added once although the query ran twice.
  EXPECT_EQ(fields->Count(), 1 + 8 + 4);  // the second run over TidxFontClasses adds nothing
}

// Starts with the languages 1031 and 1049 and with the alarm table, so that a new language has to
// reach a third table besides the texts and the font classes.
class LanguageVerb : public Interpreter {
 protected:
  LanguageVerb() : Interpreter({1031, 1049}, {.alarmTable = true}) {}
};

TEST_F(LanguageVerb, AddsColumnsAndLanguageRowTogether) {
  // Gives the source language a value of its own, so that the new row can be seen to copy it.
  p.Exec("UPDATE TcfgLanguages SET kbLayout = 67568647 WHERE LCID = 1031");
  ASSERT_TRUE(proc.Command(Script({"addlanguage | 1 | L1033 | L1031"}))) << proc.ErrorText;
  // The line names the new column and then the one to copy. The new one must have the same
  // definition as its source in each of the three tables.
  for (const char* table : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput"})
    fixture::ExpectSameDefinition(cnn->Handle(), table, "L1033", "L1031");
  EXPECT_EQ(p.Scalar("SELECT kbLayout FROM TcfgLanguages WHERE LCID = 1033").AsLong(), 67568647);
  EXPECT_EQ(p.Scalar("SELECT Font FROM TcfgLanguages WHERE LCID = 1033").AsString(),
            p.Scalar("SELECT Font FROM TcfgLanguages WHERE LCID = 1031").AsString());

  // The same language again fails at the first table and changes nothing.
  const int64_t rows = p.Count("TcfgLanguages");
  // The columns exist from the first run, so adding them fails before a second language row can be
  // written.
  EXPECT_FALSE(proc.Command(Script({"addlanguage | 1 | L1033 | L1031"})));
  EXPECT_EQ(p.Count("TcfgLanguages"), rows);
}

TEST_F(LanguageVerb, RefusesBadNamesAndMissingSources) {
  const int64_t rows = p.Count("TcfgLanguages");
  // The lines fail for different reasons: a source column that does not exist, empty names, a
  // quote that would end the quoted identifier and add SQL of its own, a name that is no language
  // column, and missing parts.
  for (const char* line :
       {"addlanguage | 1 | L1036 | L9999", "addlanguage | 1 |  | ", "addlanguage | 1 | L1036\" TEXT, x | L1031",
        "addlanguage | 1 | Name | L1031", "addlanguage | 1"}) {
    EXPECT_FALSE(proc.Command(Script({line}))) << line;
    EXPECT_EQ(p.Count("TcfgLanguages"), rows) << line;
    // Built anew after each line, so that it describes the table as it is after that run.
    db::Catalog catalog(cnn->Handle());
    EXPECT_FALSE(catalog.FindColumn("TidxTexts", "L1036").has_value()) << line;
  }
}

}  // namespace
