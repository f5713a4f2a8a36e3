#pragma once
// The parameters of a studio message as the person types them: JSON text (a string, a number,
// true/false/null or an array of such values) read into a Variant. Arrays become Variant arrays
// with lower bound 0; whole numbers that fit a Long become Longs, others Doubles.
#include <string>
#include <string_view>

#include "platform/vb/variant.h"

namespace host {

// Raises 5 with a description naming the position for text that is no such value: also for arrays
// nested deeper than 100, for strings that are no UTF-8 and for a \u escape of half a surrogate
// pair (a pair of escapes is one character).
vb::Variant ParseJsonValue(std::string_view text);
// A Variant shown as JSON-like text (Empty as "Empty", objects by their type name).
std::string ShowValue(const vb::Variant& value);

}  // namespace host
