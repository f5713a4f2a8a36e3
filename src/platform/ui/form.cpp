/*
 * Runs forms and the controls on them: creating controls from class strings, finding them,
 * loading, showing and unloading forms, and routing keys. Name-based calls arrive through
 * GetProperty, LetProperty and Invoke and end in the typed methods. A form builds its controls in
 * Load, which Show and most property reads trigger, and drops them in Unload. SendKeys turns text
 * into key presses and hands them to the active form's PressKey, which picks the button or focused
 * widget that reacts. The class registry and help handler are kept per thread, so a class must be
 * registered on the thread that creates the control.
 */
#include "platform/ui/form.h"

#include <algorithm>
#include <map>

#include "platform/ui/controls.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"
#include "platform/win/msgbox.h"

namespace ui {

namespace {

std::string FoldName(std::string_view s) { return vb::AsciiLower(s); }

// Keys are case-folded by FoldName, so a lookup must fold its text the same way.
thread_local std::map<std::string, ControlFactory> g_classes;
thread_local HelpHandler g_help;

// Appends all descendants depth first, a parent before its children, without w itself. For a root
// holding A (with child A1) and B the result is A, A1, B. Control indexes, button search and tab
// order ties depend on this order. The shared pointers keep the widgets alive while the caller
// works on the list.
void Flatten(const Widget& w, std::vector<std::shared_ptr<Widget>>& out) {
  for (auto& c : w.Children()) {
    out.push_back(c);
    Flatten(*c, out);
  }
}

// A container counts as inside itself, and a null w gives false.
bool IsInside(const Widget* w, const Widget* container) {
  for (; w; w = w->Parent())
    if (w == container) return true;
  return false;
}

// Takes the first match in Flatten order, passing over buttons that are hidden or disabled. The
// returned pointer is not owning: the list is gone on return, and only the widget tree still holds
// the button.
template <class T>
T* FindButton(const Widget& root, bool (T::*flag)() const) {
  std::vector<std::shared_ptr<Widget>> all;
  Flatten(root, all);
  for (auto& w : all)
    if (auto* b = dynamic_cast<T*>(w.get()); b && (b->*flag)() && b->IsShown() && b->IsUsable()) return b;
  return nullptr;
}

}  // namespace

// ---- ControlsCollection

std::shared_ptr<Widget> ControlsCollection::Item(int32_t index) const {
  std::vector<std::shared_ptr<Widget>> all;
  Flatten(owner_, all);
  // Indexes start at 0 and cover nested controls. The list is rebuilt on each call, so adding or
  // removing a control can shift the index of others.
  if (index < 0 || index >= static_cast<int32_t>(all.size())) vb::Raise(vb::err::SubscriptOutOfRange);
  return all[static_cast<size_t>(index)];
}

int32_t ControlsCollection::Count() const {
  std::vector<std::shared_ptr<Widget>> all;
  Flatten(owner_, all);
  return static_cast<int32_t>(all.size());
}

std::shared_ptr<Widget> ControlsCollection::Add(std::string_view progId, std::string_view name) {
  // Tested before the control is created, so a duplicate name leaves nothing behind.
  if (owner_.FindControl(name)) vb::Raise(727, "There is already a control with the name '" + std::string(name) + "'");
  auto w = CreateControl(progId, std::string(name));
  owner_.AddChild(w);
  return w;
}

void ControlsCollection::Remove(std::string_view name) {
  auto w = owner_.Control(name);
  // The control may sit in a nested container, so it is taken from its direct parent rather than
  // from owner_. The local w keeps it alive during the removal.
  if (w->Parent()) w->Parent()->RemoveChild(w.get());
}

vb::Variant ControlsCollection::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Count")) return Count();
  if (SameName(name, "Item") && args.size() == 1) {
    const vb::Variant& a = args[0];
    // A string is not converted to a number: "2" goes to the text lookup, while a numeric 2 picks
    // the third control.
    std::shared_ptr<Widget> w = a.IsString() ? Item(a.AsString()) : Item(ToLong(a));
    return vb::Variant(std::static_pointer_cast<vb::Object>(w));
  }
  return vb::Object::GetProperty(name, args);
}

vb::Variant ControlsCollection::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "Add") && args.size() >= 2)
    return vb::Variant(std::static_pointer_cast<vb::Object>(Add(ToText(args[0]), ToText(args[1]))));
  if (SameName(name, "Remove") && args.size() == 1) {
    Remove(ToText(args[0]));
    return {};
  }
  if (SameName(name, "Item") && args.size() == 1) return GetProperty(name, args);
  return vb::Object::Invoke(name, args);
}

void RegisterControlClass(std::string progId, ControlFactory factory) {
  // Registering an id again, in whatever case, replaces the earlier factory.
  g_classes[FoldName(progId)] = std::move(factory);
}

void UnregisterControlClass(std::string_view progId) { g_classes.erase(FoldName(progId)); }

std::shared_ptr<Widget> CreateControl(std::string_view progId, std::string name) {
  auto it = g_classes.find(FoldName(progId));
  if (it == g_classes.end()) vb::Raise(711, "Invalid class string: " + std::string(progId));
  // Called through a copy, because a factory that registers or unregisters classes could otherwise
  // destroy the function object while it runs.
  ControlFactory factory = it->second;
  auto w = factory(std::move(name));
  if (!w) vb::Raise(711, "Invalid class string: " + std::string(progId));
  return w;
}

void ResetControlClasses() { g_classes.clear(); }

void SetHelpHandler(HelpHandler handler) { g_help = std::move(handler); }

// ---- Container

Container::Container(std::string typeName, std::string name, std::string windowClass)
    : Widget(std::move(typeName), std::move(name), std::move(windowClass)),
      controls_(std::make_shared<ControlsCollection>(*this)) {}

vb::Variant Container::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Controls")) {
    if (args.empty()) return vb::Variant(std::static_pointer_cast<vb::Object>(controls_));
    // Controls(x) is short for Controls.Item(x).
    return controls_->GetProperty("Item", args);
  }
  return Widget::GetProperty(name, args);
}

// ---- Form

Form::Form(std::string name) : Container("Form", std::move(name), "ThunderFormDC") {
  // A form starts hidden and unloaded.
  Widget::SetVisible(false);
}

// The form's own members still exist while the handlers run, but the parts of a derived class are
// already destroyed.
Form::~Form() {
  if (Terminate.HasHandlers()) Terminate.Raise();
}

void Form::EnsureInitialized() {
  if (initialized_) return;
  // Set before the event, so that a handler which reads a property and so reaches Load does not
  // raise Initialize a second time.
  initialized_ = true;
  Initialize.Raise();
}

void Form::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  win::SetWindowText(hWnd(), caption_);
}

void Form::Load() {
  // Comes before the loaded_ test because an Initialize handler may load the form itself; the
  // outer call then stops at the next line.
  EnsureInitialized();
  if (loaded_ || loading_) return;
  // Blocks a nested Load while CreateControls runs. If that throws, loaded_ stays false and a
  // later Load tries again.
  loading_ = true;
  {
    vb::ScopeGuard loaded([this] { loading_ = false; });  // also when creating the controls fails
    CreateControls();
    loaded_ = true;
  }
  // Raised once loaded_ is set and loading_ is cleared, so handlers find the controls in place and
  // may call Show without loading again.
  FormLoad.Raise();
}

void Form::SetVisible(bool visible) {
  if (visible) Load();
  Widget::SetVisible(visible);
}

void Form::Show(int16_t modal, Widget* owner) {
  Load();
  if (modal != vbModeless) {
    // Tested after Load, so a form that its own FormLoad handler has shown is refused as well.
    if (Visible()) vb::Raise(400, "Form already displayed; can't show modally");
    owner_ = owner;
    modal_ = true;
    Widget::SetVisible(true);
    win::ActivateWindow(hWnd());
    win::ModalRequest request;
    request.kind = win::ModalKind::Form;
    request.prompt = caption_.empty() ? Name() : caption_;
    // The form must be owned by a shared_ptr, or shared_from_this throws. The request is declared
    // before restore and so destroyed after it, which keeps this reference until the cleanup is
    // done.
    request.subject = std::static_pointer_cast<vb::Object>(shared_from_this());
    // Does its work in a destructor so that the form stops being modal, is hidden and gives
    // activation back to its owner even when Run throws.
    struct Restore {
      Form& f;
      ~Restore() {
        f.modal_ = false;
        if (f.Visible()) f.Widget::SetVisible(false);
        if (f.owner_ && win::IsWindow(f.owner_->hWnd())) win::ActivateWindow(f.owner_->hWnd());
      }
    } restore{*this};
    auto& service = win::ModalService::Current();
    service.Run(request);
    // Nobody acted inside the dialog: the person closes it with the close box.
    if (!service.Log().empty() && service.Log().back().answeredBy == "default" && Visible()) Close();
    return;
  }
  owner_ = owner;
  Widget::SetVisible(true);
  win::ActivateWindow(hWnd());
}

// The form stays loaded, so its controls and their values are kept for the next Show.
void Form::Hide() { Widget::SetVisible(false); }

// Returns false when a handler cancels and true when the form is, or already was, unloaded. Both
// events are raised before anything changes, so a cancelled unload leaves the form as it was.
// initialized_ is not reset: a later Load builds the controls again but does not raise Initialize.
bool Form::Unload(int16_t unloadMode) {
  if (!loaded_) return true;
  int16_t cancel = 0;
  QueryUnload.Raise(cancel, unloadMode);
  if (cancel != 0) return false;
  FormUnload.Raise(cancel);
  if (cancel != 0) return false;
  Widget::SetVisible(false);
  // The controls go with the load: a timer somebody still holds stops.
  std::vector<std::shared_ptr<Widget>> all;
  Flatten(*this, all);
  for (auto& w : all)
    if (auto* t = dynamic_cast<Timer*>(w.get())) t->SetEnabled(false);
  while (!Children().empty()) RemoveChild(Children().back().get());
  // Cleared only after the controls are gone, because a property read during the removal would
  // otherwise start a new Load.
  loaded_ = false;
  return true;
}

void Form::UserActivate() {
  if (Visible()) win::ActivateWindow(hWnd(), win::WA_CLICKACTIVE);
}

// Read from the window on each call, so there is no stored state to keep in step.
int16_t Form::WindowState() const {
  if (win::IsIconic(hWnd())) return vbMinimized;
  if (win::IsZoomed(hWnd())) return vbMaximized;
  return vbNormal;
}

void Form::SetWindowState(int16_t state) {
  switch (state) {
    case vbMinimized:
      win::ShowWindow(hWnd(), win::SW_MINIMIZE);
      break;
    case vbMaximized:
      win::ShowWindow(hWnd(), win::SW_SHOWMAXIMIZED);
      break;
    case vbNormal:
      win::ShowWindow(hWnd(), Visible() ? win::SW_RESTORE : win::SW_HIDE);
      if (!Visible()) {
        // Restore the state bits without showing a hidden form.
        win::SetWindowLong(hWnd(), win::GWL_STYLE,
                           static_cast<int32_t>(static_cast<uint32_t>(win::GetWindowLong(hWnd(), win::GWL_STYLE)) &
                                                ~(win::WS_MINIMIZE | win::WS_MAXIMIZE)));
      }
      break;
    default:
      vb::Raise(380, "Invalid property value");
  }
}

Widget* Form::ActiveControl() const {
  Widget* w = Widget::FromHandle(win::GetFocus());
  // Focus on the form itself, or on a widget outside it, counts as no active control.
  if (!w || w == this || !IsInside(w, this)) return nullptr;
  return w;
}

void Form::FocusNext(bool backwards) {
  std::vector<std::shared_ptr<Widget>> all;
  Flatten(*this, all);
  std::vector<Widget*> stops;
  for (auto& w : all)
    if (w->CanTakeFocus() && w->TabStop() && w->IsShown() && w->IsUsable()) stops.push_back(w.get());
  if (stops.empty()) return;
  // A stable sort keeps controls with equal TabIndex in Flatten order.
  std::stable_sort(stops.begin(), stops.end(), [](Widget* a, Widget* b) { return a->TabIndex() < b->TabIndex(); });
  Widget* current = ActiveControl();
  auto it = std::find(stops.begin(), stops.end(), current);
  size_t n = stops.size();
  size_t next;
  // When the focus is on no tab stop, forward starts at the first and backward at the last.
  if (it == stops.end())
    next = backwards ? n - 1 : 0;
  else {
    size_t i = static_cast<size_t>(it - stops.begin());
    // Adding n before subtracting keeps the unsigned value from going below zero. With three
    // stops, backward from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
    next = backwards ? (i + n - 1) % n : (i + 1) % n;
  }
  stops[next]->SetFocus();
}

// Offers a key to the form (with KeyPreview), then to the default or cancel button, then to the
// focused control, then to the built-in actions, and ends with KeyUp. Handlers work on code and
// mask, and a code set to 0 stops the steps after it except KeyUp.
void Form::PressKey(int16_t keyCode, int16_t shift) {
  if (!IsShown()) return;
  Widget* target = ActiveControl();
  // With no active control the form is the receiver; the preview calls require a target, so it
  // does not get the key twice.
  Widget& receiver = target ? *target : static_cast<Widget&>(*this);
  int16_t code = keyCode;
  int16_t mask = shift;
  auto* button = dynamic_cast<CommandButton*>(target);
  if (keyPreview_ && target) RaiseKeyDown(code, mask);
  if (code != 0) {
    // Enter on a focused command button is left out here, so that button is clicked further down
    // instead of the default one.
    if (code == key::Return && mask == 0 && !button) {
      if (auto* d = FindButton<CommandButton>(*this, &CommandButton::Default)) {
        d->UserClick();
        // Leaving here means the focused control gets neither KeyDown nor KeyUp for this key.
        return;
      }
    }
    // Unlike Enter, Escape reaches the cancel button even when another button has the focus.
    if (code == key::Escape && mask == 0) {
      if (auto* c = FindButton<CommandButton>(*this, &CommandButton::Cancel)) {
        c->UserClick();
        return;
      }
    }
    receiver.RaiseKeyDown(code, mask);
  }
  // Tested again because the receiver's handler may have cleared the code.
  if (code != 0) {
    if (code == key::Tab && (mask == 0 || mask == key::ShiftMask)) {
      FocusNext(mask == key::ShiftMask);
    } else if (code == key::Tab && mask == key::CtrlMask) {
      // Works only when the tab control itself has the focus. It wraps around: with three tabs,
      // tab 2 is followed by tab 0.
      if (auto* tabs = dynamic_cast<TabControl*>(target)) tabs->UserSelectTab((tabs->Tab() + 1) % tabs->Tabs());
    } else if (code == key::F1 && g_help) {
      int32_t context = 0;
      // Climbs from the receiver towards the root and stops at the first nonzero context; 0 is
      // passed on when none is set.
      for (Widget* w = &receiver; w && context == 0; w = w->Parent()) context = w->HelpContextID();
      // Copied so that the handler may call SetHelpHandler without destroying the function that is
      // running.
      HelpHandler help = g_help;
      help(receiver, context);
    } else if ((code == key::Return || code == key::Space) && button && mask == 0) {
      button->UserClick();
    } else if (code == key::Escape || code == key::Return || code == key::Back) {
      int16_t ascii = code;
      receiver.RaiseKeyPress(ascii);
    }
  }
  // Starts from the original arguments, so clearing the code in KeyDown does not suppress KeyUp.
  int16_t up = keyCode;
  int16_t upMask = shift;
  if (keyPreview_ && target) RaiseKeyUp(up, upMask);
  if (up != 0) receiver.RaiseKeyUp(up, upMask);
}

vb::Variant Form::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return caption_;
  if (SameName(name, "KeyPreview")) return keyPreview_;
  if (SameName(name, "WindowState")) return WindowState();
  if (SameName(name, "ScaleWidth")) return static_cast<float>(Width());
  if (SameName(name, "ScaleHeight")) return static_cast<float>(Height());
  if (SameName(name, "ActiveControl")) {
    Widget* w = ActiveControl();
    if (!w) return vb::Variant(vb::Nothing);
    return vb::Variant(std::static_pointer_cast<vb::Object>(w->shared_from_this()));
  }
  // Name and hWnd, like the members handled above, can be read without loading the form. Other
  // reads load it first, so that its controls exist when they are looked up.
  if (!SameName(name, "Name") && !SameName(name, "hWnd")) Load();
  return Container::GetProperty(name, args);
}

void Form::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Caption")) return SetCaption(ToText(value));
  if (SameName(name, "KeyPreview")) return SetKeyPreview(ToBool(value));
  if (SameName(name, "WindowState")) return SetWindowState(static_cast<int16_t>(ToLong(value)));
  Container::LetProperty(name, value, args);
}

vb::Variant Form::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "Show")) {
    int16_t modal = args.empty() ? vbModeless : static_cast<int16_t>(ToLong(args[0]));
    Widget* owner = nullptr;
    // An owner that is not a widget becomes null, and the form is shown without one.
    if (args.size() > 1 && args[1].IsObject() && args[1].AsObject())
      owner = dynamic_cast<Widget*>(args[1].AsObject().get());
    Show(modal, owner);
    return {};
  }
  if (SameName(name, "Hide")) {
    Hide();
    return {};
  }
  return Container::Invoke(name, args);
}

std::string Form::Describe() const {
  std::string s = "Form " + Name() + " " + Quote(caption_);
  // The remaining words describe the window's state and are left out for an unloaded form.
  if (!loaded_) return s + " unloaded";
  if (!Visible()) s += " hidden";
  if (modal_) s += " modal";
  if (win::GetActiveWindow() == hWnd()) s += " active";
  if (win::IsIconic(hWnd())) s += " minimized";
  return s;
}

win::LRESULT Form::OnWindowMessage(uint32_t msg, int32_t wParam, int32_t lParam) {
  if (msg == win::WM_ACTIVATE) {
    // The activation state is in the low word; the high word carries the minimized flag and must
    // be masked off.
    if ((wParam & 0xFFFF) == win::WA_INACTIVE)
      Deactivate.Raise();
    else
      Activate.Raise();
    return 0;
  }
  if (msg == win::WM_CLOSE) {
    Close();
    return 1;  // the form decides; no default destruction of its window
  }
  return Container::OnWindowMessage(msg, wParam, lParam);
}

// ---- UserControl

UserControl::UserControl(std::string name, std::string typeName) : Container(std::move(typeName), std::move(name)) {}

vb::Variant UserControl::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "ScaleWidth")) return static_cast<float>(Width());
  if (SameName(name, "ScaleHeight")) return static_cast<float>(Height());
  return Container::GetProperty(name, args);
}

// ---- SendKeys

Form* ActiveForm() { return dynamic_cast<Form*>(Widget::FromHandle(win::GetActiveWindow())); }

namespace {

// Appends the visible forms below parent, passing each window found as the starting point for the
// next search. A form renders itself, so its child windows are not searched.
void CollectForms(win::HWND parent, std::string& out) {
  for (win::HWND h = win::FindWindowEx(parent, 0, {}); h != 0; h = win::FindWindowEx(parent, h, {})) {
    if (!win::IsWindowVisible(h)) continue;
    Widget* w = Widget::FromHandle(h);
    if (auto* f = dynamic_cast<Form*>(w)) {
      f->RenderTo(out, 0);
      continue;
    }
    if (!w) CollectForms(h, out);  // a window of the studio: forms may be embedded in it
  }
}

}  // namespace

std::string RenderScreen() {
  std::string out;
  CollectForms(0, out);
  return out;
}

// Parses the whole string before sending anything, so a malformed one raises an error with no key
// pressed. Modifiers collect until the next key and apply to that key alone: "^+{TAB}a" gives Tab
// with Ctrl and Shift, then A with neither.
void SendKeys(std::string_view keys) {
  static const std::map<std::string, int16_t> named = {
      {"TAB", key::Tab},       {"ENTER", key::Return}, {"ESC", key::Escape},     {"DEL", key::Delete},
      {"DELETE", key::Delete}, {"UP", key::Up},        {"DOWN", key::Down},      {"LEFT", key::Left},
      {"RIGHT", key::Right},   {"HOME", key::Home},    {"END", key::End},        {"PGUP", key::PageUp},
      {"PGDN", key::PageDown}, {"BS", key::Back},      {"BACKSPACE", key::Back}, {"INSERT", key::Insert},
  };
  std::vector<std::pair<int16_t, int16_t>> presses;
  int16_t shift = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    char c = keys[i];
    if (c == '^') {
      shift |= key::CtrlMask;
      continue;
    }
    if (c == '+') {
      shift |= key::ShiftMask;
      continue;
    }
    if (c == '%') {
      shift |= key::AltMask;
      continue;
    }
    int16_t code = 0;
    if (c == '{') {
      size_t end = keys.find('}', i + 1);
      if (end == std::string_view::npos) vb::Raise(vb::err::InvalidProcedureCall);
      // Upper-cased so that {enter} and {ENTER} match the same entry.
      std::string word = vb::UCase(keys.substr(i + 1, end - i - 1));
      // Moves to the closing brace; the loop's increment then steps past it.
      i = end;
      if (word.size() >= 2 && word[0] == 'F' && std::all_of(word.begin() + 1, word.end(), ::isdigit)) {
        int n = std::stoi(word.substr(1));
        if (n < 1 || n > 16) vb::Raise(vb::err::InvalidProcedureCall);
        // Function key codes are consecutive, so F5 is F1 + 4.
        code = static_cast<int16_t>(key::F1 + n - 1);
      } else if (auto it = named.find(word); it != named.end()) {
        code = it->second;
      } else if (word.size() == 1) {
        // A single character in braces is taken literally, which is how "{+}" sends a key instead
        // of setting Shift.
        code = static_cast<int16_t>(std::toupper(static_cast<unsigned char>(word[0])));
      } else {
        vb::Raise(vb::err::InvalidProcedureCall);
      }
    } else if (c == '~') {
      code = key::Return;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ') {
      // Letter key codes are the capitals, so "a" and "A" give the same press, and neither adds
      // Shift.
      code = static_cast<int16_t>(std::toupper(static_cast<unsigned char>(c)));
    } else {
      vb::Raise(vb::err::InvalidProcedureCall);
    }
    presses.push_back({code, shift});
    shift = 0;
  }
  // The active form is looked up for each press, since an earlier key may have closed it or opened
  // another. A press with no active form is dropped.
  for (auto [code, s] : presses)
    if (Form* f = ActiveForm()) f->PressKey(code, s);
}

}  // namespace ui
