#pragma once
// The data grid: columns bound to the fields of a recordset, shown in two splits that share one
// column set, with a current cell, an edit buffer, a row selection and the events its handlers
// rely on. Headless: user actions are methods (TypeText, PressKey, ClickAt, ...) that fire the
// events a person's keys and clicks would fire, in the order written below.
//
// Columns and splits
// - Columns(i) is the grid's column collection (index from 0); Columns("x") finds the first column
//   whose DataField, else whose Caption, equals x without regard to case (9 when none).
//   Columns.Add(i) inserts a new column at index i (visible, sizable, width 1000, placed at display
//   position i of every split); Columns.Remove(i) removes it; both raise 9 for a bad index.
// - Every split shows all columns. Visible, Width, AllowSizing, Order and Style belong to a
//   column in one split (Splits(s).Columns(c)); set through the grid's Columns(c) they apply to
//   every split, and read through it they come from the current split. Caption, DataField, Locked,
//   Alignment, ValueItems, Button, ButtonPicture and FetchStyle belong to the column itself.
// - Order is the 0-based display position within the split. Setting it moves the column there and
//   shifts the columns between one place; a position outside 0..Count-1 raises 380.
// - Column views (Column, Split, Columns, SelBookmarks objects) do not own their grid: its form
//   (or whoever made it) does, and a view must not outlive it.
// - Each property reachable by name (scripts, property paths) is one row of its class's property
//   table: the name, and how it is read and set through the typed members.
// - Split Size with SizeMode 1 (exact) is the split's width in twips; SizeMode 0 shares the width
//   left by exact splits in proportion to Size; SizeMode 2 is a number of visible columns.
//   A new grid has split 0 exact (3240 twips, record selectors, no scroll bars) and the other
//   splits scalable (no record selectors, both scroll bars).
//   LeftCol is the index of the column shown first (columns before it in display order are
//   scrolled out); until it is set it is the first visible column in display order.
//   SelStartCol/SelEndCol are display positions of the selected columns, -1 none;
//   ColumnAtPosition gives the column at a display position.
//
// Rows, binding and the current cell
// - DataSource is a recordset (db layer) or an object whose member "rs" & DataMember is one (the
//   data environment). Setting either, or ReBind, links the grid: it fetches all rows and its
//   current row is the recordset's cursor from then on, so code that moves the recordset moves the
//   grid. Close(repaint) unlinks it: the grid keeps its rows (clears them when repaint is True)
//   and its own current row, and moving the recordset no longer moves it; ReBind links again.
//   Refresh fetches the rows again and keeps the current row when it still exists. ReBind drops
//   an unwritten edit and the selection: callers write the row first (Update).
// - While unlinked the grid writes nothing: Update raises 6160. When the linked recordset is
//   closed the grid has no current row and refuses moves to the rows it still shows.
// - Row is the index of the current row in the fetched rows (every row counts as shown; -1 when
//   none), Bookmark its bookmark (Null when none), Col the current column index (-1 when none).
// - Moving the current cell through the grid (a user action, or setting Row, Col or Bookmark or a
//   Move method by code) first ends a cell edit (as Enter does) and, when the row changes
//   and the row holds changes, writes the row; when either is refused the move does not happen.
//   Then RowColChange(last bookmark, last column) fires. Moves of the recordset underneath do not
//   fire it.
//
// Editing
// - A cell edit starts when the user types into a cell that is not locked and that a split shows
//   (a column hidden in every split takes no typing, also as the current column): BeforeColEdit(col,
//   first character, cancel) fires first; a set cancel leaves the cell as it was and drops the
//   keys. The typed text replaces the cell's text. F2 and SelectText start an edit with the key 0.
//   TypeText moves to the cell as code does (no mouse events). While the edit is active
//   EditActive is True, Text and the column's Value give the edit buffer, SelStart/SelLength its
//   selection (code points). Outside an edit the whole text of the current cell counts as
//   selected.
// - Enter (or leaving the cell) ends the edit: when the text changed, BeforeColUpdate(col, old
//   value, cancel) fires; a set cancel keeps the edit with the typed text; a handler may change
//   the column's Value, and the value taken is the buffer after the event. Then the value goes
//   into the row (DataChanged True), AfterColUpdate(col) fires, then AfterColEdit(col). An edit
//   ended without a change, or Escape, fires neither. Escape outside an edit drops the row's
//   changes.
// - A column with a text locale holds its texts in that locale's stored form (each byte of the
//   locale's code page kept as one system-code-page character): it shows them, and takes typed
//   text, as the text they stand for; its Value stays the stored form. A character the code page
//   lacks is taken as "?" (a handler that must refuse it checks the edit before the update).
// - A column with Translate value items shows and takes display values; with Validate a typed
//   text that matches no item is refused (the edit stays), and a stored value that no item lists
//   shows as empty. Choosing a list item (ChooseItem) or a
//   click on a check-box cell with CycleOnClick is an edit that ends at once.
// - Code: setting a column's Value or Text (or the grid's Text) changes the buffer or the row
//   without any event. CurrentCellModified False drops the edit's changes; EditActive False ends
//   the edit (firing the update events when it changed); DataChanged False drops all changes of
//   the row. Update first ends an active edit as Enter does (so BeforeColUpdate may refuse it;
//   a refused edit stays active and is not written), then writes the row's changes: a refused
//   write raises 6160 with the recordset's description and leaves the row changed; the
//   recordset's errors are in DataSourceErrors.
// - When the grid writes a row itself (leaving it) and the write is refused, Error(6160,
//   response) fires with response 1; a response left at 1 stores the grid's own message
//   (LastMessage). The move does not happen.
//
// Selection
// - SelBookmarks holds the selected rows' bookmarks in the order they were selected; Add appends
//   (a bookmark already there is not added twice), Remove(i) removes the i-th (from 0).
// - A click on a record selector: MultiSelect 0 selects nothing, 1 toggles the row, 2 selects the
//   row alone (Ctrl toggles it). A click on a data cell keeps the selection in mode 1 and clears it
//   in mode 2. A click on a column header selects that column in its split (and no other); a click
//   on a data cell clears the column selection. SelectRows sets the selection without events.
//
// Mouse, hit tests and events of a click
// - Coordinates are twips within the grid: a header band of kHeaderHeight, then RowHeight per row;
//   each split starts with its record selectors (kSelectorWidth) when RecordSelectors is on.
//   PointAt(x, y): 0 outside, 4 a record selector, 6 a column header, 9 the data area.
//   RowContaining(y) is -1 outside the rows; ColContaining(x) and SplitContaining(x, y) -1 outside.
// - ClickAt fires MouseMove, MouseDown, then does what the click does (moves the current cell,
//   selects), then MouseUp and, for the left button, Click. DoubleClick fires those, then DblClick
//   and MouseUp again. ClickButton moves to the cell, then fires ButtonClick(col) when the column
//   shows a button, locked or not (the handler decides).
// - BeginCellDrag fires DragCell(split, bookmark, col); a handler's OLEDrag fires
//   OLEStartDrag(data, effects) at once; CompleteDrag(effect) fires OLECompleteDrag(effect).
// - PressKey fires KeyDown(key code, shift) by reference; when the handler leaves the key code
//   non-zero the grid acts on it (arrows, Home/End, Ctrl+Home/End, Page Up/Down, Enter, Escape,
//   F2); then KeyUp fires with the key code and shift as pressed.
//
// Painting
// - CellStyle(split, row, col) gives the style a cell is painted with; for a column whose
//   FetchStyle is True it fires FetchCellStyle(condition, split, bookmark, col, style) with a copy
//   of the column's style; condition: 1 current cell, 4 changed cell, 8 selected row, or-ed.
// - HoverCell fires FetchCellTips(split, col, row, tip, fully shown, style) while CellTips is not 0
//   and returns the tip.
// - RenderText: a header line and one line per row; each split's visible columns from LeftCol in
//   display order, splits separated by "||"; a row begins with ">" when current and "*" when
//   selected; the current cell is in [ ], a cell painted yellow (BackColor 65535) ends with " #".
//   Every column is padded to its widest cell (in characters), so the lines read as a table;
//   trailing blanks are dropped.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/event.h"
#include "platform/ui/font.h"
#include "platform/ui/grid_source.h"
#include "platform/ui/widget.h"
#include "platform/vb/variant.h"

namespace ui {

class Grid;

// One row of a property table: reads and sets a property of T by name through T's typed members
// (nullptr: that direction is not reachable by name).
template <class T>
struct NamedProperty {
  std::string_view name;
  vb::Variant (*get)(T&, std::span<const vb::Variant> args);
  void (*let)(T&, const vb::Variant& value);
};

// Colours the cell painting uses (Windows colour values).
inline constexpr int32_t kColorWhite = 16777215;
inline constexpr int32_t kColorYellow = 65535;

// Data error the grid raises and reports for a refused row write.
inline constexpr int16_t kGridDataAccessError = 6160;
// Condition flags of FetchCellStyle.
inline constexpr int16_t kCellCurrent = 1;
inline constexpr int16_t kCellUpdated = 4;
inline constexpr int16_t kCellSelectedRow = 8;
// Hit-test results of PointAt.
inline constexpr int16_t kAtNotInGrid = 0;
inline constexpr int16_t kAtRecordSelectors = 4;
inline constexpr int16_t kAtColumnHeader = 6;
inline constexpr int16_t kAtDataArea = 9;
// Value-item presentations.
inline constexpr int16_t kPresentationNormal = 0;
inline constexpr int16_t kPresentationComboBox = 2;
inline constexpr int16_t kPresentationSortedComboBox = 3;
inline constexpr int16_t kPresentationCheckBox = 4;
// Key codes the grid acts on.
namespace key {
inline constexpr int16_t Return = 13, Escape = 27, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38,
                         Right = 39, Down = 40, Delete = 46, F2 = 113;
inline constexpr int16_t ShiftMask = 1, CtrlMask = 2, AltMask = 4;
}  // namespace key

// A cell or column style: back and fore colour and a font.
class Style : public vb::Object {
 public:
  Style();
  std::shared_ptr<Style> Copy() const;
  std::string TypeName() const override { return "Style"; }
  int32_t BackColor = kColorWhite;
  int32_t ForeColor = 0;
  bool WrapText = false;
  const FontPtr& Font() const { return font_; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;

 private:
  static std::span<const NamedProperty<Style>> Properties();
  FontPtr font_;
};
using StylePtr = std::shared_ptr<Style>;

class ValueItem : public vb::Object {
 public:
  ValueItem() = default;
  ValueItem(vb::Variant value, vb::Variant display) : Value(std::move(value)), DisplayValue(std::move(display)) {}
  std::string TypeName() const override { return "ValueItem"; }
  vb::Variant Value;
  vb::Variant DisplayValue;
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;

 private:
  static std::span<const NamedProperty<ValueItem>> Properties();
};

// The value items of a column: presentation and the list of (value, display value).
class ValueItems : public vb::Object {
 public:
  std::string TypeName() const override { return "ValueItems"; }
  int16_t Presentation = kPresentationNormal;
  bool Translate = false;  // show the display value in place of the stored value
  bool Validate = false;   // accept only listed values
  bool CycleOnClick = false;
  int16_t MaxComboItems = 5;
  std::vector<ValueItem> Items;

  void Add(vb::Variant value, vb::Variant display) { Items.emplace_back(std::move(value), std::move(display)); }
  void Clear() { Items.clear(); }
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // The display text of a stored value (the value itself when not translated, or not listed and
  // not validated; empty when validated and not listed).
  std::string DisplayText(const vb::Variant& value) const;
  // The stored value of a typed text, or nothing when Validate refuses it.
  std::optional<vb::Variant> ValueOfText(const std::string& text) const;

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

 private:
  static std::span<const NamedProperty<ValueItems>> Properties();
};
using ValueItemsPtr = std::shared_ptr<ValueItems>;

// A column as seen from one split (split >= 0) or from the grid (split -1). Views are made on
// demand; they must not outlive their grid.
class Column : public vb::Object {
 public:
  struct Data;
  Column(Grid* grid, std::shared_ptr<Data> data, int split) : grid_(grid), data_(std::move(data)), split_(split) {}
  std::string TypeName() const override { return "Column"; }

  int ColIndex() const;
  const std::string& DataField() const;
  void SetDataField(std::string v);
  const std::string& Caption() const;
  void SetCaption(std::string v);
  bool Locked() const;
  void SetLocked(bool v);
  int16_t Alignment() const;
  void SetAlignment(int16_t v);
  bool FetchStyle() const;
  void SetFetchStyle(bool v);
  bool Button() const;
  void SetButton(bool v);
  const vb::Variant& ButtonPicture() const;
  void SetButtonPicture(vb::Variant v);
  // The locale whose stored form the column's texts are in (0: texts as they are).
  int32_t TextLocale() const;
  void SetTextLocale(int32_t lcid);
  // The cell shows a button when Button is set or the value items are a combo box.
  bool ShowsButton() const;
  ValueItems& ValueItemsRef() const;

  bool Visible() const;
  void SetVisible(bool v);
  float Width() const;
  void SetWidth(float v);
  bool AllowSizing() const;
  void SetAllowSizing(bool v);
  int Order() const;
  void SetOrder(int v);
  StylePtr Style() const;
  void SetStyle(StylePtr style);

  // The value and display text in the current row (the edit buffer while this column is edited).
  vb::Variant Value() const;
  void SetValue(const vb::Variant& v);
  std::string Text() const;
  vb::Variant CellValue(const vb::Variant& bookmark) const;
  std::string CellText(const vb::Variant& bookmark) const;
  void Refresh();

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return Value(); }

 private:
  static std::span<const NamedProperty<Column>> Properties();
  int EffectiveSplit() const;
  Grid* grid_;  // not owned (see the rules above)
  std::shared_ptr<Data> data_;
  int split_;
};
using ColumnPtr = std::shared_ptr<Column>;

// The columns collection of the grid (split -1) or of one split.
class Columns : public vb::Object {
 public:
  Columns(Grid* grid, int split) : grid_(grid), split_(split) {}
  std::string TypeName() const override { return "Columns"; }
  int32_t Count() const;
  ColumnPtr Item(const vb::Variant& indexOrName) const;
  ColumnPtr Item(int index) const;
  ColumnPtr Add(int index);
  void Remove(int index);
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

 private:
  Grid* grid_;  // not owned (see the rules above)
  int split_;
};

class Split : public vb::Object {
 public:
  Split(Grid* grid, int index) : grid_(grid), index_(index) {}
  std::string TypeName() const override { return "Split"; }
  int Index() const { return index_; }
  std::shared_ptr<ui::Columns> Columns() const { return std::make_shared<ui::Columns>(grid_, index_); }
  ColumnPtr Column(const vb::Variant& indexOrName) const { return Columns()->Item(indexOrName); }
  // The column shown at a display position (9 outside 0..Count-1).
  ColumnPtr ColumnAtPosition(int position) const;

  int16_t ScrollBars() const;
  void SetScrollBars(int16_t v);
  bool RecordSelectors() const;
  void SetRecordSelectors(bool v);
  float Size() const;
  void SetSize(float v);
  int16_t SizeMode() const;
  void SetSizeMode(int16_t v);
  int LeftCol() const;
  void SetLeftCol(int v);
  int SelStartCol() const;
  int SelEndCol() const;
  void SetSelStartCol(int v);
  void SetSelEndCol(int v);
  bool AnchorRightColumn() const;
  void SetAnchorRightColumn(bool v);
  StylePtr Style() const;

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;

 private:
  static std::span<const NamedProperty<Split>> Properties();
  Grid* grid_;  // not owned (see the rules above)
  int index_;
};
using SplitPtr = std::shared_ptr<Split>;

// The selected rows' bookmarks, in selection order.
class SelBookmarks : public vb::Object {
 public:
  explicit SelBookmarks(Grid* grid) : grid_(grid) {}
  std::string TypeName() const override { return "SelBookmarks"; }
  int32_t Count() const;
  vb::Variant Item(int32_t index) const;
  void Add(const vb::Variant& bookmark);
  void Remove(int32_t index);
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

 private:
  Grid* grid_;  // not owned (see the rules above)
};

// The data of an OLE drag out of the grid.
class DataObject : public vb::Object {
 public:
  std::string TypeName() const override { return "DataObject"; }
  std::string Text;
  bool HasText = false;
  void SetData(std::string text) { Text = std::move(text), HasText = true; }
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;
};

struct DataSourceError {
  int32_t Number = 0;
  std::string Description;
  bool DuplicateKey = false;  // the database refused a value its unique index holds already
};

class Grid : public Widget {
 public:
  static constexpr int32_t kHeaderHeight = 240;
  static constexpr int32_t kSelectorWidth = 240;
  static constexpr int kDefaultSplits = 2;

  explicit Grid(std::string name, int splits = kDefaultSplits);
  ~Grid() override;

  // Columns and splits.
  std::shared_ptr<ui::Columns> Columns() { return std::make_shared<ui::Columns>(this, -1); }
  ColumnPtr Column(const vb::Variant& indexOrName) { return Columns()->Item(indexOrName); }
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  int32_t SplitCount() const { return static_cast<int32_t>(splits_.size()); }
  SplitPtr Splits(int index);
  const FontPtr& Font() const { return font_; }
  float RowHeight() const { return rowHeight_; }
  void SetRowHeight(float v);
  int16_t CellTips() const { return cellTips_; }
  void SetCellTips(int16_t v) { cellTips_ = v; }
  int16_t MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(int16_t v) { multiSelect_ = v; }

  // Binding.
  const vb::ObjectPtr& DataSource() const { return dataSource_; }
  void SetDataSource(vb::ObjectPtr source);
  const std::string& DataMember() const { return dataMember_; }
  void SetDataMember(std::string member);
  // Binds a row source directly (hosts and tests without a data environment).
  void SetRowSource(std::shared_ptr<GridRowSource> source);
  const std::shared_ptr<GridRowSource>& RowSource() const { return source_; }
  bool Linked() const { return linked_; }
  void ReBind();
  void Refresh();
  void Close(bool repaint = true);
  void RefetchRow(const vb::Variant& bookmark);
  // Re-reads one column of the current row from the recordset (-1: every column).
  void RefreshCol(int col);

  // Rows and the current cell.
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  vb::Variant RowBookmark(int32_t row) const;
  vb::Variant Bookmark() const;
  void SetBookmark(const vb::Variant& bookmark);
  int32_t Row() const;
  void SetRow(int32_t row);
  int Col() const { return col_; }
  void SetCol(int col);
  int CurrentSplit() const { return split_; }
  void SetCurrentSplit(int split);
  bool AtBOF() const;
  bool AtEOF() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();

  // Edit buffer.
  bool EditActive() const { return editing_; }
  void SetEditActive(bool active);
  bool CurrentCellModified() const { return editing_ && cellModified_; }
  void SetCurrentCellModified(bool modified);
  bool DataChanged() const { return dataChanged_ || CurrentCellModified(); }
  void SetDataChanged(bool changed);
  std::string Text() const;
  void SetText(const std::string& text);
  int32_t SelStart() const;
  int32_t SelLength() const;
  void SetSelStart(int32_t start);
  void SetSelLength(int32_t length);
  void Update();
  const std::vector<DataSourceError>& DataSourceErrors() const { return dsErrors_; }
  const std::string& LastMessage() const { return lastMessage_; }

  // Selection.
  std::shared_ptr<ui::SelBookmarks> SelBookmarks() { return std::make_shared<ui::SelBookmarks>(this); }
  const std::vector<vb::Variant>& SelectedBookmarks() const { return selected_; }
  bool IsSelected(const vb::Variant& bookmark) const;

  // Hit tests.
  int16_t PointAt(float x, float y) const;
  int32_t RowContaining(float y) const;
  int ColContaining(float x) const;
  int SplitContaining(float x, float y) const;
  // Centre of a cell (for clicks); raises 9 when the cell is not shown. Row -1 is the header.
  std::pair<float, float> CellPoint(int32_t row, int col, int split = -1) const;
  // What a person does before clicking a cell out of view: the rows scroll until the row is in
  // view (row -1, the header, is always), and the split that shows the column (`split`, else the
  // current one first), when it lies beyond either edge, scrolls it to its left edge. A column no
  // split shows changes nothing.
  void ScrollIntoView(int32_t row, int col, int split = -1);
  // The first row in view (0 until a scroll); RowsInView the rows the height holds (at least 1).
  int32_t TopRow() const { return topRow_; }
  int32_t RowsInView() const;
  // Centre of a row's record selector; raises 5 when no split shows record selectors.
  std::pair<float, float> RecordSelectorPoint(int32_t row) const;

  // Cells by column index, for handlers called once per cell: the column whose DataField is exactly
  // `field` (-1 when none), its DataField, and a cell's value as Column.CellValue gives it.
  int ColumnOfField(std::string_view field) const;
  const std::string& DataFieldOf(int col) const;
  vb::Variant CellValue(const vb::Variant& bookmark, int col) const { return ValueAt(bookmark, col); }
  // The same value without a copy when it is the one read for a row other than the current one
  // (nullptr otherwise: CellValue then gives it, or raises).
  const vb::Variant* StoredCellValue(const vb::Variant& bookmark, int col) const;

  // Painting.
  StylePtr CellStyle(int split, int32_t row, int col);
  std::string RenderText();
  void RenderTo(std::string& out, int indent) const override;

  // Drag.
  void Drag(int16_t action = 1) { manualDrag_ = action == 1; }
  bool ManualDrag() const { return manualDrag_; }
  // Starts an OLE drag: fires OLEStartDrag; the drag then waits for CompleteDrag.
  void OLEDrag();
  const std::shared_ptr<DataObject>& PendingDrag() const { return pendingDrag_; }

  // User actions.
  bool ClickCell(int32_t row, int col, int16_t button = 1, int16_t shift = 0);
  bool ClickAt(float x, float y, int16_t button = 1, int16_t shift = 0);
  bool DoubleClick(float x, float y);
  bool DoubleClickCell(int32_t row, int col);
  void MoveMouse(float x, float y, int16_t button = 0, int16_t shift = 0);
  bool ClickRecordSelector(int32_t row, int16_t shift = 0);
  bool ClickHeader(int col, int split);
  bool ClickButton(int32_t row, int col);
  // Types text into a cell (moving there first); the edit stays active.
  bool TypeText(int32_t row, int col, const std::string& text);
  // Types and presses Enter.
  bool EnterText(int32_t row, int col, const std::string& text);
  bool ChooseItem(int32_t row, int col, int item);
  void SelectText(int32_t start, int32_t length);
  void PressKey(int16_t keyCode, int16_t shift = 0);
  // Replaces the selection with these rows, selected in this order.
  void SelectRows(const std::vector<int32_t>& rows);
  std::string HoverCell(int32_t row, int col);
  // The user starts dragging a cell: fires DragCell; true when a handler started an OLE drag.
  bool BeginCellDrag(int32_t row, int col);
  void CompleteDrag(int32_t effect);

  // Events.
  Event<int16_t&, int16_t&> KeyDown;
  Event<int16_t&, int16_t&> KeyUp;
  Event<int16_t, int16_t, float, float> MouseDown;
  Event<int16_t, int16_t, float, float> MouseUp;
  Event<int16_t, int16_t, float, float> MouseMove;
  Event<> Click;
  Event<> DblClick;
  Event<const vb::Variant&, int16_t> RowColChange;
  Event<int16_t> ButtonClick;
  Event<int16_t, int16_t, const vb::Variant&, int16_t, Style&> FetchCellStyle;
  Event<int16_t, int16_t, int32_t, std::string&, bool, Style&> FetchCellTips;
  Event<int16_t, int16_t, int16_t&> BeforeColEdit;
  Event<int16_t, vb::Variant&, int16_t&> BeforeColUpdate;
  Event<int16_t> AfterColUpdate;
  Event<int16_t> AfterColEdit;
  Event<int16_t, int16_t&> Error;
  Event<int16_t, vb::Variant&, int16_t> DragCell;
  Event<DataObject&, int32_t&> OLEStartDrag;
  Event<int32_t&> OLECompleteDrag;

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

 private:
  static std::span<const NamedProperty<Grid>> Properties();
  friend class Column;
  friend class Columns;
  friend class Split;
  friend class ui::SelBookmarks;

  struct SplitData {
    int16_t scrollBars = 3;
    bool recordSelectors = true;
    float size = 1;
    int16_t sizeMode = 0;
    int leftCol = -1;  // -1: not scrolled
    int selStart = -1, selEnd = -1;
    bool anchorRight = false;
    StylePtr style;
    std::vector<std::shared_ptr<Column::Data>> order;  // display order
  };

  int IndexOf(const Column::Data* data) const;
  int FieldOf(const Column::Data& data) const;
  int FindRow(const vb::Variant& bookmark) const;
  mutable size_t findHint_ = 0;  // the row FindRow found last
  void CheckSplit(int split) const;
  void CheckColumn(int col) const;
  void MoveColumn(int split, const std::shared_ptr<Column::Data>& data, int position);
  std::shared_ptr<Column::Data> InsertColumn(int index);
  void RemoveColumn(int index);

  void Resolve();
  void FetchRows();
  vb::Variant CachedValue(const vb::Variant& bookmark, int col) const;
  vb::Variant ValueAt(const vb::Variant& bookmark, int col) const;
  vb::Variant CurrentValue(int col) const;
  void SetCurrentValue(int col, const vb::Variant& v);
  std::string DisplayText(int col, const vb::Variant& v) const;

  // The core move; fires RowColChange. Returns false when a pending edit or row write refused it.
  bool MoveTo(const vb::Variant& bookmark, int col, bool offEnd = false, bool offStart = false);
  bool EndEdit(bool commit);
  bool CommitEdit();
  bool BeginEdit(int col, int16_t keyAscii);
  bool WriteRowByGrid();
  void WriteRow();
  void DiscardRow();
  bool GoToCell(int32_t row, int col);
  void ClearSelection() { selected_.clear(); }
  void ToggleSelected(const vb::Variant& bookmark);
  void DefaultKey(int16_t keyCode, int16_t shift);
  int NextVisible(int split, int col, int step) const;
  int EdgeVisible(int split, bool last) const;

  struct Layout {
    float left = 0, width = 0;
    float selectorWidth = 0;
    std::vector<std::pair<int, std::pair<float, float>>> cols;  // column index, (left, width)
  };
  std::vector<Layout> Geometry() const;

  std::vector<std::shared_ptr<Column::Data>> columns_;
  std::vector<SplitData> splits_;
  FontPtr font_;
  float rowHeight_ = 225;
  int32_t topRow_ = 0;  // the first row in view; the hit tests and cell points count from it
  int16_t cellTips_ = 0;
  int16_t multiSelect_ = 1;

  vb::ObjectPtr dataSource_;
  std::string dataMember_;
  std::shared_ptr<GridRowSource> source_;
  bool directSource_ = false;
  bool linked_ = false;
  std::vector<GridRow> rows_;
  std::vector<std::string> fields_;

  vb::Variant ownBookmark_ = vb::Null;  // current row while unlinked
  int offState_ = 0;                    // -1 before the first row, 1 after the last (unlinked)
  int col_ = -1;
  int split_ = 0;

  bool editing_ = false;
  int editCol_ = -1;
  vb::Variant editValue_;
  vb::Variant editOriginal_;
  bool cellModified_ = false;
  int32_t selStart_ = 0, selLength_ = 0;
  std::map<const Column::Data*, vb::Variant> pending_;  // changed cells of the current row
  vb::Variant pendingBookmark_ = vb::Null;
  bool dataChanged_ = false;
  std::vector<DataSourceError> dsErrors_;
  std::string lastMessage_;

  std::vector<vb::Variant> selected_;
  bool manualDrag_ = false;
  std::shared_ptr<DataObject> pendingDrag_;
};

using GridPtr = std::shared_ptr<Grid>;

}  // namespace ui
