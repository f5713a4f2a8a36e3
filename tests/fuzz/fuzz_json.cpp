// The host's reader of global-command parameters: any text either reads or raises 5 with one line,
// and every text it reads is well-formed UTF-8.
#include "fuzz_support.h"
#include "host/json_value.h"
#include "platform/vb/error.h"

namespace {

void CheckStrings(const vb::Variant& v) {
  if (v.IsString()) fuzz::Check(fuzz::ValidUtf8(v.AsString()), "a string read is no UTF-8");
  if (v.IsArray() && !v.IsByteArray())
    for (const vb::Variant& item : v.AsArray().Data()) CheckStrings(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz::Text(data, size);
  try {
    vb::Variant v = host::ParseJsonValue(text);
    CheckStrings(v);
    host::ShowValue(v);
  } catch (const vb::Error& e) {
    fuzz::Check(e.Number() == vb::err::InvalidProcedureCall, "an error other than 5");
    fuzz::Check(e.Description().find('\n') == std::string::npos, "a message of more than one line");
  }
  return 0;
}
