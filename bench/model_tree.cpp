// Copying and pasting a group of 20,000 and of 40,000 texts, and deleting it, in a project of
// 100,000 texts in 4 languages with 50,000 control links. Target: twice the texts take at most 2.2
// times as long (the ratios are printed at the end).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "frame/cinstance.h"
#include "frame/mresources.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/ui/status_bar.h"
#include "support/project_fixture.h"

namespace {

using namespace MZVIndexTextHirarchFunc;

constexpr int kProjectTexts = 100000;
constexpr int kLinks = 50000;
constexpr int kTextsPerGroup = 1000;

// The builder sits behind a pointer so that a default-made entry means "not built yet", which is
// what ProjectFor tests.
struct Project {
  std::unique_ptr<fixture::ProjectBuilder> p;
  int32_t copied = 0;
  int32_t target = 0;
};

// A project whose group "Copied" holds `groupTexts` texts in sub-groups of 1000; the other texts
// lie in groups of their own.
Project& ProjectFor(int groupTexts) {
  // Each size is built once and then shared by both benchmarks. References into a std::map stay
  // valid when the other size is inserted, so callers may keep the result. Because the database is
  // shared, a benchmark has to delete what it pasted before it moves on.
  static std::map<int, Project> projects;
  Project& pr = projects[groupTexts];
  if (pr.p) return pr;
  pr.p = std::make_unique<fixture::ProjectBuilder>(std::vector<int32_t>{1031, 1033, 1036, 1049});
  auto& p = *pr.p;
  // The batch lives until the function returns, so it has ended before an Editor closes the
  // builder.
  fixture::ProjectBuilder::Batch batch(p);
  pr.copied = p.Group("Copied");
  pr.target = p.Group("Target");
  int32_t other = p.Group("Other");
  int32_t form = p.Form("Main");
  std::vector<int32_t> controls;
  for (int c = 0; c < 500; ++c) controls.push_back(p.Control(form, "C" + std::to_string(c)));
  int32_t group = 0;
  for (int i = 0; i < kProjectTexts; ++i) {
    // A new sub-group starts at every 1000th text. With groupTexts = 20000, G0 to G19 go below
    // "Copied" and G20 to G99 below "Other", so the project's total size is the same for both
    // sizes.
    if (i % kTextsPerGroup == 0)
      group = p.Group("G" + std::to_string(i / kTextsPerGroup), i < groupTexts ? pr.copied : other);
    std::string n = std::to_string(i);
    int32_t t =
        p.Text(group, "T" + n, {{1031, "Text " + n}, {1033, "Text " + n}, {1036, "Texte " + n}, {1049, "T " + n}});
    // 100000 / 50000 = 2, so every text with an even number gets one link.
    if (i % (kProjectTexts / kLinks) == 0) p.Link(t, controls[static_cast<size_t>(i) % controls.size()]);
  }
  return pr;
}

// Closes the builder's own access first, then works on the same database through a separate
// connection, which it holds until it is destroyed.
struct Editor {
  explicit Editor(fixture::ProjectBuilder& p) {
    p.Close();
    inst.ADO = db::DataEnvironment::Create();
    inst.ADO->Open(p.ConnectionString());
    inst.sb = std::make_shared<ui::StatusBar>("sb", 5);
  }
  ~Editor() { inst.ADO->Close(); }
  CInstance inst;
};

// Builds the node key the tree functions take: id 7 gives "IDXU7/0/1/1".
std::string Key(int32_t id) { return "IDXU" + std::to_string(id) + "/0/1/1"; }

// Process CPU seconds: the growth figures should not depend on what else the machine runs.
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Elapsed time, including waits that CPU time leaves out; the monotonic clock doesn't jump when
// the system time is set.
double WallNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The huge start values lose to the first real measurement in Record's std::min.
struct Times {
  double cpu = 1e30;
  double wall = 1e30;
};

std::map<std::string, std::map<int, Times>>& Seconds() {
  static std::map<std::string, std::map<int, Times>> s;
  return s;
}

// The best of the iterations (the machine may be busy with other work).
struct Clock {
  // The initialisers read both clocks, so merely declaring a Clock starts a measurement.
  double cpu = CpuNow(), wall = WallNow();
};
// Leaves the start untouched, so several steps can be recorded against the same one.
void Record(const std::string& what, int size, const Clock& start) {
  Times& t = Seconds()[what][size];
  t.cpu = std::min(t.cpu, CpuNow() - start.cpu);
  t.wall = std::min(t.wall, WallNow() - start.wall);
}

// Gives 0 if the target has no sub-group. The query doesn't choose between several, so the target
// must hold just the one pasted copy.
int32_t PastedCopy(Editor& ed, int32_t target) {
  auto rs = ed.inst.ADO->Connection()->ExecuteScalar("SELECT ID FROM TidxGroups WHERE ParentID = ?",
                                                     std::vector<vb::Variant>{vb::Variant(target)});
  return rs.IsEmpty() ? 0 : vb::CLng(rs);
}

constexpr int kSizes[] = {20000, 40000};

// Both sizes in every iteration, one after the other, so a busy machine slows both alike.
void BM_CopyAndPasteGroup(benchmark::State& state) {
  MResources::InitResources(1033);
  std::map<int, std::unique_ptr<Editor>> editors;
  for (int size : kSizes) editors[size] = std::make_unique<Editor>(*ProjectFor(size).p);
  for (auto _ : state) {
    for (int size : kSizes) {
      Project& pr = ProjectFor(size);
      Editor& ed = *editors[size];
      const Clock start;
      CollectGroupTree(ed.inst.ADO, Key(pr.copied), "Copied", ed.inst.sb.get(), MImExport::g_ndsCopy());
      Record("copy", size, start);
      ed.inst.PID = Key(pr.target);
      PasteTree(ed.inst.ADO, nullptr, ed.inst.sb.get(), ed.inst, Key(pr.target), MImExport::g_ndsCopy());
      // Still counted from the start of the copy: 0.2 s of copying and 0.3 s of pasting are
      // recorded as 0.5 s.
      Record("copy and paste", size, start);
      state.PauseTiming();
      // DeleteGroupTree gets no key of its own; the group to delete is handed over in PID, which
      // until here names the target. Deleting the copy empties the target for the next iteration.
      ed.inst.PID = Key(PastedCopy(ed, pr.target));
      DeleteGroupTree(ed.inst.ADO, nullptr, ed.inst.sb.get(), ed.inst, MImExport::g_ndsCopy(), false);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (kSizes[0] + kSizes[1]));
}

void BM_DeleteGroup(benchmark::State& state) {
  MResources::InitResources(1033);
  std::map<int, std::unique_ptr<Editor>> editors;
  for (int size : kSizes) editors[size] = std::make_unique<Editor>(*ProjectFor(size).p);
  for (auto _ : state) {
    for (int size : kSizes) {
      Project& pr = ProjectFor(size);
      Editor& ed = *editors[size];
      state.PauseTiming();
      CollectGroupTree(ed.inst.ADO, Key(pr.copied), "Copied", ed.inst.sb.get(), MImExport::g_ndsCopy());
      ed.inst.PID = Key(pr.target);
      PasteTree(ed.inst.ADO, nullptr, ed.inst.sb.get(), ed.inst, Key(pr.target), MImExport::g_ndsCopy());
      ed.inst.PID = Key(PastedCopy(ed, pr.target));
      state.ResumeTiming();
      // Started only after the untimed copy and paste, so the figure holds the deletion alone.
      const Clock start;
      DeleteGroupTree(ed.inst.ADO, nullptr, ed.inst.sb.get(), ed.inst, MImExport::g_ndsCopy(), false);
      Record("delete", size, start);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (kSizes[0] + kSizes[1]));
}

}  // namespace

// With a fixed count the library doesn't search for one by rerunning the function, and the editors
// are opened once for all nine iterations.
BENCHMARK(BM_CopyAndPasteGroup)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_DeleteGroup)->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [what, bySize] : Seconds()) {
    // A ratio needs both sizes; with one entry, begin and rbegin would be the same.
    if (bySize.size() < 2) continue;
    // The map is sorted by size, so the first entry is the smaller group: 0.50 s and 1.05 s give a
    // ratio of 2.10, within the target.
    const Times& small = bySize.begin()->second;
    const Times& large = bySize.rbegin()->second;
    std::printf(
        "%s: %d texts %.3f s CPU (%.3f s wall), %d texts %.3f s CPU (%.3f s wall), ratio %.2f CPU, %.2f wall "
        "(target at most 2.2)\n",
        what.c_str(), bySize.begin()->first, small.cpu, small.wall, bySize.rbegin()->first, large.cpu, large.wall,
        large.cpu / small.cpu, large.wall / small.wall);
  }
  benchmark::Shutdown();
  // The targets are only printed; a missed one doesn't change the exit code.
  return 0;
}
