#pragma once
// Helpers the editor's command handlers share (the uc_cmd_*.cpp files).
//
// Rules:
// - RunCommand runs a command's steps and traps what they raise: the failure is shown once
//   ("<description> (<number>)", titled with the command) and the pointer is back to normal, so a
//   failing database or studio call ends the command without ending the host. Steps done before
//   the failure stay done unless the step itself was one transaction.
// - RequestOnDelete reads the option of that name; a value that is no Boolean asks (the default).
// - Changed runs a change on the connection as one transaction: everything or nothing. After a
//   rollback `reread` runs (what it raises is dropped), so that recordsets and grids that saw the
//   undone change show the database again; then the failure goes on to the caller.
#include <functional>
#include <string_view>

class CInit;
namespace db {
class Connection;
}

namespace editor {

// False when a step failed (and was reported).
bool RunCommand(std::string_view title, const std::function<void()>& steps);
bool RequestOnDelete(const CInit* inits);
void Changed(db::Connection& cnn, const std::function<void()>& change, const std::function<void()>& reread = {});

}  // namespace editor
