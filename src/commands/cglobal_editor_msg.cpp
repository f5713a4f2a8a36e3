/*
 * Runs a studio message as one global command and refreshes the editor view afterwards.
 * MsgFromConnect connects the command's Status event to CIE_Status before it calls ImExport, so
 * that lines raised during the run reach the progress window. The flags that ask for a refresh are
 * read once ImExport has returned.
 */
#include "commands/cglobal_editor_msg.h"

#include "commands/cim_export.h"
#include "commands/fop_status.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"

vb::Variant CGlobalEditorMsg::MsgFromConnect(const std::shared_ptr<CInstance>& Editinst, const std::string& Sender,
                                             const std::string& Message, const vb::Variant& Params) {
  vb::Variant result;
  if (Sender != "GLOBAL") return result;
  auto command = std::make_shared<CImExport>();
  CIE = command;
  command->Status = [this](const std::string& text, int32_t steps, int32_t done) { CIE_Status(text, steps, done); };
  result = command->ImExport(Editinst, Message, Params);
  // The command has ended by now, so a rebuild that fails adds an error line and leaves the result
  // as it is.
  try {
    if (command->bActualize) MWindow::MsgBoxEx(MResources::LoadResStringG(100), 0, "");
    if (command->bActualize || command->bReopenEditor)
      if (std::shared_ptr<UC> editor = Editinst ? Editinst->EditControl.lock() : nullptr) editor->Actualize();
  } catch (const std::exception& e) {
    const vb::Error error = vb::ToError(e);
    CIE_Status("Error " + std::to_string(error.Number()) + " while the editor view is rebuilt: " + error.Description(),
               -1, 0);
  }
  CIE = nullptr;
  return result;
}

void CGlobalEditorMsg::CIE_Status(const std::string& WorkingFunction, int32_t Steps, int32_t DoneSteps) {
  FOPStatusWindow().ShowProgress(WorkingFunction, Steps, DoneSteps, nullptr, false, false);
}
