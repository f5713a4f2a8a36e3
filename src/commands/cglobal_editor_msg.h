#pragma once
// CGlobalEditorMsg: hands the studio's messages to the global commands.
#include <memory>
#include <string>

#include "platform/vb/variant.h"

class CInstance;

class CGlobalEditorMsg {
 public:
  // For the sender "GLOBAL" runs the global command named by message; any other sender: Empty.
  vb::Variant MsgFromConnect(const std::shared_ptr<CInstance>& editinst, const std::string& sender,
                             const std::string& message, const vb::Variant& params);
};
