// AsyncOperationHandle<R>: the handle of an addressable load, instantiation or scene load, with
// its status, result, progress, completion callbacks, blocking completion and co_await.
#pragma once

#include <any>
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/Object.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

template <class R = void>
class AsyncOperationHandle;

namespace Detail {

class OperationBase;

// What an operation does (load, label load, instantiate, scene): the handle types stay generic.
class OperationLogic {
 public:
  virtual ~OperationLogic() = default;
  // Moves the operation on; true once it is finished (status set with Succeed / Fail).
  // `block`: settle every read now.
  virtual bool Advance(OperationBase& op, bool block) = 0;
  // Lets go of what the operation holds (called once, on release).
  virtual void ReleaseHeld(OperationBase& op) = 0;
  virtual float PercentComplete() const { return 0.0f; }
  // True when the operation's result is this object (release by object).
  virtual bool Holds(const Object*) const { return false; }
};

// The operation behind handles. Completes no earlier than the frame after it was started (the
// frame loop ticks it), except through WaitForCompletion. Main thread.
class OperationBase : public AsyncOperation {
 public:
  OperationBase();
  AsyncOperationStatus status() const noexcept { return status_; }
  const std::string& error() const noexcept { return error_; }
  bool released() const noexcept { return released_; }
  float percentComplete() const;
  virtual std::any resultAny() const = 0;
  OperationLogic* logic() const noexcept { return logic_.get(); }

  // Installs the logic and registers the operation with the frame loop.
  void Start(std::unique_ptr<OperationLogic> logic);
  // Blocks until done: reads still queued run on this thread, reads under way are waited for.
  void CompleteNow();
  // Drops what the operation holds (assets, instance); an unfinished one fails first.
  void ReleaseOperation();
  void Succeed() { status_ = AsyncOperationStatus::Succeeded; }
  void Fail(std::string message);

  EngineEvent<AsyncOperationHandle<>> completedTypeless;
  // Resumes awaiting coroutines after the completion callbacks.
  std::vector<std::function<void()>> resumers;

 protected:
  void Tick() override;
  virtual void InvokeTyped() = 0;

 private:
  void Finish(bool report);

  std::unique_ptr<OperationLogic> logic_;
  AsyncOperationStatus status_ = AsyncOperationStatus::None;
  std::string error_;
  bool released_ = false;
  int startFrame_ = 0;
};

template <class R>
class ResultOperation : public OperationBase {
 public:
  R result{};
  EngineEvent<AsyncOperationHandle<R>> completed;
  std::any resultAny() const override { return result; }

 protected:
  void InvokeTyped() override;
};

template <>
class ResultOperation<void> : public OperationBase {
 public:
  std::any resultAny() const override { return {}; }

 protected:
  void InvokeTyped() override {}
};

// Runs a callback; an exception from it is logged, as completion callbacks' are.
template <class F>
void CallGuarded(F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogHandlerException(e);
  } catch (...) {
    LogHandlerException();
  }
}

template <class P>
std::shared_ptr<void> KeepAlive(std::coroutine_handle<P> h) {
  // A task type that shares its state with what it waits on (QuarnTask) stays alive while
  // suspended here, even when the caller dropped its handle.
  if constexpr (requires(P & p) { p.quarnState(); }) {
    return h.promise().quarnState();
  } else {
    (void)h;
    return nullptr;
  }
}

// The common part of typed and untyped handles.
template <class R>
class HandleBase {
 public:
  HandleBase() = default;
  explicit HandleBase(std::shared_ptr<OperationBase> op) : op_(std::move(op)) {}

  // False for a default handle and after Release.
  bool IsValid() const noexcept { return op_ && !op_->released(); }
  // None while running (and for an invalid handle), then Succeeded or Failed.
  AsyncOperationStatus Status() const noexcept {
    return IsValid() ? op_->status() : AsyncOperationStatus::None;
  }
  bool IsDone() const noexcept { return IsValid() && op_->isDone(); }
  // 0..1; a label load counts its assets.
  float PercentComplete() const { return IsValid() ? op_->percentComplete() : 0.0f; }
  // Why the operation failed, naming the address, label or file; empty otherwise.
  std::string OperationException() const { return IsValid() ? op_->error() : std::string(); }

  // The operation as the frame loop's async operation: a routine may `co_yield` the handle.
  std::shared_ptr<AsyncOperation> Shared() const { return op_; }
  const std::shared_ptr<OperationBase>& operation() const noexcept { return op_; }

  template <class S>
  bool operator==(const HandleBase<S>& other) const noexcept {
    return op_ == other.operation();
  }

 protected:
  // co_await: resumes after the completion callbacks; a failed (or invalid) handle throws
  // System::Exception with OperationException's text.
  template <class Result>
  struct Awaiter {
    std::shared_ptr<OperationBase> op;
    std::function<Result()> result;
    bool await_ready() const noexcept { return !op || op->released() || op->isDone(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
      op->resumers.push_back([h, keep = KeepAlive(h)] { h.resume(); });
    }
    Result await_resume() const {
      if (!op || op->released())
        throw System::InvalidOperationException(
            "Attempting to use an invalid operation handle (released or never started).");
      if (op->status() == AsyncOperationStatus::Failed) throw System::Exception(op->error());
      if constexpr (!std::is_void_v<Result>) return result();
    }
  };

  std::shared_ptr<OperationBase> op_;
};

}  // namespace Detail

// A typed handle. Copies share the operation; Release through any copy invalidates all of them.
// Main thread.
template <class R>
class AsyncOperationHandle : public Detail::HandleBase<R> {
 public:
  using Detail::HandleBase<R>::HandleBase;
  using Handler = System::Action<AsyncOperationHandle<R>>;

  // The result; a default value while running, after a failure and for an invalid handle.
  R Result() const {
    auto* op = Typed();
    return op && op->isDone() ? op->result : R{};
  }
  // Blocks until done (inside a frame too) and gives the result.
  R WaitForCompletion() const {
    if (!this->IsValid()) return R{};
    this->op_->CompleteNow();
    return Result();
  }
  // The completion callback: on the main thread when the operation finishes, or at once when it
  // already has.
  void AddCompleted(Handler handler) const {
    auto* op = Typed();
    if (!op || !handler) return;
    if (op->isDone()) {
      Detail::CallGuarded([&] { handler(*this); });
      return;
    }
    op->completed.Add(std::move(handler));
  }
  void RemoveCompleted(const Handler& handler) const {
    if (auto* op = Typed()) op->completed.Remove(handler);
  }
  // The untyped form (what Release takes).
  operator AsyncOperationHandle<>() const;

  auto operator co_await() const {
    std::shared_ptr<Detail::OperationBase> op = this->op_;
    return typename Detail::HandleBase<R>::template Awaiter<R>{
        op, [op] { return static_cast<Detail::ResultOperation<R>*>(op.get())->result; }};
  }

 private:
  Detail::ResultOperation<R>* Typed() const {
    return this->IsValid() ? static_cast<Detail::ResultOperation<R>*>(this->op_.get()) : nullptr;
  }
};

// The untyped handle: any operation, its result as std::any.
template <>
class AsyncOperationHandle<void> : public Detail::HandleBase<void> {
 public:
  using Detail::HandleBase<void>::HandleBase;
  using Handler = System::Action<AsyncOperationHandle<>>;

  std::any Result() const { return IsDone() ? op_->resultAny() : std::any(); }
  std::any WaitForCompletion() const {
    if (!IsValid()) return {};
    op_->CompleteNow();
    return Result();
  }
  void AddCompleted(Handler handler) const {
    if (!IsValid() || !handler) return;
    if (op_->isDone()) {
      Detail::CallGuarded([&] { handler(*this); });
      return;
    }
    op_->completedTypeless.Add(std::move(handler));
  }
  void RemoveCompleted(const Handler& handler) const {
    if (IsValid()) op_->completedTypeless.Remove(handler);
  }
  // The typed handle of the same operation; invalid when its result is not an R.
  template <class R>
  AsyncOperationHandle<R> Convert() const {
    if (!op_ || !dynamic_cast<Detail::ResultOperation<R>*>(op_.get()))
      return AsyncOperationHandle<R>();
    return AsyncOperationHandle<R>(op_);
  }
  auto operator co_await() const { return Awaiter<void>{op_, nullptr}; }
};

template <class R>
AsyncOperationHandle<R>::operator AsyncOperationHandle<>() const {
  return AsyncOperationHandle<>(this->op_);
}

template <class R>
void Detail::ResultOperation<R>::InvokeTyped() {
  completed.Invoke(
      AsyncOperationHandle<R>(std::static_pointer_cast<OperationBase>(this->shared_from_this())));
}

}  // namespace QuarnEngine
