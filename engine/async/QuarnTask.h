// QuarnTask<T>: the coroutine task type of the async-task library (co_await / co_return), its
// shared completion state, and QuarnTaskCompletionSource for tasks completed by hand.
//
// Rules:
// - A QuarnTask coroutine starts at once and runs in the caller up to its first wait.
// - Continuations run on the main thread: inside the frame loop's async polls (see Async.h) or,
//   when a task completes, inside whatever completed it.
// - A task's state is shared by its handles and by what it waits on (a frame-loop wait or an
//   awaited task), so dropping the handle of a waiting task does not stop it. When nothing
//   references a suspended task any more its coroutine frame is destroyed (the destructors of
//   its locals run).
// - A canceled wait never resumes its task: the task becomes Canceled, its frame is destroyed,
//   and every task awaiting it is canceled the same way (it never resumes either).
// - An exception escaping a task body faults it; awaiting it rethrows. A fault nobody observes
//   is logged (at once for Forget(), else when the task's state is released).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace QuarnEngine {

template <class T = void>
class QuarnTask;

enum class QuarnTaskStatus { Pending = 0, Succeeded = 1, Faulted = 2, Canceled = 3 };

namespace Detail {

class TaskStateBase;

// Who continues when a task finishes: a suspended coroutine (with the state of its task, when
// it is a QuarnTask, which keeps it alive) or a callback.
struct TaskContinuation {
  std::coroutine_handle<> handle;
  std::shared_ptr<TaskStateBase> owner;
  std::function<void(TaskStateBase&)> callback;
};

class TaskStateBase : public std::enable_shared_from_this<TaskStateBase> {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  // Destroys a frame that never finished and logs an unobserved fault.
  virtual ~TaskStateBase();

  QuarnTaskStatus status = QuarnTaskStatus::Pending;
  std::exception_ptr exception;
  std::coroutine_handle<> frame;  // owned; null for hand-completed tasks
  bool forgotten = false;
  bool observed = false;
  std::vector<TaskContinuation> continuations;

  // Completion: runs the continuations (resuming awaiting coroutines in order).
  void OnFinished();
  // Cancels a pending task: destroys its frame and cancels every task awaiting it.
  void Cancel();
  void Fault(std::exception_ptr error);
  // Adds a continuation; on a canceled task the awaiting task is canceled at the next poll.
  void AddContinuation(TaskContinuation continuation);
  // Forget(): a fault is logged now or when it happens.
  void Forget();
  // Logs the fault once (Debug::LogException).
  void LogFault();
};

template <class T>
class TaskState final : public TaskStateBase {
 public:
  std::optional<T> value;
};

template <>
class TaskState<void> final : public TaskStateBase {};

// The QuarnTask state of a coroutine's promise, or null for other coroutine types.
template <class P>
std::shared_ptr<TaskStateBase> OwnerOf(std::coroutine_handle<P> h) {
  if constexpr (requires(P & p) { p.quarnState(); }) {
    return h.promise().quarnState();
  } else {
    (void)h;
    return nullptr;
  }
}

// Rethrows the task's outcome for await_resume / GetResult.
void ThrowIfNotSucceeded(TaskStateBase& state);

struct FinalAwaiter {
  TaskStateBase* state;
  bool await_ready() const noexcept { return false; }
  // The frame may be destroyed inside: once the continuations ran and the last reference to the
  // state goes. Nothing of the frame is touched afterwards.
  void await_suspend(std::coroutine_handle<>) const noexcept {
    std::shared_ptr<TaskStateBase> self = state->shared_from_this();
    self->OnFinished();
  }
  void await_resume() const noexcept {}
};

// What the value and void promises share; Promise is the concrete promise (the task's
// promise_type), whose frame the new state owns.
template <class T, class Promise>
struct PromiseBase {
  TaskState<T>* state = nullptr;

  QuarnTask<T> get_return_object() {
    auto owned = std::make_shared<TaskState<T>>();
    owned->frame = std::coroutine_handle<Promise>::from_promise(static_cast<Promise&>(*this));
    state = owned.get();
    return QuarnTask<T>(std::move(owned));
  }
  std::suspend_never initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return FinalAwaiter{state}; }
  void unhandled_exception() noexcept {
    state->exception = std::current_exception();
    state->status = QuarnTaskStatus::Faulted;
  }
  std::shared_ptr<TaskStateBase> quarnState() const { return state->shared_from_this(); }
};

// The awaiter's readiness and registration, the same for both forms; each form adds
// await_resume.
template <class T>
struct AwaiterBase {
  std::shared_ptr<TaskState<T>> state;
  bool await_ready() const noexcept {
    return !state || (state->status != QuarnTaskStatus::Pending &&
                      state->status != QuarnTaskStatus::Canceled);
  }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    state->AddContinuation(Detail::TaskContinuation{h, Detail::OwnerOf(h), nullptr});
  }
};

// The handle part both forms share: the shared state (none for a default, completed task),
// its status queries and Forget.
template <class T>
class QuarnTaskHandle {
 public:
  using State = TaskState<T>;

  QuarnTaskHandle() = default;
  explicit QuarnTaskHandle(std::shared_ptr<State> state) noexcept : state_(std::move(state)) {}

  QuarnTaskStatus Status() const noexcept {
    return state_ ? state_->status : QuarnTaskStatus::Succeeded;
  }
  bool IsCompleted() const noexcept { return Status() != QuarnTaskStatus::Pending; }
  bool IsCompletedSuccessfully() const noexcept { return Status() == QuarnTaskStatus::Succeeded; }
  bool IsFaulted() const noexcept { return Status() == QuarnTaskStatus::Faulted; }
  bool IsCanceled() const noexcept { return Status() == QuarnTaskStatus::Canceled; }
  // Fire and forget: the task runs on; a fault is logged.
  void Forget() const {
    if (state_) state_->Forget();
  }

  const std::shared_ptr<State>& state() const noexcept { return state_; }

 protected:
  std::shared_ptr<State> state_;
};

}  // namespace Detail

// A handle to a task. Copies share it; a default handle is an already completed task.
template <class T>
class QuarnTask : public Detail::QuarnTaskHandle<T> {
 public:
  using State = Detail::TaskState<T>;

  struct promise_type : Detail::PromiseBase<T, promise_type> {
    template <class U>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) {
      this->state->value.emplace(std::forward<U>(value));
      this->state->status = QuarnTaskStatus::Succeeded;
    }
  };

  using Detail::QuarnTaskHandle<T>::QuarnTaskHandle;

  static QuarnTask FromResult(T value) {
    auto state = std::make_shared<State>();
    state->value.emplace(std::move(value));
    state->status = QuarnTaskStatus::Succeeded;
    return QuarnTask(std::move(state));
  }

  // The result; rethrows a fault, throws System::OperationCanceledException for a canceled
  // task and System::InvalidOperationException while pending.
  T GetResult() const {
    if (!this->state_) return T{};
    Detail::ThrowIfNotSucceeded(*this->state_);
    return *this->state_->value;
  }

  struct Awaiter : Detail::AwaiterBase<T> {
    T await_resume() const {
      if (!this->state) return T{};
      Detail::ThrowIfNotSucceeded(*this->state);
      if constexpr (std::is_copy_constructible_v<T>) {
        return *this->state->value;
      } else {
        return std::move(*this->state->value);
      }
    }
  };
  Awaiter operator co_await() const noexcept { return Awaiter{{this->state_}}; }
};

template <>
class QuarnTask<void> : public Detail::QuarnTaskHandle<void> {
 public:
  struct promise_type : Detail::PromiseBase<void, promise_type> {
    void return_void() { this->state->status = QuarnTaskStatus::Succeeded; }
  };

  using QuarnTaskHandle::QuarnTaskHandle;

  static QuarnTask CompletedTask() { return QuarnTask(); }
  static QuarnTask FromException(std::exception_ptr error);
  static QuarnTask FromCanceled();

  void GetResult() const {
    if (state_) Detail::ThrowIfNotSucceeded(*state_);
  }

  struct Awaiter : Detail::AwaiterBase<void> {
    void await_resume() const {
      if (state) Detail::ThrowIfNotSucceeded(*state);
    }
  };
  Awaiter operator co_await() const noexcept { return Awaiter{{state_}}; }
};

// A task completed by hand (callback-style APIs turned into awaitables). Copies share the task.
// The first TrySet* wins; later ones return false.
template <class T = void>
class QuarnTaskCompletionSource {
 public:
  QuarnTaskCompletionSource() : state_(std::make_shared<Detail::TaskState<T>>()) {}

  QuarnTask<T> Task() const { return QuarnTask<T>(state_); }

  template <class U = T>
  requires(!std::is_void_v<U>) bool TrySetResult(U value) {
    if (state_->status != QuarnTaskStatus::Pending) return false;
    state_->value.emplace(std::move(value));
    state_->status = QuarnTaskStatus::Succeeded;
    state_->OnFinished();
    return true;
  }
  template <class U = T>
  requires std::is_void_v<U>
  bool TrySetResult() {
    if (state_->status != QuarnTaskStatus::Pending) return false;
    state_->status = QuarnTaskStatus::Succeeded;
    state_->OnFinished();
    return true;
  }
  bool TrySetException(std::exception_ptr error) {
    if (state_->status != QuarnTaskStatus::Pending) return false;
    state_->Fault(std::move(error));
    return true;
  }
  // Awaiting tasks never resume (they are canceled too).
  bool TrySetCanceled() {
    if (state_->status != QuarnTaskStatus::Pending) return false;
    state_->Cancel();
    return true;
  }

 private:
  std::shared_ptr<Detail::TaskState<T>> state_;
};

}  // namespace QuarnEngine
