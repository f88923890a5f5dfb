// Scene (a value handle of a loaded or loading scene) and SceneManager: the built-in scene list,
// single and additive loads (sync and async), unloads, the active scene and scene events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineEvent.h"
#include "engine/core/Ref.h"

namespace QuarnEngine {

class GameObject;
class AsyncOperation;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A handle to a scene. Equal handles are the same scene; a default Scene is invalid. A handle
// of an unloaded scene stays comparable but reports IsValid() false.
class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}

  int handle() const noexcept { return handle_; }
  bool IsValid() const;
  const std::string& name() const;
  const std::string& path() const;
  // Index in the build list, -1 for scenes made at run time.
  int buildIndex() const;
  bool isLoaded() const;
  bool isDirty() const { return false; }
  int rootCount() const;
  // Root objects in order (their sibling order in the scene).
  std::vector<Ref<GameObject>> GetRootGameObjects() const;

  bool operator==(const Scene& other) const noexcept { return handle_ == other.handle_; }

 private:
  int handle_ = 0;
};

// Main thread. Scenes in the build list are named in SetBuildScenes; their content comes from
// the scene builder (set by the assets module), which fills an empty, not yet active scene; its
// objects get Awake/OnEnable when the scene is activated after the builder returns.
// Loading a name or index that is not in the build list, or with no builder, logs
// "Scene 'X' couldn't be loaded because it has not been added to the build settings or the
// AssetBundle has not been loaded." and does nothing.
// LoadScene takes effect at the start of the next frame (engine rule); LoadSceneAsync returns an
// operation whose progress rises over a few frames, holds at 0.9 while allowSceneActivation is
// false, then builds and activates the scene (progress 1, isDone, completed, sceneLoaded).
// A single-mode load unloads every other scene except "DontDestroyOnLoad" (their objects are
// destroyed; sceneUnloaded for each) and makes the new scene active.
class SceneManager {
 public:
  using SceneBuilder = std::function<bool(Scene& scene)>;

  static int sceneCount();
  static int sceneCountInBuildSettings();
  static Scene GetActiveScene();
  // False (and no change) for an invalid or not loaded scene.
  static bool SetActiveScene(const Scene& scene);
  // Loaded or loading scene by name (also the DontDestroyOnLoad scene); invalid when none.
  static Scene GetSceneByName(std::string_view name);
  static Scene GetSceneByBuildIndex(int buildIndex);
  // Loaded scenes in load order (index 0..sceneCount-1; DontDestroyOnLoad not counted).
  static Scene GetSceneAt(int index);

  static void LoadScene(std::string_view sceneName, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Null after the not-in-build-settings error.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view sceneName,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // A scene file outside the build list (the addressable assets' scenes): `path` is what the
  // scene builder reads (for the assets module, relative to the content root); the scene gets
  // buildIndex -1 and the name of the file without extensions. `scene`, when given, receives
  // the loading scene's handle. Null (logged) without a builder.
  static std::shared_ptr<AsyncOperation> LoadSceneAsyncAtPath(std::string_view path,
                                                              LoadSceneMode mode,
                                                              Scene* scene = nullptr);
  // Destroys the scene's objects at the next frame and removes it; null when the scene is not
  // loaded or is the only loaded scene.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view sceneName);
  // A new empty scene at run time (loaded, not active; buildIndex -1). An empty or taken name
  // throws System::ArgumentException.
  static Scene CreateScene(std::string_view name);
  // Moves a root object into another loaded scene.
  static void MoveGameObjectToScene(const Ref<GameObject>& object, const Scene& scene);

  static EngineEvent<Scene, LoadSceneMode>& sceneLoaded();
  static EngineEvent<Scene>& sceneUnloaded();
  static EngineEvent<Scene, Scene>& activeSceneChanged();

  // The built-in scene list; index = build index.
  static void SetBuildScenes(std::vector<std::string> names);
  static const std::vector<std::string>& buildScenes();
  static void SetSceneBuilder(SceneBuilder builder);

  // ---- Engine use ----
  // Drops every scene (objects destroyed without callbacks beyond the engine's) and makes one
  // empty active scene named `initialScene` (none when empty).
  static void ResetState(std::string_view initialScene);
  // Runs due LoadScene requests and advances async loads (frame start).
  static void Tick();
  // The scene that receives new objects (the active one); 0 when none exists.
  static int ActiveHandleForNewObjects();
  // The DontDestroyOnLoad scene's handle, made on first use.
  static int DontDestroyOnLoadHandle();
};

}  // namespace QuarnEngine
