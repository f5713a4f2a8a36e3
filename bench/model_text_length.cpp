// The text-length check with real fonts on a project of 100,000 texts in 4 languages with 50,000
// control links, and on one twice that size. Targets: at least 200,000 measured texts per second,
// and twice the texts in at most 2.2 times the time (both printed at the end).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "frame/mresources.h"
#include "model/cdb_languages.h"
#include "model/ftext_test.h"
#include "model/mtext_length.h"
#include "platform/db/data_environment.h"
#include "platform/win/stored_text.h"
#include "support/project_fixture.h"

namespace {

constexpr int kLanguages = 4;

double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// `texts` texts, every second one linked to one of 500 controls whose font classes give each
// language its own font (Arial, Times New Roman, Courier New, and a Cyrillic Arial).
fixture::ProjectBuilder& ProjectFor(int texts) {
  static std::map<int, std::unique_ptr<fixture::ProjectBuilder>> projects;
  auto& p = projects[texts];
  if (p) return *p;
  p = std::make_unique<fixture::ProjectBuilder>(std::vector<int32_t>{1031, 1033, 1036, 1049});
  fixture::ProjectBuilder::Batch batch(*p);
  int32_t arial = p->Font("Arial", {.fontName = "Arial", .size = 10});
  int32_t times = p->Font("Times", {.fontName = "Times New Roman", .size = 12});
  int32_t courier = p->Font("Courier", {.fontName = "Courier New", .size = 9});
  int32_t cyrillic = p->Font("Cyrillic", {.fontName = "Arial", .size = 10, .charSet = 204});
  int32_t fc = p->FontClass("All", {{1031, arial}, {1033, times}, {1036, courier}, {1049, cyrillic}});
  int32_t form = p->Form("Main");
  std::vector<int32_t> controls;
  for (int c = 0; c < 500; ++c)
    controls.push_back(
        p->Control(form, "C" + std::to_string(c), {.width = 1500 + 10 * c, .height = 300, .fontClassID = fc}));
  int32_t group = 0;
  const std::string russian = win::UnicodeToStored("\xD0\x94\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5 ",
                                                   1049, win::NoCodePage::KeepText);
  for (int i = 0; i < texts; ++i) {
    if (i % 1000 == 0) group = p->Group("G" + std::to_string(i / 1000));
    // Texts of the same lengths at every size, so both sizes have the same share of misfits.
    std::string n = std::to_string(i % 1000);
    int32_t t = p->Text(group, "T" + std::to_string(i),
                        {{1031, "Motor " + n + " Störung"},
                         {1033, "Motor " + n + " fault"},
                         {1036, "Défaut moteur " + n},
                         {1049, russian + n}});
    if (i % 2 == 0) p->Link(t, controls[static_cast<size_t>(i / 2) % controls.size()]);
  }
  return *p;
}

std::map<int, double>& Seconds() {
  static std::map<int, double> s;
  return s;
}

constexpr int kSizes[] = {100000, 200000};

struct Open {
  explicit Open(fixture::ProjectBuilder& p) {
    p.Close();
    de->Open(p.ConnectionString());
    langs.Init(de->rsIdxTexts(), de->rsTLanguages(), p.Path());
  }
  ~Open() { de->Close(); }
  db::DataEnvironmentPtr de = db::DataEnvironment::Create();
  CDBLanguages langs;
};

// Both sizes in every iteration, one after the other, so a busy machine slows both alike.
void BM_TextLengthCheck(benchmark::State& state) {
  MResources::InitResources(1033);
  std::map<int, std::unique_ptr<Open>> projects;
  for (int size : kSizes) projects[size] = std::make_unique<Open>(ProjectFor(size));
  for (auto _ : state) {
    for (int size : kSizes) {
      Open& o = *projects[size];
      const double start = CpuNow();
      MTextLength::CheckTextLengths(*o.de, o.langs);
      const double seconds = CpuNow() - start;
      auto it = Seconds().find(size);
      if (it == Seconds().end() || seconds < it->second) Seconds()[size] = seconds;
    }
  }
  int64_t measured = 0;
  for (int size : kSizes) measured += static_cast<int64_t>(size / 2) * kLanguages;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * measured);
  FTextTest::ResetDefault();
}

}  // namespace

BENCHMARK(BM_TextLengthCheck)->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [texts, seconds] : Seconds()) {
    const double measured = static_cast<double>(texts / 2) * kLanguages;
    std::printf(
        "text-length check: %d texts, %d links, %.0f measurements in %.3f s CPU: %.0f per second "
        "(target at least 200000)\n",
        texts, texts / 2, measured, seconds, measured / seconds);
  }
  if (Seconds().size() == 2)
    std::printf("text-length check: twice the texts, ratio %.2f (target at most 2.2)\n",
                Seconds().rbegin()->second / Seconds().begin()->second);
  benchmark::Shutdown();
  return 0;
}
