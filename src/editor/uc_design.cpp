// The editor control's design: its controls, the bands and tools of its bar, and the wiring of the
// controls' events to the control's handlers.
#include <vector>

#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/mresources.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

namespace {

// The design size of the control (the host's placeholder has the same).
constexpr int32_t kDesignWidth = 9600;
constexpr int32_t kDesignHeight = 7200;
constexpr int32_t kStatusBarHeight = 285;
constexpr int32_t kSplitterWidth = 45;
constexpr int32_t kStatusPanels = 5;

// One entry of a band. The texts must not be null: BuildToolBar reads the first character of
// subBand, so an entry without a sub-band gives "".
struct ToolDef {
  const char* name;
  int32_t caption;  // the caption's text number; 0 for separators
  int16_t type;
  // Shared by tools of different menus: "New" stands in four popups, "Paste" in two. It is empty
  // where a tool has no category.
  const char* category;
  const char* subBand;  // the band a main-menu entry opens
};

struct BandDef {
  const char* name;
  int16_t type;
  std::vector<ToolDef> tools;
};

constexpr int16_t kTool = ui::ddTTButton;
// With a caption number the entry is a heading, such as 212 at the top of mnuIndexGroup; with 0 it
// is a bare separator.
constexpr int16_t kTitle = ui::ddTTSeparator;  // separators and the title entries have type 5

// The bar's bands in their order, each with its tools in menu order.
const std::vector<BandDef>& BarLayout() {
  // Built on the first call and kept from then on, so the returned reference stays valid. A
  // main-menu entry and its popup are tied by name alone: mnuIndexGroups opens mnuIndexGroup. The
  // compiler does not notice a subBand that matches no band, so both spellings must be changed
  // together.
  static const std::vector<BandDef> layout = {
      {"mnuMain",
       ui::ddBTMenuBar,
       {{"mnuIndexGroups", 202, kTool, "", "mnuIndexGroup"},
        {"mnuIndextexts", 208, kTool, "", "mnuIndextext"},
        {"mnuLanguages", 214, kTool, "", "mnuLanguage"},
        {"mnuFontClasses", 218, kTool, "", "mnuFontClass"},
        {"mnuFonts", 222, kTool, "", "mnuFont"},
        {"mnuExtras", 226, kTool, "", "mnuExtra"}}},
      {"mnuIndexGroup",
       ui::ddBTPopup,
       {{"mnuIndexGroupDescriptor", 212, kTitle, "", ""},
        {"mnuIndexGroupNew", 203, kTool, "New", ""},
        {"mnuIndexGroupEdit", 204, kTool, "Edit", ""},
        {"mnuIndexGroupCopy", 205, kTool, "Copy", ""},
        {"mnuIndexGroupPaste", 206, kTool, "Paste", ""},
        {"mnuIndexGroupDelete", 207, kTool, "Delete", ""}}},
      {"mnuFontClass",
       ui::ddBTPopup,
       {{"mnuFontClassDescriptor", 210, kTitle, "", ""},
        {"mnuFontClassNew", 203, kTool, "New", ""},
        {"mnuFontClassDelete", 207, kTool, "Delete", ""}}},
      {"mnuIndextext",
       ui::ddBTPopup,
       {{"mnuIndextextDescriptor", 211, kTitle, "", ""},
        {"mnuIndextextNew", 203, kTool, "New", ""},
        {"mnuIndextextEdit", 204, kTool, "Edit", ""},
        {"mnuIndextextCopy", 205, kTool, "Copy", ""},
        {"mnuIndextextPaste", 206, kTool, "Paste", ""},
        {"mnuIndextextDelete", 207, kTool, "Delete", ""}}},
      {"mnuLanguage",
       ui::ddBTPopup,
       {{"mnuLanguageNew", 215, kTool, "", ""},
        {"mnuLanguageEdit", 216, kTool, "", ""},
        {"mnuLanguageDelete", 217, kTool, "", ""}}},
      {"mnuExtra",
       ui::ddBTPopup,
       {{"mnuExtraStatistic", 227, kTool, "", ""},
        {"mnuOptionsSep0", 0, kTitle, "", ""},
        {"mnuExtraActualize", 229, kTool, "", ""},
        {"mnuOptionSep1", 0, kTitle, "", ""},
        {"mnuOptionControlsEditor", 232, kTool, "", ""},
        {"mnuExtraCheckTextLengths", 234, kTool, "", ""},
        {"mnuOptionShowTextLengthErrors", 235, kTool, "", ""},
        {"mnuOptionSep2", 0, kTitle, "", ""},
        {"mnuOptionReport", 236, kTool, "", ""},
        {"mnuOptionSep3", 0, kTitle, "", ""},
        {"mnuTranslatorFunctions", 238, kTool, "", "mnuTranslatorFunction"},
        {"mnuOptionSep4", 0, kTitle, "", ""},
        {"mnuOptionOption", 240, kTool, "", ""}}},
      {"mnuShowEditorHelper",
       ui::ddBTPopup,
       {{"mnuShowEditorSep", 0, kTitle, "", ""}, {"mnuShowEditor", 261, kTool, "", ""}}},
      {"mnuFont",
       ui::ddBTPopup,
       {{"mnuFontDescriptor", 209, kTitle, "", ""},
        {"mnuFontNew", 203, kTool, "New", ""},
        {"mnuFontEdit", 204, kTool, "Edit", ""},
        {"mnuFontDelete", 207, kTool, "Delete", ""}}},
      {"mnuTranslatorFunction",
       ui::ddBTPopup,
       {{"mnuTranslatorFunctionExport", 250, kTool, "", ""}, {"mnuTranslatorFunctionImport", 251, kTool, "", ""}}},
  };
  return layout;
}

}  // namespace

// Lets the class be created by its kProgId: each call of the factory makes a new control under the
// name it is given.
void UC::RegisterControlClass() {
  ui::RegisterControlClass(kProgId, [](std::string name) { return std::make_shared<UC>(std::move(name)); });
}

// The widgets are created in the initialiser list, so the body can set up, order and wire them at
// once. The sequence matters: the children, then the bar with its bands and tools, then the
// events, and last the first layout. Shared pointers hold the widgets because the instance can
// hold the same ones, which the destructor has to undo.
UC::UC(std::string name)
    : ui::UserControl(std::move(name), "UC"),
      abr(std::make_shared<ui::ToolBar>("abr")),
      sb(std::make_shared<ui::StatusBar>("sb", kStatusPanels)),
      tbrfunc(std::make_shared<ui::ButtonBar>("tbrfunc")),
      txtDemo(std::make_shared<ui::TextBox>("txtDemo")),
      tdbI(std::make_shared<ui::Grid>("tdbI")),
      tdbF(std::make_shared<ui::Grid>("tdbF")),
      tdbFC(std::make_shared<ui::Grid>("tdbFC")),
      tdbDummy(std::make_shared<ui::Grid>("tdbDummy")),
      pctIdxTabSplit(std::make_shared<ui::PictureBox>("pctIdxTabSplit")),
      pctFontTabSplit(std::make_shared<ui::PictureBox>("pctFontTabSplit")),
      pctFontClassTabSplit(std::make_shared<ui::PictureBox>("pctFontClassTabSplit")) {
  Move(0, 0, kDesignWidth, kDesignHeight);
  // Creation order is the z-order: the grids with their bars, then the strips, the bar last (it
  // covers the control and lays the others out in its client area).
  tdbI->SetDataMember("tabIdxTexts");
  tdbF->SetDataMember("Fonts");
  tdbFC->SetDataMember("FontClasses");
  // Added from back to front: tdbDummy lies at the bottom and tdbI above the other grids.
  for (const auto& grid : {tdbDummy, tdbFC, tdbF, tdbI}) AddChild(grid);
  for (const auto& bar : {pctFontClassTabSplit, pctFontTabSplit, pctIdxTabSplit}) {
    bar->Move(0, 0, kSplitterWidth, 0);
    AddChild(bar);
  }
  txtDemo->SetVisible(false);
  AddChild(txtDemo);
  tbrfunc->Move(0, 0, kDesignWidth, 0);
  tbrfunc->SetVisible(false);
  AddChild(tbrfunc);
  // Sits at the lower edge of the design size: 7200 - 285 = 6915 from the top.
  sb->Move(0, kDesignHeight - kStatusBarHeight, kDesignWidth, kStatusBarHeight);
  AddChild(sb);
  BuildToolBar();
  AddChild(abr);
  // Wired after the set-up above, so events raised by that set-up do not reach the handlers of a
  // half-built control.
  WireEvents();
  // Lays the children out once for the client area the bar has now, without waiting for a
  // BarResize event.
  abr_Resize(abr->ClientAreaLeft(), abr->ClientAreaTop(), abr->ClientAreaWidth(), abr->ClientAreaHeight());
}

UC::~UC() {
  // A control dropped without being ended leaves its instance registered: the instance lets go of
  // the control's widgets, whose handlers call this control.
  if (!instance_) return;
  CInstance& inst = *instance_;
  // Clears a slot only if it still holds this control's own widget; one that has since been filled
  // with another is left alone. The parameters are generic because the slots hold grids, a tool
  // bar and a status bar.
  auto forget = [](auto& slot, const auto& mine) {
    if (slot == mine) slot = nullptr;
  };
  forget(inst.tdbI, tdbI);
  forget(inst.tdbF, tdbF);
  forget(inst.tdbFC, tdbFC);
  forget(inst.abr, abr);
  forget(inst.sb, sb);
}

// Turns BarLayout into bands and tools, keeping its order. Captions are loaded by number; number 0
// is not looked up and gives an empty text.
void UC::BuildToolBar() {
  std::vector<std::pair<ui::ToolPtr, std::string>> entries;
  for (const BandDef& bd : BarLayout()) {
    ui::BandPtr band = abr->AddBand(bd.name, bd.type);
    for (const ToolDef& td : bd.tools) {
      std::string caption = td.caption ? MResources::LoadResStringR(td.caption) : std::string();
      ui::ToolPtr tool = band->Tools().Add(td.name, caption, td.type);
      tool->SetCaptionNumber(td.caption);
      tool->SetCategory(td.category);
      // The band may be one not added yet: mnuMain comes first and names popups that follow, so
      // the link is passed as a name.
      if (*td.subBand) tool->SetSubBand(td.subBand);
    }
  }
  DisableMenuBar();
}

// Connects the widgets' events to member functions, where the logic stays. The lambdas hold a
// plain `this` and do not keep the control alive, so a widget must not outlive it with these
// handlers in use; the destructor therefore empties the instance's slots. Arguments taken by
// reference carry a handler's answer back to the widget.
void UC::WireEvents() {
  abr->ToolClick.Connect([this](const ui::ToolPtr& tool) { abr_ToolClick(tool); });
  abr->BandOpen.Connect([this](const ui::BandPtr& band, bool& cancel) { abr_BandOpen(band, cancel); });
  abr->BandClose.Connect([this](const ui::BandPtr& band) { abr_BandClose(band); });
  abr->MenuItemEnter.Connect([this](const ui::ToolPtr& tool) { abr_MenuItemEnter(tool); });
  abr->BarResize.Connect([this](int32_t l, int32_t t, int32_t w, int32_t h) { abr_Resize(l, t, w, h); });

  // Of the three grids wired here, only the text grid has handlers for cell styles, tips, buttons,
  // the start of an edit and drags.
  ui::Grid& i = *tdbI;
  i.KeyDown.Connect([this](int16_t& k, int16_t& s) { tdbI_KeyDown(k, s); });
  i.KeyUp.Connect([this](int16_t& k, int16_t& s) { tdbI_KeyUp(k, s); });
  i.MouseUp.Connect([this](int16_t b, int16_t s, float x, float y) { tdbI_MouseUp(b, s, x, y); });
  i.Error.Connect([this](int16_t e, int16_t& r) { tdbI_Error(e, r); });
  i.RowColChange.Connect([this](const vb::Variant& row, int16_t col) { tdbI_RowColChange(row, col); });
  i.ButtonClick.Connect([this](int16_t col) { tdbI_ButtonClick(col); });
  i.FetchCellStyle.Connect([this](int16_t c, int16_t s, const vb::Variant& bm, int16_t col, ui::Style& st) {
    tdbI_FetchCellStyle(c, s, bm, col, st);
  });
  i.FetchCellTips.Connect([this](int16_t s, int16_t c, int32_t r, std::string& tip, bool full, ui::Style& st) {
    tdbI_FetchCellTips(s, c, r, tip, full, st);
  });
  // Through `cancel` the handler can refuse a typed value before it is taken over; AfterColUpdate
  // follows for a value that went through.
  i.BeforeColUpdate.Connect(
      [this](int16_t c, vb::Variant& old, int16_t& cancel) { tdbI_BeforeColUpdate(c, old, cancel); });
  i.AfterColUpdate.Connect([this](int16_t c) { tdbI_AfterColUpdate(c); });
  i.BeforeColEdit.Connect([this](int16_t c, int16_t key, int16_t& cancel) { tdbI_BeforeColEdit(c, key, cancel); });
  i.AfterColEdit.Connect([this](int16_t c) { tdbI_AfterColEdit(c); });
  // A drag out of the grid passes through these three in turn: DragCell, OLEStartDrag with the
  // data object and the effects, then OLECompleteDrag with the resulting effect.
  i.DragCell.Connect([this](int16_t s, vb::Variant& bm, int16_t c) { tdbI_DragCell(s, bm, c); });
  i.OLEStartDrag.Connect([this](ui::DataObject& d, int32_t& effects) { tdbI_OLEStartDrag(d, effects); });
  i.OLECompleteDrag.Connect([this](int32_t& effect) { tdbI_OLECompleteDrag(effect); });

  ui::Grid& f = *tdbF;
  f.AfterColUpdate.Connect([this](int16_t c) { tdbF_AfterColUpdate(c); });
  f.DblClick.Connect([this] { tdbF_DblClick(); });
  f.Error.Connect([this](int16_t e, int16_t& r) { tdbF_Error(e, r); });
  f.KeyDown.Connect([this](int16_t& k, int16_t& s) { tdbF_KeyDown(k, s); });
  f.KeyUp.Connect([this](int16_t& k, int16_t& s) { tdbF_KeyUp(k, s); });
  f.MouseUp.Connect([this](int16_t b, int16_t s, float x, float y) { tdbF_MouseUp(b, s, x, y); });
  f.MouseMove.Connect([this](int16_t b, int16_t s, float x, float y) { tdbF_MouseMove(b, s, x, y); });

  // The same events as for the font grid, without DblClick and MouseMove.
  ui::Grid& fc = *tdbFC;
  fc.AfterColUpdate.Connect([this](int16_t c) { tdbFC_AfterColUpdate(c); });
  fc.Error.Connect([this](int16_t e, int16_t& r) { tdbFC_Error(e, r); });
  fc.KeyDown.Connect([this](int16_t& k, int16_t& s) { tdbFC_KeyDown(k, s); });
  fc.KeyUp.Connect([this](int16_t& k, int16_t& s) { tdbFC_KeyUp(k, s); });
  fc.MouseUp.Connect([this](int16_t b, int16_t s, float x, float y) { tdbFC_MouseUp(b, s, x, y); });

  // Each strip with the grid it belongs to. All three share the Splitter_ handlers, which learn
  // from their arguments which strip was used.
  const std::pair<ui::PictureBox*, ui::Grid*> bars[] = {{pctIdxTabSplit.get(), tdbI.get()},
                                                        {pctFontTabSplit.get(), tdbF.get()},
                                                        {pctFontClassTabSplit.get(), tdbFC.get()}};
  for (const auto& pair : bars) {
    // Named, not bound: clang 14 cannot capture structured bindings.
    ui::PictureBox* bar = pair.first;
    ui::Grid* grid = pair.second;
    // The handlers are stored in the strip itself, so capturing a shared pointer to it would keep
    // it alive for good. Plain pointers do, as the control's members own both widgets.
    bar->MouseDown.Connect(
        [this, bar](int16_t b, int16_t s, float x, float y) { Splitter_MouseDown(*bar, b, s, x, y); });
    bar->MouseMove.Connect(
        [this, bar](int16_t b, int16_t s, float x, float y) { Splitter_MouseMove(*bar, b, s, x, y); });
    bar->MouseUp.Connect(
        [this, bar, grid](int16_t b, int16_t s, float x, float y) { Splitter_MouseUp(*bar, *grid, b, s, x, y); });
  }
}
