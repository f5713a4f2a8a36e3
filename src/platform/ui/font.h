#pragma once
// The font of a widget or a grid style: a plain value (Font) and its dispatch object (FontObject),
// which settings paths such as Item("tdbI").Font.Name reach by name.
//
// Rules callers rely on:
// - Member names: Name, Size, Bold, Italic, Underline, Strikethrough, Charset, Weight, compared
//   without regard to case; an unknown member raises 438.
// - Size is a Currency value (four decimals), as the original's font object keeps it; it accepts any
//   number and raises 380 (invalid property value) for a size not above 0.
// - Bold and Weight move together: Bold True sets Weight 700, False 400; a Weight of 550 or more
//   reads as Bold. Charset and Weight are 16-bit.
// - Assigning a font object to another font property copies the values (fonts are not shared
//   between a style and the language that supplied the font).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/vb/variant.h"

namespace ui {

struct Font {
  std::string name = "Arial";
  vb::Currency size{8 * vb::Currency::kScale};
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  int16_t charset = 0;
  int16_t weight = 400;

  bool Bold() const { return weight >= 550; }
  void SetBold(bool bold) { weight = bold ? 700 : 400; }
  double SizePoints() const { return size.ToDouble(); }
  bool operator==(const Font&) const = default;
};

class FontObject : public vb::Object {
 public:
  FontObject() = default;
  explicit FontObject(Font font) : font_(std::move(font)) {}

  const Font& Value() const { return font_; }
  Font& Value() { return font_; }
  void Set(const Font& font) { font_ = font; }

  std::string TypeName() const override { return "StdFont"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  // The default member is the name.
  vb::Variant DefaultValue() const override { return font_.name; }

 private:
  Font font_;
};

using FontPtr = std::shared_ptr<FontObject>;

// The font of a value that is a font object (FontObject); 13 (type mismatch) for anything else.
Font FontFromVariant(const vb::Variant& v);

}  // namespace ui
