// LoadSceneRequest: the request of a bundle scene load (scenes with the same name never load
// side by side), and KilnABManagerSceneTool, the bundle scene tool of one project.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/BundleRequests.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/system/Delegate.h"
#include "framework/utilities/BundleSeam.h"

namespace KilnABManager {

class LoadSceneRequest : public ManagedRequest<LoadSceneRequest>, public Seam::LoadSceneRequest {
 public:
  // The requests loading now, and whether there is any.
  static std::vector<std::shared_ptr<LoadSceneRequest>>& loadingRequest();
  static bool LoadingScene() { return !loadingRequest().empty(); }

  bool isDone() const override { return AsyncRequest::isDone(); }
  float progress() const override { return AsyncRequest::progress(); }
  bool keepWaiting() const override { return AsyncRequest::keepWaiting(); }

  // Invalid until loaded.
  QuarnEngine::Scene Scene;
  std::string sceneName;

 protected:
  // Leaves loadingRequest.
  void OnCompleted() override;
};

class KilnABManagerSceneTool {
 public:
  static constexpr const char* kNotInited =
      "没有完成对SceneTool.KilnABManager的初始化，请调用一次Init方法";

  void Init(std::string projectName) { projectName_ = std::move(projectName); }
  bool isInited() const { return !projectName_.empty(); }
  const std::string& projectName() const { return projectName_; }

  // Nothing before Init.
  void LoadScene(const std::string& sceneName,
                 QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  // The rest throw System::InvalidOperationException before Init.
  // The progress routine over LoadSceneAsynchrony's request.
  QuarnEngine::Routine LoadSceneAsync(
      const std::string& sceneName, System::Action<float> loadingCallBack,
      QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  std::shared_ptr<LoadSceneRequest> LoadSceneAsync(
      const std::string& sceneName,
      QuarnEngine::LoadSceneMode loadSceneMode = QuarnEngine::LoadSceneMode::Single);
  // A scene of that name already loaded: onFinish at once, nothing loaded. Otherwise the load
  // runs and onFinish follows it (with the request's scene in the second form, invalid when the
  // load failed). A failure inside is logged and onFinish is not called.
  void LoadSceneAsyncSafe(const std::string& sceneName, System::Action<float> loadingCallBack,
                          std::function<void()> onFinish,
                          QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  void LoadSceneAsyncSafe(const std::string& sceneName, System::Action<float> loadingCallBack,
                          std::function<void(QuarnEngine::Scene)> onFinish,
                          QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  [[deprecated(
      "通过KilnABManager进行场景加载时希望提前关闭场景的加载方法已经过时，请使用标准的"
      "LoadSceneAsyncWithAllowSceneActive或者使用LoadSceneAsync")]] QuarnEngine::Routine
  LoadSceneAsyncWithAllowSceneActive(
      const std::string& sceneName,
      System::Action<std::shared_ptr<QuarnEngine::AsyncOperation>> onCompleted = {},
      System::Action<float> loadingCallBack = {},
      QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);

 private:
  void Check() const;
  std::string projectName_;
};

}  // namespace KilnABManager
