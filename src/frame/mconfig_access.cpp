#include "frame/mconfig_access.h"

#include <vector>

#include "platform/studio/config_access.h"
#include "platform/studio/factory.h"
#include "platform/vb/conversions.h"

namespace MConfigAccess {

bool OpenConfigAccess(const std::string& path, vb::ObjectPtr& object, int32_t& handle) {
  try {
    object = studio::CreateObject(studio::kConfigAccessProgId);
    if (!object) return false;
    std::vector<vb::Variant> args = {vb::Variant(path)};
    handle = vb::CLng(object->Invoke("Open", args));
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

void CloseConfigAccess(vb::ObjectPtr& object, int32_t handle) {
  if (object) {
    std::vector<vb::Variant> args = {vb::Variant(handle)};
    vb::ObjectPtr held = std::move(object);
    object = nullptr;
    held->Invoke("Close", args);
  }
  object = nullptr;
}

vb::Variant ReadConfigEntry(const std::string& path, const std::string& section, const std::string& key,
                            const vb::Variant& defaultValue) {
  vb::ObjectPtr config;
  int32_t handle = 0;
  vb::Variant value = defaultValue;
  if (OpenConfigAccess(path, config, handle) && handle != 0) {
    try {
      std::vector<vb::Variant> args = {vb::Variant(handle), vb::Variant(section), vb::Variant(key), defaultValue};
      value = config->Invoke("ReadEntry", args);
    } catch (const vb::Error&) {
      value = defaultValue;
    }
  }
  try {
    CloseConfigAccess(config, handle);
  } catch (const vb::Error&) {
  }
  return value;
}

}  // namespace MConfigAccess
