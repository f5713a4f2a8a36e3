// Definition text in both directions: records of 10 fields (texts with awkward characters,
// whole numbers, doubles, Booleans) written with ArrayToString and read back with
// DefinitionFromCSVToArray. Targets: at least 50 MB of text per second (bytes_per_second) and
// linear growth (the 100,000-record run takes at most 2.2 times the 50,000-record run).
#include <benchmark/benchmark.h>

#include <string>

#include "commands/global_im_export.h"

namespace {

// MakeSample prepares everything before the clock runs: a list of fields, a two-dimensional array
// with the field as first index and the record as second, and the text made from both. The write
// benchmark turns the array into text again in each iteration, and the read benchmark parses the
// text kept in the sample. Both base their byte rate on the size of that same text, so the two
// rates can be compared.
struct Sample {
  CDBFields fields;
  vb::Variant table;
  std::string text;
};

Sample MakeSample(int32_t records) {
  Sample s;
  const std::pair<const char*, int32_t> defs[] = {
      {"FullName", 202},        {"TidxTexts.Name", 202},  {"TidxTexts.Type", 3},
      {"TidxTexts.L1031", 202}, {"TidxTexts.L1033", 202}, {"TidxTexts.L1049", 202},
      {"TidxTexts.Size", 5},    {"TidxTexts.Flag", 11},   {"TidxTexts.Description", 202},
      {"TidxTexts.Count", 2},
  };
  int32_t index = 0;
  for (auto [name, type] : defs) {
    auto f = std::make_shared<CDBField>();
    f->Name = name;
    f->DataType = type;
    // DBColIndex follows the order of defs, and the array below is filled in that same order.
    // TidxTexts.Size, for example, gets 6 and its values go to a.At(6, j), so a new field needs an
    // entry, a larger first bound and a value at the matching index.
    f->DBColIndex = index++;
    s.fields.Add(f);
  }
  vb::SafeArray a({vb::Bound{0, 10}, vb::Bound{0, records}});
  for (int32_t j = 0; j < records; ++j) {
    std::string n = std::to_string(j);
    a.At(0, j) = vb::Variant("Alarms.Motors.Text" + n);
    a.At(1, j) = vb::Variant("Text" + n);
    a.At(2, j) = vb::Variant(j % 7);
    a.At(3, j) = vb::Variant("Motor " + n + " Störung quittieren");
    // Every tenth record carries quotes and a tab, so record 20 gives Motor "20", a tab and fault.
    a.At(4, j) = vb::Variant(j % 10 == 0 ? "Motor \"" + n + "\"\tfault" : "Motor " + n + " fault acknowledge");
    a.At(5, j) = vb::Variant("Двигатель " + n);
    a.At(6, j) = vb::Variant(j * 0.25);
    a.At(7, j) = vb::Variant(j % 2 == 0);
    a.At(8, j) = j % 3 == 0 ? vb::Variant(vb::Null) : vb::Variant(" leading blank " + n);
    // The remainder keeps the value within 16 bits, which the record number itself would exceed
    // from 32,768 on.
    a.At(9, j) = vb::Variant(static_cast<int16_t>(j % 1000));
  }
  s.table = std::move(a);
  CGlobalImExport cGl;
  // The heading line carries the section name that the read benchmark asks for, so the two must
  // stay equal.
  s.text = "<IndexTexts>\r\n" + cGl.ArrayToString(s.table, s.fields, vb::Null);
  return s;
}

void BM_WriteDefinitionText(benchmark::State& state) {
  Sample s = MakeSample(static_cast<int32_t>(state.range(0)));
  CGlobalImExport cGl;
  for (auto _ : state) {
    std::string out = cGl.ArrayToString(s.table, s.fields, vb::Null);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.text.size()));
  state.counters["records"] = static_cast<double>(state.range(0));
}

void BM_ReadDefinitionText(benchmark::State& state) {
  Sample s = MakeSample(static_cast<int32_t>(state.range(0)));
  CGlobalImExport cGl;
  for (auto _ : state) {
    vb::Variant records = cGl.DefinitionFromCSVToArray(std::string_view("IndexTexts"), std::string_view(s.text));
    benchmark::DoNotOptimize(records);
    // Releasing the records is the caller's work, not the reader's.
    state.PauseTiming();
    // Emptied here because the destructor at the end of the loop body would run after the clock
    // has been started again.
    records = vb::Variant();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.text.size()));
  state.counters["records"] = static_cast<double>(state.range(0));
}

}  // namespace

// Each size is twice the one before, so linear growth shows as a doubled time from one line to the
// next.
BENCHMARK(BM_WriteDefinitionText)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDefinitionText)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
