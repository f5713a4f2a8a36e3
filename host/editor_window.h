#pragma once
// The studio's commands on the editor window: what a person does there with mouse and keyboard
// (tools and menus, grids, cells, keys, the studio window's size, modal windows, the common
// dialogs and the outside text editor) and what the person sees.
//
// Rules:
// - The editor window is the form embedded in the studio's MDI client that holds the editor
//   control; commands that need it say so when it is not there. The grid a command acts on is
//   the one a person sees in front, unless the command names one (tdbI, tdbF, tdbFC).
// - Everything is done as a person does it: a tool of a menu is reached by opening its menu from
//   the menu bar first (a context menu by its band), a disabled or hidden tool is not clicked and
//   the command says so; cells are reached by clicking them, texts are typed, keys pressed.
// - Rows and columns count from 0; a column is also named by its caption or data field.
// - Answers for the outside text editor are queued and used in order; without one the person
//   cancels. (Modal windows, message boxes, file and font dialogs, selecting rows and headers are
//   the studio's own: studio_host.h, studio_host_editor.cpp, form_driver.h.)
// - What cannot be done (a tool that is not offered, a cell that is not there, a hidden window) is
//   one error line; a cell that refuses to move or to take typing is said on the output.
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/msgbox.h"

namespace ui {
class Widget;
class Grid;
class ToolBar;
class Form;
}  // namespace ui

namespace host {

// The component's progress window while it is loaded (a top-level form captioned "Status").
ui::Form* ProgressWindow();

// The windows of the editor that stand beside the studio's window while a person works on (the
// text-flags window): shown top-level forms, not the progress window ("progress" shows it) nor a
// modal window (the studio drives that one while it is open).
std::vector<ui::Form*> ToolWindows();

// A key code as a number, a letter or digit, or a key name (F1..F12, Enter, Escape, Tab, Up,
// Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, Space, Backspace).
std::optional<int16_t> ParseKeyCode(const std::string& word);

class EditorWindow {
 public:
  using ErrorFn = std::function<void(const std::string&)>;
  EditorWindow(std::ostream& out, ErrorFn error) : out_(out), error_(std::move(error)) {}

  void SetWindows(int32_t mainWindow, int32_t mdiClient) { mainWindow_ = mainWindow, mdiClient_ = mdiClient; }

  // Runs `cmd` with the rest of the line; false when the command is none of these.
  bool Run(const std::string& cmd, const std::string& line);
  // The help lines of these commands (for the host's "help").
  static void PrintHelp(std::ostream& out);

  // "windows": every window embedded in the studio as a person sees it, then the tool windows;
  // with `all` every control of each.
  void ShowWindows(bool all);

  // Answers the outside text editor when an answer is queued; nothing otherwise.
  std::optional<int32_t> AnswerDialog(win::ModalRequest& request);

 private:
  ui::Widget* Editor();
  ui::Form* EditorForm();
  ui::Grid* FrontGrid(ui::Widget& editor, const std::string& name);
  ui::ToolBar* Bar(ui::Widget& editor);
  void ShowToolBar(ui::ToolBar& bar, const std::string& band, bool all);
  void ShowGrid(ui::Grid& grid, int32_t maxRows, bool columns);
  void ShowForm(ui::Form& form, bool full);
  void ClickTool(ui::ToolBar& bar, const std::string& band, const std::string& name);
  void QueueEditorAnswer(const std::string& rest);
  void Fail(const std::string& message) { error_(message); }

  struct DialogAnswer {
    win::ModalKind kind;
    bool cancel = false;
    std::string text;  // file name, font name, edited text
  };

  std::ostream& out_;
  ErrorFn error_;
  int32_t mainWindow_ = 0;
  int32_t mdiClient_ = 0;
  std::deque<DialogAnswer> dialogAnswers_;
};

}  // namespace host
