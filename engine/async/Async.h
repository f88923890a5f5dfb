// Async: the waits of the async-task library (delays, frames, yields, predicates, async
// operations and asset loads) and the combinators WhenAll / WhenAny. Each wait is awaited with
// co_await from a QuarnTask (or any other coroutine type) and resumes on the main thread inside
// the frame loop.
//
//   QuarnTask<> Open(CancellationToken token) {
//     co_await Async::Delay(200, false, AsyncTiming::Update, token);
//     co_await Async::NextFrame();
//   }
//
// Timing of the waits (polls run after Update and routines for AsyncTiming::Update):
// - Delay(ms): counts the scaled (or, with ignoreTimeScale, unscaled) delta of every frame after
//   the one in which it was awaited; resumes in the poll where the sum reaches the delay. At 60
//   frames per second a 200 ms delay awaited in frame F resumes in frame F + 12.
// - NextFrame / DelayFrame(n): resumes in the poll of the n-th frame after the one it was
//   awaited in.
// - Yield: resumes at the next poll of its timing (later in the same frame when that poll has
//   not run yet).
// - WaitUntil / WaitWhile: the predicate is checked when awaited (true: no wait at all) and then
//   once per poll.
// - An AsyncOperation (or a ResourceRequest, which gives its asset): resumes in the first poll
//   after it is done.
// A canceled token ends the wait without resuming: the task is canceled and its frame freed.
#pragma once

#include <cmath>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/ResourceRequest.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/QuarnTask.h"
#include "engine/core/AsyncOperation.h"

namespace QuarnEngine {

namespace Detail {

// A wait registered with the scheduler; `Ready` is polled (see AsyncWaiter).
class FrameWait {
 public:
  FrameWait(AsyncTiming timing, CancellationToken token,
            std::function<bool(const AsyncPollInfo&)> ready)
      : timing_(timing), token_(std::move(token)), ready_(std::move(ready)) {}

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    AsyncWaiter w;
    w.handle = h;
    w.owner = OwnerOf(h);
    w.token = token_;
    w.timing = timing_;
    w.ready = std::move(ready_);
    w.onError = [this](std::exception_ptr e) { error_ = std::move(e); };
    AsyncScheduler::Add(std::move(w));
  }
  void await_resume() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  AsyncTiming timing_;
  CancellationToken token_;
  std::function<bool(const AsyncPollInfo&)> ready_;
  std::exception_ptr error_;
};

// A predicate wait: no suspension when it already holds.
class PredicateWait : public FrameWait {
 public:
  PredicateWait(std::function<bool()> predicate, AsyncTiming timing, CancellationToken token)
      : FrameWait(timing, std::move(token),
                  [predicate](const AsyncPollInfo&) { return predicate(); }),
        predicate_(std::move(predicate)) {}
  bool await_ready() const { return predicate_(); }

 private:
  std::function<bool()> predicate_;
};

// An async operation wait; awaiting a ResourceRequest gives its asset.
template <class Op>
class OperationWait : public FrameWait {
 public:
  OperationWait(std::shared_ptr<Op> op, AsyncTiming timing, CancellationToken token)
      : FrameWait(timing, std::move(token),
                  [op](const AsyncPollInfo&) { return !op || op->isDone(); }),
        op_(std::move(op)) {}
  bool await_ready() const noexcept { return !op_ || op_->isDone(); }
  auto await_resume() const {
    FrameWait::await_resume();
    if constexpr (std::is_base_of_v<ResourceRequest, Op>) {
      return op_ ? op_->asset() : Ref<Object>();
    }
  }

 private:
  std::shared_ptr<Op> op_;
};

}  // namespace Detail

class Async {
 public:
  // Scaled (or unscaled) time; `milliseconds` <= 0 waits one frame.
  static Detail::FrameWait Delay(int milliseconds, bool ignoreTimeScale = false,
                                 AsyncTiming timing = AsyncTiming::Update,
                                 CancellationToken token = {});
  static Detail::FrameWait Delay(double seconds, bool ignoreTimeScale = false,
                                 AsyncTiming timing = AsyncTiming::Update,
                                 CancellationToken token = {});
  static Detail::FrameWait NextFrame(AsyncTiming timing = AsyncTiming::Update,
                                     CancellationToken token = {});
  static Detail::FrameWait NextFrame(CancellationToken token) {
    return NextFrame(AsyncTiming::Update, std::move(token));
  }
  // `frames` < 1 counts as 1.
  static Detail::FrameWait DelayFrame(int frames, AsyncTiming timing = AsyncTiming::Update,
                                      CancellationToken token = {});
  static Detail::FrameWait Yield(AsyncTiming timing = AsyncTiming::Update,
                                 CancellationToken token = {});
  static Detail::FrameWait Yield(CancellationToken token) {
    return Yield(AsyncTiming::Update, std::move(token));
  }
  static Detail::FrameWait WaitForEndOfFrame(CancellationToken token = {});
  static Detail::FrameWait WaitForFixedUpdate(CancellationToken token = {});
  // A null predicate throws System::ArgumentNullException when awaited.
  static Detail::PredicateWait WaitUntil(std::function<bool()> predicate,
                                         AsyncTiming timing = AsyncTiming::Update,
                                         CancellationToken token = {});
  static Detail::PredicateWait WaitWhile(std::function<bool()> predicate,
                                         AsyncTiming timing = AsyncTiming::Update,
                                         CancellationToken token = {});
  // Waits until the token is canceled; the awaiting task then never resumes (it is canceled).
  static Detail::FrameWait WaitUntilCanceled(CancellationToken token);

  // An async operation (scene load, resource request, asset system); a null one does not wait.
  template <class Op>
  requires std::is_base_of_v<AsyncOperation, Op>
  static Detail::OperationWait<Op> WaitFor(std::shared_ptr<Op> op,
                                           AsyncTiming timing = AsyncTiming::Update,
                                           CancellationToken token = {}) {
    return Detail::OperationWait<Op>(std::move(op), timing, std::move(token));
  }

  // ---- Combinators ----
  // Completes when every task has completed (a fault is rethrown after all finished; a
  // canceled task cancels the whole wait).
  static QuarnTask<> WhenAll(std::vector<QuarnTask<>> tasks);
  template <class T>
  static QuarnTask<std::vector<T>> WhenAll(std::vector<QuarnTask<T>> tasks) {
    std::vector<T> results;
    results.reserve(tasks.size());
    std::exception_ptr first;
    for (auto& t : tasks) {
      try {
        results.push_back(co_await t);
      } catch (...) {
        if (!first) first = std::current_exception();
        results.emplace_back();
      }
    }
    if (first) std::rethrow_exception(first);
    co_return results;
  }
  template <class... Ts>
  requires(sizeof...(Ts) > 1) static QuarnTask<> WhenAll(QuarnTask<Ts>... tasks) {
    return WhenAll(std::vector<QuarnTask<>>{AsVoid(std::move(tasks))...});
  }

  // Completes with the index of the first task to complete (a fault of that task is rethrown);
  // canceled tasks are ignored unless all are canceled (then the wait is canceled). An empty
  // list never completes.
  static QuarnTask<int> WhenAny(std::vector<QuarnTask<>> tasks);
  template <class... Ts>
  requires(sizeof...(Ts) > 1) static QuarnTask<int> WhenAny(QuarnTask<Ts>... tasks) {
    return WhenAny(std::vector<QuarnTask<>>{AsVoid(std::move(tasks))...});
  }

  // The same task without its result.
  template <class T>
  static QuarnTask<> AsVoid(QuarnTask<T> task) {
    if constexpr (std::is_void_v<T>) {
      return task;
    } else {
      return Discard(std::move(task));
    }
  }

 private:
  template <class T>
  static QuarnTask<> Discard(QuarnTask<T> task) {
    co_await task;
  }
};

// co_await on an async operation handle (std::shared_ptr of AsyncOperation or a subclass).
template <class Op>
requires std::is_base_of_v<AsyncOperation, Op> Detail::OperationWait<Op>
operator co_await(std::shared_ptr<Op> op) {
  return Detail::OperationWait<Op>(std::move(op), AsyncTiming::Update, CancellationToken());
}

}  // namespace QuarnEngine
