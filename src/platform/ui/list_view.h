#pragma once
// The list view (report view, check boxes, columns, keyed items).
//
// Rules callers rely on:
// - Items and columns count from 1. Item keys are unique (35602 "Key is not unique in collection"
//   otherwise; an empty key is no key) and found without regard to case; a missing item raises
//   35601 ("Element not found"), a bad index 35600.
// - ItemCheck(item) is raised only for a person's change of a check mark (UserCheck), after the mark
//   changed; a change by code (Checked = ...) raises nothing, so a handler may undo the person's
//   change without being called again. A person's check on a list without check boxes, or on a
//   list that is not shown and usable, does nothing.
// - A person's click on an item (UserClickItem) selects it alone and raises ItemClick, then Click.
// - Ghosted items are drawn dimmed; the list view itself does not refuse their check marks.
// - Removing the selected item leaves no selection; Clear removes every item (not the columns).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/widget.h"

namespace ui {

class ListView;

class ListItem : public vb::Object {
 public:
  ListItem(std::string key, std::string text) : key_(std::move(key)), text_(std::move(text)) {}
  const std::string& Key() const { return key_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  bool Ghosted() const { return ghosted_; }
  void SetGhosted(bool v) { ghosted_ = v; }
  bool Selected() const { return selected_; }
  void SetSelected(bool v);
  const vb::Variant& Tag() const { return tag_; }
  void SetTag(vb::Variant v) { tag_ = std::move(v); }
  int32_t SmallIcon() const { return smallIcon_; }
  void SetSmallIcon(int32_t i) { smallIcon_ = i; }
  // Sub-item texts from 1 (the second column); an unset one is "".
  std::string SubItem(int32_t index) const;
  void SetSubItem(int32_t index, std::string text);
  int32_t Index() const;

  std::string TypeName() const override { return "ListItem"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return text_; }

 private:
  friend class ListView;
  ListView* owner_ = nullptr;
  std::string key_;
  std::string text_;
  bool checked_ = false;
  bool ghosted_ = false;
  bool selected_ = false;
  vb::Variant tag_;
  int32_t smallIcon_ = 0;
  std::vector<std::string> subItems_;
};

using ListItemPtr = std::shared_ptr<ListItem>;

struct ColumnHeader {
  std::string key;
  std::string text;
  float width = 1440;
};

class ListView : public Widget {
 public:
  explicit ListView(std::string name) : Widget("ListView", std::move(name)) {}
  ~ListView() override;

  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool v) { checkboxes_ = v; }
  // 0 icons, 1 small icons, 2 list, 3 report.
  int16_t View() const { return view_; }
  void SetView(int16_t v) { view_ = v; }

  // Adds at the end (index 0) or before position `index` (from 1).
  ListItemPtr AddItem(std::string key, std::string text, int32_t index = 0);
  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }
  const ListItemPtr& Item(int32_t index) const;
  const ListItemPtr& Item(std::string_view key) const;
  ListItemPtr FindItem(std::string_view key) const;
  const std::vector<ListItemPtr>& Items() const { return items_; }
  void RemoveItem(std::string_view key);
  void RemoveItem(int32_t index);
  void ClearItems();
  ListItemPtr SelectedItem() const;
  void SetSelectedItem(const ListItemPtr& item);

  int32_t AddColumn(std::string key, std::string text, float width = 1440);
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  ColumnHeader& Column(int32_t index);
  void ClearColumns() { columns_.clear(); }

  // A person's actions.
  void UserCheck(const ListItemPtr& item, bool checked);
  void UserCheck(std::string_view key, bool checked) { UserCheck(Item(key), checked); }
  void UserClickItem(const ListItemPtr& item);
  void UserClickItem(std::string_view key) { UserClickItem(Item(key)); }

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  void RenderTo(std::string& out, int indent) const override;

  Event<const ListItemPtr&> ItemCheck;
  Event<const ListItemPtr&> ItemClick;

 private:
  friend class ListItem;
  std::vector<ListItemPtr> items_;
  std::vector<ColumnHeader> columns_;
  bool checkboxes_ = false;
  int16_t view_ = 3;
};

}  // namespace ui
