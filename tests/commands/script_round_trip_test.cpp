// Texts copied out as definition text and pasted back through the verbs, as the copy and paste
// commands do it.
#include <gtest/gtest.h>

#include "commands/cdb_proc.h"
#include "commands/field_values.h"
#include "commands/global_im_export.h"
#include "commands/value_text.h"
#include "proc_fixture.h"
#include "support/project_fixture.h"

namespace {

using vb::Variant;

using proc_test::Script;

// Runs verb scripts against two groups of one project and compares the resulting rows with the
// source rows. The groups are inserted before the base SetUp opens the interpreter's own
// connection. The copy test reads rows into parameters, turns them into definition text, parses
// that text and writes each record into the target group. The other tests cover single verbs,
// their error numbers and scripts run from within a script.
class Verbs : public proc_test::ProcOnProject {
 protected:
  void SetUp() override {
    source = p.Group("Source");
    target = p.Group("Target");
    ProcOnProject::SetUp();
  }
  // The definition text writes a Null text as an empty one.
  std::string Column(int32_t id, const std::string& column) {
    // A column name cannot be bound as an SQL parameter, so it is spliced in as a quoted
    // identifier, while the id is bound.
    return ValueText::TextOf(p.Scalar("SELECT \"" + column + "\" FROM TidxTexts WHERE ID = ?1", {id}));
  }

  int32_t source = 0, target = 0;
  CGlobalImExport cGl;
};

TEST_F(Verbs, TextsSurviveCopyAndPasteAsDefinitionText) {
  const std::string russian = "Стоп\tмотор";
  // Each row carries something that could break the text form: a quote or a leading space in the
  // name, a tab, a line break, a trailing space, a name that looks like a section heading, and no
  // texts at all.
  const std::vector<std::pair<std::string, std::map<int32_t, std::string>>> texts = {
      {"a\"b", {{1031, "Tab\there"}, {1049, FieldValues::ConvertUnicode2Ansi(russian, "L1049")}}},
      {" lead", {{1031, "two\r\nlines"}, {1049, ""}}},
      {"<Fonts>", {{1031, "trail "}}},
      {"plain", {}},
  };
  // Holds the source ids in the order of the texts, so that index i names the same text in both
  // lists when the copies are compared.
  std::vector<int32_t> ids;
  for (const auto& [name, values] : texts)
    ids.push_back(
        p.Text(source, name, values, {.description = std::string("say \"hi\"\r\n"), .paramNames = std::string("@a@")}));

  // The script fills this object through @DBFields, and the writer below then takes the field
  // descriptions from it.
  auto fields = std::make_shared<CDBFields>();
  proc.SetParameterValue("@DBFields", Variant(fields));
  proc.SetParameterValue("@PID", source);
  ASSERT_TRUE(proc.Command(Script({"SQL | 1 | SELECT * FROM TidxTexts WHERE ParentID = @PID ORDER BY ID",
                                   "GetExtFieldInfo | 1 | @DBFields", "GetRows | 1 |  | @Data"})));
  // The copy gets an ID of its own and the target group as parent, so neither column may travel
  // with the text.
  Variant excluded = vb::SafeArray::FromList({Variant("TidxTexts.ID"), Variant("TidxTexts.ParentID")});
  std::string text =
      "<IndexTexts>\r\n" + cGl.ArrayToString(proc.GetParameterValue("@Data"), *fields, excluded) + "\r\n";
  EXPECT_NE(text.find(russian), std::string::npos);  // the copy carries Unicode, not the stored form

  Variant records = cGl.DefinitionFromCSVToArray(std::string_view("IndexTexts"), std::string_view(text));
  ASSERT_TRUE(records.IsArray());
  ASSERT_EQ(records.AsArray().UBound(1) + 1, static_cast<int32_t>(texts.size()));
  proc.Init(true);
  // The script stays the same for each record and only the parameters change. It adds the row by
  // parent and name first, then fills the new current row from the record's array.
  const Variant paste =
      Script({"SQLIndex | 1 | TidxTexts | PIDName",
              "AddNewIfNotExist | 1 | ParentID, Name | @PID, @TextName | ParentID, Name | @PID, @TextName ",
              "UpdateWithDataArray | 1 | @Data "});
  for (const Variant& record : records.AsArray().Data()) {
    std::string name;
    // Field names in a record carry their table, as in TidxTexts.Name, so the bare column name is
    // not used here.
    ASSERT_TRUE(cGl.GetParameterValue(record, "TidxTexts.Name", name));
    proc.SetParameterValue("@PID", target);
    proc.SetParameterValue("@TextName", name);
    proc.SetParameterValue("@Data", record);
    EXPECT_TRUE(proc.Command(paste)) << name << ": " << proc.ErrorNumber;
  }
  EXPECT_EQ(errors, 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    Variant copy = p.Scalar("SELECT ID FROM TidxTexts WHERE ParentID = ?1 AND Name = ?2", {target, texts[i].first});
    ASSERT_FALSE(copy.IsEmpty()) << texts[i].first;
    // ID and ParentID differ by design and are left out. Column turns Null into "", so a text
    // without translations equals its copy.
    for (const char* column : {"Name", "Type", "Description", "ParamNames", "L1031", "L1049"})
      EXPECT_EQ(Column(copy.AsLong(), column), Column(ids[i], column)) << texts[i].first << " " << column;
  }
}

TEST_F(Verbs, WriteAndTheSmallerVerbs) {
  int32_t t = p.Text(source, "Start");
  proc.SetParameterValue("@T", t);
  proc.SetParameterValue("@NewName", "Begin");
  ASSERT_TRUE(proc.Command(
      Script({"SQL | 1 | SELECT Name, ID, Type FROM TidxTexts WHERE ID = @T ", "Write | 1 | Name, Type | @NewName, 7.5",
              "GetFieldInfo | 1 | @Names", "GetRecordset | 1 | @RS", "DataShape | 1", "Status | 0"})));
  EXPECT_EQ(Column(t, "Name"), "Begin");
  // Type holds whole numbers, so the 7.5 written above is stored as 8.
  EXPECT_EQ(p.Scalar("SELECT Type FROM TidxTexts WHERE ID = ?1", {t}).AsLong(), 8);
  Variant names = proc.GetParameterValue("@Names");
  ASSERT_TRUE(names.IsArray());
  // The names follow the SELECT list Name, ID, Type, which puts Type at index 2.
  EXPECT_EQ(names[0].AsString(), "Name");
  EXPECT_EQ(names[2].AsString(), "Type");
  EXPECT_TRUE(proc.GetParameterValue("@RS").IsObject());

  struct Case {
    std::string line;
    int32_t number;
  } failing[] = {
      {"Write | 1 | Name | x", 3021},                         // no current row
      {"AddNew | 2 | Name, Rename | x, ", 13},                // a Boolean from ""
      {"AddNew | 2 | Name | x, y", 3001},                     // more values than fields
      {"AddNew | 2 | Name, ParentID, Nope | x, 1, 2", 3265},  // a field the table lacks
  };
  // Each case starts from fresh slots. Slot 1 is open but has no rows, which gives Write its 3021,
  // and slot 2 holds the groups for the AddNew cases.
  for (const Case& c : failing) {
    proc.Init(true);
    EXPECT_FALSE(proc.Command(
        Script({"SQL | 1 | SELECT * FROM TidxTexts WHERE ID = -1", "SQL | 2 | SELECT * FROM TidxGroups", c.line})))
        << c.line;
    EXPECT_EQ(proc.ErrorNumber, c.number) << c.line;
  }
}

TEST_F(Verbs, SimpleDataArrayRunsEachScriptAndIgnoresFailures) {
  proc.SetParameterValue("@PID", target);
  proc.SetParameterValue("@A", Script({"AddNew | 1 | ParentID, Name | @PID, A"}));
  // No script here opens slot 9, so this Read has no recordset to work on and fails.
  proc.SetParameterValue("@B", Script({"Read | 9 | ID | @X"}));
  proc.SetParameterValue("@C", Script({"AddNew | 1 | ParentID, Name | @PID, C"}));
  proc.SetParameterValue("@List", vb::SafeArray::FromList({Variant("@A"), Variant(" @B "), Variant("@C")}));
  // The listed scripts use the slots of the outer run: @A adds its row through slot 1, which the
  // first line opened.
  EXPECT_TRUE(
      proc.Command(Script({"SQLIndex | 1 | TidxTexts | PIDName", "AddSimpleDataArray1 | 0 | @X | @Y | @List"})));
  // @B fails and closes every slot, so @C fails too; the outer run goes on and keeps A.
  EXPECT_EQ(errors, 2);
  // The one row is A's. The later failures neither undo it nor let C in.
  EXPECT_EQ(p.Scalar("SELECT count(*) FROM TidxTexts WHERE ParentID = ?1", {target}).AsLong(), 1);
}

}  // namespace
