// YieldTask<T> / YieldTask<>: the framework's awaitable one-shot task (a C++20 coroutine type
// whose promise is YieldBuilder), with its shared completion cell and the awaiter protocol.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/WaitInstructions.h"
#include "framework/collections/FastList.h"
#include "framework/tasks/ICoroutineCompletion.h"
#include "framework/tasks/SyncContext.h"

namespace TansyFrameWork {

template <class T = void>
class YieldTask;
template <class T = void>
struct YieldBuilder;

namespace Detail {

// Throws System::Exception("Assert hit in QuarnAsync package!").
[[noreturn]] void ThrowTaskAssert();
// Stops a routine on the frame hub (an empty handle is ignored).
void StopHubRoutine(const RoutineHandle& handle);
// Starts a routine on the frame hub; empty when the hub is gone.
RoutineHandle StartHubRoutine(QuarnEngine::Routine routine);
// Logs an exception that cannot reach anybody (a continuation failing at a coroutine's end).
void LogTaskException(std::exception_ptr error);

// Who waits on a task: a coroutine to resume (with what keeps its task, and so its frame, alive)
// or a plain function.
struct TaskContinuation {
  std::coroutine_handle<> handle;
  std::shared_ptr<void> keepAlive;
  std::function<void()> function;

  explicit operator bool() const noexcept { return handle || function; }
  void operator()() const {
    if (handle)
      handle.resume();
    else if (function)
      function();
  }
};

// The completion cell shared by the handles of one task.
//
// Rules: completion is final (a second Complete asserts); one continuation may be registered,
// only while pending; it is dispatched once, through RunOnQuarnScheduler (at once on the main
// thread, else posted there), by Complete, SetResult or SetException (SetException of a pending
// task resumes its waiter, whose GetResult then rethrows). After it has run, or when the task
// is abandoned (its work was cancelled), the continuation's references are dropped so that
// nothing keeps a waiter that is over, or can never be resumed, alive.
// Frame ownership: a task made by a coroutine owns that coroutine's frame; dropping the last
// handle of a suspended task destroys the frame (the destructors of its locals run).
// Threads: Complete/SetResult may be called on any thread; everything else on the main thread.
class YieldTaskCoreBase : public ICoroutineCompletion,
                          public std::enable_shared_from_this<YieldTaskCoreBase> {
 public:
  YieldTaskCoreBase() = default;
  YieldTaskCoreBase(const YieldTaskCoreBase&) = delete;
  YieldTaskCoreBase& operator=(const YieldTaskCoreBase&) = delete;
  ~YieldTaskCoreBase() override;

  RoutineHandle Coroutine() const override { return coroutine_; }
  void SetCoroutine(RoutineHandle handle) override { coroutine_ = std::move(handle); }
  std::shared_ptr<CoroutineToken> Token() const override { return token_; }
  void SetToken(std::shared_ptr<CoroutineToken> token) override { token_ = std::move(token); }
  bool IsCompleted() const override { return isDone_.load(std::memory_order_acquire); }
  void OnCompleted(std::function<void()> continuation) override {
    UnsafeOnCompleted(std::move(continuation));
  }
  void UnsafeOnCompleted(std::function<void()> continuation) override;
  void Abandon() override;

  // Registers a continuation (the same two assertions as UnsafeOnCompleted).
  void RegisterContinuation(TaskContinuation continuation);
  bool HasContinuation() const noexcept { return hasContinuation_; }
  // A continuation is registered and has neither run nor been abandoned.
  bool HasPendingContinuation() const noexcept { return static_cast<bool>(continuation_); }
  // True without a token or while its token is Running.
  bool IsRunning() const;
  std::exception_ptr Exception() const noexcept { return exception_; }
  // Asserts completion, rethrows a stored exception. Inline: awaiting a completed task is a
  // few loads and two well-predicted branches.
  void CheckResult() const {
    if (!IsCompleted()) [[unlikely]]
      ThrowTaskAssert();
    CheckException();
  }
  // Rethrows a stored exception (the part of CheckResult a resumed waiter needs: its task is
  // complete by then).
  void CheckException() const {
    if (exception_) [[unlikely]]
      RethrowException();
  }
  // Takes ownership of the coroutine frame that completes this task.
  void AdoptFrame(std::coroutine_handle<> frame) noexcept { frame_ = frame; }
  // Internal actions run once when the task completes, in the order added (the token binder
  // withdraws its ending action with one).
  void AddCompletionHook(std::function<void()> hook);

 protected:
  // Marks the task done with `error` (asserting it was pending) and dispatches the waiter.
  void CompleteCore(std::exception_ptr error);
  // Stores `error`, marks done (no assertion) and dispatches a waiter not yet dispatched.
  void SetExceptionCore(std::exception_ptr error);
  void Dispatch();
  void RunCompletionHook();
  [[noreturn, gnu::cold]] void RethrowException() const;

  std::shared_ptr<CoroutineToken> token_;
  std::vector<std::function<void()>> completionHooks_;
  std::atomic<bool> isDone_{false};
  std::exception_ptr exception_;
  TaskContinuation continuation_;
  bool hasContinuation_ = false;
  std::atomic<bool> dispatched_{false};
  RoutineHandle coroutine_;
  std::coroutine_handle<> frame_;
};

template <class T>
class YieldTaskCore;

// The plain task's cell: the combinators' lists (WhenAll's watched and finished tasks, WhenAny's
// watched tasks). Empty lists allocate nothing.
template <>
class YieldTaskCore<void> final : public YieldTaskCoreBase {
 public:
  void Complete(std::exception_ptr error) { CompleteCore(std::move(error)); }
  void SetException(std::exception_ptr error) { SetExceptionCore(std::move(error)); }
  void StopAllTask() override;

  FastList<YieldTask<void>> taskQueue;
  FastList<YieldTask<void>> taskAny;
  FastList<YieldTask<void>> queueResults;
};

// The typed task's cell: the result, the combinators' lists and taskDispatch, the actions that
// StopAllTask runs after stopping the watchers (its list is replaced whole by atomic swaps).
template <class T>
class YieldTaskCore final : public YieldTaskCoreBase {
 public:
  using ActionList = std::vector<std::function<void()>>;

  void Complete(std::exception_ptr error, T value) {
    if (IsCompleted()) ThrowTaskAssert();
    result = std::move(value);
    CompleteCore(std::move(error));
  }
  void SetException(std::exception_ptr error, T value) {
    result = std::move(value);
    SetExceptionCore(std::move(error));
  }
  void StopAllTask() override;

  void AddDispatch(std::function<void()> action) {
    auto current = taskDispatch.load();
    for (;;) {
      auto next = std::make_shared<ActionList>(current ? *current : ActionList{});
      next->push_back(action);
      if (taskDispatch.compare_exchange_weak(current,
                                             std::shared_ptr<const ActionList>(std::move(next))))
        return;
    }
  }
  void ClearDispatch() { taskDispatch.store(nullptr); }

  T result{};
  FastList<YieldTask<T>> taskQueue;
  FastList<YieldTask<T>> taskAny;
  int32_t queueCompletedCount = 0;
  std::atomic<std::shared_ptr<const ActionList>> taskDispatch;
};

}  // namespace Detail

namespace Detail {

// The handle part both forms share (Derived is the YieldTask form): the cell, the state queries,
// the token and routine accessors and the awaiter's readiness and registration. Each form adds
// what differs: the result, the completion calls and await_resume.
template <class Derived, class T>
class YieldTaskHandle {
 public:
  using promise_type = YieldBuilder<T>;
  using Core = YieldTaskCore<T>;
  using ValueType = T;

  YieldTaskHandle() : core_(std::make_shared<Core>()) {}
  YieldTaskHandle(std::nullptr_t) noexcept {}
  explicit YieldTaskHandle(std::shared_ptr<Core> core) noexcept : core_(std::move(core)) {}

  bool IsEmpty() const noexcept { return !core_; }
  explicit operator bool() const noexcept { return static_cast<bool>(core_); }
  bool operator==(const Derived& other) const noexcept { return core_ == other.core(); }

  bool IsCompleted() const { return core_->IsCompleted(); }
  bool IsRunning() const { return core_->IsRunning(); }
  Derived GetAwaiter() const { return static_cast<const Derived&>(*this); }
  void OnCompleted(std::function<void()> continuation) const {
    core_->OnCompleted(std::move(continuation));
  }
  void UnsafeOnCompleted(std::function<void()> continuation) const {
    core_->UnsafeOnCompleted(std::move(continuation));
  }
  std::exception_ptr Exception() const { return core_->Exception(); }

  RoutineHandle Coroutine() const { return core_->Coroutine(); }
  void SetCoroutine(RoutineHandle handle) const { core_->SetCoroutine(std::move(handle)); }
  std::shared_ptr<CoroutineToken> Token() const { return core_->Token(); }
  void SetToken(std::shared_ptr<CoroutineToken> token) const { core_->SetToken(std::move(token)); }
  void StopAllTask() const { core_->StopAllTask(); }
  std::shared_ptr<ICoroutineCompletion> Completion() const noexcept { return core_; }
  const std::shared_ptr<Core>& core() const noexcept { return core_; }

  bool await_ready() const { return IsCompleted(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> awaiting) const {
    TaskContinuation c;
    c.handle = awaiting;
    // A waiting coroutine is kept alive by its own task's state (this task's cell, or the
    // engine's task state when an engine task awaits), so a forgotten task still resumes.
    if constexpr (requires(P & p) { p.KeepAlive(); })
      c.keepAlive = awaiting.promise().KeepAlive();
    else if constexpr (requires(P & p) { p.quarnState(); })
      c.keepAlive = awaiting.promise().quarnState();
    core_->RegisterContinuation(std::move(c));
  }

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace Detail

// Handle of a task. Copies share one completion cell (tasks are reference objects); handles
// compare equal when they share it. YieldTask<T>() makes a new pending task; YieldTask<T>(nullptr)
// is an absent task. A function returning YieldTask<T> may be a coroutine (co_await, co_return):
// its body runs at once up to its first wait and its task completes when it returns (or holds
// the escaping exception).
//
// Awaiting (co_await task): a completed task gives its result at once without registering;
// otherwise the waiter is resumed once, on the main thread, when the task completes; then
// GetResult() returns the result or rethrows the stored exception. A cancelled task's waiter is
// never resumed.
template <class T>
class YieldTask : public Detail::YieldTaskHandle<YieldTask<T>, T> {
 public:
  using Detail::YieldTaskHandle<YieldTask<T>, T>::YieldTaskHandle;

  // The stored value, unchecked (the default of T while pending).
  const T& Result() const { return this->core()->result; }
  // Asserts completion, rethrows a stored exception, returns the value.
  T GetResult() const {
    this->core()->CheckResult();
    return this->core()->result;
  }
  // Stores both, marks the task done and resumes its waiter (asserts when already done).
  void Complete(std::exception_ptr error, T value) const {
    this->core()->Complete(std::move(error), std::move(value));
  }
  void SetResult(T value) const { this->core()->Complete(nullptr, std::move(value)); }
  // Stores both and marks the task done without asserting; a waiter not yet resumed is resumed.
  void SetException(std::exception_ptr error, T value = T{}) const {
    this->core()->SetException(std::move(error), std::move(value));
  }

  // Runs only once the task is complete (await_ready said so, or completion resumed the waiter).
  T await_resume() const {
    this->core()->CheckException();
    return this->core()->result;
  }
};

template <>
class YieldTask<void> : public Detail::YieldTaskHandle<YieldTask<void>, void> {
 public:
  using YieldTaskHandle::YieldTaskHandle;

  void GetResult() const { core()->CheckResult(); }
  void Complete(std::exception_ptr error = nullptr) const { core()->Complete(std::move(error)); }
  void SetResult() const { core()->Complete(nullptr); }
  void SetException(std::exception_ptr error) const { core()->SetException(std::move(error)); }

  void await_resume() const { core()->CheckException(); }

  // ---- combinators (each watched task gets a watcher routine on the frame hub, whose handle
  // replaces the task's Coroutine(); a watcher counts its task once it is complete and both
  // the combined task's token and the task's token, if any, are Running).
  // Completes with the tasks in the caller's order once all are counted, or with the first
  // failure in list order when one failed; at once for an empty input.
  static YieldTask<std::vector<YieldTask<>>> WhenAll(std::vector<YieldTask<>> tasks);
  // The same with the results.
  template <class T>
  static YieldTask<std::vector<T>> WhenAll(std::vector<YieldTask<T>> tasks);
  // Completes with the first task counted (even a failed one); the other watchers are
  // stopped. At once, with no task, for an empty input.
  static YieldTask<YieldTask<>> WhenAny(std::vector<YieldTask<>> tasks);
  // Completes with the result of the first task counted that did not fail; with the first
  // failure in list order when every task failed; at once, with the default of T, for an empty
  // input.
  template <class T>
  static YieldTask<T> WhenAny(std::vector<YieldTask<T>> tasks);
};

namespace Detail {

template <class T>
void YieldTaskCore<T>::StopAllTask() {
  for (int32_t i = 0; i < taskQueue.Count(); ++i) StopHubRoutine(taskQueue[i].Coroutine());
  for (int32_t i = 0; i < taskAny.Count(); ++i) StopHubRoutine(taskAny[i].Coroutine());
  if (auto actions = taskDispatch.load()) {
    for (const auto& action : *actions) {
      if (action) action();
    }
  }
}

// The completion at a coroutine body's end: runs while the frame is suspended, so the task may
// drop its frame inside it.
template <class Promise>
struct YieldFinalAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Promise> frame) const noexcept {
    Promise& promise = frame.promise();
    auto self = promise.Hold();  // keeps the cell (and so the frame) alive during completion
    try {
      promise.Finish();
    } catch (...) {
      LogTaskException(std::current_exception());
    }
  }
  void await_resume() const noexcept {}
};

template <class T>
struct YieldBuilderBase {
  YieldTaskCore<T>* core = nullptr;  // owned by the task's cell, which owns this frame
  std::exception_ptr error;

  // The new task's cell takes ownership of this coroutine's frame.
  YieldTask<T> get_return_object() {
    auto cell = std::make_shared<YieldTaskCore<T>>();
    core = cell.get();
    cell->AdoptFrame(
        std::coroutine_handle<YieldBuilder<T>>::from_promise(static_cast<YieldBuilder<T>&>(*this)));
    return YieldTask<T>(std::move(cell));
  }
  std::suspend_never initial_suspend() noexcept { return {}; }
  YieldFinalAwaiter<YieldBuilder<T>> final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
  // What keeps this coroutine alive while it waits on a task.
  std::shared_ptr<void> KeepAlive() const { return core->shared_from_this(); }
  std::shared_ptr<YieldTaskCoreBase> Hold() const { return core->shared_from_this(); }
  YieldTask<T> Task() const {
    return YieldTask<T>(std::static_pointer_cast<YieldTaskCore<T>>(Hold()));
  }
  // YieldBuilder.SetStateMachine: nothing to do.
  void SetStateMachine() noexcept {}
};

}  // namespace Detail

// The promise of coroutines returning YieldTask<T>: the body runs at once (Start); a normal
// return completes the task (SetResult); an escaping exception is stored (SetException, with the
// default of T), which also resumes a waiter that registered while the task was pending.
template <class T>
struct YieldBuilder : Detail::YieldBuilderBase<T> {
  T value{};

  template <class U>
  requires std::is_convertible_v<U&&, T>
  void return_value(U&& v) { value = std::forward<U>(v); }
  void Finish() {
    if (this->error)
      this->core->SetException(this->error, T{});
    else
      this->core->Complete(nullptr, std::move(value));
  }
};

template <>
struct YieldBuilder<void> : Detail::YieldBuilderBase<void> {
  void return_void() noexcept {}
  void Finish() {
    if (this->error)
      this->core->SetException(this->error);
    else
      this->core->Complete(nullptr);
  }
};

// ======================================================================== combinators

namespace Detail {

// Steps a..c of a watcher: the task is complete, then the combined task's token and the task's
// token (when present) are Running.
template <class T>
QuarnEngine::Routine WaitCounted(YieldTask<T> task, std::shared_ptr<YieldTaskCoreBase> combined) {
  // Lambdas are named before they are yielded: GCC 12 destroys a lambda temporary of a
  // co_yield / co_await expression twice.
  auto completed = [task] { return task.IsCompleted(); };
  co_yield QuarnEngine::WaitUntil(completed);
  if (combined->Token()) {
    auto combinedRunning = [combined] { return combined->IsRunning(); };
    co_yield QuarnEngine::WaitUntil(combinedRunning);
  }
  if (task.Token()) {
    auto taskRunning = [task] { return task.IsRunning(); };
    co_yield QuarnEngine::WaitUntil(taskRunning);
  }
}

template <class T>
QuarnEngine::Routine WhenAllWatcher(YieldTask<T> task, std::shared_ptr<YieldTaskCore<T>> holder,
                                    std::shared_ptr<YieldTaskCoreBase> combined) {
  co_yield WaitCounted(task, combined);
  ++holder->queueCompletedCount;
}

template <class T>
QuarnEngine::Routine WhenAllQueue(std::shared_ptr<YieldTaskCore<T>> holder,
                                  YieldTask<std::vector<T>> combined) {
  auto allCounted = [holder] { return holder->queueCompletedCount >= holder->taskQueue.Count(); };
  co_yield QuarnEngine::WaitUntil(allCounted);
  std::vector<T> results;
  results.reserve(static_cast<std::size_t>(holder->taskQueue.Count()));
  for (int32_t i = 0; i < holder->taskQueue.Count(); ++i) {
    const YieldTask<T>& t = holder->taskQueue[i];
    if (auto error = t.Exception()) {
      combined.Complete(error, {});
      co_return;
    }
    results.push_back(t.Result());
  }
  combined.Complete(nullptr, std::move(results));
}

struct WhenAnyState {
  int32_t failed = 0;
};

template <class T>
QuarnEngine::Routine WhenAnyWatcher(YieldTask<T> task, std::shared_ptr<YieldTaskCore<T>> holder,
                                    YieldTask<T> combined, std::shared_ptr<WhenAnyState> state) {
  co_yield WaitCounted(task, combined.core());
  if (combined.IsCompleted()) co_return;
  if (task.Exception()) {
    // A failed task does not finish the race, unless every task failed.
    if (++state->failed < holder->taskAny.Count()) co_return;
    std::exception_ptr first;
    for (int32_t i = 0; i < holder->taskAny.Count() && !first; ++i)
      first = holder->taskAny[i].Exception();
    combined.Complete(first, T{});
  } else {
    combined.Complete(nullptr, task.Result());
  }
  for (int32_t i = 0; i < holder->taskAny.Count(); ++i)
    StopHubRoutine(holder->taskAny[i].Coroutine());
}

}  // namespace Detail

template <class T>
YieldTask<std::vector<T>> YieldTask<void>::WhenAll(std::vector<YieldTask<T>> tasks) {
  auto holder = std::make_shared<Detail::YieldTaskCore<T>>();
  for (const auto& t : tasks) holder->taskQueue.Add(t);
  YieldTask<std::vector<T>> combined;
  combined.core()->AddDispatch([holder] { holder->StopAllTask(); });
  if (tasks.empty()) {
    combined.Complete(nullptr, {});
    return combined;
  }
  std::shared_ptr<Detail::YieldTaskCoreBase> combinedCore = combined.core();
  for (const auto& t : tasks) {
    RunOnQuarnScheduler([t, holder, combinedCore] {
      t.SetCoroutine(Detail::StartHubRoutine(Detail::WhenAllWatcher(t, holder, combinedCore)));
    });
  }
  RunOnQuarnScheduler([holder, combined] {
    combined.SetCoroutine(Detail::StartHubRoutine(Detail::WhenAllQueue(holder, combined)));
  });
  return combined;
}

template <class T>
YieldTask<T> YieldTask<void>::WhenAny(std::vector<YieldTask<T>> tasks) {
  auto holder = std::make_shared<Detail::YieldTaskCore<T>>();
  for (const auto& t : tasks) holder->taskAny.Add(t);
  YieldTask<T> combined;
  combined.core()->AddDispatch([holder] { holder->StopAllTask(); });
  if (tasks.empty()) {
    combined.Complete(nullptr, T{});
    return combined;
  }
  auto state = std::make_shared<Detail::WhenAnyState>();
  for (const auto& t : tasks) {
    RunOnQuarnScheduler([t, holder, combined, state] {
      t.SetCoroutine(Detail::StartHubRoutine(Detail::WhenAnyWatcher(t, holder, combined, state)));
    });
  }
  return combined;
}

}  // namespace TansyFrameWork
