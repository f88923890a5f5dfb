// The seam between the framework and the asset-bundle manager: the pooled object loader's
// hand-back (GameObjectLoader.UnLoad), synchronous asset and asynchronous scene loads by
// project (AssetBundleManager), the scene request (LoadSceneRequest) and the bundle scene tool
// (KilnABManagerSceneTool). The framework below the bundle manager calls these; the manager
// (assetbundles/, with the real classes of the same names in namespace KilnABManager) installs
// its forwarders here at its start-up. Until it does, UnLoad destroys the object and the loads
// find nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/system/Delegate.h"
#include "engine/system/Type.h"

namespace KilnABManager::Seam {

// The bundle manager's asynchronous scene request. Main thread.
class LoadSceneRequest {
 public:
  virtual ~LoadSceneRequest() = default;
  virtual bool isDone() const = 0;
  // 0 to 1.
  virtual float progress() const = 0;
};

// What the bundle manager supplies (installed with the Set...Implementation functions).
class IGameObjectLoader {
 public:
  virtual ~IGameObjectLoader() = default;
  // Hands an object back to its pool: marked idle (deactivated) when its pool knows it, only
  // deactivated when its pool is gone, destroyed (end of frame) when no pool knows it. Never
  // changes the object's parent.
  virtual void UnLoad(const QuarnEngine::Ref<QuarnEngine::GameObject>& obj) = 0;
};

class IAssetBundleManager {
 public:
  virtual ~IAssetBundleManager() = default;
  virtual QuarnEngine::Ref<QuarnEngine::Object> LoadAsset(std::string_view projectName,
                                                          std::string_view assetName,
                                                          const System::Type& type) = 0;
  virtual std::shared_ptr<LoadSceneRequest> LoadSceneAsynchrony(
      std::string_view projectName, std::string_view sceneName,
      QuarnEngine::LoadSceneMode mode) = 0;
};

// The pooled object loader's hand-back. Main thread.
class GameObjectLoader {
 public:
  GameObjectLoader() = delete;
  // Nothing for a missing or destroyed object; without an installed loader the object is
  // destroyed through the engine (at the end of the frame).
  static void UnLoad(const QuarnEngine::Ref<QuarnEngine::GameObject>& obj);
  static void SetImplementation(std::shared_ptr<IGameObjectLoader> loader);
};

class AssetBundleManager {
 public:
  AssetBundleManager() = delete;
  // The asset of the named project, or null (no bundle for the name, or no manager installed).
  static QuarnEngine::Ref<QuarnEngine::Object> LoadAsset(std::string_view projectName,
                                                         std::string_view assetName,
                                                         const System::Type& type);
  // Starts (or returns the running) load; null, with an error log, when no manager is installed.
  static std::shared_ptr<LoadSceneRequest> LoadSceneAsynchrony(std::string_view projectName,
                                                               std::string_view sceneName,
                                                               QuarnEngine::LoadSceneMode mode);
  static void SetImplementation(std::shared_ptr<IAssetBundleManager> manager);
};

// The bundle scene tool of one project. Init stores the project name and does nothing else.
// Loads throw System::InvalidOperationException while the project name is empty.
class KilnABManagerSceneTool {
 public:
  static constexpr const char* NoProjectMessage =
      "资源包场景工具没有设置项目名称，无法加载场景 Scene:";

  KilnABManagerSceneTool() = default;
  void Init(std::string projectName) { projectName_ = std::move(projectName); }
  const std::string& ProjectName() const noexcept { return projectName_; }

  // Starts the bundle manager's load of the scene and returns the progress routine over its
  // request (SceneTool.LoadSceneAsync, request form); null request: an empty routine.
  QuarnEngine::Routine LoadSceneAsync(
      std::string_view sceneName, System::Action<float> loadingCallBack = {},
      QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single) const;

 private:
  std::string projectName_;
};

}  // namespace KilnABManager::Seam
