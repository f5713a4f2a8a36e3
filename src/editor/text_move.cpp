#include "editor/text_move.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "model/cdouble_names.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vb/conversions.h"

namespace MTextMove {
namespace {

// The IDs as a JSON array, bound as one value: the statements read it with json_each. Ascending
// and without repeats, SQLite builds its set of them by appending and reads the rows in file
// order; in the order of the grid's rows (by name, mostly) each ID is a search in both.
std::string IdList(std::vector<int32_t> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::string list = "[";
  for (size_t i = 0; i < ids.size(); ++i) list += (i ? "," : "") + std::to_string(ids[i]);
  return list + "]";
}

db::RecordsetPtr Query(db::Connection& connection, const std::string& sql, std::vector<vb::Variant> params) {
  db::RecordsetPtr rs = db::Recordset::Create();
  rs->SetParameters(std::move(params));
  rs->Open(sql, std::static_pointer_cast<db::Connection>(connection.shared_from_this()), db::adOpenForwardOnly,
           db::adLockReadOnly, db::adCmdText);
  return rs;
}

}  // namespace

std::optional<std::vector<int32_t>> ParseTextIDs(std::string_view dragData) {
  std::vector<int32_t> ids;
  size_t i = 0;
  auto blanks = [&] {
    while (i < dragData.size() && dragData[i] == ' ') ++i;
  };
  while (true) {
    blanks();
    if (i == dragData.size()) break;
    size_t start = i;
    while (i < dragData.size() && std::isdigit(static_cast<unsigned char>(dragData[i]))) ++i;
    if (i == start || i - start > 9) return std::nullopt;
    ids.push_back(std::stoi(std::string(dragData.substr(start, i - start))));
    blanks();
    if (i == dragData.size() || dragData[i] != ',') return std::nullopt;
    ++i;
  }
  return ids;
}

MoveResult MoveTexts(db::Connection& connection, const std::vector<int32_t>& ids, int32_t targetGroup) {
  MoveResult result;
  if (ids.empty()) return result;
  const vb::Variant group[] = {vb::Variant(targetGroup)};
  if (vb::CLng(connection.ExecuteScalar("SELECT COUNT(*) FROM TidxGroups WHERE ID = ?1", group)) == 0)
    db::RaiseAdo(db::ado_err::ItemNotFound, "The group " + std::to_string(targetGroup) + " does not exist.");

  db::Transaction tx(connection);
  CDoubleNames taken;
  db::RecordsetPtr names = Query(connection, "SELECT Name FROM TidxTexts WHERE ParentID = ?1", {targetGroup});
  taken.Names(*names);
  names->Close();

  // The texts that move, in ID order; those with a name the target has get the next free one.
  std::map<int32_t, std::string> moving;
  const std::string list = IdList(ids);
  db::RecordsetPtr rs = Query(
      connection, "SELECT ID, Name FROM TidxTexts WHERE ParentID <> ?1 AND ID IN (SELECT value FROM json_each(?2))",
      {targetGroup, list});
  for (; !rs->Eof(); rs->MoveNext()) moving[vb::CLng(rs->Value("ID"))] = vb::CStr(rs->Value("Name"));
  rs->Close();
  for (auto& [id, name] : moving) {
    if (taken.AddName(name)) continue;
    std::string free = taken.GetIndexedTemplateName(name);
    taken.AddName(free);
    result.renamed.emplace_back(name, free);
    // Renamed on the way, so the name never clashes in the group it leaves either.
    result.moved +=
        static_cast<int32_t>(connection.Execute("UPDATE TidxTexts SET ParentID = ?1, Name = ?2 WHERE ID = ?3",
                                                {vb::Variant(targetGroup), vb::Variant(free), vb::Variant(id)}));
  }
  result.moved += static_cast<int32_t>(connection.Execute(
      "UPDATE TidxTexts SET ParentID = ?1 WHERE ParentID <> ?1 AND ID IN (SELECT value FROM json_each(?2))",
      {vb::Variant(targetGroup), vb::Variant(list)}));
  tx.Commit();
  return result;
}

}  // namespace MTextMove
