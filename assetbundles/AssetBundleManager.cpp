// The facade's shared part: start-up, one request per key, server layout and profiles.
#include "assetbundles/AssetBundleManager.h"

#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/ManagerState.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/update/ProjectRequests.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "framework/utilities/BundleSeam.h"

namespace KilnABManager {

namespace Detail {

// Returns the state without starting the manager, which is why the start-up, the timed routines
// and the cleanup callback use it. The object lives on the heap for the whole process, and a reset
// assigns a fresh value into the same address, so references taken earlier stay valid but see
// empty tables.
ManagerState& RawState() {
  static ManagerState* state = [] {
    auto* made = new ManagerState();
    QuarnEngine::Engine::AddResetHook([] { RawState() = ManagerState(); });
    return made;
  }();
  return *state;
}

// Folds ASCII letters only and ignores the locale: "UI_Main" becomes "ui_main", while the bytes of
// multi-byte UTF-8 characters pass unchanged. The byte length never changes.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The reference taken before the start-up stays good after it, because EnsureStarted fills the
// same object in place.
ManagerState& State() {
  ManagerState& s = RawState();
  if (!s.started) AssetBundleManager::EnsureStarted();
  return s;
}

}  // namespace Detail

using Detail::RawState;
using Detail::State;

namespace {

// The framework's bundle seam forwards to the manager (installed when the module is linked).
class SeamForwarder final : public Seam::IAssetBundleManager {
 public:
  QuarnEngine::Ref<QuarnEngine::Object> LoadAsset(std::string_view projectName,
                                                  std::string_view assetName,
                                                  const System::Type& type) override {
    return AssetBundleManager::LoadAsset(std::string(projectName), std::string(assetName), type);
  }
  std::shared_ptr<Seam::LoadSceneRequest> LoadSceneAsynchrony(
      std::string_view projectName, std::string_view sceneName,
      QuarnEngine::LoadSceneMode mode) override {
    return AssetBundleManager::LoadSceneAsynchrony(std::string(projectName), std::string(sceneName),
                                                   mode);
  }
};

// Set during static initialisation, so the seam has its implementation before the manager itself
// has started.
const bool kSeamInstalled = [] {
  Seam::AssetBundleManager::SetImplementation(std::make_shared<SeamForwarder>());
  return true;
}();

// A free function rather than a lambda, so that Initialize can name the same handler again to
// remove it.
void SceneUnloaded(QuarnEngine::Scene scene) {
  AssetBundleManager::OnSceneUnloaded(scene);
}

// Releases, one per frame, the bundles whose asset cache was emptied while another loaded
// bundle still needed them; then waits 300 s of game time.
QuarnEngine::Routine AutomaticResourceClearing() {
  while (true) {
    // Names are copied out first because the loop below yields, and the tables may change between
    // frames.
    std::vector<std::pair<std::string, std::string>> candidates;
    for (auto& [project, bundles] : RawState().bundle_assets)
      for (auto& [bundle, assets] : bundles)
        if (assets.empty()) candidates.emplace_back(project, bundle);
    for (const auto& [project, bundle] : candidates) {
      co_yield nullptr;
      // Looked up afresh after the yield: the bundle may have gone, gained assets again or still
      // have dependants, and in each case it is left alone until a later pass.
      auto* p = RawState().bundle_assets.Find(project);
      auto* set = p ? p->Find(bundle) : nullptr;
      if (!set || !set->empty() ||
          AssetBundleManager::IsHaveInUseAssetBundleDependence(project, bundle))
        continue;
      p->Erase(bundle);
      AssetBundleManager::UnLoadAssetBundle(project, bundle);
    }
    // The wait starts after the last candidate, so a pass over three bundles takes three frames
    // and then the pause.
    co_yield QuarnEngine::WaitForSeconds(AssetBundleManager::AutomaticResourceClearingTime);
  }
}

// Every 60 s of game time, unless a scene request loads, releases the scenes unloaded more than
// 600 s ago.
QuarnEngine::Routine AutoUnloadScene() {
  while (true) {
    co_yield QuarnEngine::WaitForSeconds(AssetBundleManager::AutoUnloadSceneTimeInterval);
    // A skipped turn loses nothing: the records stay and are looked at again one interval later.
    if (LoadSceneRequest::LoadingScene()) continue;
    auto& records = RawState().unloadedSceneObjects;
    float now = QuarnEngine::Time::time();
    std::vector<SceneObject> due;
    for (auto it = records.begin(); it != records.end();) {
      // Strictly greater, and tested only once per interval: a scene unloaded at 10 s is 590 s old
      // at the 600 s check and stays, then goes at the 660 s check.
      if (now - it->time > AssetBundleManager::AutoUnloadSceneTimeOuttime) {
        due.push_back(*it);
        it = records.erase(it);
      } else {
        ++it;
      }
    }
    // Runs after the loop, when the due records have already left the table, so nothing
    // UnloadAsset does to that table can disturb the iterator.
    for (const SceneObject& record : due) AssetBundleManager::UnloadAsset(record);
  }
}

void Initialize(Detail::ManagerState& s) {
  s.assetBundles.Clear();
  s.dependence_assetbundles.clear();
  s.depnecnce_deleted_bundles.clear();
  s.AssetBundleNameMapping.clear();
  s.AssetBundleNameMappingUpgrade.clear();
  s.bundle_assets.Clear();
  s.bundle_sub_assets.clear();
  s.dependenceBundle = nullptr;
  s.dependenceProjectName.clear();
  s.async_cache.clear();
  s.loading_assetbundle.clear();
  s.asset_hash_project_name.clear();
  s.secrets.clear();
  s.unloadedSceneObjects.clear();
  ProjectVersionProviders::Set<GetProjectVersionDefault>();
  s.serverFilePath = std::make_shared<DefaultServerFilePath>();
  System::Action<QuarnEngine::Scene> handler(&SceneUnloaded);
  // The subscription lives outside ManagerState and may outlast a reset; removing before adding
  // keeps a scene from being noted twice.
  QuarnEngine::SceneManager::sceneUnloaded().Remove(handler);
  QuarnEngine::SceneManager::sceneUnloaded().Add(handler);
}

}  // namespace

void AssetBundleManager::EnsureStarted() {
  Detail::ManagerState& s = RawState();
  if (s.started) return;
  (void)kSeamInstalled;
  // The fresh state must come before the flag, since the assignment overwrites `started`. The flag
  // in turn comes before the rest, so a call to State() during the start-up returns at once
  // instead of starting again.
  s = Detail::ManagerState();
  s.started = true;
  QuarnEngine::Addressables::Initialize();
  Initialize(s);
  // Started last, once the tables and providers are in place.
  CoroutineStarter::Start(AutomaticResourceClearing());
  CoroutineStarter::Start(AutoUnloadScene());
}

std::string AssetBundleManager::GetAssetBundleInfo() {
  auto& s = State();
  size_t count = 0;
  for (auto& [project, bundles] : s.assetBundles) count += bundles.size();
  std::string text = "已加载的AssetBundle数量:" + std::to_string(count) + "\n";
  for (auto& [project, bundles] : s.assetBundles) {
    text += "---<color=yellow>" + project + "</color>---\n";
    for (auto& [key, bundle] : bundles) {
      // Cuts the "{project}_" prefix by length, not by text, because keys are lower-cased and the
      // project name may not be: "Game" with "game_ui" gives "ui".
      std::string name = key.size() > project.size() + 1 ? key.substr(project.size() + 1) : "";
      const std::map<Detail::AssetCode, CachedAsset>* set = nullptr;
      if (auto* p = s.bundle_assets.Find(project))
        for (auto& [bundleName, assets] : *p)
          if (bundleName == name) set = &assets;
      text += "<color=green>   ab名:</color>" + key + "<color=green>   已加载的资源数量:</color>" +
              std::to_string(set ? set->size() : 0) + "\n";
      if (set)
        for (auto& [code, asset] : *set)
          text += "<color=#FF00F6>         asset名:</color>" +
                  (asset.object  ? asset.object->ToString()
                   : asset.scene ? asset.scene->name
                                 : "") +
                  "\n";
      // Dependants are filed under the bundle's instance id; a null bundle looks up id 0.
      auto deps = s.dependence_assetbundles.find(bundle ? bundle->GetInstanceID() : 0);
      if (deps != s.dependence_assetbundles.end()) {
        text +=
            "<color=grey>               依赖此bundle的数量:" + std::to_string(deps->second.size()) +
            "\n";
        for (const std::string& d : deps->second) text += "                   bundle:" + d + "\n";
        text += "</color>";
      }
    }
  }
  return text;
}

// Joins a request only while it is still waiting; a finished or null entry is dropped and
// `execute` runs. The result is registered after `execute` returns, and a null result is not
// registered, so the next call tries again.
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
    // If A finished and a new call already put B under the key, A's callback finds B here and
    // leaves it.
    if (it != table.end() && it->second == weak.lock()) table.erase(it);
  }));
  return request;
}

// May return a request that has completed but whose cleanup has not run yet.
std::shared_ptr<AsyncRequest> AssetBundleManager::RunningRequest(const std::string& key) {
  auto& cache = State().async_cache;
  auto it = cache.find(key);
  return it == cache.end() ? nullptr : it->second;
}

// The reference is to the manager's own slot, so a later SetServerFilePath or reset changes what
// it shows; copy the pointer to keep a provider.
const std::shared_ptr<IServerFilePath>& AssetBundleManager::ServerFilePath() {
  return State().serverFilePath;
}

// State() runs the start-up first, so the default provider cannot overwrite the one given here.
void AssetBundleManager::SetServerFilePath(std::shared_ptr<IServerFilePath> serverFilePath) {
  State().serverFilePath = std::move(serverFilePath);
}

std::vector<Profile*> AssetBundleManager::profiles() {
  return KilnABManagerSettings::Instances()->CurrentProfiles();
}

// Two passes, so a project's own profile wins even when "Default" stands earlier in the list.
Profile* AssetBundleManager::GetProfile(const std::string& projectName) {
  if (!projectName.empty()) {
    for (Profile* p : profiles())
      if (p->ProjectName == projectName) return p;
  }
  for (Profile* p : profiles())
    if (p->name == "Default") return p;
  return nullptr;
}

// Has no "Default" fallback, unlike GetProfile: a project without its own profile changes nothing.
void AssetBundleManager::SetProfileUrl(const std::string& url, const std::string& projectName) {
  for (Profile* p : profiles())
    if (projectName.empty() || p->ProjectName == projectName) p->url = url;
}

std::string AssetBundleManager::GetAssetBundleSuffix(const std::string& projectName) {
  return LocalAssetBundleInfoManager::Instance().GetSuffix(projectName);
}

}  // namespace KilnABManager
