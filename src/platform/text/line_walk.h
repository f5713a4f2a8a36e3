#pragma once
// The one walk over a text's characters and lines that every measurer makes.
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace text::detail {

struct LineSpan {
  int64_t widest = 0;  // the sum of the widths of the widest line's characters
  int32_t lines = 1;
};

// Walks UTF-8 text by code point, a malformed sequence being one U+FFFD; lines end at CR LF, LF
// and a lone CR (as SplitLines ends them). `width(char32_t)` gives a character's width.
template <class Width>
LineSpan WidestLine(std::string_view text, Width&& width) {
  LineSpan span;
  int64_t current = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = s[i];
    if (c < 0x80) {
      ++i;
    } else {
      U8_NEXT(s, i, length, c);
      if (c < 0) c = 0xFFFD;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < length && s[i] == '\n') ++i;
      span.widest = std::max(span.widest, current);
      current = 0;
      ++span.lines;
      continue;
    }
    current += width(static_cast<char32_t>(c));
  }
  span.widest = std::max(span.widest, current);
  return span;
}

}  // namespace text::detail
