#pragma once
// The base of every headless widget: name, geometry in twips, visibility, enabled state, tab
// order and focus, tag, a window of the window model, children, and member access by name.
//
// Rules callers rely on:
// - Member names (GetProperty, LetProperty, Invoke, Control) are compared without regard to case.
//   An unknown member raises 438; a value of the wrong kind raises 13 (type mismatch); a missing
//   control raises 730 ("Control 'x' not found").
// - Geometry is in twips and kept in step with the window: the window rectangle is the twips
//   divided by 15 (rounded); a MoveWindow on the window from outside updates the twips (pixels *
//   15) and raises Resized, as does Move or a change of Width or Height by code.
// - Visible and Enabled are the widget's own flags (what the property returns); IsShown and
//   IsUsable add the parents' flags, as a person sees the widget.
// - SetFocus raises 5 (invalid procedure call) for a widget that is not shown or not usable;
//   otherwise the widget gets the focus, the one that had it gets LostFocus first, then this one
//   GotFocus.
// - Children are owned by their parent and kept in the order they were added; a child of a control
//   array carries its Index (0 and up; -1 for a plain control) and Control(name, index) finds it.
// - Destroying a widget destroys its window. FromHandle finds the live widget of a window.
// - Every widget has a font object (Font: the object, shared; assigning a font copies the values),
//   a help context, a z-order (ZOrder(0) brings it in front of its siblings, 1 sends it behind)
//   and the input events; the User... calls (UserClick, UserMouseDown, ...) are what a person
//   does and raise the events only while the widget is shown and usable.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/event.h"
#include "platform/ui/font.h"
#include "platform/vb/variant.h"
#include "platform/win/window.h"

namespace ui {

// Member names: ASCII letters without regard to case.
bool SameName(std::string_view a, std::string_view b);

// Conversions for LetProperty: the value of a property assignment, converted as the original's
// late-bound property put converts it (numbers from numeric text, Booleans from numbers); 13 when
// it cannot be converted. ToLong rounds as CLng does: halves to even, 6 for what a Long cannot
// hold ("inf" and "nan" included).
int32_t ToLong(const vb::Variant& v);
double ToDouble(const vb::Variant& v);
bool ToBool(const vb::Variant& v);
std::string ToText(const vb::Variant& v);

class Widget : public vb::Object {
 public:
  // `typeName` is the original's control type name ("Form", "TextBox", ...); `windowClass` the
  // class of its window (the type name when empty).
  Widget(std::string typeName, std::string name, std::string windowClass = {});
  ~Widget() override;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  std::string TypeName() const override { return typeName_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int32_t Index() const { return index_; }
  void SetIndex(int32_t index) { index_ = index; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool IsShown() const;
  bool IsUsable() const;

  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetLeft(int32_t v) { Move(v, top_, width_, height_); }
  void SetTop(int32_t v) { Move(left_, v, width_, height_); }
  void SetWidth(int32_t v) { Move(left_, top_, v, height_); }
  void SetHeight(int32_t v) { Move(left_, top_, width_, v); }
  virtual void Move(int32_t left, int32_t top, int32_t width, int32_t height);

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int32_t TabIndex() const { return tabIndex_; }
  void SetTabIndex(int32_t v) { tabIndex_ = v; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(std::string v) { toolTip_ = std::move(v); }

  const FontPtr& GetFont() const { return font_; }
  void SetFont(const Font& font) { font_->Set(font); }
  int32_t HelpContextID() const { return helpContext_; }
  void SetHelpContextID(int32_t v) { helpContext_ = v; }
  // 0 brings the widget in front of its siblings, 1 behind them.
  void ZOrder(int position = 0);
  // Larger is further in front.
  int64_t ZIndex() const { return zIndex_; }
  // Whether Tab can move the focus here (false for labels, frames, timers, ...).
  virtual bool CanTakeFocus() const { return true; }

  win::HWND hWnd() const { return hwnd_; }
  static Widget* FromHandle(win::HWND hwnd);
  Widget* Parent() const { return parent_; }
  // The form (or user control) the widget lies on, or nullptr.
  Widget* TopLevel();

  void SetFocus();
  bool HasFocus() const;
  // Repaints at once (nothing to do headless; kept for the callers that ask for it).
  void Refresh() {}

  // Children.
  template <class T, class... A>
  std::shared_ptr<T> Add(A&&... args) {
    auto w = std::make_shared<T>(std::forward<A>(args)...);
    AddChild(w);
    return w;
  }
  void AddChild(std::shared_ptr<Widget> child);
  void RemoveChild(const Widget* child);
  const std::vector<std::shared_ptr<Widget>>& Children() const { return children_; }
  // The child (searched in every level below) with that name and index; 730 when there is none.
  std::shared_ptr<Widget> Control(std::string_view name, int32_t index = -1) const;
  std::shared_ptr<Widget> FindControl(std::string_view name, int32_t index = -1) const;
  template <class T>
  std::shared_ptr<T> ControlAs(std::string_view name, int32_t index = -1) const {
    auto w = std::dynamic_pointer_cast<T>(Control(name, index));
    if (!w) vb::Raise(vb::err::TypeMismatch);
    return w;
  }

  // A person's input: raised only while the widget is shown and usable.
  void UserClick();
  void UserDblClick();
  void UserMouseDown(int16_t button, int16_t shift, float x, float y);
  void UserMouseMove(int16_t button, int16_t shift, float x, float y);
  void UserMouseUp(int16_t button, int16_t shift, float x, float y);

  // Member access by name: Name, Index, Visible, Enabled, Left, Top, Width, Height, Tag, TabIndex,
  // TabStop, ToolTipText, HelpContextID, Font, hWnd, Parent, Container; methods SetFocus, Move,
  // Refresh, ZOrder.
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

  // Plain-text rendering: one line per widget, children indented by two blanks. A child that a
  // visible sibling of the same kind in front of it covers entirely is one line "... behind x"
  // without its contents, as a person sees only the one in front.
  std::string Render() const;
  virtual void RenderTo(std::string& out, int indent) const;
  // The widget's own line without indentation ("TextBox txtName "abc"", ...).
  virtual std::string Describe() const;

  // Click of the widget (what the person's click or, for buttons, boxes and lists, the code's change
  // of the value raises; see the widget).
  Event<> Click;
  Event<> DblClick;
  // Key code and shift state (1 Shift, 2 Ctrl, 4 Alt), both by reference as the original passes
  // them; a handler may set the key code to 0.
  Event<int16_t&, int16_t&> KeyDown;
  Event<int16_t&, int16_t&> KeyUp;
  Event<int16_t&> KeyPress;
  // Button (1 left, 2 right, 4 middle), shift, x and y in twips within the widget.
  Event<int16_t, int16_t, float, float> MouseDown;
  Event<int16_t, int16_t, float, float> MouseMove;
  Event<int16_t, int16_t, float, float> MouseUp;
  Event<> GotFocus;
  Event<> LostFocus;
  // Geometry changed (by code or by the window).
  Event<> Resized;

 protected:
  // The key events as the form's key routing raises them; a widget with events of its own (the
  // grid) overrides these to raise those.
 public:
  virtual void RaiseKeyDown(int16_t& keyCode, int16_t& shift) { KeyDown.Raise(keyCode, shift); }
  virtual void RaiseKeyUp(int16_t& keyCode, int16_t& shift) { KeyUp.Raise(keyCode, shift); }
  virtual void RaiseKeyPress(int16_t& keyAscii) { KeyPress.Raise(keyAscii); }

 protected:
  // What a click does besides raising Click (a check box toggles, an option button is chosen).
  virtual void OnUserClick() { Click.Raise(); }
  // Called after the geometry changed, before Resized is raised.
  virtual void OnGeometryChanged() {}
  // Called after the widget was put on a parent (or taken off one: Parent() is then nullptr).
  virtual void OnParentChanged() {}
  // Messages that reach the end of the window's procedure chain; return non-zero to skip the
  // default processing.
  virtual win::LRESULT OnWindowMessage(uint32_t msg, int32_t wParam, int32_t lParam);
  // The flags shown by Describe: " hidden", " disabled".
  std::string StateSuffix() const;
  void RenderChildren(std::string& out, int indent) const;

 private:
  void SyncWindowRect();

  std::string typeName_;
  std::string name_;
  int32_t index_ = -1;
  bool visible_ = true;
  bool enabled_ = true;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string tag_;
  int32_t tabIndex_ = 0;
  bool tabStop_ = true;
  std::string toolTip_;
  FontPtr font_ = std::make_shared<FontObject>();
  int32_t helpContext_ = 0;
  int64_t zIndex_ = 0;
  win::HWND hwnd_ = 0;
  Widget* parent_ = nullptr;
  std::vector<std::shared_ptr<Widget>> children_;
};

// The rendering's quoting of a text: in double quotes, CR, LF and TAB as \r, \n, \t.
std::string Quote(std::string_view text);

}  // namespace ui
