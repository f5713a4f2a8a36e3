#include "frame/ckestrow_toolbox.h"

#include "frame/cinstance.h"
#include "platform/vb/conversions.h"
#include "platform/win/registry.h"

namespace {
int32_t ReadValue(const char* name) {
  return vb::CLng(win::RegReadValue(win::HKEY_LOCAL_MACHINE, CKestrowToolBox::kKey, name, vb::Variant(0)));
}
}  // namespace

CKestrowToolBox::CKestrowToolBox() {
  KestrowActivate = ReadValue("KestrowActivate");
  KestrowIndextextEditorRowHeight = ReadValue("KestrowIndextextEditorRowHeight");
  KestrowIndextextEditorWindowHeight = ReadValue("KestrowIndextextEditorWindowHeight");
  KestrowIndextextEditorWindowLeft = ReadValue("KestrowIndextextEditorWindowLeft");
  KestrowIndextextEditorWindowTop = ReadValue("KestrowIndextextEditorWindowTop");
  KestrowIndextextEditorWindowWidth = ReadValue("KestrowIndextextEditorWindowWidth");
  KestrowProjectExplorerWindowHeight = ReadValue("KestrowProjectExplorerWindowHeight");
  KestrowProjectExplorerWindowLeft = ReadValue("KestrowProjectExplorerWindowLeft");
  KestrowProjectExplorerWindowTop = ReadValue("KestrowProjectExplorerWindowTop");
  KestrowProjectExplorerWindowWidth = ReadValue("KestrowProjectExplorerWindowWidth");
  KestrowToolboxEnableScriptMenu = ReadValue("KestrowToolboxEnableScriptMenu");
}

bool CKestrowToolBox::KestrowToolbox(const CInstance& editinst) const {
  return KestrowActivate == 1 && editinst.Container == "ToolBox";
}
