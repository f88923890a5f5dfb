// EasyTimer.
#include "framework/extras/triggers/EasyTimer.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "framework/tasks/CoroutineTool.h"

namespace TansyFrameWork::MonoAPIExtension {

// Polls a shared elapsed counter frame by frame as a coroutine wait, then runs the callbacks from
// the completion handler of the task around that wait.
void EasyTimerCore(float time, System::Action<float> timeTemp, System::Action<> callBack,
                   bool isConstraint, bool isRealTime, std::shared_ptr<CoroutineToken> token) {
  // Shared because the poll and the completion handler both outlive this call and read the same
  // total.
  auto elapsed = std::make_shared<float>(0.0f);
  auto value = [elapsed, time, isConstraint] { return isConstraint ? *elapsed / time : *elapsed; };
  QuarnEngine::Routine wait =
      CoroutineTool::WaitUntil([elapsed, timeTemp, value, time, isRealTime] {
        *elapsed +=
            isRealTime ? QuarnEngine::Time::unscaledDeltaTime() : QuarnEngine::Time::deltaTime();
        if (timeTemp) timeTemp(value());
        // Strict: with time 0.5 and frames of 0.25 it ends at 0.75, so the last constrained value
        // is 1.5.
        return *elapsed > time;
      });
  YieldTask<> task = CoroutineTool::Token(wait, token);
  task.OnCompleted([task, timeTemp, callBack, value] {
    if (task.Exception()) return;
    try {
      if (timeTemp) timeTemp(value());
      if (callBack) callBack();
    } catch (const std::exception& e) {
      QuarnEngine::Debug::LogException(e);
    }
  });
}

}  // namespace TansyFrameWork::MonoAPIExtension
