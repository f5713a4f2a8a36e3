// Command scripts on a small project: any script, one line per input line, runs or fails cleanly
// (a failure never escapes, the run is rolled back and no recordset stays open). Each input runs
// inside a transaction of the harness that is rolled back afterwards, so every input meets the same
// project; statements that would reach other files or end that transaction are refused.
#include <sqlite3.h>

#include <cstring>

#include "commands/cdb_proc.h"
#include "fuzz_support.h"
#include "platform/vb/strings.h"
#include "support/project_fixture.h"

namespace {

bool harnessStatement = false;  // the harness's own BEGIN and ROLLBACK may run

int Guard(void*, int action, const char* a, const char* b, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return SQLITE_DENY;
    case SQLITE_TRANSACTION:
      return harnessStatement ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:  // queries only, no settings
      if (b == nullptr) return SQLITE_OK;
      for (const char* reading : {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo"})
        if (vb::AsciiEqualsNoCase(a, reading)) return SQLITE_OK;
      return SQLITE_DENY;
    case SQLITE_SAVEPOINT:
      return b && std::strncmp(b, "zv_level", 8) == 0 ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

struct Fixture {
  fixture::ProjectBuilder p{{1031, 1033, 1049}};
  db::ConnectionPtr cnn;
  CDBProc proc;
  int32_t group = 0;

  Fixture() {
    group = p.Group("Motors");
    int32_t sub = p.Group("Pumps", group, {.rename = false});
    int32_t t = p.Text(group, "Start", {{1031, "Start"}, {1033, "Start"}, {1049, "\xD1\xF2\xE0\xF0\xF2"}});
    p.Text(sub, "Stop", {{1031, "Halt"}, {1033, "Stop"}});
    p.Flags(t, 1033, 2);
    int32_t font = p.Font("Standard");
    int32_t fc = p.FontClass("Buttons", {{1031, font}, {1033, font}});
    p.Control(p.Form("Main"), "Button1", {.fontClassID = fc});
    p.Close();
    cnn = db::Connection::Create();
    cnn->Open(p.ConnectionString());
    sqlite3_set_authorizer(cnn->Handle(), Guard, nullptr);
    proc.cnn = cnn;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  std::string text = fuzz::Text(data, size);
  // VACUUM INTO writes a file that no authorizer sees.
  if (vb::AsciiLower(text).find("vacuum") != std::string::npos) return 0;
  std::vector<vb::Variant> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  harnessStatement = true;
  f.cnn->BeginTrans();
  harnessStatement = false;
  f.proc.Init(true);
  f.proc.SetParameterValue("@PID", f.group);
  f.proc.SetParameterValue("@FullName", "Motors.Start");
  f.proc.SetParameterValue("@Data", vb::SafeArray::FromList({vb::Variant("Name"), vb::Variant("Start")}));
  bool ok = f.proc.Command(vb::SafeArray::FromList(std::move(lines)));
  if (!ok) fuzz::Check(f.proc.SlotsInUse().empty(), "a failed run left a recordset open");
  fuzz::Check(f.cnn->TransactionLevel() == 1, "a run left its transaction open or ended the harness's");
  f.proc.Init(true);
  harnessStatement = true;
  f.cnn->RollbackTrans();
  harnessStatement = false;
  return 0;
}
