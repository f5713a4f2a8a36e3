#include "editor/mactivebar_helper.h"

#include <algorithm>
#include <string>

#include "frame/cinstance.h"
#include "frame/host_kind.h"
#include "frame/mresources.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

namespace MActiveBarHelper {

namespace {

bool IsCommandCategory(const std::string& category) {
  return category == "New" || category == "Edit" || category == "Copy" || category == "Paste" || category == "Delete";
}

}  // namespace

void SetToolShortcuts(const CInstance& Editinst, ui::ToolBar& abr, ui::Band& Band, bool& Cancel) {
  Cancel = true;
  for (const ui::ToolPtr& tool : Band.Tools().All())
    if (tool->IsUsable()) Cancel = false;
  abr.SetLocalizationText(43, MResources::LoadResStringR(30));
  abr.SetLocalizationText(44, MResources::LoadResStringR(31));
  abr.SetLocalizationText(42, MResources::LoadResStringR(32));
  const bool documentHost = Editinst.Container == HostKind::kStudioDocument;
  for (const ui::ToolPtr& tool : Band.Tools().All()) {
    const std::string& category = tool->Category();
    if (category == "New") {
      if (tool->Enabled()) tool->SetShortCuts({documentHost ? "Control+F8" : "F8"});
    } else if (category == "Edit") {
      tool->SetShortCuts({documentHost ? "Control+F9" : "F9"});
    } else if (category == "Copy") {
      tool->SetShortCuts({"Control+C"});
    } else if (category == "Paste") {
      tool->SetShortCuts({"Control+V"});
    } else if (category == "Delete") {
      tool->SetShortCuts({"Control+Delete"});
    }
  }
}

void ClearToolShortcuts(const CInstance*, ui::Band& Band) {
  for (const ui::ToolPtr& tool : Band.Tools().All())
    if (IsCommandCategory(tool->Category())) tool->SetShortCuts({""});
}

bool BandHasUsableTools(const ui::Band* Band) { return Band && Band->HasUsableTools(); }

void SetShowEditorTools(ui::ToolBar& abr, ui::Tools& tools, bool show) {
  const bool present = tools.Find("mnuShowEditor") != nullptr;
  if (!show && present) {
    tools.Remove("mnuShowEditorSep");
    tools.Remove("mnuShowEditor");
  } else if (show && !present) {
    ui::Tools& helper = abr.Bands("mnuShowEditorHelper")->Tools();
    tools.Insert(tools.Count(), helper.Item("mnuShowEditorSep"));
    tools.Insert(tools.Count(), helper.Item("mnuShowEditor"));
  }
}

void SetToolVisible(ui::Tool& tool, bool value) {
  tool.SetVisible(value);
  tool.SetEnabled(value);
}

void LayoutEditor(ui::ToolBar& abr, ui::StatusBar& sb, ui::Widget& tbrfunc, const std::vector<GridPair>* pairs) {
  const int32_t W = abr.ClientAreaWidth();
  const int32_t H = abr.ClientAreaHeight();
  const int32_t m = abr.Bands("mnuMain")->Height();
  const int32_t available = std::max(0, H - sb.Height() - tbrfunc.Height());
  sb.Move(sb.Left(), m + H - sb.Height(), W, sb.Height());
  sb.ZOrder(0);
  tbrfunc.Move(tbrfunc.Left(), m, W, tbrfunc.Height());
  const int32_t panels = sb.PanelCount();
  for (int32_t p = 1; p <= panels; ++p) sb.Panels(p)->SetWidth(static_cast<float>(W) / static_cast<float>(panels));
  if (!pairs) return;
  const int32_t top = m + tbrfunc.Height();
  for (const GridPair& pair : *pairs) {
    pair.grid->Move(0, top, W, available);
    if (pair.splitter) {
      float left = static_cast<float>(pair.grid->Left()) + pair.grid->Splits(0)->Size() + kSplitterOffset;
      pair.splitter->Move(static_cast<int32_t>(left), pair.grid->Top(), kSplitterWidth, available);
    }
  }
}

}  // namespace MActiveBarHelper
