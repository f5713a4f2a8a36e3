/*
 * Runs editor commands inside an error trap and their database changes inside a transaction. A
 * failure in Changed passes through the rollback and the reread, is thrown again, and ends in
 * RunCommand's message box when the change is part of a command.
 */
#include "editor/uc_cmd_internal.h"

#include <string>

#include "editor/cinit.h"
#include "frame/midx_db.h"
#include "frame/mwindow.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/vb/scope.h"
#include "platform/win/msgbox.h"

namespace editor {

bool RunCommand(std::string_view title, const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const std::exception& ex) {
    // A step that set the busy pointer was cut short before its own MouseNormal, so the pointer is
    // reset ahead of the message box.
    MIdxDB::MouseNormal();
    vb::Error e = vb::ToError(ex);
    MWindow::MsgBoxEx(e.Description() + " (" + std::to_string(e.Number()) + ")", win::vbOKOnly | win::vbExclamation,
                      title);
    return false;
  }
}

bool RequestOnDelete(const CInit* inits) {
  // Without options the user is asked.
  if (!inits) return true;
  try {
    return vb::CBool(inits->ReadAValueFromCInits("RequestOnDelete", vb::Variant(true)));
  } catch (const vb::Error&) {
    return true;
  }
}

namespace {

void Reread(const std::function<void()>& reread) {
  if (!reread) return;
  vb::IgnoreFailure(
      "the failure of the change is the one told; a view that cannot be read again now is read by the next command",
      reread);
}

}  // namespace

void Changed(db::Connection& cnn, const std::function<void()>& change, const std::function<void()>& reread) {
  try {
    db::Transaction tx(cnn);
    change();
    tx.Commit();
  } catch (...) {
    // The transaction has been rolled back by now.
    Reread(reread);
    throw;
  }
}

}  // namespace editor
