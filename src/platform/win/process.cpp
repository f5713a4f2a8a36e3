/*
 * Maps program names to handlers and runs a command line by calling the matching handler in the
 * caller's thread. Registration and lookup both reduce names with NormalName, so they meet on the
 * same form. Handlers and log are shared by all threads under one mutex.
 */
#include "platform/win/process.h"

#include <mutex>

#include "platform/win/system.h"

namespace win {
namespace {

struct State {
  std::mutex mutex;
  std::vector<std::pair<std::string, ProgramHandler>> programs;
  std::vector<std::string> log;
};

State& S() {
  static State state;
  return state;
}

std::string NormalName(std::string_view program) {
  std::string name(program);
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // "C:\Tools\Edit.EXE" becomes "Edit"; a name that is just ".exe" is kept, so it does not turn
  // empty.
  if (name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".exe")) name.resize(name.size() - 4);
  return name;
}

}  // namespace

std::string ProgramOf(std::string_view commandLine) {
  size_t b = commandLine.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  commandLine.remove_prefix(b);
  if (commandLine.front() == '"') {
    size_t close = commandLine.find('"', 1);
    return NormalName(commandLine.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  // Without quotes the first blank ends the program, so a path with blanks in it must be quoted to
  // be found whole.
  return NormalName(commandLine.substr(0, commandLine.find_first_of(" \t")));
}

void RegisterProgram(std::string_view program, ProgramHandler handler) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  std::string name = NormalName(program);
  for (auto& [n, h] : s.programs) {
    if (EqualsNoCase(n, name)) {
      h = std::move(handler);
      return;
    }
  }
  s.programs.emplace_back(name, std::move(handler));
}

ProcessResult RunAndWait(std::string_view commandLine) {
  std::string program = ProgramOf(commandLine);
  // The handler is copied out and called after the lock is released: the mutex is not recursive,
  // and a handler may itself call RunAndWait or RegisterProgram.
  ProgramHandler handler;
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.log.emplace_back(commandLine);
    for (const auto& [n, h] : s.programs) {
      if (EqualsNoCase(n, program)) handler = h;
    }
  }
  ProcessResult result;
  // exitCode stays 0 here, so callers must look at started to tell this from a successful run.
  if (!handler) {
    result.message =
        program.empty() ? std::string("No program given.") : "The program \"" + program + "\" cannot run here.";
    return result;
  }
  result.started = true;
  result.exitCode = handler(std::string(commandLine));
  return result;
}

std::vector<std::string> ProcessLog() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.log;
}

void ResetProcesses() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.programs.clear();
  s.log.clear();
}

}  // namespace win
