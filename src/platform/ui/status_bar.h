#pragma once
// The status bar with its panels.
//
// Rules callers rely on:
// - Panels count from 1 (Panels(i), as the original); a missing panel raises 35600 ("Index out of
//   bounds"). A new bar has the number of panels it was created with, each 1440 twips wide.
// - Panel widths are single-precision twips, as the layout divides the bar's width by the number of
//   panels; a negative width raises 380.
// - Height is the bar's own (the settings store's Item("sb").Height).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/widget.h"

namespace ui {

class Panel : public vb::Object {
 public:
  explicit Panel(int32_t index) : index_(index) {}
  const std::string& Text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  float Width() const { return width_; }
  void SetWidth(float w);
  const std::string& Key() const { return key_; }
  void SetKey(std::string k) { key_ = std::move(k); }
  int32_t Index() const { return index_; }

  std::string TypeName() const override { return "Panel"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return text_; }

 private:
  int32_t index_;
  std::string text_;
  std::string key_;
  float width_ = 1440;
};

using PanelPtr = std::shared_ptr<Panel>;

class StatusBar : public Widget {
 public:
  explicit StatusBar(std::string name, int32_t panels = 1);
  int32_t PanelCount() const { return static_cast<int32_t>(panels_.size()); }
  const PanelPtr& Panels(int32_t index) const;
  PanelPtr AddPanel();
  bool CanTakeFocus() const override { return false; }

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  // "StatusBar sb | Func: Statistik | 3 | ..." (panel texts between bars).
  std::string Describe() const override;

 private:
  std::vector<PanelPtr> panels_;
};

}  // namespace ui
