#pragma once
// What a person does in a modal window of the component, one command a line, as the host reads
// them while the window is open:
//   show                     the window again, with its controls
//   set CONTROL TEXT         a text box gets TEXT as if typed over its content; a combo box selects
//                            the entry with that text
//   check LIST KEY           a list view's item (by key) gets its check mark; a check box is ticked
//   uncheck LIST KEY         the reverse
//   select CONTROL ENTRY     selects an entry of a list box or combo box, or a tab control's page,
//                            by its text, else by its number from 0
//   press CONTROL [BUTTON]   clicks a button or an option button (CONTROL(1) for index 1), or the
//                            button of a tool bar with that key
//   close                    the close box
// A control that does not exist, or that the person cannot use, is an error line; the window stays.
#include <iosfwd>
#include <string>
#include <vector>

namespace ui {
class Form;
}

namespace host {

// Carries out one command on the form; "" when done, else why not. `handled` is false for a word
// that is no form command (the host then tries its own commands). A mark the window puts back (a
// read-only list) is said on `out`.
std::string RunFormCommand(ui::Form& form, const std::vector<std::string>& words, bool& handled, std::ostream& out);

// The help lines of the form commands.
const char* FormCommandHelp();

}  // namespace host
