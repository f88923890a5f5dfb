// Releasing the cached assets and the routine of the untyped load.
#include "game/data/AddressableMgr.h"

namespace Game {

using QuarnEngine::Addressables;
using QuarnEngine::Debug;

// Lets the cache look-ups give up before they touch the maps: an empty name is logged and answered
// with null.
bool AddressableMgr::CheckName(const std::string& name) {
  if (!name.empty()) return true;
  Debug::LogError("AddressableMgr: 资源名称为空");
  return false;
}

void AddressableMgr::LogLoadFailure(const std::string& name) {
  Debug::LogError("AddressableMgr: 加载资源失败 - " + name);
}

void AddressableMgr::LogException(const std::string& name, const std::exception& e) {
  Debug::LogError("AddressableMgr: 加载资源异常 - " + name + ", 错误: " + e.what());
}

void AddressableMgr::ReleaseAsset(const std::string& name) {
  if (const auto it = resourceHandles.find(name); it != resourceHandles.end()) {
    Addressables::Release(it->second);
    resourceHandles.erase(it);
  }
  assetCache.erase(name);
  // A name can be in both maps for a while: the completion handler files the handle in
  // resourceHandles, and the load's coroutine erases its entry here later. The validity test
  // passes over a handle that is no longer valid.
  if (const auto it = loadingHandles.find(name); it != loadingHandles.end()) {
    if (it->second.IsValid()) Addressables::Release(it->second);
    loadingHandles.erase(it);
  }
}

void AddressableMgr::ReleaseAllAssets() {
  for (const auto& [name, handle] : resourceHandles)
    if (handle.IsValid()) Addressables::Release(handle);
  resourceHandles.clear();
  assetCache.clear();
  for (const auto& [name, handle] : loadingHandles)
    if (handle.IsValid()) Addressables::Release(handle);
  loadingHandles.clear();
}

void AddressableMgr::LoadAssetBundleAsync(const std::string& assetbundleName,
                                          System::Action<> end_func) {
  StartCoroutine(LoadBundleRoutine(assetbundleName, std::move(end_func)));
}

// Takes its arguments by value because the routine outlives the call that started it; a reference
// could dangle after the first co_yield.
QuarnEngine::Routine AddressableMgr::LoadBundleRoutine(std::string assetbundleName,
                                                       System::Action<> end_func) {
  auto handle = Addressables::LoadAssetAsync<QuarnEngine::Object>(assetbundleName);
  while (handle.IsValid() && !handle.IsDone()) co_yield nullptr;
  // A handle that turned invalid during the wait also ends the loop and lands in the error branch,
  // without calling end_func.
  if (handle.IsValid() && handle.Status() == QuarnEngine::AsyncOperationStatus::Succeeded) {
    if (end_func) end_func();
  } else {
    Debug::LogError("AddressableMgr: 加载资源包失败 - " + assetbundleName);
  }
}

}  // namespace Game
