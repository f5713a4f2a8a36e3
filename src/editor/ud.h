#pragma once
// UD: the user document, a public class the studio itself creates and places; it hosts an editor
// control and asks the studio, by the studio message "IWantToBeVisible", to show it.
//
// Rules:
// - Initialize puts the control "UC1" on the document, sized to fill it, and attaches it to the
//   instance of the key with the host kind the studio chose; the result is False. The newest
//   control is the instance's editor.
// - Resizing the document makes the control fill it; ending the document releases the control.
// - When the editor asks to be shown, the message goes through the instance's Connect
//   (destination "AddIn", sender "ZVLanguage", one further argument True); an instance without
//   Connect (created by the document alone) or without instance sends nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/event.h"
#include "platform/ui/form.h"

class UC;

class UD : public ui::UserControl {
 public:
  static constexpr const char* kProgId = "ZVIndextextEditor.UD";

  UD();
  ~UD() override;

  bool Initialize(const std::string& ProjectName, const std::string& containerKind);
  void UserDocument_Resize();
  void UserDocument_Terminate();
  void UC1_IWantToBeVisible(float Left, float Top, float Width, float Height);

  const std::shared_ptr<UC>& EditorControl() const { return UC1; }
  const std::string& ProjectName() const { return projectName_; }

  // "Initialize" by name, as the studio calls it.
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

 private:
  std::string projectName_;
  std::shared_ptr<ui::Widget> extender_;
  std::shared_ptr<UC> UC1;
  std::vector<ui::Subscription> events_;
  ui::Subscription resized_;
};
