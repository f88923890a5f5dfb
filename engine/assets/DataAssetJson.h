// RegisterDataAsset<T>(name): registers a data-asset type read through its nlohmann-json
// from_json(json, T&). Include only in the .cpp that defines from_json (it pulls in json.hpp).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAssetRegistry.h"

namespace QuarnEngine {

// After this, Resources::Load<T>(path) reads "Resources/<path>.asset.json" into a new T, and a
// file whose "$type" is `name` loads as a T wherever a base type is asked for.
template <class T>
void RegisterDataAsset(std::string name) {
  DataAssetRegistry::Entry entry;
  entry.name = std::move(name);
  entry.type = typeid(T);
  entry.create = [] { return Ref<ScriptableObject>(ScriptableObject::CreateInstance<T>()); };
  entry.read = [](const nlohmann::json& data, ScriptableObject& target) {
    data.get_to(static_cast<T&>(target));
  };
  DataAssetRegistry::Add(std::move(entry));
}

}  // namespace QuarnEngine
