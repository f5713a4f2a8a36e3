#pragma once
// Starting programs. Nothing outside the process is ever started: a command line runs only when a
// handler is registered for its program (tests, or a host that stands in for a tool); any other
// program reports that it cannot run here. So no outside text ever becomes a shell command.
//
// Rules callers rely on:
// - The program is the first word of the command line (or the text in double quotes at its
//   start), compared by its file name without regard to case and with or without ".exe".
// - RunAndWait runs the handler to its end and gives its exit code; without a handler the result
//   says not started, with a message. The input-locale control panel
//   (kInputLocalesControlPanel) has no handler unless one is registered: it cannot run here, and
//   callers go on as after a run that changed nothing.
// - Every command line asked for is recorded (ProcessLog), started or not.
// - ResetProcesses drops the handlers and the log.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

inline constexpr const char* kInputLocalesControlPanel = "rundll32.exe shell32.dll,Control_RunDLL main.cpl,@1,1";

struct ProcessResult {
  bool started = false;
  int32_t exitCode = 0;
  std::string message;  // why it did not start
};

// Receives the whole command line; returns the exit code.
using ProgramHandler = std::function<int32_t(const std::string& commandLine)>;

void RegisterProgram(std::string_view program, ProgramHandler handler);
// The program name of a command line, as it is looked up.
std::string ProgramOf(std::string_view commandLine);
ProcessResult RunAndWait(std::string_view commandLine);
std::vector<std::string> ProcessLog();
void ResetProcesses();

}  // namespace win
