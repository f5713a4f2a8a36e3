#pragma once
// Project files as the studio makes them and checks them before it hands one to the editor.
#include <functional>
#include <string>

namespace host {

// Why the file cannot be a project ("" when it can): no such file, not a regular file, no SQLite
// database, a database that does not read whole (quick check), or one without a table or column
// of the schema the editor reads (also the text column of each of its languages). The file is
// only read; a file that needs recovering from an interrupted write passes, since opening it for
// writing recovers it.
std::string ProjectFileProblem(const std::string& path);

// Why the editor cannot work on the file ("" when it can): a problem above, or a file that may not
// be written (the editor opens a project for writing).
std::string ProjectOpenProblem(const std::string& path);

// Makes a project file at `target` by `make`, which writes it at the path it is given: that is a
// temporary name beside the target, and only a complete file is moved into place, so a kill never
// leaves a part-made project under the target's name (left-over temporary files of processes that
// have ended are removed the next time). With `replace` an existing target is replaced; without
// it an existing target raises 5 and nothing changes. A failure of `make` leaves no file.
void MakeProjectFile(const std::string& target, bool replace, const std::function<void(const std::string&)>& make);

}  // namespace host
