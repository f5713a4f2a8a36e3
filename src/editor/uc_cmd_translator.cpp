// The translator-database commands: 0 export to a translator database, 1 re-import from one; any
// other index does nothing.
#include "editor/msurfing_tree.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "translator/mexport_to_translator_db.h"
#include "translator/mreimport_from_translator_db.h"

void UC::mnuTranslatorFunc(int16_t& Index) {
  if (!instance_ || (Index != 0 && Index != 1)) return;
  // The exchange reads and writes the project database: a text typed into the grid goes first,
  // and one the database refuses stops the command (VerifyAdds has said why).
  if (bEditorInitialized && !VerifyAdds()) return;
  if (Index == 0) {
    MExportToTranslatorDB::ExportToTranslatorDB(instance_->sProjectFile, *instance_);
    return;
  }
  MReimportFromTranslatorDB::ReimportFromTranslatorDB(instance_->sProjectFile, *instance_);
  // The grid shows the translations read back.
  if (bEditorInitialized && MSurfingTree::IsTextGridType(MSurfingTree::GetNodeType(instance_->PID))) {
    MZVIndexTextHirarchFunc::RequeryTextGrid(*instance_);
    tdbI->ReBind();
  }
}

vb::Variant UC::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (ui::SameName(name, "mnuTranslatorFunc")) {
    if (args.size() != 1) vb::Raise(450);  // wrong number of arguments
    int16_t index = vb::CInt(args[0]);
    mnuTranslatorFunc(index);
    return {};
  }
  return ui::UserControl::Invoke(name, args);
}
