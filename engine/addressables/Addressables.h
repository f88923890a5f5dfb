// Addressables: assets loaded by address and by label from the content catalog, tracked
// instantiation of templates, scene loads by address, and reference-counted release.
//
//   auto handle = Addressables::LoadAssetAsync<Material>("SkyBox/Skybox_Races.mat");
//   Ref<Material> sky = co_await handle;        // from a QuarnTask (throws when it failed)
//   ...
//   Addressables::Release(handle);
//
// Rules (main thread):
// - Every operation completes no earlier than the frame after the one that started it (the
//   frame loop ticks it), except through WaitForCompletion(), which blocks until it is done.
// - Files are read on the engine's worker threads (many loads of one frame are read at once)
//   and the engine objects are made on the main thread; callbacks run on the main thread.
// - Loading an address again gives the same object and counts one more reference: an asset
//   loaded twice is unloaded (its object destroyed) only after two releases. A label load holds
//   one reference on each of its assets; an instance holds one on its template.
// - A missing address or label, a broken catalog entry or a malformed file fails the handle
//   with a message naming it (OperationException(), also logged as an error); nothing throws
//   into the caller. A label load goes on past a broken asset: the others are delivered and the
//   handle fails at the end, naming every failure.
// - Files may refer to other assets by address ({"address": "Meshes/Rock.obj"}, with
//   "type": "Sprite" to pick a kind); those are loaded first and released with the asset.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/addressables/AssetKinds.h"
#include "engine/addressables/AsyncOperationHandle.h"
#include "engine/addressables/ContentCatalog.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace QuarnEngine {

// A scene loaded by address: the scene, and its activation when it was loaded with
// activateOnLoad false.
class SceneInstance {
 public:
  SceneInstance() = default;
  SceneInstance(QuarnEngine::Scene scene, std::shared_ptr<AsyncOperation> operation)
      : scene_(scene), operation_(std::move(operation)) {}

  const QuarnEngine::Scene& Scene() const noexcept { return scene_; }
  // Lets a held scene activate; the returned operation is done once it is active.
  std::shared_ptr<AsyncOperation> ActivateAsync() const;

 private:
  QuarnEngine::Scene scene_;
  std::shared_ptr<AsyncOperation> operation_;
};

namespace Detail {
// Untyped entry points; the templates below make the typed operation and convert the assets.
using IsAsked = bool (*)(const Object& asset);
using Deliver = std::function<void(const Ref<Object>& asset)>;
void StartAssetLoad(const std::shared_ptr<OperationBase>& op, std::string_view address,
                    std::type_index asked, std::string askedName, IsAsked isAsked, Deliver set);
void StartLabelLoad(const std::shared_ptr<OperationBase>& op, std::string_view key,
                    std::type_index asked, std::string askedName, IsAsked isAsked, Deliver add);
void ReleaseObject(const Object* asset);
template <class T>
bool Is(const Object& asset) {
  if constexpr (std::is_same_v<T, Object>) {
    return true;
  } else {
    return dynamic_cast<const T*>(&asset) != nullptr;
  }
}
}  // namespace Detail

class Addressables {
 public:
  // Registers the asset kinds and the mesh and renderer components of prefab files (done on
  // first use anyway; call it at start-up when Resources reads prefabs naming them first).
  static void Initialize();

  // The asset at `address` as a T (Object: whatever the file holds). A sub-asset is named in
  // brackets: "UI/Icons.sheet[coin]".
  template <class T>
  static AsyncOperationHandle<Ref<T>> LoadAssetAsync(std::string_view address) {
    auto op = std::make_shared<Detail::ResultOperation<Ref<T>>>();
    auto* raw = op.get();
    Detail::StartAssetLoad(op, address, typeid(T), Detail::ReadableTypeName(typeid(T).name()),
                           &Detail::Is<T>,
                           [raw](const Ref<Object>& asset) { raw->result = RefCast<T>(asset); });
    return AsyncOperationHandle<Ref<T>>(std::move(op));
  }

  // Every asset of the label `key` (or the one asset at the address `key`) that is a T, in
  // catalog order; `callback` gets each one as it arrives (main thread), before completion.
  template <class T>
  static AsyncOperationHandle<std::vector<Ref<T>>> LoadAssetsAsync(
      std::string_view key, std::function<void(const Ref<T>&)> callback = {}) {
    auto op = std::make_shared<Detail::ResultOperation<std::vector<Ref<T>>>>();
    auto* raw = op.get();
    Detail::StartLabelLoad(op, key, typeid(T), Detail::ReadableTypeName(typeid(T).name()),
                           &Detail::Is<T>,
                           [raw, callback = std::move(callback)](const Ref<Object>& asset) {
                             Ref<T> typed = RefCast<T>(asset);
                             raw->result.push_back(typed);
                             if (callback) callback(typed);
                           });
    return AsyncOperationHandle<std::vector<Ref<T>>>(std::move(op));
  }

  // A copy of the template at `address`. Under `parent` it keeps the template's local pose
  // (instantiateInWorldSpace false) or its world pose. A tracked instance is given back with
  // ReleaseInstance (or by being destroyed: its template reference goes at the next frame).
  static AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(
      std::string_view address, const Ref<Transform>& parent = nullptr,
      bool instantiateInWorldSpace = false, bool trackHandle = true);
  static AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(
      std::string_view address, const Vector3& position, const Quaternion& rotation,
      const Ref<Transform>& parent = nullptr, bool trackHandle = true);

  // The scene file at `address`. Single mode replaces the loaded scenes; with activateOnLoad
  // false the handle completes once the scene is ready and it waits for
  // SceneInstance::ActivateAsync(). Higher priority loads are served first.
  static AsyncOperationHandle<SceneInstance> LoadSceneAsync(
      std::string_view address, LoadSceneMode mode = LoadSceneMode::Single,
      bool activateOnLoad = true, int priority = 100);
  static AsyncOperationHandle<SceneInstance> UnloadSceneAsync(const SceneInstance& scene);
  static AsyncOperationHandle<SceneInstance> UnloadSceneAsync(
      const AsyncOperationHandle<SceneInstance>& handle);

  // Gives back what the handle holds (its assets' references; an instantiation's instance is
  // destroyed) and invalidates every copy of it. An invalid handle is logged and ignored.
  static void Release(const AsyncOperationHandle<>& handle);
  // Releases the most recent valid load that gave this asset.
  template <class T>
  static void Release(const Ref<T>& asset) {
    Detail::ReleaseObject(asset.Get());
  }
  // Destroys a tracked instance and gives back its template reference; false (nothing done)
  // for an object that Addressables did not make.
  static bool ReleaseInstance(const Ref<GameObject>& instance);
  static bool ReleaseInstance(const AsyncOperationHandle<>& handle);

  // The catalog of the current content root.
  static const ContentCatalog& Catalog();
  // Assets held now, one per file and kind (for checks that releases free what they should).
  static std::size_t LoadedAssetCount();
  // Each frame the main thread reads queued files that no worker has taken yet, for at most
  // this long (default 4 ms; 0 leaves every read to the workers), so loads keep moving on a
  // machine whose workers are busy.
  static void SetFrameReadBudget(double milliseconds);
  static double FrameReadBudget();
  // Blocks until the files being read on worker threads are read; their assets are finished
  // at the next frame. For tests and loading screens that step frames themselves.
  static void WaitForPendingReads();
  // Where built content lives, and where the program reads it at run time (the content root).
  static std::string BuildPath();
  static std::string RuntimePath();
};

}  // namespace QuarnEngine
