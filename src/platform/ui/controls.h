#pragma once
// The simple controls: label, text boxes, buttons, check box, option buttons, frame, picture box,
// combo and list boxes, progress bar, timer, image list and tab control.
//
// Rules callers rely on:
// - TextBox: Change is raised whenever the text changes, by the person (UserType, UserPaste) or by
//   code (SetText, SelText); a value equal to the old text changes nothing and raises nothing, so a
//   Change handler may set the text again. UserType types character by character (one Change
//   each); UserPaste inserts the whole text at once (one Change). A Locked box refuses the
//   person's input, not the code's. MaxLength (0: none) cuts the person's input.
// - CommandButton: Click by the person (UserClick, Enter on a focused button, the form's Enter or
//   Esc for the default or cancel button) or by SetValue(true).
// - CheckBox: Value 0 unchecked, 1 checked, 2 grayed; a person's click toggles 0/1; Click is
//   raised by the click and by a code change of Value.
// - OptionButton: choosing one (the person's click, or Value = True by code) clears the other
//   option buttons of the same container and raises Click on the chosen one; a click on the chosen
//   one raises Click again and changes nothing.
// - ComboBox and ListBox: items with item data; ListIndex -1 is no selection, and an index outside
//   the list raises 380 (invalid property value). Setting ListIndex, by the person or by code,
//   raises Click when it changes the selection. RemoveItem of the selected entry clears the
//   selection; Clear empties list and selection. NewIndex is the index of the last added entry.
//   A combo box's Text is the selected entry's text (Style 2, the drop-down list) or what was
//   typed.
// - ProgressBar: Min < Max; a Value outside Min..Max, or a Max not above Min, raises 380 and
//   changes nothing.
// - Timer: fires Timer from the message loop every Interval ms while Enabled and Interval > 0;
//   changing Interval or Enabled starts the interval again.
// - TabControl: pages 0..Tabs-1, each a container of its own controls; Tab is the current page
//   (380 outside); the person's choice (UserSelectTab, Ctrl+Tab) raises Click(previous tab); a code
//   change does too. Only the current page's controls are shown.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/widget.h"

namespace ui {

class Label : public Widget {
 public:
  explicit Label(std::string name) : Widget("Label", std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  bool CanTakeFocus() const override { return false; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return caption_; }
  std::string Describe() const override;

 private:
  std::string caption_;
};

class TextBox : public Widget {
 public:
  explicit TextBox(std::string name, std::string typeName = "TextBox") : Widget(std::move(typeName), std::move(name)) {}

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // Selection in characters (code points).
  int32_t SelStart() const { return selStart_; }
  int32_t SelLength() const { return selLength_; }
  void SetSelStart(int32_t v);
  void SetSelLength(int32_t v);
  std::string SelText() const;
  // Replaces the selection (the caret when nothing is selected); the caret goes after it.
  void SetSelText(std::string_view text);
  void SelectAll();

  bool Locked() const { return locked_; }
  void SetLocked(bool v) { locked_ = v; }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v) { multiLine_ = v; }
  int32_t MaxLength() const { return maxLength_; }
  void SetMaxLength(int32_t v) { maxLength_ = v; }
  int16_t BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int16_t v) { borderStyle_ = v; }

  // A person types (one Change per character; CR LF or LF is a line break in a multi-line box,
  // Enter elsewhere) or pastes text at the selection.
  void UserType(std::string_view text);
  void UserPaste(std::string_view text);

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return text_; }
  std::string Describe() const override;

  Event<> Change;

 private:
  void Replace(int32_t start, int32_t length, std::string_view text);
  std::string text_;
  int32_t selStart_ = 0;
  int32_t selLength_ = 0;
  bool locked_ = false;
  bool multiLine_ = false;
  int32_t maxLength_ = 0;
  int16_t borderStyle_ = 1;
};

// The rich-text box of the progress window: a multi-line text box.
class RichTextBox : public TextBox {
 public:
  explicit RichTextBox(std::string name) : TextBox(std::move(name), "RichTextBox") { SetMultiLine(true); }
};

class CommandButton : public Widget {
 public:
  explicit CommandButton(std::string name) : Widget("CommandButton", std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v);
  // Value = True by code clicks the button.
  void SetValue(bool v) {
    if (v) Click.Raise();
  }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  std::string Describe() const override;

 private:
  std::string caption_;
  bool default_ = false;
  bool cancel_ = false;
};

inline constexpr int16_t vbUnchecked = 0;
inline constexpr int16_t vbChecked = 1;
inline constexpr int16_t vbGrayed = 2;

class CheckBox : public Widget {
 public:
  explicit CheckBox(std::string name) : Widget("CheckBox", std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  int16_t Value() const { return value_; }
  void SetValue(int16_t v);
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return value_; }
  std::string Describe() const override;

 protected:
  void OnUserClick() override { SetValue(value_ == vbChecked ? vbUnchecked : vbChecked); }

 private:
  std::string caption_;
  int16_t value_ = vbUnchecked;
};

class OptionButton : public Widget {
 public:
  explicit OptionButton(std::string name) : Widget("OptionButton", std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  bool Value() const { return value_; }
  void SetValue(bool v);
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return value_; }
  std::string Describe() const override;

 protected:
  void OnUserClick() override { SetValue(true); }

 private:
  std::string caption_;
  bool value_ = false;
};

class Frame : public Widget {
 public:
  explicit Frame(std::string name) : Widget("Frame", std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  bool CanTakeFocus() const override { return false; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  std::string Describe() const override;

 private:
  std::string caption_;
};

// The picture box (the grids' splitter bars): a container with a background colour and the mouse.
class PictureBox : public Widget {
 public:
  explicit PictureBox(std::string name) : Widget("PictureBox", std::move(name)) {}
  int32_t BackColor() const { return backColor_; }
  void SetBackColor(int32_t c) { backColor_ = c; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  std::string Describe() const override;

 private:
  int32_t backColor_ = 0x8000000F;  // the system's button face
};

// The shared list of combo and list boxes.
class ListControl : public Widget {
 public:
  ListControl(std::string typeName, std::string name) : Widget(std::move(typeName), std::move(name)) {}

  // Adds at the end (index -1) or before `index`; returns the new entry's index.
  int32_t AddItem(std::string text, int32_t index = -1);
  void RemoveItem(int32_t index);
  void Clear();
  int32_t ListCount() const { return static_cast<int32_t>(items_.size()); }
  const std::string& List(int32_t index) const;
  void SetList(int32_t index, std::string text);
  int32_t ItemData(int32_t index) const;
  void SetItemData(int32_t index, int32_t data);
  int32_t NewIndex() const { return newIndex_; }
  int32_t ListIndex() const { return listIndex_; }
  void SetListIndex(int32_t index);
  // The index of the first entry with that text, or -1.
  int32_t FindItem(std::string_view text) const;
  // A person selects an entry.
  void UserSelect(int32_t index);
  void UserSelect(std::string_view text);

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;
  void RenderTo(std::string& out, int indent) const override;

 protected:
  virtual void OnSelectionChanged() {}
  struct Entry {
    std::string text;
    int32_t data = 0;
  };
  void Check(int32_t index) const;
  std::vector<Entry> items_;
  int32_t listIndex_ = -1;
  int32_t newIndex_ = -1;
};

class ComboBox : public ListControl {
 public:
  explicit ComboBox(std::string name) : ListControl("ComboBox", std::move(name)) {}
  // 0 drop-down combo, 2 drop-down list.
  int16_t Style() const { return style_; }
  void SetStyle(int16_t s) { style_ = s; }
  std::string Text() const;
  void SetText(std::string text);
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return Text(); }
  std::string Describe() const override;

  Event<> Change;

 protected:
  void OnSelectionChanged() override;

 private:
  int16_t style_ = 2;
  std::string typed_;
};

class ListBox : public ListControl {
 public:
  explicit ListBox(std::string name) : ListControl("ListBox", std::move(name)) {}
  std::string Text() const { return listIndex_ >= 0 ? items_[static_cast<size_t>(listIndex_)].text : std::string(); }
  // A person double-clicks an entry: it is selected (Click), then DblClick.
  void UserDoubleClick(int32_t index);
  vb::Variant DefaultValue() const override { return Text(); }
  std::string Describe() const override;
};

class ProgressBar : public Widget {
 public:
  explicit ProgressBar(std::string name) : Widget("ProgressBar", std::move(name)) {}
  double Min() const { return min_; }
  double Max() const { return max_; }
  double Value() const { return value_; }
  void SetMin(double v);
  void SetMax(double v);
  void SetValue(double v);
  bool CanTakeFocus() const override { return false; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  std::string Describe() const override;

 private:
  double min_ = 0;
  double max_ = 100;
  double value_ = 0;
};

class Timer : public Widget {
 public:
  explicit Timer(std::string name);
  ~Timer() override;
  int32_t Interval() const { return interval_; }
  void SetInterval(int32_t ms);
  bool TimerEnabled() const { return Enabled(); }
  void SetEnabled(bool enabled) override;
  bool CanTakeFocus() const override { return false; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  std::string Describe() const override;

  Event<> Tick;  // the original's Timer event

 private:
  void Arm();
  int32_t interval_ = 0;
};

class ImageList : public Widget {
 public:
  explicit ImageList(std::string name) : Widget("ImageList", std::move(name)) {}
  // Images by key; index from 1.
  int32_t Add(std::string key);
  int32_t Count() const { return static_cast<int32_t>(keys_.size()); }
  bool CanTakeFocus() const override { return false; }

 private:
  std::vector<std::string> keys_;
};

// A page of a tab control: a container of controls.
class TabPage : public Widget {
 public:
  explicit TabPage(std::string name) : Widget("TabPage", std::move(name)) {}
  bool CanTakeFocus() const override { return false; }
};

class TabControl : public Widget {
 public:
  TabControl(std::string name, int32_t tabs);
  int32_t Tabs() const { return static_cast<int32_t>(pages_.size()); }
  int32_t Tab() const { return tab_; }
  void SetTab(int32_t tab);
  const std::string& TabCaption(int32_t tab) const;
  void SetTabCaption(int32_t tab, std::string caption);
  // The container of a page's controls.
  const std::shared_ptr<Widget>& Page(int32_t tab) const;
  void UserSelectTab(int32_t tab);
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  std::string Describe() const override;
  void RenderTo(std::string& out, int indent) const override;

  Event<int16_t> TabClick;  // the previous tab

 private:
  void CheckTab(int32_t tab) const;
  std::vector<std::shared_ptr<Widget>> pages_;
  std::vector<std::string> captions_;
  int32_t tab_ = 0;
};

}  // namespace ui
