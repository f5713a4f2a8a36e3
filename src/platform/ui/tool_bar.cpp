/*
 * Models a menu and tool bar made of bands of tools, plus a simpler strip of buttons, without
 * drawing anything but a text rendering. Actions of a person enter through the User... methods,
 * which check whether the target can be reached and then raise events for the host. Popup bands
 * pass through Open and UserCloseBand, which share open_ as the record of the current popup.
 * Layout flows from the parent's size to the bar, then to the client area, and BarResize reports a
 * changed area. Named property access ends in the same setters and lookups as typed calls.
 */
#include "platform/ui/tool_bar.h"

#include <algorithm>

#include "platform/vb/strings.h"

namespace ui {

namespace {

// Taking the base pointer by value lets callers pass a ToolPtr, BandPtr or BarButtonPtr directly;
// the object is shared, not copied.
vb::Variant Obj(std::shared_ptr<vb::Object> o) { return vb::Variant(std::move(o)); }

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // An empty search text matches at every position, so the loop below might never end.
  if (from.empty()) return;
  // Continues after the inserted text, so a replacement that contains the search text is not
  // replaced again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
    s.replace(pos, from.size(), to);
}

}  // namespace

// ---- Tool

vb::Variant Tool::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Name")) return name_;
  if (SameName(name, "Caption")) return caption_;
  if (SameName(name, "Category")) return category_;
  if (SameName(name, "ControlType") || SameName(name, "Type")) return type_;
  if (SameName(name, "Visible")) return visible_;
  if (SameName(name, "Enabled")) return enabled_;
  if (SameName(name, "Checked")) return checked_;
  if (SameName(name, "TagVariant") || SameName(name, "CaptionNumber")) return captionNumber_;
  if (SameName(name, "SubBand")) return subBand_;
  // The array is built anew on each read; to change the shortcuts, assign the property as a whole.
  if (SameName(name, "ShortCuts")) {
    std::vector<vb::Variant> list;
    for (auto& s : shortcuts_) list.emplace_back(s);
    return vb::Variant(vb::SafeArray::FromList(std::move(list)));
  }
  return vb::Object::GetProperty(name, args);
}

// Name has no branch here: bands find and compare their tools by it, and it stays as constructed.
void Tool::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  if (SameName(name, "Category")) return SetCategory(ToText(value));
  if (SameName(name, "ControlType") || SameName(name, "Type")) return SetToolType(static_cast<int16_t>(ToLong(value)));
  if (SameName(name, "Visible")) return SetVisible(ToBool(value));
  if (SameName(name, "Enabled")) return SetEnabled(ToBool(value));
  if (SameName(name, "Checked")) return SetChecked(ToBool(value));
  if (SameName(name, "TagVariant") || SameName(name, "CaptionNumber")) return SetCaptionNumber(ToLong(value));
  if (SameName(name, "SubBand")) return SetSubBand(ToText(value));
  // Replaces the whole list. A single value becomes a list of one, so assigning an empty text
  // leaves one empty entry, which ShortcutText skips.
  if (SameName(name, "ShortCuts")) {
    std::vector<std::string> list;
    if (value.IsArray()) {
      for (auto& v : value.AsArray().Data()) list.push_back(ToText(v));
    } else {
      list.push_back(ToText(value));
    }
    return SetShortCuts(std::move(list));
  }
  vb::Object::LetProperty(name, value, args);
}

// ---- Tools

ToolPtr Tools::Item(int32_t index) const {
  if (index < 0 || index >= Count()) vb::Raise(vb::err::SubscriptOutOfRange);
  return tools_[static_cast<size_t>(index)];
}

// Gives nullptr for a missing name, for callers that treat absence as normal; Item(name) builds on
// it and raises instead.
ToolPtr Tools::Find(std::string_view name) const {
  for (auto& t : tools_)
    if (SameName(t->Name(), name)) return t;
  return nullptr;
}

ToolPtr Tools::Item(std::string_view name) const {
  if (auto t = Find(name)) return t;
  vb::Raise(vb::err::InvalidProcedureCall, "Tool '" + std::string(name) + "' not found");
}

// All checks come before the insertion, so a refused tool leaves the band unchanged. Names must be
// unique within one band, which also keeps the same tool object from standing in it twice.
void Tools::Insert(int32_t index, ToolPtr tool) {
  if (!tool) vb::Raise(vb::err::ObjectVariableNotSet);
  if (index < 0 || index > Count()) vb::Raise(vb::err::InvalidProcedureCall);
  if (Find(tool->Name())) vb::Raise(vb::err::DuplicateKey, "Tool '" + tool->Name() + "' is already in the band");
  tools_.insert(tools_.begin() + index, std::move(tool));
}

ToolPtr Tools::Add(std::string name, std::string caption, int16_t type) {
  auto t = std::make_shared<Tool>(std::move(name), std::move(caption), type);
  Insert(Count(), t);
  return t;
}

// Drops this band's pointer only; a tool that also stands in another band lives on there.
void Tools::Remove(std::string_view name) {
  auto it = std::find_if(tools_.begin(), tools_.end(), [&](auto& t) { return SameName(t->Name(), name); });
  if (it == tools_.end()) vb::Raise(vb::err::InvalidProcedureCall, "Tool '" + std::string(name) + "' not found");
  tools_.erase(it);
}

void Tools::Remove(int32_t index) {
  if (index < 0 || index >= Count()) vb::Raise(vb::err::SubscriptOutOfRange);
  tools_.erase(tools_.begin() + index);
}

vb::Variant Tools::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Count")) return Count();
  // The argument's type decides the lookup: a string is always a name, even "2", and anything else
  // is converted to an index.
  if (SameName(name, "Item") && args.size() == 1)
    return Obj(args[0].IsString() ? Item(args[0].AsString()) : Item(ToLong(args[0])));
  return vb::Object::GetProperty(name, args);
}

vb::Variant Tools::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "Item")) return GetProperty(name, args);
  if (SameName(name, "Insert") && args.size() == 2) {
    // The cast gives null for an object of another class, which is reported as a type mismatch
    // before the index is looked at.
    auto tool = std::dynamic_pointer_cast<Tool>(args[1].AsObject());
    if (!tool) vb::Raise(vb::err::TypeMismatch);
    Insert(ToLong(args[0]), tool);
    return {};
  }
  if (SameName(name, "Remove") && args.size() == 1) {
    if (args[0].IsString())
      Remove(args[0].AsString());
    else
      Remove(ToLong(args[0]));
    return {};
  }
  return vb::Object::Invoke(name, args);
}

// ---- Band

bool Band::HasUsableTools() const {
  // Disabled tools count as well, since IsUsable looks at type and visibility only.
  return std::any_of(tools_->All().begin(), tools_->All().end(), [](auto& t) { return t->IsUsable(); });
}

vb::Variant Band::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Name")) return name_;
  if (SameName(name, "Caption")) return caption_;
  if (SameName(name, "Type")) return type_;
  if (SameName(name, "Visible")) return visible_;
  if (SameName(name, "Height")) return static_cast<float>(height_);
  // With an argument this is a shortcut to the collection's Item, so Tools(0) and Tools.Item(0)
  // give the same tool.
  if (SameName(name, "Tools")) {
    if (args.empty()) return Obj(tools_);
    return tools_->GetProperty("Item", args);
  }
  return vb::Object::GetProperty(name, args);
}

// A band does not know its bar, so a new Visible or Height raises no BarResize by itself; call the
// bar's RecalcLayout afterwards.
void Band::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  if (SameName(name, "Visible")) return SetVisible(ToBool(value));
  if (SameName(name, "Height")) return SetHeight(ToLong(value));
  vb::Object::LetProperty(name, value, args);
}

// ---- ToolBar

ToolBar::ToolBar(std::string name) : Widget("ActiveBar", std::move(name)) {}

// A band of a docked type starts visible and 300 high, so it lowers the client area at once;
// BarResize follows with the next RecalcLayout or geometry change.
BandPtr ToolBar::AddBand(std::string name, int16_t type) {
  if (FindBand(name)) vb::Raise(vb::err::DuplicateKey, "Band '" + name + "' exists");
  auto b = std::make_shared<Band>(std::move(name), type);
  bands_.push_back(b);
  return b;
}

BandPtr ToolBar::FindBand(std::string_view name) const {
  for (auto& b : bands_)
    if (SameName(b->Name(), name)) return b;
  return nullptr;
}

BandPtr ToolBar::Bands(std::string_view name) const {
  if (auto b = FindBand(name)) return b;
  vb::Raise(vb::err::InvalidProcedureCall, "Band '" + std::string(name) + "' not found");
}

// Computed on each call from the bands' present state. Two visible docked bands of 300 and one
// popup give 600.
int32_t ToolBar::ClientAreaTop() const {
  int32_t top = 0;
  for (auto& b : bands_)
    if (b->BandType() != ddBTPopup && b->Visible()) top += b->Height();
  return top;
}

// A bar 500 high with 600 of docked bands gives 0, not -100.
int32_t ToolBar::ClientAreaHeight() const { return std::max(0, Height() - ClientAreaTop()); }

// Uses find, as operator[] would add an entry for each unknown number. A missing text and an empty
// one look the same to callers.
std::string ToolBar::LocalizationText(int32_t number) const {
  auto it = localized_.find(number);
  return it == localized_.end() ? std::string() : it->second;
}

std::string ToolBar::ShortcutText(const Tool& tool) const {
  std::string out;
  for (auto& s : tool.ShortCuts()) {
    if (s.empty()) continue;
    std::string t = s;
    const std::pair<const char*, int32_t> names[] = {{"Control+", 43}, {"Shift+", 44}, {"Alt+", 42}};
    for (auto& [word, number] : names) {
      // With text 43 set to "Strg+", "Control+C" becomes "Strg+C". An empty text keeps the
      // original word, and the work is done on a copy, so the tool's own list stays as it is.
      std::string local = LocalizationText(number);
      if (!local.empty()) ReplaceAll(t, word, local);
    }
    if (!out.empty()) out += ", ";
    out += t;
  }
  return out;
}

// lastClient_ starts at -1 while the left edge is 0, so the first call raises the event whatever
// the size.
void ToolBar::RaiseResizeIfMoved() {
  int32_t now[4] = {ClientAreaLeft(), ClientAreaTop(), ClientAreaWidth(), ClientAreaHeight()};
  if (std::equal(now, now + 4, lastClient_)) return;
  // Stored before the event is raised: a handler that calls RecalcLayout with the area unchanged
  // then returns early instead of recursing.
  std::copy(now, now + 4, lastClient_);
  BarResize.Raise(now[0], now[1], now[2], now[3]);
}

void ToolBar::OnGeometryChanged() { RaiseResizeIfMoved(); }

void ToolBar::FitToContainer() {
  Widget* parent = Parent();
  if (fillsContainer_ && parent) Move(0, 0, parent->Width(), parent->Height());
}

void ToolBar::OnParentChanged() {
  // The old parent's subscription is given up first, so its later resizes no longer move this bar.
  parentResized_.Reset();
  if (Widget* parent = Parent()) {
    parentResized_ = parent->Resized.Add([this] { FitToContainer(); });
    // Fits once right away, because the subscription reports later resizes only.
    FitToContainer();
  }
}

// Turning it on fits the bar immediately; turning it off keeps the present size. The subscription
// stays in place, as FitToContainer tests the flag each time.
void ToolBar::SetFillsContainer(bool v) {
  fillsContainer_ = v;
  FitToContainer();
}

void ToolBar::RecalcLayout() { RaiseResizeIfMoved(); }

BandPtr ToolBar::OpenBand() const { return open_; }

// Common path for opening by a person, by code and through a sub-band. Returns true if the band is
// open afterwards; one that is already open raises no second BandOpen.
bool ToolBar::Open(const BandPtr& band) {
  // Another popup is closed before BandOpen is raised, so it stays closed even if the handler
  // cancels the new band.
  if (open_ && open_ != band) UserCloseBand();
  if (band->open_) return true;
  bool cancel = false;
  BandOpen.Raise(band, cancel);
  if (cancel) return false;
  band->open_ = true;
  if (band->BandType() == ddBTPopup) open_ = band;
  return true;
}

bool ToolBar::PopupBand(std::string_view name) {
  BandPtr band = Bands(name);
  // Set before opening, so LastPopup names the band even when a handler cancels it. UserClickTool
  // compares it to recognise a context menu.
  lastPopup_ = band->Name();
  return Open(band);
}

bool ToolBar::UserOpenBand(std::string_view name) {
  // Tested before the lookup, so a hidden bar answers false even for a name that Bands would raise
  // on.
  if (!IsShown() || !IsUsable()) return false;
  return Open(Bands(name));
}

void ToolBar::UserCloseBand() {
  if (!open_) return;
  // open_ is cleared before BandClose is raised, so the handler finds no open popup and may open
  // another; the local pointer keeps the band alive meanwhile.
  BandPtr band = std::exchange(open_, nullptr);
  band->open_ = false;
  BandClose.Raise(band);
}

void ToolBar::UserClickTool(std::string_view bandName, std::string_view toolName) {
  // A context menu popped up by code stands on its own: it works while the bar is hidden.
  BandPtr popped = open_ && SameName(open_->Name(), bandName) && SameName(lastPopup_, bandName) ? open_ : nullptr;
  if (!popped && (!IsShown() || !IsUsable())) return;
  BandPtr band = Bands(bandName);
  // A docked band must be visible, a popup must be open; a popup's Visible flag plays no part
  // here.
  bool reachable = band->BandType() != ddBTPopup ? band->Visible() : band->open_;
  ToolPtr tool = band->Tools().Find(toolName);
  // Enabled is not tested yet: a disabled tool still gets MenuItemEnter, whose handler may enable
  // it before the second test.
  if (!reachable || !tool || !tool->IsUsable()) return;
  MenuItemEnter.Raise(tool);
  // The handler may have changed the tool (the editor brings its states up to date there).
  if (!tool->IsUsable() || !tool->Enabled()) return;
  if (!tool->SubBand().empty()) {
    Open(Bands(tool->SubBand()));
    return;
  }
  // The popup closes before the command runs, so a click in it raises MenuItemEnter, BandClose and
  // ToolClick in that order.
  if (band->BandType() == ddBTPopup) UserCloseBand();
  ToolClick.Raise(tool);
}

void ToolBar::UserEnterTool(std::string_view bandName, std::string_view toolName) {
  BandPtr band = Bands(bandName);
  ToolPtr tool = band->Tools().Find(toolName);
  // Disabled tools and separators raise the event too, as only visibility counts; an unknown tool
  // is ignored, but an unknown band raises.
  if (tool && tool->Visible()) MenuItemEnter.Raise(tool);
}

vb::Variant ToolBar::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  // The argument is turned into text, so a number is looked up as a name and not as a position.
  if (SameName(name, "Bands") && args.size() == 1) return Obj(Bands(ToText(args[0])));
  if (SameName(name, "ClientAreaLeft")) return ClientAreaLeft();
  if (SameName(name, "ClientAreaTop")) return ClientAreaTop();
  if (SameName(name, "ClientAreaWidth")) return ClientAreaWidth();
  if (SameName(name, "ClientAreaHeight")) return ClientAreaHeight();
  if (SameName(name, "Localizations") && args.size() == 1) return LocalizationText(ToLong(args[0]));
  return Widget::GetProperty(name, args);
}

vb::Variant ToolBar::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "RecalcLayout") || SameName(name, "Refresh")) {
    RecalcLayout();
    return {};
  }
  return Widget::Invoke(name, args);
}

std::string ToolBar::Describe() const {
  return Widget::Describe() + " client " + std::to_string(ClientAreaLeft()) + "," + std::to_string(ClientAreaTop()) +
         " " + std::to_string(ClientAreaWidth()) + "x" + std::to_string(ClientAreaHeight());
}

// Writes the bar at the given indent, bands 2 deeper and tools 4 deeper. The indent must not be
// negative, as pad converts it to an unsigned count.
void ToolBar::RenderTo(std::string& out, int indent) const {
  auto pad = [&](int n) { out.append(static_cast<size_t>(n), ' '); };
  pad(indent);
  out += Describe() + "\n";
  for (auto& b : bands_) {
    pad(indent + 2);
    out += "Band " + b->Name() + (b->BandType() == ddBTPopup ? " popup" : " docked");
    if (b->open_) out += " open";
    if (!b->Visible()) out += " hidden";
    out += "\n";
    for (auto& t : b->Tools().All()) {
      pad(indent + 4);
      // Separators get no check box, shortcuts or sub-band, but the hidden and disabled marks
      // below apply to them as well.
      if (t->ToolType() == ddTTSeparator) {
        out += "---- " + t->Name();
        if (!t->Caption().empty()) out += " " + Quote(t->Caption());
      } else {
        out += (t->Checked() ? "[x] " : "[ ] ") + t->Name() + " " + Quote(t->Caption());
        std::string keys = ShortcutText(*t);
        if (!keys.empty()) out += " " + keys;
        if (!t->SubBand().empty()) out += " > " + t->SubBand();
      }
      if (!t->Visible()) out += " hidden";
      if (!t->Enabled()) out += " disabled";
      out += "\n";
    }
  }
}

// ---- ButtonBar

vb::Variant BarButton::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Key")) return key_;
  if (SameName(name, "Caption")) return caption_;
  if (SameName(name, "ToolTipText")) return toolTip_;
  if (SameName(name, "Enabled")) return enabled_;
  if (SameName(name, "Visible")) return visible_;
  if (SameName(name, "Index")) return index_;
  return vb::Object::GetProperty(name, args);
}

// Key and Index cannot be assigned here: AddButton checks the key for uniqueness and numbers the
// button.
void BarButton::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  if (SameName(name, "ToolTipText")) return SetToolTipText(ToText(value));
  if (SameName(name, "Enabled")) return SetEnabled(ToBool(value));
  if (SameName(name, "Visible")) return SetVisible(ToBool(value));
  vb::Object::LetProperty(name, value, args);
}

BarButtonPtr ButtonBar::AddButton(std::string key, std::string caption, std::string toolTip) {
  // An empty key skips the uniqueness test, so several buttons may go without one.
  if (!key.empty())
    for (auto& b : buttons_)
      if (SameName(b->Key(), key)) vb::Raise(35602, "Key is not unique in collection");
  auto b = std::make_shared<BarButton>(std::move(key), std::move(caption));
  b->SetToolTipText(std::move(toolTip));
  buttons_.push_back(b);
  // Counted after the append, so the first button gets 1, matching Button(index).
  b->index_ = ButtonCount();
  return b;
}

BarButtonPtr ButtonBar::Button(std::string_view key) const {
  for (auto& b : buttons_)
    if (SameName(b->Key(), key)) return b;
  vb::Raise(35601, "Element not found");
}

BarButtonPtr ButtonBar::Button(int32_t index) const {
  if (index < 1 || index > ButtonCount()) vb::Raise(35600, "Index out of bounds");
  return buttons_[static_cast<size_t>(index - 1)];
}

void ButtonBar::UserClickButton(std::string_view key) {
  // A hidden or unusable bar ignores the click before the key is looked up; otherwise an unknown
  // key raises 35601.
  if (!IsShown() || !IsUsable()) return;
  BarButtonPtr b = Button(key);
  if (b->Visible() && b->Enabled()) ButtonClick.Raise(b);
}

vb::Variant ButtonBar::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Buttons") && args.size() == 1)
    return Obj(args[0].IsString() ? Button(args[0].AsString()) : Button(ToLong(args[0])));
  return Widget::GetProperty(name, args);
}

std::string ButtonBar::Describe() const {
  std::string s = Widget::Describe();
  for (auto& b : buttons_) {
    // A button without a caption shows its key: a disabled one with key "save" gives "
    // [save](disabled)". Hidden buttons are listed without a mark.
    s += " [" + (b->Caption().empty() ? b->Key() : b->Caption()) + "]";
    if (!b->Enabled()) s += "(disabled)";
  }
  return s;
}

}  // namespace ui
