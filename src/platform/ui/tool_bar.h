#pragma once
// The menu and tool bar (bands of tools) and the button strip of the common controls.
//
// Rules callers rely on (ToolBar):
// - Bands and tools are found by name without regard to case; Bands(name) of a missing band raises
//   5, FindBand gives nullptr. A band's Tools collection counts from 0: Item(index), Insert(index,
//   tool) with index 0..Count (Count appends), Remove(name or index); a tool may stand in several
//   bands (Insert puts the same tool object there, so its states are shared).
// - A person opens a band (UserOpenBand, or a popup by PopupBand): BandOpen(band, cancel) is raised
//   with cancel False; a handler that leaves it True keeps the band closed. A closing band raises
//   BandClose. Only one popup band is open at a time; clicking a tool of an open popup closes it.
// - A person's click on a tool (UserClickTool) reaches ToolClick only for a visible, enabled tool
//   of type 0 in the docked band or in an open band; anything else does nothing. A hidden bar
//   takes no clicks, except in the band it popped up as a context menu (PopupBand). MenuItemEnter is
//   raised when the person points at a tool (UserEnterTool) that is visible; a click points at the
//   tool first, so MenuItemEnter comes before what the click does.
// - A tool with a SubBand (the main menu's entries) opens that band when the person clicks it, in
//   place of ToolClick: MenuItemEnter, then BandOpen of the sub-band. A disabled or hidden entry
//   opens nothing, so the enabled states of the main menu decide which menus a person can open.
// - The bar covers its container (FillsContainer, True for a new bar): put on a parent it takes
//   the parent's size and follows every resize of it, so the host's resize reaches BarResize.
// - The client area is the bar's area below its visible docked bands: left 0, top = their heights,
//   the bar's width, the rest of its height (never below 0). BarResize(left, top, width, height) is
//   raised with it whenever it changes.
// - A tool's shortcut list holds key texts as "Control+C"; ShortcutText shows them with the bar's
//   localised key names (texts 42 "Alt+", 43 "Ctrl+", 44 "Shift+" when set).
// ButtonBar: buttons by key (case-insensitive) or index from 1; a person's click on a visible,
// enabled button raises ButtonClick.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/widget.h"

namespace ui {

inline constexpr int16_t ddTTButton = 0;
inline constexpr int16_t ddTTSeparator = 5;

inline constexpr int16_t ddBTNormal = 0;  // a docked band
inline constexpr int16_t ddBTMenuBar = 1;
inline constexpr int16_t ddBTPopup = 2;

class Tool : public vb::Object {
 public:
  explicit Tool(std::string name, std::string caption = {}, int16_t type = ddTTButton)
      : name_(std::move(name)), caption_(std::move(caption)), type_(type) {}

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  const std::string& Category() const { return category_; }
  void SetCategory(std::string c) { category_ = std::move(c); }
  int16_t ToolType() const { return type_; }
  void SetToolType(int16_t t) { type_ = t; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  const std::vector<std::string>& ShortCuts() const { return shortcuts_; }
  void SetShortCuts(std::vector<std::string> s) { shortcuts_ = std::move(s); }
  // The caption's text number, kept with the tool by the design (0 for none).
  int32_t CaptionNumber() const { return captionNumber_; }
  void SetCaptionNumber(int32_t n) { captionNumber_ = n; }
  // The band this tool opens (a menu entry), empty for a command.
  const std::string& SubBand() const { return subBand_; }
  void SetSubBand(std::string band) { subBand_ = std::move(band); }
  // Usable: an ordinary tool that is visible.
  bool IsUsable() const { return type_ == ddTTButton && visible_; }

  std::string TypeName() const override { return "Tool"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant DefaultValue() const override { return name_; }

 private:
  std::string name_;
  std::string caption_;
  std::string category_;
  int16_t type_;
  bool visible_ = true;
  bool enabled_ = true;
  bool checked_ = false;
  std::vector<std::string> shortcuts_;
  int32_t captionNumber_ = 0;
  std::string subBand_;
};

using ToolPtr = std::shared_ptr<Tool>;

class Tools : public vb::Object {
 public:
  int32_t Count() const { return static_cast<int32_t>(tools_.size()); }
  ToolPtr Item(int32_t index) const;
  ToolPtr Item(std::string_view name) const;
  ToolPtr Find(std::string_view name) const;
  void Insert(int32_t index, ToolPtr tool);
  ToolPtr Add(std::string name, std::string caption = {}, int16_t type = ddTTButton);
  void Remove(std::string_view name);
  void Remove(int32_t index);
  const std::vector<ToolPtr>& All() const { return tools_; }

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

 private:
  std::vector<ToolPtr> tools_;
};

class Band : public vb::Object {
 public:
  Band(std::string name, int16_t type) : name_(std::move(name)), type_(type), tools_(std::make_shared<ui::Tools>()) {}
  const std::string& Name() const { return name_; }
  int16_t BandType() const { return type_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  // Height in twips of a docked band.
  int32_t Height() const { return height_; }
  void SetHeight(int32_t h) { height_ = h; }
  ui::Tools& Tools() { return *tools_; }
  const ui::Tools& Tools() const { return *tools_; }
  bool IsOpen() const { return open_; }
  bool HasUsableTools() const;

  std::string TypeName() const override { return "Band"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;

 private:
  friend class ToolBar;
  std::string name_;
  int16_t type_;
  std::string caption_;
  bool visible_ = true;
  int32_t height_ = 300;
  bool open_ = false;
  std::shared_ptr<ui::Tools> tools_;
};

using BandPtr = std::shared_ptr<Band>;

class ToolBar : public Widget {
 public:
  explicit ToolBar(std::string name);

  BandPtr AddBand(std::string name, int16_t type = ddBTPopup);
  // 5 for a missing band.
  BandPtr Bands(std::string_view name) const;
  BandPtr FindBand(std::string_view name) const;
  const std::vector<BandPtr>& AllBands() const { return bands_; }

  int32_t ClientAreaLeft() const { return 0; }
  int32_t ClientAreaTop() const;
  int32_t ClientAreaWidth() const { return Width(); }
  int32_t ClientAreaHeight() const;

  // The bar's table of localised texts.
  void SetLocalizationText(int32_t number, std::string text) { localized_[number] = std::move(text); }
  std::string LocalizationText(int32_t number) const;
  // The tool's shortcuts as the open band shows them ("Strg+C"), joined by ", ".
  std::string ShortcutText(const Tool& tool) const;

  bool FillsContainer() const { return fillsContainer_; }
  void SetFillsContainer(bool v);

  // Brings the bar up to date after changes by code (also raises BarResize when the client area
  // moved).
  void RecalcLayout();
  // Pops a band up as a context menu (by code). True when it opened.
  bool PopupBand(std::string_view name);
  const std::string& LastPopup() const { return lastPopup_; }
  BandPtr OpenBand() const;

  // A person's actions.
  bool UserOpenBand(std::string_view name);
  void UserCloseBand();
  void UserClickTool(std::string_view band, std::string_view tool);
  void UserEnterTool(std::string_view band, std::string_view tool);

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;
  bool CanTakeFocus() const override { return false; }
  std::string Describe() const override;
  void RenderTo(std::string& out, int indent) const override;

  Event<const ToolPtr&> ToolClick;
  Event<const BandPtr&, bool&> BandOpen;
  Event<const BandPtr&> BandClose;
  Event<const ToolPtr&> MenuItemEnter;
  Event<int32_t, int32_t, int32_t, int32_t> BarResize;

 protected:
  void OnGeometryChanged() override;
  void OnParentChanged() override;

 private:
  bool Open(const BandPtr& band);
  void FitToContainer();
  void RaiseResizeIfMoved();
  std::vector<BandPtr> bands_;
  std::map<int32_t, std::string> localized_;
  BandPtr open_;
  std::string lastPopup_;
  int32_t lastClient_[4] = {-1, -1, -1, -1};
  bool fillsContainer_ = true;
  Subscription parentResized_;
};

class ButtonBar;

class BarButton : public vb::Object {
 public:
  BarButton(std::string key, std::string caption) : key_(std::move(key)), caption_(std::move(caption)) {}
  const std::string& Key() const { return key_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c); }
  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(std::string t) { toolTip_ = std::move(t); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  int32_t Index() const { return index_; }

  std::string TypeName() const override { return "Button"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;

 private:
  friend class ButtonBar;
  std::string key_;
  std::string caption_;
  std::string toolTip_;
  bool enabled_ = true;
  bool visible_ = true;
  int32_t index_ = 0;
};

using BarButtonPtr = std::shared_ptr<BarButton>;

class ButtonBar : public Widget {
 public:
  explicit ButtonBar(std::string name) : Widget("Toolbar", std::move(name)) {}
  BarButtonPtr AddButton(std::string key, std::string caption = {}, std::string toolTip = {});
  int32_t ButtonCount() const { return static_cast<int32_t>(buttons_.size()); }
  // By key (case-insensitive) or by index from 1; 35601 ("Element not found") when missing.
  BarButtonPtr Button(std::string_view key) const;
  BarButtonPtr Button(int32_t index) const;
  void UserClickButton(std::string_view key);
  bool CanTakeFocus() const override { return false; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  std::string Describe() const override;

  Event<const BarButtonPtr&> ButtonClick;

 private:
  std::vector<BarButtonPtr> buttons_;
};

}  // namespace ui
