#pragma once
// frmtabgrid: the form that hosts an editor control for Connect, embedded in the studio window.
//
// Rules:
// - Loading the form puts the editor control "UC1" in the place of the placeholder pctUC and
//   hides the placeholder; resizing the form makes the control fill it.
// - InitForm attaches the form to the registered instance of its key, embeds it in the studio
//   window (keeping the previous parent), attaches the control with the form's window, and, when
//   the component runs as its library file, sub-classes the form. Terminate undoes both in the
//   reverse order and releases the instance and the control.
// - The user's close box only hides the form (it stays loaded, with its state); every other way
//   of unloading unloads it.
// - WindowCaption sets the caption; IWantToBeVisible fits the form to the studio's MDI client
//   (nothing moves without host application object) and shows it modeless.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/event.h"
#include "platform/ui/form.h"

namespace ui {
class PictureBox;
}
class CInstance;
class UC;

class frmtabgrid : public ui::Form {
 public:
  frmtabgrid();
  ~frmtabgrid() override;

  std::shared_ptr<CInstance> Editinst;
  std::shared_ptr<UC> UC1;

  vb::Variant InitForm(const std::string& ProjectName, const std::string& containerKind);
  vb::Variant Terminate();

  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
  void UC1_WindowCaption(const std::string& Caption);
  void UC1_IWantToBeVisible(float Left, float Top, float Width, float Height);

  int32_t PreviousParent() const { return previousParent_; }
  bool Hooked() const { return hooked_; }

 protected:
  void CreateControls() override;

 private:
  std::shared_ptr<ui::Widget> extender_;
  int32_t previousParent_ = 0;
  bool hooked_ = false;
  std::vector<ui::Subscription> formEvents_;
  std::vector<ui::Subscription> controlEvents_;
};
