// AddressableMgr: a component that caches addressable assets by address and releases them all
// when it is destroyed.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/addressables/Addressables.h"
#include "engine/async/Async.h"
#include "engine/async/QuarnTask.h"
#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/system/Delegate.h"
#include "engine/system/TypeBuilder.h"
#include "game/data/MonoSingleton.h"

namespace Game {

// Never throws to its callers: every failure is an error log and a null result. Main thread.
class AddressableMgr : public MonoSingleton<AddressableMgr> {
  SYSTEM_TYPE(AddressableMgr, "Game.AddressableMgr")

 public:
  // The cached asset of `name` as a T (null when cached as another type, without loading);
  // otherwise the asset loaded now, blocking until it is read.
  template <class T>
  QuarnEngine::Ref<T> GetAssetCache(const std::string& name);
  // The cached T at once, else LoadAssetAsync<T>(name).
  template <class T>
  QuarnEngine::QuarnTask<QuarnEngine::Ref<T>> GetAssetCacheAsync(std::string name);
  // Loads a T at `name` (joining a load of it in flight) and caches it.
  template <class T>
  QuarnEngine::QuarnTask<QuarnEngine::Ref<T>> LoadAssetAsync(std::string name);

  void ReleaseAsset(const std::string& name);
  void ReleaseAllAssets();
  // Loads the asset at `assetbundleName` on a routine of this component, then calls end_func
  // when it succeeded (the handle is neither cached nor released).
  void LoadAssetBundleAsync(const std::string& assetbundleName, System::Action<> end_func);

  void OnDestroy() override { ReleaseAllAssets(); }

  std::unordered_map<std::string, QuarnEngine::Ref<QuarnEngine::Object>> assetCache;
  std::unordered_map<std::string, QuarnEngine::AsyncOperationHandle<>> resourceHandles;
  std::unordered_map<std::string, QuarnEngine::AsyncOperationHandle<>> loadingHandles;

 private:
  static bool CheckName(const std::string& name);
  template <class T>
  QuarnEngine::Ref<T> Cached(const std::string& name) const {
    const auto it = assetCache.find(name);
    return it == assetCache.end() ? nullptr : QuarnEngine::RefCast<T>(it->second);
  }
  static void LogLoadFailure(const std::string& name);
  static void LogException(const std::string& name, const std::exception& e);
  QuarnEngine::Routine LoadBundleRoutine(std::string assetbundleName, System::Action<> end_func);
};

template <class T>
QuarnEngine::Ref<T> AddressableMgr::GetAssetCache(const std::string& name) {
  if (!CheckName(name)) return nullptr;
  if (assetCache.count(name)) return Cached<T>(name);
  try {
    if (const auto loading = loadingHandles.find(name); loading != loadingHandles.end()) {
      // The load in flight files its asset in the cache when it completes.
      if (loading->second.IsValid()) loading->second.WaitForCompletion();
      if (assetCache.count(name)) return Cached<T>(name);
    }
    auto handle = QuarnEngine::Addressables::LoadAssetAsync<T>(name);
    QuarnEngine::Ref<T> asset = handle.WaitForCompletion();
    if (asset) {
      assetCache[name] = asset;
      resourceHandles[name] = handle;
      return asset;
    }
    LogLoadFailure(name);
    QuarnEngine::Addressables::Release(handle);
  } catch (const std::exception& e) {
    LogException(name, e);
  }
  return nullptr;
}

template <class T>
QuarnEngine::QuarnTask<QuarnEngine::Ref<T>> AddressableMgr::GetAssetCacheAsync(std::string name) {
  if (!CheckName(name)) co_return nullptr;
  if (auto cached = Cached<T>(name)) co_return cached;
  auto load = LoadAssetAsync<T>(name);
  co_return co_await load;
}

template <class T>
QuarnEngine::QuarnTask<QuarnEngine::Ref<T>> AddressableMgr::LoadAssetAsync(std::string name) {
  QuarnEngine::Ref<T> result;
  try {
    if (const auto loading = loadingHandles.find(name); loading != loadingHandles.end()) {
      if (loading->second.IsValid()) {
        auto inFlight = loading->second;
        auto settled = QuarnEngine::Async::WaitUntil(
            [inFlight] { return inFlight.IsDone() || !inFlight.IsValid(); });
        co_await settled;
      }
      if (auto cached = Cached<T>(name)) co_return cached;
    }
    auto handle = QuarnEngine::Addressables::LoadAssetAsync<T>(name);
    loadingHandles[name] = handle;
    // Filed as soon as it completes, so a blocking GetAssetCache of the same name finds it.
    using Handle = QuarnEngine::AsyncOperationHandle<QuarnEngine::Ref<T>>;
    auto self = QuarnEngine::RefOf(this);
    handle.AddCompleted(typename Handle::Handler([self, name](Handle done) {
      if (!self || !done.Result() || self->assetCache.count(name)) return;
      self->assetCache[name] = done.Result();
      self->resourceHandles[name] = done;
    }));
    // A failed load is answered below, as a load without result.
    auto settled =
        QuarnEngine::Async::WaitUntil([handle] { return handle.IsDone() || !handle.IsValid(); });
    co_await settled;
    result = handle.Result();
    if (!result) {
      LogLoadFailure(name);
      QuarnEngine::Addressables::Release(handle);
    } else if (!(resourceHandles.count(name) &&
                 resourceHandles[name] == QuarnEngine::AsyncOperationHandle<>(handle))) {
      // Another load filed this address first: give this one back, answer with the filed one.
      QuarnEngine::Addressables::Release(handle);
      result = Cached<T>(name);
    }
  } catch (const std::exception& e) {
    LogException(name, e);
    result = nullptr;
  }
  loadingHandles.erase(name);
  co_return result;
}

}  // namespace Game
