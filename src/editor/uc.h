#pragma once
// UC: the editor control, one per editor instance, created by its host (the form frmtabgrid or
// the user document UD) under the ProgID "ZVIndextextEditor.UC".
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
// - ProjectExplorerTerminate (an editor never initialised has no settings to save) removes
//   "IDX0", releases the instance's resources (restoring the start-up keyboard layout), clears
//   the instance's mConnect, EditControl and UD, removes the instance from the registry and
//   closes the help windows. Every step runs even when an earlier one failed; the instance is
//   always removed; the first failure is raised afterwards. It returns 0.
// - Until the editor has been initialised (on the first click or expansion of one of its nodes)
//   the node calls do only this: a double-click or Alt+F6 asks the host to show the editor; the
//   key table of the explorer swallows its keys (F1 opens the help page of the node's kind, the
//   group command keys beep: there is no enabled tool yet); Ctrl+C, Enter and Ctrl+V are cleared
//   on key press; studio messages go to the instance's CGlobalEditorMsg. Every node call returns 0.
// - VerifyAdds commits the pending edit of the grid of the current view (none for kinds no grid
//   shows) and returns True; errors while committing are ignored.
// - ReleaseInstanceResources skips what is not there, so releasing twice is harmless.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/event.h"
#include "platform/ui/form.h"
#include "platform/vb/variant.h"

namespace db {
class Recordset;
}
namespace ui {
class Grid;
}
class CInstance;

class UC : public ui::UserControl {
 public:
  static constexpr const char* kProgId = "ZVIndextextEditor.UC";
  // Makes the control class known to this thread's Controls.Add (idempotent).
  static void RegisterControlClass();

  explicit UC(std::string name = "UC1");
  ~UC() override;

  // Text-length recordsets.
  std::shared_ptr<db::Recordset> rsConnections;
  std::shared_ptr<db::Recordset> rsFontClasses;
  std::shared_ptr<db::Recordset> rsFont;
  std::shared_ptr<db::Recordset> rsControls;
  std::shared_ptr<db::Recordset> rsForms;

  bool InitUserControl(const std::string& ProjectName, const std::string& containerKind, int32_t hwndContainer);
  int32_t ProjectExplorerDeactivate();
  vb::Variant ProjectExplorerGetMessage(const std::string& Sender, const std::string& Message,
                                        const vb::Variant& Params);
  int32_t ProjectExplorerInitialize(const std::string& ZV4ProjectName, const std::string& VBProjectName,
                                    const vb::ObjectPtr& ZV4AddIn, const vb::ObjectPtr& ZV4Any);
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
  int32_t ProjectExplorerTerminate();
  bool NodeInside(int32_t ID, std::optional<bool> isInBitAlarm = std::nullopt,
                  std::optional<bool> isInValueAlarm = std::nullopt);
  void Actualize();
  bool VerifyAdds();
  bool CloseRSTextLen();
  void mnuIndexGroupFunc(int16_t& Index);
  bool LanguageUpdate(bool bAnswer);
  void MenuSwitcher(const std::string& ndkey, bool PopUp);
  void SwitchGrids(const std::string& key);
  void MakeMyCaption();

  // Event 1: the editor asks its host to be shown.
  ui::Event<float, float, float, float> IWantToBeVisible;
  // Event 2: the window caption for the current view.
  ui::Event<const std::string&> WindowCaption;

  // The instance the control is attached to (nullptr before InitUserControl and after the end).
  const std::shared_ptr<CInstance>& Instance() const { return instance_; }
  bool EditorInitialized() const { return initialized_; }

  // Node-key helpers of the explorer: the kind is the first four characters; the ID is the part
  // before the first "/" without its prefix, read as a number, 0 when that part is shorter than
  // five characters.
  static std::string NodeKind(const std::string& key);
  static int32_t NodeID(const std::string& key);
  // The help context of a node's kind (0 for a kind without a page).
  static int32_t NodeHelpContext(const std::string& key);

 private:
  void EnsureEditorInitialized();
  void ReleaseInstanceResources();
  void ShowEditor();
  void ClickGroupTool(const std::string& toolName);
  std::shared_ptr<ui::Grid> ViewGrid() const;

  std::shared_ptr<CInstance> instance_;
  bool initialized_ = false;
};
