// The global commands copy and paste on a project of 100,000 texts in 4 languages with 50,000
// control links (and on one of 50,000 texts): the copy of the group tree holding every text,
// against the sqlite3 program writing the same join as tab-separated text, and the paste of that
// definition text into an empty project, against the sqlite3 program's .import of the same rows.
// Targets: copy at most 2 times and paste at most 3 times the bare work, twice the texts at most
// 2.2 times as long, and the copy's memory at most 3 times the size of the text it returns (the
// ratios are printed at the end).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "commands/cim_export.h"
#include "frame/cinstance.h"
#include "frame/mresources.h"
#include "support/project_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {50000, 100000};
constexpr int kTextsPerGroup = 1000;
const std::vector<int32_t> kLanguages = {1031, 1033, 1049, 1036};

std::unique_ptr<fixture::ProjectBuilder>& ProjectFor(int texts) {
  static std::map<int, std::unique_ptr<fixture::ProjectBuilder>> projects;
  auto& p = projects[texts];
  if (p) return p;
  p = std::make_unique<fixture::ProjectBuilder>(kLanguages);
  {
    fixture::ProjectBuilder::Batch batch(*p);
    const int32_t plant = p->Group("Plant");
    const int32_t form = p->Form("Main");
    int32_t group = 0;
    for (int i = 0; i < texts; ++i) {
      if (i % kTextsPerGroup == 0) group = p->Group("G" + std::to_string(i / kTextsPerGroup), plant);
      const std::string n = std::to_string(i);
      const int32_t text =
          p->Text(group, "T" + n,
                  {{1031, "Text " + n + " \xC3\xA4"}, {1033, "Text " + n}, {1049, "Tekst " + n}, {1036, "Texte " + n}});
      if (i % 2 == 0) p->Link(text, p->Control(form, "C" + n));
    }
  }
  p->Close();
  return p;
}

double WallNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The best of the iterations (the machine may be busy with other work).
std::map<std::string, std::map<int, double>>& Seconds() {
  static std::map<std::string, std::map<int, double>> s;
  return s;
}
void Record(const std::string& what, int size, double start) {
  double& t = Seconds()[what].try_emplace(size, 1e30).first->second;
  t = std::min(t, WallNow() - start);
}

// Resident memory of this process in bytes: "VmRSS" now or "VmHWM" (the peak since the last reset).
size_t Resident(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    size_t kb = 0;
    if (key == std::string(field) + ":" && status >> kb) return kb * 1024;
  }
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Answer {
  std::string text;
  int errors = 0;
};

Answer Run(const std::string& project, const std::string& word, const vb::Variant& params) {
  auto inst = std::make_shared<CInstance>();
  inst->sProjectFile = project;
  CImExport command;
  Answer a;
  command.Status = [&](const std::string& line, int32_t steps, int32_t) {
    if (steps == -1 && line.rfind("Error ", 0) == 0) {
      if (++a.errors == 1) std::fprintf(stderr, "%s\n", line.c_str());
    }
  };
  vb::Variant v = command.ImExport(inst, word, params);
  if (v.IsString()) a.text = v.AsString();
  return a;
}

vb::Variant List(std::vector<vb::Variant> v) { return vb::SafeArray::FromList(std::move(v)); }

std::map<int, std::string>& Copies() {
  static std::map<int, std::string> c;
  return c;
}
std::map<int, double>& CopyMemory() {
  static std::map<int, double> m;
  return m;
}

void System(const std::string& cmd) {
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    std::exit(1);
  }
}

// The same rows as the copy's texts section (full name and every column), by the sqlite3 program.
void SqliteTabs(const std::string& project, const std::string& out) {
  System("sqlite3 -batch -tabs '" + project + "' \"SELECT g.Name || '.' || t.Name, t.* FROM TidxTexts AS t JOIN " +
         "TidxGroups AS g ON g.ID = t.ParentID JOIN TidxGroups AS p ON p.ID = g.ParentID WHERE p.Name = 'Plant' " +
         "ORDER BY t.ID\" > '" + out + "'");
}

void BM_Copy(benchmark::State& state) {
  MResources::InitResources(1033);
  for (int size : kSizes) ProjectFor(size);
  for (auto _ : state) {
    for (int size : kSizes) {
      const std::string path = ProjectFor(size)->Path();
      const std::string tabs = path + ".tsv";
      malloc_trim(0);
      const size_t before = Resident("VmRSS");
      ResetPeak();
      double start = WallNow();
      Answer a = Run(path, "copy", List({"<IndexGroups>", "UserTexts.Plant"}));
      Record("copy", size, start);
      const size_t peak = Resident("VmHWM");
      if (a.errors || a.text.empty()) std::exit(1);
      // The peak holds the returned text itself: what it needs beyond it is measured against it.
      CopyMemory()[size] =
          std::max(CopyMemory()[size], static_cast<double>(peak > before ? peak - before : 0) / a.text.size());
      Copies()[size] = std::move(a.text);
      start = WallNow();
      SqliteTabs(path, tabs);
      Record("sqlite3 .mode tabs", size, start);
      fs::remove(tabs);
    }
  }
}

void BM_Paste(benchmark::State& state) {
  MResources::InitResources(1033);
  for (int size : kSizes)
    if (Copies()[size].empty())
      Copies()[size] = Run(ProjectFor(size)->Path(), "copy", List({"<IndexGroups>", "UserTexts.Plant"})).text;
  for (auto _ : state) {
    for (int size : kSizes) {
      state.PauseTiming();
      fixture::ProjectBuilder empty(kLanguages);
      empty.Close();
      fixture::ProjectBuilder bare(kLanguages);
      bare.Close();
      const std::string rows = bare.Path() + ".tsv";
      System("sqlite3 -batch -tabs '" + ProjectFor(size)->Path() + "' 'SELECT * FROM TidxTexts' > '" + rows + "'");
      state.ResumeTiming();
      double start = WallNow();
      Answer a = Run(empty.Path(), "paste", List({vb::Variant(Copies()[size]), "<IndexGroups>", "UserTexts"}));
      Record("paste", size, start);
      if (a.errors) std::exit(1);
      start = WallNow();
      System("sqlite3 -batch '" + bare.Path() + "' '.mode tabs' '.import \"" + rows + "\" TidxTexts'");
      Record("sqlite3 .import", size, start);
      fs::remove(rows);
    }
  }
}

}  // namespace

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto& s = Seconds();
  const int small = kSizes[0], large = kSizes[1];
  struct Pair {
    const char* what;
    const char* bare;
    double target;
  } pairs[] = {{"copy", "sqlite3 .mode tabs", 2.0}, {"paste", "sqlite3 .import", 3.0}};
  for (const Pair& p : pairs) {
    if (!s.count(p.what) || !s.count(p.bare) || s[p.what].size() < 2) continue;
    std::printf("%s: %d texts %.3f s, %s %.3f s, ratio %.2f (target at most %.0f)\n", p.what, large, s[p.what][large],
                p.bare, s[p.bare][large], s[p.what][large] / s[p.bare][large], p.target);
    std::printf("%s: %d texts %.3f s, %d texts %.3f s, ratio %.2f (target at most 2.2)\n", p.what, small,
                s[p.what][small], large, s[p.what][large], s[p.what][large] / s[p.what][small]);
  }
  if (CopyMemory().count(large))
    std::printf("copy: %d texts, peak memory beyond the start %.2f times the returned text (target at most 3)\n", large,
                CopyMemory()[large]);
  benchmark::Shutdown();
  return 0;
}
