/*
 * Holds one format per thread, created on first use, which the setter and the scopes overwrite in
 * place. Nested scopes must end in reverse order.
 */
#include "platform/vb/number_format.h"

#include <utility>

namespace vb {

namespace {
NumberFormat& Current() {
  thread_local NumberFormat format;
  return format;
}
}  // namespace

const NumberFormat& CurrentNumberFormat() { return Current(); }

void SetNumberFormat(NumberFormat format) { Current() = std::move(format); }

// The old format is saved in the initializer, before the body overwrites it.
NumberFormatScope::NumberFormatScope(NumberFormat format) : previous_(Current()) { Current() = std::move(format); }

NumberFormatScope::NumberFormatScope(std::string decimalSeparator, std::string thousandsSeparator)
    : NumberFormatScope(NumberFormat{std::move(decimalSeparator), std::move(thousandsSeparator)}) {}

NumberFormatScope::~NumberFormatScope() { Current() = std::move(previous_); }

}  // namespace vb
