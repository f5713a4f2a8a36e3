#pragma once
// The registry of editor instances, one per instance key (keys compared without regard to case),
// and the shared start-up that runs once per thread on its first use: registry keys,
// user-interface language and numbered texts, help file.
#include <memory>
#include <string_view>

class CInstance;
class CZVVersion;

// The per-thread service object; its creation runs the shared start-up.
class CGlobalDLL {
 public:
  CGlobalDLL();
  ~CGlobalDLL();
  std::shared_ptr<CZVVersion> CGlobalVersion;
};

namespace MGlobal {

void EnsureGlobalDLL();
// The instance registered under key, or nullptr; never fails.
std::shared_ptr<CInstance> GetInstance(std::string_view key);
std::shared_ptr<CInstance> GetOrCreateInstance(std::string_view key);
// Removes the instance registered under key; nothing happens for a key not registered.
void RemoveInstance(std::string_view key);
int32_t InstanceCount();
// Forgets the instances and the start-up, as a new thread would (tests).
void Reset();

}  // namespace MGlobal
