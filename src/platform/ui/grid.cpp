/*
 * Keeps a data-bound grid as plain state: rows are copied from a row source, shown through columns
 * and splits, edited, and written back. Column, split and selection objects are thin views that
 * point at the grid, so two views of one column see the same settings. A typed value climbs
 * through three layers: CommitEdit moves the edit buffer into the pending values, and WriteRow
 * sends those to the source and reads the row again. MoveTo ends the edit and writes the changed
 * row before it moves, and a refusal in either step keeps the cursor where it was. Simulated
 * clicks and keys raise their events around these same steps.
 */
#include "platform/ui/grid.h"

#include <algorithm>
#include <cmath>

#include "platform/db/db_error.h"
#include "platform/vb/strings.h"
#include "platform/win/stored_text.h"

namespace ui {

// The settings of one column, shared by the grid's column list, the display order of the splits
// and the Column views handed out. Columns are recognised by the address of this object, not by
// name or index, so it must stay one object while columns are inserted, removed or reordered.
struct Column::Data {
  // What may differ from split to split. InsertColumn sizes the list to the number of splits, so a
  // split's number can index it directly.
  struct PerSplit {
    bool visible = true;
    float width = 1000;
    bool allowSizing = true;
    // Null until somebody asks for it; Column::Style and CellStyle then create it with the grid's
    // font of that moment.
    StylePtr style;
  };
  // Name of the source field that feeds the column. Empty means unbound: FieldOf gives -1, so the
  // column shows no source value and WriteRow leaves it out.
  std::string dataField;
  std::string caption;
  bool locked = false;
  int16_t alignment = 3;
  bool fetchStyle = false;
  bool button = false;
  vb::Variant buttonPicture;
  ValueItemsPtr valueItems = std::make_shared<ValueItems>();
  int32_t textLocale = 0;  // its texts are in the stored form of this locale (0: as they are)
  std::vector<PerSplit> per;
};

namespace {

// Recorded for a failed row write when the error's own number is not negative, so that the list of
// data source errors holds negative codes throughout.
constexpr int32_t kEFail = -2147467259;  // 0x80004005

[[noreturn]] void InvalidValue() { vb::Raise(380, "Invalid property value"); }
[[noreturn]] void NoCurrentRow() {
  vb::Raise(3021, "Either BOF or EOF is True, or the current record has been deleted");
}

// The row of `table` named `name` (without regard to case), or nullptr.
template <class T>
const NamedProperty<T>* FindProperty(std::span<const NamedProperty<T>> table, std::string_view name) {
  // A linear search in which the first match wins, so a name listed twice in a table would be
  // answered by its earlier row.
  for (const auto& p : table)
    if (SameName(name, p.name)) return &p;
  return nullptr;
}

// Reads a property by its row; false when no row can read it.
template <class T>
bool GetByName(std::span<const NamedProperty<T>> table, T& object, std::string_view name,
               std::span<const vb::Variant> args, vb::Variant& out) {
  // Returning false instead of raising lets the caller pass the name on to its base class, which
  // then decides whether the name is an error.
  const NamedProperty<T>* p = FindProperty(table, name);
  if (!p || !p->get) return false;
  out = p->get(object, args);
  return true;
}

// Sets a property by its row; false when no row can set it.
template <class T>
bool LetByName(std::span<const NamedProperty<T>> table, T& object, std::string_view name, const vb::Variant& value) {
  // A row with a null setter is a read-only property. It counts as not handled here, so the
  // assignment ends up in the base class's LetProperty.
  const NamedProperty<T>* p = FindProperty(table, name);
  if (!p || !p->let) return false;
  p->let(object, value);
  return true;
}

using Args = std::span<const vb::Variant>;
using NewValue = const vb::Variant&;

// Narrows to the 16-bit Integer of Visual Basic and raises Overflow rather than wrapping: 32767
// passes, while 32768 raises where a bare cast would give -32768.
int16_t ToInt16(const vb::Variant& v) {
  int32_t l = ToLong(v);
  if (l < -32768 || l > 32767) vb::Raise(vb::err::Overflow);
  return static_cast<int16_t>(l);
}

// Two bookmarks of a recordset (Doubles) compare without the Variant's general comparison.
bool EqualBookmarks(const vb::Variant& a, const vb::Variant& b) {
  if (a.Type() == vb::VarType::Double && b.Type() == vb::VarType::Double) return a.AsDouble() == b.AsDouble();
  return a == b;
}

// Null and Empty both stand for "no row" and count as the same bookmark, so a move from no row to
// no row is no row change. FindRow, by contrast, finds no row for either of them.
bool SameBookmark(const vb::Variant& a, const vb::Variant& b) {
  bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
  if (an || bn) return an && bn;
  return EqualBookmarks(a, b);
}

// Raises 450 for a missing argument instead of reading past the end of the span. Property and
// method handlers with a required argument go through this.
const vb::Variant& Arg(std::span<const vb::Variant> args, size_t i) {
  if (args.size() <= i) vb::Raise(450, "Wrong number of arguments or invalid property assignment");
  return args[i];
}

// UTF-8 helpers counting code points.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the sequence. For the bytes C3 A9, C3 shifted right by 5
    // is 6, so n is 2; the payload 3 is shifted left by 6 and joined with 0x29, giving 0xE9. A
    // byte that can start no sequence counts as one code point of its own value.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // The bound on the string's size stops a sequence that is cut off at the end from reading
    // beyond it; the bytes that are there still make one code point.
    for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

// The reverse of Decode. 0xE9 lies below 0x800 and becomes two bytes: 0xC0 | 3 = C3 and 0x80 |
// 0x29 = A9.
std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Caret and selection positions count code points, not bytes: a two-byte letter has length 1.
// Mixing these numbers with std::string offsets would cut characters in half.
int32_t Length(const std::string& s) { return static_cast<int32_t>(Decode(s).size()); }

// Null and Empty become empty text, and Booleans become the words "True" and "False".
// ValueItems::ValueOfText compares typed text with this same form, so a change here also changes
// which typed texts are recognised.
std::string CellText(const vb::Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return {};
  if (v.IsBoolean()) return v.AsBoolean() ? "True" : "False";
  return ToText(v);
}

// A cell's text on one line of the rendering.
std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Style, value items

Style::Style() : font_(std::make_shared<FontObject>()) {}

// A deep copy: the new style has its own font object and only the font's value is copied.
// CellStyle relies on this, since a handler that sets the font of one cell would otherwise change
// the whole column.
std::shared_ptr<Style> Style::Copy() const {
  auto s = std::make_shared<Style>();
  s->BackColor = BackColor;
  s->ForeColor = ForeColor;
  s->WrapText = WrapText;
  s->font_->Set(font_->Value());
  return s;
}

// One row for each property name, with a getter and a setter. Assigning Font copies the value into
// the existing font object, so whoever already holds that object sees the new font.
std::span<const NamedProperty<Style>> Style::Properties() {
  static const NamedProperty<Style> table[] = {
      {"BackColor", [](Style& s, Args) -> vb::Variant { return s.BackColor; },
       [](Style& s, NewValue v) { s.BackColor = ToLong(v); }},
      {"ForeColor", [](Style& s, Args) -> vb::Variant { return s.ForeColor; },
       [](Style& s, NewValue v) { s.ForeColor = ToLong(v); }},
      {"WrapText", [](Style& s, Args) -> vb::Variant { return s.WrapText; },
       [](Style& s, NewValue v) { s.WrapText = ToBool(v); }},
      {"Font", [](Style& s, Args) { return vb::Variant(s.font_); },
       [](Style& s, NewValue v) { s.font_->Set(FontFromVariant(v)); }},
  };
  return table;
}

// The table is asked first and the base class second, so a name in the table hides a base property
// of the same name. The other classes here follow the same pattern.
vb::Variant Style::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  vb::Variant out;
  if (GetByName(Properties(), *this, name, args, out)) return out;
  return vb::Object::GetProperty(name, args);
}

void Style::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (!LetByName(Properties(), *this, name, value)) vb::Object::LetProperty(name, value, args);
}

std::span<const NamedProperty<ValueItem>> ValueItem::Properties() {
  static const NamedProperty<ValueItem> table[] = {
      {"Value", [](ValueItem& i, Args) { return i.Value; }, [](ValueItem& i, NewValue v) { i.Value = v; }},
      {"DisplayValue", [](ValueItem& i, Args) { return i.DisplayValue; },
       [](ValueItem& i, NewValue v) { i.DisplayValue = v; }},
  };
  return table;
}

vb::Variant ValueItem::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  vb::Variant out;
  if (GetByName(Properties(), *this, name, args, out)) return out;
  return vb::Object::GetProperty(name, args);
}

void ValueItem::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (!LetByName(Properties(), *this, name, value)) vb::Object::LetProperty(name, value, args);
}

// Turns a stored value into what the cell shows. With Translate on and an item 1 shown as "Yes",
// the value 1 gives "Yes"; the value 2 gives "2", or empty text when Validate is on. Null and
// Empty match no item, even an item whose own value is Null or Empty.
std::string ValueItems::DisplayText(const vb::Variant& value) const {
  if (!Translate) return CellText(value);
  for (auto& item : Items)
    if (!value.IsNull() && !value.IsEmpty() && item.Value == value) return CellText(item.DisplayValue);
  // Only listed values can be chosen: one no item stands for (a font class's 0 for "no font")
  // names nothing.
  return Validate ? std::string() : CellText(value);
}

// The way back from typed text to a stored value. Display texts are tried first and without regard
// to case, so "yes" finds the item shown as "Yes"; then the items' own values are tried, exactly
// as written. Unknown text is returned as a string, or as nullopt with Validate on, which
// CommitEdit takes as a refusal.
std::optional<vb::Variant> ValueItems::ValueOfText(const std::string& text) const {
  if (Translate)
    for (auto& item : Items)
      if (SameName(CellText(item.DisplayValue), text)) return item.Value;
  for (auto& item : Items)
    if (CellText(item.Value) == text) return item.Value;
  if (Validate) return std::nullopt;
  return vb::Variant(text);
}

std::span<const NamedProperty<ValueItems>> ValueItems::Properties() {
  static const NamedProperty<ValueItems> table[] = {
      {"Presentation", [](ValueItems& i, Args) -> vb::Variant { return i.Presentation; },
       [](ValueItems& i, NewValue v) {
         // Checked before it is stored, so a refused number leaves the old presentation in force.
         // The combo box presentations also make ShowsButton true.
         int16_t p = ToInt16(v);
         if (p < 0 || p > 4) InvalidValue();
         i.Presentation = p;
       }},
      {"Translate", [](ValueItems& i, Args) -> vb::Variant { return i.Translate; },
       [](ValueItems& i, NewValue v) { i.Translate = ToBool(v); }},
      {"Validate", [](ValueItems& i, Args) -> vb::Variant { return i.Validate; },
       [](ValueItems& i, NewValue v) { i.Validate = ToBool(v); }},
      {"CycleOnClick", [](ValueItems& i, Args) -> vb::Variant { return i.CycleOnClick; },
       [](ValueItems& i, NewValue v) { i.CycleOnClick = ToBool(v); }},
      {"MaxComboItems", [](ValueItems& i, Args) -> vb::Variant { return i.MaxComboItems; },
       [](ValueItems& i, NewValue v) {
         int16_t m = ToInt16(v);
         if (m < 1) InvalidValue();
         i.MaxComboItems = m;
       }},
      {"Count", [](ValueItems& i, Args) -> vb::Variant { return i.Count(); }, nullptr},
      {"Item",
       [](ValueItems& i, Args args) {
         // Indexes count from 0. The caller gets a copy of the item, so setting a property on the
         // returned object does not change the list.
         int32_t n = ToLong(Arg(args, 0));
         if (n < 0 || n >= i.Count()) vb::Raise(vb::err::SubscriptOutOfRange);
         return vb::Variant(std::make_shared<ValueItem>(i.Items[static_cast<size_t>(n)]));
       },
       nullptr},
  };
  return table;
}

vb::Variant ValueItems::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  vb::Variant out;
  if (GetByName(Properties(), *this, name, args, out)) return out;
  return vb::Object::GetProperty(name, args);
}

void ValueItems::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (!LetByName(Properties(), *this, name, value)) vb::Object::LetProperty(name, value, args);
}

// Add stores a copy of the given item: the caller can reuse one ValueItem object, change it and
// add it again to get two different entries. An argument that is no ValueItem raises a type
// mismatch.
vb::Variant ValueItems::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "Add")) {
    std::span<const vb::Variant> a(args.data(), args.size());
    auto item = std::dynamic_pointer_cast<ValueItem>(Arg(a, 0).IsObject() ? Arg(a, 0).AsObject() : nullptr);
    if (!item) vb::Raise(vb::err::TypeMismatch);
    Items.push_back(*item);
    return {};
  }
  if (SameName(name, "Clear")) {
    Clear();
    return {};
  }
  if (SameName(name, "Remove")) {
    std::span<const vb::Variant> a(args.data(), args.size());
    // Later items move down by one, so a caller that removes several by index should go from the
    // highest to the lowest.
    int32_t i = ToLong(Arg(a, 0));
    if (i < 0 || i >= Count()) vb::Raise(vb::err::SubscriptOutOfRange);
    Items.erase(Items.begin() + i);
    return {};
  }
  return vb::Object::Invoke(name, args);
}

vb::Variant DataObject::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "SetData")) {
    SetData(args.empty() ? std::string() : ToText(args[0]));
    return {};
  }
  // An Empty Variant means that nothing was set; an empty string means that empty text was set.
  // HasText keeps the two apart.
  if (SameName(name, "GetData")) return HasText ? vb::Variant(Text) : vb::Variant();
  if (SameName(name, "Clear")) {
    Text.clear();
    HasText = false;
    return {};
  }
  return vb::Object::Invoke(name, args);
}

// ---------------------------------------------------------------------------------------------
// Column view

int Column::EffectiveSplit() const { return split_ >= 0 ? split_ : grid_->split_; }
// The index in the grid's column list, which is the same in all splits; Order gives the place on
// the screen. A view of a column that has been removed still has its data but gets -1 here.
int Column::ColIndex() const { return grid_->IndexOf(data_.get()); }
const std::string& Column::DataField() const { return data_->dataField; }
void Column::SetDataField(std::string v) { data_->dataField = std::move(v); }
const std::string& Column::Caption() const { return data_->caption; }
void Column::SetCaption(std::string v) { data_->caption = std::move(v); }
bool Column::Locked() const { return data_->locked; }
void Column::SetLocked(bool v) { data_->locked = v; }
int16_t Column::Alignment() const { return data_->alignment; }
// Checked before the assignment: a value outside 0 to 3 raises 380 and leaves the column
// unchanged.
void Column::SetAlignment(int16_t v) {
  if (v < 0 || v > 3) InvalidValue();
  data_->alignment = v;
}
bool Column::FetchStyle() const { return data_->fetchStyle; }
void Column::SetFetchStyle(bool v) { data_->fetchStyle = v; }
bool Column::Button() const { return data_->button; }
void Column::SetButton(bool v) { data_->button = v; }
const vb::Variant& Column::ButtonPicture() const { return data_->buttonPicture; }
void Column::SetButtonPicture(vb::Variant v) { data_->buttonPicture = std::move(v); }
// The combo box presentations show a button even when the Button property is off. ClickButton
// refuses a column for which this is false.
bool Column::ShowsButton() const {
  int16_t p = data_->valueItems->Presentation;
  return data_->button || p == kPresentationComboBox || p == kPresentationSortedComboBox;
}
ValueItems& Column::ValueItemsRef() const { return *data_->valueItems; }

// A view made without a split (split_ below 0) reads from the grid's current split, so its answer
// can change when the current split changes.
bool Column::Visible() const { return data_->per[static_cast<size_t>(EffectiveSplit())].visible; }
// Writing differs from reading: a view made without a split sets the value in all splits, a view
// of one split sets it there alone. Width, AllowSizing, Order and Style follow the same rule.
void Column::SetVisible(bool v) {
  for (size_t s = 0; s < data_->per.size(); ++s)
    if (split_ < 0 || static_cast<int>(s) == split_) data_->per[s].visible = v;
}
float Column::Width() const { return data_->per[static_cast<size_t>(EffectiveSplit())].width; }
void Column::SetWidth(float v) {
  // Zero is accepted, and such a column still counts as visible; the upper limit works out at
  // 491505.
  if (v < 0 || v > 32767 * 15.0f) InvalidValue();
  for (size_t s = 0; s < data_->per.size(); ++s)
    if (split_ < 0 || static_cast<int>(s) == split_) data_->per[s].width = v;
}
bool Column::AllowSizing() const { return data_->per[static_cast<size_t>(EffectiveSplit())].allowSizing; }
void Column::SetAllowSizing(bool v) {
  for (size_t s = 0; s < data_->per.size(); ++s)
    if (split_ < 0 || static_cast<int>(s) == split_) data_->per[s].allowSizing = v;
}
// Searches the display order of the split. With columns A, B, C shown as C, A, B, column A has
// Order 1 while its ColIndex stays 0. A column that was removed gives -1.
int Column::Order() const {
  auto& order = grid_->splits_[static_cast<size_t>(EffectiveSplit())].order;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == data_) return static_cast<int>(i);
  return -1;
}
// The position is checked against the number of columns before the first split is touched, so a
// bad value moves nothing.
void Column::SetOrder(int v) {
  if (v < 0 || v >= grid_->ColumnCount()) InvalidValue();
  for (int s = 0; s < grid_->SplitCount(); ++s)
    if (split_ < 0 || s == split_) grid_->MoveColumn(s, data_, v);
}
// Creates the style on first use with a copy of the grid's font. From then on the column has its
// own font, and a later change of the grid's font does not reach it.
StylePtr Column::Style() const {
  auto& per = data_->per[static_cast<size_t>(EffectiveSplit())];
  if (!per.style) {
    per.style = std::make_shared<ui::Style>();
    per.style->Font()->Set(grid_->font_->Value());
  }
  return per.style;
}
// The same style object is put into the splits that this view covers, not a copy. Through a view
// without a split, a later change to that object therefore shows in all of them.
void Column::SetStyle(StylePtr style) {
  for (size_t s = 0; s < data_->per.size(); ++s)
    if (split_ < 0 || static_cast<int>(s) == split_) data_->per[s].style = style;
}

// Zero means that the texts are taken as they are. With another locale, DisplayText converts
// stored text for showing and CommitEdit converts typed text back before it is stored.
int32_t Column::TextLocale() const { return data_->textLocale; }
void Column::SetTextLocale(int32_t lcid) { data_->textLocale = lcid; }

// Belongs to the grid's current row, not to a row of the view's own. An open edit of this column
// answers first, then its pending value, then the cached row.
vb::Variant Column::Value() const { return grid_->CurrentValue(ColIndex()); }
// While this column is being edited the value goes into the edit buffer; otherwise it becomes a
// pending value that reaches the source with the next row write. Without a current row it raises
// 3021.
void Column::SetValue(const vb::Variant& v) { grid_->SetCurrentValue(ColIndex(), v); }
// During an edit of this column the buffer is shown as typed, without translation through the
// value items, because the buffer already holds display text.
std::string Column::Text() const {
  int c = ColIndex();
  if (grid_->editing_ && grid_->editCol_ == c) return CellText(grid_->editValue_);
  return grid_->DisplayText(c, grid_->CurrentValue(c));
}
// For the current row this includes unsaved changes; for other rows it is the cached value. A
// bookmark that is not among the fetched rows raises 3021.
vb::Variant Column::CellValue(const vb::Variant& bookmark) const { return grid_->ValueAt(bookmark, ColIndex()); }
std::string Column::CellText(const vb::Variant& bookmark) const {
  int c = ColIndex();
  return grid_->DisplayText(c, grid_->ValueAt(bookmark, c));
}
void Column::Refresh() { grid_->RefreshCol(ColIndex()); }

std::span<const NamedProperty<Column>> Column::Properties() {
  static const NamedProperty<Column> table[] = {
      {"DataField", [](Column& c, Args) -> vb::Variant { return c.DataField(); },
       [](Column& c, NewValue v) { c.SetDataField(ToText(v)); }},
      {"Caption", [](Column& c, Args) -> vb::Variant { return c.Caption(); },
       [](Column& c, NewValue v) { c.SetCaption(ToText(v)); }},
      {"Name", [](Column& c, Args) -> vb::Variant { return c.DataField().empty() ? c.Caption() : c.DataField(); },
       nullptr},
      {"Locked", [](Column& c, Args) -> vb::Variant { return c.Locked(); },
       [](Column& c, NewValue v) { c.SetLocked(ToBool(v)); }},
      {"Alignment", [](Column& c, Args) -> vb::Variant { return c.Alignment(); },
       [](Column& c, NewValue v) { c.SetAlignment(ToInt16(v)); }},
      {"HorizontalAlignment", [](Column& c, Args) -> vb::Variant { return c.Alignment(); },
       [](Column& c, NewValue v) { c.SetAlignment(ToInt16(v)); }},
      {"FetchStyle", [](Column& c, Args) -> vb::Variant { return c.FetchStyle(); },
       [](Column& c, NewValue v) { c.SetFetchStyle(ToBool(v)); }},
      {"Button", [](Column& c, Args) -> vb::Variant { return c.Button(); },
       [](Column& c, NewValue v) { c.SetButton(ToBool(v)); }},
      {"ButtonPicture", [](Column& c, Args) { return c.ButtonPicture(); },
       [](Column& c, NewValue v) { c.SetButtonPicture(v); }},
      {"ValueItems", [](Column& c, Args) { return vb::Variant(c.data_->valueItems); }, nullptr},
      {"Visible", [](Column& c, Args) -> vb::Variant { return c.Visible(); },
       [](Column& c, NewValue v) { c.SetVisible(ToBool(v)); }},
      {"Width", [](Column& c, Args) -> vb::Variant { return c.Width(); },
       [](Column& c, NewValue v) { c.SetWidth(static_cast<float>(ToDouble(v))); }},
      {"AllowSizing", [](Column& c, Args) -> vb::Variant { return c.AllowSizing(); },
       [](Column& c, NewValue v) { c.SetAllowSizing(ToBool(v)); }},
      {"Order", [](Column& c, Args) -> vb::Variant { return static_cast<int16_t>(c.Order()); },
       [](Column& c, NewValue v) { c.SetOrder(ToInt16(v)); }},
      {"Style", [](Column& c, Args) { return vb::Variant(c.Style()); },
       [](Column& c, NewValue v) {
         // The type is tested in two steps, first that the Variant holds an object and then that
         // the object is a style, and both failures give the same type mismatch. A font or another
         // object is not converted.
         if (!v.IsObject()) vb::Raise(vb::err::TypeMismatch);
         auto style = std::dynamic_pointer_cast<ui::Style>(v.AsObject());
         if (!style) vb::Raise(vb::err::TypeMismatch);
         c.SetStyle(style);
       }},
      {"ColIndex", [](Column& c, Args) -> vb::Variant { return static_cast<int16_t>(c.ColIndex()); }, nullptr},
      {"Value", [](Column& c, Args) { return c.Value(); }, [](Column& c, NewValue v) { c.SetValue(v); }},
      {"Text", [](Column& c, Args) -> vb::Variant { return c.Text(); },
       [](Column& c, NewValue v) { c.SetValue(vb::Variant(ToText(v))); }},
      {"CellValue", [](Column& c, Args args) { return c.CellValue(Arg(args, 0)); }, nullptr},
      {"CellText", [](Column& c, Args args) -> vb::Variant { return c.CellText(Arg(args, 0)); }, nullptr},
  };
  return table;
}

vb::Variant Column::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  vb::Variant out;
  if (GetByName(Properties(), *this, name, args, out)) return out;
  return vb::Object::GetProperty(name, args);
}

void Column::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (!LetByName(Properties(), *this, name, value)) vb::Object::LetProperty(name, value, args);
}

vb::Variant Column::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "Refresh")) {
    Refresh();
    return {};
  }
  return vb::Object::Invoke(name, args);
}

// ---------------------------------------------------------------------------------------------
// Collections and splits

int32_t Columns::Count() const { return grid_->ColumnCount(); }

// Makes a new view on each call. Two calls for one column give different objects over the same
// data, so views must not be compared by pointer.
ColumnPtr Columns::Item(int index) const {
  grid_->CheckColumn(index);
  return std::make_shared<Column>(grid_, grid_->columns_[static_cast<size_t>(index)], split_);
}

// A string is taken as a name, even when it consists of digits. Data fields of all columns are
// tried before any caption, so with a field "Name" in column 3 and a caption "Name" in column 0,
// the result is column 3. An unknown name raises "subscript out of range".
ColumnPtr Columns::Item(const vb::Variant& indexOrName) const {
  if (indexOrName.IsString()) {
    const std::string& n = indexOrName.AsString();
    for (auto& c : grid_->columns_)
      if (!c->dataField.empty() && SameName(c->dataField, n)) return std::make_shared<Column>(grid_, c, split_);
    for (auto& c : grid_->columns_)
      if (SameName(c->caption, n)) return std::make_shared<Column>(grid_, c, split_);
    vb::Raise(vb::err::SubscriptOutOfRange);
  }
  return Item(ToLong(indexOrName));
}

// The index may equal the count, which appends. The new column enters all splits, although the
// returned view belongs to the split of this collection.
ColumnPtr Columns::Add(int index) {
  auto data = grid_->InsertColumn(index);
  return std::make_shared<Column>(grid_, data, split_);
}

void Columns::Remove(int index) { grid_->RemoveColumn(index); }

vb::Variant Columns::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Count")) return Count();
  if (SameName(name, "Item")) return vb::Variant(Item(Arg(args, 0)));
  return vb::Object::GetProperty(name, args);
}

vb::Variant Columns::Invoke(std::string_view name, std::span<vb::Variant> args) {
  std::span<const vb::Variant> a(args.data(), args.size());
  if (SameName(name, "Add")) return vb::Variant(Add(ToLong(Arg(a, 0))));
  if (SameName(name, "Remove")) {
    Remove(ToLong(Arg(a, 0)));
    return {};
  }
  if (SameName(name, "Item")) return vb::Variant(Item(Arg(a, 0)));
  return vb::Object::Invoke(name, args);
}

// Looks the split's state up in the grid at each use. The view stores an index and no reference to
// the state, so resizing the list of splits leaves no dangling reference in it.
#define SPLIT (grid_->splits_[static_cast<size_t>(index_)])
ColumnPtr Split::ColumnAtPosition(int position) const {
  // Here the number is a place in the display order, not a column index; hidden columns count as
  // places too.
  if (position < 0 || position >= static_cast<int>(SPLIT.order.size())) vb::Raise(vb::err::SubscriptOutOfRange);
  return std::make_shared<ui::Column>(grid_, SPLIT.order[static_cast<size_t>(position)], index_);
}
int16_t Split::ScrollBars() const { return SPLIT.scrollBars; }
void Split::SetScrollBars(int16_t v) {
  if (v < 0 || v > 4) InvalidValue();
  SPLIT.scrollBars = v;
}
bool Split::RecordSelectors() const { return SPLIT.recordSelectors; }
void Split::SetRecordSelectors(bool v) { SPLIT.recordSelectors = v; }
float Split::Size() const { return SPLIT.size; }
// The meaning depends on SizeMode: a weight for mode 0, a width for mode 1 and a number of columns
// for mode 2. Geometry does the reading, so changing the mode alone gives the old number a new
// meaning.
void Split::SetSize(float v) {
  if (v < 0) InvalidValue();
  SPLIT.size = v;
}
int16_t Split::SizeMode() const { return SPLIT.sizeMode; }
void Split::SetSizeMode(int16_t v) {
  if (v < 0 || v > 2) InvalidValue();
  SPLIT.sizeMode = v;
}
// A stored -1 means that nobody has scrolled the split. The first visible column in display order
// is reported then, or column 0 when the split shows none, or -1 for a grid without columns.
int Split::LeftCol() const {
  if (SPLIT.leftCol >= 0) return SPLIT.leftCol;
  for (auto& d : SPLIT.order)
    if (d->per[static_cast<size_t>(index_)].visible) return grid_->IndexOf(d.get());
  return grid_->ColumnCount() > 0 ? 0 : -1;
}
void Split::SetLeftCol(int v) {
  grid_->CheckColumn(v);
  SPLIT.leftCol = v;
}
int Split::SelStartCol() const { return SPLIT.selStart; }
int Split::SelEndCol() const { return SPLIT.selEnd; }
// Keeps the selected range in order. With 1 to 3 selected, a start of 5 moves the end to 5 as
// well; -1 clears both ends.
void Split::SetSelStartCol(int v) {
  if (v < -1 || v >= grid_->ColumnCount()) InvalidValue();
  SPLIT.selStart = v;
  if (v < 0 || SPLIT.selEnd < v) SPLIT.selEnd = v;
}
// The mirror of SetSelStartCol: with 4 to 6 selected, an end of 2 pulls the start back to 2. If
// nothing was selected, the range becomes the one column.
void Split::SetSelEndCol(int v) {
  if (v < -1 || v >= grid_->ColumnCount()) InvalidValue();
  SPLIT.selEnd = v;
  if (v < 0 || SPLIT.selStart < 0 || SPLIT.selStart > v) SPLIT.selStart = v;
}
bool Split::AnchorRightColumn() const { return SPLIT.anchorRight; }
void Split::SetAnchorRightColumn(bool v) { SPLIT.anchorRight = v; }
StylePtr Split::Style() const { return SPLIT.style; }
#undef SPLIT

std::span<const NamedProperty<Split>> Split::Properties() {
  static const NamedProperty<Split> table[] = {
      {"Columns",
       [](Split& s, Args args) {
         // An argument after Columns is a shorthand for Item, so Columns("Name") and
         // Columns.Item("Name") give the same column.
         if (args.empty()) return vb::Variant(s.Columns());
         return vb::Variant(s.Columns()->Item(args[0]));
       },
       nullptr},
      {"ScrollBars", [](Split& s, Args) -> vb::Variant { return s.ScrollBars(); },
       [](Split& s, NewValue v) { s.SetScrollBars(ToInt16(v)); }},
      {"RecordSelectors", [](Split& s, Args) -> vb::Variant { return s.RecordSelectors(); },
       [](Split& s, NewValue v) { s.SetRecordSelectors(ToBool(v)); }},
      {"Size", [](Split& s, Args) -> vb::Variant { return s.Size(); },
       [](Split& s, NewValue v) { s.SetSize(static_cast<float>(ToDouble(v))); }},
      {"SizeMode", [](Split& s, Args) -> vb::Variant { return s.SizeMode(); },
       [](Split& s, NewValue v) { s.SetSizeMode(ToInt16(v)); }},
      {"LeftCol", [](Split& s, Args) -> vb::Variant { return static_cast<int16_t>(s.LeftCol()); },
       [](Split& s, NewValue v) { s.SetLeftCol(ToLong(v)); }},
      {"SelStartCol", [](Split& s, Args) -> vb::Variant { return static_cast<int16_t>(s.SelStartCol()); },
       [](Split& s, NewValue v) { s.SetSelStartCol(ToLong(v)); }},
      {"SelEndCol", [](Split& s, Args) -> vb::Variant { return static_cast<int16_t>(s.SelEndCol()); },
       [](Split& s, NewValue v) { s.SetSelEndCol(ToLong(v)); }},
      {"AnchorRightColumn", [](Split& s, Args) -> vb::Variant { return s.AnchorRightColumn(); },
       [](Split& s, NewValue v) { s.SetAnchorRightColumn(ToBool(v)); }},
      {"Style", [](Split& s, Args) { return vb::Variant(s.Style()); }, nullptr},
      {"Index", [](Split& s, Args) -> vb::Variant { return static_cast<int16_t>(s.index_); }, nullptr},
  };
  return table;
}

vb::Variant Split::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  vb::Variant out;
  if (GetByName(Properties(), *this, name, args, out)) return out;
  return vb::Object::GetProperty(name, args);
}

void Split::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (!LetByName(Properties(), *this, name, value)) vb::Object::LetProperty(name, value, args);
}

// The list lives in the grid, so a click on a record selector and a call through this object
// change the same selection.
int32_t SelBookmarks::Count() const { return static_cast<int32_t>(grid_->selected_.size()); }
vb::Variant SelBookmarks::Item(int32_t index) const {
  if (index < 0 || index >= Count()) vb::Raise(vb::err::SubscriptOutOfRange);
  return grid_->selected_[static_cast<size_t>(index)];
}
// Null and Empty name no row and raise an error. A bookmark that is already selected is passed
// over silently, so the count grows by one at most.
void SelBookmarks::Add(const vb::Variant& bookmark) {
  if (bookmark.IsNull() || bookmark.IsEmpty()) vb::Raise(vb::err::InvalidProcedureCall);
  if (!grid_->IsSelected(bookmark)) grid_->selected_.push_back(bookmark);
}
void SelBookmarks::Remove(int32_t index) {
  if (index < 0 || index >= Count()) vb::Raise(vb::err::SubscriptOutOfRange);
  grid_->selected_.erase(grid_->selected_.begin() + index);
}
vb::Variant SelBookmarks::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Count")) return Count();
  if (SameName(name, "Item")) return Item(ToLong(Arg(args, 0)));
  return vb::Object::GetProperty(name, args);
}
vb::Variant SelBookmarks::Invoke(std::string_view name, std::span<vb::Variant> args) {
  std::span<const vb::Variant> a(args.data(), args.size());
  if (SameName(name, "Add")) {
    Add(Arg(a, 0));
    return {};
  }
  if (SameName(name, "Remove")) {
    Remove(ToLong(Arg(a, 0)));
    return {};
  }
  if (SameName(name, "Item")) return Item(ToLong(Arg(a, 0)));
  return vb::Object::Invoke(name, args);
}

// ---------------------------------------------------------------------------------------------
// Grid: structure

Grid::Grid(std::string name, int splits) : Widget("TDBGrid", std::move(name)), font_(std::make_shared<FontObject>()) {
  // At least one split must exist, because the current split is used as an index without a further
  // check in many places.
  if (splits < 1) splits = 1;
  splits_.resize(static_cast<size_t>(splits));
  for (size_t i = 0; i < splits_.size(); ++i) {
    auto& s = splits_[i];
    s.style = std::make_shared<Style>();
    // As designed: a fixed left split of the name column with record selectors, the rest scrolling.
    bool first = i == 0 && splits_.size() > 1;
    s.recordSelectors = i == 0;
    s.sizeMode = first ? 1 : 0;
    // A first split of fixed width is used only when there are several; a single split gets weight
    // 1 and so fills the whole grid.
    s.size = first ? 3240.0f : 1.0f;
    s.scrollBars = first ? 0 : 3;
  }
  Move(0, 0, 9000, 4500);
}

Grid::~Grid() = default;

SplitPtr Grid::Splits(int index) {
  CheckSplit(index);
  return std::make_shared<Split>(this, index);
}

// Written as "not greater than zero" so that a NaN is refused too. Hit tests and paging divide by
// this height, so zero must not get in.
void Grid::SetRowHeight(float v) {
  if (!(v > 0)) InvalidValue();
  rowHeight_ = v;
}

void Grid::CheckSplit(int split) const {
  if (split < 0 || split >= SplitCount()) vb::Raise(vb::err::SubscriptOutOfRange);
}

void Grid::CheckColumn(int col) const {
  if (col < 0 || col >= ColumnCount()) vb::Raise(vb::err::SubscriptOutOfRange);
}

// Compares addresses. A pointer to a removed column is not found and gives -1, which callers use
// as "no longer in the grid".
int Grid::IndexOf(const Column::Data* data) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].get() == data) return static_cast<int>(i);
  return -1;
}

// Resolved by name at each call because the field list is replaced with each fetch from an open
// source. Reordering the fields of a query therefore needs no change in the columns; a field that
// disappeared gives -1.
int Grid::FieldOf(const Column::Data& data) const {
  if (data.dataField.empty()) return -1;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameName(fields_[i], data.dataField)) return static_cast<int>(i);
  return -1;
}

// Takes the column out first and then inserts it, so the position is the final one. In A B C D,
// moving A to 2 leaves B C D and then gives B C A D. Column indexes are untouched.
void Grid::MoveColumn(int split, const std::shared_ptr<Column::Data>& data, int position) {
  auto& order = splits_[static_cast<size_t>(split)].order;
  auto it = std::find(order.begin(), order.end(), data);
  if (it == order.end()) return;
  order.erase(it);
  // The list is one shorter after the erase, so the last allowed place is its new end.
  position = std::clamp(position, 0, static_cast<int>(order.size()));
  order.insert(order.begin() + position, data);
}

// Also keeps what refers to columns by index in step: the scroll position of the splits and the
// current column move up by one when they lie at or after the new column. With column 2 current,
// an insert at 1 makes the same column number 3.
std::shared_ptr<Column::Data> Grid::InsertColumn(int index) {
  if (index < 0 || index > ColumnCount()) vb::Raise(vb::err::SubscriptOutOfRange);
  auto data = std::make_shared<Column::Data>();
  data->per.resize(splits_.size());
  columns_.insert(columns_.begin() + index, data);
  for (auto& s : splits_) {
    // A split whose columns were rearranged still gets the new one at the place equal to its
    // index, which need not be next to the same neighbours as in the column list.
    int pos = std::min(index, static_cast<int>(s.order.size()));
    s.order.insert(s.order.begin() + pos, data);
    // An automatic scroll position is -1 and thus below any valid index, so it stays automatic.
    if (s.leftCol >= index) ++s.leftCol;
  }
  if (col_ >= index) ++col_;
  // The first column of a grid without a current column becomes the current one.
  if (col_ < 0) col_ = 0;
  return data;
}

void Grid::RemoveColumn(int index) {
  CheckColumn(index);
  // The edit is dropped, not committed, while the index still means this column. Its typed text is
  // lost and no update event is raised.
  if (editing_ && editCol_ == index) EndEdit(false);
  auto data = columns_[static_cast<size_t>(index)];
  // Pending values are keyed by the raw address of the column data. Left in place, the key would
  // outlive the column, and WriteRow would later read through it.
  pending_.erase(data.get());
  columns_.erase(columns_.begin() + index);
  for (auto& s : splits_) {
    std::erase(s.order, data);
    if (s.leftCol == index)
      s.leftCol = -1;
    else if (s.leftCol > index)
      --s.leftCol;
    s.selStart = s.selEnd = -1;
  }
  if (editing_ && editCol_ > index) --editCol_;
  // With columns 0 to 3 and column 3 current, removing 1 makes it 2, which is the same column.
  // Removing the current column itself makes its right neighbour current, or the left one if it
  // was the last.
  if (col_ > index || col_ >= ColumnCount()) --col_;
  if (ColumnCount() == 0) col_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Binding

void Grid::SetDataSource(vb::ObjectPtr source) {
  dataSource_ = std::move(source);
  directSource_ = false;
  ReBind();
}

// Takes effect at once when a data source is set, and otherwise waits for one. A row source set
// directly does not use the member name.
void Grid::SetDataMember(std::string member) {
  dataMember_ = std::move(member);
  if (!directSource_ && dataSource_) ReBind();
}

// Marks the source as given directly, so Resolve keeps it as it is instead of deriving one from
// the data source object.
void Grid::SetRowSource(std::shared_ptr<GridRowSource> source) {
  source_ = std::move(source);
  directSource_ = true;
  ReBind();
}

// Finds the rows behind the data source. The object itself is tried first, as a row source or an
// adapted recordset; only then is the member used, so "Orders" reads the property "rsOrders". When
// neither works the grid is left without a source and no error is raised.
void Grid::Resolve() {
  if (directSource_) return;
  source_.reset();
  if (!dataSource_) return;
  auto adapt = [](const vb::ObjectPtr& o) -> std::shared_ptr<GridRowSource> {
    if (!o) return nullptr;
    if (auto direct = std::dynamic_pointer_cast<GridRowSource>(o)) return direct;
    return AdaptRecordset(o);
  };
  source_ = adapt(dataSource_);
  if (source_ || dataMember_.empty()) return;
  vb::Variant rs;
  try {
    rs = dataSource_->GetProperty("rs" + dataMember_);
  } catch (const vb::Error&) {
    return;
  }
  if (rs.IsObject()) source_ = adapt(rs.AsObject());
}

// Copies the rows, so later changes in the source stay unseen until the next fetch. A source that
// is closed leaves no rows, while the field names of the last fetch remain.
void Grid::FetchRows() {
  if (source_ && source_->IsOpen()) {
    fields_ = source_->FieldNames();
    rows_ = source_->Fetch();
  } else {
    rows_.clear();
  }
  // Drops selected bookmarks whose row is gone, so that the selection refers to fetched rows. This
  // must come after the new rows are in place, since FindRow searches them.
  std::erase_if(selected_, [this](const vb::Variant& bm) { return FindRow(bm) < 0; });
}

// Starts afresh: an open edit and unsaved values are thrown away without being written and without
// events. They have to go before the new source is resolved, since their bookmarks belong to the
// old one. Call Update first when the changes are wanted.
void Grid::ReBind() {
  editing_ = false;
  cellModified_ = false;
  pending_.clear();
  dataChanged_ = false;
  pendingBookmark_ = vb::Null;
  selected_.clear();
  Resolve();
  linked_ = source_ != nullptr;
  FetchRows();
  ownBookmark_ = vb::Null;
  offState_ = 0;
}

// Fetches the rows again but, unlike ReBind, keeps pending values and an open edit. Does nothing
// after Close.
void Grid::Refresh() {
  if (!linked_) return;
  vb::Variant keep = Bookmark();
  FetchRows();
  // If the current row has disappeared, the source is moved to the first row. This goes straight
  // to the source, so RowColChange is not raised.
  if (!keep.IsNull() && FindRow(keep) < 0 && !rows_.empty() && source_) source_->MoveTo(rows_.front().bookmark);
}

// Cuts the link to the source. Without repainting, the fetched rows stay and can still be walked
// through, with the position kept in the grid from then on; a second call with repainting removes
// them.
void Grid::Close(bool repaint) {
  if (!linked_) {
    if (repaint) rows_.clear();
    return;
  }
  // Must run before the link is cut, because Bookmark asks the source only while linked and would
  // afterwards return the old own bookmark.
  ownBookmark_ = Bookmark();
  offState_ = ownBookmark_.IsNull() ? 1 : 0;
  linked_ = false;
  if (repaint) rows_.clear();
}

void Grid::RefetchRow(const vb::Variant& bookmark) {
  int r = FindRow(bookmark);
  if (r < 0 || !source_ || !source_->IsOpen()) return;
  rows_[static_cast<size_t>(r)].values = source_->RowValues(bookmark);
  // Unsaved values belong to the current row, so re-reading that row drops them; re-reading
  // another row leaves them alone. An edit that is still open is not ended.
  if (SameBookmark(bookmark, Bookmark())) {
    pending_.clear();
    dataChanged_ = false;
  }
}

// Reads one field of the current row again, or with -1 does so for each column. Pending values are
// kept and still hide the fresh value. An unbound column or a missing row is no error.
void Grid::RefreshCol(int col) {
  if (col == -1) {
    for (int c = 0; c < ColumnCount(); ++c) RefreshCol(c);
    return;
  }
  CheckColumn(col);
  vb::Variant bm = Bookmark();
  int r = FindRow(bm);
  int f = FieldOf(*columns_[static_cast<size_t>(col)]);
  if (r < 0 || f < 0 || !source_ || !source_->IsOpen()) return;
  auto values = source_->RowValues(bm);
  if (f < static_cast<int>(values.size()))
    rows_[static_cast<size_t>(r)].values[static_cast<size_t>(f)] = values[static_cast<size_t>(f)];
}

// ---------------------------------------------------------------------------------------------
// Rows and values

int Grid::FindRow(const vb::Variant& bookmark) const {
  if (bookmark.IsNull() || bookmark.IsEmpty()) return -1;
  // Painting and handlers ask for the same row, or the next, many times in a row.
  for (size_t i : {findHint_, findHint_ + 1})
    if (i < rows_.size() && EqualBookmarks(rows_[i].bookmark, bookmark)) return static_cast<int>(findHint_ = i);
  // The full search also sets the hint, so going down the rows one after another costs one or two
  // comparisons each. A stale hint after a new fetch does no harm, since the index and the
  // bookmark are both checked before it is used.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (EqualBookmarks(rows_[i].bookmark, bookmark)) return static_cast<int>(findHint_ = i);
  return -1;
}

// Also serves as the range check for row numbers: several methods call it and ignore the result,
// so that a bad row raises before they change anything.
vb::Variant Grid::RowBookmark(int32_t row) const {
  if (row < 0 || row >= RowCount()) vb::Raise(vb::err::SubscriptOutOfRange);
  return rows_[static_cast<size_t>(row)].bookmark;
}

// While linked, the source's own position is the truth, so code that moves the recordset moves the
// grid's current row too. After Close the grid's own copy answers.
vb::Variant Grid::Bookmark() const {
  if (linked_ && source_) return source_->CurrentBookmark();
  return ownBookmark_;
}

// Gives -1 when the position is off the rows or on a record that was not fetched.
int32_t Grid::Row() const { return FindRow(Bookmark()); }

// A grid without rows is at both ends at once. After Close, offState_ tells on which side the
// missing bookmark lies: below 0 is before the first row, otherwise after the last.
bool Grid::AtBOF() const {
  if (linked_ && source_) return source_->AtBOF() || rows_.empty();
  return rows_.empty() || (ownBookmark_.IsNull() && offState_ < 0);
}

bool Grid::AtEOF() const {
  if (linked_ && source_) return source_->AtEOF() || rows_.empty();
  return rows_.empty() || (ownBookmark_.IsNull() && offState_ >= 0);
}

bool Grid::IsSelected(const vb::Variant& bookmark) const {
  for (auto& b : selected_)
    if (SameBookmark(b, bookmark)) return true;
  return false;
}

// Reads the fetched copy and ignores edits and pending values. A missing row or field gives Empty
// instead of an error; ValueAt is the version that raises for an unknown row.
vb::Variant Grid::CachedValue(const vb::Variant& bookmark, int col) const {
  int r = FindRow(bookmark);
  if (r < 0) return {};
  int f = FieldOf(*columns_[static_cast<size_t>(col)]);
  auto& values = rows_[static_cast<size_t>(r)].values;
  if (f < 0 || f >= static_cast<int>(values.size())) return {};
  return values[static_cast<size_t>(f)];
}

vb::Variant Grid::ValueAt(const vb::Variant& bookmark, int col) const {
  CheckColumn(col);
  if (SameBookmark(bookmark, Bookmark())) return CurrentValue(col);
  const int r = FindRow(bookmark);
  if (r < 0) NoCurrentRow();
  const int f = FieldOf(*columns_[static_cast<size_t>(col)]);
  const auto& values = rows_[static_cast<size_t>(r)].values;
  if (f < 0 || f >= static_cast<int>(values.size())) return {};
  return values[static_cast<size_t>(f)];
}

const vb::Variant* Grid::StoredCellValue(const vb::Variant& bookmark, int col) const {
  CheckColumn(col);
  // The returned pointer reaches into the cached rows and becomes invalid when they are fetched
  // again. For the current row nullptr sends the caller to the slower path, which knows about
  // unsaved changes.
  if (SameBookmark(bookmark, Bookmark())) return nullptr;  // edits and pending values belong to it
  const int r = FindRow(bookmark);
  if (r < 0) return nullptr;
  const int f = FieldOf(*columns_[static_cast<size_t>(col)]);
  const auto& values = rows_[static_cast<size_t>(r)].values;
  if (f < 0 || f >= static_cast<int>(values.size())) return nullptr;
  return &values[static_cast<size_t>(f)];
}

// The order of the layers matters: the open edit is newer than the pending value, and the pending
// value newer than the cached one. Reversing them would show old data while somebody is typing.
vb::Variant Grid::CurrentValue(int col) const {
  CheckColumn(col);
  if (editing_ && editCol_ == col) return editValue_;
  auto it = pending_.find(columns_[static_cast<size_t>(col)].get());
  if (it != pending_.end()) return it->second;
  return CachedValue(Bookmark(), col);
}

// Within the edited cell this acts like typing: the buffer changes, the caret goes to the end and
// the checks run when the edit is committed. Outside an edit the value becomes pending directly,
// without the column update events.
void Grid::SetCurrentValue(int col, const vb::Variant& v) {
  CheckColumn(col);
  if (editing_ && editCol_ == col) {
    editValue_ = v;
    cellModified_ = true;
    int32_t n = Length(CellText(v));
    selStart_ = n;
    selLength_ = 0;
    return;
  }
  vb::Variant bm = Bookmark();
  if (FindRow(bm) < 0) NoCurrentRow();
  pending_[columns_[static_cast<size_t>(col)].get()] = v;
  // Remembers which row the change belongs to, so that WriteRow writes there even if the recordset
  // has been moved in the meantime.
  pendingBookmark_ = bm;
  dataChanged_ = true;
}

// Value items first, then the conversion from the stored form, so display texts of the items are
// converted as well. A negative column gives empty text, which covers a removed column.
std::string Grid::DisplayText(int col, const vb::Variant& v) const {
  if (col < 0) return {};
  const Column::Data& data = *columns_[static_cast<size_t>(col)];
  std::string text = data.valueItems->DisplayText(v);
  if (data.textLocale == 0) return text;
  return win::StoredToUnicode(text, static_cast<win::LCID>(data.textLocale), win::NoCodePage::KeepText);
}

// ---------------------------------------------------------------------------------------------
// Moving

bool Grid::MoveTo(const vb::Variant& bookmark, int col, bool offEnd, bool offStart) {
  vb::Variant last = Bookmark();
  int lastCol = col_;
  bool off = offEnd || offStart;
  // Leaving the rows counts as a change when there is a current row, or when the position is off
  // the other end. Already past the last row, another move past the end changes nothing and raises
  // no event.
  bool rowChanges = off ? !last.IsNull() || (offEnd ? !AtEOF() : !AtBOF()) : !SameBookmark(bookmark, last);
  if (!rowChanges && col == col_) return true;
  // Rows of a recordset closed underneath are shown until the next ReBind, but cannot be entered.
  if (rowChanges && linked_ && source_ && !source_->IsOpen()) return false;
  // The edit must end before the row is written, because committing it adds its value to the
  // pending ones. If the write is then refused, the edit is over but its value stays pending, and
  // the position is unchanged.
  if (editing_ && !EndEdit(true)) return false;
  if (rowChanges && dataChanged_ && !WriteRowByGrid()) return false;
  if (rowChanges) {
    if (linked_ && source_) {
      if (off)
        source_->MoveOff(offEnd);
      else
        source_->MoveTo(bookmark);
    } else {
      ownBookmark_ = off ? vb::Variant(vb::Null) : bookmark;
      offState_ = offEnd ? 1 : offStart ? -1 : 0;
    }
  }
  // The column is set before the event, so a handler sees the new cell through the grid and the
  // old one through the arguments. The event also comes when only the column changed.
  col_ = col;
  RowColChange.Raise(last, static_cast<int16_t>(lastCol));
  return true;
}

// An unknown bookmark raises, but a move refused by a check does not: the grid simply stays, so a
// caller that must know should compare Bookmark afterwards.
void Grid::SetBookmark(const vb::Variant& bookmark) {
  if (FindRow(bookmark) < 0) NoCurrentRow();
  MoveTo(bookmark, col_);
}

void Grid::SetRow(int32_t row) { MoveTo(RowBookmark(row), col_); }

// Accepts -1 for "no current column". The row stays, so a changed row is not written, but an open
// edit is ended and can hold the cell.
void Grid::SetCol(int col) {
  if (col < -1 || col >= ColumnCount()) vb::Raise(vb::err::SubscriptOutOfRange);
  MoveTo(Bookmark(), col);
}

void Grid::SetCurrentSplit(int split) {
  CheckSplit(split);
  split_ = split;
}

void Grid::MoveFirst() {
  if (rows_.empty()) return;
  MoveTo(rows_.front().bookmark, col_);
}

void Grid::MoveLast() {
  if (rows_.empty()) return;
  MoveTo(rows_.back().bookmark, col_);
}

void Grid::MoveNext() {
  int r = Row();
  // From before the first row the next row is the first one. From the last row the move goes past
  // the end, and from there a further call does nothing.
  if (r < 0 && AtBOF() && !rows_.empty()) {
    MoveFirst();
    return;
  }
  if (r < 0) return;
  if (r + 1 < RowCount())
    MoveTo(rows_[static_cast<size_t>(r + 1)].bookmark, col_);
  else
    MoveTo(vb::Null, col_, true, false);
}

void Grid::MovePrevious() {
  int r = Row();
  // The mirror of MoveNext: from past the end it goes to the last row, and from the first row it
  // goes before the start.
  if (r < 0 && AtEOF() && !rows_.empty()) {
    MoveLast();
    return;
  }
  if (r < 0) return;
  if (r > 0)
    MoveTo(rows_[static_cast<size_t>(r - 1)].bookmark, col_);
  else
    MoveTo(vb::Null, col_, false, true);
}

bool Grid::GoToCell(int32_t row, int col) {
  vb::Variant bm = RowBookmark(row);
  CheckColumn(col);
  if (!MoveTo(bm, col)) return false;
  // A cell of a column the current split does not show: the split that shows it becomes current.
  if (!columns_[static_cast<size_t>(col)]->per[static_cast<size_t>(split_)].visible)
    for (int s = 0; s < SplitCount(); ++s)
      if (columns_[static_cast<size_t>(col)]->per[static_cast<size_t>(s)].visible) {
        split_ = s;
        break;
      }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Editing

bool Grid::BeginEdit(int col, int16_t keyAscii) {
  // Opens a cell the way a person does: it needs a current row, an unlocked column that some split
  // shows, and a BeforeColEdit handler that leaves cancel at 0. False means that nothing was
  // opened.
  if (col < 0 || FindRow(Bookmark()) < 0) return false;
  if (columns_[static_cast<size_t>(col)]->locked) return false;
  // A cell no split shows is no cell a person types into.
  const auto& per = columns_[static_cast<size_t>(col)]->per;
  if (std::none_of(per.begin(), per.end(), [](const auto& view) { return view.visible; })) return false;
  int16_t cancel = 0;
  BeforeColEdit.Raise(static_cast<int16_t>(col), keyAscii, cancel);
  if (cancel) return false;
  editOriginal_ = CurrentValue(col);
  editing_ = true;
  editCol_ = col;
  // The buffer holds the display text, not the stored value; the stored value is kept apart in
  // editOriginal_ for undoing and for the update event.
  editValue_ = vb::Variant(DisplayText(col, editOriginal_));
  cellModified_ = false;
  selStart_ = 0;
  // The whole text starts out selected, so the first typed text replaces it instead of being added
  // to it.
  selLength_ = Length(CellText(editValue_));
  return true;
}

// With commit the result can be false, and the edit then stays open for correction. Without commit
// the typed text is dropped, and closing cannot fail.
bool Grid::EndEdit(bool commit) {
  if (!editing_) return true;
  if (commit) return CommitEdit();
  editing_ = false;
  cellModified_ = false;
  return true;
}

bool Grid::CommitEdit() {
  int c = editCol_;
  // An edit in which nothing was changed closes without update events and does not mark the row as
  // changed.
  if (!cellModified_) {
    editing_ = false;
    return true;
  }
  auto& items = *columns_[static_cast<size_t>(c)]->valueItems;
  const int32_t locale = columns_[static_cast<size_t>(c)]->textLocale;
  // Strings pass through the value items, after conversion to the stored form where the column has
  // a locale. Other types, such as the Boolean of a check box, are taken as they are.
  auto take = [&]() -> std::optional<vb::Variant> {
    if (!editValue_.IsString()) return editValue_;
    if (locale == 0) return items.ValueOfText(editValue_.AsString());
    return items.ValueOfText(
        win::UnicodeToStored(editValue_.AsString(), static_cast<win::LCID>(locale), win::NoCodePage::KeepText));
  };
  // Text that the items do not accept is refused before any handler is asked, so BeforeColUpdate
  // sees only acceptable input.
  if (!take()) return false;
  vb::Variant old = editOriginal_;
  int16_t cancel = 0;
  BeforeColUpdate.Raise(static_cast<int16_t>(c), old, cancel);
  if (cancel) return false;
  // Taken a second time because the handler may have put another value into the cell: the edit is
  // still open, so such a value lands in the buffer and has to be checked as well.
  auto value = take();
  if (!value) return false;
  // The edit is closed and the value made pending before the After events, so their handlers read
  // the new value and may start another edit.
  editing_ = false;
  cellModified_ = false;
  pending_[columns_[static_cast<size_t>(c)].get()] = *value;
  pendingBookmark_ = Bookmark();
  dataChanged_ = true;
  AfterColUpdate.Raise(static_cast<int16_t>(c));
  AfterColEdit.Raise(static_cast<int16_t>(c));
  return true;
}

// Opening by code differs from BeginEdit: BeforeColEdit is not raised, and the column's lock and
// visibility are not looked at. Switching off commits, and a refused commit leaves the edit open.
void Grid::SetEditActive(bool active) {
  if (active) {
    if (editing_ || col_ < 0 || FindRow(Bookmark()) < 0) return;
    editOriginal_ = CurrentValue(col_);
    editing_ = true;
    editCol_ = col_;
    editValue_ = vb::Variant(DisplayText(col_, editOriginal_));
    cellModified_ = false;
    selStart_ = 0;
    selLength_ = Length(CellText(editValue_));
  } else {
    EndEdit(true);
  }
}

// Setting it to false undoes the typing: the buffer goes back to the text the edit began with, all
// selected, and the edit stays open. Without an edit the call has no effect.
void Grid::SetCurrentCellModified(bool modified) {
  if (!editing_) return;
  if (modified) {
    cellModified_ = true;
    return;
  }
  editValue_ = vb::Variant(DisplayText(editCol_, editOriginal_));
  cellModified_ = false;
  selStart_ = 0;
  selLength_ = Length(CellText(editValue_));
}

// Setting it to true marks the current row for writing even with no pending values; without a
// current row it is ignored. Setting it to false discards the changes.
void Grid::SetDataChanged(bool changed) {
  if (changed) {
    if (FindRow(Bookmark()) >= 0) {
      dataChanged_ = true;
      pendingBookmark_ = Bookmark();
    }
    return;
  }
  DiscardRow();
}

// Forgets the pending values and resets the text of an open edit, but does not close the edit. The
// source is not involved, since nothing was written yet.
void Grid::DiscardRow() {
  pending_.clear();
  dataChanged_ = false;
  pendingBookmark_ = vb::Null;
  SetCurrentCellModified(false);
}

std::string Grid::Text() const {
  if (editing_) return CellText(editValue_);
  if (col_ < 0 || FindRow(Bookmark()) < 0) return {};
  return DisplayText(col_, CurrentValue(col_));
}

void Grid::SetText(const std::string& text) {
  if (col_ < 0) vb::Raise(vb::err::InvalidProcedureCall);
  SetCurrentValue(col_, vb::Variant(text));
}

int32_t Grid::SelStart() const { return editing_ ? selStart_ : 0; }
// Outside an edit the whole text of the current cell is reported as selected, from position 0.
int32_t Grid::SelLength() const { return editing_ ? selLength_ : Length(Text()); }

// Placing the caret removes the selection, so the start has to be set before the length, as
// SelectText does.
void Grid::SetSelStart(int32_t start) {
  if (!editing_) return;
  int32_t n = Length(CellText(editValue_));
  selStart_ = std::clamp(start, 0, n);
  selLength_ = 0;
}

// Limited to the text after the start: with 5 characters and a start of 3, a length of 10 becomes
// 2.
void Grid::SetSelLength(int32_t length) {
  if (!editing_) return;
  int32_t n = Length(CellText(editValue_));
  selLength_ = std::clamp(length, 0, n - selStart_);
}

// Sends the pending values of one row to the source. If that fails, the pending values stay, so
// that the person can correct them and try again or discard them.
void Grid::WriteRow() {
  if (!dataChanged_) return;
  if (!linked_ || !source_ || !source_->IsOpen())
    vb::Raise(kGridDataAccessError, "The grid is not connected to its rows", "TDBGrid");
  vb::Variant bm = pendingBookmark_.IsNull() ? Bookmark() : pendingBookmark_;
  std::vector<std::pair<int, vb::Variant>> values;
  for (auto& [data, value] : pending_) {
    // Values of unbound columns are left out, as there is no field to take them.
    int f = FieldOf(*data);
    if (f >= 0) values.emplace_back(f, value);
  }
  dsErrors_.clear();
  try {
    source_->WriteRow(bm, values);
  } catch (const vb::Error& e) {
    // Filled before the error is raised again in the grid's own form, so a handler can still get
    // at the original number, the text and whether a duplicate key was the cause.
    dsErrors_.push_back({e.Number() < 0 ? e.Number() : kEFail, e.Description(), db::IsDuplicateKey(e)});
    vb::Raise(kGridDataAccessError, e.Description(), "TDBGrid");
  }
  pending_.clear();
  dataChanged_ = false;
  pendingBookmark_ = vb::Null;
  int r = FindRow(bm);
  // Reads the row back, because the source may have stored something other than what was sent,
  // such as a computed or shortened value.
  if (r >= 0) rows_[static_cast<size_t>(r)].values = source_->RowValues(bm);
}

void Grid::Update() {
  // An active edit ends as Enter ends it, so its checks run; a refused edit stays out of the row.
  if (editing_) EndEdit(true);
  WriteRow();
}

// For writes that a person causes by moving on: the failure becomes an Error event and a false
// result instead of an exception. A handler that sets the response to anything but 1 keeps the
// message from being recorded.
bool Grid::WriteRowByGrid() {
  try {
    WriteRow();
    return true;
  } catch (const vb::Error& e) {
    int16_t response = 1;
    Error.Raise(kGridDataAccessError, response);
    if (response == 1) lastMessage_ = e.Description();
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry and hit tests

std::vector<Grid::Layout> Grid::Geometry() const {
  // Works out the splits and their columns from the left, in two passes: the fixed widths must be
  // known before the rest can be shared out by weight. With a width of 9000 and a fixed split of
  // 3240, a single weighted split gets 5760.
  std::vector<Layout> out(splits_.size());
  float total = static_cast<float>(Width());
  float fixed = 0, weights = 0;
  for (size_t s = 0; s < splits_.size(); ++s) {
    auto& sp = splits_[s];
    float sel = sp.recordSelectors ? static_cast<float>(kSelectorWidth) : 0.0f;
    out[s].selectorWidth = sel;
    if (sp.sizeMode == 1) {
      out[s].width = sp.size;
      fixed += sp.size;
    } else if (sp.sizeMode == 2) {
      float w = sel;
      int n = 0;
      bool started = false;
      for (auto& d : sp.order) {
        // Columns before the leftmost one in display order are scrolled away. They take no width
        // and do not appear in the result, so a hit test cannot find them.
        if (sp.leftCol < 0 || IndexOf(d.get()) == sp.leftCol) started = true;
        if (!started || !d->per[s].visible) continue;
        // In this mode the size is a number of visible columns: size 2 with two columns of 1000
        // gives 2000 plus the record selector.
        if (n++ >= static_cast<int>(sp.size)) break;
        w += d->per[s].width;
      }
      out[s].width = w;
      fixed += w;
    } else {
      // A weight that is zero counts as 1, here and in the second pass. The two places must agree,
      // or the shares would not add up to the rest.
      weights += sp.size > 0 ? sp.size : 1;
    }
  }
  // Fixed splits wider than the grid leave nothing, not a negative width, for the weighted ones.
  float rest = std::max(0.0f, total - fixed);
  float x = 0;
  for (size_t s = 0; s < splits_.size(); ++s) {
    auto& sp = splits_[s];
    if (sp.sizeMode == 0) out[s].width = weights > 0 ? rest * (sp.size > 0 ? sp.size : 1) / weights : 0;
    out[s].left = x;
    x += out[s].width;
    float cx = out[s].left + out[s].selectorWidth;
    bool started = false;
    for (auto& d : sp.order) {
      int idx = IndexOf(d.get());
      if (sp.leftCol < 0 || idx == sp.leftCol) started = true;
      if (!started || !d->per[s].visible) continue;
      out[s].cols.push_back({idx, {cx, d->per[s].width}});
      cx += d->per[s].width;
    }
  }
  return out;
}

// Left edges belong to a split and right edges to the next one, so a point on a border has one
// answer. Outside the grid, or right of the last split, the result is -1.
int Grid::SplitContaining(float x, float y) const {
  if (x < 0 || y < 0 || x >= static_cast<float>(Width()) || y >= static_cast<float>(Height())) return -1;
  auto geo = Geometry();
  for (size_t s = 0; s < geo.size(); ++s)
    if (x >= geo[s].left && x < geo[s].left + geo[s].width) return static_cast<int>(s);
  return -1;
}

int Grid::ColContaining(float x) const {
  auto geo = Geometry();
  for (auto& g : geo) {
    // The split is tested before its columns, because columns can run on past the right edge of
    // their split and would otherwise catch points of the next one.
    if (x < g.left || x >= g.left + g.width) continue;
    for (auto& [idx, span] : g.cols)
      if (x >= span.first && x < span.first + span.second) return idx;
  }
  return -1;
}

// With row 5 on top, a point two and a half rows below the header gives 5 + 2 = row 7. The header
// and the empty space below the last row give -1.
int32_t Grid::RowContaining(float y) const {
  if (y < kHeaderHeight || y >= static_cast<float>(Height())) return -1;
  auto r = topRow_ + static_cast<int32_t>(std::floor((y - kHeaderHeight) / rowHeight_));
  return r < RowCount() ? r : -1;
}

int32_t Grid::RowsInView() const {
  // Counts whole rows, but at least 1 even in a grid that is too low for one, so paging and
  // scrolling still make progress.
  return std::max<int32_t>(1, static_cast<int32_t>((static_cast<float>(Height()) - kHeaderHeight) / rowHeight_));
}

void Grid::ScrollIntoView(int32_t row, int col, int split) {
  if (row >= 0) {
    // Scrolls as little as possible: with 10 rows in view from row 0, row 12 makes row 3 the top
    // one, so 3 to 12 show. A negative row leaves the vertical position alone, as header clicks
    // need.
    if (row < topRow_) topRow_ = row;
    if (row >= topRow_ + RowsInView()) topRow_ = row - RowsInView() + 1;
  }
  if (col < 0 || col >= ColumnCount()) return;
  auto geo = Geometry();
  // The right edge of the column must fit as well. A column that is scrolled away to the left is
  // missing from the geometry and so counts as not in view.
  auto inView = [&](size_t s) {
    for (auto& [idx, span] : geo[s].cols)
      if (idx == col) return span.first + span.second <= geo[s].left + geo[s].width;
    return false;
  };
  // The split asked for; else the one CellPoint looks in first, then the others by number.
  if (split >= 0) CheckSplit(split);
  std::vector<size_t> order{static_cast<size_t>(split >= 0 ? split : split_)};
  for (size_t s = 0; split < 0 && s < splits_.size(); ++s)
    if (s != static_cast<size_t>(split_)) order.push_back(s);
  for (size_t s : order)
    if (columns_[static_cast<size_t>(col)]->per[s].visible) {
      if (!inView(s)) splits_[s].leftCol = col;
      return;
    }
}

// Reports the kind of area, not whether there is a row: a point below the last row is still the
// data area. ClickAt therefore checks the row as well.
int16_t Grid::PointAt(float x, float y) const {
  int s = SplitContaining(x, y);
  if (s < 0) return kAtNotInGrid;
  auto geo = Geometry();
  auto& g = geo[static_cast<size_t>(s)];
  bool onSelector = x < g.left + g.selectorWidth;
  if (y < kHeaderHeight) return onSelector || ColContaining(x) < 0 ? kAtNotInGrid : kAtColumnHeader;
  return onSelector ? kAtRecordSelectors : kAtDataArea;
}

// Gives the middle of a cell, so that a click there hits the same cell again; row -1 means the
// header. It does not scroll and raises for a cell out of view, which is why the click methods
// call ScrollIntoView first.
std::pair<float, float> Grid::CellPoint(int32_t row, int col, int split) const {
  auto geo = Geometry();
  auto find = [&](int s) -> std::optional<float> {
    for (auto& [idx, span] : geo[static_cast<size_t>(s)].cols)
      if (idx == col) return span.first + span.second / 2;
    return std::nullopt;
  };
  std::optional<float> x;
  if (split >= 0) {
    CheckSplit(split);
    x = find(split);
  } else {
    x = find(split_);
    for (int s = 0; !x && s < SplitCount(); ++s) x = find(s);
  }
  if (!x) vb::Raise(vb::err::SubscriptOutOfRange);
  if (row >= 0 && (row < topRow_ || row >= topRow_ + RowsInView())) vb::Raise(vb::err::SubscriptOutOfRange);
  float y = row < 0 ? kHeaderHeight / 2.0f : kHeaderHeight + (static_cast<float>(row - topRow_) + 0.5f) * rowHeight_;
  return {*x, y};
}

// ---------------------------------------------------------------------------------------------
// User actions

void Grid::ToggleSelected(const vb::Variant& bookmark) {
  for (size_t i = 0; i < selected_.size(); ++i)
    if (SameBookmark(selected_[i], bookmark)) {
      selected_.erase(selected_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  selected_.push_back(bookmark);
}

void Grid::MoveMouse(float x, float y, int16_t button, int16_t shift) { MouseMove.Raise(button, shift, x, y); }

// The events come in the order of a real click: move, down, the effect, up, and for button 1
// Click. Up and Click are raised even when the move was refused; the result tells whether the
// click took effect.
bool Grid::ClickAt(float x, float y, int16_t button, int16_t shift) {
  MouseMove.Raise(0, shift, x, y);
  MouseDown.Raise(button, shift, x, y);
  bool moved = true;
  if (button == 1) {
    int16_t at = PointAt(x, y);
    int s = SplitContaining(x, y);
    int32_t r = RowContaining(y);
    int c = ColContaining(x);
    // Selects the clicked column in its split and clears column selections elsewhere. The
    // selection stores the display position, hence Order and not the column index.
    if (at == kAtColumnHeader && c >= 0) {
      for (auto& sp : splits_) sp.selStart = sp.selEnd = -1;
      int pos = Splits(s)->Column(c)->Order();
      splits_[static_cast<size_t>(s)].selStart = splits_[static_cast<size_t>(s)].selEnd = pos;
    } else if (at == kAtRecordSelectors && r >= 0) {
      vb::Variant bm = rows_[static_cast<size_t>(r)].bookmark;
      // Mode 1 toggles the row with each click. Mode 2 toggles with Ctrl and otherwise selects
      // this row alone; mode 0 leaves the selection as it is.
      if (multiSelect_ == 1 || (multiSelect_ == 2 && (shift & key::CtrlMask))) {
        ToggleSelected(bm);
      } else if (multiSelect_ == 2) {
        selected_.assign(1, bm);
      }
      moved = MoveTo(bm, col_);
    } else if (at != kAtDataArea || r < 0 || c < 0) {
      moved = false;  // the click fell on no cell
    } else {
      for (auto& sp : splits_) sp.selStart = sp.selEnd = -1;
      if (multiSelect_ == 2 && !(shift & key::CtrlMask)) ClearSelection();
      moved = MoveTo(rows_[static_cast<size_t>(r)].bookmark, c);
      if (moved) {
        split_ = s;
        auto& d = *columns_[static_cast<size_t>(c)];
        // A click on a check box is a full edit in one step: BeforeColEdit may refuse it and the
        // update events are raised. The value stays pending until the row is written.
        if (d.valueItems->Presentation == kPresentationCheckBox && d.valueItems->CycleOnClick && !d.locked &&
            BeginEdit(c, 0)) {
          bool on = false;
          try {
            // Starts from the stored value, because the buffer holds display text. Null and Empty
            // count as unchecked, so the first click gives True.
            on = !(editOriginal_.IsNull() || editOriginal_.IsEmpty()) && ToBool(editOriginal_);
          } catch (const vb::Error&) {
            on = false;  // a value that is no Boolean shows an unchecked box
          }
          editValue_ = vb::Variant(!on);
          cellModified_ = true;
          CommitEdit();
        }
      }
    }
  }
  MouseUp.Raise(button, shift, x, y);
  if (button == 1) Click.Raise();
  return moved;
}

bool Grid::ClickCell(int32_t row, int col, int16_t button, int16_t shift) {
  // Called for its range check. A negative row would otherwise pass as the header in the two calls
  // below.
  RowBookmark(row);
  ScrollIntoView(row, col);
  auto [x, y] = CellPoint(row, col);
  return ClickAt(x, y, button, shift);
}

// The second release is reported after DblClick without another MouseDown, so handlers see down,
// up, Click, DblClick, up.
bool Grid::DoubleClick(float x, float y) {
  bool moved = ClickAt(x, y);
  DblClick.Raise();
  MouseUp.Raise(1, 0, x, y);
  return moved;
}

std::pair<float, float> Grid::RecordSelectorPoint(int32_t row) const {
  RowBookmark(row);
  auto geo = Geometry();
  // Uses the first split that has record selectors. Like CellPoint it expects the row to be
  // scrolled into view already.
  for (auto& g : geo)
    if (g.selectorWidth > 0)
      return {g.left + g.selectorWidth / 2, kHeaderHeight + (static_cast<float>(row - topRow_) + 0.5f) * rowHeight_};
  vb::Raise(vb::err::InvalidProcedureCall, "The grid shows no record selectors");
}

bool Grid::ClickRecordSelector(int32_t row, int16_t shift) {
  RowBookmark(row);
  // Column -1 asks for vertical scrolling only, since the selectors do not scroll sideways.
  ScrollIntoView(row, -1);
  auto [x, y] = RecordSelectorPoint(row);
  return ClickAt(x, y, 1, shift);
}

bool Grid::DoubleClickCell(int32_t row, int col) {
  RowBookmark(row);
  ScrollIntoView(row, col);
  auto [x, y] = CellPoint(row, col);
  return DoubleClick(x, y);
}

bool Grid::ClickHeader(int col, int split) {
  ScrollIntoView(-1, col, split);
  auto [x, y] = CellPoint(-1, col, split);
  return ClickAt(x, y);
}

// Moves to the cell first, as a press of its button would, so the handler of ButtonClick finds the
// right current row. A refused move or a column without a button raises no ButtonClick.
bool Grid::ClickButton(int32_t row, int col) {
  if (!GoToCell(row, col)) return false;
  if (!Column(col)->ShowsButton()) return false;
  ButtonClick.Raise(static_cast<int16_t>(col));
  return true;
}

// If this cell is being edited already, GoToCell changes nothing and the text goes in at the
// caret. In a cell "abc", typing "x" replaces the selected text and typing "yz" after that gives
// "xyz".
bool Grid::TypeText(int32_t row, int col, const std::string& text) {
  if (!GoToCell(row, col)) return false;
  if (columns_[static_cast<size_t>(col)]->locked) return false;
  if (!editing_) {
    auto cps = Decode(text);
    // The handler of BeforeColEdit gets the first typed character, or 0 when there is none or its
    // code does not fit 16 signed bits.
    int16_t keyAscii = !cps.empty() && cps[0] < 0x8000 ? static_cast<int16_t>(cps[0]) : 0;
    if (!BeginEdit(col, keyAscii)) return false;
  }
  auto buffer = Decode(CellText(editValue_));
  auto start = static_cast<size_t>(std::clamp(selStart_, 0, static_cast<int32_t>(buffer.size())));
  auto len = static_cast<size_t>(std::clamp(selLength_, 0, static_cast<int32_t>(buffer.size() - start)));
  auto typed = Decode(text);
  buffer.replace(start, len, typed);
  editValue_ = vb::Variant(Encode(buffer));
  cellModified_ = true;
  selStart_ = static_cast<int32_t>(start + typed.size());
  selLength_ = 0;
  return true;
}

// Goes through the Enter key and not straight to the commit, so a KeyDown handler can step in. An
// edit that is still open afterwards means that the text was refused.
bool Grid::EnterText(int32_t row, int col, const std::string& text) {
  if (!TypeText(row, col, text)) return false;
  PressKey(key::Return);
  return !editing_;
}

// Puts the stored value of the item, not its display text, into the cell and commits at once. The
// commit can still be refused by a handler.
bool Grid::ChooseItem(int32_t row, int col, int item) {
  if (!GoToCell(row, col)) return false;
  auto& items = *columns_[static_cast<size_t>(col)]->valueItems;
  if (item < 0 || item >= items.Count()) vb::Raise(vb::err::SubscriptOutOfRange);
  if (!editing_ && !BeginEdit(col, 0)) return false;
  editValue_ = items.Items[static_cast<size_t>(item)].Value;
  cellModified_ = true;
  return CommitEdit();
}

void Grid::SelectText(int32_t start, int32_t length) {
  if (!editing_ && !BeginEdit(col_, 0)) return;
  SetSelStart(start);
  SetSelLength(length);
}

void Grid::SelectRows(const std::vector<int32_t>& rows) {
  // All bookmarks are collected before the old selection is cleared, so a bad row number raises
  // and leaves the selection as it was.
  std::vector<vb::Variant> sel;
  for (int32_t r : rows) sel.push_back(RowBookmark(r));
  // A row named twice is selected once; each row has its own bookmark, so its index tells.
  std::vector<bool> taken(rows_.size());
  selected_.clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (taken[static_cast<size_t>(rows[i])]) continue;
    taken[static_cast<size_t>(rows[i])] = true;
    selected_.push_back(std::move(sel[i]));
  }
}

// The mouse event comes even when cell tips are off. The tip starts out empty, and what the
// handler writes into it is the result.
std::string Grid::HoverCell(int32_t row, int col) {
  RowBookmark(row);
  ScrollIntoView(row, col);
  auto [x, y] = CellPoint(row, col);
  MouseMove.Raise(0, 0, x, y);
  if (cellTips_ == 0) return {};
  std::string tip;
  Style style;
  int s = SplitContaining(x, y);
  FetchCellTips.Raise(static_cast<int16_t>(s), static_cast<int16_t>(col), row, tip, true, style);
  return tip;
}

bool Grid::BeginCellDrag(int32_t row, int col) {
  vb::Variant bm = RowBookmark(row);
  CheckColumn(col);
  // Cleared first, so that the result tells about this drag alone: a handler that wants one calls
  // OLEDrag, which creates the data object again.
  pendingDrag_.reset();
  DragCell.Raise(static_cast<int16_t>(split_), bm, static_cast<int16_t>(col));
  return pendingDrag_ != nullptr;
}

void Grid::OLEDrag() {
  // Created before the event, because the handler has to fill it.
  pendingDrag_ = std::make_shared<DataObject>();
  int32_t effects = 3;  // copy and move
  OLEStartDrag.Raise(*pendingDrag_, effects);
}

// Without a drag in progress nothing is raised. The data object is released after the event, so
// the handler can still read it.
void Grid::CompleteDrag(int32_t effect) {
  if (!pendingDrag_) return;
  OLECompleteDrag.Raise(effect);
  pendingDrag_.reset();
  manualDrag_ = false;
}

// Steps through the display order of the split and skips hidden columns. At the edge the same
// column comes back, which MoveTo then treats as no move. A column that is not in the split starts
// at -1, so a step to the right finds the first visible one.
int Grid::NextVisible(int split, int col, int step) const {
  auto& order = splits_[static_cast<size_t>(split)].order;
  int pos = -1;
  for (size_t i = 0; i < order.size(); ++i)
    if (IndexOf(order[i].get()) == col) pos = static_cast<int>(i);
  for (int p = pos + step; p >= 0 && p < static_cast<int>(order.size()); p += step)
    if (order[static_cast<size_t>(p)]->per[static_cast<size_t>(split)].visible)
      return IndexOf(order[static_cast<size_t>(p)].get());
  return col;
}

// Falls back to the current column when the split shows none, so Home and End do nothing there.
int Grid::EdgeVisible(int split, bool last) const {
  auto& order = splits_[static_cast<size_t>(split)].order;
  int found = col_;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i]->per[static_cast<size_t>(split)].visible) {
      found = IndexOf(order[i].get());
      if (!last) break;
    }
  return found;
}

void Grid::DefaultKey(int16_t keyCode, int16_t shift) {
  bool ctrl = shift & key::CtrlMask;
  int32_t r = Row();
  int32_t n = RowCount();
  auto page = std::max<int32_t>(1, static_cast<int32_t>((static_cast<float>(Height()) - kHeaderHeight) / rowHeight_));
  auto goRow = [&](int32_t target) {
    // With no rows the upper limit of the clamp would be -1, below its lower limit, which
    // std::clamp does not allow.
    if (n == 0) return;
    target = std::clamp(target, 0, n - 1);
    MoveTo(rows_[static_cast<size_t>(target)].bookmark, col_);
  };
  // Keys not listed here fall through to the grid even during an edit. Down, for example, moves to
  // the next row, and MoveTo commits the edit on the way.
  if (editing_) {
    int32_t len = Length(CellText(editValue_));
    switch (keyCode) {
      case key::Return:
        EndEdit(true);
        return;
      case key::Escape:
        EndEdit(false);
        return;
      case key::Left:
        SetSelStart(selStart_ - 1);
        return;
      case key::Right:
        // Goes one past the end of the selection; SetSelStart limits it to the length of the text.
        SetSelStart(selStart_ + selLength_ + 1);
        return;
      case key::Home:
        SetSelStart(0);
        return;
      case key::End:
        SetSelStart(len);
        return;
      case key::Delete: {
        auto buffer = Decode(CellText(editValue_));
        auto start = static_cast<size_t>(selStart_);
        // Without a selection the character after the caret is removed; at the end of the text
        // there is none, so the count is 0.
        size_t count = selLength_ > 0 ? static_cast<size_t>(selLength_) : (start < buffer.size() ? 1 : 0);
        buffer.erase(start, count);
        editValue_ = vb::Variant(Encode(buffer));
        cellModified_ = true;
        selLength_ = 0;
        return;
      }
      default:
        break;
    }
  }
  switch (keyCode) {
    case key::Return:
      break;
    case key::Escape:
      // A first Esc closes an open edit above; with no edit open, Esc discards the pending changes
      // of the row.
      if (dataChanged_) DiscardRow();
      break;
    case key::F2:
      if (!editing_) BeginEdit(col_, 0);
      break;
    case key::Down:
      // From a position off the rows the four row keys go to the first row. The clamp in goRow
      // makes Down on the last row stay there, unlike MoveNext, which goes past the end.
      goRow(r < 0 ? 0 : r + 1);
      break;
    case key::Up:
      goRow(r < 0 ? 0 : r - 1);
      break;
    case key::PageDown:
      goRow(r < 0 ? 0 : r + page);
      break;
    case key::PageUp:
      goRow(r < 0 ? 0 : r - page);
      break;
    case key::Home:
      if (ctrl)
        goRow(0);
      else
        MoveTo(Bookmark(), EdgeVisible(split_, false));
      break;
    case key::End:
      if (ctrl)
        goRow(n - 1);
      else
        MoveTo(Bookmark(), EdgeVisible(split_, true));
      break;
    case key::Left:
      if (col_ >= 0) MoveTo(Bookmark(), NextVisible(split_, col_, -1));
      break;
    case key::Right:
      if (col_ >= 0) MoveTo(Bookmark(), NextVisible(split_, col_, 1));
      break;
    default:
      break;
  }
}

void Grid::PressKey(int16_t keyCode, int16_t shift) {
  // Handlers get copies by reference: a KeyDown handler can replace the key or set it to 0 to
  // suppress the default action. KeyUp reports the original key in either case.
  int16_t code = keyCode, sh = shift;
  KeyDown.Raise(code, sh);
  if (code != 0) DefaultKey(code, sh);
  int16_t upCode = keyCode, upShift = shift;
  KeyUp.Raise(upCode, upShift);
}

// ---------------------------------------------------------------------------------------------
// Painting

int Grid::ColumnOfField(std::string_view field) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i]->dataField == field) return static_cast<int>(i);
  return -1;
}

const std::string& Grid::DataFieldOf(int col) const {
  CheckColumn(col);
  return columns_[static_cast<size_t>(col)]->dataField;
}

// Creates the column's style if it is missing, then returns a copy, so what a FetchCellStyle
// handler sets holds for this cell alone. The event is raised only for columns with FetchStyle on.
StylePtr Grid::CellStyle(int split, int32_t row, int col) {
  CheckSplit(split);
  CheckColumn(col);
  const vb::Variant bm = RowBookmark(row);
  // The column's style in that split, as Splits(split).Columns(col).Style gives it.
  StylePtr& own = columns_[static_cast<size_t>(col)]->per[static_cast<size_t>(split)].style;
  if (!own) {
    own = std::make_shared<ui::Style>();
    own->Font()->Set(font_->Value());
  }
  auto style = own->Copy();
  if (columns_[static_cast<size_t>(col)]->fetchStyle) {
    bool current = SameBookmark(bm, Bookmark());
    int16_t condition = 0;
    if (current && col == col_) condition |= kCellCurrent;
    // The updated flag looks at pending values, so text still in the edit buffer does not count
    // yet.
    if (current && pending_.count(columns_[static_cast<size_t>(col)].get())) condition |= kCellUpdated;
    if (IsSelected(bm)) condition |= kCellSelectedRow;
    FetchCellStyle.Raise(condition, static_cast<int16_t>(split), bm, static_cast<int16_t>(col), *style);
  }
  return style;
}

std::string Grid::RenderText() {
  auto geo = Geometry();
  // Cells by split, row 0 the header; every column is padded to its widest cell so that the table
  // reads as one (widths in characters, not bytes).
  std::vector<std::vector<std::string>> header(geo.size());
  for (size_t s = 0; s < geo.size(); ++s)
    for (auto& c : geo[s].cols) header[s].push_back(OneLine(columns_[static_cast<size_t>(c.first)]->caption));
  std::vector<std::string> marks{"  "};
  std::vector<std::vector<std::vector<std::string>>> lines{header};
  vb::Variant current = Bookmark();
  for (int32_t r = 0; r < RowCount(); ++r) {
    const vb::Variant& bm = rows_[static_cast<size_t>(r)].bookmark;
    bool isCurrent = SameBookmark(bm, current);
    // The mark shows the current row and the selection: ">*" is a current row that is selected
    // too. A line may then read ">* | [Ann] | 12", with the current cell in brackets.
    marks.push_back(std::string(1, isCurrent ? '>' : ' ') + (IsSelected(bm) ? '*' : ' '));
    std::vector<std::vector<std::string>> cells(geo.size());
    for (size_t s = 0; s < geo.size(); ++s) {
      for (auto& c : geo[s].cols) {
        int col = c.first;
        std::string text;
        if (isCurrent) {
          text = editing_ && editCol_ == col ? CellText(editValue_) : DisplayText(col, CurrentValue(col));
        } else {
          // By position: a lookup by bookmark per cell would make painting quadratic in the rows.
          int f = FieldOf(*columns_[static_cast<size_t>(col)]);
          auto& values = rows_[static_cast<size_t>(r)].values;
          text = DisplayText(
              col, f >= 0 && f < static_cast<int>(values.size()) ? values[static_cast<size_t>(f)] : vb::Variant());
        }
        text = OneLine(text);
        // A column shown in two splits gets brackets in the current split only.
        if (isCurrent && col == col_ && static_cast<int>(s) == split_) text = "[" + text + "]";
        if (columns_[static_cast<size_t>(col)]->fetchStyle &&
            CellStyle(static_cast<int>(s), r, col)->BackColor == kColorYellow)
          text += " #";
        cells[s].push_back(text);
      }
    }
    lines.push_back(std::move(cells));
  }
  std::vector<std::vector<int32_t>> widths(geo.size());
  for (size_t s = 0; s < geo.size(); ++s) {
    widths[s].assign(geo[s].cols.size(), 0);
    for (auto& line : lines)
      for (size_t i = 0; i < line[s].size(); ++i) widths[s][i] = std::max(widths[s][i], vb::Len(line[s][i]));
  }
  std::string out;
  for (size_t l = 0; l < lines.size(); ++l) {
    std::string text = marks[l];
    for (size_t s = 0; s < geo.size(); ++s) {
      text += s == 0 ? " | " : " || ";
      for (size_t i = 0; i < lines[l][s].size(); ++i) {
        if (i) text += " | ";
        text += lines[l][s][i];
        // The width is the maximum over these same lines, so the difference cannot be negative and
        // the cast to an unsigned size holds.
        text.append(static_cast<size_t>(widths[s][i] - vb::Len(lines[l][s][i])), ' ');
      }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

void Grid::RenderTo(std::string& out, int indent) const {
  std::string pad(static_cast<size_t>(indent), ' ');
  out += pad + Describe() + "\n";
  // Rendering is not const: it can create missing styles and raise FetchCellStyle. The cast fits
  // it into the const interface for rendering widgets, so handlers may run during a call that
  // looks read-only.
  auto text = const_cast<Grid*>(this)->RenderText();
  size_t start = 0;
  while (start < text.size()) {
    // Each line made by RenderText ends with a line break, so the search finds one for as long as
    // text is left.
    size_t end = text.find('\n', start);
    out += pad + "  " + text.substr(start, end - start) + "\n";
    start = end + 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Member access by name

std::span<const NamedProperty<Grid>> Grid::Properties() {
  // Names not listed here go on to Widget. Setters call the methods above where those have checks,
  // so access by name follows the same rules as a direct call.
  static const NamedProperty<Grid> table[] = {
      {"Splits",
       [](Grid& g, Args args) {
         if (args.empty()) vb::Raise(450, "Wrong number of arguments or invalid property assignment");
         return vb::Variant(g.Splits(ToLong(args[0])));
       },
       nullptr},
      {"Columns",
       [](Grid& g, Args args) {
         if (args.empty()) return vb::Variant(g.Columns());
         return vb::Variant(g.Columns()->Item(args[0]));
       },
       nullptr},
      {"Font", [](Grid& g, Args) { return vb::Variant(g.font_); },
       [](Grid& g, NewValue v) { g.font_->Set(FontFromVariant(v)); }},
      {"Row", [](Grid& g, Args) -> vb::Variant { return g.Row(); }, [](Grid& g, NewValue v) { g.SetRow(ToLong(v)); }},
      {"Col", [](Grid& g, Args) -> vb::Variant { return static_cast<int16_t>(g.col_); },
       [](Grid& g, NewValue v) { g.SetCol(ToLong(v)); }},
      {"Split", [](Grid& g, Args) -> vb::Variant { return static_cast<int16_t>(g.split_); },
       [](Grid& g, NewValue v) { g.SetCurrentSplit(ToLong(v)); }},
      {"Bookmark", [](Grid& g, Args) { return g.Bookmark(); }, [](Grid& g, NewValue v) { g.SetBookmark(v); }},
      {"SelBookmarks", [](Grid& g, Args) { return vb::Variant(g.SelBookmarks()); }, nullptr},
      {"MultiSelect", [](Grid& g, Args) -> vb::Variant { return g.multiSelect_; },
       [](Grid& g, NewValue v) {
         int16_t m = ToInt16(v);
         if (m < 0 || m > 2) InvalidValue();
         g.multiSelect_ = m;
       }},
      {"EditActive", [](Grid& g, Args) -> vb::Variant { return g.EditActive(); },
       [](Grid& g, NewValue v) { g.SetEditActive(ToBool(v)); }},
      {"DataChanged", [](Grid& g, Args) -> vb::Variant { return g.DataChanged(); },
       [](Grid& g, NewValue v) { g.SetDataChanged(ToBool(v)); }},
      {"CurrentCellModified", [](Grid& g, Args) -> vb::Variant { return g.CurrentCellModified(); },
       [](Grid& g, NewValue v) { g.SetCurrentCellModified(ToBool(v)); }},
      {"Text", [](Grid& g, Args) -> vb::Variant { return g.Text(); },
       [](Grid& g, NewValue v) { g.SetText(ToText(v)); }},
      {"SelStart", [](Grid& g, Args) -> vb::Variant { return g.SelStart(); },
       [](Grid& g, NewValue v) { g.SetSelStart(ToLong(v)); }},
      {"SelLength", [](Grid& g, Args) -> vb::Variant { return g.SelLength(); },
       [](Grid& g, NewValue v) { g.SetSelLength(ToLong(v)); }},
      {"DataSource", [](Grid& g, Args) { return vb::Variant(g.dataSource_); },
       [](Grid& g, NewValue v) {
         // Raises a type mismatch before the old source is touched, so a plain value leaves the
         // binding as it is.
         if (!v.IsObject()) vb::Raise(vb::err::TypeMismatch);
         g.SetDataSource(v.AsObject());
       }},
      {"DataMember", [](Grid& g, Args) -> vb::Variant { return g.dataMember_; },
       [](Grid& g, NewValue v) { g.SetDataMember(ToText(v)); }},
      {"CellTips", [](Grid& g, Args) -> vb::Variant { return g.cellTips_; },
       [](Grid& g, NewValue v) {
         int16_t t = ToInt16(v);
         if (t < 0 || t > 2) InvalidValue();
         g.cellTips_ = t;
       }},
      {"RowHeight", [](Grid& g, Args) -> vb::Variant { return g.rowHeight_; },
       [](Grid& g, NewValue v) { g.SetRowHeight(static_cast<float>(ToDouble(v))); }},
      {"BOF", [](Grid& g, Args) -> vb::Variant { return g.AtBOF(); }, nullptr},
      {"EOF", [](Grid& g, Args) -> vb::Variant { return g.AtEOF(); }, nullptr},
      {"ApproxCount", [](Grid& g, Args) -> vb::Variant { return g.RowCount(); }, nullptr},
      {"RowBookmark", [](Grid& g, Args args) { return g.RowBookmark(ToLong(Arg(args, 0))); }, nullptr},
  };
  return table;
}

vb::Variant Grid::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  vb::Variant out;
  if (GetByName(Properties(), *this, name, args, out)) return out;
  return Widget::GetProperty(name, args);
}

void Grid::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (!LetByName(Properties(), *this, name, value)) Widget::LetProperty(name, value, args);
}

// The non-const arguments are viewed as const so that Arg can check them. Without an argument
// Close clears the rows and RefetchRow takes the current row, while RefreshCol requires its
// column.
vb::Variant Grid::Invoke(std::string_view name, std::span<vb::Variant> args) {
  std::span<const vb::Variant> a(args.data(), args.size());
  if (SameName(name, "Update")) return Update(), vb::Variant();
  if (SameName(name, "Refresh")) return Refresh(), vb::Variant();
  if (SameName(name, "ReBind")) return ReBind(), vb::Variant();
  if (SameName(name, "Close")) return Close(a.empty() ? true : ToBool(a[0])), vb::Variant();
  if (SameName(name, "RefetchRow")) return RefetchRow(a.empty() ? Bookmark() : a[0]), vb::Variant();
  if (SameName(name, "RefreshCol")) return RefreshCol(ToLong(Arg(a, 0))), vb::Variant();
  if (SameName(name, "MoveFirst")) return MoveFirst(), vb::Variant();
  if (SameName(name, "MoveLast")) return MoveLast(), vb::Variant();
  if (SameName(name, "MoveNext")) return MoveNext(), vb::Variant();
  if (SameName(name, "MovePrevious")) return MovePrevious(), vb::Variant();
  if (SameName(name, "PointAt"))
    return PointAt(static_cast<float>(ToDouble(Arg(a, 0))), static_cast<float>(ToDouble(Arg(a, 1))));
  if (SameName(name, "RowContaining")) return RowContaining(static_cast<float>(ToDouble(Arg(a, 0))));
  if (SameName(name, "ColContaining"))
    return static_cast<int16_t>(ColContaining(static_cast<float>(ToDouble(Arg(a, 0)))));
  if (SameName(name, "SplitContaining"))
    return static_cast<int16_t>(
        SplitContaining(static_cast<float>(ToDouble(Arg(a, 0))), static_cast<float>(ToDouble(Arg(a, 1)))));
  if (SameName(name, "RowBookmark")) return RowBookmark(ToLong(Arg(a, 0)));
  if (SameName(name, "Drag")) return Drag(a.empty() ? int16_t{1} : ToInt16(a[0])), vb::Variant();
  if (SameName(name, "OLEDrag")) return OLEDrag(), vb::Variant();
  return Widget::Invoke(name, args);
}

}  // namespace ui
