// Background work: System::Threading::Tasks::Task<T>, a handle to a function running on a small
// thread pool, whose completion main-thread code polls each frame (or waits for).
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/system/Exceptions.h"

namespace System::Threading {

// The shared pool behind Task::Run: a few std::thread workers started on first use and joined
// when the process exits (work still queued then is dropped; the work each worker is running is
// finished first).
class ThreadPool {
 public:
  // Queues work for a worker thread. Thread-safe.
  static void QueueUserWorkItem(std::function<void()> work);
  // Number of worker threads (fixed for the process).
  static int WorkerCount();
};

namespace Tasks {

template <typename T = void>
class Task;

namespace Detail {

template <typename T>
struct TaskState {
  std::mutex mutex;
  std::condition_variable done;
  bool completed = false;
  std::exception_ptr error;
  std::optional<T> value;
};
template <>
struct TaskState<void> {
  std::mutex mutex;
  std::condition_variable done;
  bool completed = false;
  std::exception_ptr error;
};

}  // namespace Detail

// A handle to work that completes once, with a result (T) or an exception. Copies share the
// same work. A default-constructed Task refers to nothing: its queries throw
// InvalidOperationException. Thread-safe: any thread may poll or wait.
template <typename T>
class Task {
 public:
  using ResultType = T;

  Task() = default;

  // Runs fn() on the thread pool; the task completes with its result or its exception.
  template <typename F>
  static Task<std::invoke_result_t<std::decay_t<F>>> Run(F&& fn) {
    using R = std::invoke_result_t<std::decay_t<F>>;
    auto state = std::make_shared<Detail::TaskState<R>>();
    ThreadPool::QueueUserWorkItem([state, work = std::decay_t<F>(std::forward<F>(fn))]() mutable {
      std::exception_ptr error;
      if constexpr (std::is_void_v<R>) {
        try {
          work();
        } catch (...) {
          error = std::current_exception();
        }
        Task<R>::Complete(*state, error);
      } else {
        std::optional<R> value;
        try {
          value.emplace(work());
        } catch (...) {
          error = std::current_exception();
        }
        Task<R>::CompleteWith(*state, error, std::move(value));
      }
    });
    return Task<R>(std::move(state));
  }

  // A task already completed with value (T not void) / without one (T void).
  template <typename V>
  static Task<std::decay_t<V>> FromResult(V&& value) {
    auto state = std::make_shared<Detail::TaskState<std::decay_t<V>>>();
    state->completed = true;
    state->value.emplace(std::forward<V>(value));
    return Task<std::decay_t<V>>(std::move(state));
  }
  static Task<void> CompletedTask() {
    auto state = std::make_shared<Detail::TaskState<void>>();
    state->completed = true;
    return Task<void>(std::move(state));
  }
  // A task already faulted with error.
  static Task<T> FromException(std::exception_ptr error) {
    auto state = std::make_shared<Detail::TaskState<T>>();
    state->completed = true;
    state->error = std::move(error);
    return Task<T>(std::move(state));
  }

  bool IsValid() const noexcept { return static_cast<bool>(state_); }
  // Finished, successfully or not.
  bool IsCompleted() const {
    std::lock_guard<std::mutex> lock(State().mutex);
    return state_->completed;
  }
  // Finished with an exception.
  bool IsFaulted() const {
    std::lock_guard<std::mutex> lock(State().mutex);
    return state_->completed && state_->error != nullptr;
  }
  bool IsCompletedSuccessfully() const {
    std::lock_guard<std::mutex> lock(State().mutex);
    return state_->completed && state_->error == nullptr;
  }
  // The exception the work ended with, or null (also while running).
  std::exception_ptr Exception() const {
    std::lock_guard<std::mutex> lock(State().mutex);
    return state_->error;
  }

  // Blocks until the task completes; rethrows its exception (the original one, not wrapped).
  void Wait() const {
    std::unique_lock<std::mutex> lock(State().mutex);
    state_->done.wait(lock, [this] { return state_->completed; });
    if (state_->error) std::rethrow_exception(state_->error);
  }
  // Waits at most timeout; true when the task completed (its exception is not thrown here).
  template <typename Rep, typename Period>
  bool Wait(std::chrono::duration<Rep, Period> timeout) const {
    std::unique_lock<std::mutex> lock(State().mutex);
    return state_->done.wait_for(lock, timeout, [this] { return state_->completed; });
  }

  // The result: waits for completion, then rethrows the task's exception or returns the value.
  // The reference stays valid while a copy of this task lives.
  template <typename U = T>
  requires(!std::is_void_v<U>) const U& Result() const {
    Wait();
    return *state_->value;
  }

 private:
  template <typename>
  friend class Task;

  explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : state_(std::move(state)) {}

  Detail::TaskState<T>& State() const {
    if (!state_)
      throw InvalidOperationException("The task refers to no work (default-constructed Task).");
    return *state_;
  }

  static void Complete(Detail::TaskState<T>& state, std::exception_ptr error) {
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      state.error = std::move(error);
      state.completed = true;
    }
    state.done.notify_all();
  }
  template <typename U>
  static void CompleteWith(Detail::TaskState<U>& state, std::exception_ptr error,
                           std::optional<U> value) {
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      state.value = std::move(value);
      state.error = std::move(error);
      state.completed = true;
    }
    state.done.notify_all();
  }

  std::shared_ptr<Detail::TaskState<T>> state_;
};

}  // namespace Tasks
}  // namespace System::Threading
