// ScriptableObject: creation by registered type name and copies for Instantiate; the data-asset
// type registry.
#include "engine/assets/ScriptableObject.h"

#include <string>

#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/NamedTypeRegistry.h"
#include "engine/core/Debug.h"

namespace QuarnEngine {

namespace {

// Keeps the process-wide table of data-asset types and makes assets from it by registered name.
// Add fills the table, the Find calls read it by name or C++ type, and CreateInstance runs the
// found entry's create function. CloneObject does not use the table but the copy function held by
// the instance itself.
Detail::NamedTypeRegistry<DataAssetRegistry::Entry>& Registry() {
  static Detail::NamedTypeRegistry<DataAssetRegistry::Entry> registry;
  return registry;
}

}  // namespace

void DataAssetRegistry::Add(Entry entry) {
  Registry().Add(std::move(entry));
}

const DataAssetRegistry::Entry* DataAssetRegistry::Find(std::string_view name) {
  return Registry().Find(name);
}

const DataAssetRegistry::Entry* DataAssetRegistry::Find(std::type_index type) {
  return Registry().Find(type);
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(std::string_view typeName) {
  const DataAssetRegistry::Entry* entry = DataAssetRegistry::Find(typeName);
  if (!entry) {
    Debug::LogError("ScriptableObject.CreateInstance: no data-asset type is registered as '" +
                    std::string(typeName) + "'; register it with RegisterDataAsset<T>(\"" +
                    std::string(typeName) + "\").");
    return Ref<ScriptableObject>();
  }
  return entry->create();
}

Ref<Object> ScriptableObject::CloneObject() const {
  // The result is null both when cloner_ was never set and when the type has no copy constructor.
  // The base copy constructor copies cloner_ too, so a clone can be cloned again.
  std::shared_ptr<ScriptableObject> copy = cloner_ ? cloner_(*this) : nullptr;
  if (!copy) {
    Debug::LogError("Instantiate: the data asset " + GetTypeName() +
                    " cannot be copied; make it with ScriptableObject::CreateInstance and give it "
                    "a copy constructor.");
    return Ref<Object>();
  }
  return Ref<Object>(std::move(copy));
}

}  // namespace QuarnEngine
