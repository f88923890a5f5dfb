// SceneTool: the progress and held-activation routines, the safe load, and the static events.
#include "framework/utilities/SceneTool.h"

#include <string>

#include "framework/core/MonoHelper.h"

namespace TansyFrameWork {

namespace {

// Wraps scene loads in routines that announce their progress as they are stepped. The asynchronous
// name and index overloads start the engine's load and pass the resulting operation to the
// overload that takes an operation, which turns away null and builds the coroutine.
// ProgressRoutine sends its readings through Report, callback before event, while
// HeldActivationRoutine reports by itself and ends by handing the operation to its caller. Both
// raise the same two shared events, which carry no scene name, so a subscriber cannot tell which
// load is meant.
void Report(const System::Action<float>& loadingCallBack, float progress) {
  if (loadingCallBack) loadingCallBack(progress);
  SceneTool::LoadingScene().Invoke(progress);
}

// Reads progress through `read` each step; one frame between reports.
template <typename Source, typename Read>
QuarnEngine::Routine ProgressRoutine(Source source, Read read,
                                     System::Action<float> loadingCallBack) {
  // The coroutine owns source, read and the callback by value, so the shared operation stays alive
  // across the frames between steps.
  float last = 0.0f;
  for (;;) {
    last = read(*source);
    Report(loadingCallBack, last);
    co_yield nullptr;
    // Tests the value already reported, not a fresh reading. With readings 0.4 then 1.0, both are
    // reported, and success is raised on the step after 1.0; if progress reaches 1 during the
    // wait, the loop goes round once more so that listeners still receive it.
    if (last >= 1.0f) {
      SceneTool::LoadSceneSucceed().Invoke();
      co_return;
    }
  }
}

QuarnEngine::Routine HeldActivationRoutine(SceneTool::Operation operation,
                                           System::Action<SceneTool::Operation> onCompleted,
                                           System::Action<float> loadingCallBack) {
  operation->SetAllowSceneActivation(false);
  // Activation is switched off before the first reading. An operation already at 0.9 or more skips
  // the loop, so it reports nothing and completes within the first step.
  while (operation->progress() < 0.9f) {
    if (loadingCallBack) loadingCallBack(operation->progress());
    SceneTool::LoadingScene().Invoke(operation->progress());
    co_yield nullptr;
  }
  // Here success means ready to activate: the event is raised while the scene is still held, and
  // before onCompleted gets the operation it needs to release it.
  SceneTool::LoadSceneSucceed().Invoke();
  if (onCompleted) onCompleted(operation);
}

// Runs the progress routine to its end (a failure ends the whole nest), then onFinish.
QuarnEngine::Routine SafeLoadRoutine(QuarnEngine::Routine progress, System::Action<> onFinish) {
  // The inner routine raises LoadSceneSucceed before it ends, so event subscribers run ahead of
  // onFinish.
  co_yield std::move(progress);
  if (onFinish) onFinish();
}

}  // namespace

// The function-local static is built on the first call, and the language makes that construction
// safe when threads race to subscribe.
SceneTool::ProgressEvent& SceneTool::LoadingScene() {
  static ProgressEvent event;
  return event;
}

SceneTool::SucceedEvent& SceneTool::LoadSceneSucceed() {
  static SucceedEvent event;
  return event;
}

::KilnABManager::Seam::KilnABManagerSceneTool& SceneTool::KilnABManager() {
  static ::KilnABManager::Seam::KilnABManagerSceneTool tool;
  return tool;
}

// The synchronous loads go straight to the engine and raise neither event.
void SceneTool::LoadScene(std::string_view sceneName, QuarnEngine::LoadSceneMode mode) {
  QuarnEngine::SceneManager::LoadScene(sceneName, mode);
}

void SceneTool::LoadScene(int sceneIndex, QuarnEngine::LoadSceneMode mode) {
  QuarnEngine::SceneManager::LoadScene(sceneIndex, mode);
}

// An ordinary function, not a coroutine: the load starts during this call, and sceneName is used
// only before it returns, so no routine keeps the view.
QuarnEngine::Routine SceneTool::LoadSceneAsync(std::string_view sceneName,
                                               System::Action<float> loadingCallBack,
                                               QuarnEngine::LoadSceneMode mode) {
  return LoadSceneAsync(QuarnEngine::SceneManager::LoadSceneAsync(sceneName, mode),
                        std::move(loadingCallBack));
}

QuarnEngine::Routine SceneTool::LoadSceneAsync(int sceneIndex,
                                               System::Action<float> loadingCallBack,
                                               QuarnEngine::LoadSceneMode mode) {
  return LoadSceneAsync(QuarnEngine::SceneManager::LoadSceneAsync(sceneIndex, mode),
                        std::move(loadingCallBack));
}

QuarnEngine::Routine SceneTool::LoadSceneAsync(Operation asyncOperation,
                                               System::Action<float> loadingCallBack) {
  // ProgressRoutine dereferences its source at the first step, so null has to be stopped here.
  if (!asyncOperation) return QuarnEngine::Routine();
  return ProgressRoutine(
      std::move(asyncOperation),
      [](const QuarnEngine::AsyncOperation& op) { return op.progress(); },
      std::move(loadingCallBack));
}

// Shares ProgressRoutine with the engine operation; only the lambda that reads the progress
// differs.
QuarnEngine::Routine SceneTool::LoadSceneAsync(
    std::shared_ptr<::KilnABManager::Seam::LoadSceneRequest> asyncOperation,
    System::Action<float> loadingCallBack) {
  if (!asyncOperation) return QuarnEngine::Routine();
  return ProgressRoutine(
      std::move(asyncOperation),
      [](const ::KilnABManager::Seam::LoadSceneRequest& request) { return request.progress(); },
      std::move(loadingCallBack));
}

QuarnEngine::Routine SceneTool::LoadSceneAsyncWithAllowSceneActive(
    std::string_view sceneName, System::Action<Operation> onCompleted,
    System::Action<float> loadingCallBack, QuarnEngine::LoadSceneMode mode) {
  return LoadSceneAsyncWithAllowSceneActive(
      QuarnEngine::SceneManager::LoadSceneAsync(sceneName, mode), std::move(onCompleted),
      std::move(loadingCallBack));
}

QuarnEngine::Routine SceneTool::LoadSceneAsyncWithAllowSceneActive(
    int sceneIndex, System::Action<Operation> onCompleted, System::Action<float> loadingCallBack,
    QuarnEngine::LoadSceneMode mode) {
  return LoadSceneAsyncWithAllowSceneActive(
      QuarnEngine::SceneManager::LoadSceneAsync(sceneIndex, mode), std::move(onCompleted),
      std::move(loadingCallBack));
}

QuarnEngine::Routine SceneTool::LoadSceneAsyncWithAllowSceneActive(
    Operation asyncOperation, System::Action<Operation> onCompleted,
    System::Action<float> loadingCallBack) {
  if (!asyncOperation) return QuarnEngine::Routine();
  return HeldActivationRoutine(std::move(asyncOperation), std::move(onCompleted),
                               std::move(loadingCallBack));
}

void SceneTool::LoadSceneAsyncSafe(std::string_view sceneName,
                                   System::Action<float> loadingCallBack, System::Action<> onFinish,
                                   QuarnEngine::LoadSceneMode mode) {
  // On this path neither loadingCallBack nor the two events fire; onFinish alone tells the caller.
  if (QuarnEngine::SceneManager::GetSceneByName(sceneName).IsValid()) {
    if (onFinish) onFinish();
    return;
  }
  Operation operation = QuarnEngine::SceneManager::LoadSceneAsync(sceneName, mode);
  if (!operation) return;  // refused: the engine logged why
  MonoHelper::Start(SafeLoadRoutine(
      LoadSceneAsync(std::move(operation), std::move(loadingCallBack)), std::move(onFinish)));
}

}  // namespace TansyFrameWork
