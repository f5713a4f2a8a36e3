// Throughput of measuring index texts as the text-length check does: many short texts, a few
// fonts, each text measured in the font of the control that shows it. The target is at least
// 200,000 texts per second (items_per_second).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/text/measure.h"
#include "platform/win/stored_text.h"

namespace {

std::vector<std::string> SampleTexts(size_t count) {
  const char* words[] = {"Motor",  "Pumpe", "Ventil", "Störung",     "Temperatur", "überschritten", "Druck",
                         "Niveau", "Tank",  "offen",  "geschlossen", "Alarm",      "quittieren",    "Größe"};
  std::vector<std::string> texts;
  texts.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string t;
    size_t n = 2 + i % 7;
    for (size_t w = 0; w < n; ++w) {
      if (w) t += (i % 11 == 0 && w == n / 2) ? "\r\n" : " ";
      t += words[(i * 7 + w * 3) % (sizeof words / sizeof *words)];
    }
    texts.push_back(std::move(t));
  }
  return texts;
}

std::vector<text::FontSpec> ControlFonts() {
  std::vector<text::FontSpec> fonts;
  for (const char* name : {"Arial", "Times New Roman", "Courier New", "MS Sans Serif"}) {
    text::FontSpec f;
    f.name = name;
    f.size = 8.25 + static_cast<double>(fonts.size()) * 2;
    f.bold = fonts.size() % 2 == 1;
    fonts.push_back(f);
  }
  return fonts;
}

void BM_MeasureTexts(benchmark::State& state) {
  text::FontMeasurer measurer;
  auto texts = SampleTexts(4096);
  auto fonts = ControlFonts();
  size_t i = 0;
  for (auto _ : state) {
    const auto& font = fonts[i % fonts.size()];
    benchmark::DoNotOptimize(measurer.Measure(font, texts[i % texts.size()]));
    ++i;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MeasureTexts);

// The same with the stored form decoded for the font's character set first, as a check of
// Cyrillic texts in a Cyrillic font does.
void BM_MeasureStoredCyrillicTexts(benchmark::State& state) {
  text::FontMeasurer measurer;
  std::vector<std::string> stored;
  for (const auto& t : SampleTexts(1024)) {
    stored.push_back(win::UnicodeToStored("Насос " + t, 1049, win::NoCodePage::KeepText));
  }
  text::FontSpec font;
  font.name = "Arial";
  font.charset = 204;
  size_t i = 0;
  for (auto _ : state) {
    std::string shown = win::StoredTextForCharset(stored[i % stored.size()], font.charset);
    benchmark::DoNotOptimize(measurer.Measure(font, shown));
    ++i;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MeasureStoredCyrillicTexts);

// The first measurement of a font: matching and opening the face.
void BM_FirstMeasureOfAFont(benchmark::State& state) {
  for (auto _ : state) {
    text::FontMeasurer measurer;
    benchmark::DoNotOptimize(measurer.Measure(ControlFonts()[0], "Motor Störung"));
  }
}
BENCHMARK(BM_FirstMeasureOfAFont)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
