// The component's entry: creates its public classes by ProgID, as an in-process server would.
#include "addin/factory.h"

#include <memory>
#include <string_view>

#include "editor/ud.h"
#include "frame/connect.h"
#include "frame/ctoolbox.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"

namespace {

vb::ObjectPtr Create(std::string_view progId) {
  if (vb::TextEquals(progId, "ZVIndextextEditor.Connect")) return std::make_shared<Connect>();
  if (vb::TextEquals(progId, "ZVIndextextEditor.CToolbox")) return std::make_shared<CToolbox>();
  if (vb::TextEquals(progId, UD::kProgId)) return std::make_shared<UD>();
  return nullptr;
}

}  // namespace

extern "C" ZV_EXPORT void* zvCreateObject(const char* progId) {
  if (!progId) return nullptr;
  try {
    vb::ObjectPtr object = Create(progId);
    if (!object) return nullptr;
    // The heap box takes over the local share of the object, so the object lives on after this
    // function returns. A failed allocation is caught as well and gives nullptr.
    return new vb::ObjectPtr(std::move(object));
  } catch (...) {
    return nullptr;
  }
}

// Gives up one share only: the object itself is destroyed here unless another shared pointer, such
// as the host's own copy, still holds it.
extern "C" ZV_EXPORT void zvReleaseObject(void* box) { delete static_cast<vb::ObjectPtr*>(box); }

extern "C" ZV_EXPORT const char* zvComponentVersion() { return ZV_VERSION; }
