#include "editor/ud.h"

#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"
#include "frame/mglobal.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

UD::UD() : ui::UserControl("UD", "UserDocument") {
  resized_ = Resized.Add([this] { UserDocument_Resize(); });
}

UD::~UD() { UserDocument_Terminate(); }

bool UD::Initialize(const std::string& ProjectName, const std::string& containerKind) {
  UC::RegisterControlClass();
  extender_ = Controls().Add(UC::kProgId, "UC1");
  UserDocument_Resize();
  extender_->SetVisible(true);
  UC1 = std::dynamic_pointer_cast<UC>(extender_);
  events_.clear();
  if (UC1) {
    events_.push_back(
        UC1->IWantToBeVisible.Add([this](float l, float t, float w, float h) { UC1_IWantToBeVisible(l, t, w, h); }));
    UC1->InitUserControl(ProjectName, containerKind, hWnd());
  }
  projectName_ = ProjectName;
  return false;
}

void UD::UserDocument_Resize() {
  if (extender_) extender_->Move(0, 0, Width(), Height());
}

void UD::UserDocument_Terminate() {
  events_.clear();
  extender_ = nullptr;
  UC1 = nullptr;
}

void UD::UC1_IWantToBeVisible(float, float, float, float) {
  std::shared_ptr<CInstance> inst = MGlobal::GetInstance(projectName_);
  std::shared_ptr<CZV4AddIn> addIn = inst ? inst->ConnectAddIn() : nullptr;
  if (!addIn) return;
  addIn->SendMessage(inst->VBProjectName, "AddIn", "ZVLanguage", "IWantToBeVisible", {vb::Variant(true)});
}

vb::Variant UD::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (vb::TextEquals(name, "Initialize")) {
    if (args.size() != 2) vb::Raise(450);
    return vb::Variant(Initialize(vb::CStr(args[0]), vb::CStr(args[1])));
  }
  return ui::UserControl::Invoke(name, args);
}
