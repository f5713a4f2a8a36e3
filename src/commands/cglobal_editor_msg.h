#pragma once
// CGlobalEditorMsg: hands the studio's messages to the global commands.
//
// Rules:
// - Only the sender "GLOBAL" (exact case) runs a command; every message gets a fresh CImExport,
//   released when the command has ended. Other senders and unknown command words answer Empty.
// - The command's progress and error lines go to the progress window (FOPStatusWindow).
// - After a paste that inserted something and was kept, and did not ask for no refresh, the user
//   is told (numbered text G 100) and the editor view is rebuilt; after a command that closed the
//   editor's database for a change of the schema, the view is rebuilt without a message.
// - Nothing escapes into the studio: a failure becomes an error line and the answer Empty.
#include <memory>
#include <string>

#include "platform/vb/variant.h"

class CInstance;
class CImExport;

class CGlobalEditorMsg {
 public:
  vb::Variant MsgFromConnect(const std::shared_ptr<CInstance>& Editinst, const std::string& Sender,
                             const std::string& Message, const vb::Variant& Params);
  // Handler of the command's Status event: the progress window shows it.
  void CIE_Status(const std::string& WorkingFunction, int32_t Steps, int32_t DoneSteps);

 private:
  std::shared_ptr<CImExport> CIE;  // the running command; set only while it runs
};
