// Filter and Find criteria on a table-direct recordset (the condition in SQL, or rows tested one
// by one) and on a snapshot of the same rows (rows tested in memory): both accept or refuse the
// same criteria, with the same error, and select the same rows.
#include <vector>

#include "fuzz_support.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/temp_folder.h"

namespace {

struct Fixture {
  fixture::TempFolder folder{"zvfuzz-criteria"};
  db::ConnectionPtr cnn;
  db::RecordsetPtr table, query;

  Fixture() {
    std::string path = folder.Write("criteria.zvs", "");
    cnn = db::Connection::Create();
    cnn->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Mode=Read|Write|Share Deny None;");
    cnn->Execute(
        "CREATE TABLE G (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID LONG, Name TEXT(30) COLLATE NOCASE, "
        "Type SHORT, Shown YESNO, Rate DOUBLE, Stamp DATETIME, Note LONGTEXT)");
    struct Row {
      vb::Variant parent, name, type, shown, rate, stamp, note;
    } rows[] = {
        {5, "Motor", 0, true, 1.5, vb::Date{45000}, "a"},
        {5, "pump", -1, false, 2.0, vb::Date{45000.5}, "B"},
        {7, "Valve", -101, true, 0.5, vb::Date{1}, vb::Null},
        {5, "motor", -200, false, 3.0, vb::Null, ""},
        {0, vb::Null, 3, vb::Null, -1.25, vb::Date{-3}, "12"},
        {7, "It's", 12, false, 10.0, vb::Date{45000}, "x*y"},
        {7, "@New@", 0, true, 0.0, vb::Date{2958465}, "1e3"},
        {vb::Null, "", vb::Null, true, vb::Null, vb::Date{45000}, " 5"},
        {-2147483647 - 1, "5", 32767, false, 1e300, vb::Date{0}, "Müller"},
        {2147483647, "ÄÖÜ straße", -32768, true, -0.0, vb::Date{60000.25}, "[a]"},
    };
    for (const Row& r : rows)
      cnn->Execute("INSERT INTO G (ParentID, Name, Type, Shown, Rate, Stamp, Note) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {r.parent, r.name, r.type, r.shown, r.rate, r.stamp, r.note});
    table = db::Recordset::Create();
    table->Open("G", cnn, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
    query = db::Recordset::Create();
    query->Open("SELECT * FROM G ORDER BY ID", cnn, db::adOpenStatic, db::adLockOptimistic, db::adCmdText);
  }
};

// The IDs a filter selects, or the error it raises (as a negative number).
std::vector<int32_t> Filtered(db::Recordset& rs, const std::string& criteria) {
  std::vector<int32_t> ids;
  try {
    rs.SetFilter(vb::Variant(criteria));
    for (; !rs.Eof(); rs.MoveNext()) ids.push_back(rs.Value("ID").AsLong());
  } catch (const vb::Error& e) {
    ids = {-1, e.Number()};
  }
  rs.SetFilter(vb::Variant());
  return ids;
}

int32_t Found(db::Recordset& rs, const std::string& criteria) {
  try {
    rs.MoveFirst();
    rs.Find(criteria);
    return rs.Eof() ? 0 : rs.Value("ID").AsLong();
  } catch (const vb::Error& e) {
    return -e.Number();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  std::string criteria = fuzz::Text(data, size);
  fuzz::Check(Filtered(*f.table, criteria) == Filtered(*f.query, criteria), "Filter: table and snapshot differ");
  fuzz::Check(Found(*f.table, criteria) == Found(*f.query, criteria), "Find: table and snapshot differ");
  return 0;
}
