#pragma once
// Measuring text in a font: the width of its widest line and the height of all its lines, in
// twips of a 96 dpi screen (15 twips per pixel).
//
// Rules this layer guarantees:
// - Lines end at CR LF, at LF and at a lone CR; a text ending in a line break has an empty last
//   line. The empty text is one empty line: width 0, the height of one line.
// - Width: each character's advance in whole pixels at the font's pixel size (points * 96 / 72,
//   rounded, at least 1), summed without kerning; a synthetic bold adds one pixel per character,
//   as the screen's font engine does. Height: the number of lines times the face's line height
//   (its Windows ascent plus descent, each rounded up to whole pixels).
// - Fonts are found by name through fontconfig, so a font that is not installed falls back the
//   way fontconfig matches it: "Arial" -> Liberation Sans, "Times New Roman" -> Liberation Serif,
//   "Courier New" -> Liberation Mono, an unknown name -> DejaVu Sans. Weight (0: from bold, 700
//   or 400), italic and the character set's language take part in the match; underline and
//   strike-through do not change the size. A character the face lacks is measured in the first
//   fallback font that has it, else as the face's missing-glyph box.
// - StandIn names the family a font is measured in when that font is not installed and no
//   metric-compatible family stands in for it ("" when the sizes are the font's own): the
//   Liberation families serve Arial, Helvetica, Times New Roman, Times, Courier New and Courier.
//   A measurer without real fonts never names one.
// - Faces and per-character advances are cached in the measurer; a measurer belongs to one thread.
// - CurrentMeasurer is the thread's measurer: real fonts unless a test put another one in place
//   (SetMeasurer, MeasurerScope).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace text {

inline constexpr int32_t ScreenDpi = 96;
inline constexpr int32_t TwipsPerPixel = 15;

struct FontSpec {
  std::string name = "MS Sans Serif";
  double size = 8.25;  // points
  bool bold = false;
  int32_t weight = 0;  // 100-1000; 0 takes the weight from bold
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  int32_t charset = 0;  // Windows character set

  int32_t EffectiveWeight() const { return weight > 0 ? weight : (bold ? 700 : 400); }
  bool operator==(const FontSpec&) const = default;
};

struct TextExtent {
  int32_t width = 0;   // twips
  int32_t height = 0;  // twips
  bool operator==(const TextExtent&) const = default;
};

// The lines of a text (see the rules above).
std::vector<std::string_view> SplitLines(std::string_view text);

class Measurer {
 public:
  virtual ~Measurer() = default;
  virtual TextExtent Measure(const FontSpec& font, std::string_view text) = 0;
  // The family measured in place of a font that is not installed ("" when none is needed).
  virtual std::string StandIn(const FontSpec& font) { return {}; }
  int32_t TextWidth(const FontSpec& font, std::string_view text) { return Measure(font, text).width; }
  int32_t TextHeight(const FontSpec& font, std::string_view text) { return Measure(font, text).height; }
};

// Every character (code point) charWidth twips wide, every line lineHeight twips high,
// whatever the font.
class FixedMeasurer : public Measurer {
 public:
  explicit FixedMeasurer(int32_t charWidth = 100, int32_t lineHeight = 200)
      : charWidth_(charWidth), lineHeight_(lineHeight) {}
  TextExtent Measure(const FontSpec& font, std::string_view text) override;

 private:
  int32_t charWidth_;
  int32_t lineHeight_;
};

// Real fonts through fontconfig and FreeType.
class FontMeasurer : public Measurer {
 public:
  FontMeasurer();
  ~FontMeasurer() override;
  FontMeasurer(const FontMeasurer&) = delete;
  FontMeasurer& operator=(const FontMeasurer&) = delete;

  TextExtent Measure(const FontSpec& font, std::string_view text) override;
  std::string StandIn(const FontSpec& font) override;

  // The family and style fontconfig chose for the font ("Liberation Sans", "Bold").
  std::string MatchedFamily(const FontSpec& font);
  std::string MatchedStyle(const FontSpec& font);
  // Pixel size and line height in pixels of the font.
  int32_t PixelSize(const FontSpec& font);
  int32_t LineHeightPixels(const FontSpec& font);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The thread's measurer.
Measurer& CurrentMeasurer();
// Puts a measurer in place for this thread; nullptr returns to real fonts.
void SetMeasurer(std::shared_ptr<Measurer> measurer);

class MeasurerScope {
 public:
  explicit MeasurerScope(std::shared_ptr<Measurer> measurer);
  ~MeasurerScope();
  MeasurerScope(const MeasurerScope&) = delete;
  MeasurerScope& operator=(const MeasurerScope&) = delete;

 private:
  std::shared_ptr<Measurer> previous_;
};

}  // namespace text
