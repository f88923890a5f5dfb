// Scenes: the scene records, the build list, single/additive loads (sync and async) through
// the scene builder, unloads, the active scene and the scene events.
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/TimeControl.h"
#include "engine/core/Transform.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {
namespace {

// Keeps one process-wide table of scene records addressed by integer handles, and turns load and
// unload requests into changes to that table. A load first adds a record that is not yet loaded
// and queues an operation; a later SceneManager::Tick hands it to Activate, which runs the
// builder, unloads the other scenes for a single load, marks the record loaded and raises the
// events. Unloads travel separately, as tracked operations that call UnloadNow. Scene methods look
// the record up by handle on each call, so a Scene may outlive its record. Builders, object
// callbacks and event handlers can re-enter this code, which is why handles are looked up again
// and lists are copied around such calls.
constexpr const char* kDontDestroyOnLoadName = "DontDestroyOnLoad";
constexpr float kProgressPerFrame = 0.3f;
constexpr float kHeldProgress = 0.9f;

class SceneLoadOperation final : public AsyncOperation {
 public:
  SceneLoadOperation(int handle, LoadSceneMode mode, bool immediate)
      : sceneHandle(handle), mode(mode), immediate(immediate) {}
  // Clamped so that progress stops exactly at the held value: from 0 it reads 0.3, 0.6, then 0.9
  // after three calls. SceneManager::Tick compares against that value to decide when activation
  // may start.
  void Advance() { SetProgress(std::min(kHeldProgress, progress() + kProgressPerFrame)); }
  void Finish() { Complete(); }

  int sceneHandle;
  LoadSceneMode mode;
  // Set for LoadScene: the operation skips the progress steps and is activated at the next Tick,
  // ahead of asynchronous loads.
  bool immediate;
  // Marks the asynchronous load in progress. Once set, a later request of higher priority does not
  // overtake it.
  bool started = false;
};

// Holds a handle rather than a record pointer, because the scene may be gone by the time Tick
// runs. UnloadNow then does nothing and the operation still completes.
class SceneUnloadOperation final : public AsyncOperation {
 public:
  explicit SceneUnloadOperation(int handle) : sceneHandle(handle) {}

 protected:
  void Tick() override;

 private:
  int sceneHandle;
};

struct SceneState {
  // Records are held by pointer so that a SceneData* stays valid when the vector grows; it dies
  // only when its record is removed.
  std::vector<std::unique_ptr<SceneData>> scenes;  // load order; loading scenes included
  // Kept outside the scenes list, so sceneCount, GetSceneAt and the unloading done by a single
  // load pass over it.
  std::unique_ptr<SceneData> dontDestroyOnLoad;
  // Only counts up, and ResetState leaves it alone, so a stale Scene never starts to name a newer
  // record. Zero is reserved for "no scene".
  int nextHandle = 1;
  int activeHandle = 0;
  int buildingHandle = 0;  // receives new objects while a builder runs
  std::vector<std::string> buildScenes;
  SceneManager::SceneBuilder builder;
  // Request order, with synchronous and asynchronous loads mixed.
  std::vector<std::shared_ptr<SceneLoadOperation>> loadQueue;
};

SceneState& S() {
  // Never destroyed: a program that leaves without Engine::Shutdown keeps its scenes to the end
  // instead of freeing their objects in a static destructor (see ObjectLifecycle's lists).
  static SceneState* state = new SceneState();
  return *state;
}

std::string NameFromPath(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // "Scenes/Game.scene.json" and "Assets/Scenes/Game" both name the scene "Game".
  auto dot = file.find('.');
  // Cuts at the first dot, so "Level.2.json" gives "Level". A name that begins with a dot is kept
  // whole, since cutting there would leave it empty.
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// The position in the build list is the build index. The first match wins: with "A/Game" and
// "B/Game" listed, "Game" gives 0, and only the full "B/Game" reaches 1.
int BuildIndexOf(std::string_view nameOrPath) {
  const auto& list = S().buildScenes;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == nameOrPath || NameFromPath(list[i]) == nameOrPath) return static_cast<int>(i);
  }
  return -1;
}

// Appends the record, so load order is creation order. The returned pointer is borrowed; the scene
// table owns the record.
SceneData* NewScene(std::string name, std::string path, int buildIndex, bool loaded) {
  auto& s = S();
  auto data = std::make_unique<SceneData>();
  data->handle = s.nextHandle++;
  data->name = std::move(name);
  data->path = std::move(path);
  data->buildIndex = buildIndex;
  data->loaded = loaded;
  SceneData* raw = data.get();
  s.scenes.push_back(std::move(data));
  return raw;
}

// Searches only the ordinary scenes, so the DontDestroyOnLoad record cannot be removed this way.
void RemoveScene(int handle) {
  std::erase_if(S().scenes, [&](const auto& d) { return d->handle == handle; });
}

// Destroys every object of the scene (OnDisable, OnDestroy), raises sceneUnloaded (the handle
// still answers its name there) and removes the record. When the active scene goes, the first
// other loaded scene becomes active.
void UnloadNow(int handle) {
  SceneData* data = SceneRegistry::Find(handle);
  if (!data) return;
  // Copied because callbacks run during destruction may change the scene's root list while this
  // loop walks it.
  const auto roots = data->roots;
  for (const auto& root : roots) ObjectLifecycle::DestroyNow(*root);
  // Looked up again, since those callbacks may also have removed the record.
  data = SceneRegistry::Find(handle);
  if (!data) return;
  // Cleared before the search below so the scene cannot be chosen as its own successor. Handlers
  // of both events also see it as no longer loaded.
  data->loaded = false;
  const Scene scene(handle);
  auto& s = S();
  if (s.activeHandle == handle) {
    s.activeHandle = 0;
    for (const auto& d : s.scenes) {
      if (d->loaded) {
        s.activeHandle = d->handle;
        break;
      }
    }
    // With no successor there is no event here; during a single load, Activate raises it once the
    // new scene takes over.
    if (s.activeHandle != 0)
      SceneManager::activeSceneChanged().Invoke(scene, Scene(s.activeHandle));
  }
  SceneManager::sceneUnloaded().Invoke(scene);
  RemoveScene(handle);
}

void SceneUnloadOperation::Tick() {
  UnloadNow(sceneHandle);
  Complete();
}

// Every exit calls Finish, including the failures, so code waiting for the operation is released
// either way.
void Activate(SceneLoadOperation& op) {
  auto& s = S();
  SceneData* data = SceneRegistry::Find(op.sceneHandle);
  if (!data) {
    op.Finish();
    return;
  }
  Scene scene(op.sceneHandle);
  bool built = false;
  // While this is set, ActiveHandleForNewObjects returns the new scene, so objects made by the
  // builder land there although the previous scene is still active.
  s.buildingHandle = op.sceneHandle;
  ObjectLifecycle::Guarded([&] { built = s.builder && s.builder(scene); });
  s.buildingHandle = 0;
  data = SceneRegistry::Find(op.sceneHandle);
  // The build is checked before anything is unloaded, so a failed single load leaves the existing
  // scenes in place.
  if (!built || !data) {
    if (data) {
      Debug::LogError("Scene '" + data->name +
                      "' could not be built; its content is missing or invalid.");
      for (const auto& root : data->roots) ObjectLifecycle::DestroySilently(*root);
      RemoveScene(op.sceneHandle);
    }
    op.Finish();
    return;
  }
  // Saved before unloading, which moves the active handle. With A active, B loaded and C loading
  // singly, unloading A makes B active and unloading B leaves 0; the final event still reports A
  // as the previous scene.
  const int previousActive = s.activeHandle;
  if (op.mode == LoadSceneMode::Single) {
    // Handles are collected first because UnloadNow erases from the list being walked. Scenes
    // still waiting in the load queue are not loaded, so they survive.
    std::vector<int> others;
    for (const auto& d : s.scenes) {
      if (d->handle != op.sceneHandle && d->loaded) others.push_back(d->handle);
    }
    for (int h : others) UnloadNow(h);
    TimeControl::MarkLevelLoaded();
  }
  // Unloading ran callbacks and handlers, so the record is looked up once more before use.
  data = SceneRegistry::Find(op.sceneHandle);
  if (!data) {
    op.Finish();
    return;
  }
  // Must come before the refresh below: until now SceneRegistry::IsLive has answered false for
  // this scene.
  data->loaded = true;
  if (op.mode == LoadSceneMode::Single || s.activeHandle == 0) {
    // After a single load the previous scene is gone: its handle is invalid (empty name).
    const Scene previous(op.mode == LoadSceneMode::Single ? previousActive : s.activeHandle);
    s.activeHandle = op.sceneHandle;
    SceneManager::activeSceneChanged().Invoke(previous, scene);
  }
  // The copy keeps the loop stable and the roots alive while refreshing runs; a root destroyed by
  // an earlier one is skipped.
  const auto roots = data->roots;
  for (const auto& root : roots) {
    if (!root->IsDestroyed()) ObjectLifecycle::RefreshSubtree(*root);
  }
  // Raised after the roots are refreshed and before the operation completes, so handlers run ahead
  // of code that waits for completion.
  SceneManager::sceneLoaded().Invoke(scene, op.mode);
  op.Finish();
}

// The index must already be checked, as it is used here without a range test. The record exists
// from this moment, so the scene is valid but not loaded until Activate.
std::shared_ptr<SceneLoadOperation> Enqueue(int buildIndex, LoadSceneMode mode, bool immediate) {
  const std::string& path = S().buildScenes[static_cast<size_t>(buildIndex)];
  SceneData* data = NewScene(NameFromPath(path), path, buildIndex, false);
  auto op = std::make_shared<SceneLoadOperation>(data->handle, mode, immediate);
  S().loadQueue.push_back(op);
  return op;
}

// An unknown name arrives as -1 from BuildIndexOf. A missing builder is refused with the same
// message.
bool CheckLoadable(std::string_view name, int buildIndex) {
  if (buildIndex < 0 || !S().builder) {
    Debug::LogError("Scene '" + std::string(name) +
                    "' couldn't be loaded because it has not been added to the build settings or "
                    "the AssetBundle has "
                    "not been loaded.");
    return false;
  }
  return true;
}

bool CheckLoadableIndex(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(S().buildScenes.size()) || !S().builder) {
    Debug::LogError("Scene with build index: " + std::to_string(buildIndex) +
                    " couldn't be loaded because it has not been added to the build settings.");
    return false;
  }
  return true;
}

}  // namespace

// ---- SceneRegistry ----

SceneData* SceneRegistry::Find(int handle) {
  // Zero means "no scene", so it is answered without a search.
  if (handle == 0) return nullptr;
  auto& s = S();
  if (s.dontDestroyOnLoad && s.dontDestroyOnLoad->handle == handle)
    return s.dontDestroyOnLoad.get();
  for (const auto& d : s.scenes) {
    if (d->handle == handle) return d.get();
  }
  return nullptr;
}

// Includes scenes still loading; callers that want only live ones must test `loaded`. The pointers
// are borrowed from the table.
std::vector<SceneData*> SceneRegistry::All(bool includeDontDestroyOnLoad) {
  std::vector<SceneData*> out;
  for (const auto& d : S().scenes) out.push_back(d.get());
  if (includeDontDestroyOnLoad && S().dontDestroyOnLoad) out.push_back(S().dontDestroyOnLoad.get());
  return out;
}

bool SceneRegistry::IsLive(int handle) {
  SceneData* d = Find(handle);
  return d && d->loaded;
}

void SceneRegistry::AddRoot(int handle, std::shared_ptr<GameObject> go) {
  if (SceneData* d = Find(handle)) d->roots.push_back(std::move(go));
}

// Hands ownership to the caller, so the object stays alive while it is moved. Returns null when
// the scene or the root is not found.
std::shared_ptr<GameObject> SceneRegistry::RemoveRoot(int handle, const GameObject* go) {
  SceneData* d = Find(handle);
  if (!d) return nullptr;
  auto it =
      std::find_if(d->roots.begin(), d->roots.end(), [&](const auto& p) { return p.get() == go; });
  if (it == d->roots.end()) return nullptr;
  auto owned = std::move(*it);
  d->roots.erase(it);
  return owned;
}

int SceneRegistry::RootIndex(int handle, const GameObject* go) {
  SceneData* d = Find(handle);
  if (!d) return -1;
  for (size_t i = 0; i < d->roots.size(); ++i) {
    if (d->roots[i].get() == go) return static_cast<int>(i);
  }
  return -1;
}

// The index counts positions after the removal. With roots a, b, c, moving a to 1 gives b, a, c,
// and an index of 5 is clamped to 2, the end.
void SceneRegistry::MoveRoot(int handle, const GameObject* go, int index) {
  auto owned = RemoveRoot(handle, go);
  if (!owned) return;
  auto& roots = Find(handle)->roots;
  index = std::clamp(index, 0, static_cast<int>(roots.size()));
  roots.insert(roots.begin() + index, std::move(owned));
}

// ---- Scene ----

bool Scene::IsValid() const {
  // True for a scene that is still loading as well; isLoaded tells the two apart.
  return SceneRegistry::Find(handle_) != nullptr;
}

// The reference points into the record and ends with it; a missing scene gives a shared empty
// string instead.
const std::string& Scene::name() const {
  static const std::string empty;
  SceneData* d = SceneRegistry::Find(handle_);
  return d ? d->name : empty;
}

const std::string& Scene::path() const {
  static const std::string empty;
  SceneData* d = SceneRegistry::Find(handle_);
  return d ? d->path : empty;
}

int Scene::buildIndex() const {
  SceneData* d = SceneRegistry::Find(handle_);
  return d ? d->buildIndex : -1;
}

bool Scene::isLoaded() const {
  return SceneRegistry::IsLive(handle_);
}

int Scene::rootCount() const {
  SceneData* d = SceneRegistry::Find(handle_);
  return d ? static_cast<int>(d->roots.size()) : 0;
}

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
  std::vector<Ref<GameObject>> out;
  if (SceneData* d = SceneRegistry::Find(handle_)) {
    for (const auto& r : d->roots) {
      if (!r->IsDestroyed()) out.push_back(Ref<GameObject>(r));
    }
  }
  return out;
}

// ---- SceneManager ----

int SceneManager::sceneCount() {
  int n = 0;
  for (const auto& d : S().scenes) n += d->loaded ? 1 : 0;
  return n;
}

int SceneManager::sceneCountInBuildSettings() {
  return static_cast<int>(S().buildScenes.size());
}

Scene SceneManager::GetActiveScene() {
  return Scene(S().activeHandle);
}

bool SceneManager::SetActiveScene(const Scene& scene) {
  SceneData* d = SceneRegistry::Find(scene.handle());
  // Refuses scenes still loading and the DontDestroyOnLoad scene. Choosing the scene that is
  // already active succeeds without raising the event.
  if (!d || !d->loaded || d == S().dontDestroyOnLoad.get()) return false;
  if (S().activeHandle == d->handle) return true;
  const Scene previous(S().activeHandle);
  S().activeHandle = d->handle;
  activeSceneChanged().Invoke(previous, scene);
  return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
  // Matches in load order, scenes still loading included, with DontDestroyOnLoad last.
  for (SceneData* d : SceneRegistry::All(true)) {
    if (d->name == name || (!d->path.empty() && d->path == name)) return Scene(d->handle);
  }
  return Scene();
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
  for (const auto& d : S().scenes) {
    // Scenes without a build entry carry -1, so a negative request must not match them.
    if (d->buildIndex == buildIndex && buildIndex >= 0) return Scene(d->handle);
  }
  return Scene();
}

Scene SceneManager::GetSceneAt(int index) {
  if (index < 0) throw System::ArgumentException("The scene index must be 0 or more.", "index");
  int n = 0;
  for (const auto& d : S().scenes) {
    // Skipped scenes take no index: with A loading and B and C loaded, index 0 is B and index 1 is
    // C.
    if (!d->loaded) continue;
    if (n++ == index) return Scene(d->handle);
  }
  throw System::ArgumentException("The scene index is out of range; use 0 to sceneCount - 1.",
                                  "index");
}

// Returns before the scene is built; the work happens in the next Tick.
void SceneManager::LoadScene(std::string_view sceneName, LoadSceneMode mode) {
  const int index = BuildIndexOf(sceneName);
  if (!CheckLoadable(sceneName, index)) return;
  Enqueue(index, mode, true);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (!CheckLoadableIndex(buildIndex)) return;
  Enqueue(buildIndex, mode, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view sceneName,
                                                             LoadSceneMode mode) {
  const int index = BuildIndexOf(sceneName);
  if (!CheckLoadable(sceneName, index)) return nullptr;
  return Enqueue(index, mode, false);
}

// The path need not be in the build list, hence build index -1. On success `scene` receives a
// valid handle at once, though the scene is not loaded yet; on refusal it is left untouched.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsyncAtPath(std::string_view path,
                                                                   LoadSceneMode mode,
                                                                   Scene* scene) {
  if (path.empty() || !S().builder) {
    Debug::LogError("Scene '" + std::string(path) +
                    "' couldn't be loaded because no scene builder is installed or the path is "
                    "empty.");
    return nullptr;
  }
  const std::string file(path);
  SceneData* data = NewScene(NameFromPath(file), file, -1, false);
  if (scene) *scene = Scene(data->handle);
  auto op = std::make_shared<SceneLoadOperation>(data->handle, mode, false);
  S().loadQueue.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (!CheckLoadableIndex(buildIndex)) return nullptr;
  return Enqueue(buildIndex, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
  SceneData* d = SceneRegistry::Find(scene.handle());
  if (!d || !d->loaded || d->unloading || d == S().dontDestroyOnLoad.get()) return nullptr;
  if (sceneCount() <= 1) {
    Debug::LogWarning("Unloading the last loaded scene " + d->name +
                      " is not supported. Load another scene in single mode instead.");
    return nullptr;
  }
  // Makes a second request for the same scene return null while the first is pending.
  d->unloading = true;
  auto op = std::make_shared<SceneUnloadOperation>(d->handle);
  AsyncOperation::Track(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view sceneName) {
  return UnloadSceneAsync(GetSceneByName(sceneName));
}

Scene SceneManager::CreateScene(std::string_view name) {
  if (name.empty())
    throw System::ArgumentException("A scene needs a name; pass a non-empty one.", "sceneName");
  // A scene still waiting to load holds its name too.
  if (GetSceneByName(name).IsValid()) {
    throw System::ArgumentException(
        "A scene named '" + std::string(name) + "' already exists; pick another name.",
        "sceneName");
  }
  SceneData* d = NewScene(std::string(name), std::string(), -1, true);
  // Becomes active without an activeSceneChanged event, and only when no scene was active.
  if (S().activeHandle == 0) S().activeHandle = d->handle;
  return Scene(d->handle);
}

void SceneManager::MoveGameObjectToScene(const Ref<GameObject>& object, const Scene& scene) {
  if (!object) return;
  SceneData* target = SceneRegistry::Find(scene.handle());
  if (!target || !target->loaded) {
    Debug::LogError("MoveGameObjectToScene: the target scene is not loaded.");
    return;
  }
  GameObject* go = object.Get();
  if (go->transformPtr()->parentPtr()) {
    Debug::LogError("MoveGameObjectToScene: only root objects can be moved; unparent '" +
                    go->name() + "' first.");
    return;
  }
  if (go->sceneHandle_ == target->handle) return;
  // Must run before the handles change below, because the old handle tells which root list holds
  // the object. If that list does not have it, ownership comes from the passed reference.
  auto owned = SceneRegistry::RemoveRoot(go->sceneHandle_, go);
  if (!owned) owned = object.Shared();
  // Nodes below the root store the scene handle as well, so the walk updates them too.
  go->VisitHierarchy(true, [&](const GameObject& node) {
    const_cast<GameObject&>(node).sceneHandle_ = target->handle;
    return false;
  });
  target->roots.push_back(std::move(owned));
  ObjectLifecycle::RefreshSubtree(*go);
}

EngineEvent<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
  static EngineEvent<Scene, LoadSceneMode> event;
  return event;
}
EngineEvent<Scene>& SceneManager::sceneUnloaded() {
  static EngineEvent<Scene> event;
  return event;
}
EngineEvent<Scene, Scene>& SceneManager::activeSceneChanged() {
  static EngineEvent<Scene, Scene> event;
  return event;
}

// Scenes already created or queued keep the build index and path they were given; only later
// requests use the new list.
void SceneManager::SetBuildScenes(std::vector<std::string> names) {
  S().buildScenes = std::move(names);
}
const std::vector<std::string>& SceneManager::buildScenes() {
  return S().buildScenes;
}
// Queued loads use whichever builder is installed when they are activated, not the one present at
// the request.
void SceneManager::SetSceneBuilder(SceneBuilder builder) {
  S().builder = std::move(builder);
}

// Also clears the build list, the builder and the event handlers, so they must be set again before
// scenes can be loaded.
void SceneManager::ResetState(std::string_view initialScene) {
  auto& s = S();
  for (SceneData* d : SceneRegistry::All(true)) {
    const auto roots = d->roots;
    for (const auto& root : roots) ObjectLifecycle::DestroySilently(*root);
    d->roots.clear();
  }
  s.scenes.clear();
  s.dontDestroyOnLoad.reset();
  s.activeHandle = 0;
  s.buildingHandle = 0;
  s.buildScenes.clear();
  s.builder = nullptr;
  s.loadQueue.clear();
  sceneLoaded().Clear();
  sceneUnloaded().Clear();
  activeSceneChanged().Clear();
  if (!initialScene.empty())
    s.activeHandle = NewScene(std::string(initialScene), std::string(), -1, true)->handle;
}

void SceneManager::Tick() {
  auto& s = S();
  // Synchronous loads requested since the last frame run now, in request order.
  for (size_t i = 0; i < s.loadQueue.size();) {
    if (s.loadQueue[i]->immediate) {
      auto op = s.loadQueue[i];
      // Removed before activation, because a builder or handler may request another load and grow
      // the queue. The index stays put, and a synchronous load added that way runs in this same
      // Tick.
      s.loadQueue.erase(s.loadQueue.begin() + static_cast<std::ptrdiff_t>(i));
      Activate(*op);
    } else {
      ++i;
    }
  }
  if (s.loadQueue.empty()) return;
  // One asynchronous load advances at a time: the one already started, else the queued one of
  // highest priority (first queued among equals).
  auto it = std::find_if(s.loadQueue.begin(), s.loadQueue.end(),
                         [](const auto& op) { return op->started; });
  // With priorities 0, 5, 5 the second entry is picked.
  if (it == s.loadQueue.end()) {
    it = std::max_element(s.loadQueue.begin(), s.loadQueue.end(), [](const auto& a, const auto& b) {
      return a->priority() < b->priority();
    });
    // max_element returns the first of equal maxima.
    (*it)->started = true;
  }
  auto op = *it;
  // One step per Tick: a load starting at 0 needs three Ticks to reach 0.9 and is activated on the
  // fourth at the earliest.
  if (op->progress() < kHeldProgress) {
    op->Advance();
    return;
  }
  // A held load keeps its place as the started one, so other asynchronous loads wait behind it
  // while synchronous ones still run.
  if (!op->allowSceneActivation()) return;
  // Erased while the iterator is still valid, since Activate may add to the queue; `op` keeps the
  // operation alive.
  s.loadQueue.erase(it);
  Activate(*op);
}

// Prefers the scene being built, then the active one. If neither exists it creates a loaded
// "Untitled" scene and makes it active without an event, so the result always names a record.
int SceneManager::ActiveHandleForNewObjects() {
  auto& s = S();
  if (s.buildingHandle != 0 && SceneRegistry::Find(s.buildingHandle)) return s.buildingHandle;
  if (SceneRegistry::Find(s.activeHandle)) return s.activeHandle;
  s.activeHandle = NewScene("Untitled", std::string(), -1, true)->handle;
  return s.activeHandle;
}

// Created on first use, with a handle from the same counter as ordinary scenes so the two cannot
// collide.
int SceneManager::DontDestroyOnLoadHandle() {
  auto& s = S();
  if (!s.dontDestroyOnLoad) {
    s.dontDestroyOnLoad = std::make_unique<SceneData>();
    s.dontDestroyOnLoad->handle = s.nextHandle++;
    s.dontDestroyOnLoad->name = kDontDestroyOnLoadName;
    s.dontDestroyOnLoad->buildIndex = -1;
    s.dontDestroyOnLoad->loaded = true;
  }
  return s.dontDestroyOnLoad->handle;
}

}  // namespace QuarnEngine
