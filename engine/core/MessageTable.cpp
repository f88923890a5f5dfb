// The message table: named handlers per component type, looked up by name.
#include "engine/core/MessageTable.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"

namespace QuarnEngine {
namespace {

struct Entry {
  std::string typeKey;
  MessageTable::Invoker invoker;
};

struct Table {
  std::mutex mutex;  // registration may run during static initialisation of several files
  std::map<std::string, std::vector<Entry>, std::less<>> byName;
};

Table& T() {
  static Table table;
  return table;
}

}  // namespace

bool MessageTable::Register(const char* typeKey, std::string_view name, Invoker invoker) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  auto& entries = t.byName[std::string(name)];
  for (const auto& e : entries) {
    if (e.typeKey == typeKey) return true;  // the same registration seen from another file
  }
  entries.push_back(Entry{typeKey, std::move(invoker)});
  return true;
}

bool MessageTable::Dispatch(Component& component, std::string_view name,
                            const std::string* argument) {
  std::vector<Invoker> candidates;
  {
    auto& t = T();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(name);
    if (it == t.byName.end()) return false;
    for (const auto& e : it->second) candidates.push_back(e.invoker);
  }
  // One call per component: the first registered type that matches (a derived type's own
  // registration and its base's both match; the method is the same member either way).
  for (const auto& invoke : candidates) {
    if (invoke(component, argument, false)) return true;
  }
  return false;
}

bool MessageTable::HasHandler(const Component& component, std::string_view name) {
  std::vector<Invoker> candidates;
  {
    auto& t = T();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(name);
    if (it == t.byName.end()) return false;
    for (const auto& e : it->second) candidates.push_back(e.invoker);
  }
  for (const auto& invoke : candidates) {
    if (invoke(const_cast<Component&>(component), nullptr, true)) return true;
  }
  return false;
}

}  // namespace QuarnEngine
