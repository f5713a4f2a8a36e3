/*
 * Checks how exceptions become runtime errors. ToError passes an Error through and turns a
 * standard exception into error 5 with its text as description. FirstError runs a series of steps,
 * keeps the first failure and raises it on request afterwards.
 */
#include "platform/vb/error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vb {
namespace {

TEST(ToError, KeepsRuntimeErrorsAndWrapsOtherExceptions) {
  Error kept = ToError(Error(err::TypeMismatch, "custom", "Source1"));
  EXPECT_EQ(kept.Number(), err::TypeMismatch);
  EXPECT_EQ(kept.Description(), "custom");
  EXPECT_EQ(kept.Source(), "Source1");

  Error wrapped = ToError(std::out_of_range("index 7"));
  EXPECT_EQ(wrapped.Number(), err::InvalidProcedureCall);
  EXPECT_EQ(wrapped.Description(), "index 7");
  EXPECT_EQ(wrapped.Source(), "");
}

TEST(FirstError, RunsEveryStepAndKeepsTheFirstFailure) {
  std::vector<int> ran;
  FirstError failure;
  failure.Step([&] { ran.push_back(1); });
  EXPECT_FALSE(failure);
  // With nothing kept, RaiseIfAny does nothing, so it can be called after steps that all went
  // well.
  EXPECT_NO_THROW(failure.RaiseIfAny());
  failure.Step([&] {
    ran.push_back(2);
    Raise(err::SubscriptOutOfRange, {}, "first");
  });
  // A failure after the first still ends its own step, but its error is dropped; the fourth step
  // runs all the same.
  failure.Step([&] {
    ran.push_back(3);
    throw std::runtime_error("second");
  });
  failure.Step([&] { ran.push_back(4); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_TRUE(failure);
  EXPECT_EQ((*failure).Number(), err::SubscriptOutOfRange);
  EXPECT_EQ((*failure).Source(), "first");
  try {
    failure.RaiseIfAny();
    ADD_FAILURE() << "the kept error was not raised";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), err::SubscriptOutOfRange);
    // The step raised with an empty description, which the standard text for the error number
    // replaced.
    EXPECT_EQ(e.Description(), ErrorDescription(err::SubscriptOutOfRange));
  }
}

TEST(FirstError, AnOtherExceptionIsKeptAsErrorFiveAndNonStandardOnesPassThrough) {
  FirstError failure;
  failure.Step([] { throw std::logic_error("broken"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ((*failure).Number(), err::InvalidProcedureCall);
  EXPECT_EQ((*failure).Description(), "broken");
  // An int is no std::exception, so Step lets it escape to the caller.
  EXPECT_THROW(failure.Step([] { throw 42; }), int);
}

}  // namespace
}  // namespace vb
