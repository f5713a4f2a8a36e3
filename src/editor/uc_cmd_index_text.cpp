// The index-text menu's commands (tools mnuIndextext...): 0 new, 1 copy, 2 edit, 3 paste,
// 4 delete. They work on the texts of the current view's group shown by the index-text grid and
// share the copy holder with the group commands.
#include <string>
#include <vector>

#include "editor/cinit.h"
#include "editor/msurfing_tree.h"
#include "editor/uc.h"
#include "editor/uc_cmd_internal.h"
#include "frame/cinstance.h"
#include "frame/midx_db.h"
#include "model/cdouble_names.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"

void UC::mnuIndextextFunc(int16_t& Index) {
  if (!instance_ || !instance_->ADO || !instance_->ADO->IsOpen()) return;
  std::shared_ptr<CInstance> keep = instance_;
  editor::RunCommand("mnuIndextextFunc", [&] {
    if (!VerifyAdds()) return;
    switch (Index) {
      case 0:
        NewText();
        break;
      case 1:
        CopyTexts();
        break;
      case 2:
        tdbI_ButtonClick(static_cast<int16_t>(tdbI->Col()));
        break;
      case 3:
        PasteCopied();
        break;
      case 4:
        DeleteTexts();
        break;
      default:
        break;
    }
  });
}

void UC::NewText() {
  CInstance& inst = *instance_;
  MIdxDB::MouseBusy();
  const int32_t parentID = MSurfingTree::GetNodeID(inst.PID);
  db::RecordsetPtr rs = inst.ADO->IdxTexts();
  // The names the group holds now (another editor or a global command may have added some).
  CDoubleNames& names = *inst.IdxNames();
  rs->SetFilter(vb::Variant("ParentID =" + std::to_string(parentID)));
  names.Names(*rs);
  rs->SetFilter(vb::Variant());
  // Names are unique within a group: the row starts under a name that is free there and is then
  // found again by the ID its insert gave.
  const std::string placeholder = names.GetIndexedTemplateName("@New@", true);
  editor::Changed(
      *inst.ADO->Connection(),
      [&] {
        // The view's group may have gone meanwhile (a global command); the root node adds at the top.
        if (parentID != 0) MZVIndexTextHirarchFunc::RequireGroup(*inst.ADO->Connection(), parentID);
        rs->AddNew(std::vector<std::string>{"ParentID", "Name"},
                   std::vector<vb::Variant>{vb::Variant(parentID), vb::Variant(placeholder)});
        const int32_t id = vb::CLng(rs->Fields("ID")->Value());
        std::string name = "Idx" + std::to_string(id);
        // A text of the group that holds that name already keeps it; the new one gets a free one.
        if (!names.TestName(name)) name = names.GetIndexedTemplateName(name, true);
        rs->Fields("Name")->SetValue(vb::Variant(name));
        rs->Update();
      },
      [&] {
        if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
        rs->Close();
        MZVIndexTextHirarchFunc::RequeryTextGrid(inst);
        tdbI->ReBind();
      });
  rs->Close();
  MZVIndexTextHirarchFunc::RequeryTextGrid(inst);
  tdbI->ReBind();
  tdbI->MoveLast();
  MIdxDB::MouseNormal();
}

void UC::CopyTexts() {
  if (tdbI->SelectedBookmarks().empty()) {
    CopyHolderFilled = false;
    return;
  }
  CInstance& inst = *instance_;
  MIdxDB::MouseBusy();
  MZVIndexTextHirarchFunc::CollectSelectedTexts(inst.ADO, *tdbI, sb.get(), MImExport::g_ndsCopy());
  MIdxDB::MouseNormal();
  CopyHolderFilled = true;
}

void UC::DeleteTexts() {
  if (tdbI->SelectedBookmarks().empty()) return;
  CInstance& inst = *instance_;
  MIdxDB::MouseBusy();
  const bool confirm = editor::RequestOnDelete(inst.inits.get());
  // The holder now holds the texts collected for the deletion, not a copy.
  CopyHolderFilled = false;
  MZVIndexTextHirarchFunc::DeleteSelectedTexts(inst.ADO, tdbI.get(), sb.get(), inst, MImExport::g_ndsCopy(), confirm);
  MIdxDB::MouseNormal();
  if (tdbI->IsShown() && tdbI->IsUsable()) tdbI->SetFocus();
}
