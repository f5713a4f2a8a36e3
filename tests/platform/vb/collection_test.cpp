/*
 * Checks a 1-based, ordered collection whose items may also carry a key that is matched without
 * regard to case. Most tests start from the same three items, change them by position or key, and
 * compare the resulting order with a plain vector. Lookups by position rely on a place remembered
 * from earlier calls, so several tests read a position first and then insert or remove around it.
 * Later tests cover copying and moving, large sizes and calls by member name through variants.
 */
#include "platform/vb/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "support/raises.h"

namespace vb {
namespace {

using vb::testing::Raises;

// Copies the items out through the iterators, so order and content can be compared in one step
// without using the lookup by position.
std::vector<std::string> Items(const Collection<std::string>& c) {
  return std::vector<std::string>(c.begin(), c.end());
}

// Items and keys differ on purpose, so a lookup that mixes them up shows. The third item has no
// key and can be reached just by position or by iterating.
Collection<std::string> Abc() {
  Collection<std::string> c;
  c.Add("a", "KeyA");
  c.Add("b", "KeyB");
  c.Add("c");
  return c;
}

TEST(Collection, KeepsOrderAndFindsKeysWithoutCase) {
  Collection<std::string> c = Abc();
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(1), "a");
  EXPECT_EQ(c.Item(3), "c");
  EXPECT_EQ(c.Item("keya"), "a");
  EXPECT_EQ(c.Item("KEYB"), "b");
  EXPECT_EQ(c.Item(Variant("kEyB")), "b");
  // The type inside the Variant decides: text is a key, a number is a position, so 2.0 means the
  // second item.
  EXPECT_EQ(c.Item(Variant(2.0)), "b");
  EXPECT_EQ(c("KeyA"), "a");
  EXPECT_TRUE(c.Exists("KEYA"));
  EXPECT_FALSE(c.Exists("c"));
  EXPECT_EQ(Items(c), (std::vector<std::string>{"a", "b", "c"}));
  // The key as first given is kept.
  auto it = c.begin();
  EXPECT_EQ(*it.Key(), "KeyA");
  // The third item was added without a key, which the iterator reports as a null pointer, not as
  // empty text.
  EXPECT_EQ((++ ++it).Key(), nullptr);
  // Item gives a reference, so assigning through a key changes the stored item that position 1
  // also reaches.
  c.Item("keya") = "A";
  EXPECT_EQ(c.Item(1), "A");
}

TEST(Collection, TakesKeysInEveryTextForm) {
  Collection<int> c;
  const std::string s = "Str";
  const std::string_view sv = "View";
  c.Add(1, s);
  c.Add(2, sv);
  c.Add(3, std::optional<std::string>("Opt"));
  c.Add(4, std::nullopt);
  // Empty braces mean no key. Were they taken as empty text, the next Add would raise
  // DuplicateKey.
  c.Add(5, {});
  c.Add(6, "");  // the empty text is a key like any other
  EXPECT_EQ(c.Item("str") + c.Item("VIEW") + c.Item("opt"), 6);
  EXPECT_EQ(c.Item(""), 6);
  EXPECT_EQ(c.Count(), 6);
}

TEST(Collection, KeysFoldAllOfUnicode) {
  Collection<int> c;
  c.Add(1, "ÄRGER");
  c.Add(2, "ΣΊΣΥΦΟΣ");
  EXPECT_EQ(c.Item("ärger"), 1);
  // The stored key ends in a capital sigma and the searched one in the final form "ς", not "σ".
  // Lower-casing letter by letter would not make them equal; case folding does.
  EXPECT_EQ(c.Item("σίσυφος"), 2);
  EXPECT_THAT([&c] { c.Add(3, "Ärger"); }, Raises(err::DuplicateKey));
}

TEST(Collection, RaisesForMissingKeysBadPositionsAndDuplicates) {
  Collection<std::string> c = Abc();
  // Valid positions here are 1 to 3, for lookup, removal and insertion alike, so before 4 is
  // refused instead of appending. "c" is an item, not a key, and giving both before and after is
  // an error even when both positions exist.
  const std::function<void()> invalid[] = {
      [&c] { c.Item(0); },
      [&c] { c.Item(4); },
      [&c] { c.Item(-1); },
      [&c] { c.Item("missing"); },
      [&c] { c.Remove(0); },
      [&c] { c.Remove(4); },
      [&c] { c.Remove("missing"); },
      [&c] { c.Item(Variant("c")); },
      [&c] { c.Add("x", std::nullopt, Variant(1), Variant(2)); },
      [&c] { c.Add("x", std::nullopt, Variant(4)); },
      [&c] { c.Add("x", std::nullopt, {}, Variant(0)); },
      [&c] { c.Add("x", std::nullopt, Variant("nokey")); },
  };
  for (const auto& call : invalid) EXPECT_THAT(call, Raises(err::InvalidProcedureCall));
  EXPECT_THAT([&c] { c.Add("x", "KEYA"); }, Raises(err::DuplicateKey));
  // The failed calls must leave no trace, including the Adds that were given a good item but a bad
  // place.
  EXPECT_EQ(Items(c), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(c.Exists("x"));
}

TEST(Collection, AddsBeforeOrAfterAPositionOrKey) {
  using V = std::vector<std::string>;
  // Unused places are left as an empty Variant, which Add takes as not given. Before 3 turns a, b,
  // c into a, b, x, c; after 3 appends.
  const struct {
    Variant before;
    Variant after;
    V expected;
  } cases[] = {
      {Variant(1), {}, V{"x", "a", "b", "c"}},      {Variant(3), {}, V{"a", "b", "x", "c"}},
      {{}, Variant(3), V{"a", "b", "c", "x"}},      {{}, Variant(1), V{"a", "x", "b", "c"}},
      {{}, Variant("keyb"), V{"a", "b", "x", "c"}}, {Variant("KEYA"), {}, V{"x", "a", "b", "c"}},
  };
  for (const auto& c : cases) {
    Collection<std::string> col = Abc();
    col.Item(2);  // leave a remembered position behind
    col.Add("x", "X", c.before, c.after);
    EXPECT_EQ(Items(col), c.expected);
    // Positions found after the insertion agree with the order.
    for (int32_t i = 1; i <= col.Count(); ++i) EXPECT_EQ(col.Item(i), c.expected[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(col.Item("x"), "x");
  }
}

TEST(Collection, RemovesByPositionAndKey) {
  Collection<std::string> c = Abc();
  c.Remove("KEYB");
  EXPECT_EQ(Items(c), (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(c.Exists("keyb"));
  c.Add("b2", "KeyB");  // the key is free again
  // Removal by position must also drop the item's key, as the check on "KeyA" shows.
  c.Remove(1);
  EXPECT_EQ(Items(c), (std::vector<std::string>{"c", "b2"}));
  EXPECT_FALSE(c.Exists("KeyA"));
  // The last position goes first, so position 1 still names the remaining item.
  c.Remove(Variant(2));
  c.Remove(Variant(1));
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.begin(), c.end());
}

// Positions are served from a remembered place: a random mix of operations must agree with a
// plain vector at every step.
TEST(Collection, PositionsStayRightUnderAnyMixOfOperations) {
  // The fixed seed gives the same sequence on each run, so a failing step can be reproduced.
  std::mt19937 rng(12345);
  Collection<int> c;
  std::vector<int> model;
  int next = 0;
  for (int step = 0; step < 4000; ++step) {
    const int n = static_cast<int>(model.size());
    const int op = static_cast<int>(rng() % 6);
    // An empty model forces an append, which keeps the modulo by n in the other branches from
    // dividing by zero.
    if (op == 0 || n == 0) {
      c.Add(next, "k" + std::to_string(next));
      model.push_back(next++);
    } else if (op == 1) {
      int32_t p = static_cast<int32_t>(rng() % static_cast<unsigned>(n)) + 1;
      c.Add(next, "k" + std::to_string(next), Variant(p));
      // Before position p means vector index p - 1; the branch for after uses index p. With p = 2
      // the new item lands at index 1 or 2.
      model.insert(model.begin() + (p - 1), next++);
    } else if (op == 2) {
      int32_t p = static_cast<int32_t>(rng() % static_cast<unsigned>(n)) + 1;
      c.Add(next, "k" + std::to_string(next), {}, Variant(p));
      model.insert(model.begin() + p, next++);
    } else if (op == 3) {
      int32_t p = static_cast<int32_t>(rng() % static_cast<unsigned>(n)) + 1;
      c.Remove(p);
      model.erase(model.begin() + (p - 1));
    } else if (op == 4) {
      // Values come from a counter and never repeat, so the value identifies both its key and its
      // one place in the model. The upper-case "K" also exercises key matching.
      int victim = model[rng() % static_cast<unsigned>(n)];
      c.Remove("K" + std::to_string(victim));
      model.erase(std::find(model.begin(), model.end(), victim));
    } else {
      int32_t p = static_cast<int32_t>(rng() % static_cast<unsigned>(n)) + 1;
      // Reads mixed in between the changes leave the remembered place at random spots for later
      // steps to trip over.
      ASSERT_EQ(c.Item(p), model[static_cast<size_t>(p - 1)]) << "step " << step;
    }
    ASSERT_EQ(c.Count(), static_cast<int32_t>(model.size()));
  }
  EXPECT_EQ(std::vector<int>(c.begin(), c.end()), model);
}

TEST(Collection, CopiesAreIndependentAndMovesEmptyTheSource) {
  Collection<std::string> a = Abc();
  Collection<std::string> b = a;
  b.Remove("keya");
  b.Item("keyb") = "B";
  // Removing from the copy and assigning through it must not reach the source, so the copy needs
  // its own items and its own key lookup.
  EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Items(b), (std::vector<std::string>{"B", "c"}));
  Collection<std::string> m = std::move(a);
  EXPECT_EQ(m.Item("KeyA"), "a");
  // The moved-to collection must answer by position as well as by key.
  EXPECT_EQ(m.Item(2), "b");
  EXPECT_EQ(a.Count(), 0);  // NOLINT(bugprone-use-after-move): a moved-from collection is empty
  EXPECT_FALSE(a.Exists("KeyA"));
}

TEST(Collection, HoldsAHundredThousandItems) {
  constexpr int32_t kCount = 100000;
  Collection<int32_t> c;
  for (int32_t i = 0; i < kCount; ++i) c.Add(i, "Name" + std::to_string(i));
  for (int32_t i = 0; i < kCount; i += 7) ASSERT_EQ(c.Item("NAME" + std::to_string(i)), i);
  int64_t sum = 0;
  // Reading positions in order is where the remembered place pays off: walking from the front for
  // each one would take about 5 billion steps.
  for (int32_t i = 1; i <= kCount; ++i) sum += c.Item(i);
  // The sum of 0 to 99999 is 4999950000, too large for 32 bits, hence the 64-bit total and
  // product.
  EXPECT_EQ(sum, int64_t{kCount} * (kCount - 1) / 2);
  // Emptied one removal at a time, as the name sets clear themselves.
  for (int32_t i = 0; i < kCount; ++i) c.Remove(1);
  EXPECT_EQ(c.Count(), 0);
}

TEST(Collection, IsReachableLateBoundThroughAVariant) {
  auto col = std::make_shared<VariantCollection>();
  Variant v(col);
  EXPECT_EQ(v.TypeName(), "Collection");
  Variant addArgs[] = {Variant(42), Variant("@FullName")};
  col->Invoke("add", addArgs);
  // The arguments are item, key, before. The empty Variant skips the key, so "first" goes in ahead
  // of 42 without one.
  Variant addBefore[] = {Variant("first"), Variant(), Variant(1)};
  col->Invoke("Add", addBefore);
  EXPECT_EQ(col->GetProperty("Count").AsLong(), 2);
  const Variant byKey[] = {Variant("@FULLNAME")};
  EXPECT_EQ(col->GetProperty("Item", byKey).AsLong(), 42);
  Variant byPos[] = {Variant(1)};
  EXPECT_EQ(col->Invoke("Item", byPos).AsString(), "first");
  Variant exists[] = {Variant("@fullname")};
  EXPECT_TRUE(col->Invoke("Exists", exists).AsBoolean());
  // The argument list of Exists serves again, since Remove takes the key in the same place.
  col->Invoke("Remove", exists);
  EXPECT_EQ(col->Count(), 1);
  EXPECT_THAT([&col] { col->Invoke("Frobnicate"); }, Raises(err::NoSuchMember));
  Collection<int> typed;
  EXPECT_EQ(typed.GetProperty("Count").AsLong(), 0);
  // A collection of a plain C++ type offers Count by name but not Item; the call fails as an
  // unknown member even though the collection is empty.
  EXPECT_THAT([&] { typed.Invoke("Item", byPos); }, Raises(err::NoSuchMember));
}

TEST(Collection, HoldsSharedObjects) {
  struct Field {
    std::string name;
  };
  Collection<std::shared_ptr<Field>> fields;
  auto f = std::make_shared<Field>(Field{"TidxTexts.Name"});
  fields.Add(f, f->name);
  EXPECT_EQ(fields.Item("tidxtexts.name").get(), f.get());
  // Find answers a missing key with null, where Item raises.
  EXPECT_EQ(fields.Find("missing"), nullptr);
  ASSERT_NE(fields.Find("TIDXTEXTS.NAME"), nullptr);
}

}  // namespace
}  // namespace vb
