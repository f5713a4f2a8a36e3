#include "editor/frmtabgrid.h"

#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"
#include "frame/mdebug_or_exe.h"
#include "frame/mglobal.h"
#include "frame/mwindow.h"
#include "platform/ui/controls.h"

frmtabgrid::frmtabgrid() : ui::Form("frmtabgrid") {
  formEvents_.push_back(FormLoad.Add([this] { Form_Load(); }));
  formEvents_.push_back(Resized.Add([this] { Form_Resize(); }));
  formEvents_.push_back(QueryUnload.Add([this](int16_t& cancel, int16_t mode) { Form_QueryUnload(cancel, mode); }));
}

frmtabgrid::~frmtabgrid() = default;

void frmtabgrid::CreateControls() {
  // The design size: the placeholder fills the form.
  if (Width() == 0 && Height() == 0) Move(Left(), Top(), 9600, 7200);
  auto pct = Add<ui::PictureBox>("pctUC");
  pct->Move(0, 0, 9600, 7200);
}

void frmtabgrid::Form_Load() {
  UC::RegisterControlClass();
  auto pct = FindControl("pctUC");
  extender_ = Controls().Add(UC::kProgId, "UC1");
  if (pct) extender_->Move(pct->Left(), pct->Top(), pct->Width(), pct->Height());
  extender_->SetVisible(true);
  UC1 = std::dynamic_pointer_cast<UC>(extender_);
  controlEvents_.clear();
  if (UC1) {
    controlEvents_.push_back(UC1->WindowCaption.Add([this](const std::string& c) { UC1_WindowCaption(c); }));
    controlEvents_.push_back(
        UC1->IWantToBeVisible.Add([this](float l, float t, float w, float h) { UC1_IWantToBeVisible(l, t, w, h); }));
  }
  if (pct) pct->SetVisible(false);
}

vb::Variant frmtabgrid::InitForm(const std::string& ProjectName, const std::string& containerKind) {
  Editinst = MGlobal::GetInstance(ProjectName);
  Load();
  std::shared_ptr<CZV4AddIn> addIn = Editinst ? Editinst->ConnectAddIn() : nullptr;
  if (!addIn) addIn = std::make_shared<CZV4AddIn>();
  previousParent_ = MWindow::SetParentFromMe(*this, *addIn);
  if (UC1) UC1->InitUserControl(ProjectName, containerKind, hWnd());
  if (MDebugOrEXE::IsDLL()) {
    MWindow::HookWindow(std::static_pointer_cast<frmtabgrid>(shared_from_this()));
    hooked_ = true;
  }
  return {};
}

vb::Variant frmtabgrid::Terminate() {
  if (hooked_) {
    MWindow::UnhookWindow(*this);
    hooked_ = false;
  }
  MWindow::GetParentFromMe(*this, previousParent_);
  Editinst = nullptr;
  controlEvents_.clear();
  UC1 = nullptr;
  extender_ = nullptr;
  return {};
}

void frmtabgrid::Form_Resize() {
  if (extender_) extender_->Move(0, 0, Width(), Height());
}

void frmtabgrid::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) {
  if (UnloadMode == ui::vbFormControlMenu) {
    Cancel = 1;
    Hide();
  }
}

void frmtabgrid::UC1_WindowCaption(const std::string& Caption) { SetCaption(Caption); }

void frmtabgrid::UC1_IWantToBeVisible(float, float, float, float) {
  MWindow::FitToMDIClient(*this, Editinst ? Editinst->ZV4Any : nullptr);
  Show(ui::vbModeless);
}
