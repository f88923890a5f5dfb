// Resources: assets loaded by path from the content root's "Resources" folder: text assets,
// data assets, prefabs, and kinds that other modules register (audio clips, sprites).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/ResourceRequest.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace QuarnEngine {

// Paths are relative to "<content root>/Resources", use '/', and name no extension:
// Load<TextAsset>("Table/tbball") reads "Resources/Table/tbball.txt", ".json" or ".bytes" (first
// found); a data asset T (a ScriptableObject registered in DataAssetRegistry) reads
// "Resources/<path>.asset.json"; Load<GameObject> reads a prefab "Resources/<path>.prefab.json".
// A missing asset, a path of the wrong kind, or a path leaving the folder ("..", absolute) gives
// null without an exception; a file that exists but cannot be read is logged as an error and
// gives null. Loaded assets are cached per path and kind, so repeated loads return the same
// object (as the engine does) until the cache is cleared (engine reset, new content root).
// Main thread.
class Resources {
 public:
  // Default "content" (relative to the working folder). Clears the cache.
  static void SetContentRoot(std::string path);
  static const std::string& contentRoot();

  template <class T>
  static Ref<T> Load(std::string_view path) {
    static_assert(std::is_base_of_v<Object, T>, "Resources::Load<T>: T must derive from Object");
    return RefCast<T>(LoadObject(path, typeid(T), std::is_base_of_v<ScriptableObject, T>));
  }
  // Any kind of asset at the path (data asset, text, prefab, registered kinds, in that order).
  static Ref<Object> Load(std::string_view path) { return LoadObject(path, typeid(Object), false); }

  // The load is done at the next frame; see ResourceRequest.
  template <class T>
  static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
    static_assert(std::is_base_of_v<Object, T>,
                  "Resources::LoadAsync<T>: T must derive from Object");
    return StartAsync(path, typeid(T), std::is_base_of_v<ScriptableObject, T>);
  }
  static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
    return StartAsync(path, typeid(Object), false);
  }

  // Nothing to free in this engine (assets live while referenced); returns a finished operation.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

  // ---- Module seam ----
  // `load(filePath, assetName)` makes an asset of `type` from a file with one of `extensions`
  // (tried in order, e.g. {".wav", ".ogg"}); it returns null (after logging) for unreadable
  // files. A later registration for the same type replaces the earlier one.
  using LoadFn =
      std::function<Ref<Object>(const std::string& filePath, const std::string& assetName)>;
  static void RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                             LoadFn load);
  struct RegisteredLoader {
    std::type_index type;
    std::vector<std::string> extensions;
    LoadFn load;
  };
  // The loaders registered so far, in registration order (the addressable assets reuse them).
  static std::vector<RegisteredLoader> RegisteredLoaders();

  // ---- Engine use ----
  // A data asset from its file's JSON ("$type" picks the registered type, else `asked`). Null
  // with the reason in `error` ("is not a JSON object; ...") when it cannot be made.
  static Ref<Object> DataAssetFromJson(const nlohmann::json& data, std::type_index asked,
                                       std::string& error);
  static void ClearCache();
  // `dataAsset`: the asked type derives from ScriptableObject.
  static Ref<Object> LoadObject(std::string_view path, std::type_index type, bool dataAsset);
  // The Resources folder: contentRoot() + "/Resources".
  static std::string resourcesFolder();
  // True when `path` stays inside the folder it is joined to: not empty, relative (no leading
  // '/'), no ".." part and no NUL. Resources, PrefabLoader and SceneLoader refuse other paths.
  static bool IsSafePath(std::string_view path);

 private:
  static std::shared_ptr<ResourceRequest> StartAsync(std::string_view path, std::type_index type,
                                                     bool dataAsset);
};

}  // namespace QuarnEngine
