// A command script refused at each of its writes in turn: the project stays as it was every time,
// and the script's owner is told once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global_command_fixture.h"
#include "platform/db/catalog.h"
#include "platform/db/db_error.h"
#include "platform/vb/conversions.h"
#include "proc_fixture.h"
#include "support/fault_loop.h"

namespace {

class ScriptRuns : public proc_test::ProcOnProject {
 protected:
  ScriptRuns() : ProcOnProject({1031, 1033}, {.alarmTable = true}) {}
};

TEST_F(ScriptRuns, AScriptThatAddsALanguageIsAllOrNothing) {
  const int32_t group = p.Group("Motors");
  p.Text(group, "Stop", {{1031, "Halt"}});
  const vb::Variant script = proc_test::Script({
      "addlanguage | 0 | L1049 | L1031",  // before any recordset holds the tables it changes
      "SQLIndex | 1 | TidxTexts | PIDName",
      "AddNew | 1 | ParentID, Name, L1031 | @PID, Start, Anlauf",
      "SQL | 2 | UPDATE TidxTexts SET L1049 = L1031 WHERE ParentID = @PID",
      "SQL | 3 | DELETE FROM TidxTexts WHERE Name = 'Stop'",
  });
  p.Close();
  fixture::FaultLoop loop(p.Path());
  loop.Watch(cnn->Handle());
  bool ok = false;
  std::vector<std::string> writes;
  loop.Run(
      [&] {
        errors = 0;
        proc.Init(true);
        proc.SetParameterValue("@PID", group);
        ok = proc.Command(script);
      },
      [&](const fixture::Refusal& r) {
        writes.push_back(r.write);
        EXPECT_FALSE(r.raised) << r;
        EXPECT_FALSE(ok) << r;
        EXPECT_EQ(errors, 1) << r;
        EXPECT_THAT(proc.ErrorNumber, ::testing::AnyOf(db::hr::E_Fail, db::hr::ErrorsInCommand)) << r;
        EXPECT_EQ(cnn->TransactionLevel(), 0) << r;
      });
  EXPECT_TRUE(ok) << "line " << proc.ErrorScriptLine << " failed with " << proc.ErrorNumber;
  EXPECT_EQ(errors, 0);
  for (const char* w : {"BEGIN", "INSERT on TidxTexts", "schema change of TidxTexts",
                        "schema change of TidxFontClasses", "schema change of TalaMessageOutput",
                        "INSERT on TcfgLanguages", "UPDATE on TidxTexts", "DELETE on TidxTexts", "COMMIT"})
    EXPECT_THAT(writes, ::testing::Contains(w));
  EXPECT_EQ(p.Count("TcfgLanguages"), 3);
  EXPECT_EQ(vb::CStr(p.Scalar("SELECT L1049 FROM TidxTexts WHERE Name = 'Start'")), "Anlauf");
  EXPECT_EQ(p.Count("TidxTexts"), 1);
}

class GlobalLanguageCommand : public global_command::GlobalCommand {
 protected:
  GlobalLanguageCommand() : GlobalCommand({1031, 1049}, {.alarmTable = true}) {}
};

// The studio's add-language command: a refusal anywhere, the commit included, is one error line
// and, once the change has begun, the notice that nothing was changed.
TEST_F(GlobalLanguageCommand, AddingALanguageIsAllOrNothing) {
  p.Text(p.Group("Motors"), "Stop", {{1031, "Halt"}});
  p.Close();
  fixture::FaultLoop loop(p.Path());
  std::vector<std::string> writes;
  loop.Run([&] { Command("addlanguage", vb::Variant(1036)); },
           [&](const fixture::Refusal& r) {
             writes.push_back(r.write);
             EXPECT_FALSE(r.raised) << r;
             EXPECT_EQ(errors.size(), 1u) << r;
             if (r.write != "BEGIN") {  // a change that never began has nothing to undo
               EXPECT_THAT(notices, ::testing::Contains(::testing::HasSubstr("Nothing was changed"))) << r;
             }
           });
  EXPECT_TRUE(errors.empty()) << FirstError();
  EXPECT_THAT(writes, ::testing::Contains("COMMIT"));
  EXPECT_EQ(p.Count("TcfgLanguages"), 3);
}

}  // namespace
