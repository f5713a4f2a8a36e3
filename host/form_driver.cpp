#include "form_driver.h"

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

namespace host {
namespace {

// "name" or "name(3)": the control's name and its index in a control array (-1 for none).
std::shared_ptr<ui::Widget> FindNamed(ui::Form& form, const std::string& word, std::string& problem) {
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

}  // namespace

const char* FormCommandHelp() {
  return "In a window of the editor (the prompt form>):\n"
         "  show                     the window again\n"
         "  set CONTROL TEXT         type TEXT into a text box, or select it in a combo box\n"
         "  check LIST KEY           tick a list item (by key) or a check box; uncheck LIST KEY\n"
         "  press CONTROL            click a button or option (CONTROL(1) for index 1)\n"
         "  close                    the close box\n"
         "  answer ..., file ...     as outside the window\n";
}

std::string RunFormCommand(ui::Form& form, const std::vector<std::string>& w, bool& handled) {
  handled = true;
  const std::string& cmd = w[0];
  if (cmd == "close") {
    form.Close();
    return {};
  }
  if (cmd != "set" && cmd != "check" && cmd != "uncheck" && cmd != "press") {
    handled = false;
    return {};
  }
  if (w.size() < 2) return cmd + ": a control name is missing";
  std::string problem;
  auto control = FindNamed(form, w[1], problem);
  if (!control) return cmd + ": " + problem;
  if (!control->IsShown() || !control->IsUsable()) return cmd + ": '" + w[1] + "' cannot be used now";
  try {
    if (cmd == "press") {
      control->UserClick();
    } else if (cmd == "set") {
      const std::string text = w.size() > 2 ? w[2] : std::string();
      if (auto box = std::dynamic_pointer_cast<ui::TextBox>(control)) {
        box->SelectAll();
        box->UserPaste(text);
      } else if (auto combo = std::dynamic_pointer_cast<ui::ComboBox>(control)) {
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
      } else if (auto box = std::dynamic_pointer_cast<ui::CheckBox>(control)) {
        if ((box->Value() == ui::vbChecked) != on) box->UserClick();
      } else {
        return cmd + ": '" + w[1] + "' is no list view or check box";
      }
    }
  } catch (const vb::Error& e) {
    return cmd + ": " + e.Description();
  }
  return {};
}

}  // namespace host
