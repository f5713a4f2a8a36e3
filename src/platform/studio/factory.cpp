#include "platform/studio/factory.h"

#include <mutex>

#include "platform/studio/config_access.h"
#include "platform/win/system.h"

namespace studio {
namespace {

struct Entry {
  std::string progId;
  Factory::Creator creator;
};

struct Table {
  std::mutex mutex;
  std::vector<Entry> entries;
  Table() { Defaults(); }
  void Defaults() {
    entries.clear();
    entries.push_back({kConfigAccessProgId, [] { return vb::ObjectPtr(std::make_shared<ConfigAccess>()); }});
  }
  Entry* Find(std::string_view progId) {
    for (Entry& e : entries) {
      if (win::EqualsNoCase(e.progId, progId)) return &e;
    }
    return nullptr;
  }
};

Table& T() {
  static Table table;
  return table;
}

[[noreturn]] void CannotCreate(std::string_view progId) {
  vb::Raise(kCannotCreateObject, "ActiveX component can't create object", std::string(progId));
}

}  // namespace

void Factory::Register(std::string_view progId, Creator creator) {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  if (Entry* e = t.Find(progId)) {
    e->creator = std::move(creator);
  } else {
    t.entries.push_back({std::string(progId), std::move(creator)});
  }
}

void Factory::Unregister(std::string_view progId) {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  std::erase_if(t.entries, [&](const Entry& e) { return win::EqualsNoCase(e.progId, progId); });
}

bool Factory::IsRegistered(std::string_view progId) {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  return t.Find(progId) != nullptr;
}

vb::ObjectPtr Factory::CreateObject(std::string_view progId) {
  Creator creator;
  {
    Table& t = T();
    std::lock_guard lock(t.mutex);
    if (Entry* e = t.Find(progId)) creator = e->creator;
  }
  if (!creator) CannotCreate(progId);
  vb::ObjectPtr object = creator();  // outside the lock: a creator may create further objects
  if (!object) CannotCreate(progId);
  return object;
}

std::vector<std::string> Factory::ProgIds() {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> ids;
  for (const Entry& e : t.entries) ids.push_back(e.progId);
  return ids;
}

void Factory::Reset() {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  t.Defaults();
}

}  // namespace studio
