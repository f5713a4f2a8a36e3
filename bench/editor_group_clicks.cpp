// Clicking groups in the project explorer on a project of 100,000 texts in 4 languages in 100
// top-level groups of 1,000 (with fonts, font classes and 50,000 control links), against a bare SQLite run
// in the same process. Targets: the first click (the editor's staged start, the database opened,
// the group's grid filled) at most 5 times a bare open plus one query of the same rows; each further
// group click at most 3 times a bare query of its rows; 100 clicks in a row grow the process by at
// most 10 MB.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/mglobal.h"
#include "platform/studio/project_explorer.h"
#include "platform/ui/grid.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "studio_bench.h"
#include "support/component_reset.h"
#include "support/project_fixture.h"

namespace {

using bench::CpuNow;
using bench::GroupKey;

constexpr int kGroups = 100;
constexpr int kTextsPerGroup = 1000;
constexpr int kLinks = 50000;
constexpr int kControls = 500;

// The process's resident memory in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

struct Project {
  Project() : builder({1031, 1033, 1036, 1049}) {
    fixture::ProjectBuilder::Batch batch(builder);
    const int32_t f = builder.Font("Standard", {.fontName = "Arial", .size = 10});
    const int32_t cyr = builder.Font("Cyrillic", {.fontName = "Arial", .size = 10, .charSet = 204});
    const int32_t fc = builder.FontClass("Buttons", {{1031, f}, {1033, f}, {1036, f}, {1049, cyr}});
    builder.FontClass("Labels", {{1031, f}, {1033, f}, {1036, f}, {1049, cyr}});
    std::vector<int32_t> controls;
    for (int form = 0; form < kControls / 50; ++form) {
      const int32_t fm = builder.Form("Form" + std::to_string(form));
      for (int c = 0; c < 50; ++c)
        controls.push_back(builder.Control(fm, "C" + std::to_string(c), {.width = 1500, .fontClassID = fc}));
    }
    int links = 0;
    for (int g = 0; g < kGroups; ++g) {
      groups.push_back(builder.Group("G" + std::to_string(g), 0));
      for (int i = 0; i < kTextsPerGroup; ++i) {
        const std::string n = std::to_string(g * kTextsPerGroup + i);
        const int32_t t = builder.Text(
            groups.back(), "T" + n, {{1031, "Text " + n}, {1033, "Text " + n}, {1036, "Texte " + n}, {1049, "T " + n}});
        if (links < kLinks && i % 2 == 0) {
          builder.Link(t, controls[static_cast<size_t>(links % kControls)]);
          ++links;
        }
      }
    }
  }
  fixture::ProjectBuilder builder;
  std::vector<int32_t> groups;
};

Project& TheProject() { return bench::MadeOnce<Project>(); }

struct Studio : bench::Studio {
  Studio() : bench::Studio(TheProject().builder.Path()) {}
  size_t GridRows() const { return static_cast<size_t>(inst->EditControl.lock()->tdbI->RowCount()); }
};

// The bare run: every column of the group's rows read as text.
size_t BareQuery(sqlite3* db, int32_t group) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM TidxTexts WHERE ParentID = ?1", -1, &st, nullptr);
  sqlite3_bind_int(st, 1, group);
  size_t rows = 0, bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const unsigned char* text = sqlite3_column_text(st, c);
      if (text) bytes += static_cast<size_t>(sqlite3_column_bytes(st, c));
    }
  }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(bytes);
  return rows;
}

struct Result {
  double start = 1e30;
  double first = 1e30, bareFirst = 1e30, further = 1e30, bareFurther = 1e30, growth = 0;
};
Result& Results() {
  static Result r;
  return r;
}

void BM_GroupClicks(benchmark::State& state) {
  win::WindowsScope windows;
  win::ModalScope modal;
  win::MessageLoopScope loop;
  Project& p = TheProject();
  Result& r = Results();
  for (auto _ : state) {
    // A bare open and one query of the rows the first click shows.
    double start = CpuNow();
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.builder.Path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    size_t bareRows = BareQuery(db, p.groups[0]);
    r.bareFirst = std::min(r.bareFirst, CpuNow() - start);

    state.PauseTiming();
    auto studio = std::make_unique<Studio>();
    state.ResumeTiming();
    // The first click: on the root, which starts the editor and puts the top-level groups below
    // it; then the group's grid is filled.
    start = CpuNow();
    studio->explorer->ClickNode("IDX0");
    const double started = CpuNow();
    studio->explorer->ClickNode(GroupKey(p.groups[0]));
    r.first = std::min(r.first, CpuNow() - start);
    r.start = std::min(r.start, started - start);
    if (studio->GridRows() != bareRows || bareRows != kTextsPerGroup) {
      state.SkipWithError("the first click shows other rows than the bare query");
      sqlite3_close(db);
      break;
    }

    // Further clicks, each on another group, against the bare query of the same rows.
    for (int k = 1; k <= 10; ++k) {
      const int32_t g = p.groups[static_cast<size_t>(k)];
      start = CpuNow();
      BareQuery(db, g);
      r.bareFurther = std::min(r.bareFurther, CpuNow() - start);
      start = CpuNow();
      studio->explorer->ClickNode(GroupKey(g));
      r.further = std::min(r.further, CpuNow() - start);
      if (studio->GridRows() != kTextsPerGroup) state.SkipWithError("a further click shows other rows");
    }

    // 100 clicks in a row, after a first round has reached every group once.
    state.PauseTiming();
    for (int k = 0; k < kGroups; ++k) studio->explorer->ClickNode(GroupKey(p.groups[static_cast<size_t>(k)]));
    const double before = ResidentBytes();
    for (int k = 0; k < 100; ++k) studio->explorer->ClickNode(GroupKey(p.groups[static_cast<size_t>(k % kGroups)]));
    r.growth = std::max(r.growth, ResidentBytes() - before);
    sqlite3_close(db);
    studio.reset();
    fixture::ResetComponentState();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_GroupClicks)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const Result& r = Results();
  std::printf("first click: editor %.3f s CPU, bare open and query %.4f s CPU, ratio %.2f (target at most 5)\n",
              r.first, r.bareFirst, r.first / r.bareFirst);
  std::printf("  of it: the editor's start (the root's click) %.4f s CPU\n", r.start);
  std::printf("further click: editor %.4f s CPU, bare query %.4f s CPU, ratio %.2f (target at most 3)\n", r.further,
              r.bareFurther, r.further / r.bareFurther);
  std::printf("100 clicks: the process grew by %.1f MB (target at most 10)\n", r.growth / (1024.0 * 1024.0));
  benchmark::Shutdown();
  return 0;
}
