#pragma once
// The error a call raises, as a gMock matcher for tests of every layer (header only: layer tests
// link no test support library).
//
//   EXPECT_THAT([&] { c.Add(3, "a"); }, Raises(vb::err::DuplicateKey));
//   EXPECT_THAT([&] { cat.DropTable("T"); }, Raises(3265, HasSubstr("(T)")));
//
// Rules:
// - Raises(n) matches a call that raises a vb::Error (the database layer's errors among them)
//   whose Number is n; Raises(n, m) also wants its Description to match m.
// - Raises(0) matches a call that returns without raising, for tables of cases where some succeed.
// - A call that raises another number, raises nothing, or throws an exception that is no vb::Error
//   does not match; the explanation says what happened instead (number and description).
// - The call runs once per check: gMock asks a failed match again for its explanation, and gets
//   the outcome of the first run (the call may change state, or raise only the first time).
#include <gmock/gmock.h>

#include <cstdint>
#include <exception>
#include <ostream>
#include <string>
#include <utility>

#include "platform/vb/error.h"

namespace vb::testing {

template <class DescriptionMatcher>
class RaisesMatcher {
 public:
  RaisesMatcher(int32_t number, DescriptionMatcher description)
      : number_(number), description_(std::move(description)) {}

  template <class F>
  bool MatchAndExplain(const F& call, ::testing::MatchResultListener* listener) const {
    if (ranFor_ != static_cast<const void*>(&call)) {
      ranFor_ = &call;
      outcome_ = Run(call);
    }
    *listener << outcome_.explanation;
    return outcome_.matched;
  }

  void DescribeTo(std::ostream* os) const {
    if (number_ == 0) {
      *os << "returns without raising";
      return;
    }
    *os << "raises error " << number_ << " with a description that ";
    ::testing::SafeMatcherCast<const std::string&>(description_).DescribeTo(os);
  }
  void DescribeNegationTo(std::ostream* os) const {
    *os << "does not ";
    DescribeTo(os);
  }

 private:
  struct Outcome {
    bool matched = false;
    std::string explanation;
  };

  template <class F>
  Outcome Run(const F& call) const {
    try {
      call();
    } catch (const Error& e) {
      Outcome out{false, "raised " + std::to_string(e.Number()) + " \"" + e.Description() + "\""};
      if (number_ == 0 || e.Number() != number_) return out;
      ::testing::Matcher<const std::string&> m = ::testing::SafeMatcherCast<const std::string&>(description_);
      ::testing::StringMatchResultListener inner;
      out.matched = m.MatchAndExplain(e.Description(), &inner);
      if (!out.matched && !inner.str().empty()) out.explanation += ", " + inner.str();
      return out;
    } catch (const std::exception& e) {
      return {false, std::string("threw an exception that is no vb::Error: ") + e.what()};
    }
    return {number_ == 0, "raised nothing"};
  }

  int32_t number_;
  DescriptionMatcher description_;
  mutable const void* ranFor_ = nullptr;  // the call whose outcome is kept (one check)
  mutable Outcome outcome_;               // what that call did
};

template <class DescriptionMatcher>
::testing::PolymorphicMatcher<RaisesMatcher<DescriptionMatcher>> Raises(int32_t number,
                                                                        DescriptionMatcher description) {
  return ::testing::MakePolymorphicMatcher(RaisesMatcher<DescriptionMatcher>(number, std::move(description)));
}

inline auto Raises(int32_t number) { return Raises(number, ::testing::A<const std::string&>()); }

}  // namespace vb::testing
