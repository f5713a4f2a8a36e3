// The host's reader of global-command parameters on hostile input.
#include "json_value.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vb/error.h"

namespace {

std::string Repeated(const std::string& part, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += part;
  return out;
}

// Deep arrays end in one line instead of the stack; a \u escape yields a whole character or is
// refused, so no half surrogate pair or other non-UTF-8 reaches the component.
TEST(JsonValue, HostileParametersAreReadWholeOrRefusedInOneLine) {
  struct Case {
    std::string text;
    std::string value;  // the string read; empty with `error`
    std::string error = {};
  } cases[] = {
      {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
      {"\"\\u00e4x\"", "\xC3\xA4x"},
      {"\"\xC3\xA4\"", "\xC3\xA4"},
      {"\"\\ud83dA\"", "", "first half of a surrogate pair"},
      {"\"\\ud83d\\u0041\"", "", "first half of a surrogate pair"},
      {"\"\\ud83d\\ud83d\"", "", "first half of a surrogate pair"},
      {"\"\\ude00\"", "", "second half of a surrogate pair"},
      {"\"\xFF\"", "", "no UTF-8"},
      {"\"\xED\xA0\xBD\"", "", "no UTF-8"},
      {Repeated("[", 50000), "", "nested deeper than 100"},
      {Repeated("[", 101) + Repeated("]", 101), "", "nested deeper than 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    try {
      vb::Variant v = host::ParseJsonValue(c.text);
      EXPECT_TRUE(c.error.empty()) << "read: " << host::ShowValue(v);
      if (v.IsString()) {
        EXPECT_EQ(v.AsString(), c.value);
      }
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), vb::err::InvalidProcedureCall);
      EXPECT_NE(e.Description().find(c.error), std::string::npos) << e.Description();
      EXPECT_FALSE(c.error.empty()) << e.Description();
      EXPECT_EQ(e.Description().find('\n'), std::string::npos);
    }
  }
  vb::Variant deep = host::ParseJsonValue(Repeated("[", 100) + "7" + Repeated("]", 100));
  for (int k = 0; k < 100; ++k) deep = vb::Variant(deep.AsArray().At(0));
  EXPECT_EQ(deep.AsLong(), 7);
}

}  // namespace
