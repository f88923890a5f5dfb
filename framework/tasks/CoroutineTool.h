// CoroutineTool: the framework's ready-made waits for frame-stepped routines (frames, scaled and
// real seconds, predicates, the shared end-of-frame and physics-step instructions) and the
// binders that tie a task to a cancellation token or to a scene object's lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/WaitInstructions.h"
#include "framework/tasks/CoroutineToken.h"
#include "framework/tasks/YieldTask.h"

namespace TansyFrameWork {

// The empty nested step of the one-frame waits: an enumerator with no steps (MoveNext() is
// false, Current() null, Reset() does nothing). Yielding it costs exactly one frame.
class WaitDefaultFrame final : public QuarnEngine::IEnumerator {
 public:
  bool MoveNext() override { return false; }
  const QuarnEngine::YieldInstruction& Current() const override;
  void Reset() override {}
  // The shared instance (it has no state).
  static const std::shared_ptr<WaitDefaultFrame>& Instance();
};

// Enumerator forms of the predicate waits: MoveNext() and keepWaiting() return !predicate()
// (CustomWaitUntil) or predicate() (CustomWaitWhile). A missing predicate fails with
// System::NullReferenceException at the first evaluation.
class CustomWaitUntil final : public QuarnEngine::CustomYieldInstruction {
 public:
  explicit CustomWaitUntil(std::function<bool()> predicate) : m_Predicate(std::move(predicate)) {}
  bool keepWaiting() const override;

 private:
  std::function<bool()> m_Predicate;
};

class CustomWaitWhile final : public QuarnEngine::CustomYieldInstruction {
 public:
  explicit CustomWaitWhile(std::function<bool()> predicate) : m_Predicate(std::move(predicate)) {}
  bool keepWaiting() const override;

 private:
  std::function<bool()> m_Predicate;
};

// The waits are one-shot enumerators: creating one runs nothing; Reset() throws
// System::NotSupportedException. The scheduler the waits rely on runs a started routine's first
// step at once and then advances it at most once per frame; a yielded enumerator runs nested.
class CoroutineTool {
 public:
  // The shared physics-step and end-of-frame instructions (every call gives the same object).
  static const QuarnEngine::WaitForFixedUpdate& WaitForFixedUpdate();
  static const QuarnEngine::WaitForEndOfFrame& WaitForEndOfFrame();

  // Yields one empty step, then ends: whoever runs it waits one frame.
  static QuarnEngine::Routine WaitForFrame();
  // Waits `count` frames (one nested WaitForFrame each); 0 or less ends at once.
  static QuarnEngine::Routine WaitForFrames(int32_t count);
  // Each advance: ends when the summed scaled frame time is no longer below `time`, else adds
  // Time::deltaTime() and waits a frame. Stands still at time scale 0; 0, less or NaN ends at once.
  static QuarnEngine::Routine WaitForSeconds(float time);
  // The same with Time::unscaledDeltaTime().
  static QuarnEngine::Routine WaitForSecondsRealtime(float time);
  // Ends in the first frame in which the predicate is true (evaluated once per frame).
  static QuarnEngine::Routine WaitUntil(std::function<bool()> m_Predicate);
  // Ends in the first frame in which the predicate is false.
  static QuarnEngine::Routine WaitWhile(std::function<bool()> m_Predicate);

  // ---- binders
  // Sets the task's token (null clears it) and, for a token, registers an ending action that
  // stops the task's routine and its watched routines and abandons its waiter when the token
  // is cancelled. The action leaves the token's set when the task completes or once it has run,
  // so bound waits do not pile up on a long-lived token. Returns the task.
  template <class T>
  static YieldTask<T> Token(YieldTask<T> task, const std::shared_ptr<CoroutineToken>& token) {
    BindToken(task.Completion(), token);
    return task;
  }
  // Ties the task to the component's scene object: its routine is stopped when the object is
  // destroyed (a null or destroyed component stops it at once). Returns the task.
  template <class T>
  static YieldTask<T> CancelWaitGameObjectDestroy(YieldTask<T> task,
                                                  const QuarnEngine::Component* component) {
    BindDestroy(task.Completion(), component);
    return task;
  }
  template <class T, class C>
  static YieldTask<T> CancelWaitGameObjectDestroy(YieldTask<T> task,
                                                  const QuarnEngine::Ref<C>& component) {
    BindDestroy(task.Completion(), component ? component.Get() : nullptr);
    return task;
  }

  // Forms taking the awaited thing: the adapter of YieldTaskExtension starts the wait, then
  // the generic binder applies.
  static YieldTask<> Token(QuarnEngine::Routine routine,
                           const std::shared_ptr<CoroutineToken>& token);
  static YieldTask<> Token(const QuarnEngine::YieldInstruction& instruction,
                           const std::shared_ptr<CoroutineToken>& token);
  static YieldTask<std::shared_ptr<QuarnEngine::AsyncOperation>> Token(
      const std::shared_ptr<QuarnEngine::AsyncOperation>& operation,
      const std::shared_ptr<CoroutineToken>& token);
  static YieldTask<> CancelWaitGameObjectDestroy(QuarnEngine::Routine routine,
                                                 const QuarnEngine::Component* component);
  template <class C>
  static YieldTask<> CancelWaitGameObjectDestroy(QuarnEngine::Routine routine,
                                                 const QuarnEngine::Ref<C>& component) {
    return CancelWaitGameObjectDestroy(
        std::move(routine),
        component ? static_cast<const QuarnEngine::Component*>(component.Get()) : nullptr);
  }
  static YieldTask<> CancelWaitGameObjectDestroy(const QuarnEngine::YieldInstruction& instruction,
                                                 const QuarnEngine::Component* component);
  static YieldTask<std::shared_ptr<QuarnEngine::AsyncOperation>> CancelWaitGameObjectDestroy(
      const std::shared_ptr<QuarnEngine::AsyncOperation>& operation,
      const QuarnEngine::Component* component);

  // The untyped cores of the binders.
  static void BindToken(const std::shared_ptr<ICoroutineCompletion>& task,
                        const std::shared_ptr<CoroutineToken>& token);
  static void BindDestroy(const std::shared_ptr<ICoroutineCompletion>& task,
                          const QuarnEngine::Component* component);
  // Stops the routine that would complete the task and the routines it watches, and drops its
  // waiter (which is never resumed).
  static void StopTask(ICoroutineCompletion& task);
};

}  // namespace TansyFrameWork
