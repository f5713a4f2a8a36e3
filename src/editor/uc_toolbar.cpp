// The tool dispatcher: every menu command runs through abr_ToolClick by its tool's name, and only
// while the tool is enabled. The other events of the bar give open menus their shortcut texts,
// refresh the tool states when a main-menu entry is entered, and lay the editor out.
#include <string>
#include <string_view>

#include "editor/mactivebar_helper.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/win/system.h"

namespace {

using Handler = void (UC::*)(int16_t&);

struct Route {
  std::string_view tool;
  Handler handler;  // nullptr: ShowEditor
  int16_t index;
};

// Every tool that runs a command, with its handler and action index. Names compare exactly.
constexpr Route kRoutes[] = {
    {"mnuIndexGroupNew", &UC::mnuIndexGroupFunc, 0},
    {"mnuIndexGroupEdit", &UC::mnuIndexGroupFunc, 1},
    {"mnuIndexGroupCopy", &UC::mnuIndexGroupFunc, 2},
    {"mnuIndexGroupPaste", &UC::mnuIndexGroupFunc, 3},
    {"mnuIndexGroupDelete", &UC::mnuIndexGroupFunc, 4},
    {"mnuFontClassNew", &UC::mnuFontClassFunc, 0},
    {"mnuFontClassDelete", &UC::mnuFontClassFunc, 2},
    {"mnuIndextextNew", &UC::mnuIndextextFunc, 0},
    {"mnuIndextextEdit", &UC::mnuIndextextFunc, 2},
    {"mnuIndextextCopy", &UC::mnuIndextextFunc, 1},
    {"mnuIndextextPaste", &UC::mnuIndextextFunc, 3},
    {"mnuIndextextDelete", &UC::mnuIndextextFunc, 4},
    {"mnuLanguageNew", &UC::mnuLanguageFunc, 0},
    {"mnuLanguageEdit", &UC::mnuLanguageFunc, 1},
    {"mnuLanguageDelete", &UC::mnuLanguageFunc, 2},
    {"mnuExtraStatistic", &UC::mnuExtraFunc, 0},
    {"mnuExtraActualize", &UC::mnuExtraFunc, 2},
    {"mnuOptionControlsEditor", &UC::mnuExtraFunc, 5},
    {"mnuExtraCheckTextLengths", &UC::mnuExtraFunc, 7},
    {"mnuOptionShowTextLengthErrors", &UC::mnuExtraFunc, 8},
    {"mnuOptionReport", &UC::mnuExtraFunc, 9},
    {"mnuOptionOption", &UC::mnuExtraFunc, 13},
    {"mnuShowEditor", nullptr, 0},
    {"mnuFontNew", &UC::mnuFontFunc, 0},
    {"mnuFontEdit", &UC::mnuFontFunc, 1},
    {"mnuFontDelete", &UC::mnuFontFunc, 2},
    {"mnuTranslatorFunctionExport", &UC::mnuTranslatorFunc, 0},
    {"mnuTranslatorFunctionImport", &UC::mnuTranslatorFunc, 1},
};

}  // namespace

void UC::abr_ToolClick(const std::shared_ptr<ui::Tool>& Tool) {
  if (!Tool) return;
  if (!Tool->Enabled()) {
    win::Beep();
    return;
  }
  for (const Route& route : kRoutes) {
    if (Tool->Name() != route.tool) continue;
    // The commands work on the started editor's database and grids: before the start, none runs.
    if (route.handler && !bEditorInitialized) {
      win::Beep();
      return;
    }
    if (route.handler) {
      int16_t index = route.index;
      (this->*route.handler)(index);
    } else {
      ShowEditor();
    }
    return;
  }
}

void UC::ClickTool(const std::string& band, const std::string& tool) {
  abr_ToolClick(abr->Bands(band)->Tools().Item(tool));
}

void UC::abr_BandOpen(const std::shared_ptr<ui::Band>& Band, bool& Cancel) {
  // Before the editor is attached no band has anything to run.
  if (!instance_) {
    Cancel = true;
    return;
  }
  MActiveBarHelper::SetToolShortcuts(*instance_, *abr, *Band, Cancel);
}

void UC::abr_BandClose(const std::shared_ptr<ui::Band>& Band) {
  MActiveBarHelper::ClearToolShortcuts(instance_.get(), *Band);
}

void UC::abr_MenuItemEnter(const std::shared_ptr<ui::Tool>& Tool) {
  const std::string& name = Tool->Name();
  if (name == "mnuIndextexts" || name == "mnuFonts" || name == "mnuFontClasses" || name == "mnuLanguages")
    MenuSwitcher(GetViewKey(), false);
}

void UC::abr_Resize(int32_t, int32_t, int32_t, int32_t) {
  const std::vector<MActiveBarHelper::GridPair> pairs = {{tdbI.get(), pctIdxTabSplit.get()},
                                                         {tdbF.get(), pctFontTabSplit.get()},
                                                         {tdbFC.get(), pctFontClassTabSplit.get()}};
  MActiveBarHelper::LayoutEditor(*abr, *sb, *tbrfunc, &pairs);
}
