#pragma once
// Creating objects by ProgID, as the system's object creation does: one table for the whole
// process, shared by the host and the loaded component.
//
// Rules callers rely on:
// - ProgIDs compare without regard to case. Register replaces an earlier creator of the same
//   ProgID; Unregister removes it.
// - CreateObject gives a new object from the creator; a ProgID without a creator, or a creator that
//   gives no object, raises 429 ("ActiveX component can't create object"). An error a creator
//   raises reaches the caller as it is.
// - The configuration object ("ZVStudio.ConfigAccess") is always registered. Sibling add-ins (the
//   controls editor "ZVIdxControlsEditor.Connect", the project report "ZVProjectReport.Connect")
//   and the component's own classes exist only when someone registers them.
// - Reset returns to the configuration object alone.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/variant.h"

namespace studio {

inline constexpr const char* kControlsEditorProgId = "ZVIdxControlsEditor.Connect";
inline constexpr const char* kProjectReportProgId = "ZVProjectReport.Connect";
inline constexpr int32_t kCannotCreateObject = 429;

class Factory {
 public:
  using Creator = std::function<vb::ObjectPtr()>;

  static void Register(std::string_view progId, Creator creator);
  static void Unregister(std::string_view progId);
  static bool IsRegistered(std::string_view progId);
  static vb::ObjectPtr CreateObject(std::string_view progId);
  static std::vector<std::string> ProgIds();
  static void Reset();
};

// The language's CreateObject.
inline vb::ObjectPtr CreateObject(std::string_view progId) { return Factory::CreateObject(progId); }

}  // namespace studio
