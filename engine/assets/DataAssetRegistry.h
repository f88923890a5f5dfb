// DataAssetRegistry: the data-asset types that Resources can read from JSON files, by name and
// by C++ type. Register types with RegisterDataAsset<T>(name) from DataAssetJson.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/ScriptableObject.h"

namespace QuarnEngine {

// Process-wide, kept across engine resets (types do not change at run time). Thread-safe.
class DataAssetRegistry {
 public:
  struct Entry {
    std::string name;  // the "$type" text of asset files
    std::type_index type = typeid(void);
    Ref<ScriptableObject> (*create)() = nullptr;  // CreateInstance<T>()
    // Sets the fields from the file's JSON object; throws on malformed data.
    void (*read)(const nlohmann::json& data, ScriptableObject& target) = nullptr;
  };

  // Adds or replaces the entry for entry.name (and entry.type).
  static void Add(Entry entry);
  static const Entry* Find(std::string_view name);
  static const Entry* Find(std::type_index type);
};

}  // namespace QuarnEngine
