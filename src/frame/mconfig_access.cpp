#include "frame/mconfig_access.h"

#include <vector>

#include "platform/studio/config_access.h"
#include "platform/studio/factory.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/vb/scope.h"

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
  vb::IgnoreFailure("the value is read; a handle that does not close goes with the configuration object",
                    [&] { CloseConfigAccess(config, handle); });
  return value;
}

std::optional<vb::Variant> ReadConfigEntryOrFail(const std::string& path, const std::string& section,
                                                 const std::string& key, const vb::Variant& defaultValue,
                                                 std::string& why) {
  vb::ObjectPtr config;
  int32_t handle = 0;
  std::optional<vb::Variant> value;
  try {
    config = studio::CreateObject(studio::kConfigAccessProgId);
    if (!config) vb::Raise(429, "The configuration object is not available.", "MConfigAccess");
    std::vector<vb::Variant> open = {vb::Variant(path)};
    handle = vb::CLng(config->Invoke("Open", open));
    value = defaultValue;
    if (handle != 0) {
      std::vector<vb::Variant> args = {vb::Variant(handle), vb::Variant(section), vb::Variant(key), defaultValue};
      value = config->Invoke("ReadEntry", args);
    }
  } catch (const std::exception& ex) {
    why = vb::ToError(ex).Description();
    value.reset();
  }
  vb::IgnoreFailure("the outcome is known; a handle that does not close goes with the configuration object",
                    [&] { CloseConfigAccess(config, handle); });
  return value;
}

}  // namespace MConfigAccess
