/*
 * Plays the studio around an editor add-in and works it by lines of text. Opening loads the
 * component library, takes the add-in from its object factory, installs one handler for modal
 * windows and connects the add-in through a project explorer; command lines then go to the
 * explorer, the editor window or the component's own windows. A modal window that opens during a
 * command comes back through that handler, which answers from queued answers or reads further
 * lines until the window closes, so command handling can nest. Most steps end by running the
 * pending window messages and printing new help requests. Failures are printed and counted rather
 * than thrown to the caller, and closing must take the handler away, since it points back at the
 * host.
 */
#include "studio_host.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "command_words.h"
#include "form_driver.h"
#include "json_value.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/widget.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/help.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "project_file.h"

#ifndef ZV_COMPONENT_PATH
// A bare name without a slash makes dlopen look along the loader's usual library paths. A build
// may define another path, and the ZENTAVO_COMPONENT environment variable goes before either at
// run time.
#define ZV_COMPONENT_PATH "libzvindextexteditor.so"
#endif

namespace host {
namespace {

namespace fs = std::filesystem;

using CreateFn = void* (*)(const char*);
using ReleaseFn = void (*)(void*);

// A window of the studio as its application object shows it.
class HostWindow : public vb::Object {
 public:
  explicit HostWindow(int32_t hwnd) : hwnd_(hwnd) {}
  std::string TypeName() const override { return "Window"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args) override {
    // Answers this one property itself; any other name goes to the base class, which decides what
    // an unknown property gives.
    if (vb::TextEquals(name, "hwnd")) return vb::Variant(hwnd_);
    return vb::Object::GetProperty(name, args);
  }

 private:
  int32_t hwnd_;
};

// The studio's application object, which it passes to an add-in outside the tool box.
class HostApplication : public vb::Object {
 public:
  explicit HostApplication(int32_t mainHwnd) : main_(std::make_shared<HostWindow>(mainHwnd)) {}
  std::string TypeName() const override { return "ZVStudio"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args) override {
    if (vb::TextEquals(name, "MainWindow")) return vb::Variant(main_);
    return vb::Object::GetProperty(name, args);
  }

 private:
  // Made once with the application object, so each read of MainWindow hands out the same window
  // object.
  std::shared_ptr<HostWindow> main_;
};

// Turns a typed word into a message box result, or nullopt for a word that names none. It doesn't
// know which buttons a box shows: "retry" gives vbRetry even for a box with OK alone, so the
// handler in Open still compares the code with the box's buttons.
std::optional<int32_t> AnswerCode(std::string_view word) {
  struct Name {
    const char* name;
    int32_t code;
  } names[] = {{"ok", win::vbOK},       {"cancel", win::vbCancel}, {"yes", win::vbYes},      {"no", win::vbNo},
               {"abort", win::vbAbort}, {"retry", win::vbRetry},   {"ignore", win::vbIgnore}};
  for (const Name& n : names)
    if (vb::TextEquals(word, n.name)) return n.code;
  return std::nullopt;
}

// A key code given as a number, a letter or digit, or a key name (F1..F12, Delete, Enter, Escape).
std::optional<int16_t> KeyCode(const std::string& word) {
  // Digits alone are the code itself, so "46" gives 46. The length is tested before std::stoi
  // runs, which keeps the number at 99999 or less and the conversion from throwing.
  if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
    // A key code is an Integer: a larger number is no key code rather than a negative one.
    if (word.size() > 5 || std::stoi(word) > 32767) return std::nullopt;
    return static_cast<int16_t>(std::stoi(word));
  }
  // A letter's key code is that of its capital, so "a" and "A" both give 65. The casts to unsigned
  // char matter because isalnum and toupper are undefined for negative values.
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
    return static_cast<int16_t>(std::toupper(static_cast<unsigned char>(word[0])));
  // An empty word gets through to here and is harmless, as word[0] of an empty std::string reads
  // as the null character. A lone "F" was taken as a letter above, so at least one digit follows
  // here.
  if ((word[0] == 'F' || word[0] == 'f') && word.size() <= 3 && word.size() >= 2 &&
      word.find_first_not_of("0123456789", 1) == std::string::npos) {
    int n = std::stoi(word.substr(1));
    // F1 to F12 are 112 to 123, so "F5" gives 111 + 5 = 116. "F0" and "F13" fail the range, match
    // no name below and end as nullopt.
    if (n >= 1 && n <= 12) return static_cast<int16_t>(111 + n);
  }
  if (vb::TextEquals(word, "Delete") || vb::TextEquals(word, "Del")) return 46;
  if (vb::TextEquals(word, "Enter")) return 13;
  if (vb::TextEquals(word, "Escape") || vb::TextEquals(word, "Esc")) return 27;
  return std::nullopt;
}

// The layout of this text is also data: the "COMMAND --help" branch of RunCommandLine searches it.
// A line with exactly two leading blanks starts a command's entry, three or more blanks continue
// it, and a line with fewer ends it. An entry laid out otherwise would be missing from that
// command's help or run into its neighbour's.
void PrintHelp(std::ostream& out) {
  out << "Commands (a word in double quotes may hold blanks: font \"Courier New\" 12):\n"
         "  tree                     show the project explorer\n"
         "  click KEY                click a node (the studio selects it)\n"
         "  dblclick KEY             double-click a node\n"
         "  expand KEY               expand a node\n"
         "  key KEY CODE [SHIFT]     press a key on a node (CODE: number, letter, F1..F12, Delete;\n"
         "                           SHIFT: 1 Shift, 2 Ctrl, 4 Alt, added up)\n"
         "  global COMMAND [PARAMS] [> FILE]\n"
         "                           send a global command; PARAMS as JSON (string, number, array),\n"
         "                           @FILE outside strings stands for the text of FILE; > FILE saves\n"
         "                           the answer to FILE. The progress window's new lines follow (|)\n"
         "  progress                 the progress window: its bar and its lines\n"
         "  translator 0|1           the editor's translator command: 0 export, 1 re-import\n"
         "  answer ok|cancel|yes|no  queue the answer to the next message box\n"
         "  rows [GRID] N,N|none     select rows of a grid (from 0)\n"
         "  header [GRID] FIELD      select a column of a grid's scrolling part by its header\n"
         "  order [GRID] FIELD PLACE move a column of a grid's scrolling part to a place (from 0)\n"
         "  choose [GRID] ROW FIELD ITEM  choose an item of a cell's list (its number or text; GRID\n"
         "                           default tdbFC)\n"
         "  drag [GRID] KEY          drag the selected rows and drop them on a node (texts onto a\n"
         "                           group move there)\n"
         "  font NAME SIZE [bold] [italic] | font cancel   answer the next font dialog\n"
         "  file PATH|cancel         queue the answer to the next file dialog\n"
         "  messages                 the message boxes and studio messages so far\n"
         "  rclick KEY               right-click a node (its context menu opens)\n"
         "  level N                  set the authorisation level the editor respects (the studio's\n"
         "                           tool-box object; 3 and above may edit everything)\n"
         "  windows [--all]          the editor window as a person sees it: caption, tool bar, grid,\n"
         "                           status bar (--all: every control); then each window beside it\n"
         "                           (the text-flags window), which the window commands below work\n"
         "  terminate                end the editor add-in\n"
         "  quit                     leave the studio\n"
         "  help                     list the commands (COMMAND --help: that command's lines)\n"
         "The editor window:\n";
  // These two parts go into the same stream, so "COMMAND --help" searches them by the same layout
  // rule.
  EditorWindow::PrintHelp(out);
  out << FormCommandHelp();
}

// A text as a JSON string.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Bytes are taken as unsigned, since with a signed char each byte of a UTF-8 sequence would be
  // negative and count as a control character below. As it is, bytes from 0x80 up are copied
  // unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char* const kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The commands that work in the editor's window or its grids.
constexpr const char* kEditorWindowCommands[] = {"toolbar", "menu",   "tool",    "grid",   "cell",
                                                 "type",    "enter",  "gridkey", "button", "hover",
                                                 "rows",    "header", "order",   "choose", "drag"};

// The parameters of "global" as the person wrote them: outside JSON strings, "@FILE" stands for the
// text of that file and a trailing "> FILE" sends the answer to that file. False (with `problem`)
// when a file cannot be read or the output file is not named.
bool ExpandParams(const std::string& text, std::string& params, std::string& outFile, std::string& problem) {
  params.clear();
  outFile.clear();
  // Tells whether the scan is within a JSON string, where '@' and '>' are plain characters: "a >
  // b" in quotes stays a parameter and names no file.
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      params += c;
      // A backslash is copied together with the character after it, so an escaped quote doesn't
      // end the string.
      if (c == '\\' && i + 1 < text.size()) {
        params += text[++i];
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      params += c;
    } else if (c == '>') {
      // A name as typed, or in double quotes (blanks, escapes) as every command reads a word.
      const std::optional<std::string> named = Unquote(vb::Trim(text.substr(i + 1)));
      if (!named) {
        problem = "the closing quote of the answer file's name is missing";
        return false;
      }
      // Everything after the '>' belongs to the name, so it has to come last on the line; the scan
      // stops here and an '@' in the name is not expanded.
      outFile = *named;
      if (outFile.empty()) {
        problem = "'>' names no file for the answer";
        return false;
      }
      break;
    } else if (c == '@') {
      // The name runs to the next blank, tab, comma, closing bracket or '>', so [@a.txt,2] reads
      // a.txt and goes on with ",2]". A name holding one of these characters can't be given this
      // way.
      size_t end = text.find_first_of(" \t,]>", i + 1);
      if (end == std::string::npos) end = text.size();
      const std::string file = text.substr(i + 1, end - i - 1);
      // A folder reads as nothing and a pipe would be waited on for ever.
      std::error_code ec;
      // A missing file passes this test on purpose of the message: it fails at the opening below
      // and is reported as unreadable, not as irregular.
      if (!file.empty() && fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        problem = "'" + file + "' is not a regular file";
        return false;
      }
      std::ifstream in(file, std::ios::binary);
      if (file.empty() || !in) {
        problem = "cannot read the file '" + file + "'";
        return false;
      }
      std::ostringstream content;
      content << in.rdbuf();
      // The whole content becomes one JSON string, whatever it holds. It goes straight to the
      // output and isn't scanned again, so an '@' or '>' in the file has no effect.
      params += JsonString(content.str());
      // The loop's ++i then lands on the character that ended the name, so a ',' or ']' is copied
      // and a '>' is still seen. At the end of the text the loop simply stops.
      i = end - 1;
    } else {
      params += c;
    }
  }
  while (!params.empty() && (params.back() == ' ' || params.back() == '\t')) params.pop_back();
  // With trailing blanks gone, a text of just "> out.txt" leaves params empty, and the global
  // command then goes out with an empty value instead of a parse error.
  return true;
}

// Writes the answer of a global command to `target`: under a temporary name beside it, moved into
// place when whole, so a failure leaves the old file. The open project and every file the session
// holds open (its databases, the script) are refused by their identity, whatever name they are
// given, and so is anything but a regular file (a pipe would block the studio). "" when written,
// else why not.
std::string WriteAnswerFile(const std::string& target, const std::string& text, const std::string& project) {
  std::error_code ec;
  // A link is followed: the file it names gets the answer, the link stays.
  fs::path path = fs::weakly_canonical(fs::absolute(target, ec), ec);
  // If the path can't be resolved, the name is used as given and the checks and calls below report
  // what is wrong with it.
  if (ec) path = target;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return "'" + target + "' is not a regular file";
    // Device and inode together identify a file, so a hard link or another spelling of the path is
    // recognised as well.
    auto same = [&](const struct stat& other) { return other.st_dev == st.st_dev && other.st_ino == st.st_ino; };
    struct stat other {};
    // The suffixes are those of SQLite's rollback journal, write-ahead log and shared memory file,
    // which belong to the database as much as the main file does. The message skips the dash:
    // "-wal" is reported as the database's wal.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
      if (::stat((project + suffix).c_str(), &other) == 0 && same(other))
        return "'" + target + "' is the open project" + (*suffix ? std::string(" database's ") + (suffix + 1) : "");
    // On Linux each entry here is a link to one open descriptor, and stat follows it to the file
    // itself. The regular-file test leaves out pipes, terminals and the descriptor of this very
    // listing.
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec))
      if (::stat(fd.path().c_str(), &other) == 0 && S_ISREG(other.st_mode) && same(other))
        return "'" + target + "' is a file the studio has open";
  } else if (errno != ENOENT) {
    // A file that doesn't exist yet is the one failure let through. A missing folder gives ENOENT
    // too and is reported when the temporary file can't be made.
    return "cannot write '" + target + "': " + std::strerror(errno);
  }
  // The temporary file has to be in the target's own folder: rename replaces a file in one step
  // only within one file system and fails across two.
  std::string temp = path.string() + ".answer-XXXXXX";
  // mkstemp writes the chosen name over the X's in temp, and the rename and unlink below rely on
  // that.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot write '" + target + "': " + std::strerror(errno);
  // The old file's rights, else those a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // mkstemp creates the file for its owner alone, so the rights are set explicitly. The umask can
  // be read only by setting it, hence the pair of calls above; with a mask of 022 a new file gets
  // 0644.
  bool ok = ::fchmod(fd, exists ? st.st_mode & 07777 : 0666 & ~mask) == 0;
  // write may take fewer bytes than offered, so the loop goes on from what is done. An interrupted
  // call (EINTR) is tried again with nothing counted, while a return of 0 ends the loop as a
  // failure. An empty text skips the loop and gives an empty file.
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    ok = n > 0 || (n < 0 && errno == EINTR);
    if (n > 0) done += static_cast<size_t>(n);
  }
  // Saved now because the fsync and close that follow may overwrite errno.
  int error = errno;
  // The data reaches the disk before the rename; otherwise a crash could leave the target's name
  // on an incomplete file.
  ok = ok && ::fsync(fd) == 0;
  if (!ok) error = errno;
  // close stands first in the expression so that the descriptor is given back even when an earlier
  // step failed.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, error = errno;
  if (ok) return {};
  ::unlink(temp.c_str());
  return "cannot write '" + target + "': " + std::strerror(error);
}

// Gives the text of the progress window's message box, or an empty text when the form has no such
// text box; callers can't tell that from an empty log.
std::string ProgressLog(ui::Form& form) {
  auto log = std::dynamic_pointer_cast<ui::TextBox>(form.FindControl("rtbMessage"));
  return log ? log->Text() : std::string();
}

}  // namespace

void PrintCommandHelp(std::ostream& out) { PrintHelp(out); }

// The window driver reports through Error, so its failures are counted with the host's own. The
// callback holds this pointer, so the host has to stay at one address while it lives.
StudioHost::StudioHost(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), window_(out, [this](const std::string& m) { Error(m); }) {}

StudioHost::~StudioHost() {
  Close();
  // The library stays loaded: objects and thread data of the component may live until exit.
}

// Prints and counts a failure but neither throws nor ends the command; the caller still has to
// return by itself.
void StudioHost::Error(const std::string& message) {
  ++errors_;
  err_ << "zvstudio: " << message << "\n";
}

// An environment variable that is set but empty counts as not set.
bool StudioHost::LoadComponent() {
  const char* env = std::getenv("ZENTAVO_COMPONENT");
  std::string path = env && *env ? env : ZV_COMPONENT_PATH;
  // RTLD_NOW resolves all the library's functions here, so a missing one fails with a message now
  // instead of at some later call. RTLD_LOCAL keeps its symbols from being used to resolve
  // libraries loaded afterwards.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    const char* why = dlerror();
    Error("cannot load the editor component: " + std::string(why ? why : path));
    return false;
  }
  return true;
}

// Gives false when the add-in can't be loaded or created, before any window exists. An add-in that
// starts but reports a failure still gives true: the failure is counted and the session goes on.
bool StudioHost::Open(const OpenOptions& options) {
  if (!library_ && !LoadComponent()) return false;
  auto create = reinterpret_cast<CreateFn>(dlsym(library_, "zvCreateObject"));
  auto release = reinterpret_cast<ReleaseFn>(dlsym(library_, "zvReleaseObject"));
  if (!create || !release) {
    Error("the editor component has no object factory");
    return false;
  }
  void* box = create("ZVIndextextEditor.Connect");
  if (!box) {
    Error("the editor component cannot create ZVIndextextEditor.Connect");
    return false;
  }
  // The box holds a shared pointer to the new object. The copy has to be taken before the box is
  // released, and from then on it keeps the object alive.
  vb::ObjectPtr object = *static_cast<vb::ObjectPtr*>(box);
  release(box);
  addIn_ = std::dynamic_pointer_cast<studio::CZV4Extensibility>(object);
  if (!addIn_) {
    Error("ZVIndextextEditor.Connect is no studio add-in");
    return false;
  }

  interactive_ = options.interactive;
  win::ModalService& modal = win::ModalService::Current();
  modal.SetApplicationTitle("Zentavo Studio");
  input_ = options.input;
  project_ = options.project;
  // Installed before the add-in is connected, because it may already open a message box or a
  // window while starting. Each kind of request has its own way of being answered; for a message
  // box, nullopt leaves the answer to its default button.
  modal.SetHandler([this](win::ModalRequest& request) -> std::optional<int32_t> {
    if (request.kind == win::ModalKind::Form) return DriveForm(request);
    if (request.kind == win::ModalKind::FileOpen || request.kind == win::ModalKind::FileSave)
      return AnswerFileDialog(request);
    if (request.kind == win::ModalKind::Font) return AnswerFontDialog(request);
    if (request.kind != win::ModalKind::MessageBox) return window_.AnswerDialog(request);
    out_ << "message box [" << request.title << "] " << request.prompt << "\n";
    std::vector<int32_t> buttons = win::ButtonResults(request.buttons);
    // A queued answer goes before asking the person and is used up even if it doesn't fit: "yes"
    // queued for a box with only OK is dropped with an error, the default button answers, and the
    // next box takes the next entry.
    if (!boxAnswers_.empty()) {
      int32_t queued = boxAnswers_.front();
      boxAnswers_.pop_front();
      for (int32_t b : buttons)
        if (b == queued) return b;
      Error("answer: the message box has no button " + std::string(win::ResultName(queued)) +
            "; its default button answers");
      return std::nullopt;
    }
    if (!interactive_) return std::nullopt;
    out_ << "  answer (";
    for (size_t i = 0; i < buttons.size(); ++i) out_ << (i ? "/" : "") << win::ResultName(buttons[i]);
    out_ << ", empty for the default): " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    auto code = AnswerCode(vb::Trim(line));
    // An unknown word, an empty line or a button this box doesn't show all end at the default
    // button; the question isn't asked again.
    for (int32_t b : buttons)
      if (code && *code == b) return b;
    return std::nullopt;
  });

  // The studio's message loop runs before any add-in window exists (and so outlives them).
  win::DoEvents();
  mainWindow_ = win::CreateWindowEx("ZVStudioMain", "Zentavo Studio", win::WS_VISIBLE, 0, {0, 0, 1280, 900});
  // The editor's windows are expected among this window's children, which is where EditorControl
  // looks for them.
  mdiClient_ = win::CreateWindowEx("MDIClient", "", win::WS_CHILD | win::WS_VISIBLE, mainWindow_, {0, 64, 1280, 900});
  window_.SetWindows(mainWindow_, mdiClient_);
  explorer_ = std::make_shared<studio::ProjectExplorer>();
  explorer_->SetHwndParent(mdiClient_);
  application_ = options.toolBox ? nullptr : std::make_shared<HostApplication>(mainWindow_);

  int32_t rc = explorer_->ConnectAddIn(addIn_, options.project, "ZVProject", application_);
  // Set even when the add-in reported a failure, so that Close still disconnects it.
  connected_ = true;
  Settle();
  if (rc != 0) Error("the editor add-in reported a failure while starting (" + std::to_string(rc) + ")");
  PrintTree();
  return true;
}

// Ends a step: the messages it posted are worked off first, so that a help request made by one of
// them is reported with this step and not the next.
void StudioHost::Settle() {
  win::DoEvents();
  ReportHelp();
}

// Prints the help requests added since the last call. helpReported_ is the length of the log
// already dealt with: with 5 entries and a value of 3, entries 3 and 4 are printed and it becomes
// 5. Calling it twice in a row prints nothing new, so Settle and RunCommand may both call it.
void StudioHost::ReportHelp() {
  const std::vector<win::HelpRequest> requests = win::HelpLog();
  for (size_t i = helpReported_; i < requests.size(); ++i) {
    const win::HelpRequest& r = requests[i];
    // Skipped in the output but still counted as reported, because the whole length is stored at
    // the end.
    if (r.command == win::HH_CLOSE_ALL) continue;
    const std::string what = r.command == win::HH_HELP_CONTEXT ? "context " + std::to_string(r.context) : "contents";
    if (r.page.empty())
      out_ << "help [" << what << "]: no page in " << r.file << "\n";
    else
      out_ << "help [" << what << "] opens " << r.page << "\n";
  }
  helpReported_ = requests.size();
}

void StudioHost::PrintTree() {
  std::string tree = explorer_ ? explorer_->Render(true) : std::string();
  out_ << (tree.empty() ? "(the project explorer is empty)\n" : tree);
}

// Runs one line and gives false when the session should end. An exception becomes a counted error
// and leaves goOn true, so a failing command doesn't end the session.
bool StudioHost::RunCommand(const std::string& line) {
  bool goOn = true;
  try {
    goOn = RunCommandLine(line);
  } catch (const std::exception& e) {
    // The words split by RunCommandLine are gone once it has thrown, so the line is split again to
    // name the command in the message.
    std::vector<std::string> w = CommandWords(line, 2);
    Error((w.empty() ? std::string() : w[0] + ": ") + vb::ToError(e).Description());
  }
  // Needed here as well because a command that threw, or returned early, may not have reached its
  // Settle.
  ReportHelp();
  return goOn;
}

// Finds the handler for one line by a chain of tests whose order matters: tests for surplus words
// stand before the commands they guard, and the editor window gets just what nobody else took.
// Gives false for quit and exit alone; a command that fails has reported its error and gives true.
bool StudioHost::RunCommandLine(const std::string& rawLine) {
  std::vector<std::string> w = CommandWords(rawLine, 3);
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& cmd = w[0];
  if (w.size() == 2 && (w[1] == "--help" || w[1] == "-h")) {
    // The command's lines of the help: its own, and the continuation lines below it.
    std::ostringstream help;
    PrintHelp(help);
    std::istringstream lines(help.str());
    bool inside = false, found = false;
    for (std::string l; std::getline(lines, l);) {
      // Exactly two blanks start an entry, and its first word decides whether the lines from here
      // on are printed. For "progress", the line beginning with that word turns printing on and
      // the "translator" line turns it off again.
      if (l.rfind("  ", 0) == 0 && l.size() > 2 && l[2] != ' ') {
        std::string first = l.substr(2, l.find(' ', 2) - 2);
        // The second test accepts an entry that lists several commands divided by commas, when
        // this one is the first of them.
        inside = first == cmd || first.rfind(cmd + ",", 0) == 0;
      } else if (l.rfind("   ", 0) != 0) {
        inside = false;
      }
      // The search goes on to the end of the help, so a command with entries in more than one part
      // has them all printed.
      if (inside) out_ << l << "\n", found = true;
    }
    if (!found) Error("unknown command '" + cmd + "' (try help)");
    return true;
  }
  // Shared test of the node commands. It reports the error itself, so on false the caller just
  // leaves.
  auto needKey = [&]() -> bool {
    if (w.size() < 2) {
      Error(cmd + ": a node key is missing");
      return false;
    }
    if (!connected_) {
      Error(cmd + ": the editor add-in is not connected");
      return false;
    }
    return true;
  };
  // A result of -1 alone doesn't prove that the node is missing, so the key is looked up again
  // before saying so. Messages are run in either case.
  auto nodeResult = [&](int32_t rc) {
    if (rc == -1 && !explorer_->FindNode(w[1])) Error(cmd + ": there is no node '" + w[1] + "'");
    Settle();
  };

  if (cmd == "quit" || cmd == "exit") return false;
  if (cmd == "help" || cmd == "--help") {
    PrintHelp(out_);
  } else if ((cmd == "tree" || cmd == "progress" || cmd == "terminate") && w.size() > 1) {
    Error(cmd + ": takes no words (say " + cmd + ")");
  } else if (cmd == "tree") {
    PrintTree();
  } else if ((cmd == "click" || cmd == "rclick" || cmd == "dblclick" || cmd == "expand") && w.size() > 2) {
    // A word too many is a mistyped key or command, not something to pass over.
    Error(cmd + ": say " + cmd + " KEY (one node key)");
  } else if (cmd == "click") {
    if (needKey()) nodeResult(explorer_->ClickNode(w[1]));
  } else if (cmd == "rclick") {
    if (needKey()) nodeResult(explorer_->MouseUpOnNode(w[1], 2, 0, 0, 0));
  } else if (cmd == "dblclick") {
    if (needKey()) nodeResult(explorer_->DblClickNode(w[1]));
  } else if (cmd == "expand") {
    if (!needKey()) return true;
    const int32_t rc = explorer_->ExpandNode(w[1]);
    // A node without the expander: the person's click changes nothing, and is told so.
    if (rc == -1 && explorer_->FindNode(w[1])) out_ << "nothing to expand: " << w[1] << " shows no children\n";
    // Adds its error when the node is missing, while the line above speaks when it exists, so one
    // failed click isn't reported twice.
    nodeResult(rc);
  } else if (cmd == "key") {
    if (!needKey()) return true;
    // Split again with a higher limit, because the code and the shift state are needed as words of
    // their own.
    std::vector<std::string> kw = CommandWords(rawLine, 5);
    if (kw.size() < 3) {
      Error("key: a key code is missing");
      return true;
    }
    auto code = KeyCode(kw[2]);
    if (!code) {
      Error("key: '" + kw[2] + "' is no key code");
      return true;
    }
    int16_t shift = 0;
    if (kw.size() > 3) {
      // At most two digits pass, so std::stoi can't overflow; a value such as 12 gets this far and
      // is refused by the range below. The three flags add up to at most 1 + 2 + 4 = 7, and 3
      // means Shift with Ctrl.
      if (kw[3].find_first_not_of("0123456789") != std::string::npos || kw[3].size() > 2) {
        Error("key: '" + kw[3] + "' is no shift state");
        return true;
      }
      shift = static_cast<int16_t>(std::stoi(kw[3]));
      if (shift > 7) {
        Error("key: the shift state is 0 to 7 (1 Shift, 2 Ctrl, 4 Alt)");
        return true;
      }
    }
    int16_t keyCode = *code;
    nodeResult(explorer_->KeyDownOnNode(w[1], keyCode, shift));
    out_ << "KeyCode " << keyCode << "\n";
  } else if (cmd == "global") {
    if (w.size() < 2) {
      Error("global: a command is missing");
      return true;
    }
    if (!connected_) {
      Error("global: the editor add-in is not connected");
      return true;
    }
    vb::Variant params;
    std::string text, outFile, problem;
    if (w.size() > 2 && !ExpandParams(w[2], text, outFile, problem)) {
      Error("global: " + problem);
      return true;
    }
    // Without parameters params stays an empty value; an empty text isn't handed to the JSON
    // parser.
    if (!text.empty()) {
      try {
        params = ParseJsonValue(text);
      } catch (const vb::Error& e) {
        Error("global: " + e.Description());
        return true;
      }
    }
    // The log is copied before the command runs, so that its new lines can be told apart
    // afterwards. The command may close this window, so the pointer is later only compared and
    // never followed.
    ui::Form* before = ProgressWindow();
    const std::string logBefore = before ? ProgressLog(*before) : std::string();
    vb::Variant answer = explorer_->PostMessageToAddIn("GLOBAL", w[1], params);
    if (!outFile.empty()) {
      // An answer that is no string is written as an empty file, and its value is shown on the
      // console instead of a byte count.
      const std::string why = WriteAnswerFile(outFile, answer.IsString() ? answer.AsString() : "", project_);
      if (!why.empty()) {
        Error("global: the answer is not written: " + why);
      } else {
        out_ << "=> " << (answer.IsString() ? std::to_string(answer.AsString().size()) + " bytes" : ShowValue(answer))
             << " written to " << outFile << "\n";
      }
    } else {
      out_ << "=> " << ShowValue(answer) << "\n";
    }
    // The lines the command added to the progress window (it may close itself later).
    if (ui::Form* window = ProgressWindow()) {
      std::string log = ProgressLog(*window);
      // Cuts off the old part only if it is the same window and its text still begins with what
      // was there: "A" grown to "A" and "B" prints just "B". After the log was cleared, or in a
      // new window, the whole text is printed.
      if (window == before && log.compare(0, logBefore.size(), logBefore) == 0) log.erase(0, logBefore.size());
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);) {
        // Lines are split at the line feed, so the carriage return of a Windows line end is left
        // over and removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out_ << "  | " << line << "\n";
      }
    }
    Settle();
  } else if (cmd == "progress") {
    ui::Form* window = ProgressWindow();
    if (!window) {
      out_ << "(no progress window)\n";
      return true;
    }
    auto bar = std::dynamic_pointer_cast<ui::ProgressBar>(window->FindControl("pb"));
    out_ << "progress window " << (win::IsWindowVisible(window->hWnd()) ? "shown" : "hidden");
    if (bar) out_ << ", bar " << vb::CStr(vb::Variant(bar->Value())) << " of " << vb::CStr(vb::Variant(bar->Max()));
    out_ << "\n";
    std::istringstream lines(ProgressLog(*window));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out_ << "  | " << line << "\n";
    }
  } else if (RunSharedCommand(w) || RunToolWindowCommand(w)) {
  } else if (cmd == "translator") {
    if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) {
      Error("translator: say 0 (export) or 1 (re-import)");
      return true;
    }
    // Null both before a connection and when no editor window is open; the two get the same
    // message.
    ui::Widget* uc = connected_ ? EditorControl() : nullptr;
    if (!uc) {
      Error("translator: the editor add-in is not connected");
      return true;
    }
    // The exchange reads and writes the project: one the editor cannot open opens no window.
    if (const std::string problem = ProjectOpenProblem(project_); !problem.empty()) {
      Error("translator: " + project_ + ": " + problem);
      return true;
    }
    std::vector<vb::Variant> args = {vb::Variant(static_cast<int16_t>(std::stoi(w[1])))};
    // Caught here and not left to RunCommand, so that the messages the failed call posted are
    // still run by Settle.
    try {
      uc->Invoke("mnuTranslatorFunc", args);
    } catch (const vb::Error& e) {
      Error("translator: " + e.Description());
    }
    Settle();
  } else if (cmd == "windows") {
    if (w.size() > 2 || (w.size() == 2 && w[1] != "--all")) {
      Error("windows: say windows or windows --all");
      return true;
    }
    window_.ShowWindows(w.size() > 1);
  } else if (cmd == "level") {
    // The studio's tool-box object sets the authorisation level the editor respects.
    std::string word = w.size() > 1 ? w[1] : std::string();
    // Two digits at most keep the number between 0 and 99, well within the 16-bit argument it is
    // passed as.
    if (word.empty() || word.size() > 2 || word.find_first_not_of("0123456789") != std::string::npos) {
      Error("level: give the authorisation level, 0 to 99");
      return true;
    }
    // This needs the library but no connected add-in, so the level can still be set after
    // terminate. A missing library or factory function leaves box null and ends in the one error
    // below.
    auto create = library_ ? reinterpret_cast<CreateFn>(dlsym(library_, "zvCreateObject")) : nullptr;
    auto release = library_ ? reinterpret_cast<ReleaseFn>(dlsym(library_, "zvReleaseObject")) : nullptr;
    void* box = create && release ? create("ZVIndextextEditor.CToolbox") : nullptr;
    if (!box) {
      Error("level: the editor component cannot create ZVIndextextEditor.CToolbox");
      return true;
    }
    vb::ObjectPtr toolbox = *static_cast<vb::ObjectPtr*>(box);
    // As in Open, the shared pointer is copied before the box holding it is given back.
    release(box);
    std::vector<vb::Variant> args{vb::Variant(static_cast<int16_t>(std::stoi(word))), vb::Variant(true)};
    try {
      toolbox->Invoke("SetExternalAuthorizationLevel", args);
      out_ << "authorisation level " << word << " (the editor's states follow at the next click)\n";
    } catch (const vb::Error& e) {
      Error("level: " + e.Description());
    }
  } else if (cmd == "terminate") {
    if (!connected_) {
      Error("terminate: the editor add-in is not connected");
      return true;
    }
    int32_t rc = explorer_->DisconnectAddIn();
    // Cleared at once so that Close doesn't disconnect a second time; from here on the node,
    // global and editor window commands are refused.
    connected_ = false;
    // The progress window closes itself two seconds after the end.
    win::RunFor(2500);
    out_ << "terminated (" << rc << ")\n";
    if (rc != 0) Error("the editor add-in reported a failure while ending (" + std::to_string(rc) + ")");
  } else if (!connected_ && std::any_of(std::begin(kEditorWindowCommands), std::end(kEditorWindowCommands),
                                        [&](const char* c) { return cmd == c; })) {
    // After terminate there is no editor node to click and no window to open.
    Error(cmd + ": the editor add-in is not connected");
  } else if (!RunEditorCommand(cmd, rawLine) &&
             !window_.Run(cmd, w.size() > 1 ? rawLine.substr(rawLine.find(cmd) + cmd.size()) : std::string())) {
    Error("unknown command '" + cmd + "' (try help)");
  }
  return true;
}

// The commands that work both at the main prompt and inside an open window, where WindowStep calls
// this. True means the word was one of these, even if it failed with an error, and stops the
// caller from trying other handlers.
bool StudioHost::RunSharedCommand(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  if (cmd == "answer") {
    auto code = w.size() > 1 ? AnswerCode(w[1]) : std::nullopt;
    if (!code) {
      Error("answer: say ok, cancel, yes or no");
      return true;
    }
    // Kept by the host for the next message box, so that a window opening first does not take it.
    boxAnswers_.push_back(*code);
  } else if (cmd == "file") {
    if (w.size() < 2) {
      Error("file: give a file name, or cancel");
      return true;
    }
    // The value is an optional within an optional: an empty outer one means nothing is queued,
    // while an empty inner one is a queued cancel. There is a single place, so a second "file"
    // replaces the first, whereas message box answers line up.
    if (w[1] == "cancel")
      fileAnswer_ = std::optional<std::string>();
    else
      fileAnswer_ = std::optional<std::string>(w[1]);
  } else if (cmd == "messages" && w.size() > 1) {
    Error("messages: takes no words (say messages)");
  } else if (cmd == "messages") {
    std::string boxes = win::ModalService::Current().LogText();
    out_ << boxes;
    if (explorer_)
      for (const auto& m : explorer_->Messages())
        out_ << "StudioMessage [" << m.destination << "] " << m.sender << " " << m.message << " " << ShowValue(m.params)
             << "\n";
    if (boxes.empty() && (!explorer_ || explorer_->Messages().empty())) out_ << "(no messages)\n";
  } else {
    return false;
  }
  return true;
}

// Finds the editor by its control "UC1" among the children of the MDI client, passing over windows
// that no widget stands behind. The plain pointer doesn't keep the control alive, so fetch it anew
// for each command instead of storing it; null means no editor window is open.
ui::Widget* StudioHost::EditorControl() const {
  for (win::HWND h : win::GetChildren(mdiClient_)) {
    ui::Widget* form = ui::Widget::FromHandle(h);
    if (!form) continue;
    if (auto uc = form->FindControl("UC1")) return uc.get();
  }
  return nullptr;
}

// Works a modal form with lines from the session's own input, while the command that opened it is
// still waiting. A step may open another modal window, which comes back here one level deeper and
// takes the following lines until it closes.
std::optional<int32_t> StudioHost::DriveForm(win::ModalRequest& request) {
  auto* form = dynamic_cast<ui::Form*>(request.subject.get());
  if (!form) return std::nullopt;
  out_ << "window [" << form->Caption() << "]\n" << form->Render();
  // Tested again after each line, since a step can close or hide the form; the remaining input
  // then goes back to whoever was reading before.
  while (form->Visible()) {
    if (interactive_) out_ << "form> " << std::flush;
    std::string line;
    // A host without an input is treated like one at its end. Without closing the form here the
    // loop would never finish, as nothing else could hide it.
    if (!input_ || !std::getline(*input_, line)) {
      // Nobody is left to work in the window: the person closes it.
      out_ << "(end of input: the window is closed)\n";
      form->Close();
      break;
    }
    std::vector<std::string> w = CommandWords(line, 3);
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "show") {
      out_ << form->Render();
      continue;
    }
    if (w[0] == "help") {
      out_ << FormCommandHelp();
      continue;
    }
    WindowStep(*form, w);
  }
  return 0;
}

// Does one step in a window, modal or not. The form's own commands are tried first and the shared
// ones after them, when handled stays false. The step may close the form, so nothing after it
// touches the form again.
void StudioHost::WindowStep(ui::Form& form, const std::vector<std::string>& w) {
  bool handled = false;
  // The count is taken before the step, so that a beep from an earlier one isn't reported here.
  const int32_t beeps = win::BeepCount();
  std::string problem;
  try {
    problem = RunFormCommand(form, w, handled, out_);
    if (!handled && !RunSharedCommand(w)) problem = "'" + w[0] + "' cannot be done in a window (try help)";
  } catch (const std::exception& e) {
    // An error of the window's own code ends the step, not the window or the studio.
    problem = w[0] + ": " + vb::ToError(e).Description();
  }
  if (!problem.empty()) Error(problem);
  // What a person hears: the window refused the step.
  if (win::BeepCount() != beeps) out_ << "(beep)\n";
  Settle();
}

// Handles steps in the editor's open windows beside the main prompt. False means the word isn't
// one of these and others may try it; any failure after that is reported here and gives true.
bool StudioHost::RunToolWindowCommand(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  if (cmd != "show" && cmd != "set" && cmd != "check" && cmd != "uncheck" && cmd != "press" && cmd != "select" &&
      cmd != "close")
    return false;
  const std::vector<ui::Form*> open = ToolWindows();
  if (open.empty()) {
    Error(cmd + ": no window of the editor is open");
    return true;
  }
  if (cmd == "show") {
    for (ui::Form* form : open) out_ << form->Render();
    return true;
  }
  // The window a step is done in: the one holding the named control; "close" names the window
  // (by its name or caption), or there is only one.
  ui::Form* target = nullptr;
  // The index of a control array is cut off for the search, so "opt(2)" looks for "opt"; the full
  // word still reaches WindowStep. A word without a bracket is kept whole.
  const std::string name = w.size() > 1 ? w[1].substr(0, w[1].find('(')) : std::string();
  for (ui::Form* form : open) {
    if (target || name.empty()) continue;
    // The first window that matches wins, since a found target skips the rest. For "close" the
    // caption is compared with the whole word, brackets included, and must match exactly.
    if (cmd == "close" ? vb::TextEquals(form->Name(), name) || form->Caption() == w[1] : !!form->FindControl(name))
      target = form;
  }
  // A bare "close" is accepted just when a single window is open; with two or more the person must
  // say which.
  if (!target && cmd == "close" && name.empty() && open.size() == 1) target = open.front();
  if (!target) {
    if (cmd == "close")
      Error(name.empty() ? "close: say which window (its name or caption)" : "close: no window '" + w[1] + "' is open");
    else
      Error(cmd + (name.empty() ? ": a control name is missing" : ": no open window has a control '" + w[1] + "'"));
    return true;
  }
  WindowStep(*target, w);
  return true;
}

// Answers a file dialog from the queued name, else by asking the person, else with cancel, so an
// unattended session never waits here.
std::optional<int32_t> StudioHost::AnswerFileDialog(win::ModalRequest& request) {
  auto* dialog = dynamic_cast<ui::CommonDialog*>(request.subject.get());
  if (!dialog) return std::nullopt;
  out_ << "file dialog [" << (request.kind == win::ModalKind::FileOpen ? "open" : "save") << "] " << dialog->FileName
       << "\n";
  std::optional<std::string> answer;
  if (fileAnswer_) {
    // A queued cancel copies an empty optional into answer, which ends as cancel below without
    // asking the person. The reset makes the queued answer serve one dialog only.
    answer = *fileAnswer_;
    fileAnswer_.reset();
  } else if (interactive_ && input_) {
    out_ << "  file name (empty to cancel): " << std::flush;
    std::string line;
    if (std::getline(*input_, line) && !vb::Trim(line).empty()) answer = vb::Trim(line);
  }
  if (!answer) return win::vbCancel;
  // Set just before OK; on cancel the dialog keeps the name it came with.
  dialog->FileName = *answer;
  return win::vbOK;
}

// May be called more than once: the destructor calls it too, and a second run finds connected_
// false and skips the disconnecting.
void StudioHost::Close() {
  if (connected_ && explorer_) {
    explorer_->DisconnectAddIn();
    connected_ = false;
    // Gives the add-in's windows time to finish, as after terminate, while the modal handler is
    // still in place to answer what they may ask.
    win::RunFor(2500);
  }
  addIn_ = nullptr;
  application_ = nullptr;
  // The handler holds a pointer to this host, so it has to go before the host does; a later modal
  // request would otherwise call into a destroyed object.
  win::ModalService::Current().SetHandler(nullptr);
}

}  // namespace host
