/*
 * Checks how command lines are run: RunAndWait calls a handler registered for the program inside
 * this process, or reports that nothing was started, and logs the line either way. Handlers and
 * log are global, hence the reset around each test.
 */
#include "platform/win/process.h"

#include <gtest/gtest.h>

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { win::ResetProcesses(); }
  void TearDown() override { win::ResetProcesses(); }
};

TEST_F(ProcessTest, ControlPanelCannotRunHere) {
  win::ProcessResult r = win::RunAndWait(win::kInputLocalesControlPanel);
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.message.find("rundll32"), std::string::npos);
  EXPECT_EQ(win::ProcessLog(), (std::vector<std::string>{win::kInputLocalesControlPanel}));
}

TEST_F(ProcessTest, ProgramNames) {
  // Folder, quotes, leading blanks and .exe are removed, but the case of the name is kept.
  struct Case {
    const char* line;
    const char* program;
  } cases[] = {
      {"rundll32.exe shell32.dll,x", "rundll32"},
      {"  C:\\Windows\\RUNDLL32.EXE a", "RUNDLL32"},
      {"\"C:\\Program Files\\tool.exe\" -x", "tool"},
      {"/usr/bin/env", "env"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(win::ProgramOf(c.line), c.program) << c.line;
}

TEST_F(ProcessTest, RegisteredHandlerRunsInProcess) {
  std::string seen;
  // The name matches the rundll32 of the control panel line although its case differs and it
  // carries .exe.
  win::RegisterProgram("RunDll32.exe", [&](const std::string& line) {
    seen = line;
    return 3;
  });
  win::ProcessResult r = win::RunAndWait(win::kInputLocalesControlPanel);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(seen, win::kInputLocalesControlPanel);
  // Anything else still does not run, whatever the line holds.
  EXPECT_FALSE(win::RunAndWait("sh -c 'rm -rf /'").started);
  EXPECT_EQ(win::ProcessLog().size(), 2u);
}

}  // namespace
