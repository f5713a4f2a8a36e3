#pragma once
// Opening and closing the studio's configuration object ("ZVStudio.ConfigAccess").
//
// Rules:
// - OpenConfigAccess creates the object into `object`, opens `path` on it and stores the handle it
//   returns in `handle`; True when both steps ran. A failure gives False without a message and
//   leaves what was stored before it (an object that could not open keeps handle 0).
// - A handle of 0 means the project was not opened: callers then use their defaults.
// - CloseConfigAccess closes the handle when the object exists and always clears the reference.
// - ReadConfigEntry does all three for one entry and gives `defaultValue` whenever the entry cannot
//   be read (no object, handle 0, an error of the object).
// - ReadConfigEntryOrFail tells an entry the project lacks (`defaultValue`, also when there is no
//   project file to open) from a configuration that cannot be read (no object, an error of the
//   object such as a file locked past the wait): nothing then, with the reason in `why`.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/vb/variant.h"

namespace MConfigAccess {

bool OpenConfigAccess(const std::string& path, vb::ObjectPtr& object, int32_t& handle);
void CloseConfigAccess(vb::ObjectPtr& object, int32_t handle);

vb::Variant ReadConfigEntry(const std::string& path, const std::string& section, const std::string& key,
                            const vb::Variant& defaultValue);
std::optional<vb::Variant> ReadConfigEntryOrFail(const std::string& path, const std::string& section,
                                                 const std::string& key, const vb::Variant& defaultValue,
                                                 std::string& why);

}  // namespace MConfigAccess
