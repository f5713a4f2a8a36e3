#include "frame/cwindow.h"

#include <array>
#include <string_view>

#include "editor/frmtabgrid.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "model/cdb_languages.h"
#include "model/mkeyboard_layout.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/ui/grid.h"
#include "platform/vb/strings.h"

namespace {
// Fields of the index-text grid that hold no language text.
constexpr std::array<std::string_view, 5> kNonLanguageFields = {"ID", "ParentID", "ParamNames", "Name", "Description"};

bool IsLanguageField(std::string_view field) {
  for (auto f : kNonLanguageFields)
    if (vb::TextEquals(f, field)) return false;
  return true;
}
}  // namespace

void CWindow::FormActivate() {
  ++activations_;
  auto form = frm.lock();
  if (!form) return;
  std::shared_ptr<CInstance> inst = form->Editinst;
  if (!inst || !inst->tdbI) return;
  // Re-querying drops what the grid has not written (a deactivation skipped while a message box
  // was open left it there): it is stored first, and a refused write keeps the grid as it is.
  std::shared_ptr<UC> editor = inst->EditControl.lock();
  if (editor && !editor->CommitGridEdit(inst->tdbI)) return;
  MZVIndexTextHirarchFunc::RequeryTextGrid(*inst);
  inst->tdbI->ReBind();
  int col = inst->tdbI->Col();
  if (col < 0) return;
  std::string field = inst->tdbI->Column(vb::Variant(static_cast<int32_t>(col)))->DataField();
  int32_t layout = 0;
  if (IsLanguageField(field) && inst->dblangs && inst->dblangs->Exists(field))
    layout = inst->dblangs->Item(vb::Variant(field))->kbLayout;
  MKeyboardLayout::RestoreKeyboardLayout(layout);
}

void CWindow::FormDeactivate() {
  ++deactivations_;
  MKeyboardLayout::RestoreKeyboardLayout(0);
  auto form = frm.lock();
  std::shared_ptr<UC> editor = form && form->Editinst ? form->Editinst->EditControl.lock() : nullptr;
  if (editor) editor->VerifyAdds();
}

void CWindow::IntercomReceive(int32_t&, int32_t&) {}
