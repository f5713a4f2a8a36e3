#include "frame/connect.h"

#include "commands/cglobal_editor_msg.h"
#include "commands/fop_status.h"
#include "editor/frmtabgrid.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "frame/czvversion.h"
#include "frame/fimage_list.h"
#include "frame/host_kind.h"
#include "frame/mglobal.h"
#include "frame/mwindow.h"
#include "platform/vb/scope.h"
#include "platform/win/clipboard.h"
#include "platform/win/msgbox.h"

Connect::Connect() = default;
Connect::~Connect() = default;

void Connect::Report(const char* call, const vb::Error& e) {
  lastError_ = e;
  vb::IgnoreFailure("a message box that cannot be shown must not turn the report into a failure of its own", [&] {
    win::MsgBox(e.Description() + " (" + std::to_string(e.Number()) + ")", win::vbOKOnly | win::vbCritical,
                MWindow::ComponentTitle() + ": " + call);
  });
}

template <class F>
auto Connect::Trap(const char* call, F&& body, decltype(body()) failed) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& e) {
    Report(call, vb::ToError(e));
  } catch (...) {
    Report(call, vb::Error(vb::err::InvalidProcedureCall, "Unexpected failure."));
  }
  return failed;
}

std::shared_ptr<frmtabgrid> Connect::CreateHostForm() { return std::make_shared<frmtabgrid>(); }

std::shared_ptr<UC> Connect::EditControl() {
  std::shared_ptr<UC> editor = inst_ ? inst_->EditControl.lock() : nullptr;
  if (!editor) vb::Raise(vb::err::ObjectVariableNotSet);
  return editor;
}

int32_t Connect::Initialize(const std::string& ZV4ProjectName, const std::string& VBProjectName,
                            const vb::ObjectPtr& ZV4AddIn, const vb::ObjectPtr& ZV4Any) {
  return Trap(
      "Initialize",
      [&]() -> int32_t {
        key_ = ZV4ProjectName;
        auto addIn = std::make_shared<CZV4AddIn>();
        if (ZV4AddIn) {
          addIn->objZV4AddIn = std::dynamic_pointer_cast<studio::ZV4AddIn>(ZV4AddIn);
          if (!addIn->objZV4AddIn) vb::Raise(vb::err::TypeMismatch, "The studio object is no add-in interface.");
        }
        addIn_ = addIn;
        auto self = std::static_pointer_cast<Connect>(shared_from_this());
        inst_ = MGlobal::GetInstance(key_);
        // An instance whose editor control was dropped unended gets a new host form and control.
        if (!inst_ || inst_->EditControl.expired()) CreateInstance(self, ZV4Any);
        inst_->VBProjectName = VBProjectName;
        inst_->mConnect = self;
        InitProjectExplorerImages();
        if (inst_->CVersion()->GetProjectInformation(key_, *inst_)) {
          if (std::shared_ptr<UC> uc = inst_->EditControl.lock())
            uc->ProjectExplorerInitialize(key_, VBProjectName, ZV4AddIn, ZV4Any);
        }
        return 0;
      },
      kCallFailed);
}

void Connect::CreateInstance(const std::shared_ptr<Connect>& self, const vb::ObjectPtr& ZV4Any) {
  // A form this Connect kept from an instance that another Connect has ended since would stay
  // embedded in the studio window beside the new one: it goes first.
  vb::FirstError stale;
  ReleaseHostForm(stale);
  stale.RaiseIfAny();
  inst_ = MGlobal::GetOrCreateInstance(key_);
  try {
    inst_->mConnect = self;
    inst_->ZV4Any = ZV4Any;
    hostForm_ = CreateHostForm();
    hostForm_->InitForm(key_, ZV4Any ? HostKind::kDevelopment : HostKind::kToolBox);
  } catch (...) {
    // Nothing half built stays registered: the next Initialize for the key starts afresh. The
    // failure of the creation is the one reported; undoing it is best effort.
    vb::FirstError undo;
    ReleaseHostForm(undo);
    MGlobal::RemoveInstance(key_);
    inst_ = nullptr;
    throw;
  }
}

void Connect::ReleaseHostForm(vb::FirstError& failure) {
  if (!hostForm_) return;
  std::shared_ptr<frmtabgrid> form = std::move(hostForm_);
  hostForm_ = nullptr;
  failure.Step([&] { form->Terminate(); });
  failure.Step([&] { form->Unload(); });
}

bool Connect::InitProjectExplorerImages() {
  // The user's clipboard content comes back when the hand-over ends, whatever happens in it.
  win::ClipboardHandOver handOver;
  std::string_view current;
  try {
    for (const FImageList::Image& image : FImageList::ImageList1()) {
      current = image.key;
      win::Clipboard::Clear();
      win::Clipboard::SetPicture(image.picture, win::CF_BITMAP);
      addIn_->InitImageList(std::string(image.key));
    }
    win::Clipboard::Clear();
    return true;
  } catch (...) {
    // Whatever failed (the studio, the clipboard, memory), the start-up goes on without the rest.
    win::MsgBox("Project Explorer Graphic problem. Image: " + std::string(current), win::vbOKOnly,
                MWindow::ComponentTitle());
    return false;
  }
}

int32_t Connect::StartupComplete() {
  return Trap(
      "StartupComplete", [&] { return EditControl()->ProjectExplorerStartupComplete(); }, kCallFailed);
}

int32_t Connect::Terminate() {
  vb::FirstError failure;
  int32_t result = 0;
  if (inst_) {
    inst_->ZV4Any = nullptr;
    failure.Step([&] {
      if (std::shared_ptr<UC> uc = inst_->EditControl.lock())
        result = uc->ProjectExplorerTerminate();
      else if (MGlobal::GetInstance(inst_->sProjectNameCaller) == inst_)
        UC::EndInstance(*inst_);  // its control went without being ended (a closed user document)
    });
  }
  ReleaseHostForm(failure);
  inst_ = nullptr;
  if (addIn_) addIn_->objZV4AddIn = nullptr;
  addIn_ = nullptr;
  failure.Step([&] { FOPStatusWindow().Terminate(true); });
  if (failure) {
    Report("Terminate", *failure);
    return kCallFailed;
  }
  return result;
}

int32_t Connect::Deactivate() { return 0; }

int32_t Connect::NodeClick(const std::string& Text, const std::string& key, const std::string& Tag) {
  return Trap(
      "NodeClick", [&] { return EditControl()->ProjectExplorerNodeClick(Text, key, Tag); }, kCallFailed);
}

int32_t Connect::NodeDblClick(const std::string& Text, const std::string& key, const std::string& Tag) {
  return Trap(
      "NodeDblClick", [&] { return EditControl()->ProjectExplorerNodeDblClick(Text, key, Tag); }, kCallFailed);
}

int32_t Connect::NodeExpand(const std::string& Text, const std::string& key, const std::string& Tag) {
  return Trap(
      "NodeExpand", [&] { return EditControl()->ProjectExplorerNodeExpand(Text, key, Tag); }, kCallFailed);
}

int32_t Connect::NodeMouseDown(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                               int16_t Shift, float X, float y) {
  return Trap(
      "NodeMouseDown", [&] { return EditControl()->ProjectExplorerNodeMouseDown(Text, key, Tag, Button, Shift, X, y); },
      kCallFailed);
}

int32_t Connect::NodeMouseMove(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                               int16_t Shift, float X, float y) {
  return Trap(
      "NodeMouseMove", [&] { return EditControl()->ProjectExplorerNodeMouseMove(Text, key, Tag, Button, Shift, X, y); },
      kCallFailed);
}

int32_t Connect::NodeMouseUp(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                             int16_t Shift, float X, float y) {
  return Trap(
      "NodeMouseUp", [&] { return EditControl()->ProjectExplorerNodeMouseUp(Text, key, Tag, Button, Shift, X, y); },
      kCallFailed);
}

int32_t Connect::NodeKeyDown(const std::string& Text, const std::string& key, const std::string& Tag, int16_t& KeyCode,
                             int16_t& Shift) {
  return Trap(
      "NodeKeyDown", [&] { return EditControl()->ProjectExplorerNodeKeyDown(Text, key, Tag, KeyCode, Shift); },
      kCallFailed);
}

int32_t Connect::NodeKeyPress(const std::string&, const std::string&, const std::string&, int16_t&) { return 0; }

int32_t Connect::NodeKeyUp(const std::string&, const std::string&, const std::string&, int16_t&, int16_t&) { return 0; }

vb::Variant Connect::GetMessage(const std::string& Sender, const std::string& Message, const vb::Variant& Params) {
  return Trap(
      "GetMessage",
      [&] {
        // A user document the studio closed took the editor control along; the studio's global
        // commands work on the project and still reach the instance.
        if (inst_ && inst_->EditControl.expired() && MGlobal::GetInstance(inst_->sProjectNameCaller) == inst_)
          return inst_->GlEditorMessage()->MsgFromConnect(inst_, Sender, Message, Params);
        return EditControl()->ProjectExplorerGetMessage(Sender, Message, Params);
      },
      vb::Variant());
}
