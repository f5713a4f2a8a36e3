/*
 * Splits text into lines, measures it with fixed sizes and keeps each thread's current measurer:
 * the injected one, or else a FontMeasurer made on first use.
 */
#include "platform/text/measure.h"

#include "platform/text/line_walk.h"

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
  // A width of 1 each makes widest a character count: "ab", LF, "cde" gives 3 characters and 2
  // lines, so 300 by 400 at the default sizes.
  detail::LineSpan span = detail::WidestLine(text, [](char32_t) { return 1; });
  return {static_cast<int32_t>(span.widest * charWidth_), span.lines * lineHeight_};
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

// Nested scopes must end in reverse order, as each puts back the measurer it found.
MeasurerScope::MeasurerScope(std::shared_ptr<Measurer> measurer) : previous_(tInjected) {
  tInjected = std::move(measurer);
}

MeasurerScope::~MeasurerScope() { tInjected = std::move(previous_); }

}  // namespace text
