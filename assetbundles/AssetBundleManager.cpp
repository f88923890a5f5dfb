// The facade's shared part: start-up, one request per key, server layout and profiles.
#include "assetbundles/AssetBundleManager.h"

#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/ManagerState.h"
#include "assetbundles/RequestTools.h"
#include "engine/core/Engine.h"

namespace KilnABManager {

namespace Detail {

ManagerState& RawState() {
  static ManagerState* state = [] {
    auto* made = new ManagerState();
    QuarnEngine::Engine::AddResetHook([] { RawState() = ManagerState(); });
    return made;
  }();
  return *state;
}

ManagerState& State() {
  ManagerState& s = RawState();
  if (!s.started) AssetBundleManager::EnsureStarted();
  return s;
}

}  // namespace Detail

using Detail::RawState;
using Detail::State;

void AssetBundleManager::EnsureStarted() {
  Detail::ManagerState& s = RawState();
  if (s.started) return;
  s = Detail::ManagerState();
  s.started = true;
  s.serverFilePath = std::make_shared<DefaultServerFilePath>();
}

std::shared_ptr<AsyncRequest> AssetBundleManager::ExecuteOnlyOnceAtATimeUntyped(
    const std::string& key, const AsyncOperationDelegate& execute) {
  auto& cache = State().async_cache;
  if (auto it = cache.find(key); it != cache.end()) {
    if (it->second && it->second->keepWaiting()) return it->second;
    cache.erase(it);
  }
  std::shared_ptr<AsyncRequest> request = execute ? execute() : nullptr;
  if (!request) return nullptr;
  State().async_cache[key] = request;
  std::weak_ptr<AsyncRequest> weak = request;
  CoroutineStarter::Start(WaitCustomYieldInstruction(request, [key, weak] {
    auto& table = RawState().async_cache;
    auto it = table.find(key);
    if (it != table.end() && it->second == weak.lock()) table.erase(it);
  }));
  return request;
}

std::shared_ptr<AsyncRequest> AssetBundleManager::RunningRequest(const std::string& key) {
  auto& cache = State().async_cache;
  auto it = cache.find(key);
  return it == cache.end() ? nullptr : it->second;
}

const std::shared_ptr<IServerFilePath>& AssetBundleManager::ServerFilePath() {
  return State().serverFilePath;
}

void AssetBundleManager::SetServerFilePath(std::shared_ptr<IServerFilePath> serverFilePath) {
  State().serverFilePath = std::move(serverFilePath);
}

std::vector<Profile*> AssetBundleManager::profiles() {
  return KilnABManagerSettings::Instances()->CurrentProfiles();
}

Profile* AssetBundleManager::GetProfile(const std::string& projectName) {
  if (!projectName.empty()) {
    for (Profile* p : profiles())
      if (p->ProjectName == projectName) return p;
  }
  for (Profile* p : profiles())
    if (p->name == "Default") return p;
  return nullptr;
}

void AssetBundleManager::SetProfileUrl(const std::string& url, const std::string& projectName) {
  for (Profile* p : profiles())
    if (projectName.empty() || p->ProjectName == projectName) p->url = url;
}

std::string AssetBundleManager::GetAssetBundleSuffix(const std::string& projectName) {
  return LocalAssetBundleInfoManager::Instance().GetSuffix(projectName);
}

}  // namespace KilnABManager
