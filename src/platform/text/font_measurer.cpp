// Real fonts: fontconfig finds the face, FreeType gives its design metrics. Advances are read
// unscaled (no glyph loading) and scaled to whole pixels once per character and font.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/text/line_walk.h"
#include "platform/text/measure.h"

namespace text {
namespace {

// The language a Windows character set stands for, as a hint for fontconfig's match.
const char* LanguageOfCharset(int32_t charset) {
  switch (charset) {
    case 128:
      return "ja";
    case 129:
      return "ko";
    case 134:
      return "zh-cn";
    case 136:
      return "zh-tw";
    case 161:
      return "el";
    case 162:
      return "tr";
    case 163:
      return "vi";
    case 177:
      return "he";
    case 178:
      return "ar";
    case 186:
      return "lt";
    case 204:
      return "ru";
    case 222:
      return "th";
    case 238:
      return "pl";
    default:
      return nullptr;
  }
}

// Adding a half before floor rounds to the nearest pixel: 8.25 points are 11 px, 10 points are
// 13.33 and so 13. Zero and negative sizes give 1; the cap keeps the cast in range.
int32_t PixelSizeOf(double points) {
  double px = std::floor(points * ScreenDpi / 72.0 + 0.5);
  return px < 1 ? 1 : static_cast<int32_t>(std::min(px, 100000.0));
}

// Scaled design units rounded up to whole pixels.
int32_t CeilScaled(long units, int32_t ppem, int32_t upem) {
  // Zero and negative units end here, because adding upem - 1 before dividing rounds up only for
  // positive values. 1854 units at 11 px in a 2048 em: (20394 + 2047) / 2048 = 10.
  if (units <= 0) return 0;
  return static_cast<int32_t>((static_cast<int64_t>(units) * ppem + upem - 1) / upem);
}

// Rounds to the nearest pixel in integers: both sides are doubled so that half an em can be added.
// 1139 units at 11 px in a 2048 em: (25058 + 2048) / 4096 = 6.
int32_t RoundScaled(FT_Fixed units, int32_t ppem, int32_t upem) {
  return static_cast<int32_t>((static_cast<int64_t>(units) * ppem * 2 + upem) / (2 * static_cast<int64_t>(upem)));
}

struct LoadedFace {
  FT_Face face = nullptr;
  int32_t upem = 2048;
};

constexpr char32_t kDenseLimit = 0x800;  // Latin, Greek, Cyrillic, Hebrew, Arabic

// One font at one pixel size with its cached advances. It owns pattern and fallbacks, so a copy
// would release them twice; primary is borrowed from Impl::faces.
struct SizedFont {
  LoadedFace* primary = nullptr;
  FcPattern* pattern = nullptr;    // the request, for the fallback list
  FcFontSet* fallbacks = nullptr;  // sorted candidates, read when a character is missing
  bool fallbacksRead = false;
  bool embolden = false;
  int32_t ppem = 1;
  int32_t lineHeight = 1;
  std::string family;
  std::string style;
  // -1 marks a character not measured yet, so that a real advance of 0 is still taken from the
  // cache.
  std::vector<int32_t> dense = std::vector<int32_t>(kDenseLimit, -1);
  std::unordered_map<char32_t, int32_t> sparse;

  SizedFont() = default;
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;
  ~SizedFont() {
    if (fallbacks) FcFontSetDestroy(fallbacks);
    if (pattern) FcPatternDestroy(pattern);
  }
};

// Specs that measure alike share one key: pixels replace points, the effective weight replaces
// bold, and underline and strikethrough are left out. Bold Arial at 8.25 points with charset 0
// gives "arial", a NUL, then "11/700/r/0".
std::string CacheKey(const FontSpec& font) {
  std::string key;
  key.reserve(font.name.size() + 24);
  for (char c : font.name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  key += '\0';
  key += std::to_string(PixelSizeOf(font.size));
  key += '/';
  key += std::to_string(font.EffectiveWeight());
  key += font.italic ? "/i/" : "/r/";
  key += std::to_string(font.charset);
  return key;
}

// Fontconfig's configuration lives until the library is unloaded, then it is released (a leak
// checker would report it otherwise). Every measurer is made after this, so goes before it.
void InitFontconfig() {
  struct Lifetime {
    Lifetime() { FcInit(); }
    ~Lifetime() { FcFini(); }
  };
  static Lifetime lifetime;
}

}  // namespace

// Both maps hold unique_ptr, so the raw pointers in SizedFont::primary and last stay valid while
// the maps grow.
struct FontMeasurer::Impl {
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<LoadedFace>> faces;
  std::unordered_map<std::string, std::unique_ptr<SizedFont>> fonts;
  FontSpec lastSpec;
  SizedFont* last = nullptr;

  Impl() {
    InitFontconfig();
    FT_Init_FreeType(&library);
  }

  // Fonts go first because they point into faces, and faces go before the library, since
  // FT_Done_FreeType releases the faces still open and a later FT_Done_Face would touch freed
  // memory.
  ~Impl() {
    fonts.clear();
    for (auto& [key, face] : faces) {
      if (face->face) FT_Done_Face(face->face);
    }
    if (library) FT_Done_FreeType(library);
  }

  // Opens each file and index once, so fonts of different sizes share a face. A failure is stored
  // too, with a null face, and the file is not tried again.
  LoadedFace* Face(const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();
    auto loaded = std::make_unique<LoadedFace>();
    if (library && FT_New_Face(library, file.c_str(), index, &loaded->face) == 0) {
      // upem is a divisor when scaling, so a face that reports 0 units per em gets 2048 instead.
      loaded->upem = loaded->face->units_per_EM > 0 ? loaded->face->units_per_EM : 2048;
    } else {
      loaded->face = nullptr;
    }
    return faces.emplace(key, std::move(loaded)).first->second.get();
  }

  // A call with the same spec as the last one skips building the key. Otherwise the key decides,
  // and a spec that differs only in underline finds the font already open.
  SizedFont& Font(const FontSpec& spec) {
    if (last && spec == lastSpec) return *last;
    std::string key = CacheKey(spec);
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, Open(spec)).first;
    last = it->second.get();
    lastSpec = spec;
    return *last;
  }

  // Never returns null: without a match primary stays null, and the line height and advances are
  // then derived from ppem alone.
  std::unique_ptr<SizedFont> Open(const FontSpec& spec) {
    auto font = std::make_unique<SizedFont>();
    font->ppem = PixelSizeOf(spec.size);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(spec.name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(spec.EffectiveWeight(), 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, spec.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, font->ppem);
    if (const char* lang = LanguageOfCharset(spec.charset)) {
      FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    }
    // Both substitutions must come before FcFontMatch: the first applies the configuration's
    // rules, the second fills in values still absent. The finished pattern is kept because Glyph
    // sorts the fallbacks by it.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    font->pattern = pattern;

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
      // The strings read here belong to match, so they are copied before it is destroyed.
      FcChar8* file = nullptr;
      int index = 0;
      FcChar8* family = nullptr;
      FcChar8* style = nullptr;
      FcBool embolden = FcFalse;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        font->primary = Face(reinterpret_cast<const char*>(file), index);
      }
      if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
        font->family = reinterpret_cast<const char*>(family);
      }
      if (FcPatternGetString(match, FC_STYLE, 0, &style) == FcResultMatch) {
        font->style = reinterpret_cast<const char*>(style);
      }
      if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) font->embolden = embolden;
      FcPatternDestroy(match);
    }
    font->lineHeight = LineHeight(*font);
    return font;
  }

  // Ascent and descent are rounded up separately: 1900 and 440 units at 12 px in a 2048 em give 12
  // + 3 = 15, where the sum rounded once would give 14.
  static int32_t LineHeight(const SizedFont& font) {
    if (!font.primary || !font.primary->face) return font.ppem;
    FT_Face face = font.primary->face;
    int32_t upem = font.primary->upem;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int32_t height = 0;
    // FreeType marks an absent OS/2 table with version 0xFFFF. That, or Windows metrics of zero,
    // leads to the face's own ascender and descender; the descender is negative below the
    // baseline, hence the minus sign.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      height = CeilScaled(os2->usWinAscent, font.ppem, upem) + CeilScaled(os2->usWinDescent, font.ppem, upem);
    } else {
      height = CeilScaled(face->ascender, font.ppem, upem) + CeilScaled(-face->descender, font.ppem, upem);
    }
    return std::max(height, 1);
  }

  // The face that has the character and its glyph index; the primary face's missing glyph when
  // no candidate has it.
  std::pair<LoadedFace*, FT_UInt> Glyph(SizedFont& font, char32_t c) {
    if (font.primary && font.primary->face) {
      if (FT_UInt gid = FT_Get_Char_Index(font.primary->face, c)) return {font.primary, gid};
    }
    // The sort is costly, so it waits for the first missing character. The flag is set beforehand,
    // so a sort that yields nothing is not repeated.
    if (!font.fallbacksRead) {
      font.fallbacksRead = true;
      FcResult result = FcResultNoMatch;
      font.fallbacks = FcFontSort(nullptr, font.pattern, FcTrue, nullptr, &result);
    }
    if (font.fallbacks) {
      for (int i = 0; i < font.fallbacks->nfont; ++i) {
        FcPattern* candidate = font.fallbacks->fonts[i];
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        // Fontconfig's character set is checked first so that only files likely to help are
        // opened; the face itself then confirms with a non-zero glyph index.
        if (!FcCharSetHasChar(charset, c)) continue;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
        LoadedFace* face = Face(reinterpret_cast<const char*>(file), index);
        if (!face->face) continue;
        if (FT_UInt gid = FT_Get_Char_Index(face->face, c)) return {face, gid};
      }
    }
    return {font.primary, 0};
  }

  // Without a usable face or advance, half the pixel size serves: 5 at 11 px. Units scale by the
  // em of the face that supplied the glyph, while the embolden pixel follows the primary match.
  int32_t ComputeAdvance(SizedFont& font, char32_t c) {
    auto [face, gid] = Glyph(font, c);
    if (!face || !face->face) return font.ppem / 2;
    FT_Fixed units = 0;
    if (FT_Get_Advance(face->face, gid, FT_LOAD_NO_SCALE, &units) != 0) return font.ppem / 2;
    return RoundScaled(units, font.ppem, face->upem) + (font.embolden ? 1 : 0);
  }

  int32_t Advance(SizedFont& font, char32_t c) {
    if (c < kDenseLimit) {
      int32_t& slot = font.dense[c];
      if (slot < 0) slot = ComputeAdvance(font, c);
      return slot;
    }
    auto it = font.sparse.find(c);
    if (it != font.sparse.end()) return it->second;
    int32_t advance = ComputeAdvance(font, c);
    font.sparse.emplace(c, advance);
    return advance;
  }
};

FontMeasurer::FontMeasurer() : impl_(std::make_unique<Impl>()) {}
FontMeasurer::~FontMeasurer() = default;

// A widest line of 40 px and two lines of 13 px give 600 by 390 twips. Both products are formed in
// 64 bits and capped at INT32_MAX, so large results do not wrap negative.
TextExtent FontMeasurer::Measure(const FontSpec& spec, std::string_view text) {
  SizedFont& font = impl_->Font(spec);
  detail::LineSpan span = detail::WidestLine(text, [&](char32_t c) { return impl_->Advance(font, c); });
  int64_t width = span.widest * TwipsPerPixel;
  int64_t height = static_cast<int64_t>(span.lines) * font.lineHeight * TwipsPerPixel;
  return {static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)),
          static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX))};
}

std::string FontMeasurer::MatchedFamily(const FontSpec& font) { return impl_->Font(font).family; }
// An empty result means the sizes hold: the matched family is the wanted one, ignoring ASCII case,
// or the pair is listed. Arial measured in Liberation Sans gives "", but in DejaVu Sans it gives
// "DejaVu Sans".
std::string FontMeasurer::StandIn(const FontSpec& font) {
  // Families whose metrics match the fonts they replace: measuring in them is exact.
  static constexpr std::pair<std::string_view, std::string_view> kMetricCompatible[] = {
      {"arial", "liberation sans"},
      {"helvetica", "liberation sans"},
      {"times new roman", "liberation serif"},
      {"times", "liberation serif"},
      {"courier new", "liberation mono"},
      {"courier", "liberation mono"},
      {"arial narrow", "liberation sans narrow"}};
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  const std::string family = MatchedFamily(font);
  const std::string wanted = lower(font.name), got = lower(family);
  if (wanted == got) return {};
  for (auto [name, standIn] : kMetricCompatible)
    if (wanted == name && got == standIn) return {};
  return family;
}

std::string FontMeasurer::MatchedStyle(const FontSpec& font) { return impl_->Font(font).style; }
int32_t FontMeasurer::PixelSize(const FontSpec& font) { return impl_->Font(font).ppem; }
int32_t FontMeasurer::LineHeightPixels(const FontSpec& font) { return impl_->Font(font).lineHeight; }

}  // namespace text
