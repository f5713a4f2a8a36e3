// Recordsets against the same work done directly through the SQLite C API, on a project-sized
// table: 100,000 texts in 4 languages below 2,000 groups. Prints the time ratios and the memory a
// table-direct recordset over the texts holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/temp_folder.h"

namespace {

// Times four jobs, each through db::Recordset and through prepared statements: seeks by key,
// filtered walks, inserts and reading the whole table. The reading jobs share the file that
// ProjectFile makes on its first call, while the insert jobs start each iteration with an empty
// one. RatioReporter keeps the times under the benchmark names, and main looks up these names to
// print recordset time divided by direct time. PrintMemory runs last and measures how far the heap
// grows while one recordset is open.
constexpr int kTexts = 100000;
constexpr int kGroups = 2000;
constexpr int kSeeks = 10000;
// The filter jobs visit the groups 1 to 200. With 100,000 / 2,000 = 50 texts in each group, one
// iteration walks 10,000 rows.
constexpr int kFilterGroups = 200;

const char* kCreate =
    "CREATE TABLE TidxTexts (ID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID LONG, Name TEXT(255) COLLATE NOCASE NOT "
    "NULL, Type LONG, Description TEXT(255), ParamNames TEXT(255), L1031 TEXT(255), L1033 TEXT(255), L1036 TEXT(255), "
    "L1049 TEXT(255))";
// The name is quoted because of its dot, and the recordsets select the index by the part after it.
// Name keeps the NOCASE collation of its column here, so two names in one group that differ only
// in case would violate the index.
const char* kIndex = "CREATE UNIQUE INDEX \"TidxTexts.PIDName\" ON TidxTexts (ParentID, Name)";

// The benchmark's files, removed when the program ends.
std::string Dir() {
  static const fixture::TempFolder folder("zvbench");
  return folder.Path().string();
}

std::string TextName(int i) { return "Text" + std::to_string(i); }

// Ends the program on an error, so callers need not check a result. SQLite may leave the message
// null, which is printed as a question mark.
void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "?");
    std::abort();
  }
}

// The project file with 100,000 texts, made once.
const std::string& ProjectFile() {
  static std::string path = [] {
    std::string p = Dir() + "/texts.zvs";
    std::filesystem::remove(p);
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    db::RegisterSqlFunctions(db);
    Exec(db, kCreate);
    Exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO TidxTexts (ParentID, Name, Type, Description, L1031, L1033, L1036, L1049) VALUES "
                       "(?, ?, 0, 'a description', ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < kTexts; ++i) {
      std::string name = TextName(i);
      // Spreads the texts over the parent IDs 1 to 2,000: text 2005 gets 1 + 5 = 6. SeekKeys
      // repeats this formula, so both must change together.
      sqlite3_bind_int(st, 1, 1 + i % kGroups);
      sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      for (int l = 0; l < 4; ++l) {
        std::string text = "Language " + std::to_string(l) + " text number " + std::to_string(i);
        // The languages take the parameters 3 to 6, in the order of the columns L1031, L1033,
        // L1036 and L1049 in the statement.
        sqlite3_bind_text(st, 3 + l, text.c_str(), -1, SQLITE_TRANSIENT);
      }
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // Built after the rows are in, so SQLite sorts the keys once instead of updating the index at
    // each insert.
    Exec(db, kIndex);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return p;
  }();
  return path;
}

db::ConnectionPtr Connect(const std::string& path) {
  auto c = db::Connection::Create();
  c->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Mode=Read|Write|Share Deny None;");
  return c;
}

sqlite3* OpenDirect(const std::string& path) {
  sqlite3* db = nullptr;
  // Without the create flag a wrong path gives an error instead of a new, empty database.
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  db::RegisterSqlFunctions(db);
  return db;
}

std::vector<std::pair<int, std::string>> SeekKeys() {
  // The fixed seed gives the recordset and the direct job the same keys in the same order. The
  // remainder is taken straight from the generator, whose output the C++ standard fixes, so the
  // keys do not depend on the standard library either.
  std::mt19937 rng(7);
  std::vector<std::pair<int, std::string>> keys;
  for (int k = 0; k < kSeeks; ++k) {
    int i = static_cast<int>(rng() % kTexts);
    // Rebuilds the parent and name that ProjectFile stored, so each key exists: 12345 gives parent
    // 346 and Text12345. A key may occur more than once.
    keys.emplace_back(1 + i % kGroups, TextName(i));
  }
  return keys;
}

// Reads every column of the current row of a direct statement, as a recordset gives them.
void ReadRow(sqlite3_stmt* st, int from, std::vector<vb::Variant>& row) {
  int n = sqlite3_column_count(st);
  // The caller passes the same vector for each row, so after the first row this allocates nothing.
  // Columns before from are left out, which lets a query put the rowid in front.
  row.resize(n - from);
  for (int c = from; c < n; ++c) row[c - from] = db::ColumnVariant(st, c);
}

// --- open + 10,000 seeks ---

void SeekRecordset(benchmark::State& state) {
  auto keys = SeekKeys();
  auto c = Connect(ProjectFile());
  for (auto _ : state) {
    auto rs = db::Recordset::Create();
    rs->SetIndex("PIDName");
    rs->Open("TidxTexts", c, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
    // The field objects are fetched once and give the value of whichever row is current, so the
    // loop only reads Value after each seek.
    auto name = rs->Fields("Name");
    auto text = rs->Fields("L1033");
    size_t found = 0;
    for (auto& [parent, n] : keys) {
      // The key values must stand in the order of the index columns, parent first and then name.
      rs->Seek(vb::Variant(vb::SafeArray::FromList({vb::Variant(parent), vb::Variant(n)})));
      if (!rs->Eof()) {
        benchmark::DoNotOptimize(name->Value());
        benchmark::DoNotOptimize(text->Value());
        ++found;
      }
    }
    // As all keys come from stored rows, a single miss means that the timing covers wrong work,
    // and the run is marked as failed.
    if (found != keys.size()) state.SkipWithError("a seek missed");
    rs->Close();
  }
}

void SeekDirect(benchmark::State& state) {
  auto keys = SeekKeys();
  sqlite3* db = OpenDirect(ProjectFile());
  std::vector<vb::Variant> row;
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    // Prepared inside the loop because the recordset job also opens its recordset in each
    // iteration. The comparison of Name uses NOCASE like the index, and the leading rowid is why
    // ReadRow starts at column 1.
    sqlite3_prepare_v2(db,
                       "SELECT rowid, * FROM TidxTexts WHERE ParentID = ?1 AND Name = ?2 COLLATE NOCASE ORDER BY "
                       "ParentID, Name COLLATE NOCASE, rowid LIMIT 1",
                       -1, &st, nullptr);
    for (auto& [parent, n] : keys) {
      sqlite3_bind_int(st, 1, parent);
      sqlite3_bind_text(st, 2, n.data(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) ReadRow(st, 1, row);
      benchmark::DoNotOptimize(row);
      // The statement still stands on its row here, and SQLite refuses new bindings until it is
      // reset.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

// --- filter by parent and walk the rows ---

void FilterRecordset(benchmark::State& state) {
  auto c = Connect(ProjectFile());
  auto rs = db::Recordset::Create();
  // Opened once outside the timed loop, just as the direct job prepares its statement outside, so
  // only filtering and walking count.
  rs->Open("TidxTexts", c, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
  auto& fields = rs->Fields();
  for (auto _ : state) {
    size_t rows = 0;
    for (int g = 1; g <= kFilterGroups; ++g) {
      // Setting the filter also moves to the first matching row, which the loop below relies on:
      // it calls no MoveFirst. A group without rows would start at Eof.
      rs->SetFilter(vb::Variant("ParentID = " + std::to_string(g)));
      while (!rs->Eof()) {
        for (const auto& f : fields) benchmark::DoNotOptimize(f->Value());
        ++rows;
        rs->MoveNext();
      }
    }
    benchmark::DoNotOptimize(rows);
  }
}

void FilterDirect(benchmark::State& state) {
  sqlite3* db = OpenDirect(ProjectFile());
  std::vector<vb::Variant> row;
  sqlite3_stmt* st = nullptr;
  // The index on ParentID and Name could deliver the rows in name order, so the order by rowid is
  // asked for explicitly.
  sqlite3_prepare_v2(db, "SELECT * FROM TidxTexts WHERE ParentID = ?1 ORDER BY rowid", -1, &st, nullptr);
  for (auto _ : state) {
    size_t rows = 0;
    for (int g = 1; g <= kFilterGroups; ++g) {
      sqlite3_bind_int(st, 1, g);
      while (sqlite3_step(st) == SQLITE_ROW) {
        ReadRow(st, 0, row);
        benchmark::DoNotOptimize(row);
        ++rows;
      }
      sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// --- 100,000 AddNew in one transaction ---

std::string FreshFile(const char* name) {
  std::string p = Dir() + "/" + name;
  std::filesystem::remove(p);
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  db::RegisterSqlFunctions(db);
  Exec(db, kCreate);
  // Unlike in ProjectFile, the index exists before the first row, so both insert jobs pay for
  // keeping it up to date.
  Exec(db, kIndex);
  sqlite3_close(db);
  return p;
}

void AddNewRecordset(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = FreshFile("addnew_rs.zvs");
    state.ResumeTiming();
    auto c = Connect(path);
    auto rs = db::Recordset::Create();
    rs->Open("TidxTexts", c, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
    std::vector<std::string> fields{"ParentID", "Name", "L1031", "L1033", "L1036", "L1049"};
    // Paired with the field names by position: 0 is the parent, 1 the name and 2 to 5 the
    // languages. Both vectors are reused for all rows.
    std::vector<vb::Variant> values(6);
    c->BeginTrans();
    for (int i = 0; i < kTexts; ++i) {
      values[0] = vb::Variant(1 + i % kGroups);
      values[1] = vb::Variant(TextName(i));
      for (int l = 0; l < 4; ++l) values[2 + l] = vb::Variant("Language text " + std::to_string(i));
      rs->AddNew(fields, values);
      benchmark::DoNotOptimize(rs->Fields(0)->Value());  // the new autonumber
    }
    c->CommitTrans();
    rs->Close();
    c->Close();
  }
}

void AddNewDirect(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = FreshFile("addnew_direct.zvs");
    state.ResumeTiming();
    // Opening and closing count in both insert jobs; only the making of the empty file is left
    // out.
    sqlite3* db = OpenDirect(path);
    Exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO TidxTexts (ParentID, Name, L1031, L1033, L1036, L1049) VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < kTexts; ++i) {
      sqlite3_bind_int(st, 1, 1 + i % kGroups);
      std::string name = TextName(i);
      sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      for (int l = 0; l < 4; ++l) {
        std::string text = "Language text " + std::to_string(i);
        sqlite3_bind_text(st, 3 + l, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
      sqlite3_step(st);
      sqlite3_reset(st);
      // Matches the read of Fields(0) in the recordset job: ID is an INTEGER PRIMARY KEY, so the
      // last rowid is the new autonumber.
      benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
    }
    sqlite3_finalize(st);
    Exec(db, "COMMIT");
    sqlite3_close(db);
  }
}

// --- GetRows of all texts ---

void GetRowsRecordset(benchmark::State& state) {
  auto c = Connect(ProjectFile());
  for (auto _ : state) {
    auto rs = db::Recordset::Create();
    rs->Open("TidxTexts", c, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
    vb::Variant rows = rs->GetRows();
    // The second dimension of the result holds the rows, counted from 0, so 100,000 texts give an
    // upper bound of 99,999.
    if (rows.AsArray().UBound(2) != kTexts - 1) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(rows);
    rs->Close();
  }
}

void GetRowsDirect(benchmark::State& state) {
  sqlite3* db = OpenDirect(ProjectFile());
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM TidxTexts ORDER BY rowid", -1, &st, nullptr);
    int n = sqlite3_column_count(st);
    std::vector<vb::Variant> data;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Row after row, the value of column c in row r lands at r * n + c. With the 10 columns of
      // this table, row 2 and column 3 give position 23.
      for (int c = 0; c < n; ++c) data.push_back(db::ColumnVariant(st, c));
      ++rows;
    }
    sqlite3_finalize(st);
    // The number of rows is known only after the last step, so the array is made here and its
    // storage then replaced. The vector must hold exactly n * rows values, here 1,000,000.
    vb::SafeArray a({vb::Bound{0, n}, vb::Bound{0, rows}});
    a.Data() = std::move(data);
    vb::Variant v(std::move(a));
    benchmark::DoNotOptimize(v);
  }
  sqlite3_close(db);
}

// A fixed iteration count becomes part of the benchmark's name, as in SeekRecordset/iterations:5.
// The lookup in main spells out these counts, so a change here needs the same change there.
BENCHMARK(SeekRecordset)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SeekDirect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FilterRecordset)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FilterDirect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AddNewRecordset)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(AddNewDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(GetRowsRecordset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GetRowsDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each run's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The adjusted time is per iteration and in the unit of the benchmark, so a ratio is
    // meaningful only between two runs with the same unit. A later run of the same name replaces
    // the earlier one.
    for (const auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

size_t HeapInUse() { return mallinfo2().uordblks; }

// What a table-direct recordset over the 100,000 texts holds, after the work of the benchmarks.
void PrintMemory() {
  auto c = Connect(ProjectFile());
  // Taken after connecting, so what the connection itself allocated is not counted as the
  // recordset's.
  size_t before = HeapInUse();
  auto rs = db::Recordset::Create();
  rs->SetIndex("PIDName");
  rs->Open("TidxTexts", c, db::adOpenKeyset, db::adLockOptimistic, db::adCmdTableDirect);
  int count = rs->RecordCount();
  auto keys = SeekKeys();
  for (size_t k = 0; k < 1000; ++k) {
    rs->Seek(vb::Variant(vb::SafeArray::FromList({vb::Variant(keys[k].first), vb::Variant(keys[k].second)})));
    rs->MoveNext();  // positions in the index order are needed now
  }
  // Walks on from the last sought row for at most 5,000 steps and stops early at the end of the
  // table.
  for (int k = 0; k < 5000 && !rs->Eof(); ++k) rs->MoveNext();
  rs->SetFilter(vb::Variant("ParentID = 17"));
  // Read while the recordset is still open and filtered, so what it keeps from the seeks and walks
  // is included.
  size_t after = HeapInUse();
  std::printf("table-direct recordset over %d texts holds %.2f MB (limit 16 MB)\n", count,
              static_cast<double>(after - before) / (1024.0 * 1024.0));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Makes the shared file before any benchmark starts, so that no job has its creation in its
  // time.
  ProjectFile();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nrecordset / direct SQLite (limit 3.0):\n");
  for (const char* name : {"Seek", "Filter", "AddNew", "GetRows"}) {
    // find leaves the map unchanged, so a job left out by a command-line filter prints no ratio
    // instead of a zero. The limits are only printed: exceeding one does not change the exit code.
    auto rs = reporter.times.find(std::string(name) + "Recordset/iterations:" +
                                  (std::string(name) == "AddNew"    ? "2"
                                   : std::string(name) == "GetRows" ? "3"
                                                                    : "5"));
    auto direct = reporter.times.find(std::string(name) + "Direct/iterations:" +
                                      (std::string(name) == "AddNew"    ? "2"
                                       : std::string(name) == "GetRows" ? "3"
                                                                        : "5"));
    if (rs != reporter.times.end() && direct != reporter.times.end() && direct->second > 0)
      std::printf("  %-8s %.2f\n", name, rs->second / direct->second);
  }
  PrintMemory();
  benchmark::Shutdown();
  return 0;
}
