// CoroutineTool: the wait routines and the binders of tasks to tokens and object lifetimes.
#include "framework/tasks/CoroutineTool.h"

#include "engine/core/Time.h"
#include "engine/system/Exceptions.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "framework/tasks/YieldTaskExtension.h"

namespace TansyFrameWork {

// Supplies waits as coroutines that start lazily, and ties running tasks to a token or a scene
// object. The timed and frame waits yield the shared empty step until their count is reached; the
// predicate waits yield an object that is asked again. The overloads taking a routine, instruction
// or operation first make a task through YieldTaskExtension, then pass it to the header's
// templates, which reach BindToken or BindDestroy. Both binders hold the task weakly and end it
// through StopTask.
const QuarnEngine::YieldInstruction& WaitDefaultFrame::Current() const {
  // Current() returns a reference, so the empty instruction has to outlive the call.
  static const QuarnEngine::YieldInstruction none;
  return none;
}

const std::shared_ptr<WaitDefaultFrame>& WaitDefaultFrame::Instance() {
  static const std::shared_ptr<WaitDefaultFrame> instance = std::make_shared<WaitDefaultFrame>();
  return instance;
}

bool CustomWaitUntil::keepWaiting() const {
  // Calling an empty std::function would throw std::bad_function_call; this check raises the
  // framework's own exception instead.
  if (!m_Predicate) throw System::NullReferenceException("WaitUntil has no predicate.");
  return !m_Predicate();
}

bool CustomWaitWhile::keepWaiting() const {
  if (!m_Predicate) throw System::NullReferenceException("WaitWhile has no predicate.");
  return m_Predicate();
}

const QuarnEngine::WaitForFixedUpdate& CoroutineTool::WaitForFixedUpdate() {
  static const QuarnEngine::WaitForFixedUpdate instruction;
  return instruction;
}

const QuarnEngine::WaitForEndOfFrame& CoroutineTool::WaitForEndOfFrame() {
  static const QuarnEngine::WaitForEndOfFrame instruction;
  return instruction;
}

QuarnEngine::Routine CoroutineTool::WaitForFrame() {
  co_yield WaitDefaultFrame::Instance();
}

QuarnEngine::Routine CoroutineTool::WaitForFrames(int32_t count) {
  // Each pass needs a new WaitForFrame, because a routine that has ended cannot be run again.
  for (int32_t waited = 0; waited < count; ++waited) co_yield WaitForFrame();
}

QuarnEngine::Routine CoroutineTool::WaitForSeconds(float time) {
  float timer = 0;
  while (timer < time) {
    // Added before the wait, so the delta of the starting frame counts too. With time 1 and a
    // steady delta of 0.4 the sum goes 0.4, 0.8, 1.2: three waits, and the fourth advance ends.
    timer += QuarnEngine::Time::deltaTime();
    co_yield WaitDefaultFrame::Instance();
  }
}

QuarnEngine::Routine CoroutineTool::WaitForSecondsRealtime(float time) {
  float timer = 0;
  while (timer < time) {
    timer += QuarnEngine::Time::unscaledDeltaTime();
    co_yield WaitDefaultFrame::Instance();
  }
}

// The predicate is taken by value because the body runs only once the routine is advanced, when a
// reference to the caller's object could already dangle.
QuarnEngine::Routine CoroutineTool::WaitUntil(std::function<bool()> m_Predicate) {
  co_yield std::make_shared<CustomWaitUntil>(std::move(m_Predicate));
}

QuarnEngine::Routine CoroutineTool::WaitWhile(std::function<bool()> m_Predicate) {
  co_yield std::make_shared<CustomWaitWhile>(std::move(m_Predicate));
}

// ------------------------------------------------------------------------ binders

void CoroutineTool::StopTask(ICoroutineCompletion& task) {
  Detail::StopHubRoutine(task.Coroutine());
  task.StopAllTask();
  task.Abandon();
}

void CoroutineTool::BindToken(const std::shared_ptr<ICoroutineCompletion>& task,
                              const std::shared_ptr<CoroutineToken>& token) {
  task->SetToken(token);
  if (!token) return;
  // The ending action knows its own delegate (to withdraw itself) through `holder`, which the
  // task's completion hook owns; it holds the task and the token weakly, so a binding keeps
  // neither alive: a task whose routine is still running is kept by that routine.
  auto holder = std::make_shared<System::Action<>>();
  // A strong capture of the holder inside the very action it holds would form a cycle that is
  // never freed.
  std::weak_ptr<System::Action<>> weakHolder = holder;
  std::weak_ptr<ICoroutineCompletion> weakTask = task;
  std::weak_ptr<CoroutineToken> weakToken = token;
  *holder = System::Action<>([weakHolder, weakTask, weakToken] {
    // The lock keeps the task alive until StopTask returns; a task already gone needs no stopping.
    if (auto t = weakTask.lock()) StopTask(*t);
    // Withdrawn once it has run (the token walks a snapshot of its set).
    if (auto h = weakHolder.lock()) {
      // Remove searches by delegate equality, hence the need for the registered delegate itself.
      if (auto k = weakToken.lock()) k->Remove(*h);
    }
  });
  // Register only stores the action. It runs when the token next enters Cancel, not here, even if
  // the token is in Cancel already.
  token->Register(*holder);
  // For any other kind of completion the holder dies with this call: the action can still stop the
  // task but no longer withdraws itself.
  if (auto* core = dynamic_cast<Detail::YieldTaskCoreBase*>(task.get())) {
    core->AddCompletionHook([holder, weakToken] {
      if (auto k = weakToken.lock()) k->Remove(*holder);
    });
  }
}

void CoroutineTool::BindDestroy(const std::shared_ptr<ICoroutineCompletion>& task,
                                const QuarnEngine::Component* component) {
  auto trigger = component ? OnGameObjectTrigger::GetOrAdd(*component)
                           : QuarnEngine::Ref<OnGameObjectTrigger>();
  // Without a trigger no destruction event would ever arrive, so the task is stopped now rather
  // than left unbound.
  if (!trigger) {
    StopTask(*task);
    return;
  }
  // A strong reference would let a long-lived object's event list keep finished tasks alive.
  std::weak_ptr<ICoroutineCompletion> weakTask = task;
  trigger->PushFinishEvent(System::Action<>([weakTask] {
    if (auto t = weakTask.lock()) StopTask(*t);
  }));
}

YieldTask<> CoroutineTool::Token(QuarnEngine::Routine routine,
                                 const std::shared_ptr<CoroutineToken>& token) {
  // The argument is now a YieldTask, so this picks the header's template and does not call itself.
  return Token(YieldTaskExtension::GetAwaiter(std::move(routine)), token);
}

YieldTask<> CoroutineTool::Token(const QuarnEngine::YieldInstruction& instruction,
                                 const std::shared_ptr<CoroutineToken>& token) {
  return Token(YieldTaskExtension::GetAwaiterReturnVoid(instruction), token);
}

YieldTask<std::shared_ptr<QuarnEngine::AsyncOperation>> CoroutineTool::Token(
    const std::shared_ptr<QuarnEngine::AsyncOperation>& operation,
    const std::shared_ptr<CoroutineToken>& token) {
  return Token(YieldTaskExtension::GetAwaiterReturnSelf(operation), token);
}

YieldTask<> CoroutineTool::CancelWaitGameObjectDestroy(QuarnEngine::Routine routine,
                                                       const QuarnEngine::Component* component) {
  // The routine is started before it is bound, so its first step may have run even when a null
  // component stops it at once.
  return CancelWaitGameObjectDestroy(YieldTaskExtension::GetAwaiter(std::move(routine)), component);
}

YieldTask<> CoroutineTool::CancelWaitGameObjectDestroy(
    const QuarnEngine::YieldInstruction& instruction, const QuarnEngine::Component* component) {
  return CancelWaitGameObjectDestroy(YieldTaskExtension::GetAwaiterReturnVoid(instruction),
                                     component);
}

YieldTask<std::shared_ptr<QuarnEngine::AsyncOperation>> CoroutineTool::CancelWaitGameObjectDestroy(
    const std::shared_ptr<QuarnEngine::AsyncOperation>& operation,
    const QuarnEngine::Component* component) {
  // BindDestroy sees only the untyped completion, so the operation stays the task's result type.
  return CancelWaitGameObjectDestroy(YieldTaskExtension::GetAwaiterReturnSelf(operation),
                                     component);
}

}  // namespace TansyFrameWork
