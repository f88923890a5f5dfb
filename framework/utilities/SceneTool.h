// SceneTool: loading engine scenes: synchronous loads, asynchronous loads reporting progress
// to a callback and to two process-wide events, loads that hold the new scene back until the
// caller activates it, and a safe load that skips a scene already present.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/system/Delegate.h"
#include "framework/events/AtomicHandlerList.h"
#include "framework/utilities/BundleSeam.h"

namespace TansyFrameWork {

// The returned routines do nothing until a runner (MonoHelper::Start, or stepping by hand)
// drives them; the loads themselves start when the operation is called.
// Progress routine: reports the operation's progress (callback, then LoadingScene), waits one
// frame, and after a report of 1 or more raises LoadSceneSucceed and ends; so it raises
// LoadSceneSucceed one frame after the first report >= 1, and never while activation is held.
// Held-activation routine: switches activation off at its first step, reports while progress
// is below 0.9 (one frame between reports), then raises LoadSceneSucceed and calls onCompleted
// with the operation; activation stays off until the caller switches it on.
// Threads: loads, routines and callbacks on the main thread; only subscribing to and
// unsubscribing from the two events may happen on any thread.
class SceneTool {
 public:
  using ProgressEvent = AtomicHandlerList<System::Action<float>>;
  using SucceedEvent = AtomicHandlerList<System::Action<>>;
  using Operation = std::shared_ptr<QuarnEngine::AsyncOperation>;

  SceneTool() = delete;

  // Raised with every progress value a progress or held-activation routine reports.
  static ProgressEvent& LoadingScene();
  // Raised once by a routine when its load has finished.
  static SucceedEvent& LoadSceneSucceed();
  // The bundle scene tool (made at first use with no project name).
  static ::KilnABManager::Seam::KilnABManagerSceneTool& KilnABManager();

  static void LoadScene(std::string_view sceneName,
                        QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  static void LoadScene(int sceneIndex,
                        QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);

  // Start the engine's asynchronous load now; a load the engine refuses (unknown scene,
  // logged by the engine) gives an empty routine.
  static QuarnEngine::Routine LoadSceneAsync(
      std::string_view sceneName, System::Action<float> loadingCallBack = {},
      QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  static QuarnEngine::Routine LoadSceneAsync(
      int sceneIndex, System::Action<float> loadingCallBack = {},
      QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  // Progress routine over an operation the caller started (null: an empty routine).
  static QuarnEngine::Routine LoadSceneAsync(Operation asyncOperation,
                                             System::Action<float> loadingCallBack = {});
  // Progress routine over the bundle manager's scene request, reading the request's progress.
  static QuarnEngine::Routine LoadSceneAsync(
      std::shared_ptr<::KilnABManager::Seam::LoadSceneRequest> asyncOperation,
      System::Action<float> loadingCallBack = {});

  static QuarnEngine::Routine LoadSceneAsyncWithAllowSceneActive(
      std::string_view sceneName, System::Action<Operation> onCompleted = {},
      System::Action<float> loadingCallBack = {},
      QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  static QuarnEngine::Routine LoadSceneAsyncWithAllowSceneActive(
      int sceneIndex, System::Action<Operation> onCompleted = {},
      System::Action<float> loadingCallBack = {},
      QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
  static QuarnEngine::Routine LoadSceneAsyncWithAllowSceneActive(
      Operation asyncOperation, System::Action<Operation> onCompleted = {},
      System::Action<float> loadingCallBack = {});

  // Returns at once. A scene of that name already loaded or loading: onFinish runs inside the
  // call and nothing is loaded. Otherwise the load starts and its progress routine runs on the
  // frame hub; onFinish runs when it has ended. An error while it runs (a failing callback)
  // ends it without onFinish and reaches the engine's log; so does a load the engine refuses.
  static void LoadSceneAsyncSafe(
      std::string_view sceneName, System::Action<float> loadingCallBack = {},
      System::Action<> onFinish = {},
      QuarnEngine::LoadSceneMode mode = QuarnEngine::LoadSceneMode::Single);
};

}  // namespace TansyFrameWork
