/*
 * Turns typed commands into simulated mouse and keyboard input on the editor's live widgets and
 * prints what its windows, tool bars and grids show. Run is the dispatcher: it looks the editor up
 * afresh in the MDI client for each command that needs it, then picks the tool bar or the front
 * grid, so no widget is remembered from one command to the next. A refused command still counts as
 * handled and reports through Fail. Answers for the outside text editor take another path:
 * "editor" queues one, and AnswerDialog hands it out when a modal request of that kind arrives
 * later. Both window handles are 0 until SetWindows is called.
 */
#include "editor_window.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <sstream>

#include "command_words.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/list_view.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/widget.h"
#include "platform/vb/strings.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"

namespace host {
namespace {

// First word and the rest of a line (blanks around the rest dropped).
std::pair<std::string, std::string> Head(const std::string& text) {
  // A text of blanks only gives two empty strings. "  cell 3 2 \r" gives "cell" and "3 2": the
  // carriage return of a CRLF line is dropped from the end of the rest along with the blanks.
  size_t p = text.find_first_not_of(" \t");
  if (p == std::string::npos) return {};
  size_t e = text.find_first_of(" \t", p);
  std::string rest = e == std::string::npos ? std::string() : text.substr(e);
  size_t r = rest.find_first_not_of(" \t");
  rest = r == std::string::npos ? std::string() : rest.substr(r);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
  return {text.substr(p, e == std::string::npos ? std::string::npos : e - p), rest};
}

// Takes at most nine characters, sign included, so std::stoi cannot overflow: the largest value is
// 999999999, the smallest -99999999. A lone "-", a leading "+" or trailing letters as in "12a"
// give none.
std::optional<int32_t> Number(const std::string& word) {
  if (word.empty() || word.size() > 9) return std::nullopt;
  size_t start = word[0] == '-' ? 1 : 0;
  if (start == word.size() || word.find_first_not_of("0123456789", start) != std::string::npos) return std::nullopt;
  return std::stoi(word);
}

struct KeyName {
  const char* name;
  int16_t code;
};
// The codes are Windows virtual key codes. Several names may share one code, as Enter and Return
// do with 13. Letters and F1 to F12 need no entry, because ParseKeyCode computes them before it
// searches here.
constexpr KeyName kKeyNames[] = {
    {"Enter", 13}, {"Return", 13}, {"Escape", 27},   {"Esc", 27},    {"Tab", 9},     {"Backspace", 8},
    {"Space", 32}, {"PageUp", 33}, {"PageDown", 34}, {"End", 35},    {"Home", 36},   {"Left", 37},
    {"Up", 38},    {"Right", 39},  {"Down", 40},     {"Insert", 45}, {"Delete", 46}, {"Del", 46},
};

const char* BandKind(const ui::Band& band) { return band.BandType() == ui::ddBTPopup ? "popup" : "docked"; }

// A separator shows dashes in place of its check mark. The name after ">" is the band this entry
// opens, the same link ClickTool follows backwards to find the way to a menu.
std::string ToolLine(const ui::Tool& tool) {
  std::string line = tool.ToolType() == ui::ddTTSeparator ? "---- " : (tool.Checked() ? "[x] " : "[ ] ");
  line += tool.Name();
  if (!tool.Caption().empty()) line += " " + ui::Quote(tool.Caption());
  if (!tool.SubBand().empty()) line += " > " + tool.SubBand();
  if (!tool.Visible()) line += " hidden";
  if (!tool.Enabled()) line += " disabled";
  return line;
}

}  // namespace

// Each handle found goes back in as the point to search on from, so another window with the same
// caption does not hide the form. Windows that are no form, and forms not loaded, are passed over;
// null means there is none.
ui::Form* ProgressWindow() {
  for (win::HWND h = win::FindWindowEx(0, 0, "", "Status"); h != 0; h = win::FindWindowEx(0, h, "", "Status"))
    if (auto* form = dynamic_cast<ui::Form*>(ui::Widget::FromHandle(h)); form && form->IsLoaded()) return form;
  return nullptr;
}

std::vector<ui::Form*> ToolWindows() {
  std::vector<ui::Form*> found;
  // Looked up once, before the walk. When it is null the comparison below excludes nothing, since
  // form has already been tested for null there.
  const ui::Form* progress = ProgressWindow();
  for (win::HWND h = win::FindWindowEx(0, 0, ""); h != 0; h = win::FindWindowEx(0, h, "")) {
    auto* form = dynamic_cast<ui::Form*>(ui::Widget::FromHandle(h));
    if (form && form != progress && form->IsLoaded() && form->Visible() && !form->IsModalShown()) found.push_back(form);
  }
  return found;
}

// Tries a number first, then a single character, a function key and last the table of names. A
// word that fits none of them gives no value, which "gridkey" reports as an error.
std::optional<int16_t> ParseKeyCode(const std::string& word) {
  if (word.empty()) return std::nullopt;
  // Only 0 to 255 counts as a key code; "300" falls through the later tests and gives none.
  if (auto n = Number(word); n && *n >= 0 && *n < 256) return static_cast<int16_t>(*n);
  // Key codes of letters are those of the capitals, so "a" and "A" both give 65. The cast to
  // unsigned char is needed because isalnum and toupper are undefined for negative char values.
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
    return static_cast<int16_t>(std::toupper(static_cast<unsigned char>(word[0])));
  // The length test leaves a lone "f" to the branch above, as the letter. F1 gives 111 + 1 = 112
  // and F12 gives 123; "F13" goes on to the table and finds nothing.
  if ((word[0] == 'F' || word[0] == 'f') && word.size() >= 2 && word.size() <= 3) {
    if (auto n = Number(word.substr(1)); n && *n >= 1 && *n <= 12) return static_cast<int16_t>(111 + *n);
  }
  for (const KeyName& k : kKeyNames)
    if (vb::TextEquals(word, k.name)) return k.code;
  return std::nullopt;
}

void EditorWindow::PrintHelp(std::ostream& out) {
  out << "  toolbar [BAND]           the editor's tool bar: bands, tools with caption and state\n"
         "  menu ENTRY               open a menu of the menu bar and show it\n"
         "  tool [BAND] TOOL         click a tool or menu entry as a person does (its menu is opened\n"
         "                           first; after rclick, in the context menu)\n"
         "  grid [GRID]              a grid: columns (field, width, place, lock) and rows, the current\n"
         "                           cell in [ ] (GRID: tdbI, tdbF, tdbFC; default the one in front)\n"
         "  cell ROW COL [right|double]  click a cell (COL: number, caption or field)\n"
         "  type TEXT                type into the current cell (\"...\" with \\n \\t escapes)\n"
         "  enter [TEXT]             type TEXT (if any) and press Enter: the cell is left\n"
         "  gridkey KEY [SHIFT]      press a key in the grid (Up, Down, Home, F2, Escape, ...)\n"
         "  button ROW COL           click a cell's button\n"
         "  hover ROW COL            point at a cell and show its tip\n"
         "  resize WIDTH HEIGHT      resize the studio window (pixels)\n"
         "  editor TEXT|cancel       answer the next outside text editor\n";
}

// Picks the last child window that holds the control and is shown, or the first that holds it when
// none is shown. The result can therefore be hidden, and commands that act must test IsShown
// themselves. The plain pointer does not keep the control alive.
ui::Widget* EditorWindow::Editor() {
  ui::Widget* found = nullptr;
  for (win::HWND h : win::GetChildren(mdiClient_)) {
    ui::Widget* w = ui::Widget::FromHandle(h);
    if (!w) continue;
    ui::Widget* editor = w->FindControl("UC1").get();
    if (!editor) continue;
    if (!found || w->IsShown()) found = editor;
  }
  return found;
}

ui::Form* EditorWindow::EditorForm() {
  ui::Widget* editor = Editor();
  for (ui::Widget* w = editor; w; w = w->Parent())
    if (auto* f = dynamic_cast<ui::Form*>(w)) return f;
  return nullptr;
}

// Null when there is no such control and also when it is of another type, so callers need just one
// test.
ui::ToolBar* EditorWindow::Bar(ui::Widget& editor) {
  return dynamic_cast<ui::ToolBar*>(editor.FindControl("abr").get());
}

// A grid asked for by name is returned even when it is hidden. Without a name only visible grids
// compete and the highest ZIndex wins; on a tie the one earlier in the list stays.
ui::Grid* EditorWindow::FrontGrid(ui::Widget& editor, const std::string& name) {
  if (!name.empty()) return dynamic_cast<ui::Grid*>(editor.FindControl(name).get());
  ui::Grid* front = nullptr;
  for (const char* n : {"tdbI", "tdbF", "tdbFC"}) {
    auto* g = dynamic_cast<ui::Grid*>(editor.FindControl(n).get());
    if (g && g->Visible() && (!front || g->ZIndex() > front->ZIndex())) front = g;
  }
  return front;
}

// With a band name, prints the bands of that name whether open or not. Without one, `all` decides
// whether closed popups are listed too: the "toolbar" command wants them, the window view of
// ShowForm does not.
void EditorWindow::ShowToolBar(ui::ToolBar& bar, const std::string& band, bool all) {
  bool any = false;
  for (const ui::BandPtr& b : bar.AllBands()) {
    if (!band.empty() && !vb::TextEquals(b->Name(), band)) continue;
    // A closed menu is not on the screen, so the window view leaves it out; docked bands and open
    // menus remain.
    if (!all && band.empty() && b->BandType() == ui::ddBTPopup && !b->IsOpen()) continue;
    any = true;
    out_ << "Band " << b->Name() << " " << BandKind(*b) << (b->IsOpen() ? " open" : "") << "\n";
    for (const ui::ToolPtr& t : b->Tools().All()) out_ << "  " << ToolLine(*t) << "\n";
  }
  if (!any) Fail("toolbar: there is no band '" + band + "'");
}

// A negative maxRows prints every row, as the "grid" command does; ShowForm passes the number of
// rows that fit. `columns` adds one line for each column ahead of the rows.
void EditorWindow::ShowGrid(ui::Grid& grid, int32_t maxRows, bool columns) {
  out_ << "Grid " << grid.Name() << ": " << grid.RowCount() << " rows, row " << grid.Row() << ", col " << grid.Col()
       << (grid.EditActive() ? ", editing" : "") << (grid.DataChanged() ? ", changed" : "")
       << (grid.Linked() ? "" : ", unlinked") << "\n";
  auto all = grid.Columns();
  for (int32_t c = 0; columns && c < all->Count(); ++c) {
    ui::ColumnPtr col = all->Item(c);
    // By field: the captions stand in the header line of the rows below.
    out_ << "  col " << c << " " << (col->DataField().empty() ? ui::Quote(col->Caption()) : col->DataField());
    // Visibility, width and order are read from each split's own view of the column, since they
    // can differ between splits; the field name and the lock come from the grid's column.
    for (int32_t s = 0; s < grid.SplitCount(); ++s) {
      ui::ColumnPtr view = grid.Splits(s)->Column(vb::Variant(c));
      out_ << " | split " << s << ": ";
      if (!view->Visible())
        out_ << "hidden";
      else
        out_ << "width " << view->Width() << " at " << view->Order() << (view->AllowSizing() ? "" : " fixed");
    }
    if (col->Locked()) out_ << " | locked";
    out_ << "\n";
  }
  std::string text = grid.RenderText();
  std::istringstream in(text);
  // The first line of the rendered text is the header, so counting starts at -1 and the first data
  // line becomes row 0.
  int32_t row = -1;
  int32_t current = grid.Row();
  // The rows a person sees: from the top, or around the current row when it lies further down.
  int32_t first = maxRows < 0 || current < maxRows ? 0 : current - maxRows + 1;
  for (std::string line; std::getline(in, line); ++row) {
    // The header, row -1, is always printed. With maxRows 10 and current row 25, first is 16 and
    // rows 16 to 25 appear, the current one at the bottom; with current row 4 it is rows 0 to 9.
    if (row >= 0 && maxRows >= 0 && (row < first || row >= first + maxRows)) continue;
    out_ << "  " << line << "\n";
  }
  // Counts the rows left out above as well as below: of 40 rows with rows 16 to 25 printed, 16
  // above and 14 below make 30.
  if (maxRows >= 0 && grid.RowCount() > maxRows)
    out_ << "  (" << grid.RowCount() - maxRows << " more rows out of view)\n";
}

// Prints the place line itself, then either the whole rendering or, for a form with the editor
// control, a digest: the visible bands, the front grid cut to its height, and the status bar. A
// part the editor lacks is left out without an error.
void EditorWindow::ShowForm(ui::Form& form, bool full) {
  win::RECT r = win::GetRelativeRect(form.hWnd());
  out_ << (form.IsShown() ? "shown " : "hidden ") << r.left << "," << r.top << " " << r.Width() << "x" << r.Height()
       << "\n";
  ui::Widget* editor = form.FindControl("UC1").get();
  if (full || !editor) {
    out_ << form.Render();
    return;
  }
  out_ << form.Describe() << "\n";
  if (ui::ToolBar* bar = Bar(*editor)) ShowToolBar(*bar, "", false);
  if (ui::Grid* grid = FrontGrid(*editor, "")) {
    // The rows that fit below the header. The cast drops a partly visible row: 205 units of space
    // at a row height of 17 give 12. The inner max keeps a zero row height from dividing, the
    // outer one keeps at least one row on show.
    int32_t rows = std::max<int32_t>(
        1, static_cast<int32_t>((grid->Height() - ui::Grid::kHeaderHeight) / std::max(1.0F, grid->RowHeight())));
    ShowGrid(*grid, rows, false);
  }
  if (auto* sb = dynamic_cast<ui::StatusBar*>(editor->FindControl("sb").get())) {
    out_ << "Status bar";
    // Panels count from 1, unlike rows and columns.
    for (int32_t i = 1; i <= sb->PanelCount(); ++i) out_ << " | " << sb->Panels(i)->Text();
    out_ << "\n";
  }
}

void EditorWindow::ShowWindows(bool all) {
  int shown = 0;
  // Needed just for windows that do not go through ShowForm, which prints this same line itself;
  // calling both would print it twice.
  auto place = [&](win::HWND h) {
    win::RECT r = win::GetRelativeRect(h);
    out_ << (win::IsWindowVisible(h) ? "shown " : "hidden ") << r.left << "," << r.top << " " << r.Width() << "x"
         << r.Height() << "\n";
  };
  for (win::HWND h : win::GetChildren(mdiClient_)) {
    ui::Widget* w = ui::Widget::FromHandle(h);
    if (!w) continue;
    // Counts printed windows, hidden ones included, so "(no windows)" appears only when nothing at
    // all was printed.
    ++shown;
    if (auto* form = dynamic_cast<ui::Form*>(w); form && !all) {
      ShowForm(*form, false);
    } else {
      place(h);
      out_ << w->Render();
    }
  }
  // A tool window is small: all of it.
  for (ui::Form* form : ToolWindows()) {
    ++shown;
    place(form->hWnd());
    out_ << form->Render();
  }
  if (shown == 0) out_ << "(no windows)\n";
}

// Works in three steps: choose the band, open the menus that lead to it if it is a closed popup,
// then test the tool and click it. Once a menu may have been opened, errors go through refuse,
// which closes it again.
void EditorWindow::ClickTool(ui::ToolBar& bar, const std::string& bandName, const std::string& name) {
  // The band a person reaches the tool in: the one named, else the open one, a docked one, or a
  // menu it stands in.
  auto holds = [&](const ui::BandPtr& b) { return b && b->Tools().Find(name) != nullptr; };
  ui::BandPtr band;
  if (!bandName.empty()) {
    band = bar.FindBand(bandName);
    if (!holds(band)) return Fail("tool: the editor has no tool '" + name + "' in '" + bandName + "'");
  }
  // The open band comes before the docked ones, so with a context menu open its entry is clicked
  // and not a tool of the same name on the tool bar. In the loops below the first band found
  // stays.
  if (!band && holds(bar.OpenBand())) band = bar.OpenBand();
  for (const ui::BandPtr& b : bar.AllBands())
    if (!band && b->BandType() != ui::ddBTPopup && holds(b)) band = b;
  for (const ui::BandPtr& b : bar.AllBands())
    if (!band && holds(b)) band = b;
  if (!band) return Fail("tool: the editor has no tool '" + name + "'");
  // Closes the open band before reporting. A menu left open would be the first place the next
  // "tool" command looks.
  auto refuse = [&](const std::string& why) {
    if (bar.OpenBand()) bar.UserCloseBand();
    Fail("tool: '" + name + "' is not offered here (" + why + ")");
  };
  if (band->BandType() == ui::ddBTPopup && !band->IsOpen()) {
    if (!bar.IsShown()) return Fail("tool: the editor window is not shown (double-click an editor node)");
    // Open the menus that lead there, from the menu bar down; a menu no entry opens opens alone.
    std::vector<std::pair<ui::BandPtr, ui::ToolPtr>> path;
    // Walks backwards from the wanted band: find an entry that opens it, put that step at the
    // front of the path, go on with the band the entry stands in, and stop at one that is no
    // popup. For a tool in popup C, opened from popup B, opened from docked band A, the path
    // becomes A's entry, then B's entry. The limit of 8 steps ends the walk when menus lead to
    // each other in a circle.
    std::string target = band->Name();
    for (int depth = 0; depth < 8; ++depth) {
      std::pair<ui::BandPtr, ui::ToolPtr> step;
      // The loops run on after a hit, but the test on step.first keeps the first one in band
      // order.
      for (const ui::BandPtr& b : bar.AllBands())
        for (const ui::ToolPtr& t : b->Tools().All())
          if (!step.first && vb::TextEquals(t->SubBand(), target)) step = {b, t};
      if (!step.first) break;
      path.insert(path.begin(), step);
      if (step.first->BandType() != ui::ddBTPopup) break;
      target = step.first->Name();
    }
    // No entry leads to the band, or the chain begins in a popup that no docked band was found to
    // open. There is nothing to click from the menu bar then, so the band is opened directly.
    if (path.empty() || path.front().first->BandType() == ui::ddBTPopup) {
      bar.UserOpenBand(band->Name());
    } else {
      // Each entry is tested just before its click, after the menu above it has been opened, so a
      // state that changes while that menu opens is respected.
      for (auto& [b, t] : path) {
        if (!t->Visible() || !t->Enabled())
          return refuse("its menu entry " + t->Name() + " is " + (t->Visible() ? "disabled" : "hidden"));
        bar.UserClickTool(b->Name(), t->Name());
      }
    }
    // Pending messages must run before the test below, so that it sees the outcome of the clicks.
    win::DoEvents();
    if (!band->IsOpen()) return refuse("its menu " + band->Name() + " does not open");
  } else if (band->BandType() != ui::ddBTPopup && !bar.IsShown()) {
    return Fail("tool: the editor window is not shown (double-click an editor node)");
  }
  // The tool's state is read only now, with its menu open, because opening a menu can change what
  // it offers.
  ui::ToolPtr tool = band->Tools().Find(name);
  if (!tool->Visible()) return refuse("hidden");
  if (!tool->Enabled()) return refuse("disabled");
  // Separators and tools of other types have nothing to run and are refused.
  if (tool->ToolType() != ui::ddTTButton) return refuse("no command");
  bar.UserClickTool(band->Name(), tool->Name());
  win::DoEvents();
}

// Only the bare word cancel cancels; in double quotes it is not that word and is treated as a
// text. A missing argument or an unclosed quote queues nothing.
void EditorWindow::QueueEditorAnswer(const std::string& rest) {
  DialogAnswer a;
  a.kind = win::ModalKind::TextEditor;
  if (rest.empty()) return Fail("editor: a text or cancel is missing");
  a.cancel = rest == "cancel";
  auto text = Unquote(rest);
  if (!text) return Fail("editor: the closing quote is missing");
  a.text = *text;
  dialogAnswers_.push_back(a);
}

// Takes the oldest queued answer of the request's kind and uses it up. No value means that nothing
// was answered here, and the caller has to decide.
std::optional<int32_t> EditorWindow::AnswerDialog(win::ModalRequest& request) {
  auto it = std::find_if(dialogAnswers_.begin(), dialogAnswers_.end(),
                         [&](const DialogAnswer& a) { return a.kind == request.kind; });
  if (it == dialogAnswers_.end()) return std::nullopt;
  // Copied before the erase, which destroys the element the iterator refers to.
  DialogAnswer a = *it;
  dialogAnswers_.erase(it);
  out_ << "  answered: " << (a.cancel ? std::string("cancel") : ui::Quote(a.text)) << "\n";
  if (a.cancel) return win::vbCancel;
  // The text travels back inside the request itself; the return value only says which button ended
  // the dialog.
  if (auto* edit = dynamic_cast<ui::TextEditRequest*>(request.subject.get())) {
    edit->Text = a.text;
    return win::vbOK;
  }
  return std::nullopt;
}

// Returns false in one place only, for a command that is not in the list. Each error below returns
// true as well: `Fail(...), true` reports the error and then yields true.
bool EditorWindow::Run(const std::string& cmd, const std::string& line) {
  // Head drops the first word, so a dummy one is put in front to keep the whole line: "  3 2 "
  // becomes "_   3 2 " and the rest is "3 2".
  const std::string rest = Head("_ " + line).second;
  static const char* const kCommands[] = {"toolbar", "menu",    "tool",   "grid",  "cell",   "type",
                                          "enter",   "gridkey", "button", "hover", "resize", "editor"};
  if (std::none_of(std::begin(kCommands), std::end(kCommands), [&](const char* c) { return cmd == c; })) return false;
  // This command and "resize" come before the search for the editor, so they work while no editor
  // is open.
  if (cmd == "editor") {
    QueueEditorAnswer(rest);
    return true;
  }
  if (cmd == "resize") {
    std::vector<std::string> w = CommandWords(rest);
    auto width = w.size() == 2 ? Number(w[0]) : std::nullopt;
    auto height = w.size() == 2 ? Number(w[1]) : std::nullopt;
    if (!width || !height || *width < 100 || *height < 100 || *width > 10000 || *height > 10000)
      return Fail("resize: give a width and a height in pixels (100 to 10000)"), true;
    // The old place and size must be read before anything moves; the loop below compares the
    // children with them.
    win::RECT mdi = win::GetRelativeRect(mdiClient_);
    int32_t oldW = mdi.Width(), oldH = mdi.Height();
    win::MoveWindow(mainWindow_, 0, 0, *width, *height);
    // The client area starts below whatever stands above it in the main window: with a top of 60,
    // a height of 700 leaves 640. The max keeps the height from going negative.
    int32_t newW = *width, newH = std::max(0, *height - mdi.top);
    win::MoveWindow(mdiClient_, mdi.left, mdi.top, newW, newH);
    // A window that filled the client area keeps filling it, as a maximised child does.
    for (win::HWND h : win::GetChildren(mdiClient_)) {
      win::RECT r = win::GetRelativeRect(h);
      if (r.left == 0 && r.top == 0 && r.Width() == oldW && r.Height() == oldH) win::MoveWindow(h, 0, 0, newW, newH);
    }
    win::DoEvents();
    out_ << "studio window " << *width << "x" << *height << "\n";
    return true;
  }
  ui::Widget* editor = Editor();
  if (!editor) return Fail(cmd + ": the editor window is not open (click an editor node first)"), true;
  ui::ToolBar* bar = Bar(*editor);
  // A person acts only in a window that is shown; looking is always possible.
  const bool looks = cmd == "toolbar" || cmd == "grid";
  // The tool is the last word in both forms, "tool TOOL" and "tool BAND TOOL". If the open band
  // holds it, the command passes the shown test below even when the editor window is hidden.
  const std::vector<std::string> toolWords = CommandWords(rest);
  const bool contextMenu =
      cmd == "tool" && bar && bar->OpenBand() && !toolWords.empty() && bar->OpenBand()->Tools().Find(toolWords.back());
  // A command without its arguments is told its usage first.
  const bool usage = (cmd == "tool" || cmd == "menu") && (toolWords.empty() || toolWords.size() > 2);
  if (!looks && !contextMenu && !usage && !editor->IsShown())
    return Fail(cmd + ": the editor window is not shown (double-click an editor node)"), true;
  if (cmd == "toolbar" || cmd == "menu" || cmd == "tool") {
    if (!bar) return Fail(cmd + ": the editor has no tool bar"), true;
    if (cmd == "toolbar") {
      ShowToolBar(*bar, rest, true);
      return true;
    }
    if (rest.empty()) return Fail(cmd + ": a name is missing"), true;
    if (cmd == "tool") {
      std::vector<std::string> names = CommandWords(rest);
      if (names.size() > 2) return Fail("tool: say tool TOOL or tool BAND TOOL"), true;
      ClickTool(*bar, names.size() == 2 ? names[0] : std::string(), names.back());
      return true;
    }
    // menu: the entry of the menu bar that opens a band.
    ui::ToolPtr entry;
    ui::BandPtr in;
    // The inner condition assigns: entry takes the result of Find, and a null result lets the next
    // band be tried. Popups are skipped because the menu bar is not one.
    for (const ui::BandPtr& b : bar->AllBands())
      if (!entry && b->BandType() != ui::ddBTPopup)
        if ((entry = b->Tools().Find(rest))) in = b;
    // A tool that opens no band is no menu, so it is refused like an unknown name.
    if (!entry || entry->SubBand().empty()) return Fail("menu: the menu bar has no entry '" + rest + "'"), true;
    if (!entry->Visible() || !entry->Enabled())
      return Fail("menu: '" + entry->Name() + "' is not offered here (" + (entry->Visible() ? "disabled" : "hidden") +
                  ")"),
             true;
    bar->UserClickTool(in->Name(), entry->Name());
    win::DoEvents();
    ShowToolBar(*bar, entry->SubBand(), true);
    return true;
  }

  // The grid commands.
  std::vector<std::string> w = CommandWords(rest);
  // Only "grid" can name a grid; for the other commands the first word is already an argument, and
  // they act on the grid in front.
  std::string gridName = cmd == "grid" && !w.empty() ? w[0] : std::string();
  ui::Grid* grid = FrontGrid(*editor, gridName);
  if (!grid) return Fail(cmd + ": there is no grid " + (gridName.empty() ? "in front" : "'" + gridName + "'")), true;
  if (cmd == "grid") {
    ShowGrid(*grid, -1, true);
    return true;
  }
  // A number within range is a position. One out of range is still compared with fields and
  // captions, so a column captioned "2024" can be reached by that word.
  auto columnOf = [&](const std::string& word) -> std::optional<int> {
    if (auto n = Number(word); n && *n >= 0 && *n < grid->ColumnCount()) return *n;
    for (int c = 0; c < grid->ColumnCount(); ++c) {
      ui::ColumnPtr col = grid->Columns()->Item(c);
      if (vb::TextEquals(col->DataField(), word) || vb::TextEquals(col->Caption(), word)) return c;
    }
    return std::nullopt;
  };
  auto rowOf = [&](const std::string& word) -> std::optional<int32_t> {
    if (auto n = Number(word); n && *n >= 0 && *n < grid->RowCount()) return *n;
    return std::nullopt;
  };
  // Reports the first problem itself, in the order missing words, row, column; false tells the
  // caller to stop. The messages read w[0] and w[1], so the size test has to come first.
  auto cellArgs = [&](std::optional<int32_t>& row, std::optional<int>& col) {
    row = w.size() >= 2 ? rowOf(w[0]) : std::nullopt;
    col = w.size() >= 2 ? columnOf(w[1]) : std::nullopt;
    if (w.size() < 2) return Fail(cmd + ": give a row and a column"), false;
    if (!row)
      return Fail(cmd + ": the grid has no row '" + w[0] + "' (" + std::to_string(grid->RowCount()) + " rows)"), false;
    if (!col) return Fail(cmd + ": the grid has no column '" + w[1] + "'"), false;
    return true;
  };
  // Events run first, so the cell printed is the one the grid ends up in. A refused move goes to
  // the output and not through Fail.
  auto report = [&](bool done) {
    win::DoEvents();
    if (!done) out_ << "the grid kept its cell (row " << grid->Row() << ", col " << grid->Col() << ")\n";
  };
  // A vb::Error raised while the grid carries out the input becomes an error line and the session
  // goes on; other exceptions pass through.
  try {
    if (cmd == "cell" || cmd == "button" || cmd == "hover") {
      std::optional<int32_t> row;
      std::optional<int> col;
      if (!cellArgs(row, col)) return true;
      if (cmd == "button") {
        report(grid->ClickButton(*row, *col));
      } else if (cmd == "hover") {
        std::string tip = grid->HoverCell(*row, *col);
        out_ << "tip: " << (tip.empty() ? "(none)" : ui::Quote(tip)) << "\n";
      } else {
        std::string how = w.size() > 2 ? w[2] : std::string();
        if (how.empty())
          report(grid->ClickCell(*row, *col));
        else if (how == "right")
          report(grid->ClickCell(*row, *col, 2));
        else if (how == "double")
          report(grid->DoubleClickCell(*row, *col));
        else
          Fail("cell: say right or double, not '" + how + "'");
      }
    } else if (cmd == "type" || cmd == "enter") {
      if (cmd == "type" && rest.empty()) return Fail("type: a text is missing"), true;
      // Typing goes to the current cell by its row and column, and either is negative while there
      // is none.
      if (grid->Row() < 0 || grid->Col() < 0) return Fail(cmd + ": the grid has no current cell (use cell)"), true;
      // Only "enter" gets here with no text, since "type" was refused above; it just presses the
      // key.
      if (rest.empty()) {
        grid->PressKey(ui::key::Return);
        report(true);
        return true;
      }
      auto text = Unquote(rest);
      if (!text) return Fail(cmd + ": the closing quote is missing"), true;
      bool done = cmd == "type" ? grid->TypeText(grid->Row(), grid->Col(), *text)
                                : grid->EnterText(grid->Row(), grid->Col(), *text);
      win::DoEvents();
      if (!done) out_ << "the cell takes no typing (locked, or its edit was refused)\n";
    } else if (cmd == "gridkey") {
      auto code = w.empty() ? std::nullopt : ParseKeyCode(w[0]);
      if (!code)
        return Fail("gridkey: " + (w.empty() ? std::string("a key is missing") : "'" + w[0] + "' is no key")), true;
      // The shift state is a sum of bits, so 3 means Shift with Ctrl. Left out, it is 0; a word
      // that is no number is refused and not taken as 0.
      auto shift = w.size() > 1 ? Number(w[1]) : std::optional<int32_t>(0);
      if (!shift || *shift < 0 || *shift > 7)
        return Fail("gridkey: the shift state is 0 to 7 (1 Shift, 2 Ctrl, 4 Alt)"), true;
      grid->PressKey(*code, static_cast<int16_t>(*shift));
      report(true);
    }
  } catch (const vb::Error& e) {
    Fail(cmd + ": " + e.Description());
  }
  return true;
}

}  // namespace host
