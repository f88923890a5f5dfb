// The asset-bundle manager's static tables (internal to the module).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assetbundles/AssetBundle.h"
#include "assetbundles/AssetTypes.h"
#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/LoadSceneRequest.h"
#include "assetbundles/ManagerTables.h"
#include "assetbundles/OrderedMap.h"
#include "assetbundles/SceneObject.h"
#include "assetbundles/ServerFilePath.h"
#include "engine/core/Ref.h"

namespace KilnABManager {

// The sub-assets of one main asset, by name.
class SubObjects {
 public:
  void Add(const std::vector<QuarnEngine::Ref<QuarnEngine::Object>>& objs);
  // The object of that name whose exact type is `type`, or null.
  QuarnEngine::Ref<QuarnEngine::Object> Get(const std::string& name, std::type_index type) const;
  bool Contains(const std::string& name, std::type_index type) const {
    return Get(name, type) != nullptr;
  }
  void Clear() { objects.clear(); }
  std::map<std::string, QuarnEngine::Ref<QuarnEngine::Object>> objects;
};

namespace Detail {

inline AssetCode CodeOf(const QuarnEngine::Object& o) {
  return o.GetInstanceID();
}
inline AssetCode CodeOf(const SceneObject& s) {
  return (AssetCode(1) << 40) + s.hashCode;
}

struct MappingEntry {
  MappedType type;
  std::string bundle;
};

struct ManagerState {
  bool started = false;
  // One request per key.
  std::unordered_map<std::string, std::shared_ptr<AsyncRequest>> async_cache;
  std::shared_ptr<IServerFilePath> serverFilePath;

  // Bundles.
  LoadedBundleTable assetBundles;
  std::map<int, std::vector<std::string>> dependence_assetbundles;  // by identity code
  std::map<int, QuarnEngine::Ref<AssetBundle>> depnecnce_deleted_bundles;
  QuarnEngine::Ref<AssetBundle> dependenceBundle;
  std::string dependenceProjectName;
  std::map<std::string, std::shared_ptr<AssetBundleCreateRequest>> loading_assetbundle;
  std::map<std::string, std::string> secrets;

  // Mappings and asset caches.
  std::map<std::string, OrderedMap<std::string, std::vector<MappingEntry>>>
      AssetBundleNameMappingUpgrade;
  std::map<std::string, std::map<std::string, std::string>> AssetBundleNameMapping;
  BundleAssetTable bundle_assets;
  std::map<AssetCode, std::string> asset_hash_project_name;
  std::map<std::string, std::map<std::string, std::map<std::string, SubObjects>>> bundle_sub_assets;

  // Scenes.
  std::vector<SceneObject> unloadedSceneObjects;
  std::vector<std::shared_ptr<LoadSceneRequest>> loadingRequest;
};

// The tables; the first call after process start or an engine reset runs the start-up.
ManagerState& State();
// The tables without running the start-up.
ManagerState& RawState();

std::string Lower(std::string text);
// The bundle key: project, "_", bundle name, lower-cased as a whole.
inline std::string KeyOf(const std::string& project, const std::string& bundle) {
  return Lower(project + "_" + bundle);
}

}  // namespace Detail
}  // namespace KilnABManager
