// ArchitectureTable: an architecture's table of configuration assets (by path, asset type and
// source), ArchitectureTableConfig: the loaded table with its look-ups, and the injection of
// configuration values into marked model members.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/system/Attribute.h"
#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"

namespace TansyFrameWork {

enum class ArchitectureTableLoadType { Resources = 0, KilnABManager = 1 };

struct TableInfo {
  ArchitectureTableLoadType loadType = ArchitectureTableLoadType::KilnABManager;
  const System::Type* type = nullptr;
  QuarnEngine::Ref<QuarnEngine::Object> obj;
  // The resources load of the entry's asset type.
  std::function<QuarnEngine::Ref<QuarnEngine::Object>(std::string_view)> resourcesLoad;
};

// Main thread.
class ArchitectureTable {
 public:
  static constexpr const char* NotObjectMessage = "Obj is Not QuarnEngine.Object";
  static constexpr const char* MissingTableMessage = "配表丢失";

  std::string projectName;
  ArchitectureTableLoadType LocalLoadType = ArchitectureTableLoadType::KilnABManager;
  // When set, loads every entry instead of the resources and the bundle manager.
  std::function<QuarnEngine::Ref<QuarnEngine::Object>(const std::string& path,
                                                      const System::Type& type)>
      ResLoader;

  template <class T>
  ArchitectureTable& Add(const std::string& pathOrName) {
    return Add<T>(pathOrName, LocalLoadType);
  }
  template <class T>
  ArchitectureTable& Add(const std::string& pathOrName, ArchitectureTableLoadType loadType) {
    if constexpr (!std::is_base_of_v<QuarnEngine::Object, T>) {
      throw System::Exception(NotObjectMessage);
    } else {
      AddInfo(pathOrName, System::TypeOf<T>(), loadType, [](std::string_view path) {
        return QuarnEngine::Ref<QuarnEngine::Object>(QuarnEngine::Resources::Load<T>(path));
      });
      return *this;
    }
  }
  ArchitectureTable& Add(const std::string& pathOrName, const System::Type& type) {
    return Add(pathOrName, type, LocalLoadType);
  }
  // The type must derive from the engine's object base (any engine asset or component type,
  // registered or not), else System::Exception(NotObjectMessage); System::ArgumentException for
  // a path already listed.
  ArchitectureTable& Add(const std::string& pathOrName, const System::Type& type,
                         ArchitectureTableLoadType loadType);

  std::map<std::string, TableInfo>& Table() { return infos; }
  // Loads every entry (framework use); a loader's error propagates.
  void Init();

 private:
  void AddInfo(const std::string& pathOrName, const System::Type& type,
               ArchitectureTableLoadType loadType,
               std::function<QuarnEngine::Ref<QuarnEngine::Object>(std::string_view)> load);
  std::map<std::string, TableInfo> infos;
};

class ArchitectureTableConfig {
 public:
  static constexpr const char* MissingPathMessage =
      "丢失指定路径/名称的资源配置，无法取得对应Config Path:";
  static constexpr const char* NotTextMessage = "查找的资源不是TextAssets! path:";

  // Stores the table and loads it.
  explicit ArchitectureTableConfig(std::shared_ptr<ArchitectureTable> table);

  QuarnEngine::Ref<QuarnEngine::Object> GetConfig(const std::string& path) const;
  template <class T>
  QuarnEngine::Ref<T> GetConfig(const std::string& path) const {
    return QuarnEngine::RefCast<T>(GetConfig(path));
  }
  std::string GetConfigByFile(const std::string& path) const;
  // The asset of the path in `asset`; true when it is a text asset.
  bool CheckConfigByFile(const std::string& path,
                         QuarnEngine::Ref<QuarnEngine::Object>& asset) const;

  std::shared_ptr<ArchitectureTable> architectureTable;
};

// ------------------------------------------------------------------------------- injection
// Marks a model class whose ConfigDeSerializeField members are filled at start-up (looked up on
// the class itself only).
class AutoInjectConfigAttribute : public System::Attribute {};

enum class JObjectType { Array = 0, Object = 1 };

// On a registered field: fill it from the table entry `pathOrName`. For a text asset, the JSON
// member `fieldName` (the field's own name when empty), or the whole array with
// JObjectType::Array; for another asset, its registered field (property false) or registered
// parameterless method (property true) of that name.
class ConfigDeSerializeFieldAttribute : public System::Attribute {
 public:
  explicit ConfigDeSerializeFieldAttribute(std::string pathOrName, bool property = false,
                                           JObjectType jObjectType = JObjectType::Object)
      : pathOrName(std::move(pathOrName)), property(property), jObjectType(jObjectType) {}
  ConfigDeSerializeFieldAttribute(std::string fieldName, std::string pathOrName, bool property,
                                  JObjectType jObjectType = JObjectType::Object)
      : pathOrName(std::move(pathOrName)),
        fieldName(std::move(fieldName)),
        property(property),
        jObjectType(jObjectType) {}

  std::string pathOrName;
  std::string fieldName;
  bool property = false;
  JObjectType jObjectType = JObjectType::Object;
};

// Fills the marked fields of `model` (of run-time type `type`) from the configuration table.
// Member types convert from JSON through ConfigValueConverters; System::NullReferenceException
// for an absent JSON key or asset member, the table's errors for a missing entry.
void InjectConfig(const System::Type& type, void* model, ArchitectureTableConfig& config);

}  // namespace TansyFrameWork
