// Unique-name lookups in a large scope. Membership is a keyed lookup, so a test costs the same with
// 100 or 100,000 names in the set (compare the two times of BM_TestName); a copy name costs one
// lookup per taken candidate (BM_CopyName grows with the number of existing copies only).
#include <benchmark/benchmark.h>

#include <string>

#include "frame/mresources.h"
#include "model/cdouble_names.h"

namespace {

void BM_TestName(benchmark::State& state) {
  CDoubleNames names;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) names.AddName("Text" + std::to_string(i));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(names.TestName("TEXT" + std::to_string(i++ % (2 * n))));
  }
}
BENCHMARK(BM_TestName)->Arg(100)->Arg(100000);

void BM_CopyName(benchmark::State& state) {
  MResources::InitResources(1033);
  CDoubleNames names;
  for (int i = 0; i < 100000; ++i) names.AddName("Text" + std::to_string(i));
  names.AddName("Motor");
  names.AddName("CopyOfMotor");
  const int copies = static_cast<int>(state.range(0));
  for (int k = 2; k < copies + 2; ++k) names.AddName("Copy(" + std::to_string(k) + ")OfMotor");
  for (auto _ : state) benchmark::DoNotOptimize(names.CopyName("Motor"));
  MResources::Reset();
}
BENCHMARK(BM_CopyName)->Arg(0)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
