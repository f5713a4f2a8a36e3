/*
 * Holds a dynamically typed value in one std::variant, along with the arrays it can contain and
 * the language's loose equality. SafeArray turns a list of indices into one position in a flat
 * vector, and both element access and resizing rest on that layout. Arrays and byte arrays sit
 * behind unique_ptr, so copying a Variant clones them, while an object reference stays shared.
 * SameAs demands equal type and value; operator== sorts both sides into kinds first and lets
 * numbers of different types match. When an object meets a plain value, operator== fetches the
 * default member through ValueOf and compares again.
 */
#include "platform/vb/variant.h"

#include <cmath>

namespace vb {

// ---- SafeArray ----

SafeArray::SafeArray(std::vector<Bound> bounds) : bounds_(std::move(bounds)) {
  // The product starts at 1 so that the counts multiply up, but an array without dimensions holds
  // no element at all. Counts 3 and 4 give 12 Empty elements; one count of 0 makes the whole array
  // empty.
  size_t n = bounds_.empty() ? 0 : 1;
  for (const Bound& b : bounds_) {
    // Must come before the cast, which would turn a negative count into a huge size_t.
    if (b.count < 0) Raise(err::SubscriptOutOfRange);
    n *= static_cast<size_t>(b.count);
  }
  data_.resize(n);
}

// Fills bounds and data together so the count matches the values. Three values with lower 1 get
// upper bound 3; an empty list with lower 0 gets -1.
SafeArray SafeArray::FromList(std::vector<Variant> values, int32_t lower) {
  SafeArray a;
  a.bounds_ = {Bound{lower, static_cast<int32_t>(values.size())}};
  a.data_ = std::move(values);
  return a;
}

int32_t SafeArray::LBound(int dimension) const {
  if (dimension < 1 || dimension > Dimensions()) Raise(err::SubscriptOutOfRange);
  return bounds_[dimension - 1].lower;
}

int32_t SafeArray::UBound(int dimension) const {
  if (dimension < 1 || dimension > Dimensions()) Raise(err::SubscriptOutOfRange);
  return bounds_[dimension - 1].Upper();
}

// Adds up each index's distance from its lower bound times the stride, the product of the counts
// of the dimensions before it. With bounds 1 To 3 and 0 To 1, indices (2, 1) give 1 * 1 + 1 * 3 =
// 4. The number of indices must equal the number of dimensions.
size_t SafeArray::Offset(std::span<const int32_t> indices) const {
  if (indices.size() != bounds_.size()) Raise(err::SubscriptOutOfRange);
  size_t offset = 0;
  size_t stride = 1;
  for (size_t d = 0; d < bounds_.size(); ++d) {
    const Bound& b = bounds_[d];
    // Widened to 64 bits because a large index minus a negative lower bound can exceed int32_t.
    int64_t rel = static_cast<int64_t>(indices[d]) - b.lower;
    if (rel < 0 || rel >= b.count) Raise(err::SubscriptOutOfRange);
    offset += static_cast<size_t>(rel) * stride;
    stride *= static_cast<size_t>(b.count);
  }
  return offset;
}

Variant& SafeArray::At(std::span<const int32_t> indices) { return data_[Offset(indices)]; }
const Variant& SafeArray::At(std::span<const int32_t> indices) const { return data_[Offset(indices)]; }
Variant& SafeArray::At(int32_t i) { return At(std::span<const int32_t>(&i, 1)); }
const Variant& SafeArray::At(int32_t i) const { return At(std::span<const int32_t>(&i, 1)); }
Variant& SafeArray::At(int32_t i, int32_t j) {
  const int32_t idx[2] = {i, j};
  return At(std::span<const int32_t>(idx, 2));
}
const Variant& SafeArray::At(int32_t i, int32_t j) const {
  const int32_t idx[2] = {i, j};
  return At(std::span<const int32_t>(idx, 2));
}

// Existing elements keep their positions because no stride depends on the last count, so the
// vector only grows or shrinks at its end. Bounds 0 To 2 and 0 To 1 hold 6 elements; a new upper
// bound of 3 makes that 3 * 4 = 12, the added ones Empty. An upper bound one below the lower
// leaves zero elements. Growing may reallocate, so references obtained from At do not survive it.
void SafeArray::RedimPreserve(int32_t newUpper) {
  if (bounds_.empty()) {
    bounds_.push_back(Bound{0, 0});
  }
  Bound& last = bounds_.back();
  int32_t newCount = newUpper - last.lower + 1;
  if (newCount < 0) Raise(err::SubscriptOutOfRange);
  size_t inner = 1;
  for (size_t d = 0; d + 1 < bounds_.size(); ++d) inner *= static_cast<size_t>(bounds_[d].count);
  last.count = newCount;
  data_.resize(inner * static_cast<size_t>(newCount));
}

// Lower bounds count too: the same values under 0 To 2 and 1 To 3 are unequal. Elements go through
// SameAs, so an Integer 1 differs from a Long 1.
bool SafeArray::operator==(const SafeArray& other) const {
  if (bounds_.size() != other.bounds_.size()) return false;
  for (size_t d = 0; d < bounds_.size(); ++d) {
    if (bounds_[d].lower != other.bounds_[d].lower || bounds_[d].count != other.bounds_[d].count) return false;
  }
  for (size_t i = 0; i < data_.size(); ++i) {
    if (!data_[i].SameAs(other.data_[i])) return false;
  }
  return true;
}

// ---- Variant ----

Variant::Variant(SafeArray a) : v_(ArrayBox{std::make_unique<SafeArray>(std::move(a))}) {}
Variant::Variant(ByteArray bytes) : v_(BytesBox{std::make_unique<ByteArray>(std::move(bytes))}) {}

Variant::Variant(const Variant& other) { *this = other; }

// The boxes hold a unique_ptr and cannot be copied, so their contents are cloned into new boxes.
// The copy constructor also runs through here, starting from an Empty value.
Variant& Variant::operator=(const Variant& other) {
  if (this == &other) return *this;
  if (const auto* a = std::get_if<ArrayBox>(&other.v_)) {
    v_ = ArrayBox{std::make_unique<SafeArray>(*a->p)};
  } else if (const auto* b = std::get_if<BytesBox>(&other.v_)) {
    v_ = BytesBox{std::make_unique<ByteArray>(*b->p)};
  } else {
    // Every other alternative is copyable; visit to copy it.
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          // The boxes were handled above, but the visitor is still compiled for them; without if
          // constexpr the assignment of a move-only type would not compile.
          if constexpr (!std::is_same_v<T, ArrayBox> && !std::is_same_v<T, BytesBox>) v_ = x;
        },
        other.v_);
  }
  return *this;
}

Variant::~Variant() = default;

// The case numbers are positions in Storage, so reordering or inserting an alternative there means
// changing this switch and the one in TypeName. The two array cases give 0x200C (8204) and 0x2011
// (8209).
VarType Variant::Type() const {
  switch (v_.index()) {
    case 0:
      return VarType::Empty;
    case 1:
      return VarType::Null;
    case 2:
      return VarType::Boolean;
    case 3:
      return VarType::Byte;
    case 4:
      return VarType::Integer;
    case 5:
      return VarType::Long;
    case 6:
      return VarType::Single;
    case 7:
      return VarType::Double;
    case 8:
      return VarType::Currency;
    case 9:
      return VarType::Date;
    case 10:
      return VarType::String;
    case 11:
      return VarType::Object;
    case 12:
      return static_cast<VarType>(static_cast<uint16_t>(VarType::Array) | static_cast<uint16_t>(VarType::Variant));
    case 13:
      return static_cast<VarType>(static_cast<uint16_t>(VarType::Array) | static_cast<uint16_t>(VarType::Byte));
  }
  return VarType::Empty;
}

std::string Variant::TypeName() const {
  switch (v_.index()) {
    case 0:
      return "Empty";
    case 1:
      return "Null";
    case 2:
      return "Boolean";
    case 3:
      return "Byte";
    case 4:
      return "Integer";
    case 5:
      return "Long";
    case 6:
      return "Single";
    case 7:
      return "Double";
    case 8:
      return "Currency";
    case 9:
      return "Date";
    case 10:
      return "String";
    case 11: {
      const ObjectPtr& o = std::get<ObjectPtr>(v_);
      return o ? o->TypeName() : "Nothing";
    }
    case 12:
      return "Variant()";
    case 13:
      return "Byte()";
  }
  return "Empty";
}

bool Variant::IsNothing() const {
  const auto* o = std::get_if<ObjectPtr>(&v_);
  return o && !*o;
}

bool Variant::IsArray() const { return std::holds_alternative<ArrayBox>(v_) || std::holds_alternative<BytesBox>(v_); }
bool Variant::IsByteArray() const { return std::holds_alternative<BytesBox>(v_); }

bool Variant::IsNumberType() const {
  switch (Type()) {
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
      return true;
    default:
      return false;
  }
}

namespace {
// Returns a reference into the storage, not a copy, so what AsString, AsObject or AsArray hand out
// lasts only until the Variant is assigned or destroyed.
template <class T, class S>
const T& Get(const S& s) {
  const T* p = std::get_if<T>(&s);
  if (!p) Raise(err::TypeMismatch);
  return *p;
}
}  // namespace

bool Variant::AsBoolean() const { return Get<bool>(v_); }
uint8_t Variant::AsByte() const { return Get<uint8_t>(v_); }
int16_t Variant::AsInteger() const { return Get<int16_t>(v_); }
int32_t Variant::AsLong() const { return Get<int32_t>(v_); }
float Variant::AsSingle() const { return Get<float>(v_); }
double Variant::AsDouble() const { return Get<double>(v_); }
Currency Variant::AsCurrency() const { return Get<Currency>(v_); }
Date Variant::AsDate() const { return Get<Date>(v_); }
const std::string& Variant::AsString() const { return Get<std::string>(v_); }
const ObjectPtr& Variant::AsObject() const { return Get<ObjectPtr>(v_); }
const SafeArray& Variant::AsArray() const { return *Get<ArrayBox>(v_).p; }
// The cast only removes the const that Get adds; this overload runs on a non-const Variant, so its
// box may be written.
SafeArray& Variant::AsArray() { return *const_cast<ArrayBox&>(Get<ArrayBox>(v_)).p; }
const ByteArray& Variant::AsBytes() const { return *Get<BytesBox>(v_).p; }
ByteArray& Variant::AsBytes() { return *const_cast<BytesBox&>(Get<BytesBox>(v_)).p; }

// Once the indexes agree, the std::get calls on the other side cannot fail. Object references
// compare by pointer here, and an Integer 1 is not the same as a Long 1.
bool Variant::SameAs(const Variant& other) const {
  if (v_.index() != other.v_.index()) return false;
  if (const auto* a = std::get_if<ArrayBox>(&v_)) return *a->p == *std::get<ArrayBox>(other.v_).p;
  if (const auto* b = std::get_if<BytesBox>(&v_)) return *b->p == *std::get<BytesBox>(other.v_).p;
  if (const auto* d = std::get_if<double>(&v_)) {
    double e = std::get<double>(other.v_);
    // NaN is unequal to itself, so two Double NaNs need their own test to count as the same.
    return *d == e || (std::isnan(*d) && std::isnan(e));
  }
  return std::visit(
      [&other](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ArrayBox> || std::is_same_v<T, BytesBox>) {
          // Not reached at run time, but needed because the boxes have no operator== to compile
          // against.
          return false;
        } else {
          return x == std::get<T>(other.v_);
        }
      },
      v_);
}

// ---- The language's "=" ----

namespace {

// Boolean and Date count as Number here, unlike in Variant::IsNumberType.
enum class Kind { Empty, Null, Number, String, Object, Array };

Kind KindOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
      return Kind::Empty;
    case VarType::Null:
      return Kind::Null;
    case VarType::String:
      return Kind::String;
    case VarType::Object:
      return Kind::Object;
    default:
      // Array type codes are or-ed values that match no case above, so they arrive here with the
      // numbers.
      return v.IsArray() ? Kind::Array : Kind::Number;
  }
}

// Whole numbers (Boolean, Byte, Integer, Long) and Currency compare exactly, as scaled integers;
// once a Single, Double or Date takes part, both sides compare as Double, as the original does.
bool IsFloating(const Variant& v) {
  VarType t = v.Type();
  return t == VarType::Single || t == VarType::Double || t == VarType::Date;
}

double DoubleOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Single:
      return v.AsSingle();
    case VarType::Double:
      return v.AsDouble();
    case VarType::Date:
      return v.AsDate().serial;
    case VarType::Currency:
      return static_cast<double>(v.AsCurrency().scaled) / Currency::kScale;
    default:
      break;
  }
  return 0;  // not reached for floating kinds
}

// Brings exact types to Currency's scale: Integer 2 becomes 20000 and equals a Currency of 2, True
// becomes -10000 and equals -1, and Empty becomes 0. Single, Double and Date raise, so callers
// test IsFloating first.
__int128 ScaledOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
      return 0;
    case VarType::Boolean:
      return v.AsBoolean() ? -Currency::kScale : 0;
    case VarType::Byte:
      return static_cast<__int128>(v.AsByte()) * Currency::kScale;
    case VarType::Integer:
      return static_cast<__int128>(v.AsInteger()) * Currency::kScale;
    case VarType::Long:
      return static_cast<__int128>(v.AsLong()) * Currency::kScale;
    case VarType::Currency:
      return v.AsCurrency().scaled;
    default:
      Raise(err::TypeMismatch);
  }
}

// Dividing loses nothing, since the types that reach ScaledOf here yield multiples of 10000.
// Currency takes the other path to keep its decimals: 15000 becomes 1.5.
double AsDoubleForCompare(const Variant& v) {
  return IsFloating(v) || v.Type() == VarType::Currency ? DoubleOf(v)
                                                        : static_cast<double>(ScaledOf(v) / Currency::kScale);
}

}  // namespace

bool operator==(const Variant& a, const Variant& b) {
  Kind ka = KindOf(a);
  Kind kb = KindOf(b);
  // The order of the tests is part of the result: Null comes first, so Null against an array is
  // false instead of raising.
  if (ka == Kind::Null || kb == Kind::Null) return false;
  if (ka == Kind::Array || kb == Kind::Array) Raise(err::TypeMismatch);
  if (ka == Kind::Object || kb == Kind::Object) {
    if (ka == Kind::Object && kb == Kind::Object) return a.AsObject() == b.AsObject();
    const Variant& obj = ka == Kind::Object ? a : b;
    const Variant& other = ka == Kind::Object ? b : a;
    // Must precede ValueOf, which raises for Nothing. Two Nothing references were already found
    // equal above, as equal null pointers.
    if (!obj.AsObject()) return false;
    // Compares again with the default member in place of the object, so a default member that is
    // itself an object is resolved in turn. An object without a default member raises here instead
    // of comparing unequal.
    return ValueOf(obj) == other;
  }
  if (ka == Kind::Empty && kb == Kind::Empty) return true;
  if (ka == Kind::String || kb == Kind::String) {
    if (ka == Kind::String && kb == Kind::String) return a.AsString() == b.AsString();
    // Empty equals ""; a number never equals a string.
    if (ka == Kind::Empty) return b.AsString().empty();
    if (kb == Kind::Empty) return a.AsString().empty();
    return false;
  }
  // A Single is widened, not rounded: 0.1 as Single is about 0.1000000015 and does not equal 0.1
  // as Double, while 0.5 matches in both.
  if (IsFloating(a) || IsFloating(b)) return AsDoubleForCompare(a) == AsDoubleForCompare(b);
  return ScaledOf(a) == ScaledOf(b);
}

// ---- Object ----

Variant Object::GetProperty(std::string_view, std::span<const Variant>) { Raise(err::NoSuchMember); }
void Object::LetProperty(std::string_view, const Variant&, std::span<const Variant>) { Raise(err::NoSuchMember); }
Variant Object::Invoke(std::string_view, std::span<Variant>) { Raise(err::NoSuchMember); }
Variant Object::DefaultValue() const { Raise(err::NoSuchMember); }

// Resolves one level only: a default member that holds an object comes back as that object. A
// plain value is returned as a copy, which clones any array in it.
Variant ValueOf(const Variant& v) {
  if (v.IsObject()) {
    const ObjectPtr& o = v.AsObject();
    if (!o) Raise(err::ObjectVariableNotSet);
    return o->DefaultValue();
  }
  return v;
}

}  // namespace vb
