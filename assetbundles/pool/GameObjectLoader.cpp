// The pooled object loader: pools, the periodic check, asynchronous loads and the preload queue.
#include "assetbundles/pool/GameObjectLoader.h"

#include <fmt/format.h>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/AssetRequests.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/pool/Unload.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"
#include "framework/utilities/BundleSeam.h"

namespace KilnABManager {

using QuarnEngine::Object;
using QuarnEngine::Routine;
using QuarnEngine::Time;

namespace {

// {2} takes the load's own error text, or stays blank when no load request could be made at all.
constexpr const char* kLoadFailed = "资源加载失败,projectName:{0} assetName:{1} error:{2}";
constexpr const char* kSceneChanged = "资源加载前的场景和加载后的场景不一致,中断创建游戏物体!";

Ref<GameObject> LoadTemplate(std::string_view projectName, std::string_view assetName) {
  return QuarnEngine::RefCast<GameObject>(AssetBundleManager::LoadAsset(
      std::string(projectName), std::string(assetName), System::TypeOf<GameObject>()));
}

// Like LoadTemplate, gives null when the asset is missing or is not a GameObject. Load by name
// uses this variant, the preload queue the other one.
Ref<GameObject> LoadTemplateWithoutTips(std::string_view projectName, std::string_view assetName) {
  return QuarnEngine::RefCast<GameObject>(AssetBundleManager::LoadAssetWithoutTips(
      std::string(projectName), std::string(assetName), System::TypeOf<GameObject>()));
}

// The seam through which framework helpers hand objects back to the loader.
class SeamLoader final : public Seam::IGameObjectLoader {
 public:
  void UnLoad(const Ref<GameObject>& obj) override { GameObjectLoader::UnLoad(obj); }
};

// Keeps the settings positive: 0 and -5 both become 1. CheckRoutine depends on it, since with an
// interval of 0 and no pools its endless loop would never yield.
int AtLeastOne(int seconds) {
  return seconds <= 0 ? 1 : seconds;
}

}  // namespace

struct GameObjectLoader::State {
  // Seconds between two checks, counted in unscaled time.
  int detection_interval = 60;
  // Scaled seconds an unused instance is kept. With the defaults, an instance handed back at 100
  // is destroyed by the first check after 700; if that is at 720 and leaves the pool empty, the
  // pool can close at the first check after 1320.
  int destroy_time = 600;
  int close_time = 600;
  // Pools by the instance id of their prefab.
  std::map<int32_t, std::shared_ptr<GameObjectPool>> allPools;
  // Instance id of a pooled object to the id of its prefab; UnLoad uses it to find the pool from
  // the object alone.
  std::map<int32_t, int32_t> allObjPoolMapping;
  std::vector<std::shared_ptr<GameObjectPool>> tempPools;
  std::vector<int32_t> tempInts;
  std::shared_ptr<QuarnEngine::Coroutine> check;

  // True from the moment a PreloadRoutine is started until it finds the queue empty, so at most
  // one runs at a time.
  bool preLoading = false;
  std::deque<PreloadInfo> needPreLoadAssets;
};

GameObjectLoader::State& GameObjectLoader::Instance() {
  // A fresh engine (a test starting over) starts the loader over at its next use.
  static std::unique_ptr<State> state;
  // Runs once per process: the seam and the unload registration outlast a reset, which drops only
  // the state.
  static const bool hooked = [] {
    QuarnEngine::Engine::AddResetHook([] { state.reset(); });
    Seam::GameObjectLoader::SetImplementation(std::make_shared<SeamLoader>());
    Unload::Register();
    return true;
  }();
  (void)hooked;
  if (!state) {
    // Must be set before the routine starts, because CheckRoutine calls Instance() and would
    // otherwise build the state again.
    state = std::make_unique<State>();
    state->check = CoroutineStarter::Start(CheckRoutine());
  }
  return *state;
}

int GameObjectLoader::DetectionInterval() {
  return Instance().detection_interval;
}
void GameObjectLoader::SetDetectionInterval(int seconds) {
  // CheckRoutine reads the interval on each turn of its wait, so a new value also applies to the
  // wait in progress.
  Instance().detection_interval = AtLeastOne(seconds);
}
int GameObjectLoader::DestroyTime() {
  return Instance().destroy_time;
}
void GameObjectLoader::SetDestroyTime(int seconds) {
  Instance().destroy_time = AtLeastOne(seconds);
}
int GameObjectLoader::CloseTime() {
  return Instance().close_time;
}
void GameObjectLoader::SetCloseTime(int seconds) {
  Instance().close_time = AtLeastOne(seconds);
}

std::shared_ptr<GameObjectPool> GameObjectLoader::GetOrCreatePool(const Ref<GameObject>& prefab) {
  if (!prefab) throw System::Exception("prefab is null!");
  auto& pools = Instance().allPools;
  // operator[] inserts an empty entry for a new prefab, and the reference lets the next line fill
  // it in place. Loads of the same prefab therefore share one pool.
  auto& pool = pools[prefab->GetInstanceID()];
  if (!pool) pool = std::make_shared<GameObjectPool>(prefab);
  return pool;
}

// Called on each load from a pool, so it overwrites the entry of a reused object. CheckRoutine
// removes entries whose object has left its pool.
void GameObjectLoader::AddObjPoolMapping(int32_t objId, int32_t prefabId) {
  Instance().allObjPoolMapping[objId] = prefabId;
}

std::shared_ptr<GameObjectPool> GameObjectLoader::FindPool(int32_t prefabId) {
  auto& pools = Instance().allPools;
  auto it = pools.find(prefabId);
  return it == pools.end() ? nullptr : it->second;
}

size_t GameObjectLoader::PoolCount() {
  return Instance().allPools.size();
}
size_t GameObjectLoader::MappingCount() {
  return Instance().allObjPoolMapping.size();
}

Ref<GameObject> GameObjectLoader::Load(const Ref<GameObject>& prefab, const Ref<Transform>& parent,
                                       bool resetTransform) {
  if (!prefab) return nullptr;
  Ref<GameObject> obj = GetOrCreatePool(prefab)->Load(parent);
  // Done after the pool has attached the object, so the zero position and rotation are relative to
  // the new parent. The scale is left alone.
  if (resetTransform && obj) {
    auto transform = obj->transform();
    transform->SetLocalEulerAngles(QuarnEngine::Vector3(0, 0, 0));
    transform->SetLocalPosition(QuarnEngine::Vector3(0, 0, 0));
  }
  return obj;
}

// A missing asset gives null, not the exception that GetOrCreatePool throws for a null prefab.
Ref<GameObject> GameObjectLoader::Load(std::string_view projectName, std::string_view assetName,
                                       const Ref<Transform>& parent, bool resetTransform) {
  Ref<GameObject> prefab = LoadTemplateWithoutTips(projectName, assetName);
  if (!prefab) return nullptr;
  return Load(prefab, parent, resetTransform);
}

std::shared_ptr<GameObjectLoadRequest> GameObjectLoader::LoadAsync(std::string_view projectName,
                                                                   std::string_view assetName,
                                                                   const Ref<Transform>& parent,
                                                                   bool sameScene) {
  Instance();
  auto request = std::make_shared<GameObjectLoadRequest>();
  // The names are copied into strings because the routine goes on after this call returns, when
  // the caller's text behind the views may be gone.
  RunRequest(request, LoadAsyncRoutine(request, std::string(projectName), std::string(assetName),
                                       parent, sameScene));
  return request;
}

Routine GameObjectLoader::LoadAsyncRoutine(std::shared_ptr<GameObjectLoadRequest> request,
                                           std::string projectName, std::string assetName,
                                           Ref<Transform> parent, bool sameScene) {
  std::string sceneName;
  // Noted before the load starts, to be compared once the asset has arrived.
  if (sameScene) sceneName = QuarnEngine::SceneManager::GetActiveScene().name();
  auto load = AssetBundleManager::LoadAssetAsyncWithoutTips(projectName, assetName,
                                                            System::TypeOf<GameObject>());
  if (!load) {
    request->Completed(fmt::format(kLoadFailed, projectName, assetName, ""));
    co_return;
  }
  // The first turn reports no progress, because nothing has been waited for yet.
  bool first = true;
  while (!load->isDone()) {
    if (!first) request->SetProgress(load->progress());
    first = false;
    co_yield nullptr;
  }
  if (!load->error().empty()) {
    request->Completed(fmt::format(kLoadFailed, projectName, assetName, load->error()));
    co_return;
  }
  Ref<GameObject> prefab = QuarnEngine::RefCast<GameObject>(load->asset);
  if (!prefab) {
    request->Completed(fmt::format(kLoadFailed, projectName, assetName, "not a scene object"));
    co_return;
  }
  // The pool is made before the scene check, so the prefab is registered in a pool even when no
  // instance is created.
  auto pool = GetOrCreatePool(prefab);
  // Scenes are compared by name, so a reload of a scene with the same name passes. The check comes
  // before pool->Load, so no object is created in the wrong scene.
  if (sameScene && QuarnEngine::SceneManager::GetActiveScene().name() != sceneName) {
    request->Completed(kSceneChanged);
    co_return;
  }
  // Set before Completed, so that completion handlers find the object.
  request->Obj = pool->Load(parent);
  request->Completed("");
}

// Three outcomes: an object without a mapping is destroyed, one whose pool still exists goes back
// to that pool, and one whose pool is gone is only deactivated.
void GameObjectLoader::UnLoad(const Ref<GameObject>& obj) {
  if (!obj) return;
  auto& state = Instance();
  auto mapping = state.allObjPoolMapping.find(obj->GetInstanceID());
  if (mapping == state.allObjPoolMapping.end()) {
    Object::Destroy(obj);
    return;
  }
  auto pool = state.allPools.find(mapping->second);
  if (pool != state.allPools.end())
    pool->second->UnLoad(obj);
  else
    obj->SetActive(false);
}

void GameObjectLoader::UnLoad(const Ref<GameObject>& obj, bool) {
  UnLoad(obj);
}

// Handles direct children only and skips inactive ones, which include those already handed back.
void GameObjectLoader::UnLoad(const Ref<Transform>& parent) {
  if (!parent) return;
  auto& state = Instance();
  // Handing a child back deactivates it but leaves it under its parent, so the indices stay valid
  // during the loop.
  for (int i = 0; i < parent->childCount(); ++i) {
    Ref<GameObject> child = parent->GetChild(i)->gameObject();
    if (!child || !child->activeSelf()) continue;
    // The mapping is tested here because UnLoad would destroy an unmapped child, while this
    // overload only hides it.
    if (state.allObjPoolMapping.count(child->GetInstanceID()))
      UnLoad(child);
    else
      child->SetActive(false);
  }
}

void GameObjectLoader::Preload(std::string_view projectName, std::string_view assetName,
                               bool autoUnload) {
  GameObjectPreload::Preload(projectName, assetName, autoUnload);
}
void GameObjectLoader::UnPreload(std::string_view projectName, std::string_view assetName) {
  GameObjectPreload::UnPreload(projectName, assetName);
}
bool GameObjectLoader::IsPreloading() {
  return GameObjectPreload::IsPreloading();
}

Routine GameObjectLoader::CheckRoutine() {
  for (;;) {
    {
      // The block ends the life of this reference before the next suspension; a reset during a
      // yield would leave it dangling.
      auto& state = Instance();
      state.tempPools.clear();
      for (auto& [id, pool] : state.allPools)
        if (pool->IsAutoUnload) state.tempPools.push_back(pool);
    }
    // Copy: the list is reused by the next pass, and the loader may start over meanwhile.
    auto pools = Instance().tempPools;
    for (auto& pool : pools) {
      // CheckActive returns null for an empty pool. The yield then still gives up control once,
      // and the closing test below follows as usual.
      auto check = pool->CheckActive();
      co_yield check;
      // Fetched again after the yield, since the state may have been replaced.
      auto& state = Instance();
      if (!pool->IsCanClose()) continue;
      auto it = state.allPools.find(pool->PrefabId());
      // Erases only this very pool, as the table may by now hold another one under the same prefab
      // id. The local list keeps the pool alive for Close().
      if (it != state.allPools.end() && it->second == pool) state.allPools.erase(it);
      pool->Close();
    }
    {
      auto& state = Instance();
      // The ids are collected first, because erasing inside the range-based loop would invalidate
      // its iterator. An object whose entry is dropped here counts as unpooled for UnLoad from
      // then on.
      state.tempInts.clear();
      for (auto& [objId, prefabId] : state.allObjPoolMapping) {
        auto pool = state.allPools.find(prefabId);
        if (pool == state.allPools.end() || !pool->second->ContainsObject(objId))
          state.tempInts.push_back(objId);
      }
      for (int32_t id : state.tempInts) state.allObjPoolMapping.erase(id);
    }
    // Unscaled time keeps the checks coming while the game's time scale is 0, although the ages of
    // instances and pools are measured in scaled time.
    float waited = 0;
    while (waited < static_cast<float>(Instance().detection_interval)) {
      co_yield nullptr;
      waited += Time::unscaledDeltaTime();
    }
  }
}

// ---- GameObjectPool ----

GameObjectPool::GameObjectPool(const Ref<GameObject>& prefab) : prefab(prefab) {
  if (!prefab) throw System::Exception("prefab is null!");
  prefabId = prefab->GetInstanceID();
  isHaveParent = static_cast<bool>(prefab->transform()->parent());
  // True when the template is an object in a loaded scene rather than an asset.
  isInValidScene = !prefab->isAsset() && prefab->scene().isLoaded();
}

Ref<GameObject> GameObjectPool::Load(const Ref<Transform>& parent) {
  // A template that sits under a parent in a scene is hidden itself, so that only its copies show.
  if (isHaveParent && isInValidScene && prefab) prefab->SetActive(false);
  invalidObjs.clear();
  Ref<GameObject> obj;
  // Stops at the first free instance. Destroyed ones met on the way are noted and erased after the
  // loop, since erasing inside it would break the iteration; those further on are left to
  // CheckActiveRoutine.
  for (auto& [id, info] : allObjs) {
    if (info.IsDestroy()) {
      invalidObjs.push_back(id);
      continue;
    }
    if (!info.IsInUse) {
      info.IsInUse = true;
      obj = info.Obj;
      break;
    }
  }
  for (int32_t id : invalidObjs) allObjs.erase(id);
  if (!obj) {
    // Once the template is gone no new instance can be made, though free ones found above are
    // still handed out.
    if (!prefab) return nullptr;
    obj = Object::Instantiate(prefab, parent, false);
    GameObjectInfo info;
    info.Obj = obj;
    info.UnloadTime = Time::time();
    info.IsInUse = true;
    info.Hash = obj->GetInstanceID();
    allObjs[info.Hash] = info;
  }
  auto transform = obj->transform();
  // A reused instance still sits under the parent of its last use, so it is moved here, before
  // activation, and wakes up in its new place.
  transform->SetParent(parent, true);
  obj->SetActive(true);
  if (transform->parent()) transform->SetAsLastSibling();
  GameObjectLoader::AddObjPoolMapping(obj->GetInstanceID(), prefabId);
  return obj;
}

void GameObjectPool::UnLoad(const Ref<GameObject>& obj) {
  if (!obj) return;
  auto it = allObjs.find(obj->GetInstanceID());
  // An object handed back twice is ignored the second time, so its UnloadTime is not pushed later.
  if (it == allObjs.end() || !it->second.IsInUse) return;
  obj->SetActive(false);
  it->second.IsInUse = false;
  it->second.UnloadTime = Time::time();
}

// An empty pool starts no routine, which leaves EmptyTime at the moment the pool became empty.
// shared_from_this requires the pool to be owned by a shared_ptr, as GetOrCreatePool makes it.
std::shared_ptr<QuarnEngine::Coroutine> GameObjectPool::CheckActive() {
  if (allObjs.empty()) return nullptr;
  return CoroutineStarter::Start(CheckActiveRoutine(shared_from_this()));
}

Routine GameObjectPool::CheckActiveRoutine(std::shared_ptr<GameObjectPool> self) {
  auto expired = [](const GameObjectInfo& info) {
    // Tested first, because the next condition reads through info.Obj. An instance that is not in
    // use but was activated by other code is kept.
    if (info.IsDestroy()) return true;
    return !info.IsInUse && !info.Obj->activeSelf() &&
           Time::time() - info.UnloadTime > static_cast<float>(GameObjectLoader::DestroyTime());
  };
  self->tempList.clear();
  for (auto& [id, info] : self->allObjs)
    if (expired(info)) self->tempList.push_back(info);
  // A copy, because tempList belongs to the pool and another check could refill it while this one
  // is suspended.
  auto collected = self->tempList;
  for (const GameObjectInfo& info : collected) {
    auto it = self->allObjs.find(info.Hash);
    // A later Load may have taken the instance while the check waited.
    if (it == self->allObjs.end() || !expired(it->second)) continue;
    // Removed from the table before it is destroyed, so a Load during the yield can't hand it out.
    self->allObjs.erase(it);
    if (!info.IsDestroy()) {
      Object::Destroy(info.Obj);
      co_yield nullptr;
    }
  }
  // Starts the close period that IsCanClose measures.
  if (self->allObjs.empty()) self->EmptyTime = Time::time();
}

bool GameObjectPool::IsCanClose() const {
  return IsAutoUnload && allObjs.empty() &&
         Time::time() - EmptyTime > static_cast<float>(GameObjectLoader::CloseTime());
}

void GameObjectPool::Close() {
  // Gives the prefab back to AssetBundleManager; the condition is tested again, so a pool that got
  // instances meanwhile keeps it. Removing the pool from the table is the caller's part.
  if (IsCanClose() && prefab) AssetBundleManager::UnloadAsset(prefab);
}

// ---- GameObjectPreload ----

void GameObjectPreload::Preload(std::string_view projectName, std::string_view assetName,
                                bool autoUnload) {
  auto& state = GameObjectLoader::Instance();
  state.needPreLoadAssets.push_back({std::string(projectName), std::string(assetName), autoUnload});
  if (!state.preLoading) {
    // Set before the routine starts, so that a further Preload call only adds to the queue.
    state.preLoading = true;
    CoroutineStarter::Start(PreloadRoutine());
  }
}

// Unloads nothing by itself: it marks the pool for automatic unloading, and CheckRoutine later
// destroys its idle instances and closes it. Pools are found by the names that PreloadRoutine gave
// them.
void GameObjectPreload::UnPreload(std::string_view projectName, std::string_view assetName) {
  if (projectName.empty() || assetName.empty()) return;
  for (auto& [id, pool] : GameObjectLoader::Instance().allPools) {
    if (pool->ProjectName == projectName && pool->AssetName == assetName) {
      pool->IsAutoUnload = true;
      return;
    }
  }
}

bool GameObjectPreload::IsPreloading() {
  return GameObjectLoader::Instance().preLoading;
}

Routine GameObjectPreload::PreloadRoutine() {
  for (;;) {
    // Fetched anew on each turn, because the state may have been replaced during the yield.
    auto& state = GameObjectLoader::Instance();
    if (state.needPreLoadAssets.empty()) {
      // There is no yield between the empty test and this line, so no request can slip in unseen;
      // the next Preload starts a new routine.
      state.preLoading = false;
      co_return;
    }
    PreloadInfo info = std::move(state.needPreLoadAssets.front());
    state.needPreLoadAssets.pop_front();
    // An asset that fails to load is skipped and the queue goes on. A preloaded asset gets a pool
    // but no instances; the first Load creates one.
    if (Ref<GameObject> prefab = LoadTemplate(info.projectName, info.assetName)) {
      auto pool = GameObjectLoader::GetOrCreatePool(prefab);
      pool->ProjectName = info.projectName;
      pool->AssetName = info.assetName;
      pool->IsAutoUnload = info.autoUnload;
    }
    // Loads one asset per turn, since LoadTemplate is synchronous and a whole queue at once would
    // hold up the main thread.
    co_yield nullptr;
  }
}

}  // namespace KilnABManager
