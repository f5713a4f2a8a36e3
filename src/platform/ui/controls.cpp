/*
 * Gives the simple controls their behaviour: each checks a new value, updates its fields and then
 * raises its event, so a handler sees the finished state. Code reaches a control directly or by
 * name through GetProperty, LetProperty and Invoke, which match their own names first and pass the
 * rest to the base class. The User... methods stand for a person: they do nothing on a control
 * that is hidden or not usable, and otherwise go through the same setters or helpers as code.
 * Describe and RenderTo turn the current state into text.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/form.h"
#include "platform/vb/strings.h"
#include "platform/win/timer.h"

namespace ui {

namespace {

// Never returns, so a setter that calls it before its first assignment leaves the control as it
// was when the value is refused.
[[noreturn]] void InvalidValue() { vb::Raise(380, "Invalid property value"); }

std::string Checked(bool on) { return on ? "[x]" : "[ ]"; }

}  // namespace

// ---- Label

vb::Variant Label::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return caption_;
  return Widget::GetProperty(name, args);
}

void Label::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  // SetCaption returns void, so `return` here only ends the function before the name reaches
  // Widget. The other LetProperty methods use the same form.
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  Widget::LetProperty(name, value, args);
}

std::string Label::Describe() const { return Widget::Describe() + " " + Quote(caption_); }

// ---- TextBox

void TextBox::Replace(int32_t start, int32_t length, std::string_view text) {
  std::u32string cps = vb::ToCodePoints(text_);
  int32_t size = static_cast<int32_t>(cps.size());
  // Start is clamped first because the limit for length, size - start, must not be negative.
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  std::u32string insert = vb::ToCodePoints(text);
  cps.replace(static_cast<size_t>(start), static_cast<size_t>(length), insert);
  std::string next = vb::FromCodePoints(cps);
  // The caret moves even when the text stays equal: putting "b" over a selected "b" drops the
  // selection but raises no Change.
  selStart_ = start + static_cast<int32_t>(insert.size());
  selLength_ = 0;
  if (next == text_) return;
  text_ = std::move(next);
  Change.Raise();
}

void TextBox::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // As the original: a new text puts the caret at its start.
  selStart_ = 0;
  // Caret and selection are reset before Change, so a handler never sees a selection that belongs
  // to the old text.
  selLength_ = 0;
  Change.Raise();
}

void TextBox::SetSelStart(int32_t v) {
  if (v < 0) InvalidValue();
  // A start past the end is cut to the end, not refused; only negative values raise 380. The
  // selection length is dropped, so callers set SelStart first and SelLength after it.
  selStart_ = std::min(v, vb::Len(text_));
  selLength_ = 0;
}

void TextBox::SetSelLength(int32_t v) {
  if (v < 0) InvalidValue();
  // Cut to what follows the caret: in "hello" with SelStart 2, a length of 10 becomes 3.
  selLength_ = std::min(v, vb::Len(text_) - selStart_);
}

// SelStart counts from 0 and vb::Mid from 1, hence the + 1.
std::string TextBox::SelText() const { return vb::Mid(text_, selStart_ + 1, selLength_); }

void TextBox::SetSelText(std::string_view text) { Replace(selStart_, selLength_, text); }

void TextBox::SelectAll() {
  selStart_ = 0;
  selLength_ = vb::Len(text_);
}

// Each character goes through KeyPress, then the length check, then Replace, and reads text and
// selection afresh, because a handler may have changed them in between.
void TextBox::UserType(std::string_view text) {
  if (!IsShown() || !IsUsable() || locked_) return;
  std::u32string cps = vb::ToCodePoints(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    // The CR is skipped and the LF after it stands for the pair, so the handler gets one Return
    // and not two. A lone CR still counts as Return.
    if (c == U'\r' && i + 1 < cps.size() && cps[i + 1] == U'\n') continue;  // CR LF is one line break
    // A key code has 16 bits, so a character above U+FFFF reaches the handler cut to its low half:
    // U+1F600 arrives as F600.
    const int16_t original = (c == U'\n' || c == U'\r') ? key::Return : static_cast<int16_t>(c & 0xFFFF);
    int16_t code = original;
    RaiseKeyPress(code);
    // The handler gets `code` by reference; setting it to 0 swallows this character and typing
    // goes on with the next.
    if (code == 0) continue;
    std::string piece;
    if (code == key::Return) {
      // A single-line box takes no line break, but its handler has already seen the Return key.
      if (!multiLine_) continue;
      piece = "\r\n";
    } else {
      // An unchanged code inserts the full character c, which keeps characters above U+FFFF whole.
      // A replaced code is read as unsigned 16 bits, so that values from 8000 hex up do not turn
      // negative.
      vb::AppendCodePoint(piece, code == original ? c : static_cast<char32_t>(static_cast<uint16_t>(code)));
    }
    // The selected characters are about to be replaced, so they do not count: with MaxLength 5,
    // five characters and two of them selected, 3 is below 5 and the key is accepted.
    if (maxLength_ > 0 && vb::Len(text_) - selLength_ >= maxLength_) continue;
    Replace(selStart_, selLength_, piece);
  }
}

void TextBox::UserPaste(std::string_view text) {
  if (!IsShown() || !IsUsable() || locked_) return;
  std::string piece(text);
  if (maxLength_ > 0) {
    // Room is what the limit leaves once the selection is gone: MaxLength 10, 8 characters and 3
    // selected leave 5. Code may have set a longer text, which makes room negative; it then counts
    // as 0, and the paste only removes the selection.
    int32_t room = maxLength_ - (vb::Len(text_) - selLength_);
    piece = vb::Left(piece, std::max(0, room));
  }
  Replace(selStart_, selLength_, piece);
}

vb::Variant TextBox::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) return text_;
  if (SameName(name, "SelStart")) return selStart_;
  if (SameName(name, "SelLength")) return selLength_;
  if (SameName(name, "SelText")) return SelText();
  if (SameName(name, "Locked")) return locked_;
  if (SameName(name, "MultiLine")) return multiLine_;
  if (SameName(name, "MaxLength")) return maxLength_;
  if (SameName(name, "BorderStyle")) return borderStyle_;
  return Widget::GetProperty(name, args);
}

// MultiLine can be read by name but has no branch here; that name goes on to Widget.
void TextBox::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) return SetText(ToText(value));
  if (SameName(name, "SelStart")) return SetSelStart(ToLong(value));
  if (SameName(name, "SelLength")) return SetSelLength(ToLong(value));
  if (SameName(name, "SelText")) return SetSelText(ToText(value));
  if (SameName(name, "Locked")) return SetLocked(ToBool(value));
  if (SameName(name, "MaxLength")) return SetMaxLength(ToLong(value));
  if (SameName(name, "BorderStyle")) return SetBorderStyle(static_cast<int16_t>(ToLong(value)));
  Widget::LetProperty(name, value, args);
}

std::string TextBox::Describe() const {
  std::string s = Widget::Describe() + " " + Quote(text_);
  if (locked_) s += " locked";
  return s;
}

// ---- CommandButton

void CommandButton::SetDefault(bool v) {
  // One default button per container level: the form's Enter finds the first.
  default_ = v;
}

void CommandButton::SetCancel(bool v) { cancel_ = v; }

vb::Variant CommandButton::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return caption_;
  if (SameName(name, "Default")) return default_;
  if (SameName(name, "Cancel")) return cancel_;
  // The button keeps no pressed state: setting Value to True only raises Click, so reading it
  // gives False.
  if (SameName(name, "Value")) return false;
  return Widget::GetProperty(name, args);
}

void CommandButton::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  if (SameName(name, "Default")) return SetDefault(ToBool(value));
  if (SameName(name, "Cancel")) return SetCancel(ToBool(value));
  if (SameName(name, "Value")) return SetValue(ToBool(value));
  Widget::LetProperty(name, value, args);
}

std::string CommandButton::Describe() const {
  std::string s = Widget::Describe() + " [" + caption_ + "]";
  if (default_) s += " default";
  if (cancel_) s += " cancel";
  return s;
}

// ---- CheckBox

void CheckBox::SetValue(int16_t v) {
  if (v < 0 || v > 2) InvalidValue();
  // Setting the same value again raises no Click, so a Click handler may set Value to what it
  // already is without looping.
  if (v == value_) return;
  value_ = v;
  Click.Raise();
}

vb::Variant CheckBox::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return caption_;
  if (SameName(name, "Value")) return value_;
  return Widget::GetProperty(name, args);
}

void CheckBox::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  if (SameName(name, "Value")) return SetValue(static_cast<int16_t>(ToLong(value)));
  Widget::LetProperty(name, value, args);
}

std::string CheckBox::Describe() const {
  std::string box = value_ == vbGrayed ? "[-]" : Checked(value_ == vbChecked);
  return Widget::Describe() + " " + box + " " + Quote(caption_);
}

// ---- OptionButton

void OptionButton::SetValue(bool v) {
  // Clearing by code touches this button alone and raises nothing, so a group can end up with no
  // button chosen.
  if (!v) {
    value_ = false;
    return;
  }
  // Only direct children of the same parent form a group, so option buttons in a Frame are
  // independent of those beside the Frame. The others are cleared without an event, and before
  // this one is set, so the Click handler finds just one chosen. A button without a parent skips
  // this step.
  if (Parent())
    for (auto& c : Parent()->Children())
      if (auto* o = dynamic_cast<OptionButton*>(c.get()); o && o != this) o->value_ = false;
  value_ = true;
  Click.Raise();
}

vb::Variant OptionButton::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return caption_;
  if (SameName(name, "Value")) return value_;
  return Widget::GetProperty(name, args);
}

void OptionButton::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  if (SameName(name, "Value")) return SetValue(ToBool(value));
  Widget::LetProperty(name, value, args);
}

std::string OptionButton::Describe() const {
  return Widget::Describe() + " " + (value_ ? "(o)" : "( )") + " " + Quote(caption_);
}

// ---- Frame, PictureBox

vb::Variant Frame::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return caption_;
  return Widget::GetProperty(name, args);
}

void Frame::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  Widget::LetProperty(name, value, args);
}

std::string Frame::Describe() const { return Widget::Describe() + " " + Quote(caption_); }

vb::Variant PictureBox::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "BackColor")) return backColor_;
  // The inner size is the same as the outer one here, since no border is taken off. Both Scale
  // names can be read but have no branch in LetProperty.
  if (SameName(name, "ScaleWidth")) return static_cast<float>(Width());
  if (SameName(name, "ScaleHeight")) return static_cast<float>(Height());
  return Widget::GetProperty(name, args);
}

void PictureBox::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "BackColor")) return SetBackColor(ToLong(value));
  Widget::LetProperty(name, value, args);
}

std::string PictureBox::Describe() const {
  // Room for "&H", at most eight hex digits and the closing zero, 11 bytes in all. The default
  // colour prints as &H8000000F.
  char buf[16];
  std::snprintf(buf, sizeof buf, "&H%X", static_cast<unsigned>(backColor_));
  return Widget::Describe() + " at " + std::to_string(Left()) + "," + std::to_string(Top()) + " " +
         std::to_string(Width()) + "x" + std::to_string(Height()) + " back " + buf;
}

// ---- ListControl, ComboBox, ListBox

void ListControl::Check(int32_t index) const {
  // On an empty list every index fails, -1 included; SetListIndex has its own test because there
  // -1 is valid.
  if (index < 0 || index >= ListCount()) InvalidValue();
}

int32_t ListControl::AddItem(std::string text, int32_t index) {
  // An index equal to ListCount is allowed and appends, just as -1 does.
  if (index < -1 || index > ListCount()) InvalidValue();
  if (index == -1) index = ListCount();
  items_.insert(items_.begin() + index, Entry{std::move(text), 0});
  // Keeps the same entry selected when one goes in at or before it: with entry 1 selected, adding
  // at 1 moves the selection to 2. No selection (-1) is never reached, as index is at least 0
  // here. The choice itself has not changed, so no Click is raised.
  if (listIndex_ >= index) ++listIndex_;
  newIndex_ = index;
  return index;
}

void ListControl::RemoveItem(int32_t index) {
  Check(index);
  items_.erase(items_.begin() + index);
  // Selection follows the entry, not the position: with 2 selected, removing 0 makes it 1. Losing
  // the selected entry sets -1 directly, without OnSelectionChanged or Click.
  if (listIndex_ == index)
    listIndex_ = -1;
  else if (listIndex_ > index)
    --listIndex_;
  newIndex_ = -1;
}

void ListControl::Clear() {
  items_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
}

// The reference points into the list, so it holds only until entries are added, removed or
// cleared; copy the text to keep it longer.
const std::string& ListControl::List(int32_t index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].text;
}

void ListControl::SetList(int32_t index, std::string text) {
  Check(index);
  items_[static_cast<size_t>(index)].text = std::move(text);
}

int32_t ListControl::ItemData(int32_t index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].data;
}

void ListControl::SetItemData(int32_t index, int32_t data) {
  Check(index);
  items_[static_cast<size_t>(index)].data = data;
}

void ListControl::SetListIndex(int32_t index) {
  if (index < -1 || index >= ListCount()) InvalidValue();
  if (index == listIndex_) return;
  listIndex_ = index;
  // The hook runs before Click so that a ComboBox has dropped its typed text by then, and a Click
  // handler reading Text gets the new entry.
  OnSelectionChanged();
  Click.Raise();
}

// Compares exactly, upper and lower case included; among duplicates the first wins.
int32_t ListControl::FindItem(std::string_view text) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].text == text) return static_cast<int32_t>(i);
  return -1;
}

void ListControl::UserSelect(int32_t index) {
  if (!IsShown() || !IsUsable()) return;
  SetListIndex(index);
}

void ListControl::UserSelect(std::string_view text) {
  int32_t i = FindItem(text);
  // The lookup comes before the test for a shown and usable control, so an unknown text raises
  // even on a hidden list, whereas the index overload returns silently there.
  if (i < 0) vb::Raise(vb::err::InvalidProcedureCall, "no entry " + Quote(text) + " in " + Name());
  UserSelect(i);
}

vb::Variant ListControl::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "ListCount")) return ListCount();
  if (SameName(name, "ListIndex")) return listIndex_;
  if (SameName(name, "NewIndex")) return newIndex_;
  // List and ItemData need an index; without one the name goes on to Widget.
  if (SameName(name, "List") && !args.empty()) return List(ToLong(args[0]));
  if (SameName(name, "ItemData") && !args.empty()) return ItemData(ToLong(args[0]));
  return Widget::GetProperty(name, args);
}

void ListControl::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "ListIndex")) return SetListIndex(ToLong(value));
  if (SameName(name, "List") && !args.empty()) return SetList(ToLong(args[0]), ToText(value));
  if (SameName(name, "ItemData") && !args.empty()) return SetItemData(ToLong(args[0]), ToLong(value));
  Widget::LetProperty(name, value, args);
}

vb::Variant ListControl::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "AddItem")) {
    if (args.empty()) vb::Raise(450, "Wrong number of arguments or invalid property assignment");
    // A missing index becomes -1, so the entry is appended. The call returns an empty Variant; the
    // caller finds the new position in NewIndex.
    AddItem(ToText(args[0]), args.size() > 1 ? ToLong(args[1]) : -1);
    return {};
  }
  if (SameName(name, "RemoveItem")) {
    if (args.empty()) vb::Raise(450, "Wrong number of arguments or invalid property assignment");
    RemoveItem(ToLong(args[0]));
    return {};
  }
  if (SameName(name, "Clear")) {
    Clear();
    return {};
  }
  return Widget::Invoke(name, args);
}

void ListControl::RenderTo(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent), ' ');
  out += Describe();
  out += '\n';
  for (size_t i = 0; i < items_.size(); ++i) {
    out.append(static_cast<size_t>(indent + 2), ' ');
    // The selected entry is marked with ">", the others are padded to the same column. Item data
    // is shown only when it is not 0.
    out += (static_cast<int32_t>(i) == listIndex_ ? "> " : "  ") + Quote(items_[i].text);
    if (items_[i].data != 0) out += " data " + std::to_string(items_[i].data);
    out += '\n';
  }
}

std::string ComboBox::Text() const {
  // In the other styles typed text wins over the selection: with "Blue" selected and "Bl" typed
  // the result is "Bl", and "Blue" once nothing is typed.
  if (style_ == 2 || (listIndex_ >= 0 && typed_.empty()))
    return listIndex_ >= 0 ? items_[static_cast<size_t>(listIndex_)].text : std::string();
  return typed_;
}

void ComboBox::SetText(std::string text) {
  if (style_ == 2) {
    // A drop-down list takes only one of its entries.
    int32_t i = FindItem(text);
    // An empty text that matches no entry passes with i = -1 and clears the selection. This style
    // reports through Click from SetListIndex, not through Change.
    if (i < 0 && !text.empty()) vb::Raise(383, "'Text' property is read-only");
    SetListIndex(i);
    return;
  }
  if (text == typed_) return;
  typed_ = std::move(text);
  Change.Raise();
}

// Without this, text typed earlier would go on hiding the newly selected entry in Text.
void ComboBox::OnSelectionChanged() { typed_.clear(); }

vb::Variant ComboBox::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) return Text();
  if (SameName(name, "Style")) return style_;
  return ListControl::GetProperty(name, args);
}

void ComboBox::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) return SetText(ToText(value));
  ListControl::LetProperty(name, value, args);
}

std::string ComboBox::Describe() const { return Widget::Describe() + " " + Quote(Text()); }

void ListBox::UserDoubleClick(int32_t index) {
  if (!IsShown() || !IsUsable()) return;
  // Raises Click only if the entry was not selected yet; DblClick follows in either case. An index
  // outside the list raises 380 before DblClick.
  SetListIndex(index);
  DblClick.Raise();
}

// Leaves the selection out, as RenderTo marks it in the entry lines below.
std::string ListBox::Describe() const { return Widget::Describe(); }

// ---- ProgressBar

void ProgressBar::SetMin(double v) {
  // Min is checked against the present Max, so the order matters when the whole range moves: from
  // 0..100 to 200..300, set Max first, as Min 200 would raise 380.
  if (v >= max_) InvalidValue();
  min_ = v;
  // Keeps Value inside the new range: at Value 10, a Min of 20 lifts it to 20. No event is raised.
  value_ = std::max(value_, min_);
}

void ProgressBar::SetMax(double v) {
  // The mirror of SetMin: to move 0..100 down to -50..-10, set Min first.
  if (v <= min_) InvalidValue();
  max_ = v;
  value_ = std::min(value_, max_);
}

void ProgressBar::SetValue(double v) {
  if (v < min_ || v > max_) InvalidValue();
  value_ = v;
}

vb::Variant ProgressBar::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  // The limits and the value are kept as double but handed out by name as float, so a value read
  // this way may be rounded.
  if (SameName(name, "Min")) return static_cast<float>(min_);
  if (SameName(name, "Max")) return static_cast<float>(max_);
  if (SameName(name, "Value")) return static_cast<float>(value_);
  return Widget::GetProperty(name, args);
}

void ProgressBar::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Min")) return SetMin(ToDouble(value));
  if (SameName(name, "Max")) return SetMax(ToDouble(value));
  if (SameName(name, "Value")) return SetValue(ToDouble(value));
  Widget::LetProperty(name, value, args);
}

std::string ProgressBar::Describe() const {
  return Widget::Describe() + " " + ToText(vb::Variant(value_)) + "/" + ToText(vb::Variant(max_));
}

// ---- Timer

Timer::Timer(std::string name) : Widget("Timer", std::move(name)) {}

// The callback set in Arm holds a bare `this`, so the timer must be gone before the object is.
Timer::~Timer() { win::KillTimer(hWnd(), 1); }

void Timer::Arm() {
  // Always stops the old timer first, so an interval of 0 or a disabled control leaves none
  // running, and any other call starts counting from zero. Window and id 1 name the same timer
  // here, in the destructor and in Describe.
  win::KillTimer(hWnd(), 1);
  if (Enabled() && interval_ > 0)
    win::SetTimer(hWnd(), 1, static_cast<uint32_t>(interval_), [this](win::HWND, uint32_t) { Tick.Raise(); });
}

void Timer::SetInterval(int32_t ms) {
  // 0 is valid and stops the timer. Setting the same interval again also restarts the wait.
  if (ms < 0 || ms > 65535) InvalidValue();
  interval_ = ms;
  Arm();
}

void Timer::SetEnabled(bool enabled) {
  // The base class must store the flag first, because Arm reads it back through Enabled().
  Widget::SetEnabled(enabled);
  Arm();
}

vb::Variant Timer::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Interval")) return interval_;
  return Widget::GetProperty(name, args);
}

void Timer::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Interval")) return SetInterval(ToLong(value));
  Widget::LetProperty(name, value, args);
}

std::string Timer::Describe() const {
  // "armed" is asked of the window layer, not worked out from Interval and Enabled, so it shows
  // whether a timer is really set.
  return "Timer " + Name() + " " + std::to_string(interval_) + " ms" + (win::IsTimerArmed(hWnd(), 1) ? " armed" : "");
}

// ---- ImageList

int32_t ImageList::Add(std::string key) {
  keys_.push_back(std::move(key));
  // The count after adding is the new image's index from 1: the first Add returns 1. Keys are not
  // compared, so a duplicate gets an entry of its own.
  return Count();
}

// ---- TabControl

TabControl::TabControl(std::string name, int32_t tabs) : Widget("SSTab", std::move(name)) {
  // At least one page must exist, since RenderTo reads the page at tab_, which starts at 0.
  if (tabs < 1) tabs = 1;
  for (int32_t i = 0; i < tabs; ++i) {
    auto page = std::make_shared<TabPage>(Name() + "." + std::to_string(i));
    page->SetIndex(i);
    page->SetVisible(i == 0);
    // Each page is held twice: as a child, which makes it part of the widget tree, and in pages_
    // for access by number. pages_ and captions_ grow together, so one tab number fits both.
    AddChild(page);
    pages_.push_back(page);
    captions_.push_back("Tab " + std::to_string(i));
  }
}

void TabControl::CheckTab(int32_t tab) const {
  if (tab < 0 || tab >= Tabs()) InvalidValue();
}

void TabControl::SetTab(int32_t tab) {
  CheckTab(tab);
  if (tab == tab_) return;
  // Saved before tab_ changes, as the event reports the tab that was left: going from 0 to 2
  // raises TabClick with 0. Visibility is switched before the event, so a handler finds the new
  // page shown.
  int16_t previous = static_cast<int16_t>(tab_);
  tab_ = tab;
  for (int32_t i = 0; i < Tabs(); ++i) pages_[static_cast<size_t>(i)]->SetVisible(i == tab_);
  TabClick.Raise(previous);
}

const std::string& TabControl::TabCaption(int32_t tab) const {
  CheckTab(tab);
  return captions_[static_cast<size_t>(tab)];
}

void TabControl::SetTabCaption(int32_t tab, std::string caption) {
  CheckTab(tab);
  captions_[static_cast<size_t>(tab)] = std::move(caption);
}

const std::shared_ptr<Widget>& TabControl::Page(int32_t tab) const {
  CheckTab(tab);
  return pages_[static_cast<size_t>(tab)];
}

void TabControl::UserSelectTab(int32_t tab) {
  if (!IsShown() || !IsUsable()) return;
  SetTab(tab);
}

vb::Variant TabControl::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Tab")) return static_cast<int16_t>(tab_);
  if (SameName(name, "Tabs")) return static_cast<int16_t>(Tabs());
  if (SameName(name, "TabCaption") && !args.empty()) return TabCaption(ToLong(args[0]));
  return Widget::GetProperty(name, args);
}

void TabControl::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Tab")) return SetTab(ToLong(value));
  if (SameName(name, "TabCaption") && !args.empty()) return SetTabCaption(ToLong(args[0]), ToText(value));
  Widget::LetProperty(name, value, args);
}

std::string TabControl::Describe() const { return Widget::Describe() + " tab " + std::to_string(tab_); }

void TabControl::RenderTo(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent), ' ');
  out += Describe() + "\n";
  // Only the current page is on the screen.
  const auto& page = pages_[static_cast<size_t>(tab_)];
  // This line stands in for the page's own Describe, and the page's controls follow two columns
  // further in.
  out.append(static_cast<size_t>(indent + 2), ' ');
  out += "Page " + std::to_string(tab_) + " " + Quote(captions_[static_cast<size_t>(tab_)]) + "\n";
  for (auto& c : page->Children()) c->RenderTo(out, indent + 4);
}

}  // namespace ui
