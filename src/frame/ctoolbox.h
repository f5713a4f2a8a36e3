#pragma once
// CToolbox: the public class through which the host sets the external authorisation level.
#include <optional>

#include "platform/vb/variant.h"

class CToolbox : public vb::Object {
 public:
  std::string TypeName() const override { return "CToolbox"; }
  // The flag defaults to False when omitted.
  void SetExternalAuthorizationLevel(int16_t& Level,
                                     std::optional<std::reference_wrapper<bool>> OverwriteInternal = std::nullopt);
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;
};
