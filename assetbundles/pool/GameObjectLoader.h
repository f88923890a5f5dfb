// GameObjectLoader: the pooled object loader. Scene objects are copied from templates (bundle
// assets or objects of a loaded scene) and handed back to a per-template pool instead of being
// destroyed; a check every 60 s of real time destroys instances idle for more than 600 s of game
// time and closes pools empty for more than 600 s, unloading their template. Also the load
// request, the pool and the template preload queue. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace KilnABManager {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::Transform;

// One instance of a pool.
struct GameObjectInfo {
  Ref<GameObject> Obj;
  // Scaled game time of creation or of the last UnLoad.
  float UnloadTime = 0;
  bool IsInUse = false;
  // The instance id.
  int32_t Hash = 0;

  bool IsDestroy() const noexcept { return !Obj; }
};

// The asynchronous load of a pooled instance; Obj is absent on failure.
class GameObjectLoadRequest : public CustomAsyncOperation<GameObjectLoadRequest> {
 public:
  Ref<GameObject> Obj;

 private:
  friend class GameObjectLoader;
};

// The pool of one template.
class GameObjectPool : public std::enable_shared_from_this<GameObjectPool> {
 public:
  explicit GameObjectPool(const Ref<GameObject>& prefab);

  const Ref<GameObject>& Prefab() const noexcept { return prefab; }
  // The template's instance id (kept when the template is destroyed).
  int32_t PrefabId() const noexcept { return prefabId; }

  // Takes an idle instance (or makes a copy) and places it under `parent`, active.
  Ref<GameObject> Load(const Ref<Transform>& parent);
  // Deactivates an instance in use and marks it idle; nothing for one the pool does not hold.
  void UnLoad(const Ref<GameObject>& obj);
  // Starts the idle check on the routine starter: destroys instances gone or idle and inactive
  // for longer than the loader's DestroyTime, one per frame.
  std::shared_ptr<QuarnEngine::Coroutine> CheckActive();
  bool IsCanClose() const;
  // Unloads the template from the bundle manager when the pool may close.
  void Close();
  bool ContainsObject(int32_t id) const { return allObjs.count(id) != 0; }
  bool IsEmpty() const noexcept { return allObjs.empty(); }
  size_t Count() const noexcept { return allObjs.size(); }

  // Scaled game time at which the idle check last found the pool empty; 0 at creation.
  float EmptyTime = 0;
  bool IsAutoUnload = true;
  std::string ProjectName;
  std::string AssetName;

 private:
  std::map<int32_t, GameObjectInfo> allObjs;
  std::vector<GameObjectInfo> tempList;
  std::vector<int32_t> invalidObjs;
  Ref<GameObject> prefab;
  int32_t prefabId = 0;
  bool isInValidScene = false;
  bool isHaveParent = false;

  static QuarnEngine::Routine CheckActiveRoutine(std::shared_ptr<GameObjectPool> self);
};

class GameObjectLoader {
 public:
  GameObjectLoader() = delete;

  // Times in seconds; a written value of 0 or less is stored as 1.
  static int DetectionInterval();
  static void SetDetectionInterval(int seconds);
  static int DestroyTime();
  static void SetDestroyTime(int seconds);
  static int CloseTime();
  static void SetCloseTime(int seconds);

  // An instance of the template under `parent` (scene root when absent); none for an absent or
  // destroyed template. With resetTransform the local position and rotation become zero.
  static Ref<GameObject> Load(const Ref<GameObject>& prefab, const Ref<Transform>& parent = nullptr,
                              bool resetTransform = false);
  // The same with the template loaded from a bundle project (none when it gives none).
  static Ref<GameObject> Load(std::string_view projectName, std::string_view assetName,
                              const Ref<Transform>& parent = nullptr, bool resetTransform = false);
  // Loads the template asynchronously and makes the instance when it has arrived; with
  // sameScene, fails when the active scene changed meanwhile.
  static std::shared_ptr<GameObjectLoadRequest> LoadAsync(std::string_view projectName,
                                                          std::string_view assetName,
                                                          const Ref<Transform>& parent = nullptr,
                                                          bool sameScene = false);
  // Hands an instance back to its pool: idle when the pool holds it, only deactivated when its
  // pool was closed, destroyed when the loader never made it.
  static void UnLoad(const Ref<GameObject>& obj);
  [[deprecated("已过时,请使用Unload(GameObject obj) 代替!")]] static void UnLoad(
      const Ref<GameObject>& obj, bool parentStays);
  // Unloads the parent's active direct children (others than the loader's are deactivated).
  static void UnLoad(const Ref<Transform>& parent);

  static void Preload(std::string_view projectName, std::string_view assetName,
                      bool autoUnload = true);
  static void UnPreload(std::string_view projectName, std::string_view assetName);
  static bool IsPreloading();

  // The template's pool, made on first request; throws a plain System::Exception
  // "prefab is null!" for an absent template.
  static std::shared_ptr<GameObjectPool> GetOrCreatePool(const Ref<GameObject>& prefab);
  static void AddObjPoolMapping(int32_t objId, int32_t prefabId);

  // Inspection: the pool of a template id, or null; the number of pools and of mappings.
  static std::shared_ptr<GameObjectPool> FindPool(int32_t prefabId);
  static size_t PoolCount();
  static size_t MappingCount();

 private:
  friend class GameObjectPool;
  friend class GameObjectPreload;
  struct State;
  static State& Instance();
  static QuarnEngine::Routine CheckRoutine();
  static QuarnEngine::Routine LoadAsyncRoutine(std::shared_ptr<GameObjectLoadRequest> request,
                                               std::string projectName, std::string assetName,
                                               Ref<Transform> parent, bool sameScene);
};

struct PreloadInfo {
  std::string projectName;
  std::string assetName;
  bool autoUnload = true;
};

// The template preload queue: one template loaded per frame, no instance made.
class GameObjectPreload {
 public:
  static void Preload(std::string_view projectName, std::string_view assetName, bool autoUnload);
  static void UnPreload(std::string_view projectName, std::string_view assetName);
  static bool IsPreloading();

 private:
  static QuarnEngine::Routine PreloadRoutine();
};

}  // namespace KilnABManager
