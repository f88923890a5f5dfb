// ScriptableObject: creation by registered type name and copies for Instantiate; the data-asset
// type registry.
#include "engine/assets/ScriptableObject.h"

#include <map>
#include <mutex>
#include <string>

#include "engine/assets/DataAssetRegistry.h"
#include "engine/core/Debug.h"

namespace QuarnEngine {

namespace {

struct RegistryState {
  std::mutex mutex;
  // Entries never move once added (node-based maps), so Find can hand out pointers.
  std::map<std::string, DataAssetRegistry::Entry, std::less<>> byName;
  std::map<std::type_index, std::string> nameOfType;
};

RegistryState& Registry() {
  static RegistryState state;
  return state;
}

}  // namespace

void DataAssetRegistry::Add(Entry entry) {
  RegistryState& r = Registry();
  std::lock_guard lock(r.mutex);
  r.nameOfType[entry.type] = entry.name;
  std::string name = entry.name;
  r.byName.insert_or_assign(std::move(name), std::move(entry));
}

const DataAssetRegistry::Entry* DataAssetRegistry::Find(std::string_view name) {
  RegistryState& r = Registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : &it->second;
}

const DataAssetRegistry::Entry* DataAssetRegistry::Find(std::type_index type) {
  RegistryState& r = Registry();
  std::lock_guard lock(r.mutex);
  auto name = r.nameOfType.find(type);
  if (name == r.nameOfType.end()) return nullptr;
  auto it = r.byName.find(name->second);
  return it == r.byName.end() || it->second.type != type ? nullptr : &it->second;
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(std::string_view typeName) {
  const DataAssetRegistry::Entry* entry = DataAssetRegistry::Find(typeName);
  if (!entry) {
    Debug::LogError("ScriptableObject.CreateInstance: no data-asset type is registered as '" + std::string(typeName) +
                    "'; register it with RegisterDataAsset<T>(\"" + std::string(typeName) + "\").");
    return Ref<ScriptableObject>();
  }
  return entry->create();
}

Ref<Object> ScriptableObject::CloneObject() const {
  std::shared_ptr<ScriptableObject> copy = cloner_ ? cloner_(*this) : nullptr;
  if (!copy) {
    Debug::LogError("Instantiate: the data asset " + GetTypeName() +
                    " cannot be copied; make it with ScriptableObject::CreateInstance and give it a copy constructor.");
    return Ref<Object>();
  }
  return Ref<Object>(std::move(copy));
}

}  // namespace QuarnEngine
