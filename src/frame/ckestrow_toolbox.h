#pragma once
// CKestrowToolBox: the customer tool-box settings, read from the registry once when the object is
// created (key "SOFTWARE\Harvendi GmbH\Zentavo\4.0\Toolbox", every value defaulting to 0).
#include <cstdint>

class CInstance;

class CKestrowToolBox {
 public:
  static constexpr const char* kKey = "SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0\\Toolbox";

  CKestrowToolBox();

  int32_t KestrowActivate = 0;
  int32_t KestrowIndextextEditorRowHeight = 0;
  int32_t KestrowIndextextEditorWindowHeight = 0;
  int32_t KestrowIndextextEditorWindowLeft = 0;
  int32_t KestrowIndextextEditorWindowTop = 0;
  int32_t KestrowIndextextEditorWindowWidth = 0;
  int32_t KestrowProjectExplorerWindowHeight = 0;
  int32_t KestrowProjectExplorerWindowLeft = 0;
  int32_t KestrowProjectExplorerWindowTop = 0;
  int32_t KestrowProjectExplorerWindowWidth = 0;
  int32_t KestrowToolboxEnableScriptMenu = 0;

  // Customer tool-box mode: KestrowActivate is 1 and the host kind is exactly "ToolBox".
  bool KestrowToolbox(const CInstance& editinst) const;
};
