#pragma once
// The host kinds an editor instance records in CInstance.Container.
namespace HostKind {
// The studio passed no host application object: a customer's tool box.
inline constexpr const char* kToolBox = "ToolBox";
// The studio's development environment, as Connect records it.
inline constexpr const char* kDevelopment = "ZV4DevelopmentEnvironment";
// The newer development environment, which only the studio passes to the user document; there the
// new and edit keys are Ctrl+F8 and Ctrl+F9.
inline constexpr const char* kStudioDocument = "ZVStudioDocument";
}  // namespace HostKind
