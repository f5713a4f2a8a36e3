// Keyed collection at the sizes the name sets and parameter tables reach.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/vb/collection.h"
#include "platform/vb/conversions.h"

namespace {

std::vector<std::string> Keys(int64_t n) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) keys.push_back("Motor" + std::to_string(i));
  return keys;
}

// The collection is built anew in each iteration, so the time covers its construction, every keyed
// Add and its destruction. The keys are made once, outside the loop.
void BM_AddWithKeys(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  for (auto _ : state) {
    vb::Collection<int32_t> c;
    for (size_t i = 0; i < keys.size(); ++i) c.Add(static_cast<int32_t>(i), keys[i]);
    benchmark::DoNotOptimize(c.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddWithKeys)->Arg(1000)->Arg(100000);

// The keys go in as "Motor0" and are looked up as "MOTOR0", so each lookup has to match across
// case. Upper-casing happens before the timed loop and is not part of the result.
void BM_LookUpByKeyOtherCase(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  vb::Collection<int32_t> c;
  for (size_t i = 0; i < keys.size(); ++i) c.Add(static_cast<int32_t>(i), keys[i]);
  std::vector<std::string> upper;
  for (const auto& k : keys) upper.push_back(vb::UCase(k));
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& k : upper) sum += c.Item(k);
    benchmark::DoNotOptimize(sum);
  }
  // One iteration handles range(0) keys, so items per second compares directly between 1,000 and
  // 100,000 keys.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LookUpByKeyOtherCase)->Arg(1000)->Arg(100000);

void BM_WalkPositionsThenRemoveFirst(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  for (auto _ : state) {
    // Filling is kept out of the timing; only the walk by position, which counts from 1, and the
    // emptying from the front are measured.
    state.PauseTiming();
    vb::Collection<int32_t> c;
    for (size_t i = 0; i < keys.size(); ++i) c.Add(static_cast<int32_t>(i), keys[i]);
    state.ResumeTiming();
    int64_t sum = 0;
    for (int32_t i = 1; i <= c.Count(); ++i) sum += c.Item(i);
    while (c.Count() > 0) c.Remove(1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkPositionsThenRemoveFirst)->Arg(100000);

void BM_ValAndStr(benchmark::State& state) {
  for (auto _ : state) {
    // The input has leading blanks, an exponent and trailing letters; Val reads 123456.78 and
    // stops at the x.
    double v = vb::Val("  1234.5678E2xyz");
    benchmark::DoNotOptimize(vb::Str(vb::Variant(v)));
  }
}
BENCHMARK(BM_ValAndStr);

}  // namespace

BENCHMARK_MAIN();
