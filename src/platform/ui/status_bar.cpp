/*
 * Keeps a row of numbered panels and offers their values both through typed methods and by
 * property name. Named access converts the value and goes through the same setters, so their
 * checks hold on both routes; names not handled here go to the base class.
 */
#include "platform/ui/status_bar.h"

namespace ui {

void Panel::SetWidth(float w) {
  // Checked before the assignment, so a refused width leaves the old one in place; 0 is accepted.
  if (w < 0) vb::Raise(380, "Invalid property value");
  width_ = w;
}

vb::Variant Panel::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) return text_;
  if (SameName(name, "Width")) return width_;
  if (SameName(name, "Key")) return key_;
  if (SameName(name, "Index")) return index_;
  return vb::Object::GetProperty(name, args);
}

void Panel::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) return SetText(ToText(value));
  if (SameName(name, "Width")) return SetWidth(static_cast<float>(ToDouble(value)));
  if (SameName(name, "Key")) return SetKey(ToText(value));
  vb::Object::LetProperty(name, value, args);
}

StatusBar::StatusBar(std::string name, int32_t panels) : Widget("StatusBar", std::move(name)) {
  for (int32_t i = 0; i < panels; ++i) AddPanel();
}

PanelPtr StatusBar::AddPanel() {
  // The index is taken before the panel is appended, so it equals the panel's position in
  // Panels(i).
  auto p = std::make_shared<Panel>(PanelCount() + 1);
  panels_.push_back(p);
  return p;
}

// The reference points into the vector; copy the pointer to keep it across AddPanel, which may
// move the elements.
const PanelPtr& StatusBar::Panels(int32_t index) const {
  if (index < 1 || index > PanelCount()) vb::Raise(35600, "Index out of bounds");
  return panels_[static_cast<size_t>(index - 1)];
}

vb::Variant StatusBar::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Panels")) {
    if (args.size() == 1) return vb::Variant(std::static_pointer_cast<vb::Object>(Panels(ToLong(args[0]))));
    vb::Raise(450, "Wrong number of arguments or invalid property assignment");
  }
  return Widget::GetProperty(name, args);
}

std::string StatusBar::Describe() const {
  std::string s = Widget::Describe() + " height " + std::to_string(Height());
  for (auto& p : panels_) s += " | " + p->Text();
  // Closes the row: texts "A" and "B" give " | A | B |".
  if (!panels_.empty()) s += " |";
  return s;
}

}  // namespace ui
