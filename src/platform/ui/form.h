#pragma once
// Forms, user controls and their controls collections; keyboard routing, help and SendKeys.
//
// Rules callers rely on:
// - A form is loaded on first need (Load, Show, Controls): Initialize is raised once, before the
//   first load; CreateControls (a derived form's design) builds the controls, then FormLoad is
//   raised. Unload raises QueryUnload(cancel, mode) and then FormUnload(cancel); either may cancel
//   (non-zero), and then the form stays as it was. Otherwise the form is hidden and its controls are
//   removed (a timer among them stops); the form object, its members and its window stay, and the
//   next use loads it anew.
//   Terminate is raised when the form object is destroyed (from the base's destructor: a handler
//   must not use members of a derived form then).
// - Show(vbModeless) makes the form visible and active. Show(vbModal, owner) raises 400 for a
//   form that is visible already; otherwise it shows the form and runs it through the modal
//   service (win::ModalService, kind Form, the form as subject): a test's script or the host's
//   handler acts inside the dialog; when neither does (no script, no handler, or a handler that
//   leaves it to the default) the person closes it with the close box (Close: unload mode
//   vbFormControlMenu). Show returns when that is done; a form the script left
//   visible is hidden then. The owner is active again afterwards.
// - Activate and Deactivate follow WM_ACTIVATE at the end of the window's procedure chain, so a
//   sub-classing handler sees the message first and decides whether the form sees it at all.
// - Keys (PressKey, SendKeys) go to the focused control of the form, or to the form when nothing
//   has the focus; with KeyPreview the form gets KeyDown and KeyUp first and may clear the key code.
//   Enter clicks the default button and Esc the cancel button (unless a button has the focus, which
//   is clicked by Enter itself); Tab and Shift+Tab move the focus in TabIndex order; Ctrl+Tab on a
//   tab control turns its page; F1 asks the help handler for the help context of the focused
//   control, its containers or the form (the first that is not 0). PressKey delivers key events
//   only; text reaches a text box through its UserType.
// - Controls(name) searches every level of the form; Controls.Add creates a control by its class
//   name (ProgID) from the registered control classes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/widget.h"
#include "platform/win/msgbox.h"

namespace ui {

inline constexpr int16_t vbModeless = 0;
inline constexpr int16_t vbModal = 1;

inline constexpr int16_t vbFormControlMenu = 0;
inline constexpr int16_t vbFormCode = 1;
inline constexpr int16_t vbAppWindows = 2;
inline constexpr int16_t vbAppTaskManager = 3;
inline constexpr int16_t vbFormMDIForm = 4;
inline constexpr int16_t vbFormOwner = 5;

inline constexpr int16_t vbNormal = 0;
inline constexpr int16_t vbMinimized = 1;
inline constexpr int16_t vbMaximized = 2;

// All controls below a container, as the original's Controls collection: Item(name) searches every
// level (730 when missing), Item(index) counts from 0 in creation order, depth first; Count; Add
// (ProgID, name) creates a registered control class and puts it on the container.
class ControlsCollection : public vb::Object {
 public:
  explicit ControlsCollection(Widget& owner) : owner_(owner) {}
  std::string TypeName() const override { return "Object"; }
  std::shared_ptr<Widget> Item(std::string_view name) const { return owner_.Control(name); }
  std::shared_ptr<Widget> Item(int32_t index) const;
  int32_t Count() const;
  std::shared_ptr<Widget> Add(std::string_view progId, std::string_view name);
  void Remove(std::string_view name);
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

 private:
  Widget& owner_;
};

// Control classes by ProgID (compared without regard to case), per thread.
using ControlFactory = std::function<std::shared_ptr<Widget>(std::string name)>;
void RegisterControlClass(std::string progId, ControlFactory factory);
void UnregisterControlClass(std::string_view progId);
// The new control, or 711 ("Invalid class string") for an unknown ProgID.
std::shared_ptr<Widget> CreateControl(std::string_view progId, std::string name);
void ResetControlClasses();

// The help handler F1 calls (the component's help service installs it), per thread.
using HelpHandler = std::function<void(Widget& source, int32_t context)>;
void SetHelpHandler(HelpHandler handler);

// A container with a controls collection: the base of forms and user controls.
class Container : public Widget {
 public:
  Container(std::string typeName, std::string name, std::string windowClass = {});
  ControlsCollection& Controls() { return *controls_; }
  const std::shared_ptr<ControlsCollection>& ControlsObject() const { return controls_; }

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  bool CanTakeFocus() const override { return false; }

 private:
  std::shared_ptr<ControlsCollection> controls_;
};

class Form : public Container {
 public:
  explicit Form(std::string name);
  ~Form() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  bool IsLoaded() const { return loaded_; }
  void Load();
  void Show(int16_t modal = vbModeless, Widget* owner = nullptr);
  void Hide();
  // False when QueryUnload or FormUnload cancelled.
  bool Unload(int16_t unloadMode = vbFormCode);
  // The person closes the window with its close box.
  bool Close() { return Unload(vbFormControlMenu); }
  bool IsModalShown() const { return modal_; }
  Widget* Owner() const { return owner_; }

  // The person activates the form (a click on it).
  void UserActivate();
  int16_t WindowState() const;
  void SetWindowState(int16_t state);

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  // The focused control of this form, or nullptr.
  Widget* ActiveControl() const;
  // A person presses and releases a key while the form is active.
  void PressKey(int16_t keyCode, int16_t shift = 0);
  // Moves the focus to the next (or previous) control that takes it.
  void FocusNext(bool backwards = false);

  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;
  std::string Describe() const override;
  void SetVisible(bool visible) override;

  Event<> Initialize;
  Event<> FormLoad;
  Event<int16_t&, int16_t> QueryUnload;
  Event<int16_t&> FormUnload;
  Event<> Activate;
  Event<> Deactivate;
  Event<> Terminate;

 protected:
  // The form's design: creates its controls (called by Load).
  virtual void CreateControls() {}
  // A control of the form's design; the first reference loads the form, as in the original.
  template <class T>
  std::shared_ptr<T> Get(const char* name) {
    Load();
    return ControlAs<T>(name);
  }
  win::LRESULT OnWindowMessage(uint32_t msg, int32_t wParam, int32_t lParam) override;

 private:
  void EnsureInitialized();
  std::string caption_;
  bool initialized_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  bool modal_ = false;
  bool keyPreview_ = false;
  Widget* owner_ = nullptr;
};

// The container of an editor control, or of a user document.
class UserControl : public Container {
 public:
  explicit UserControl(std::string name, std::string typeName = "UserControl");
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
};

// A test's script for the next form shown modally: it gets the form as its class (13 when the next
// modal form is of another class) and acts inside it, as a person would.
template <class F>
void QueueFormScript(std::function<void(F&)> script) {
  win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [script](win::ModalRequest& r) {
    auto* form = dynamic_cast<F*>(r.subject.get());
    if (!form) vb::Raise(vb::err::TypeMismatch, "scripted form met " + r.prompt);
    script(*form);
    return int32_t{0};
  });
}

// The form whose window is active, or nullptr.
Form* ActiveForm();
// Every form a person sees now (visible, with visible parent windows), in window order, top-level
// windows first and forms embedded in other windows where they stand, each rendered with its
// controls.
std::string RenderScreen();
// The original's SendKeys to the active form: "^" Ctrl, "+" Shift, "%" Alt before a key; keys are
// letters and digits, "~" Enter, and {TAB}, {ENTER}, {ESC}, {F1}..{F12}, {DEL}, {UP}, {DOWN},
// {LEFT}, {RIGHT}, {HOME}, {END}, {PGUP}, {PGDN}, {BS}. 5 for text it does not understand.
void SendKeys(std::string_view keys);

}  // namespace ui
