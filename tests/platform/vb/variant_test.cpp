/*
 * Checks what kind a Variant takes from the C++ value it is built from, that reading it as another
 * type raises an error, and that arrays inside it are copied by value.
 */
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

#include "support/raises.h"

namespace vb {

using vb::testing::Raises;
namespace {

TEST(Variant, KindsAndTypedAccess) {
  EXPECT_TRUE(Variant().IsEmpty());
  EXPECT_TRUE(Variant(Null).IsNull());
  EXPECT_TRUE(Variant(Nothing).IsNothing());
  EXPECT_EQ(Variant(int16_t{3}).Type(), VarType::Integer);
  EXPECT_EQ(Variant(3).Type(), VarType::Long);
  EXPECT_EQ(Variant("x").AsString(), "x");
  EXPECT_EQ(Variant(Nothing).TypeName(), "Nothing");
  try {
    (void)Variant("x").AsLong();
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 13);
    EXPECT_EQ(e.Description(), "Type mismatch");
  }
}

TEST(Variant, ArraysAreCopiedAndBoundsChecked) {
  // Each Bound is a lower bound and an element count, so the dimensions run from 1 to 2 and from 0
  // to 2.
  SafeArray a({Bound{1, 2}, Bound{0, 3}});
  a.At(2, 2) = Variant("last");
  Variant v(a);
  Variant w = v;
  w.AsArray().At(1, 0) = Variant(7);
  // Writing through w must not show in v.
  EXPECT_TRUE(v.AsArray().At(1, 0).IsEmpty());
  EXPECT_EQ(w.AsArray().UBound(2), 2);
  EXPECT_EQ(w.AsArray().At(2, 2).AsString(), "last");
  EXPECT_THAT([&] { w.AsArray().At(0, 0); }, Raises(vb::err::SubscriptOutOfRange));
  // The array has two dimensions, so asking for a third is out of range.
  EXPECT_THAT([&] { w.AsArray().UBound(3); }, Raises(vb::err::SubscriptOutOfRange));
}

}  // namespace
}  // namespace vb
