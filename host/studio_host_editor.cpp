// The studio's commands on the editor's own window: its menus, its grids and the font dialog.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_words.h"
#include "platform/studio/project_explorer.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/widget.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"
#include "platform/win/system.h"
#include "studio_host.h"

namespace host {
namespace {

bool IsGridName(const std::string& word) {
  return vb::TextEquals(word, "tdbI") || vb::TextEquals(word, "tdbF") || vb::TextEquals(word, "tdbFC");
}

// "0,2,3" as row numbers; false when it is none.
bool ParseRows(const std::string& word, std::vector<int32_t>& rows) {
  rows.clear();
  if (vb::TextEquals(word, "none")) return true;
  std::istringstream in(word);
  for (std::string part; std::getline(in, part, ',');) {
    if (part.empty() || part.size() > 6 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    rows.push_back(std::stoi(part));
  }
  return !rows.empty();
}

}  // namespace

std::shared_ptr<ui::Widget> StudioHost::FindEditorControl(const std::string& name) const {
  ui::Widget* uc = EditorControl();
  return uc ? uc->FindControl(name) : nullptr;
}

std::optional<int32_t> StudioHost::AnswerFontDialog(win::ModalRequest& request) {
  auto* dialog = dynamic_cast<ui::CommonDialog*>(request.subject.get());
  if (!dialog) return std::nullopt;
  out_ << "font dialog " << dialog->FontName << " " << dialog->FontSize << "\n";
  if (!fontAnswer_ || !*fontAnswer_) {
    fontAnswer_.reset();
    return win::vbCancel;
  }
  const FontAnswer answer = **fontAnswer_;
  fontAnswer_.reset();
  dialog->FontName = answer.name;
  dialog->FontSize = answer.size;
  dialog->FontBold = answer.bold;
  dialog->FontItalic = answer.italic;
  return win::vbOK;
}

bool StudioHost::RunEditorCommand(const std::string& cmd, const std::string& line) {
  const std::vector<std::string> w = CommandWords(line);
  if (cmd == "font") {
    if (w.size() == 2 && vb::TextEquals(w[1], "cancel")) {
      fontAnswer_ = std::optional<FontAnswer>();
      return true;
    }
    FontAnswer answer;
    // The styles come last, the size before them; the words before the size name the font, so a
    // name of several words ("Times New Roman") is typed as it is.
    size_t last = w.size();
    while (last > 1 && (vb::TextEquals(w[last - 1], "bold") || vb::TextEquals(w[last - 1], "italic"))) {
      (vb::TextEquals(w[last - 1], "bold") ? answer.bold : answer.italic) = true;
      --last;
    }
    // A quote left open ("Courier New 12) names no font.
    bool ok = last >= 3 && w[1][0] != '"';
    if (ok) {
      for (size_t i = 1; i + 1 < last; ++i) answer.name += (i > 1 ? " " : "") + w[i];
      try {
        size_t used = 0;
        answer.size = std::stod(w[last - 1], &used);
        ok = used == w[last - 1].size();
      } catch (const std::exception&) {
        ok = false;
      }
      ok = ok && answer.size > 0 && answer.size < 2000;
    }
    if (!ok) {
      Error("font: say font NAME SIZE [bold] [italic], or font cancel");
      return true;
    }
    fontAnswer_ = answer;
    return true;
  }
  if (cmd != "rows" && cmd != "header" && cmd != "drag" && cmd != "choose" && cmd != "order") return false;
  if (!EditorControl()) {
    Error(cmd + ": the editor window is not open (double-click IDX0)");
    return true;
  }
  // The grid commands: an optional grid name first (the texts' grid when none).
  size_t at = 1;
  // The lists of fonts are in the font-class grid.
  std::string gridName = cmd == "choose" ? "tdbFC" : "tdbI";
  if (w.size() > 1 && IsGridName(w[1])) gridName = w[at++];
  auto grid = std::dynamic_pointer_cast<ui::Grid>(FindEditorControl(gridName));
  if (!grid) {
    Error(cmd + ": the editor has no grid '" + gridName + "'");
    return true;
  }
  auto fieldColumn = [&](const std::string& field) {
    for (int i = 0; i < grid->ColumnCount(); ++i)
      if (vb::TextEquals(grid->Column(vb::Variant(static_cast<int32_t>(i)))->DataField(), field)) return i;
    return -1;
  };
  auto number = [](const std::string& word) -> std::optional<int32_t> {
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return std::stoi(word);
  };
  if (cmd == "drag") {
    // The selected rows dragged by their current cell and dropped on a node of the explorer.
    if (w.size() != at + 1) {
      Error("drag: say drag [GRID] NODEKEY");
      return true;
    }
    if (!explorer_->FindNode(w[at])) {
      Error("drag: there is no node '" + w[at] + "'");
      return true;
    }
    const int32_t row = grid->Row() >= 0 ? grid->Row() : 0;
    const int col = grid->Col() >= 0 ? grid->Col() : 0;
    if (grid->RowCount() == 0 || !grid->BeginCellDrag(row, col) || !grid->PendingDrag()) {
      out_ << "nothing is dragged (select rows of a user text group)\n";
      Settle();
      return true;
    }
    const std::string data = grid->PendingDrag()->Text;
    out_ << "dragging " << data << "\n";
    const bool taken = explorer_->DropOnNode(w[at], data);
    Settle();
    grid->CompleteDrag(taken ? 2 : 0);
    Settle();
    out_ << (taken ? "dropped on " : "not taken by ") << w[at] << "\n";
    return true;
  }
  if (cmd == "choose") {
    // A list item chosen in a cell's drop-down list, by its number or its text.
    const std::optional<int32_t> row = w.size() == at + 3 ? number(w[at]) : std::nullopt;
    const int col = w.size() == at + 3 ? fieldColumn(w[at + 1]) : -1;
    if (row && col >= 0 && *row >= grid->RowCount()) {
      Error("choose: the grid has no row '" + w[at] + "' (" + std::to_string(grid->RowCount()) + " rows in " +
            gridName + ")");
      return true;
    }
    if (!row || col < 0) {
      Error("choose: say choose [GRID] ROW FIELD ITEM (ITEM: its number from 0, or its text)");
      return true;
    }
    const ui::ValueItems& items = grid->Column(vb::Variant(static_cast<int32_t>(col)))->ValueItemsRef();
    std::optional<int32_t> item = number(w[at + 2]);
    for (int32_t i = 0; !item && i < items.Count(); ++i)
      if (vb::TextEquals(vb::CStr(items.Items[static_cast<size_t>(i)].DisplayValue), w[at + 2])) item = i;
    if (!item || *item >= items.Count()) {
      Error("choose: the list of " + w[at + 1] + " has no item '" + w[at + 2] + "'");
      return true;
    }
    if (!grid->ChooseItem(*row, col, *item)) out_ << "the grid kept its cell\n";
    Settle();
    return true;
  }
  if (cmd == "order") {
    // A column of the scrolling part moved to a place there, as a person drags its header.
    const int col = w.size() == at + 2 ? fieldColumn(w[at]) : -1;
    const std::optional<int32_t> place = w.size() == at + 2 ? number(w[at + 1]) : std::nullopt;
    if (col < 0 || !place || grid->SplitCount() < 2 || *place >= grid->ColumnCount()) {
      Error("order: say order [GRID] FIELD PLACE (PLACE from 0 in the scrolling part)");
      return true;
    }
    auto split = grid->Splits(1);
    split->Columns()->Item(col)->SetOrder(*place);
    // A person drops a header where it is seen: a column put before the split's first shown
    // column (a hidden ID column the view starts at, say) becomes the first shown one.
    if (split->Columns()->Item(col)->Order() < split->Columns()->Item(split->LeftCol())->Order())
      split->SetLeftCol(col);
    Settle();
    return true;
  }
  if (cmd == "rows") {
    std::vector<int32_t> rows;
    if (w.size() != at + 1 || !ParseRows(w[at], rows)) {
      Error("rows: say rows [GRID] N,N or rows [GRID] none");
      return true;
    }
    for (int32_t r : rows)
      if (r >= grid->RowCount()) {
        Error("rows: the grid has " + std::to_string(grid->RowCount()) + " rows (" + gridName + ")");
        return true;
      }
    grid->SelectRows(rows);
  } else {
    if (w.size() != at + 1 || grid->SplitCount() < 2) {
      Error("header: say header [GRID] FIELD");
      return true;
    }
    int col = -1;
    for (int i = 0; i < grid->ColumnCount(); ++i)
      if (vb::TextEquals(grid->Column(vb::Variant(static_cast<int32_t>(i)))->DataField(), w[at])) col = i;
    if (col < 0 || !grid->ClickHeader(col, 1)) {
      Error("header: the grid shows no column '" + w[at] + "'");
      return true;
    }
  }
  Settle();
  return true;
}

}  // namespace host
