// The facade's scene part: scene loads from bundles (at once, as an engine operation and as a
// request), the unloaded-scene notes, and the bundle scene tool.
#include <fmt/format.h>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/ManagerState.h"
#include "assetbundles/RequestTools.h"
#include "engine/core/Debug.h"
#include "engine/system/Exceptions.h"
#include "framework/core/MonoHelper.h"
#include "framework/utilities/SceneTool.h"

namespace KilnABManager {

using Detail::KeyOf;
using Detail::State;
using QuarnEngine::LoadSceneMode;
using QuarnEngine::Scene;
using QuarnEngine::SceneManager;

namespace {

// Scenes are looked up in the asset mapping under this type, so a scene and an asset of the same
// name can be told apart.
const System::Type& SceneType() {
  return System::TypeOf<SceneObject>();
}

// Tells whether this very scene is already in the asset cache. The handle is part of the code, so
// two loaded scenes with one name count as different.
bool IsFiled(const Scene& scene) {
  return State().asset_hash_project_name.count(
             Detail::CodeOf(SceneObject(scene.name(), scene.handle()))) > 0;
}

// Starts the engine's load of the bundle's scene (by the path the bundle gives it).
std::shared_ptr<QuarnEngine::AsyncOperation> StartSceneLoad(
    const QuarnEngine::Ref<AssetBundle>& bundle, const std::string& sceneName, LoadSceneMode mode,
    Scene* scene) {
  // A null bundle is treated like a bundle without the scene, so a failed bundle load ends up at
  // the engine's own scenes.
  std::string path = bundle ? bundle->ScenePath(sceneName) : std::string();
  if (path.empty()) {
    // Not a scene of this bundle: the engine's own scenes by name.
    auto op = SceneManager::LoadSceneAsync(sceneName, mode);
    // Filled in only on request; callers that wait for the operation pass null and look the scene
    // up afterwards.
    if (op && scene) *scene = SceneManager::GetSceneByName(sceneName);
    return op;
  }
  return SceneManager::LoadSceneAsyncAtPath(path, mode, scene);
}

}  // namespace

std::vector<std::shared_ptr<LoadSceneRequest>>& LoadSceneRequest::loadingRequest() {
  return State().loadingRequest;
}

// Takes the finished request off the loading list, which lets the next request for the same scene
// name go ahead in SceneSteps. It compares the object, not the name, so other requests stay
// listed. A request that was never listed changes nothing.
void LoadSceneRequest::OnCompleted() {
  auto& list = Detail::RawState().loadingRequest;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      list.erase(it);
      break;
    }
  }
}

// Loads the bundle at once and starts the scene load without waiting for it. The operation is not
// returned, so a caller that needs to know when the scene is ready has to use one of the other
// loads.
void AssetBundleManager::LoadSceneInternal(const std::string& projectName,
                                           const std::string& bundleName,
                                           const std::string& sceneName, LoadSceneMode mode) {
  if (projectName.empty() || bundleName.empty()) return;
  auto bundle = LoadAssetBundle(projectName, KeyOf(projectName, bundleName));
  Scene scene;
  StartSceneLoad(bundle, sceneName, mode, &scene);
  // The scene can be put in the cache only if the engine has already given it a handle, because
  // the cache entry is identified by name and handle.
  if (scene.handle() != 0 && scene.name() == sceneName)
    AddAssetCache(projectName, bundleName, SceneObject(sceneName, scene.handle()));
}

// Finds the bundle through the asset mapping. A scene that no bundle claims is quietly ignored,
// even if the engine has a scene of that name.
void AssetBundleManager::LoadScene(const std::string& projectName, const std::string& sceneName,
                                   LoadSceneMode mode) {
  std::string bundle = GetBundleName(projectName, sceneName, &SceneType());
  if (bundle.empty()) return;
  LoadSceneInternal(projectName, bundle, sceneName, mode);
}

void AssetBundleManager::LoadScene(const std::string& projectName, const std::string& bundleName,
                                   const std::string& sceneName, LoadSceneMode mode) {
  LoadSceneInternal(projectName, BundleNameOr(projectName, sceneName, SceneType(), bundleName),
                    sceneName, mode);
}

// Only the scene load is spread over frames; the bundle and its dependencies are loaded within
// this call and can hold up the frame. Null means an empty argument or no operation from the
// engine.
std::shared_ptr<QuarnEngine::AsyncOperation> AssetBundleManager::LoadSceneAsyncInternal(
    const std::string& projectName, const std::string& bundleName, const std::string& sceneName,
    LoadSceneMode mode) {
  if (projectName.empty() || bundleName.empty() || sceneName.empty()) return nullptr;
  auto bundle = LoadAssetBundle(projectName, KeyOf(projectName, bundleName));
  auto op = StartSceneLoad(bundle, sceneName, mode, nullptr);
  if (!op) return nullptr;
  // The scene is filed once the load is complete, when it can be found by name. The names are
  // captured by value, since the handler runs after this call has returned.
  op->AddCompleted([projectName, bundleName, sceneName](QuarnEngine::AsyncOperation&) {
    Scene scene = SceneManager::GetSceneByName(sceneName);
    if (scene.IsValid())
      AddAssetCache(projectName, bundleName, SceneObject(sceneName, scene.handle()));
  });
  return op;
}

// Null means that no bundle is known for the scene; nothing has been loaded in that case.
std::shared_ptr<QuarnEngine::AsyncOperation> AssetBundleManager::LoadSceneAsync(
    const std::string& projectName, const std::string& sceneName, LoadSceneMode mode) {
  std::string bundle = GetBundleName(projectName, sceneName, &SceneType());
  if (bundle.empty()) return nullptr;
  return LoadSceneAsyncInternal(projectName, bundle, sceneName, mode);
}

std::shared_ptr<QuarnEngine::AsyncOperation> AssetBundleManager::LoadSceneAsync(
    const std::string& projectName, const std::string& bundleName, const std::string& sceneName,
    LoadSceneMode mode) {
  return LoadSceneAsyncInternal(
      projectName, BundleNameOr(projectName, sceneName, SceneType(), bundleName), sceneName, mode);
}

namespace {

// Loads a scene in three stages: wait for other requests with the same scene name, load the
// bundle, load the scene. The waiting matters because the new scene is found by name at the end,
// and two loads of one name could otherwise pick up each other's scene.
QuarnEngine::Routine SceneSteps(std::shared_ptr<LoadSceneRequest> r, std::string projectName,
                                std::string sceneName, LoadSceneMode mode) {
  // Compares scene names alone, so requests from different projects wait for one another as well.
  auto sameNameLoading = [&] {
    for (const auto& other : LoadSceneRequest::loadingRequest())
      if (other != r && other->sceneName == sceneName) return true;
    return false;
  };
  while (sameNameLoading()) co_yield nullptr;
  // There is no yield between the end of the waiting loop and this line, so of two waiting
  // routines the first to resume is listed before the second checks again.
  LoadSceneRequest::loadingRequest().push_back(r);
  r->sceneName = sceneName;
  std::string bundleName = AssetBundleManager::GetBundleName(projectName, sceneName, &SceneType());
  if (bundleName.empty()) {
    r->Finish(
        fmt::format("bundleName查询失败: projectName:{0} sceneName{1}!", projectName, sceneName));
    co_return;
  }
  auto bundleRequest =
      AssetBundleManager::LoadAssetBundleAsync(projectName, KeyOf(projectName, bundleName));
  // The bundle fills the first half of the progress and the scene the second: the bundle at 0.4
  // shows 0.2, the scene at 0.4 shows 0.7.
  while (!bundleRequest->isDone()) {
    r->Progress(0.5f * bundleRequest->progress());
    co_yield nullptr;
  }
  if (!bundleRequest->error().empty()) {
    r->Finish(bundleRequest->error());
    co_return;
  }
  auto op = StartSceneLoad(bundleRequest->assetBundle, sceneName, mode, nullptr);
  // Without an operation the loop is skipped, and the search below decides whether the request
  // failed.
  while (op && !op->isDone()) {
    r->Progress(0.5f + 0.5f * op->progress());
    co_yield nullptr;
  }
  r->Progress(1);
  // Scenes of this name may have been open before the load. Those are already filed and are passed
  // over, so what remains is the scene that has just come in. Filing it here makes the next load
  // of the same name skip it in turn.
  for (int i = 0; i < SceneManager::sceneCount(); ++i) {
    Scene scene = SceneManager::GetSceneAt(i);
    if (!scene.IsValid() || scene.name() != sceneName || IsFiled(scene)) continue;
    r->Scene = scene;
    AssetBundleManager::AddAssetCache(projectName, bundleName,
                                      SceneObject(sceneName, scene.handle()));
  }
  // Success is judged by whether a scene was found, not by how the engine's operation ended.
  r->Finish(r->Scene.IsValid() ? "" : fmt::format("场景加载失败:{0}", sceneName));
}

}  // namespace

// The mode is not part of the request's name, so a second call for the same scene during a load
// gets the running request with the mode of the first.
std::shared_ptr<LoadSceneRequest> AssetBundleManager::LoadSceneAsynchrony(
    const std::string& projectName, const std::string& sceneName, LoadSceneMode mode) {
  return ExecuteOnlyOnceAtATime<LoadSceneRequest>(
      fmt::format("LoadSceneAsynchrony:{0}_{1}", projectName, sceneName),
      [projectName, sceneName, mode] {
        auto r = std::make_shared<LoadSceneRequest>();
        RunRequest(r, SceneSteps(r, projectName, sceneName, mode));
        return r;
      });
}

// Notes the scene's name and handle and does nothing else: neither the asset cache nor the bundle
// is touched here.
void AssetBundleManager::OnSceneUnloaded(Scene scene) {
  State().unloadedSceneObjects.push_back(SceneObject(scene.name(), scene.handle()));
}

// Refers to the live list, which grows with further unloads; copy it to keep a fixed state.
const std::vector<SceneObject>& AssetBundleManager::UnloadedSceneObjects() {
  return State().unloadedSceneObjects;
}

// ---- The bundle scene tool ----

void KilnABManagerSceneTool::Check() const {
  if (!isInited()) throw System::InvalidOperationException(kNotInited);
}

// Without initialization this returns quietly, whereas the loads over frames throw through Check.
void KilnABManagerSceneTool::LoadScene(const std::string& sceneName, LoadSceneMode mode) {
  if (!isInited()) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  AssetBundleManager::LoadScene(projectName_, sceneName, mode);
#pragma GCC diagnostic pop
}

// This is a plain function that returns a routine, so Check throws at the call itself and the
// request is already started before the routine takes its first step.
QuarnEngine::Routine KilnABManagerSceneTool::LoadSceneAsync(const std::string& sceneName,
                                                            System::Action<float> loadingCallBack,
                                                            LoadSceneMode mode) {
  Check();
  std::shared_ptr<Seam::LoadSceneRequest> request =
      AssetBundleManager::LoadSceneAsynchrony(projectName_, sceneName, mode);
  return TansyFrameWork::SceneTool::LoadSceneAsync(std::move(request), std::move(loadingCallBack));
}

std::shared_ptr<LoadSceneRequest> KilnABManagerSceneTool::LoadSceneAsync(
    const std::string& sceneName, LoadSceneMode loadSceneMode) {
  Check();
  return AssetBundleManager::LoadSceneAsynchrony(projectName_, sceneName, loadSceneMode);
}

namespace {

// Waits for the inner routine to end before it calls onFinish, which may be empty.
QuarnEngine::Routine RunThen(QuarnEngine::Routine load, std::function<void()> onFinish) {
  co_yield load;
  if (onFinish) onFinish();
}

// Reports progress at each step while the request runs, then hands over its scene. After a failed
// load that scene is not valid, so onFinish has to test it. No last progress value is reported
// once the request is done.
QuarnEngine::Routine ReportThen(std::shared_ptr<LoadSceneRequest> request,
                                System::Action<float> loadingCallBack,
                                std::function<void(Scene)> onFinish) {
  while (!request->isDone()) {
    if (loadingCallBack) loadingCallBack(request->progress());
    co_yield nullptr;
  }
  if (onFinish) onFinish(request->Scene);
}

}  // namespace

// If a scene of this name is open already, onFinish runs within the call and no second copy is
// loaded, nor is any progress reported. Exceptions thrown while the load is being started, such as
// the one from Check, are logged and do not reach the caller; onFinish is then not started from
// here.
void KilnABManagerSceneTool::LoadSceneAsyncSafe(const std::string& sceneName,
                                                System::Action<float> loadingCallBack,
                                                std::function<void()> onFinish,
                                                LoadSceneMode mode) {
  try {
    if (SceneManager::GetSceneByName(sceneName).IsValid()) {
      if (onFinish) onFinish();
      return;
    }
    TansyFrameWork::MonoHelper::Start(
        RunThen(LoadSceneAsync(sceneName, std::move(loadingCallBack), mode), std::move(onFinish)));
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogException(e);
  }
}

// Works like the overload above but passes the scene to onFinish: the open one at once, or the one
// the request found.
void KilnABManagerSceneTool::LoadSceneAsyncSafe(const std::string& sceneName,
                                                System::Action<float> loadingCallBack,
                                                std::function<void(Scene)> onFinish,
                                                LoadSceneMode mode) {
  try {
    Scene loaded = SceneManager::GetSceneByName(sceneName);
    if (loaded.IsValid()) {
      if (onFinish) onFinish(loaded);
      return;
    }
    TansyFrameWork::MonoHelper::Start(ReportThen(LoadSceneAsync(sceneName, mode),
                                                 std::move(loadingCallBack), std::move(onFinish)));
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogException(e);
  }
}

QuarnEngine::Routine KilnABManagerSceneTool::LoadSceneAsyncWithAllowSceneActive(
    const std::string& sceneName,
    System::Action<std::shared_ptr<QuarnEngine::AsyncOperation>> onCompleted,
    System::Action<float> loadingCallBack, LoadSceneMode mode) {
  Check();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The bundle is loaded during this call; the returned routine covers just the scene's own
  // operation.
  auto op = AssetBundleManager::LoadSceneAsync(projectName_, sceneName, mode);
#pragma GCC diagnostic pop
  // No bundle for the scene: an empty routine, which ends at its first step.
  if (!op) return QuarnEngine::Routine();
  return TansyFrameWork::SceneTool::LoadSceneAsyncWithAllowSceneActive(
      std::move(op), std::move(onCompleted), std::move(loadingCallBack));
}

}  // namespace KilnABManager
