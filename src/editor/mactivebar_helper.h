#pragma once
// MActiveBarHelper: the menu bar's helpers for the editor: shortcut texts of open bands, whether a
// band may open, the "show editor" entry at the end of a band, showing a tool, and laying out the
// editor's controls in the bar's client area.
//
// Rules:
// - A usable tool is an ordinary tool (type 0) that is visible; a band opens only when it holds
//   one (SetToolShortcuts leaves the cancel flag True otherwise).
// - While a band is open its tools of the categories New, Edit, Copy, Paste and Delete carry one
//   shortcut each: "F8" (only while the New tool is enabled), "F9", "Control+C", "Control+V",
//   "Control+Delete"; in the studio's document host "Control+F8" and "Control+F9". The bar's key
//   names are the numbered texts 30 to 32. Closing the band leaves each of them one empty shortcut.
// - SetShowEditorTools adds "mnuShowEditorSep" and "mnuShowEditor" of the band
//   "mnuShowEditorHelper" at the end of the tools once (show True) or removes both (show False);
//   a failing lookup of "mnuShowEditor" counts as absent, every other failure reaches the caller.
// - SetToolVisible sets the visible and the enabled state together.
// - LayoutEditor (W, H the bar's client area, m the height of "mnuMain"): the status bar at the
//   bottom edge (top m + H - its height, width W, in front), its panels W / count wide each; the
//   strip tbrfunc at top m, width W; every grid at left 0, top m + the strip's height, width W,
//   height H - status bar - strip (never below 0); each splitter 30 right of the grid's left plus
//   the size of its split 0, 45 wide, as high as the grid.
#include <memory>
#include <vector>

namespace ui {
class Band;
class Grid;
class PictureBox;
class StatusBar;
class Tool;
class ToolBar;
class Tools;
class Widget;
}  // namespace ui
class CInstance;

namespace MActiveBarHelper {

inline constexpr float kSplitterOffset = 30;
inline constexpr int32_t kSplitterWidth = 45;

struct GridPair {
  ui::Grid* grid;
  ui::PictureBox* splitter;  // may be nullptr
};

void SetToolShortcuts(const CInstance& Editinst, ui::ToolBar& abr, ui::Band& Band, bool& Cancel);
void ClearToolShortcuts(const CInstance* Editinst, ui::Band& Band);
bool BandHasUsableTools(const ui::Band* Band);
void SetShowEditorTools(ui::ToolBar& abr, ui::Tools& tools, bool show);
void SetToolVisible(ui::Tool& tool, bool value);
void LayoutEditor(ui::ToolBar& abr, ui::StatusBar& sb, ui::Widget& tbrfunc, const std::vector<GridPair>* pairs);

}  // namespace MActiveBarHelper
