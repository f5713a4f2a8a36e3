#include "editor/uc_cmd_internal.h"

#include <string>

#include "editor/cinit.h"
#include "frame/midx_db.h"
#include "frame/mwindow.h"
#include "platform/db/connection.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/win/msgbox.h"

namespace editor {

bool RunCommand(std::string_view title, const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const std::exception& ex) {
    MIdxDB::MouseNormal();
    vb::Error e = vb::ToError(ex);
    MWindow::MsgBoxEx(e.Description() + " (" + std::to_string(e.Number()) + ")", win::vbOKOnly | win::vbExclamation,
                      title);
    return false;
  }
}

bool RequestOnDelete(const CInit* inits) {
  if (!inits) return true;
  try {
    return vb::CBool(inits->ReadAValueFromCInits("RequestOnDelete", vb::Variant(true)));
  } catch (const vb::Error&) {
    return true;
  }
}

void Changed(db::Connection& cnn, const std::function<void()>& change) {
  cnn.BeginTrans();
  try {
    change();
  } catch (...) {
    cnn.RollbackTrans();
    throw;
  }
  try {
    cnn.CommitTrans();
  } catch (...) {
    // A commit the file refuses leaves the change open: it is undone, never kept half.
    try {
      cnn.RollbackTrans();
    } catch (const std::exception&) {
      // The level had ended with the failed commit; nothing is left to undo.
    }
    throw;
  }
}

}  // namespace editor
