// The index-text grid's keys, mouse buttons and drag of texts, the move of dragged texts onto a
// group node, and what a change of the current cell does to the keyboard layout and the text-flag
// window.
#include <string>
#include <vector>

#include "editor/editor_internal.h"
#include "editor/msurfing_tree.h"
#include "editor/mtdbgrid_helper.h"
#include "editor/text_move.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "frame/mauthorization.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/cdb_languages.h"
#include "model/ftext_flags.h"
#include "model/mkeyboard_layout.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/win/system.h"

namespace {

constexpr int16_t kKeyF = 70;
constexpr int16_t kKeyX = 88;
constexpr int16_t kSimpleMultiSelect = 1;

// The comparison is exact, including case. A field outside this list is not yet proven to be a
// language column, which is why tdbI_RowColChange still looks it up in dblangs.
bool IsFixedColumn(const std::string& field) {
  for (const char* f : {"ID", "ParentID", "ParamNames", "Name", "Description"})
    if (field == f) return true;
  return false;
}

std::string MoveRefusedText() {
  return MResources::IsEnglish() ? "Index texts can only be moved into a user text group."
                                 : "Indextexte können nur in eine Benutzertextgruppe verschoben werden.";
}

std::string RenamedText(const MTextMove::MoveResult& result) {
  std::string text = MResources::IsEnglish() ? "Texts renamed in their new group:" : "In ihrer neuen Gruppe umbenannt:";
  size_t shown = 0;
  for (const auto& [from, to] : result.renamed) {
    // Ten pairs at most are listed. With 12 renames the eleventh pass raises shown to 11, adds the
    // dots and leaves the loop; with exactly 10 no dots appear.
    if (++shown > 10) {
      text += "\r\n...";
      break;
    }
    text += "\r\n" + from + " -> " + to;
  }
  return text;
}

}  // namespace

// Cases that set tool and break share the tail, which runs MenuSwitcher before the tool is
// clicked. Keys that need no tool return from inside the switch, so tool is never null at
// ClickTool.
void UC::tdbI_KeyDown(int16_t& KeyCode, int16_t& Shift) {
  if (!instance_) return;
  const char* tool = nullptr;
  switch (MTDBGridHelper::GridKeyDown(*tdbI, *instance_, KeyCode, Shift, CopyHolderFilled)) {
    case MTDBGridHelper::kNotHandled:
      // Shift must equal the Ctrl mask exactly, so Ctrl+Shift+F does not open the window.
      if (Shift == ui::key::CtrlMask && KeyCode == kKeyF) ShowTextFlags();
      // The flag goes into GridKeyDown with the next key, so after Ctrl+X that call sees the copy
      // holder as not filled.
      if (Shift == ui::key::CtrlMask && KeyCode == kKeyX) CopyHolderFilled = false;
      return;
    case MTDBGridHelper::kNew:
      tool = "mnuIndextextNew";
      break;
    case MTDBGridHelper::kEdit:
      tool = "mnuIndextextEdit";
      break;
    case MTDBGridHelper::kDelete:
      tool = "mnuIndextextDelete";
      break;
    case MTDBGridHelper::kCopy:
      tool = "mnuIndextextCopy";
      break;
    case MTDBGridHelper::kPaste:
      tool = "mnuIndextextPaste";
      break;
    case MTDBGridHelper::kSort:
      SortByCurrentColumn();
      return;
    default:
      return;
  }
  MenuSwitcher(GetViewKey(), false);
  ClickTool("mnuIndextext", tool);
}

void UC::ShowTextFlags() {
  const std::shared_ptr<FTextFlags>& window = FTextFlags::Default();
  // The window is shared between editors, so it is pointed at this instance before it is shown;
  // the last editor to call this owns it.
  window->Editinst = instance_;
  window->Show(ui::vbModeless, this);
}

void UC::CloseTextFlags(const CInstance& inst) {
  const std::shared_ptr<FTextFlags>& window = FTextFlags::Default();
  // Instances are compared by address: a window that another editor has taken over since stays
  // open.
  if (window->Editinst.get() != &inst) return;
  // Its marks would no longer reach a grid or a database.
  window->Unload();
  window->Editinst = nullptr;
}

void UC::tdbI_KeyUp(int16_t& KeyCode, int16_t& Shift) {
  if (instance_) MTDBGridHelper::GridKeyUp(*tdbI, *instance_, KeyCode, Shift);
}

void UC::tdbI_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
  tdbI->SetMultiSelect(kSimpleMultiSelect);
  if (Button == 1) {
    MTDBGridHelper::FocusGridOnClick(*tdbI, Button, X, Y);
    if (tdbI->PointAt(X, Y) == ui::kAtColumnHeader) {
      int split = tdbI->SplitContaining(X, Y);
      // A negative index means that no split lies under the pointer, and the current split is then
      // kept.
      if (split >= 0) tdbI->SetCurrentSplit(split);
    }
  } else if (Button == 2) {
    MenuSwitcher(GetViewKey(), true);
    abr->PopupBand("mnuIndextext");
  }
}

void UC::tdbI_DragCell(int16_t, vb::Variant&, int16_t) {
  if (!instance_ || tdbI->SelectedBookmarks().empty()) return;
  // A drag starts only in a group of the kind "IDXU", the same kind that DropTextsOnNode demands
  // of the target.
  if (MSurfingTree::GetNodeType(instance_->PID) != "IDXU") return;
  tdbI->Drag(1);
  tdbI->OLEDrag();
}

// Packs the selection into a string that DropTextsOnNode later parses. The group's key is
// remembered here because the drop compares its target with it and tdbI_OLECompleteDrag selects
// that node again.
void UC::tdbI_OLEStartDrag(ui::DataObject& Data, int32_t&) {
  if (!instance_ || !instance_->ADO) return;
  sDragNodeKey = instance_->PID;
  // The bookmarks are copied out before the grid is closed, as the loop below still needs them
  // afterwards.
  const std::vector<vb::Variant> selected = tdbI->SelectedBookmarks();
  // Unlinked, moving the recordset moves neither the grid nor its selection.
  tdbI->Close(false);
  db::RecordsetPtr rs = instance_->ADO->rstabIdxTexts();
  std::string ids;
  for (const vb::Variant& bookmark : selected) {
    rs->SetBookmark(bookmark);
    // Each ID is followed by a comma, the last one too: rows 12 and 15 give "12,15,".
    ids += vb::CStr(rs->Value("ID")) + ",";
  }
  Data.SetData(ids);
}

void UC::tdbI_OLECompleteDrag(int32_t&) {
  // The studio answers the selection with a click, which re-opens the group's texts.
  if (instance_) editor::ExplorerOf(*instance_)->SelectNode(sDragNodeKey);
}

bool UC::ExplorerDrop(const vb::Variant& params) {
  if (!params.IsArray()) return false;
  const vb::SafeArray& items = params.AsArray();
  // One dimension with exactly two elements is accepted, whatever its lower bound: 0 to 1 passes
  // as well as 1 to 2. The elements are therefore read relative to LBound.
  if (items.Bounds().size() != 1 || items.UBound() - items.LBound() != 1) return false;
  const vb::Variant& key = items.At(items.LBound());
  const vb::Variant& text = items.At(items.LBound() + 1);
  if (!key.IsString() || !text.IsString()) return false;  // foreign drag data
  return DropTextsOnNode(key.AsString(), text.AsString());
}

// The checks run from silent to audible: drops that mean nothing here end without a word, and only
// a real group of the wrong kind or a missing right is reported. True means that at least one text
// was moved.
bool UC::DropTextsOnNode(const std::string& key, const std::string& dragData) {
  if (!instance_ || !instance_->ADO || !bEditorInitialized) return false;
  const std::string kind = MSurfingTree::GetNodeType(key);
  if (!MSurfingTree::IsGroupType(kind)) return false;  // no group: nothing to do
  std::optional<std::vector<int32_t>> ids = MTextMove::ParseTextIDs(dragData);
  if (!ids || ids->empty()) return false;
  const int32_t target = MSurfingTree::GetNodeID(key);
  // This comes before the test of the kind, so dropping texts back on their own group gives no
  // message.
  if (target == MSurfingTree::GetNodeID(sDragNodeKey)) return false;  // the texts' own group
  if (kind != "IDXU") {
    MWindow::MsgBoxEx(MoveRefusedText(), 0);
    return false;
  }
  // Below the editing level texts stay where they are, as their commands are disabled there.
  if (!MAuthorization::AllowedLevel3()) {
    win::Beep();
    return false;
  }
  // A false answer ends the drop before MoveTexts has changed anything.
  if (!VerifyAdds()) return false;
  MTextMove::MoveResult result;
  try {
    result = MTextMove::MoveTexts(*instance_->ADO->Connection(), *ids, target);
  } catch (const vb::Error& e) {
    // After a failed move the grid is not read again; the user sees the database's own description
    // of the error.
    MWindow::MsgBoxEx(e.Description(), 0);
    return false;
  }
  // The grid is read again before the message about renamed texts, so it already shows the new
  // state while the box is open. This also happens when no text was moved.
  MZVIndexTextHirarchFunc::RequeryTextGrid(*instance_);
  if (!result.renamed.empty()) MWindow::MsgBoxEx(RenamedText(result), 0);
  return result.moved > 0;
}

void UC::tdbI_RowColChange(const vb::Variant&, int16_t LastCol) {
  if (!instance_) return;
  const int col = tdbI->Col();
  // A move to another row in the same column leaves the keyboard layout alone, and -1 stands for
  // no current column.
  if (col != LastCol && col != -1 && bEditorInitialized) {
    const std::string field = tdbI->Column(vb::Variant(col))->DataField();
    int32_t layout = 0;
    // A column of no project language has no layout of its own: the start-up layout.
    if (!IsFixedColumn(field) && instance_->dblangs && instance_->dblangs->Exists(field))
      layout = instance_->dblangs->Item(vb::Variant(field))->kbLayout;
    MKeyboardLayout::RestoreKeyboardLayout(layout);
  }
  // This stands outside the column test because the marks must also follow a change of row alone.
  const std::shared_ptr<FTextFlags>& window = FTextFlags::Default();
  if (window->Visible()) window->RefreshMarks();
}
