/*
 * Exposes a font's values by member name, so a caller holding only a generic object can read and
 * write them. Reads and writes go straight to the Font held in the FontObject, and a name matching
 * none of its members falls through to vb::Object. FontFromVariant goes the other way and takes a
 * plain Font copy out of a value.
 */
#include "platform/ui/font.h"

#include <cmath>

#include "platform/ui/widget.h"

namespace ui {

vb::Variant FontObject::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Name")) return font_.name;
  if (SameName(name, "Size")) return font_.size;
  if (SameName(name, "Bold")) return font_.Bold();
  if (SameName(name, "Italic")) return font_.italic;
  if (SameName(name, "Underline")) return font_.underline;
  if (SameName(name, "Strikethrough")) return font_.strikethrough;
  if (SameName(name, "Charset")) return font_.charset;
  if (SameName(name, "Weight")) return font_.weight;
  return vb::Object::GetProperty(name, args);
}

void FontObject::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Name")) {
    font_.name = ToText(value);
  } else if (SameName(name, "Size")) {
    double d = ToDouble(value);
    // Written as a negated comparison so that NaN is refused too; the upper bound also keeps the
    // scaled value well inside int64_t.
    if (!(d > 0) || d > 2048) vb::Raise(380, "Invalid property value");
    font_.size = vb::Currency{static_cast<int64_t>(std::llround(d * vb::Currency::kScale))};
  } else if (SameName(name, "Bold")) {
    font_.SetBold(ToBool(value));
  } else if (SameName(name, "Italic")) {
    font_.italic = ToBool(value);
  } else if (SameName(name, "Underline")) {
    font_.underline = ToBool(value);
  } else if (SameName(name, "Strikethrough")) {
    font_.strikethrough = ToBool(value);
  } else if (SameName(name, "Charset")) {
    int32_t c = ToLong(value);
    // Checked before the cast, which would otherwise turn 40000 into -25536.
    if (c < -32768 || c > 32767) vb::Raise(vb::err::Overflow);
    font_.charset = static_cast<int16_t>(c);
  } else if (SameName(name, "Weight")) {
    int32_t w = ToLong(value);
    if (w < 0 || w > 1000) vb::Raise(380, "Invalid property value");
    font_.weight = static_cast<int16_t>(w);
  } else {
    vb::Object::LetProperty(name, value, args);
  }
}

Font FontFromVariant(const vb::Variant& v) {
  if (!v.IsObject()) vb::Raise(vb::err::TypeMismatch);
  auto f = std::dynamic_pointer_cast<FontObject>(v.AsObject());
  // Null here means either an empty reference or an object of another class.
  if (!f) vb::Raise(vb::err::TypeMismatch);
  return f->Value();
}

}  // namespace ui
