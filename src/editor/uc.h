#pragma once
// UC: the editor control, one per editor instance, created by its host (the form frmtabgrid or
// the user document UD) under the ProgID "ZVIndextextEditor.UC".
//
// The control's design (its tool bar abr with the bands and tools the dispatcher knows, the status
// bar, the three grids with their splitters) is made when the control is created; the editor's
// source files split by concern:
//   uc.cpp                 life, staged initialisation, commits, release
//   uc_design.cpp          the controls and the bar layout; event wiring
//   uc_interface.cpp       interface set-up and the text-length recordsets
//   uc_navigation.cpp      the project explorer's calls
//   uc_menus.cpp           menu and tool states, grid switching, caption, sorting, column locks
//   uc_toolbar.cpp         the tool dispatcher and the bar's events
//   uc_splitters.cpp       the splitter bars
//   uc_cmd_*.cpp           the command handlers of the menus (one file per menu)
//   uc_grid_*.cpp          the grids' event handlers and the language update
//
// Rules:
// - InitUserControl attaches the control to the instance of its key (created when missing),
//   records key, host kind and host window there and makes the control the instance's
//   EditControl; it returns False.
// - ProjectExplorerInitialize announces the editor with the one root node "IDX0" (numbered text
//   501, image "icoIdxEditor", bold, unsorted, with children) after saving the keyboard layout
//   active now. In the tool box (no host application object) it first sets the authorisation
//   level from the configuration entry "ZVIndextextEditor"/"ExternalAuthorizationLevel" (5 when
//   the entry or the configuration cannot be read) and marks it as applying; level 0 announces
//   nothing. It returns 0.
// - The first click or expansion of one of the editor's nodes initialises it in stages: open the
//   project database (stage 0), interface set-up and the explorer's first level (1), bind and
//   build the grids (4), menus, grid switch, text flags, group lookup (5), select "IDX0" (7).
//   A failure shows the error (description and number) and the numbered text 1301 plus the stage
//   (1308 is not registered: a failure at stage 7 shows 1306 again), leaves the editor
//   uninitialised and writes no settings file; the next node event starts again at stage 0.
// - A database without one of the tables or columns the editor reads says which (the database's
//   own message names it). Without TidxTexts, TidxGroups or TcfgLanguages the start fails at the
//   stage that needs them; without the tables only some parts need (the text-fit lookups
//   TidxConnections, TidxControls, TidxForms; TidxFonts, TidxFontClasses for their grids;
//   TidxTextFlags) the editor says so once (one message per missing table, however many parts
//   miss it) and starts without those parts.
// - Commits: VerifyAdds writes the pending edit of the current view's grid. A write the database
//   refuses is reported (one message with the reason) and the edit stays pending in the grid (the
//   grid keeps the typed values, the recordset's half-written row is cancelled); VerifyAdds then
//   answers False. A cell edit that the grid's own checks refuse stays active, unreported here
//   (the check reports itself), and VerifyAdds answers False too. Nothing re-queries or re-binds a
//   grid over a pending edit: a node click, window activation, sorting, Actualize and the language
//   update commit first and leave the grid as it is when the commit fails; termination commits
//   and reports, then ends anyway.
// - ProjectExplorerTerminate saves the settings (all when "SaveOnExit" reads True, else only
//   "SaveOnExit" = "False") when the editor was initialised, removes "IDX0", releases the
//   instance's resources (restoring the start-up keyboard layout), clears the instance's mConnect,
//   EditControl and UD, removes the instance from the registry and closes the help windows. Every
//   step runs even when an earlier one failed; the instance is always removed; the first failure
//   is raised afterwards. It returns 0.
// - Before the initialisation the node calls do only this: a double-click or Alt+F6 asks the host
//   to show the editor; the key table swallows its keys (F1 opens the help page of the node's
//   kind, the group command keys beep: no tool is enabled yet); studio messages go to the
//   instance's CGlobalEditorMsg. Every node call returns 0.
// - The dispatcher abr_ToolClick runs a tool only while it is enabled (a disabled tool beeps) and
//   only for its exact name; names it does not know do nothing. The command handlers it calls are
//   the mnu...Func members; a handler that is not built yet does nothing.
// - MenuSwitcher sets the tools by the node's kind; below the authorisation level that may edit
//   names, fonts and languages (AllowedLevel3) the commands that write them (text New, Edit,
//   Paste, Delete; group Paste and Delete; font and font-class New, Edit, Delete; language New,
//   Edit, Delete) stay shown but disabled, so neither a menu nor a key runs them.
// - ReleaseInstanceResources skips what is not there, so releasing twice is harmless.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/event.h"
#include "platform/ui/form.h"
#include "platform/vb/variant.h"

namespace db {
class Recordset;
}
namespace ui {
class Grid;
class ToolBar;
class Tool;
class Band;
class StatusBar;
class ButtonBar;
class PictureBox;
class TextBox;
class Style;
class DataObject;
}  // namespace ui
class CInstance;
class CHNds;
class CDoubleNames;
class CTextFit;

class UC : public ui::UserControl {
 public:
  static constexpr const char* kProgId = "ZVIndextextEditor.UC";
  // Makes the control class known to this thread's Controls.Add (idempotent).
  static void RegisterControlClass();

  explicit UC(std::string name = "UC1");
  ~UC() override;

  // ---- Controls of the design (owned as children of the control).
  const std::shared_ptr<ui::ToolBar> abr;
  const std::shared_ptr<ui::StatusBar> sb;
  const std::shared_ptr<ui::ButtonBar> tbrfunc;
  const std::shared_ptr<ui::TextBox> txtDemo;
  const std::shared_ptr<ui::Grid> tdbI;
  const std::shared_ptr<ui::Grid> tdbF;
  const std::shared_ptr<ui::Grid> tdbFC;
  const std::shared_ptr<ui::Grid> tdbDummy;
  const std::shared_ptr<ui::PictureBox> pctIdxTabSplit;
  const std::shared_ptr<ui::PictureBox> pctFontTabSplit;
  const std::shared_ptr<ui::PictureBox> pctFontClassTabSplit;

  // ---- Text-length recordsets (opened by OpenTextLengthRecordsets when the text lengths are first
  // marked or checked, closed by CloseRSTextLen).
  std::shared_ptr<db::Recordset> rsConnections;
  std::shared_ptr<db::Recordset> rsFontClasses;
  std::shared_ptr<db::Recordset> rsFont;
  std::shared_ptr<db::Recordset> rsControls;
  std::shared_ptr<db::Recordset> rsForms;

  // ---- Life.
  bool InitUserControl(const std::string& ProjectName, const std::string& containerKind, int32_t hwndContainer);
  int32_t ProjectExplorerInitialize(const std::string& ZV4ProjectName, const std::string& VBProjectName,
                                    const vb::ObjectPtr& ZV4AddIn, const vb::ObjectPtr& ZV4Any);
  int32_t ProjectExplorerTerminate();
  // The part of the end that needs no editor control, also for an instance whose control has gone
  // without being ended: removes "IDX0", closes the text-flags window on the instance, releases
  // its resources, clears its mConnect, EditControl and UD, removes it from the registry and
  // closes the help windows. Every step runs; the first failure is raised afterwards.
  static void EndInstance(CInstance& inst);
  void Actualize();
  // Closes the editor's recordsets and database (pending grid edits written first) so that the
  // schema can change; False, with nothing closed, when an edit cannot be written. Actualize
  // builds everything again.
  bool ReleaseDatabase();
  bool VerifyAdds();
  // Writes the pending edit of one grid (the commit VerifyAdds makes for the current view's
  // grid): True when nothing is pending afterwards; a refused write is reported once and stays
  // pending in the grid.
  bool CommitGridEdit(const std::shared_ptr<ui::Grid>& grid);

  // ---- Interface set-up.
  void OpenTextLengthRecordsets();
  // The start opens the text-length recordsets only when one of their tables or indexes is missing
  // (so that the start says which); otherwise they wait for their first use.
  void CheckTextLengthTables();
  // Opens them on their first use after the start; a failure was told at the start.
  void UseTextLengthRecordsets();
  bool CloseRSTextLen();

  // ---- The project explorer's calls.
  int32_t ProjectExplorerDeactivate();
  vb::Variant ProjectExplorerGetMessage(const std::string& Sender, const std::string& Message,
                                        const vb::Variant& Params);
  int32_t ProjectExplorerNodeClick(const std::string& Text, const std::string& key, const std::string& Tag);
  int32_t ProjectExplorerNodeDblClick(const std::string& Text, const std::string& key, const std::string& Tag);
  int32_t ProjectExplorerNodeExpand(const std::string& Text, const std::string& key, const std::string& Tag);
  int32_t ProjectExplorerNodeKeyDown(const std::string& Text, const std::string& key, const std::string& Tag,
                                     int16_t& KeyCode, int16_t& Shift);
  int32_t ProjectExplorerNodeKeyPress(const std::string& Text, const std::string& key, const std::string& Tag,
                                      int16_t& KeyAscii);
  int32_t ProjectExplorerNodeKeyUp(const std::string& Text, const std::string& key, const std::string& Tag,
                                   int16_t& KeyCode, int16_t& Shift);
  int32_t ProjectExplorerNodeMouseDown(const std::string& Text, const std::string& key, const std::string& Tag,
                                       int16_t Button, int16_t Shift, float X, float y);
  int32_t ProjectExplorerNodeMouseMove(const std::string& Text, const std::string& key, const std::string& Tag,
                                       int16_t Button, int16_t Shift, float X, float y);
  int32_t ProjectExplorerNodeMouseUp(const std::string& Text, const std::string& key, const std::string& Tag,
                                     int16_t Button, int16_t Shift, float X, float y);
  int32_t ProjectExplorerStartupComplete();
  bool NodeInside(int32_t ID, std::optional<bool> isInBitAlarm = std::nullopt,
                  std::optional<bool> isInValueAlarm = std::nullopt);
  // The current view's node key (CInstance.PID).
  std::string GetViewKey() const;
  void ShowEditor();

  // ---- Menus, grids and caption.
  void MenuSwitcher(const std::string& ndkey, bool PopUp = false);
  // Until the editor has started, the menu bar offers nothing (its commands need the database).
  void DisableMenuBar();
  void SwitchGrids(const std::string& key);
  void MakeMyCaption();
  void SortByCurrentColumn();
  bool LanguageUpdate(bool bAnswer);

  // ---- The tool bar's events and the tool dispatcher.
  void abr_ToolClick(const std::shared_ptr<ui::Tool>& Tool);
  void abr_BandOpen(const std::shared_ptr<ui::Band>& Band, bool& Cancel);
  void abr_BandClose(const std::shared_ptr<ui::Band>& Band);
  void abr_MenuItemEnter(const std::shared_ptr<ui::Tool>& Tool);
  void abr_Resize(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  // Looks the tool up by band and name and hands it to the dispatcher, as a menu command run from
  // code (keys in the explorer and the grids).
  void ClickTool(const std::string& band, const std::string& tool);

  // ---- Command handlers, one per menu (action index by reference, not changed).
  void mnuIndexGroupFunc(int16_t& Index);
  void mnuIndextextFunc(int16_t& Index);
  void mnuFontFunc(int16_t& Index);
  void mnuFontClassFunc(int16_t& Index);
  void mnuLanguageFunc(int16_t& Index);
  void mnuExtraFunc(int16_t& Index);
  void mnuTranslatorFunc(int16_t& Index);

  // Late-bound calls, as a studio's automation makes them: mnuTranslatorFunc(Index); every other
  // member as the user control has it.
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

  // ---- The grids' events.
  void tdbI_KeyDown(int16_t& KeyCode, int16_t& Shift);
  void tdbI_KeyUp(int16_t& KeyCode, int16_t& Shift);
  void tdbI_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
  void tdbI_Error(int16_t DataError, int16_t& Response);
  void tdbI_RowColChange(const vb::Variant& LastRow, int16_t LastCol);
  void tdbI_ButtonClick(int16_t ColIndex);
  void tdbI_FetchCellStyle(int16_t Condition, int16_t Split, const vb::Variant& Bookmark, int16_t Col,
                           ui::Style& CellStyle);
  void tdbI_FetchCellTips(int16_t SplitIndex, int16_t ColIndex, int32_t RowIndex, std::string& CellTip,
                          bool FullyDisplayed, ui::Style& TipStyle);
  void tdbI_BeforeColUpdate(int16_t ColIndex, vb::Variant& OldValue, int16_t& Cancel);
  void tdbI_AfterColUpdate(int16_t ColIndex);
  void tdbI_BeforeColEdit(int16_t ColIndex, int16_t KeyAscii, int16_t& Cancel);
  void tdbI_AfterColEdit(int16_t ColIndex);
  void tdbI_DragCell(int16_t SplitIndex, vb::Variant& RowBookmark, int16_t ColIndex);
  void tdbI_OLEStartDrag(ui::DataObject& Data, int32_t& AllowedEffects);
  void tdbI_OLECompleteDrag(int32_t& Effect);

  void tdbF_AfterColUpdate(int16_t ColIndex);
  void tdbF_DblClick();
  void tdbF_Error(int16_t DataError, int16_t& Response);
  void tdbF_KeyDown(int16_t& KeyCode, int16_t& Shift);
  void tdbF_KeyUp(int16_t& KeyCode, int16_t& Shift);
  void tdbF_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
  void tdbF_MouseMove(int16_t Button, int16_t Shift, float X, float Y);

  // The studio's explorer took a drop on a node: the dragged texts ("12,15,16,") move into that
  // group when it is a user text group other than theirs. True when texts moved.
  bool DropTextsOnNode(const std::string& key, const std::string& dragData);

  void tdbFC_AfterColUpdate(int16_t ColIndex);
  void tdbFC_Error(int16_t DataError, int16_t& Response);
  void tdbFC_KeyDown(int16_t& KeyCode, int16_t& Shift);
  void tdbFC_KeyUp(int16_t& KeyCode, int16_t& Shift);
  void tdbFC_MouseUp(int16_t Button, int16_t Shift, float X, float Y);

  // ---- The splitter bars' mouse events (one set of handlers for the three bars).
  void Splitter_MouseDown(ui::PictureBox& bar, int16_t Button, int16_t Shift, float X, float Y);
  void Splitter_MouseMove(ui::PictureBox& bar, int16_t Button, int16_t Shift, float X, float Y);
  void Splitter_MouseUp(ui::PictureBox& bar, ui::Grid& grid, int16_t Button, int16_t Shift, float X, float Y);

  // Event 1: the editor asks its host to be shown.
  ui::Event<float, float, float, float> IWantToBeVisible;
  // Event 2: the window caption for the current view.
  ui::Event<const std::string&> WindowCaption;

  // The instance the control is attached to (nullptr before InitUserControl and after the end).
  const std::shared_ptr<CInstance>& Instance() const { return instance_; }
  bool EditorInitialized() const { return bEditorInitialized; }
  bool GroupsOrTextsCopied() const { return CopyHolderFilled; }
  bool ShowsTextLengthErrors() const { return TextLengthErrorsShown; }

 private:
  // Life (uc.cpp).
  void EnsureEditorInitialized();
  void OpenProjectDatabase();
  void ReleaseInstanceResources();
  static void ReleaseResourcesOf(CInstance& inst);
  void SaveSettings();
  // The grid the current view shows (nullptr for a view no grid shows).
  std::shared_ptr<ui::Grid> ViewGrid() const;
  // Commits the pending edits of all three grids (shutdown, Actualize); False when one stays.
  bool CommitAllGrids();

  // Interface set-up (uc_interface.cpp).
  void InitEditorUI();
  // The settings store: built-in defaults, the per-language column entries, the settings file.
  void LoadSettings(const std::string& settingsFile);
  void WriteLanguageColumnDefaults();
  // Stage 4: the grids' columns from their recordsets, with the settings applied (the font grids
  // only when their recordsets opened).
  void BuildGrids(bool fonts, bool fontClasses);
  // A part of the start the editor can do without (a table only some commands need): a failure is
  // shown with its description and number and the start goes on. False when it failed.
  bool OptionalStartStep(const std::function<void()>& step);

  // Design (uc_design.cpp).
  void BuildToolBar();
  void WireEvents();

  // Navigation (uc_navigation.cpp).
  bool ShowGroup(const std::string& key);
  void FillChildGroups(int32_t ID, CHNds& nds);

  // Commands (uc_cmd_*.cpp), the steps of the menu handlers.
  void NewGroup();
  void RenameGroup();
  void PasteCopied();
  void DeleteGroup();
  void NewText();
  void CopyTexts();
  void DeleteTexts();
  void NewFont();
  void EditFont();
  void NewFontClass();
  // Deletes the selected rows of a font or font-class grid (after asking with text `question`).
  void DeleteSelectedFontRows(ui::Grid& grid, const std::shared_ptr<db::Recordset>& rs, CDoubleNames& names,
                              int32_t question);
  void ChangeLanguages(int16_t Index);
  void ShowTextLengthErrors();
  // The language columns of the texts ask for cell styles, and the cells show tips, exactly while
  // texts that do not fit are marked.
  void MarkTextLengthColumns();

  // Column locks by authorisation (uc_menus.cpp).
  void LockIdxNameColumn();
  void LockFontClassColumns();
  void LockFontColumns();

  // The index-text grid (uc_grid_*.cpp).
  void ShowTextFlags();
  // Unloads the text-flags window when it works on the instance (the editor ends).
  static void CloseTextFlags(const CInstance& inst);
  // The explorer's drop message: Array(node key, drag text); True when texts moved.
  bool ExplorerDrop(const vb::Variant& params);
  // Writes the value the cell held before the edit back into that row of the text recordset.
  void PutBackEditedCell(const vb::Variant& bookmark, int16_t column);
  // The text-fit lookups, read again when the project changed.
  CTextFit& TextFit();

  std::shared_ptr<CInstance> instance_;
  // True once the staged initialisation has passed stage 5; cleared by Actualize and the end.
  bool bEditorInitialized = false;
  // The copy holder holds groups or texts the paste commands may paste (set by the copy
  // commands, cleared by the delete commands, a text copy without rows and Ctrl+X in tdbI).
  bool CopyHolderFilled = false;
  // The index-text grid marks texts that do not fit their controls (the extras option).
  bool TextLengthErrorsShown = false;
  // The messages of the parts the current start did without, each shown once.
  std::vector<std::string> startMessages_;
  // A splitter bar is being dragged (shared by the three bars).
  bool splitterDragging_ = false;
  // The last pointer position over the font grid (twips), for its double-click; 0 until a move.
  float fontGridPointerX_ = 0;
  float fontGridPointerY_ = 0;
  // What the edited cell of the index-text grid held before the edit, put back when the fill of the
  // selected rows that follows it fails.
  vb::Variant editOldValue_;
  // The view (node key) the last drag of index texts started in; empty until the first drag.
  std::string sDragNodeKey;
  // What the index-text grid's colouring and tips read (made on first use).
  std::shared_ptr<CTextFit> textFit_;
};
