#include "model/mado.h"

#include "editor/msurfing_tree.h"
#include "model/schema.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"

namespace MADO {

bool RequeryRecordset(const db::RecordsetPtr& rs) {
  if (rs->State() == db::adStateClosed) rs->Open();
  rs->SetFilter(vb::Variant(std::string()));
  if (rs->RecordCount() != 0) {
    rs->MoveFirst();
    return true;
  }
  return false;
}

bool CloseRecordset(const db::RecordsetPtr& rs, bool save) {
  if (!rs) return true;
  auto isOpen = [&] {
    try {
      return rs->State() != db::adStateClosed;
    } catch (const vb::Error&) {
      return false;
    }
  };
  // Each step is tried on its own; whether the recordset ended up closed is the answer.
  auto attempt = [](auto&& step) { vb::IgnoreFailure("the outcome is read from the recordset's state", step); };
  if (!isOpen()) return true;
  attempt([&] { rs->Close(); });
  if (!isOpen()) return true;
  if (save) {
    attempt([&] { rs->Update(); });
    attempt([&] { rs->Close(); });
    // A row that could not be saved is kept pending, not dropped and passed off as saved.
    return !isOpen();
  }
  attempt([&] { rs->CancelUpdate(); });
  attempt([&] { rs->Close(); });
  return !isOpen();
}

}  // namespace MADO

namespace MGroupExists {

bool IDExists(db::Connection& connection, const std::string& nodeKey) {
  // One indexed look-up each time, not a recordset opened again for every click.
  db::StatementLease st = connection.Prepare(std::string("SELECT 1 FROM ") + schema::kTidxGroups + " WHERE ID = ?1");
  st->BindInt(1, MSurfingTree::GetNodeID(nodeKey));
  return st->Step();
}

}  // namespace MGroupExists
