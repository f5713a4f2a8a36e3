// A global command whose script fails from outside its data (a lock held past the wait) tells the
// cause beside the script's own error text, and changes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "global_command_fixture.h"

namespace global_command {
namespace {

TEST_F(GlobalCommand, AScriptStoppedByALockTellsTheLockBesideItsOwnText) {
  const int32_t group = p.Group("Motors");
  p.Close();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(p.Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Command("rename", List({"UserTexts.Motors", "Pumps"}));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Error renaming the Index text group UserTexts.Motors (database is locked)"),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(p.Scalar("SELECT Name FROM TidxGroups WHERE ID = ?1", {group}).AsString(), "Motors");

  // A failure of the script's own data keeps the script's text alone.
  p.Group("Pumps");
  Command("rename", List({"UserTexts.Motors", "Pumps"}));
  EXPECT_EQ(FirstError(), "Error 513 in script line 5: Another group beside UserTexts.Motors is named Pumps already");
}

}  // namespace
}  // namespace global_command
