/*
 * Carries out one command, already split into words, on a control of an open form. RunFormCommand
 * finds the control by name, requires that it is shown and usable, then tests its type to choose
 * the simulated user action. The result is an empty string on success and otherwise an error text,
 * while `handled` separately tells the caller whether the command belonged here at all. Nothing is
 * kept between calls.
 */
#include "form_driver.h"

#include <optional>
#include <ostream>

#include "command_words.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

namespace host {
namespace {

// "name" or "name(3)": the control's name and its index in a control array (-1 for none).
std::shared_ptr<ui::Widget> FindNamed(ui::Form& form, const std::string& word, std::string& problem) {
  // "opt(3)" is split into the name "opt" and the index 3. At most four digits are taken, which
  // keeps std::stoi in range. Without a closing bracket at the end the whole word is looked up as
  // a name with index -1. `problem` is written only when null is returned.
  std::string name = word;
  int32_t index = -1;
  size_t open = word.find('(');
  if (open != std::string::npos && word.back() == ')') {
    std::string digits = word.substr(open + 1, word.size() - open - 2);
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
      problem = "'" + word + "' is no control name";
      return nullptr;
    }
    name = word.substr(0, open);
    index = std::stoi(digits);
  }
  auto control = form.FindControl(name, index);
  if (!control) problem = "the window has no control '" + word + "'";
  return control;
}

// A whole number from 0 as a word, or none.
std::optional<int32_t> Index(const std::string& word) {
  // Six digits at most, so std::stoi cannot overflow; a sign is refused.
  if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(word);
}

// "select CONTROL ENTRY": the entry with that text, else the one with that number. "" when done.
std::string SelectEntry(ui::Widget& control, const std::vector<std::string>& w) {
  // The text is tried before the number. In a list of "10", "20" and "1", the entry 1 selects the
  // third item by its text, not the second by its position; 0 matches no text and selects the
  // first.
  if (w.size() < 3) return "select: say select CONTROL ENTRY (its text, or its number from 0)";
  const std::optional<std::string> entry = Unquote(w[2]);
  if (!entry) return "select: the closing quote is missing";
  const std::optional<int32_t> number = Index(*entry);
  auto missing = [&] { return "select: '" + w[1] + "' has no entry '" + *entry + "'"; };
  if (auto* list = dynamic_cast<ui::ListControl*>(&control)) {
    int32_t at = list->FindItem(*entry);
    if (at < 0 && number && *number < list->ListCount()) at = *number;
    if (at < 0) return missing();
    list->UserSelect(at);
  } else if (auto* tabs = dynamic_cast<ui::TabControl*>(&control)) {
    int32_t at = -1;
    // The loop ends at the first tab whose caption matches exactly; only after that does the
    // number count as a position.
    for (int32_t i = 0; at < 0 && i < tabs->Tabs(); ++i)
      if (tabs->TabCaption(i) == *entry) at = i;
    if (at < 0 && number && *number < tabs->Tabs()) at = *number;
    if (at < 0) return missing();
    tabs->UserSelectTab(at);
  } else {
    return "select: '" + w[1] + "' is no list box, combo box or tab control";
  }
  return {};
}

}  // namespace

const char* FormCommandHelp() {
  return "In a window of the editor (the prompt form>):\n"
         "  show                     the window again\n"
         "  set CONTROL TEXT         type TEXT into a text box, or select it in a combo box (\"...\" for\n"
         "                           blanks at its ends, \\n, \\t)\n"
         "  check LIST KEY           tick a list item (by key) or a check box; uncheck LIST KEY\n"
         "  select CONTROL ENTRY     select an entry of a list box or combo box, or a tab's page (ENTRY:\n"
         "                           its text, else its number from 0)\n"
         "  press CONTROL [BUTTON]   click a button or option (CONTROL(1) for index 1), or a tool bar's\n"
         "                           button by its key\n"
         "  close                    the close box\n"
         "  answer ..., file ...     as outside the window\n";
}

// `w` must hold at least the command, as w[0] is read untested. `handled` turns false only for a
// word that is no command of this function; a command that fails leaves it true and returns its
// error.
std::string RunFormCommand(ui::Form& form, const std::vector<std::string>& w, bool& handled, std::ostream& out) {
  handled = true;
  const std::string& cmd = w[0];
  if (cmd == "close") {
    form.Close();
    return {};
  }
  if (cmd != "set" && cmd != "check" && cmd != "uncheck" && cmd != "press" && cmd != "select") {
    handled = false;
    return {};
  }
  if (w.size() < 2) return cmd + ": a control name is missing";
  std::string problem;
  auto control = FindNamed(form, w[1], problem);
  if (!control) return cmd + ": " + problem;
  // A person could not reach such a control either. "close" has returned before this test, as it
  // needs no control.
  if (!control->IsShown() || !control->IsUsable()) return cmd + ": '" + w[1] + "' cannot be used now";
  try {
    if (cmd == "press") {
      if (auto bar = std::dynamic_pointer_cast<ui::ButtonBar>(control)) {
        if (w.size() < 3) return "press: '" + w[1] + "' is a tool bar: say press " + w[1] + " BUTTON";
        ui::BarButtonPtr button;
        // Buttons count from 1, and the first whose key matches is taken. A usable bar can still
        // hold hidden or disabled buttons, so the button gets its own test below.
        for (int32_t i = 1; !button && i <= bar->ButtonCount(); ++i)
          if (vb::TextEquals(bar->Button(i)->Key(), w[2])) button = bar->Button(i);
        if (!button) return "press: '" + w[1] + "' has no button '" + w[2] + "'";
        if (!button->Visible() || !button->Enabled()) return "press: '" + w[2] + "' cannot be used now";
        bar->UserClickButton(button->Key());
      } else {
        control->UserClick();
      }
    } else if (cmd == "select") {
      return SelectEntry(*control, w);
    } else if (cmd == "set") {
      // As typed, or in double quotes for blanks at its ends and escapes, as the grid's typing.
      const std::optional<std::string> typed = w.size() > 2 ? Unquote(w[2]) : std::string();
      // A missing TEXT is an empty text and no error; only an unclosed quote leaves `typed`
      // without a value.
      if (!typed) return "set: the closing quote is missing";
      const std::string& text = *typed;
      if (auto box = std::dynamic_pointer_cast<ui::TextBox>(control)) {
        // With everything selected, the paste replaces the old content instead of adding to it; an
        // empty text therefore clears the box.
        box->SelectAll();
        box->UserPaste(text);
      } else if (auto combo = std::dynamic_pointer_cast<ui::ComboBox>(control)) {
        // A combo box takes only entries it already has, so free text is refused here.
        if (combo->FindItem(text) < 0) return "set: '" + w[1] + "' has no entry '" + text + "'";
        combo->UserSelect(text);
      } else {
        return "set: '" + w[1] + "' is no text box or combo box";
      }
    } else {
      const bool on = cmd == "check";
      if (auto list = std::dynamic_pointer_cast<ui::ListView>(control)) {
        if (w.size() < 3) return cmd + ": the item's key is missing";
        auto item = list->FindItem(w[2]);
        if (!item) return cmd + ": '" + w[1] + "' has no item '" + w[2] + "'";
        list->UserCheck(item, on);
        // The mark is read back because the window may refuse or undo the change. That is a note
        // on the output; the command still counts as done.
        if (item->Checked() != on) out << "the window kept the mark of '" << w[2] << "' (it cannot be changed here)\n";
      } else if (auto box = std::dynamic_pointer_cast<ui::CheckBox>(control)) {
        // A click toggles the box, so it is sent only when the state differs from the wanted one.
        // Every value other than vbChecked counts as off.
        if ((box->Value() == ui::vbChecked) != on) box->UserClick();
      } else {
        return cmd + ": '" + w[1] + "' is no list view or check box";
      }
    }
  } catch (const vb::Error& e) {
    // Turns a vb::Error raised by the simulated action into this command's error text; other
    // exceptions reach the caller.
    return cmd + ": " + e.Description();
  }
  return {};
}

}  // namespace host
