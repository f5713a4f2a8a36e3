#pragma once
// The error number a call raises, for tests of every layer (header only: layer tests link no
// test support library).
#include <gtest/gtest.h>

#include "platform/vb/error.h"

namespace vb::testing {

// The number of the vb::Error that f raises, or 0 when it returns.
template <class F>
int32_t RaisedNumber(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace vb::testing
