#pragma once
// The stand-in studio: it loads the component library, gives it a project explorer, a studio
// window with an MDI client and a host application object, and runs the person's (or a script's)
// commands against it.
//
// Rules:
// - The component is loaded with dlopen from $ZENTAVO_COMPONENT, else the path the build gave;
//   the Connect it creates is driven only through the extensibility interface.
// - Every modal step of the component goes through the modal service: a message box takes the
//   next answer queued by "answer" (one that is none of its buttons is an error line, and the
//   default button answers), else (when a person sits at a terminal) the question on the
//   terminal, else the box's default. Every box is also printed as it opens.
// - A modal window of the component is printed as it opens; then the host reads the person's work
//   in it (form_driver.h) from its input until the window closes; at the end of the input the
//   close box closes it. A file dialog takes the name queued by "file" (or typed at the terminal),
//   else the person cancels it.
// - A window the editor shows beside the studio's (the text-flags window) is worked by the same
//   window commands, outside a modal window: a step goes to the open window that holds the
//   control it names.
// - "translator 0|1" calls the editor control's public member mnuTranslatorFunc, as a studio's
//   automation would: 0 exports to a translator database, 1 re-imports one. On a project the
//   editor cannot open (missing, broken, read-only) it is one error line and nothing opens.
// - A command that fails prints one line on stderr and the host goes on.
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor_window.h"
#include "platform/studio/extensibility.h"
#include "platform/studio/project_explorer.h"
#include "platform/win/msgbox.h"

namespace ui {
class Form;
class Widget;
}  // namespace ui

namespace host {

struct OpenOptions {
  std::string project;
  bool toolBox = false;
  bool interactive = false;  // a person answers message boxes on the terminal
  // Where the commands come from: a modal window of the component reads the person's work in it
  // from here while it is open (none: the window is closed with its close box).
  std::istream* input = nullptr;
};

// Every command of a session with its usage: the one list that "help" at the prompt, a command's
// --help and "zvstudio open --help" show.
void PrintCommandHelp(std::ostream& out);

class StudioHost {
 public:
  StudioHost(std::ostream& out, std::ostream& err);
  ~StudioHost();

  // Loads the component; false (with a line on stderr) when it cannot be loaded.
  bool LoadComponent();
  // Connects a new editor add-in for the project; false when the component gave no add-in.
  bool Open(const OpenOptions& options);
  // Runs one command line; false for "quit". An error the command raises is one error line, and
  // the studio goes on.
  bool RunCommand(const std::string& line);
  // Terminates the add-in if it is still connected and lets the message loop finish its timers.
  void Close();

  bool HadErrors() const { return errors_ > 0; }
  const studio::ProjectExplorerPtr& Explorer() const { return explorer_; }

 private:
  void Error(const std::string& message);
  bool RunCommandLine(const std::string& line);
  void PrintTree();
  // The commands on the editor's window, its grids and its dialogs (studio_host_editor.cpp);
  // false when `cmd` is none of them.
  bool RunEditorCommand(const std::string& cmd, const std::string& line);
  // A control of the editor control by name (nullptr when none).
  std::shared_ptr<ui::Widget> FindEditorControl(const std::string& name) const;
  // The next font dialog: the queued answer, else cancelled.
  std::optional<int32_t> AnswerFontDialog(win::ModalRequest& request);
  void Settle();
  // One line per help request made since the last report: the page that opens, or that none does.
  void ReportHelp();
  // The person's work in a modal form, read from the input until the form closes.
  std::optional<int32_t> DriveForm(win::ModalRequest& request);
  // One step of the person's work in a window of the editor (form_driver.h), else a command
  // shared with the studio; its error line, and a beep when the window refused it.
  void WindowStep(ui::Form& form, const std::vector<std::string>& words);
  // The window commands outside a modal window: in the tool window that holds the named control
  // (ToolWindows, editor_window.h); false for another word.
  bool RunToolWindowCommand(const std::vector<std::string>& words);
  std::optional<int32_t> AnswerFileDialog(win::ModalRequest& request);
  // The commands that work inside and outside a modal window (answer, file, messages); false for
  // another word.
  bool RunSharedCommand(const std::vector<std::string>& words);
  // The editor control of the studio's window, or nullptr.
  ui::Widget* EditorControl() const;

  std::ostream& out_;
  std::ostream& err_;
  void* library_ = nullptr;
  studio::ProjectExplorerPtr explorer_;
  studio::CZV4ExtensibilityPtr addIn_;
  vb::ObjectPtr application_;
  int32_t mainWindow_ = 0;
  int32_t mdiClient_ = 0;
  bool connected_ = false;
  bool interactive_ = false;
  std::istream* input_ = nullptr;
  // The project's path as the editor got it.
  std::string project_;
  // The answers queued for the next message boxes.
  std::deque<int32_t> boxAnswers_;
  // How many of the process's help requests have been reported.
  size_t helpReported_ = 0;
  // The answer queued for the next file dialog: a file name, or none to cancel.
  std::optional<std::optional<std::string>> fileAnswer_;
  // The answer to the next font dialog: name, size, bold, italic (none: cancel).
  struct FontAnswer {
    std::string name;
    double size = 0;
    bool bold = false;
    bool italic = false;
  };
  std::optional<std::optional<FontAnswer>> fontAnswer_;
  int errors_ = 0;
  // The editor window's commands and the answers queued for the font dialog and the text editor.
  EditorWindow window_;
};

}  // namespace host
