#include "commands/cglobal_editor_msg.h"

vb::Variant CGlobalEditorMsg::MsgFromConnect(const std::shared_ptr<CInstance>&, const std::string&, const std::string&,
                                             const vb::Variant&) {
  // The global commands are not carried out yet: every message answers Empty.
  return {};
}
