#include "model/mado.h"

#include "editor/msurfing_tree.h"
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

bool OpenWithIDIndex(const db::RecordsetPtr& rs) {
  rs->SetIndex("ID");
  return MADO::RequeryRecordset(rs);
}

bool IDExists(const db::RecordsetPtr& rs, const std::string& nodeKey) {
  if (rs->State() != db::adStateClosed) rs->Close();
  rs->Open();
  if (rs->RecordCount() == 0) return false;
  int32_t id = MSurfingTree::GetNodeID(nodeKey);
  if (rs->Supports(db::adSeek) && !rs->Index().empty()) {
    rs->Seek(vb::Variant(id), db::adSeekFirstEQ);
  } else {
    rs->MoveFirst();
    rs->Find("ID= " + std::to_string(id));
  }
  return !rs->Eof();
}

}  // namespace MGroupExists
