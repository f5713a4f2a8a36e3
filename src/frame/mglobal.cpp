#include "frame/mglobal.h"

#include "frame/cinstance.h"
#include "frame/czvversion.h"
#include "frame/mhelp.h"
#include "frame/mresources.h"
#include "platform/vb/collection.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/win/registry.h"

namespace {
thread_local std::unique_ptr<vb::Collection<std::shared_ptr<CInstance>>> g_colInstances;
thread_local std::unique_ptr<CGlobalDLL> g_GlobalDLL;
}  // namespace

CGlobalDLL::CGlobalDLL() : CGlobalVersion(std::make_shared<CZVVersion>()) {
  CGlobalVersion->InitFromDefine();
  int32_t lcid = 1031;
  vb::IgnoreFailure("a value that is no number chooses the default language", [&] {
    lcid = vb::CLng(
        win::RegReadValue(CGlobalVersion->RegMainKey, CGlobalVersion->RegVersionKey, "LCID", vb::Variant(1031)));
  });
  MResources::InitResources(lcid);
  MHelp::InitHelpFile(CGlobalVersion->RegMainKey, CGlobalVersion->RegCompanyKey, "Common");
}

CGlobalDLL::~CGlobalDLL() = default;

namespace MGlobal {

void EnsureGlobalDLL() {
  if (g_GlobalDLL) return;
  g_GlobalDLL = std::make_unique<CGlobalDLL>();
}

std::shared_ptr<CInstance> GetInstance(std::string_view key) {
  EnsureGlobalDLL();
  if (!g_colInstances) g_colInstances = std::make_unique<vb::Collection<std::shared_ptr<CInstance>>>();
  auto* found = g_colInstances->Find(key);
  return found ? *found : nullptr;
}

std::shared_ptr<CInstance> GetOrCreateInstance(std::string_view key) {
  if (auto inst = GetInstance(key)) return inst;
  auto inst = std::make_shared<CInstance>();
  g_colInstances->Add(inst, std::string(key));
  return inst;
}

void RemoveInstance(std::string_view key) {
  if (g_colInstances && g_colInstances->Exists(key)) g_colInstances->Remove(key);
}

int32_t InstanceCount() { return g_colInstances ? g_colInstances->Count() : 0; }

void Reset() {
  g_colInstances.reset();
  g_GlobalDLL.reset();
  MResources::Reset();
  MHelp::Reset();
}

}  // namespace MGlobal
