/*
 * Ties each node of a widget tree to a window of the window model and keeps the two in step both
 * ways. Code changes geometry through Move, which stores twips and writes the pixel rectangle;
 * changes made to the window come back as messages to OnWindowMessage, which turns pixels into
 * twips. Access by member name converts variants with ToLong, ToBool and ToText and then calls the
 * same setters as typed code. A per-thread map leads from window handles to live widgets, so a
 * widget must be created, looked up and destroyed on one thread. Render walks the tree in the
 * order children were added and writes it as text.
 */
#include "platform/ui/widget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

namespace ui {

bool SameName(std::string_view a, std::string_view b) { return vb::AsciiEqualsNoCase(a, b); }

namespace {

// Succeeds only when the whole text, apart from blanks and tabs around it, is one number: " 12 "
// gives 12, while "12abc" and an empty text fail. from_chars ignores the locale, so the decimal
// sign is a point everywhere.
bool ParseNumber(std::string_view s, double& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return false;
  // from_chars does not accept a leading plus sign, so it is taken off first.
  if (s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The pointers do not own their widgets; the constructor enters each one and the destructor must
// take it out again, or FromHandle would return a dead widget.
thread_local std::unordered_map<win::HWND, Widget*> g_widgets;
// Shared by all widgets of the thread, not counted per parent. It only grows, so a value taken
// from it lies in front of all earlier ones.
thread_local int64_t g_zCounter = 0;

}  // namespace

Widget* Widget::FromHandle(win::HWND hwnd) {
  auto it = g_widgets.find(hwnd);
  return it == g_widgets.end() ? nullptr : it->second;
}

double ToDouble(const vb::Variant& v) {
  vb::Variant x = v.IsObject() ? vb::ValueOf(v) : v;
  switch (x.Type()) {
    case vb::VarType::Empty:
      return 0;
    case vb::VarType::Boolean:
      // True counts as -1, not 1, and the text "True" below gives the same value.
      return x.AsBoolean() ? -1 : 0;
    case vb::VarType::Byte:
      return x.AsByte();
    case vb::VarType::Integer:
      return x.AsInteger();
    case vb::VarType::Long:
      return x.AsLong();
    case vb::VarType::Single:
      return x.AsSingle();
    case vb::VarType::Double:
      return x.AsDouble();
    case vb::VarType::Currency:
      return x.AsCurrency().ToDouble();
    case vb::VarType::Date:
      return x.AsDate().serial;
    case vb::VarType::String: {
      double d = 0;
      // Numbers are tried before the words. The words are compared without trimming, so " 5 "
      // converts but " True " ends in the type mismatch.
      if (ParseNumber(x.AsString(), d)) return d;
      if (SameName(x.AsString(), "True")) return -1;
      if (SameName(x.AsString(), "False")) return 0;
      break;
    }
    default:
      break;
  }
  vb::Raise(vb::err::TypeMismatch);
}

int32_t ToLong(const vb::Variant& v) { return vb::CLng(vb::Variant(ToDouble(v))); }

bool ToBool(const vb::Variant& v) {
  if (v.IsString()) {
    if (SameName(v.AsString(), "True")) return true;
    if (SameName(v.AsString(), "False")) return false;
  }
  return ToDouble(v) != 0;
}

std::string ToText(const vb::Variant& v) {
  vb::Variant x = v.IsObject() ? vb::ValueOf(v) : v;
  switch (x.Type()) {
    case vb::VarType::Empty:
      return {};
    case vb::VarType::String:
      return x.AsString();
    case vb::VarType::Boolean:
      return x.AsBoolean() ? "True" : "False";
    case vb::VarType::Byte:
    case vb::VarType::Integer:
    case vb::VarType::Long:
      return std::to_string(ToLong(x));
    case vb::VarType::Single:
    case vb::VarType::Double:
    case vb::VarType::Currency: {
      double d = ToDouble(x);
      // Whole values print without a decimal point or exponent, so 2.0 becomes "2". The limit also
      // keeps the cast within long long; infinities and NaN fail this test and go to to_chars.
      if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
      // Without a precision, to_chars writes the shortest text that reads back as the same double,
      // at most 24 characters, so 32 are enough.
      char buf[32];
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
      return std::string(buf, p);
    }
    default:
      break;
  }
  vb::Raise(vb::err::TypeMismatch);
}

// Escaping the line breaks keeps a quoted text on the one line a widget gets in the rendering.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  out += '"';
  return out;
}

Widget::Widget(std::string typeName, std::string name, std::string windowClass)
    : typeName_(std::move(typeName)), name_(std::move(name)) {
  // Uses the members because the parameters typeName and name have already been moved from. The
  // window starts visible and without a parent, matching the initial visible_ and parent_.
  hwnd_ = win::CreateWindowEx(windowClass.empty() ? typeName_ : windowClass, name_, win::WS_VISIBLE, 0);
  // The handler holds a bare this, so the destructor has to remove it before the object is gone.
  win::SetWindowOwnerHandler(hwnd_, [this](win::HWND, uint32_t msg, int32_t wParam, int32_t lParam) {
    return OnWindowMessage(msg, wParam, lParam);
  });
  g_widgets[hwnd_] = this;
  // A new widget starts in front of every widget created earlier on this thread.
  zIndex_ = ++g_zCounter;
}

Widget::~Widget() {
  auto it = g_widgets.find(hwnd_);
  // The entry is erased only if it still points here, so one made later by another widget under
  // the same handle survives.
  if (it != g_widgets.end() && it->second == this) g_widgets.erase(it);
  // Children held elsewhere through a shared pointer live on, and would otherwise walk up into a
  // destroyed parent in IsShown or TopLevel.
  for (auto& c : children_) c->parent_ = nullptr;
  if (win::IsWindow(hwnd_)) {
    // Children keep their own windows (they may outlive this widget through a shared pointer).
    for (auto& c : children_)
      if (win::IsWindow(c->hwnd_)) win::SetParent(c->hwnd_, 0);
    // Detached before the window is destroyed, so messages sent during the destruction cannot call
    // into a widget whose derived part is already gone.
    win::SetWindowOwnerHandler(hwnd_, nullptr);
    win::DestroyWindow(hwnd_);
  }
}

void Widget::SetVisible(bool visible) {
  visible_ = visible;
  win::ShowWindow(hwnd_, visible ? win::SW_SHOW : win::SW_HIDE);
}

void Widget::SetEnabled(bool enabled) {
  enabled_ = enabled;
  win::EnableWindow(hwnd_, enabled);
}

bool Widget::IsShown() const {
  for (const Widget* w = this; w; w = w->parent_)
    if (!w->visible_) return false;
  return true;
}

bool Widget::IsUsable() const {
  for (const Widget* w = this; w; w = w->parent_)
    if (!w->enabled_) return false;
  return true;
}

void Widget::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Checked before anything is stored, so a rejected call leaves the geometry as it was.
  if (width < 0 || height < 0) vb::Raise(vb::err::InvalidProcedureCall);
  bool changed = left != left_ || top != top_ || width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Fields and window are both up to date before OnGeometryChanged and Resized run, so handlers
  // see the new geometry. The rectangle is written even when nothing changed; only the
  // notifications are skipped.
  SyncWindowRect();
  if (changed) {
    OnGeometryChanged();
    Resized.Raise();
  }
}

void Widget::SyncWindowRect() {
  auto px = [](int32_t twips) {
    return static_cast<int32_t>(std::lround(static_cast<double>(twips) / win::kTwipsPerPixel));
  };
  int32_t l = px(left_), t = px(top_);
  // Position and size are rounded separately, so the pixel size does not depend on where the
  // widget lies. At 15 twips per pixel, left 22 and width 22 give left 1 and right 2, although 44
  // twips alone would round to 3. OnWindowMessage compares with the same rounding, so the two must
  // stay alike.
  win::SetWindowRectSilently(hwnd_, win::RECT{l, t, l + px(width_), t + px(height_)});
}

void Widget::ZOrder(int position) {
  if (position == 0) {
    zIndex_ = ++g_zCounter;
  } else {
    // Any position other than 0 sends the widget one below the lowest sibling: with siblings at 3,
    // 5 and 7, the one at 5 moves to 2. Values may become negative. The order in children_ stays
    // the same.
    int64_t least = zIndex_;
    if (parent_)
      for (auto& c : parent_->children_) least = std::min(least, c->zIndex_);
    zIndex_ = least - 1;
  }
}

void Widget::UserClick() {
  // Goes through the virtual OnUserClick rather than raising Click directly, so a derived widget
  // can change its state as part of the click.
  if (IsShown() && IsUsable()) OnUserClick();
}

void Widget::UserDblClick() {
  if (IsShown() && IsUsable()) DblClick.Raise();
}

void Widget::UserMouseDown(int16_t button, int16_t shift, float x, float y) {
  if (IsShown() && IsUsable()) MouseDown.Raise(button, shift, x, y);
}

void Widget::UserMouseMove(int16_t button, int16_t shift, float x, float y) {
  if (IsShown() && IsUsable()) MouseMove.Raise(button, shift, x, y);
}

void Widget::UserMouseUp(int16_t button, int16_t shift, float x, float y) {
  if (IsShown() && IsUsable()) MouseUp.Raise(button, shift, x, y);
}

// A widget without a parent returns itself, so the result is never nullptr.
Widget* Widget::TopLevel() {
  Widget* w = this;
  while (w->parent_) w = w->parent_;
  return w;
}

void Widget::SetFocus() {
  if (!IsShown() || !IsUsable()) vb::Raise(vb::err::InvalidProcedureCall);
  // The focus events are not raised here; they follow when WM_KILLFOCUS and WM_SETFOCUS reach
  // OnWindowMessage.
  win::SetFocus(hwnd_);
}

// The test for 0 keeps a widget without a window from matching when no window has the focus.
bool Widget::HasFocus() const { return hwnd_ != 0 && win::GetFocus() == hwnd_; }

void Widget::AddChild(std::shared_ptr<Widget> child) {
  if (!child || child.get() == this) vb::Raise(vb::err::InvalidProcedureCall);
  // The child parameter is held by value, so the widget survives leaving its old parent. A move
  // therefore calls OnParentChanged twice, first with no parent and then with the new one. Adding
  // a child again to the same parent puts it last.
  if (child->parent_) child->parent_->RemoveChild(child.get());
  child->parent_ = this;
  win::SetParent(child->hwnd_, hwnd_);
  children_.push_back(child);
  child->OnParentChanged();
}

void Widget::RemoveChild(const Widget* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  // Only direct children are looked at; an unknown one is ignored.
  if (it == children_.end()) return;
  // This copy keeps the widget alive past the erase, so OnParentChanged can still be called on it.
  // If nobody else holds it, it is destroyed on return.
  std::shared_ptr<Widget> removed = *it;
  removed->parent_ = nullptr;
  win::SetParent(removed->hwnd_, 0);
  children_.erase(it);
  removed->OnParentChanged();
}

// Direct children win over deeper ones; after them each child's subtree is searched in turn. A
// negative index matches any index, so a control array yields the first element found.
std::shared_ptr<Widget> Widget::FindControl(std::string_view name, int32_t index) const {
  for (auto& c : children_)
    if (SameName(c->name_, name) && (index < 0 || c->index_ == index)) return c;
  for (auto& c : children_)
    if (auto found = c->FindControl(name, index)) return found;
  return nullptr;
}

std::shared_ptr<Widget> Widget::Control(std::string_view name, int32_t index) const {
  if (auto w = FindControl(name, index)) return w;
  vb::Raise(730, "Control '" + std::string(name) + "' not found");
}

vb::Variant Widget::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Name")) return name_;
  if (SameName(name, "Index")) {
    // A negative index marks a control outside any control array, for which reading Index is an
    // error rather than -1.
    if (index_ < 0) vb::Raise(343, "Object not an array");
    return static_cast<int16_t>(index_);
  }
  if (SameName(name, "Visible")) return visible_;
  if (SameName(name, "Enabled")) return enabled_;
  if (SameName(name, "Left")) return static_cast<float>(left_);
  if (SameName(name, "Top")) return static_cast<float>(top_);
  if (SameName(name, "Width")) return static_cast<float>(width_);
  if (SameName(name, "Height")) return static_cast<float>(height_);
  if (SameName(name, "Tag")) return tag_;
  if (SameName(name, "TabIndex")) return static_cast<int16_t>(tabIndex_);
  if (SameName(name, "TabStop")) return tabStop_;
  if (SameName(name, "ToolTipText")) return toolTip_;
  if (SameName(name, "hWnd")) return hwnd_;
  if (SameName(name, "HelpContextID")) return helpContext_;
  if (SameName(name, "Font")) return vb::Variant(std::static_pointer_cast<vb::Object>(font_));
  if (SameName(name, "Parent") || SameName(name, "Container")) {
    if (!parent_) return vb::Variant(vb::Nothing);
    // shared_from_this needs the parent itself to be owned by a shared_ptr.
    return vb::Variant(std::static_pointer_cast<vb::Object>(parent_->shared_from_this()));
  }
  if (SameName(name, "Controls") && !args.empty()) {
    // Text searches all levels by name, while a number counts from 0 through the direct children
    // only. Controls(0) is the child added first, and Controls("0") looks for a control of that
    // name.
    if (args[0].IsString()) return vb::Variant(std::static_pointer_cast<vb::Object>(Control(args[0].AsString())));
    int32_t i = ToLong(args[0]);
    if (i < 0 || i >= static_cast<int32_t>(children_.size())) vb::Raise(vb::err::SubscriptOutOfRange);
    return vb::Variant(std::static_pointer_cast<vb::Object>(children_[static_cast<size_t>(i)]));
  }
  return vb::Object::GetProperty(name, args);
}

void Widget::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Visible")) return SetVisible(ToBool(value));
  if (SameName(name, "Enabled")) return SetEnabled(ToBool(value));
  if (SameName(name, "Left")) return SetLeft(ToLong(value));
  if (SameName(name, "Top")) return SetTop(ToLong(value));
  if (SameName(name, "Width")) return SetWidth(ToLong(value));
  if (SameName(name, "Height")) return SetHeight(ToLong(value));
  if (SameName(name, "Tag")) return SetTag(ToText(value));
  if (SameName(name, "TabIndex")) return SetTabIndex(ToLong(value));
  if (SameName(name, "TabStop")) return SetTabStop(ToBool(value));
  if (SameName(name, "ToolTipText")) return SetToolTipText(ToText(value));
  if (SameName(name, "HelpContextID")) return SetHelpContextID(ToLong(value));
  if (SameName(name, "Font")) return SetFont(FontFromVariant(value));
  // Tested here so that an assignment raises the read-only error instead of reaching the base
  // class as an unhandled name.
  if (SameName(name, "Name") || SameName(name, "hWnd") || SameName(name, "Index"))
    vb::Raise(383, "'" + std::string(name) + "' property is read-only");
  vb::Object::LetProperty(name, value, args);
}

vb::Variant Widget::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "SetFocus")) {
    SetFocus();
    return {};
  }
  if (SameName(name, "Move")) {
    if (args.empty()) vb::Raise(450, "Wrong number of arguments or invalid property assignment");
    int32_t l = ToLong(args[0]);
    // Omitted arguments keep their current values: Move with only 300 changes the left edge and
    // leaves top, width and height alone.
    int32_t t = args.size() > 1 ? ToLong(args[1]) : top_;
    int32_t w = args.size() > 2 ? ToLong(args[2]) : width_;
    int32_t h = args.size() > 3 ? ToLong(args[3]) : height_;
    Move(l, t, w, h);
    return {};
  }
  if (SameName(name, "ZOrder")) {
    ZOrder(args.empty() ? 0 : ToLong(args[0]));
    return {};
  }
  if (SameName(name, "Refresh")) return {};
  return vb::Object::Invoke(name, args);
}

win::LRESULT Widget::OnWindowMessage(uint32_t msg, int32_t, int32_t) {
  switch (msg) {
    case win::WM_SIZE:
    case win::WM_MOVE: {
      win::RECT r = win::GetRelativeRect(hwnd_);
      int32_t l = r.left * win::kTwipsPerPixel, t = r.top * win::kTwipsPerPixel;
      int32_t w = r.Width() * win::kTwipsPerPixel, h = r.Height() * win::kTwipsPerPixel;
      auto px = [](int32_t twips) {
        return static_cast<int32_t>(std::lround(static_cast<double>(twips) / win::kTwipsPerPixel));
      };
      // Only a real change of pixels moves the twips (a rounding of our own stays as it was).
      bool changed = px(left_) != r.left || px(top_) != r.top || px(width_) != r.Width() || px(height_) != r.Height();
      // At 15 twips per pixel, a left_ of 20 lies on pixel 1, so a message reporting pixel 1 keeps
      // 20, while pixel 2 stores 30. Once one value differs, all four are replaced by pixel
      // multiples, so a width of 100 becomes 105.
      if (changed) {
        // The fields are set directly, not through Move, so the rectangle that came from the
        // window is not written back to it.
        left_ = l;
        top_ = t;
        width_ = w;
        height_ = h;
        OnGeometryChanged();
        Resized.Raise();
      }
      return 0;
    }
    case win::WM_SETFOCUS:
      GotFocus.Raise();
      return 0;
    case win::WM_KILLFOCUS:
      LostFocus.Raise();
      return 0;
    default:
      return 0;
  }
}

// Reports the widget's own flags, not those of its parents, and adds the focus.
std::string Widget::StateSuffix() const {
  std::string s;
  if (!visible_) s += " hidden";
  if (!enabled_) s += " disabled";
  if (HasFocus()) s += " focused";
  return s;
}

std::string Widget::Describe() const {
  std::string s = typeName_ + " " + name_;
  // The third element style is name and index together, as in "TextBox txtName(2) hidden".
  if (index_ >= 0) s += "(" + std::to_string(index_) + ")";
  return s + StateSuffix();
}

namespace {

// A visible sibling of the same kind in front of `w` that covers all of it (the editor's grids and
// splitter bars lie on top of each other), or nullptr.
const Widget* CoveredBy(const Widget& w, const std::vector<std::shared_ptr<Widget>>& siblings) {
  // A hidden widget or one without area never counts as covered, so it is rendered with its own
  // line and contents.
  if (!w.Visible() || w.Width() <= 0 || w.Height() <= 0) return nullptr;
  for (auto& s : siblings) {
    if (s.get() == &w || !s->Visible() || s->TypeName() != w.TypeName() || s->ZIndex() <= w.ZIndex()) continue;
    // Shared edges count as covering, so of two equal rectangles the one behind is covered. One
    // sibling must cover the whole area; two that do so only together are not recognised.
    if (s->Left() <= w.Left() && s->Top() <= w.Top() && s->Left() + s->Width() >= w.Left() + w.Width() &&
        s->Top() + s->Height() >= w.Top() + w.Height())
      return s.get();
  }
  return nullptr;
}

}  // namespace

void Widget::RenderChildren(std::string& out, int indent) const {
  for (auto& c : children_) {
    // The name given is that of the first covering sibling in the order of adding, which need not
    // be the frontmost.
    if (const Widget* front = CoveredBy(*c, children_)) {
      // A person sees only the one in front; the covered one is named, not drawn.
      out.append(static_cast<size_t>(indent + 2), ' ');
      out += c->Describe() + " behind " + front->Name() + "\n";
      continue;
    }
    // RenderTo is virtual, so a derived widget can draw its own contents here.
    c->RenderTo(out, indent + 2);
  }
}

void Widget::RenderTo(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent), ' ');
  out += Describe();
  out += '\n';
  RenderChildren(out, indent);
}

std::string Widget::Render() const {
  std::string out;
  RenderTo(out, 0);
  return out;
}

}  // namespace ui
