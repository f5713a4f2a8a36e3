#pragma once
// Variant: the dynamically typed value of the original language.
//
// Rules callers rely on:
// - Value semantics: copying a Variant copies its array; objects are shared (shared_ptr).
// - Empty is the default; Null and Nothing (an object reference to no object) are distinct.
// - Typed accessors (AsString, AsLong, ...) do not convert: a value of another type raises
//   type mismatch (13). Converting functions (CStr, CLng, ...) live in conversions.h.
// - Arrays carry their lower bounds, one or two (or more) dimensions; element access checks the
//   bounds and raises subscript out of range (9).
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/vb/error.h"

namespace vb {

enum class VarType : uint16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Boolean = 11,
  Variant = 12,
  Byte = 17,
  Array = 0x2000,  // or-ed with the element type: Variant arrays are Array|Variant, byte arrays Array|Byte
};

// Scaled 64-bit integer with four decimals.
struct Currency {
  static constexpr int64_t kScale = 10000;
  int64_t scaled = 0;
  constexpr bool operator==(const Currency&) const = default;
  constexpr auto operator<=>(const Currency&) const = default;
  double ToDouble() const { return static_cast<double>(scaled) / kScale; }
};

// Days since 1899-12-30; the fraction is the time of day.
struct Date {
  double serial = 0;
  constexpr bool operator==(const Date&) const = default;
  constexpr auto operator<=>(const Date&) const = default;
};

struct NullT {
  constexpr bool operator==(const NullT&) const = default;
};
inline constexpr NullT Null{};
struct NothingT {};
inline constexpr NothingT Nothing{};

class Variant;
class Object;
using ObjectPtr = std::shared_ptr<Object>;
using ByteArray = std::vector<uint8_t>;

// One dimension of an array: lower bound and element count.
struct Bound {
  int32_t lower = 0;
  int32_t count = 0;
  int32_t Upper() const { return lower + count - 1; }
};

// A Variant array; elements are stored with the first index varying fastest.
class SafeArray {
 public:
  SafeArray() = default;
  explicit SafeArray(std::vector<Bound> bounds);
  // A one-dimensional array with lower bound 0 holding the given values.
  static SafeArray FromList(std::vector<Variant> values, int32_t lower = 0);

  int Dimensions() const { return static_cast<int>(bounds_.size()); }
  // Dimensions counted from 1, as LBound and UBound take them; raise 9 for a missing dimension.
  int32_t LBound(int dimension = 1) const;
  int32_t UBound(int dimension = 1) const;
  const std::vector<Bound>& Bounds() const { return bounds_; }
  size_t Size() const;

  Variant& At(int32_t i);
  const Variant& At(int32_t i) const;
  Variant& At(int32_t i, int32_t j);
  const Variant& At(int32_t i, int32_t j) const;
  Variant& At(std::span<const int32_t> indices);
  const Variant& At(std::span<const int32_t> indices) const;

  // ReDim Preserve of the last dimension's upper bound.
  void RedimPreserve(int32_t newUpper);

  std::vector<Variant>& Data() { return data_; }
  const std::vector<Variant>& Data() const { return data_; }

  bool operator==(const SafeArray& other) const;

 private:
  size_t Offset(std::span<const int32_t> indices) const;
  std::vector<Bound> bounds_;
  std::vector<Variant> data_;
};

class Variant {
 public:
  Variant() = default;
  Variant(NullT) : v_(NullT{}) {}
  Variant(NothingT) : v_(ObjectPtr{}) {}
  Variant(bool b) : v_(b) {}
  Variant(uint8_t b) : v_(b) {}
  Variant(int16_t i) : v_(i) {}
  Variant(int32_t l) : v_(l) {}
  Variant(float f) : v_(f) {}
  Variant(double d) : v_(d) {}
  Variant(Currency c) : v_(c) {}
  Variant(Date d) : v_(d) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::string_view s) : v_(std::string(s)) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(ObjectPtr o) : v_(std::move(o)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(std::shared_ptr<T> o) : v_(ObjectPtr(std::move(o))) {}
  Variant(SafeArray a);
  Variant(ByteArray bytes);
  // Wider integers must be narrowed on purpose: CLng, CDbl or a cast.
  Variant(int64_t) = delete;
  Variant(uint32_t) = delete;
  Variant(uint64_t) = delete;

  Variant(const Variant& other);
  Variant(Variant&& other) noexcept = default;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept = default;
  ~Variant();

  VarType Type() const;
  // VarType as the original's VarType function returns it (Array|element type for arrays).
  int VarTypeCode() const { return static_cast<int>(Type()); }
  // The original's TypeName ("Empty", "Null", "Nothing", "Long", "String", "Variant()", ...).
  std::string TypeName() const;

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsNull() const { return std::holds_alternative<NullT>(v_); }
  // An object reference, Nothing included.
  bool IsObject() const { return std::holds_alternative<ObjectPtr>(v_); }
  bool IsNothing() const;
  bool IsString() const { return std::holds_alternative<std::string>(v_); }
  bool IsBoolean() const { return std::holds_alternative<bool>(v_); }
  // Any array, byte arrays included (the original's IsArray).
  bool IsArray() const;
  bool IsByteArray() const;
  // A number type: Byte, Integer, Long, Single, Double, Currency (not Boolean, not Date).
  bool IsNumberType() const;

  // Typed access without conversion; the wrong type raises 13.
  bool AsBoolean() const;
  uint8_t AsByte() const;
  int16_t AsInteger() const;
  int32_t AsLong() const;
  float AsSingle() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  Date AsDate() const;
  const std::string& AsString() const;
  // The object reference (nullptr for Nothing); 13 for a value that is no object reference.
  const ObjectPtr& AsObject() const;
  const SafeArray& AsArray() const;
  SafeArray& AsArray();
  const ByteArray& AsBytes() const;
  ByteArray& AsBytes();

  // Array element access on a Variant holding a Variant array (9 when out of bounds, 13 when no array).
  Variant& operator[](int32_t i) { return AsArray().At(i); }
  const Variant& operator[](int32_t i) const { return AsArray().At(i); }

  // Exact identity of type and value (for tests and containers), not the language's "=".
  bool SameAs(const Variant& other) const;

 private:
  struct ArrayBox {
    std::unique_ptr<SafeArray> p;
  };
  struct BytesBox {
    std::unique_ptr<ByteArray> p;
  };
  using Storage = std::variant<std::monostate, NullT, bool, uint8_t, int16_t, int32_t, float, double, Currency, Date,
                               std::string, ObjectPtr, ArrayBox, BytesBox>;
  Storage v_;
};

// The language's "=" on two values: numbers compare by value whatever their type (Boolean as -1/0,
// Date by its serial), strings binary, Empty equals 0, False and "", a number never equals a
// string, a Null on either side never compares equal, two objects by identity, an object and a
// value by the object's default member (Nothing equals no value). Arrays raise 13.
bool operator==(const Variant& a, const Variant& b);

// Defined once Variant is complete: the element type of a vector must be complete where its size is read.
inline size_t SafeArray::Size() const { return data_.size(); }

// A dispatch-like object: members reached by name at run time (names compared without regard to
// case). The defaults raise 438, as a late-bound call to a missing member does.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  virtual std::string TypeName() const { return "Object"; }
  virtual Variant GetProperty(std::string_view name, std::span<const Variant> args = {});
  virtual void LetProperty(std::string_view name, const Variant& value, std::span<const Variant> args = {});
  // Arguments are passed by reference, as the original passes Variants to a late-bound call.
  virtual Variant Invoke(std::string_view name, std::span<Variant> args = {});
  // The default member (the value of a field, for example); 438 when there is none.
  virtual Variant DefaultValue() const;
};

// The value of v, or the default member of the object it holds.
Variant ValueOf(const Variant& v);

}  // namespace vb
