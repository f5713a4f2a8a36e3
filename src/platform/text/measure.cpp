#include "platform/text/measure.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace text {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

TextExtent FixedMeasurer::Measure(const FontSpec&, std::string_view text) {
  int32_t lines = 1;
  int32_t widest = 0;
  int32_t current = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < length && s[i] == '\n') ++i;
      widest = std::max(widest, current);
      current = 0;
      ++lines;
      continue;
    }
    ++current;
  }
  widest = std::max(widest, current);
  return {widest * charWidth_, lines * lineHeight_};
}

namespace {

thread_local std::shared_ptr<Measurer> tInjected;
thread_local std::unique_ptr<FontMeasurer> tFonts;

}  // namespace

Measurer& CurrentMeasurer() {
  if (tInjected) return *tInjected;
  if (!tFonts) tFonts = std::make_unique<FontMeasurer>();
  return *tFonts;
}

void SetMeasurer(std::shared_ptr<Measurer> measurer) { tInjected = std::move(measurer); }

MeasurerScope::MeasurerScope(std::shared_ptr<Measurer> measurer) : previous_(tInjected) {
  tInjected = std::move(measurer);
}

MeasurerScope::~MeasurerScope() { tInjected = std::move(previous_); }

}  // namespace text
