/*
 * Pins down how two Variants compare with == and !=. A table of value pairs covers numbers, texts,
 * Empty, Null and Nothing, and tries each pair in both orders. Separate tests cover objects, which
 * compare by identity or through their default value, and arrays, for which the comparison raises
 * an error instead of answering.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/vb/variant.h"
#include "support/raises.h"

namespace vb {
namespace {

using vb::testing::Raises;

// An object whose default value is fixed at construction. Comparing it with a plain value goes
// through DefaultValue, so a test can choose what it counts as.
class Field : public Object {
 public:
  explicit Field(Variant value) : value_(std::move(value)) {}
  Variant DefaultValue() const override { return value_; }

 private:
  Variant value_;
};

struct EqualityCase {
  const char* what;
  Variant a;
  Variant b;
  bool equal;
};

// Currency counts ten-thousandths: Currency{12500} is 1.25, and Currency{20001} is 2.0001, which
// must not be rounded to the Long 2. The two largest Currency values differ by one unit, but as
// Doubles both would become 2^63 and look equal. 0.1f widened to Double differs from 0.1, while
// 0.5 is exact in both.
TEST(VariantEquality, FollowsTheLanguagesEquals) {
  const EqualityCase cases[] = {
      {"Long and Double", Variant(1), Variant(1.0), true},
      {"Integer and Currency", Variant(int16_t{1}), Variant(Currency{10000}), true},
      {"Byte and Long", Variant(uint8_t{200}), Variant(200), true},
      {"Currency fractions", Variant(Currency{12500}), Variant(1.25), true},
      {"True is -1", Variant(true), Variant(-1), true},
      {"False is 0", Variant(false), Variant(0.0), true},
      {"True is not 1", Variant(true), Variant(1), false},
      {"Empty and 0", Variant(), Variant(0), true},
      {"Empty and False", Variant(), Variant(false), true},
      {"Empty and empty text", Variant(), Variant(""), true},
      {"Empty and Empty", Variant(), Variant(), true},
      {"Empty and text", Variant(), Variant("x"), false},
      {"Empty and 1", Variant(), Variant(1), false},
      {"Null and Null", Variant(Null), Variant(Null), false},
      {"Null and 0", Variant(Null), Variant(0), false},
      {"Null and Empty", Variant(), Variant(Null), false},
      {"texts binary", Variant("a"), Variant("a"), true},
      {"texts case", Variant("a"), Variant("A"), false},
      {"text and number", Variant("1"), Variant(1), false},
      {"Single 0.1 and Double 0.1", Variant(0.1f), Variant(0.1), false},
      {"Single 0.5 and Double 0.5", Variant(0.5f), Variant(0.5), true},
      {"Date and number", Variant(Date{2}), Variant(2), true},
      {"Currency and Double by Double", Variant(Currency{1}), Variant(0.0001), true},
      {"Currency and Long exactly", Variant(Currency{20001}), Variant(2), false},
      {"Long and Double", Variant(2147483647), Variant(2147483647.0), true},
      {"large Currency", Variant(Currency{9223372036854775807LL}), Variant(Currency{9223372036854775806LL}), false},
      {"Nothing and Nothing", Variant(Nothing), Variant(Nothing), true},
      {"Nothing and Empty", Variant(Nothing), Variant(), false},
  };
  for (const EqualityCase& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(c.b == c.a, c.equal) << c.what << " (reversed)";
    // != is the plain negation, so Null != Null is true although Null == Null is false.
    EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
  }
}

TEST(VariantEquality, ObjectsByIdentityOrByDefaultValue) {
  auto f = std::make_shared<Field>(Variant("Motor"));
  auto g = std::make_shared<Field>(Variant("Motor"));
  EXPECT_TRUE(Variant(f) == Variant(f));
  // Between two objects identity decides; their equal default values play no part.
  EXPECT_FALSE(Variant(f) == Variant(g));
  EXPECT_TRUE(Variant(f) == Variant("Motor"));
  // The object may also stand on the right: its default 7.0 meets the Long 7.
  EXPECT_TRUE(Variant(7) == Variant(std::make_shared<Field>(Variant(7.0))));
  EXPECT_FALSE(Variant(f) == Variant(Nothing));
  // A plain Object has no default value to set against 1.
  EXPECT_THAT([] { (void)(Variant(std::make_shared<Object>()) == Variant(1)); }, Raises(err::NoSuchMember));
}

TEST(VariantEquality, ArraysCannotBeCompared) {
  Variant a(SafeArray::FromList({Variant(1)}));
  EXPECT_THAT([&a] { (void)(a == a); }, Raises(err::TypeMismatch));
  EXPECT_THAT([&a] { (void)(a == Variant(1)); }, Raises(err::TypeMismatch));
  // SameAs accepts arrays, where == raises even for an array against itself.
  EXPECT_TRUE(a.SameAs(a));
}

}  // namespace
}  // namespace vb
