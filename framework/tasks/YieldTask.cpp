// YieldTask: the completion cell's assertions, completion, dispatch of the one continuation and
// the stopping of watched routines.
#include "framework/tasks/YieldTask.h"

#include <mutex>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/system/Exceptions.h"
#include "framework/core/FrameHubAccess.h"
#include "framework/tasks/CoroutineToken.h"

namespace TansyFrameWork::Detail {

void ThrowTaskAssert() {
  throw System::Exception("Assert hit in QuarnAsync package!");
}

void StopHubRoutine(const RoutineHandle& handle) {
  if (handle) FrameHub::Stop(handle);
}

void LogTaskException(std::exception_ptr error) {
  if (error) QuarnEngine::Debug::LogException(error);
}

YieldTaskCoreBase::~YieldTaskCoreBase() {
  // A frame still suspended here can never be resumed (nothing refers to its task any more):
  // destroying it runs the destructors of its locals.
  if (frame_) {
    auto frame = frame_;
    frame_ = nullptr;
    frame.destroy();
  }
}

void YieldTaskCoreBase::UnsafeOnCompleted(std::function<void()> continuation) {
  TaskContinuation c;
  c.function = std::move(continuation);
  RegisterContinuation(std::move(c));
}

namespace {

// Tasks with a suspended coroutine waiting on them. A waiting frame and the task it waits on
// refer to each other (the frame holds the awaited task, the task's continuation keeps the
// frame's task alive), so a wait that nothing will ever complete or cancel would keep both for
// good; when the engine is reset or shut down every such wait is abandoned, which frees them.
struct PendingWaits {
  std::mutex mutex;
  std::vector<std::weak_ptr<YieldTaskCoreBase>> tasks;
  bool hooked = false;
};

PendingWaits& Pending() {
  static PendingWaits pending;
  return pending;
}

void AbandonAllPending() {
  std::vector<std::weak_ptr<YieldTaskCoreBase>> tasks;
  {
    std::lock_guard lock(Pending().mutex);
    tasks.swap(Pending().tasks);
  }
  for (auto& weak : tasks) {
    if (auto task = weak.lock()) task->Abandon();
  }
}

void TrackPending(const std::shared_ptr<YieldTaskCoreBase>& task) {
  PendingWaits& p = Pending();
  bool hook = false;
  {
    std::lock_guard lock(p.mutex);
    if (p.tasks.size() >= 64 && p.tasks.size() == p.tasks.capacity()) {
      std::erase_if(p.tasks, [](const std::weak_ptr<YieldTaskCoreBase>& w) {
        auto t = w.lock();
        return !t || !t->HasPendingContinuation();
      });
    }
    p.tasks.push_back(task);
    hook = !std::exchange(p.hooked, true);
  }
  if (hook) QuarnEngine::Engine::AddResetHook([] { AbandonAllPending(); });
}

}  // namespace

void YieldTaskCoreBase::RegisterContinuation(TaskContinuation continuation) {
  if (hasContinuation_) ThrowTaskAssert();
  if (IsCompleted()) ThrowTaskAssert();
  const bool coroutineWaiter = static_cast<bool>(continuation.keepAlive);
  continuation_ = std::move(continuation);
  hasContinuation_ = true;
  if (coroutineWaiter) TrackPending(shared_from_this());
}

void YieldTaskCoreBase::Abandon() {
  continuation_ = TaskContinuation{};
}

bool YieldTaskCoreBase::IsRunning() const {
  return !token_ || token_->States() == TokenStates::Running;
}

void YieldTaskCoreBase::RethrowException() const {
  std::rethrow_exception(exception_);
}

void YieldTaskCoreBase::CompleteCore(std::exception_ptr error) {
  if (IsCompleted()) ThrowTaskAssert();
  exception_ = std::move(error);
  isDone_.store(true, std::memory_order_release);
  RunCompletionHook();
  Dispatch();
}

void YieldTaskCoreBase::SetExceptionCore(std::exception_ptr error) {
  exception_ = std::move(error);
  const bool wasDone = isDone_.exchange(true, std::memory_order_acq_rel);
  if (!wasDone) RunCompletionHook();
  Dispatch();
}

void YieldTaskCoreBase::AddCompletionHook(std::function<void()> hook) {
  if (hook) completionHooks_.push_back(std::move(hook));
}

void YieldTaskCoreBase::RunCompletionHook() {
  if (completionHooks_.empty()) return;
  auto hooks = std::move(completionHooks_);
  completionHooks_.clear();
  for (auto& hook : hooks) hook();
}

void YieldTaskCoreBase::Dispatch() {
  if (!hasContinuation_ || !continuation_) return;
  if (dispatched_.exchange(true)) return;
  // Moved out: the continuation's references are dropped once it has run (a finished waiter is
  // not kept alive by the task it waited on).
  TaskContinuation continuation = std::move(continuation_);
  continuation_ = TaskContinuation{};
  auto* captured = SyncContext::QuarnSynchronizationContext();
  if (System::Threading::SynchronizationContext::Current() == captured) {
    continuation();
  } else {
    captured->Post([c = std::move(continuation)] { c(); });
  }
}

void YieldTaskCore<void>::StopAllTask() {
  for (int32_t i = 0; i < taskQueue.Count(); ++i) StopHubRoutine(taskQueue[i].Coroutine());
  for (int32_t i = 0; i < taskAny.Count(); ++i) StopHubRoutine(taskAny[i].Coroutine());
}

}  // namespace TansyFrameWork::Detail

// ======================================================================== plain combinators

namespace TansyFrameWork {

namespace {

QuarnEngine::Routine PlainWhenAllWatcher(YieldTask<> task,
                                         std::shared_ptr<Detail::YieldTaskCore<void>> holder,
                                         std::shared_ptr<Detail::YieldTaskCoreBase> combined) {
  co_yield Detail::WaitCounted(task, combined);
  holder->queueResults.Add(task);
}

QuarnEngine::Routine PlainWhenAllQueue(std::shared_ptr<Detail::YieldTaskCore<void>> holder,
                                       YieldTask<std::vector<YieldTask<>>> combined) {
  auto allCounted = [holder] {
    return holder->taskQueue.Count() - holder->queueResults.Count() <= 0;
  };  // named: see YieldTask.h
  co_yield QuarnEngine::WaitUntil(allCounted);
  for (int32_t i = 0; i < holder->taskQueue.Count(); ++i) {
    if (auto error = holder->taskQueue[i].Exception()) {
      combined.Complete(error, {});
      co_return;
    }
  }
  combined.Complete(nullptr, holder->taskQueue.ToArray());
}

QuarnEngine::Routine PlainWhenAnyWatcher(YieldTask<> task,
                                         std::shared_ptr<Detail::YieldTaskCore<void>> holder,
                                         YieldTask<YieldTask<>> combined) {
  co_yield Detail::WaitCounted(task, combined.core());
  if (combined.IsCompleted()) co_return;
  combined.Complete(nullptr, task);
  for (int32_t i = 0; i < holder->taskAny.Count(); ++i)
    Detail::StopHubRoutine(holder->taskAny[i].Coroutine());
}

}  // namespace

YieldTask<std::vector<YieldTask<>>> YieldTask<void>::WhenAll(std::vector<YieldTask<>> tasks) {
  auto holder = std::make_shared<Detail::YieldTaskCore<void>>();
  for (const auto& t : tasks) holder->taskQueue.Add(t);
  YieldTask<std::vector<YieldTask<>>> combined;
  combined.core()->AddDispatch([holder] { holder->StopAllTask(); });
  if (tasks.empty()) {
    combined.Complete(nullptr, {});
    return combined;
  }
  std::shared_ptr<Detail::YieldTaskCoreBase> combinedCore = combined.core();
  for (const auto& t : tasks) {
    RunOnQuarnScheduler([t, holder, combinedCore] {
      t.SetCoroutine(Detail::StartHubRoutine(PlainWhenAllWatcher(t, holder, combinedCore)));
    });
  }
  RunOnQuarnScheduler([holder, combined] {
    combined.SetCoroutine(Detail::StartHubRoutine(PlainWhenAllQueue(holder, combined)));
  });
  return combined;
}

YieldTask<YieldTask<>> YieldTask<void>::WhenAny(std::vector<YieldTask<>> tasks) {
  auto holder = std::make_shared<Detail::YieldTaskCore<void>>();
  for (const auto& t : tasks) holder->taskAny.Add(t);
  YieldTask<YieldTask<>> combined;
  combined.core()->AddDispatch([holder] { holder->StopAllTask(); });
  if (tasks.empty()) {
    combined.Complete(nullptr, YieldTask<>(nullptr));
    return combined;
  }
  for (const auto& t : tasks) {
    RunOnQuarnScheduler([t, holder, combined] {
      t.SetCoroutine(Detail::StartHubRoutine(PlainWhenAnyWatcher(t, holder, combined)));
    });
  }
  return combined;
}

namespace Detail {
RoutineHandle StartHubRoutine(QuarnEngine::Routine routine) {
  return FrameHub::Start(std::move(routine));
}
}  // namespace Detail

}  // namespace TansyFrameWork
