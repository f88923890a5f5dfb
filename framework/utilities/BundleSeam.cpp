// The bundle seam's defaults and the installed implementations.
#include "framework/utilities/BundleSeam.h"

#include "engine/core/Debug.h"
#include "engine/system/Exceptions.h"
#include "framework/utilities/SceneTool.h"

namespace KilnABManager::Seam {

namespace {

// Forwards the framework's calls to whichever loader and manager are installed, both held in one
// process-wide record that starts with null pointers. The static calls look the record up afresh,
// so an installation takes effect from the next call on, and setting null brings the fallback
// back. The scene tool goes through the same static call and wraps the request it gets in a
// progress routine.
struct Installed {
  std::shared_ptr<IGameObjectLoader> loader;
  std::shared_ptr<IAssetBundleManager> manager;
};

// Built on the first call, so an implementation can be set even while other statics are still
// being initialized.
Installed& State() {
  static Installed installed;
  return installed;
}

}  // namespace

void GameObjectLoader::UnLoad(const QuarnEngine::Ref<QuarnEngine::GameObject>& obj) {
  if (!obj) return;
  // The local copy shares ownership, so the loader outlives this call even if its UnLoad installs
  // another.
  if (auto loader = State().loader) {
    loader->UnLoad(obj);
    return;
  }
  QuarnEngine::Object::Destroy(obj);
}

void GameObjectLoader::SetImplementation(std::shared_ptr<IGameObjectLoader> loader) {
  State().loader = std::move(loader);
}

QuarnEngine::Ref<QuarnEngine::Object> AssetBundleManager::LoadAsset(std::string_view projectName,
                                                                    std::string_view assetName,
                                                                    const System::Type& type) {
  if (auto manager = State().manager) return manager->LoadAsset(projectName, assetName, type);
  return nullptr;
}

std::shared_ptr<LoadSceneRequest> AssetBundleManager::LoadSceneAsynchrony(
    std::string_view projectName, std::string_view sceneName, QuarnEngine::LoadSceneMode mode) {
  if (auto manager = State().manager)
    return manager->LoadSceneAsynchrony(projectName, sceneName, mode);
  QuarnEngine::Debug::LogError("No asset-bundle manager is installed: the scene " +
                               std::string(sceneName) + " of project " + std::string(projectName) +
                               " cannot be loaded.");
  return nullptr;
}

void AssetBundleManager::SetImplementation(std::shared_ptr<IAssetBundleManager> manager) {
  State().manager = std::move(manager);
}

QuarnEngine::Routine KilnABManagerSceneTool::LoadSceneAsync(std::string_view sceneName,
                                                            System::Action<float> loadingCallBack,
                                                            QuarnEngine::LoadSceneMode mode) const {
  // Checked before any load starts, and thrown from the call itself, not from the returned
  // routine.
  if (projectName_.empty())
    throw System::InvalidOperationException(std::string(NoProjectMessage) + std::string(sceneName));
  auto request = AssetBundleManager::LoadSceneAsynchrony(projectName_, sceneName, mode);
  // Covers a missing manager as well as a manager that returns null.
  if (!request) return QuarnEngine::Routine();
  return TansyFrameWork::SceneTool::LoadSceneAsync(std::move(request), std::move(loadingCallBack));
}

}  // namespace KilnABManager::Seam
