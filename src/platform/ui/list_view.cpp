#include "platform/ui/list_view.h"

#include <algorithm>

namespace ui {

namespace {
[[noreturn]] void NotFound() { vb::Raise(35601, "Element not found"); }
[[noreturn]] void BadIndex() { vb::Raise(35600, "Index out of bounds"); }
}  // namespace

void ListItem::SetSelected(bool v) {
  if (v && owner_)
    for (auto& i : owner_->items_) i->selected_ = false;
  selected_ = v;
}

std::string ListItem::SubItem(int32_t index) const {
  if (index < 1) BadIndex();
  size_t i = static_cast<size_t>(index - 1);
  return i < subItems_.size() ? subItems_[i] : std::string();
}

void ListItem::SetSubItem(int32_t index, std::string text) {
  if (index < 1) BadIndex();
  size_t i = static_cast<size_t>(index - 1);
  if (subItems_.size() <= i) subItems_.resize(i + 1);
  subItems_[i] = std::move(text);
}

int32_t ListItem::Index() const {
  if (!owner_) return 0;
  auto& v = owner_->items_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
  return it == v.end() ? 0 : static_cast<int32_t>(it - v.begin()) + 1;
}

vb::Variant ListItem::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Key")) return key_;
  if (SameName(name, "Text")) return text_;
  if (SameName(name, "Checked")) return checked_;
  if (SameName(name, "Ghosted")) return ghosted_;
  if (SameName(name, "Selected")) return selected_;
  if (SameName(name, "Tag")) return tag_;
  if (SameName(name, "SmallIcon")) return smallIcon_;
  if (SameName(name, "Index")) return Index();
  if (SameName(name, "SubItems") && args.size() == 1) return SubItem(ToLong(args[0]));
  return vb::Object::GetProperty(name, args);
}

void ListItem::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) return SetText(ToText(value));
  if (SameName(name, "Checked")) return SetChecked(ToBool(value));
  if (SameName(name, "Ghosted")) return SetGhosted(ToBool(value));
  if (SameName(name, "Selected")) return SetSelected(ToBool(value));
  if (SameName(name, "Tag")) return SetTag(value);
  if (SameName(name, "SmallIcon")) return SetSmallIcon(ToLong(value));
  if (SameName(name, "SubItems") && args.size() == 1) return SetSubItem(ToLong(args[0]), ToText(value));
  vb::Object::LetProperty(name, value, args);
}

ListView::~ListView() {
  for (auto& i : items_) i->owner_ = nullptr;
}

ListItemPtr ListView::AddItem(std::string key, std::string text, int32_t index) {
  if (!key.empty() && FindItem(key)) vb::Raise(35602, "Key is not unique in collection");
  if (index < 0 || index > ItemCount() + 1) BadIndex();
  auto item = std::make_shared<ListItem>(std::move(key), std::move(text));
  item->owner_ = this;
  if (index == 0)
    items_.push_back(item);
  else
    items_.insert(items_.begin() + (index - 1), item);
  return item;
}

const ListItemPtr& ListView::Item(int32_t index) const {
  if (index < 1 || index > ItemCount()) BadIndex();
  return items_[static_cast<size_t>(index - 1)];
}

ListItemPtr ListView::FindItem(std::string_view key) const {
  if (key.empty()) return nullptr;
  for (auto& i : items_)
    if (SameName(i->Key(), key)) return i;
  return nullptr;
}

const ListItemPtr& ListView::Item(std::string_view key) const {
  for (auto& i : items_)
    if (!key.empty() && SameName(i->Key(), key)) return i;
  NotFound();
}

void ListView::RemoveItem(std::string_view key) { RemoveItem(Item(key)->Index()); }

void ListView::RemoveItem(int32_t index) {
  if (index < 1 || index > ItemCount()) BadIndex();
  items_[static_cast<size_t>(index - 1)]->owner_ = nullptr;
  items_.erase(items_.begin() + (index - 1));
}

void ListView::ClearItems() {
  for (auto& i : items_) i->owner_ = nullptr;
  items_.clear();
}

ListItemPtr ListView::SelectedItem() const {
  for (auto& i : items_)
    if (i->Selected()) return i;
  return nullptr;
}

void ListView::SetSelectedItem(const ListItemPtr& item) {
  if (!item) {
    for (auto& i : items_) i->selected_ = false;
    return;
  }
  if (item->owner_ != this) vb::Raise(vb::err::InvalidProcedureCall);
  item->SetSelected(true);
}

int32_t ListView::AddColumn(std::string key, std::string text, float width) {
  columns_.push_back(ColumnHeader{std::move(key), std::move(text), width});
  return ColumnCount();
}

ColumnHeader& ListView::Column(int32_t index) {
  if (index < 1 || index > ColumnCount()) BadIndex();
  return columns_[static_cast<size_t>(index - 1)];
}

void ListView::UserCheck(const ListItemPtr& item, bool checked) {
  if (!item || item->owner_ != this) vb::Raise(vb::err::InvalidProcedureCall);
  if (!checkboxes_ || !IsShown() || !IsUsable()) return;
  if (item->checked_ == checked) return;
  item->checked_ = checked;
  ItemCheck.Raise(item);
}

void ListView::UserClickItem(const ListItemPtr& item) {
  if (!item || item->owner_ != this) vb::Raise(vb::err::InvalidProcedureCall);
  if (!IsShown() || !IsUsable()) return;
  item->SetSelected(true);
  ItemClick.Raise(item);
  Click.Raise();
}

vb::Variant ListView::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Checkboxes")) return checkboxes_;
  if (SameName(name, "View")) return view_;
  if (SameName(name, "SelectedItem")) {
    auto s = SelectedItem();
    return s ? vb::Variant(std::static_pointer_cast<vb::Object>(s)) : vb::Variant(vb::Nothing);
  }
  if (SameName(name, "ListItems") && args.size() == 1) {
    const ListItemPtr& i = args[0].IsString() ? Item(args[0].AsString()) : Item(ToLong(args[0]));
    return vb::Variant(std::static_pointer_cast<vb::Object>(i));
  }
  if (SameName(name, "ListItemsCount")) return ItemCount();
  return Widget::GetProperty(name, args);
}

void ListView::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Checkboxes")) return SetCheckboxes(ToBool(value));
  if (SameName(name, "View")) return SetView(static_cast<int16_t>(ToLong(value)));
  Widget::LetProperty(name, value, args);
}

void ListView::RenderTo(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent), ' ');
  out += Describe();
  for (auto& c : columns_) out += " | " + c.text;
  if (!columns_.empty()) out += " |";
  out += '\n';
  for (auto& i : items_) {
    out.append(static_cast<size_t>(indent + 2), ' ');
    out += i->Selected() ? "> " : "  ";
    if (checkboxes_) out += i->Checked() ? "[x] " : "[ ] ";
    out += Quote(i->Text());
    for (size_t s = 0; s < i->subItems_.size(); ++s) out += " | " + i->subItems_[s];
    if (!i->Key().empty()) out += " {" + i->Key() + "}";
    if (i->Ghosted()) out += " ghosted";
    out += '\n';
  }
}

}  // namespace ui
