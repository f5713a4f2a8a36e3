// One command-script run of many "AddNew" lines against the same inserts made directly through
// the SQLite C API (one prepared statement, one transaction). Target: the script costs at most 4
// times the direct inserts for 100,000 rows (compare the two times).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "commands/cdb_proc.h"
#include "support/project_fixture.h"

namespace {

// Inserts equal rows in two ways, each time into a new project file: as an array of script lines
// handed to CDBProc in one call, and as a prepared INSERT stepped once per row. Making and
// removing the project happens while the clock is paused. The timed part is the Command call on
// one side and everything from BEGIN to COMMIT on the other.
constexpr int kRows = 100000;

void BM_ScriptAddNew(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::vector<vb::Variant> lines;
  lines.reserve(static_cast<size_t>(rows) + 1);
  // This line comes first because the AddNew lines after it refer to the number 1 that it sets up.
  lines.emplace_back("SQLIndex | 1 | TidxTexts | PIDName");
  for (int i = 0; i < rows; ++i)
    lines.emplace_back("AddNew | 1 | ParentID, Name, Type, L1031 | @PID, Text" + std::to_string(i) + ", 0, Motor " +
                       std::to_string(i) + " Störung");
  vb::Variant script = vb::SafeArray::FromList(std::move(lines));
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<fixture::ProjectBuilder>(std::vector<int32_t>{1031, 1033});
    int32_t group = p->Group("Bench");
    p->Close();
    auto cnn = db::Connection::Create();
    cnn->Open(p->ConnectionString());
    CDBProc proc;
    proc.cnn = cnn;
    // The script is built once for all iterations, so the group ID of each new project comes in
    // through @PID instead of standing in the lines.
    proc.SetParameterValue("@PID", group);
    state.ResumeTiming();
    bool ok = proc.Command(script);
    state.PauseTiming();
    if (!ok) state.SkipWithError(("script failed: " + std::to_string(proc.ErrorNumber)).c_str());
    proc.Init(true);
    // proc lives until the end of the loop body, so its reference to the connection is dropped
    // before the connection is closed and the project removed.
    proc.cnn.reset();
    cnn->Close();
    p.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
}

void BM_DirectInsert(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<fixture::ProjectBuilder>(std::vector<int32_t>{1031, 1033});
    int32_t group = p->Group("Bench");
    p->Close();
    sqlite3* db = nullptr;
    sqlite3_open(p->Path().c_str(), &db);
    state.ResumeTiming();
    // Without the surrounding transaction SQLite would commit after each row, and the commits
    // would dominate the time.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO TidxTexts (ParentID, Name, Type, L1031) VALUES (?, ?, ?, ?)", -1, &stmt,
                       nullptr);
    for (int i = 0; i < rows; ++i) {
      std::string name = "Text" + std::to_string(i);
      std::string text = "Motor " + std::to_string(i) + " Störung";
      sqlite3_bind_int(stmt, 1, group);
      sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(stmt, 3, 0);
      // SQLITE_TRANSIENT makes SQLite copy the text, as the string is gone after this pass of the
      // loop.
      sqlite3_bind_text(stmt, 4, text.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_close(db);
    p.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
}

}  // namespace

// With a fixed count, the costly paused setup runs just twice instead of as often as the library
// would choose from the timed part.
BENCHMARK(BM_ScriptAddNew)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DirectInsert)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
