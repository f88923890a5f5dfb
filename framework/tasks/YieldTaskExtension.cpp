// YieldTaskExtension: the completion routines of the adapters, main-thread dispatch and the
// task layer's assertion.
#include "framework/tasks/YieldTaskExtension.h"

#include "framework/core/FrameHubAccess.h"
#include "framework/tasks/CoroutineToken.h"
#include "framework/tasks/CoroutineTool.h"

namespace TansyFrameWork {

namespace {

// Both parameters are taken by value, so the suspended routine owns the instruction and shares the
// task's core, which stays alive even if the caller drops its task.
QuarnEngine::Routine VoidRoutine(QuarnEngine::YieldInstruction instruction,
                                 std::shared_ptr<Detail::YieldTaskCore<void>> task) {
  co_yield instruction;
  // The token is read only after the instruction has resumed, so one attached during the wait
  // still counts. Without a token, completion follows in the same step.
  if (task->Token()) co_yield YieldTaskExtension::WaitForRunningToken(task);
  task->Complete(nullptr);
}

}  // namespace

// The first argument affects neither the check nor the exception.
void YieldTaskExtension::Assert(const void* notifyCompletion, bool condition) {
  (void)notifyCompletion;
  if (!condition) Detail::ThrowTaskAssert();
}

void YieldTaskExtension::RunOnQuarnScheduler(std::function<void()> action) {
  // The namespace qualifier selects the free function; the bare name would find this member and
  // recurse without end.
  TansyFrameWork::RunOnQuarnScheduler(std::move(action));
}

void YieldTaskExtension::SetRunOnQuarnScheduler(const std::shared_ptr<ICoroutineCompletion>& task,
                                                RoutineHandle handle) {
  RunOnQuarnScheduler(
      [task, handle = std::move(handle)]() mutable { task->SetCoroutine(std::move(handle)); });
}

RoutineHandle YieldTaskExtension::StartOnHub(QuarnEngine::Routine routine) {
  return FrameHub::Start(std::move(routine));
}

QuarnEngine::Routine YieldTaskExtension::WaitForRunningToken(
    std::shared_ptr<ICoroutineCompletion> task) {
  // The token is fetched anew at each check, so replacing or clearing it during the wait takes
  // effect: a null token ends the wait.
  return CoroutineTool::WaitUntil([task = std::move(task)] {
    auto token = task->Token();
    return !token || token->States() == TokenStates::Running;
  });
}

YieldTask<> YieldTaskExtension::GetAwaiterReturnVoid(QuarnEngine::YieldInstruction instruction) {
  YieldTask<> task;
  auto completion = task.core();
  // The routine is built and started inside the action, which moves its captures out and so must
  // run only once. Off the main thread, the task can be returned before its Coroutine() is set.
  RunOnQuarnScheduler([instruction = std::move(instruction), completion]() mutable {
    completion->SetCoroutine(StartOnHub(VoidRoutine(std::move(instruction), completion)));
  });
  return task;
}

YieldTask<> YieldTaskExtension::GetAwaiter(QuarnEngine::Routine routine) {
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(routine));
}

YieldTask<> YieldTaskExtension::GetAwaiter(const RoutineHandle& handle) {
  // The task's Coroutine() becomes the new completion routine, not this handle.
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(handle));
}

YieldTask<> YieldTaskExtension::GetAwaiter(const QuarnEngine::WaitForSeconds& instruction) {
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(instruction));
}

YieldTask<> YieldTaskExtension::GetAwaiter(const QuarnEngine::WaitForSecondsRealtime& instruction) {
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(instruction));
}

// The predicate is evaluated after this call has returned, so whatever it captures by reference
// must outlive the wait.
YieldTask<> YieldTaskExtension::GetAwaiter(const QuarnEngine::WaitUntil& instruction) {
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(instruction));
}

YieldTask<> YieldTaskExtension::GetAwaiter(const QuarnEngine::WaitWhile& instruction) {
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(instruction));
}

YieldTask<> YieldTaskExtension::GetAwaiter(const QuarnEngine::WaitForEndOfFrame& instruction) {
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(instruction));
}

YieldTask<> YieldTaskExtension::GetAwaiter(const QuarnEngine::WaitForFixedUpdate& instruction) {
  return GetAwaiterReturnVoid(QuarnEngine::YieldInstruction(instruction));
}

}  // namespace TansyFrameWork
