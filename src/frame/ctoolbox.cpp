#include "frame/ctoolbox.h"

#include "frame/mauthorization.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

void CToolbox::SetExternalAuthorizationLevel(int16_t& Level,
                                             std::optional<std::reference_wrapper<bool>> OverwriteInternal) {
  MAuthorization::SetLevel(Level, OverwriteInternal ? OverwriteInternal->get() : false);
}

vb::Variant CToolbox::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (!vb::TextEquals(name, "SetExternalAuthorizationLevel")) return vb::Object::Invoke(name, args);
  if (args.empty() || args.size() > 2) vb::Raise(450);
  int16_t level = vb::CInt(args[0]);
  bool overwrite = args.size() > 1 && !args[1].IsEmpty() ? vb::CBool(args[1]) : false;
  MAuthorization::SetLevel(level, overwrite);
  return {};
}
