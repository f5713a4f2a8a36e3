#pragma once
// Puts back the per-thread state the component and the studio stand-ins keep, as a new studio
// thread would find it, for tests that drive the component through its Connect object.
#include "commands/fop_status.h"
#include "frame/mauthorization.h"
#include "frame/mglobal.h"
#include "frame/mwindow.h"
#include "model/mkeyboard_layout.h"
#include "platform/studio/factory.h"
#include "platform/win/clipboard.h"
#include "platform/win/help.h"
#include "platform/win/keyboard.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"

namespace fixture {

inline void ResetComponentState() {
  ResetFOPStatusWindow();
  MGlobal::Reset();
  MAuthorization::Reset();
  MWindow::Reset();
  MKeyboardLayout::ResetStartKeyboardLayout();
  studio::Factory::Reset();
  win::ResetRegistry();
  win::ResetClipboard();
  win::ResetHelp();
  win::ResetKeyboardLayouts();
  win::ResetSystemServices();
}

}  // namespace fixture
