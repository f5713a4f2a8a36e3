#include "editor/editor_internal.h"

#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"

namespace editor {

std::shared_ptr<CZV4AddIn> ExplorerOf(const CInstance* inst) {
  if (std::shared_ptr<CZV4AddIn> addIn = inst ? inst->ConnectAddIn() : nullptr) return addIn;
  return std::make_shared<CZV4AddIn>();
}

void ScrollToFirstColumn(ui::Grid& grid) {
  if (grid.SplitCount() < 2) return;
  auto split = grid.Splits(1);
  auto columns = split->Columns();
  int lowest = columns->Count();
  int first = -1;
  for (int i = 0; i < columns->Count(); ++i) {
    int order = columns->Item(i)->Order();
    if (order < lowest) {
      lowest = order;
      first = i;
    }
  }
  if (first >= 0) split->SetLeftCol(first);
}

std::shared_ptr<db::Recordset> TextColumns(db::DataEnvironment& env) {
  db::RecordsetPtr rs = db::Recordset::Create();
  rs->Open("SELECT * FROM TidxTexts WHERE 0 = 1", env.Connection(), db::adOpenStatic, db::adLockReadOnly,
           db::adCmdText);
  return rs;
}

}  // namespace editor
