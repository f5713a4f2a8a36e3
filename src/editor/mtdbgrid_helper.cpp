/*
 * Handles keys, selected values, refused data and clicks for the editor's grids. GridKeyDown
 * either acts on the grid itself or returns a command code for the caller to carry out, and
 * GridKeyUp completes the sideways column moves that GridKeyDown held back. GridDataError tells
 * the user why a value was refused, drops the pending edit and brings the grid back to its row.
 * Its steps are tried one by one, so one failure does not stop the rest of the recovery.
 */
#include "editor/mtdbgrid_helper.h"

#include <vector>

#include "editor/editor_internal.h"
#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "frame/host_kind.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/keys.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"
#include "platform/win/msgbox.h"

namespace MTDBGridHelper {

namespace {

constexpr int32_t kEFail = -2147467259;           // 0x80004005
constexpr int32_t kErrorsOccurred = -2147217887;  // 0x80040E21

// Runs a step whose failure the caller passes over (the data-error handler tries every step).
template <class F>
void TryStep(F&& step) {
  vb::IgnoreFailure("each step of the data-error handling is tried on its own; one that fails changes nothing", step);
}

// A Null bookmark stands for no current row, as in an empty grid.
bool HasRow(const ui::Grid& grid) { return !grid.Bookmark().IsNull(); }

// Shift+Down (down True) and Shift+Up: extend the selection, or shrink it when moving back.
void ExtendSelection(ui::Grid& grid, bool down) {
  auto sel = grid.SelBookmarks();
  // An empty selection first takes in the starting row, otherwise only the row moved to would be
  // marked.
  if (sel->Count() == 0) sel->Add(grid.Bookmark());
  if (down) {
    grid.MoveNext();
    if (grid.AtEOF()) grid.MoveLast();
  } else {
    grid.MovePrevious();
    if (grid.AtBOF()) grid.MoveFirst();
  }
  // If the row before the last selected one is now current, the user has turned back and the last
  // one is dropped. From row 5, Shift+Down gives 5, 6; Shift+Up then finds 5 in the last place but
  // one and removes 6. This depends on the selection keeping the order in which rows were added.
  TryStep([&] {
    vb::Variant current = grid.Bookmark();
    const int32_t n = sel->Count();
    if (n >= 2 && sel->Item(n - 2) == current)
      sel->Remove(n - 1);
    else
      sel->Add(current);
  });
}

// The recordset the grid is bound to: the data environment's "rs" & its data member.
void CancelBoundRecordset(CInstance& inst, ui::Grid& grid) {
  if (!inst.ADO) return;
  db::RecordsetPtr rs = inst.ADO->Recordset("rs" + grid.DataMember());
  if (rs && rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone) rs->CancelUpdate();
}

}  // namespace

// Setting KeyCode to 0 keeps the key from the grid's own handling; where it is left alone, the
// grid still acts on it. Shift is compared for equality, so Ctrl+Shift+Delete is not taken for
// Ctrl+Delete.
int32_t GridKeyDown(ui::Grid& grid, CInstance& Editinst, int16_t& KeyCode, int16_t Shift, bool& AllowPaste) {
  namespace key = ui::key;
  const bool documentHost = Editinst.Container == HostKind::kStudioDocument;
  // In a document host F8 and F9 need Ctrl, elsewhere they must come without any modifier.
  const int16_t commandShift = documentHost ? key::CtrlMask : 0;
  switch (KeyCode) {
    case key::Down:
    case key::Up:
      if (Shift == key::ShiftMask) {
        if (!HasRow(grid)) return kHandled;
        ExtendSelection(grid, KeyCode == key::Down);
        KeyCode = 0;
        return kHandled;
      }
      break;
    case key::PageUp:
    case key::PageDown: {
      grid.SetMultiSelect(1);
      auto sel = grid.SelBookmarks();
      // Runs from the end because each removal shifts the entries behind it. KeyCode stays set, so
      // the page move itself still happens.
      for (int32_t i = sel->Count() - 1; i >= 0; --i) sel->Remove(i);
      return kHandled;
    }
    case key::Left:
    case key::Right:
      // With rows selected the key is swallowed here. For Shift, GridKeyUp then moves the column;
      // for Alt nothing further happens.
      if ((Shift == key::ShiftMask || Shift == key::AltMask) && grid.SelBookmarks()->Count() >= 1) {
        KeyCode = 0;
        return kHandled;
      }
      break;
    case key::End:
      if (Shift == key::CtrlMask) {
        grid.MoveLast();
        return kHandled;
      }
      break;
    case key::Home:
      if (Shift == key::CtrlMask) {
        grid.MoveFirst();
        return kHandled;
      }
      break;
    case key::F6:
      if (Shift == key::AltMask) {
        KeyCode = 0;
        editor::ExplorerOf(Editinst)->SetFocusProjectExplorer();
        return kHandled;
      }
      break;
    case key::F8:
      if (Shift == commandShift) return kNew;
      break;
    case key::F9:
      if (Shift == commandShift) return kEdit;
      break;
    case key::Delete:
      if (Shift == key::CtrlMask) {
        KeyCode = 0;
        return kDelete;
      }
      break;
    case 'C':
      if (Shift == key::CtrlMask) {
        if (grid.SelBookmarks()->Count() >= 1) return kCopy;
        // Without selected rows the copy is left to the grid, and clearing AllowPaste makes a
        // following Ctrl+V go there too instead of returning kPaste. Nothing in this function sets
        // it back to true.
        AllowPaste = false;
        return kNotHandled;
      }
      break;
    case 'V':
      if (Shift == key::CtrlMask && AllowPaste) return kPaste;
      break;
    case 'O':
      if (Shift == key::CtrlMask) return kSort;
      break;
    default:
      break;
  }
  return kNotHandled;
}

void GridKeyUp(ui::Grid& grid, CInstance&, int16_t KeyCode, int16_t Shift) {
  if (Shift != ui::key::ShiftMask || grid.SelBookmarks()->Count() < 1) return;
  if (KeyCode == ui::key::Left) SelectNextColumn(grid, false);
  if (KeyCode == ui::key::Right) SelectNextColumn(grid, true);
}

// Looks for the nearest visible column by display order, not by collection index. Each hit narrows
// the limit: from order 2 to the right in five columns, a column at order 4 is taken first and one
// at order 3 then replaces it. Hidden columns do not narrow it, and without a hit the current
// column stays.
void SelectNextColumn(ui::Grid& grid, bool toRight) {
  auto split = grid.Splits(grid.CurrentSplit());
  auto columns = split->Columns();
  const int current = grid.Col();
  if (current < 0) return;
  const int position = columns->Item(current)->Order();
  int limit = toRight ? grid.ColumnCount() : 0;
  int result = current;
  for (int i = 0; i < columns->Count(); ++i) {
    ui::ColumnPtr c = columns->Item(i);
    const int order = c->Order();
    bool qualifies = toRight ? order > position && order <= limit : order < position && order >= limit;
    if (qualifies && c->Visible()) {
      limit = order;
      result = i;
    }
  }
  grid.SetCol(result);
}

// The values come in the order of the selected bookmarks. With no selection the result is a
// default Variant, not an empty array, so callers must test for that before indexing.
vb::Variant GetSelectedValues(ui::Grid& grid, const std::string& fieldName) {
  const std::vector<vb::Variant>& selected = grid.SelectedBookmarks();
  if (selected.empty()) return {};
  ui::ColumnPtr column = grid.Column(vb::Variant(fieldName));
  std::vector<vb::Variant> values;
  for (const vb::Variant& bm : selected) values.push_back(column->CellValue(bm));
  return vb::Variant(vb::SafeArray::FromList(std::move(values)));
}

void GridDataError(CInstance& Editinst, ui::Grid& grid, int16_t DataError, int16_t& Response) {
  const bool reasonsTold = DataError == 6156 || DataError == -1605 || DataError == 32 || DataError == 6160;
  if (reasonsTold) {
    TryStep([&] {
      std::string text = vb::Replace(MResources::LoadResStringR(27), "<DataError>", std::to_string(DataError));
      // The database's reason follows, so the user knows why the row was refused.
      for (const ui::DataSourceError& e : grid.DataSourceErrors())
        if (!e.Description.empty()) text += "\r\n" + e.Description;
      MWindow::MsgBoxEx(text, win::vbOKOnly);
    });
    // Null and -1 mean the position could not be read, and the restore below then leaves it alone.
    // It is read before the edit is dropped and the grid refreshed, as a refresh may move the
    // current row.
    vb::Variant row = vb::Null;
    int col = -1;
    TryStep([&] {
      row = grid.Bookmark();
      col = grid.Col();
    });
    // The grid's own edit state is cleared before the recordset's update is cancelled, so that the
    // refresh finds no changed cell to write back.
    TryStep([&] {
      grid.SetCurrentCellModified(false);
      grid.SetEditActive(false);
      grid.SetDataChanged(false);
    });
    TryStep([&] { CancelBoundRecordset(Editinst, grid); });
    TryStep([&] {
      grid.Refresh();
      if (!row.IsNull()) grid.SetBookmark(row);
      if (col >= 0) grid.SetCol(col);
    });
  }
  std::vector<ui::DataSourceError> errors;
  TryStep([&] { errors = grid.DataSourceErrors(); });
  for (const ui::DataSourceError& e : errors) {
    if (e.Number != kEFail && e.Number != kErrorsOccurred) continue;
    TryStep([&] { CancelBoundRecordset(Editinst, grid); });
    // Only a value its unique index holds already is a name in use; any other refusal (a value
    // too large, a text that may not be empty, a file locked or read-only) is told by its own
    // reason, once.
    if (e.Number == kEFail && e.DuplicateKey) {
      TryStep([&] { MWindow::MsgBoxEx(MResources::LoadResStringR(25), win::vbOKOnly, ""); });
    } else if (!reasonsTold) {
      TryStep([&] { MWindow::MsgBoxEx(e.Description, win::vbOKOnly, ""); });
    }
    TryStep([&] { grid.RefetchRow(grid.Bookmark()); });
  }
  Response = 0;
  TryStep([&] { grid.SetFocus(); });
}

void FocusGridOnClick(ui::Grid& grid, int16_t Button, float, float Y) {
  // Acts on a left click outside the rows, where RowContaining gives -1, and only when the grid is
  // shown and usable, since a hidden or disabled control cannot take the focus.
  if (Button == 1 && grid.RowContaining(Y) == -1 && grid.IsShown() && grid.IsUsable()) grid.SetFocus();
}

}  // namespace MTDBGridHelper
