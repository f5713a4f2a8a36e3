/*
 * Checks two helpers for code that must not leave a step undone: IgnoreFailure swallows what a
 * step throws and returns whether it succeeded, and ScopeGuard runs its action when the block is
 * left.
 */
#include "platform/vb/scope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/vb/error.h"

namespace vb {
namespace {

TEST(IgnoreFailure, DropsWhateverTheStepThrowsAndSaysWhetherItRan) {
  EXPECT_TRUE(IgnoreFailure("nothing fails", [] {}));
  EXPECT_FALSE(IgnoreFailure("a runtime error", [] { Raise(err::Overflow); }));
  EXPECT_FALSE(IgnoreFailure("a standard exception", [] { throw std::out_of_range("x"); }));
  EXPECT_FALSE(IgnoreFailure("anything at all", [] { throw 42; }));
}

TEST(ScopeGuard, RunsOnEveryWayOutUnlessDismissed) {
  std::string ran;
  {
    ScopeGuard g([&] { ran += "a"; });
  }
  try {
    ScopeGuard g([&] { ran += "b"; });
    // The guard is destroyed during unwinding, before the handler runs, hence "b" comes ahead of
    // "!".
    Raise(err::TypeMismatch);
  } catch (const Error&) {
    ran += "!";
  }
  {
    ScopeGuard g([&] { ran += "c"; });
    g.Dismiss();
  }
  EXPECT_EQ(ran, "ab!");
}

}  // namespace
}  // namespace vb
