// AssetBundle: the reader of our bundle container, and AssetBundleManifest, the dependency list
// held by a project's manifest bundle.
//
// Container layout (all integers little-endian):
//   magic    4 bytes  "QBDL"
//   version  u32      1
//   count    u32      number of entries
//   entries  count × { name: str, typeName: str, file: str, offset: u64, size: u64 }
//            str = u32 byte length + UTF-8 bytes (no terminator)
//   payload  the entries' bytes; `offset` counts from the start of the payload
// `name` is the asset name (the file name without its extensions), `typeName` the full type name
// the mapping files use ("QuarnEngine.GameObject", "KilnABManager.SceneObject", a data asset's
// "$type"), `file` the content file's path below the packed folder ("Prefabs/Ball.prefab.json"),
// which picks the asset kind that reads it and is the address other files of the bundle refer to
// it by (without a trailing ".json"). A project may encrypt whole bundle files with DES-CBC
// (EncryptTools); the reader is then given the decrypted bytes.
// The manifest bundle holds one entry "AssetBundleManifest" (type
// "KilnABManager.AssetBundleManifest") whose payload is JSON:
//   { "bundles": { "<bundle file name>": ["<file name of each dependency>", ...] } }
// listing every dependency, direct or not, dependencies first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace KilnABManager {

struct BundleEntry {
  std::string name;
  std::string typeName;
  std::string file;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

class AssetBundleManifest : public QuarnEngine::Object {
 public:
  static constexpr const char* kTypeName = "KilnABManager.AssetBundleManifest";
  explicit AssetBundleManifest(std::map<std::string, std::vector<std::string>> bundles)
      : bundles_(std::move(bundles)) {}
  // Every dependency of the bundle file, direct or not, in the manifest's order.
  std::vector<std::string> GetAllDependencies(const std::string& bundleFileName) const;
  std::vector<std::string> GetAllAssetBundles() const;

 private:
  std::map<std::string, std::vector<std::string>> bundles_;
};

class AssetBundleRequest;
class AssetBundleCreateRequest;

// A loaded bundle: an engine object (its instance id is its identity code) that makes assets
// from its entries on demand, one object per entry however often it is asked for. Opening the
// same file twice gives two independent bundles. Scenes of a loaded bundle can be loaded by
// path (ScenePath) until the bundle is unloaded. Main thread.
class AssetBundle : public QuarnEngine::Object {
 public:
  static constexpr const char* kMagic = "QBDL";
  static constexpr std::uint32_t kVersion = 1;

  // Null (with an error log naming the reason) for a missing file or bytes that are not a
  // bundle.
  static QuarnEngine::Ref<AssetBundle> LoadFromFile(const std::string& path);
  static QuarnEngine::Ref<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                      const std::string& origin = "memory");
  // Done at the next frame.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(
      std::vector<std::uint8_t> bytes, const std::string& origin = "memory");

  ~AssetBundle() override;

  const std::vector<BundleEntry>& Entries() const { return entries_; }
  bool Contains(std::string_view name) const;
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  bool isStreamedSceneAssetBundle() const;

  // The main object of the entry of that name whose kind gives `type` (typeid(Object): any);
  // null when there is none or it cannot be read (logged).
  QuarnEngine::Ref<QuarnEngine::Object> LoadAsset(std::string_view name, std::type_index type);
  // Every object of the entry (main object first); empty when none.
  std::vector<QuarnEngine::Ref<QuarnEngine::Object>> LoadAssetWithSubAssets(std::string_view name,
                                                                            std::type_index type);
  // The main object of every entry (of the type), in entry order.
  std::vector<QuarnEngine::Ref<QuarnEngine::Object>> LoadAllAssets(std::type_index type);
  // The same, done at the next frame.
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string name, std::type_index type);
  std::shared_ptr<AssetBundleRequest> LoadAssetWithSubAssetsAsync(std::string name,
                                                                  std::type_index type);
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::type_index type);

  // The type name recorded for an object this bundle made ("" when not one of its objects).
  std::string TypeNameOf(const QuarnEngine::Object& object) const;
  // The scene path the engine loads the bundle's scene of that name by ("" when none).
  std::string ScenePath(std::string_view sceneName) const;

  // Forgets the entries; with unloadAllLoadedObjects the objects made from it are destroyed.
  void Unload(bool unloadAllLoadedObjects);
  bool IsUnloaded() const { return unloaded_; }

  // Every bundle now loaded (dependency lookups across bundles).
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();

 private:
  AssetBundle() = default;
  struct Made {
    std::vector<QuarnEngine::Ref<QuarnEngine::Object>> objects;
    bool failed = false;
  };
  const BundleEntry* Find(std::string_view name, std::type_index type) const;
  Made& Make(const BundleEntry& entry, std::type_index type);
  std::string Extract(const BundleEntry& entry);
  QuarnEngine::Ref<QuarnEngine::Object> FindByAddress(std::string_view address,
                                                      std::string_view typeName);

  std::string origin_;
  std::vector<std::uint8_t> bytes_;
  std::size_t payloadStart_ = 0;
  std::vector<BundleEntry> entries_;
  std::map<std::string, Made> made_;               // by entry file and asset kind
  std::map<int, std::string> typeNames_;           // instance id -> entry type name
  std::map<std::string, std::string> scenePaths_;  // scene name -> path
  std::string extractFolder_;
  bool unloaded_ = false;
};

// The asynchronous asset loads of a bundle.
class AssetBundleRequest : public QuarnEngine::AsyncOperation {
 public:
  QuarnEngine::Ref<QuarnEngine::Object> asset() const {
    return allAssets_.empty() ? nullptr : allAssets_.front();
  }
  const std::vector<QuarnEngine::Ref<QuarnEngine::Object>>& allAssets() const { return allAssets_; }

  // The work run at the next frame (set by the bundle when it starts the request).
  std::function<std::vector<QuarnEngine::Ref<QuarnEngine::Object>>()> work_;

 private:
  void Tick() override;
  std::vector<QuarnEngine::Ref<QuarnEngine::Object>> allAssets_;
};

class AssetBundleCreateRequest : public QuarnEngine::AsyncOperation {
 public:
  const QuarnEngine::Ref<AssetBundle>& assetBundle() const { return assetBundle_; }

  // The work run at the next frame (set by the bundle when it starts the request).
  std::function<QuarnEngine::Ref<AssetBundle>()> work_;

 private:
  void Tick() override;
  QuarnEngine::Ref<AssetBundle> assetBundle_;
};

}  // namespace KilnABManager
