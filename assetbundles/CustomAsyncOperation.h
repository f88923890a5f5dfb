// CustomAsyncOperation<T>: the base of every request of the asset-bundle manager (a waitable a
// routine can yield, completed once with an error text), and AsyncRequest, its untyped face.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/system/Delegate.h"
#include "framework/events/AtomicHandlerList.h"

namespace KilnABManager {

// What every request shares, whatever its class: the once-per-key table and the guarded request
// routines hold requests through it. Main thread.
class AsyncRequest : public QuarnEngine::CustomYieldInstruction,
                     public std::enable_shared_from_this<AsyncRequest> {
 public:
  static constexpr const char* CHECKING_ERROR = "正在检测中...";
  static constexpr const char* ABORT_ERROR = "request abort!";

  ~AsyncRequest() override = default;

  bool isDone() const noexcept { return _isCompleted; }
  float progress() const noexcept { return progress_; }
  // "正在检测中..." while running; the stored outcome afterwards (empty means success).
  std::string error() const { return _isCompleted ? _error : std::string(CHECKING_ERROR); }
  // The stored outcome text, whatever the state.
  const std::string& StoredError() const noexcept { return _error; }
  bool keepWaiting() const override { return !_isCompleted; }

  // Completes with "request abort!" (handlers and OnCompleted run when it was running), then
  // calls OnAbort in every case.
  void Abort();
  // Completes a running request with `error`; nothing when it has completed already. Used where
  // work fails outside the request's own steps (a routine that throws or ends early).
  void Fail(const std::string& error) {
    if (!_isCompleted) CompleteWith(error, true);
  }

 protected:
  AsyncRequest() = default;

  void SetProgress(float value) noexcept { progress_ = value; }
  // Stores the text and sets progress to 1; the first call marks the request completed, runs
  // OnCompleted and then the handlers. Each handler runs on its own: one that throws is logged
  // and the others still run.
  void CompleteWith(const std::string& error, bool notify);
  // Runs the handlers of the concrete class.
  virtual void NotifyHandlers() = 0;
  virtual void OnCompleted() {}
  virtual void OnAbort() {}

 private:
  bool _isCompleted = false;
  std::string _error;
  float progress_ = 0;
};

// T is the concrete request class (X derives from CustomAsyncOperation<X>), so handlers see the
// request as its own class.
template <class T>
class CustomAsyncOperation : public AsyncRequest {
 public:
  using Handler = System::Action<const std::shared_ptr<T>&>;

  // The deprecated handler list ("已过时,请使用AddCompleteEvent代替!"): a handler added after
  // completion is never called. Add and remove may come from any thread.
  [[deprecated("已过时,请使用AddCompleteEvent代替!")]] void completed_add(Handler handler) {
    completed.Add(std::move(handler));
  }
  [[deprecated("已过时,请使用AddCompleteEvent代替!")]] void completed_remove(
      const Handler& handler) {
    completed.Remove(handler);
  }

  // Appends the handler; on a completed request a present handler is also called at once, once.
  void AddCompleteEvent(Handler handler) {
    _completed.push_back(handler);
    if (isDone() && handler) Call(handler);
  }
  // Removes the most recent registration of an equal handler.
  void RemoveCompleteEvent(const Handler& handler) {
    for (auto it = _completed.rbegin(); it != _completed.rend(); ++it) {
      if (*it == handler) {
        _completed.erase(std::next(it).base());
        return;
      }
    }
  }
  void RemoveAllCompleteEvent() { _completed.clear(); }

  std::shared_ptr<T> Self() { return std::static_pointer_cast<T>(shared_from_this()); }

 protected:
  void Completed(const std::string& error) { CompleteWith(error, true); }
  void CompletedWithoutNotify(const std::string& error) { CompleteWith(error, false); }

  void NotifyHandlers() override {
    for (const Handler& h : completed.Take()) Call(h);
    // A handler may add or remove handlers: walk a copy.
    std::vector<Handler> handlers = _completed;
    for (const Handler& h : handlers) Call(h);
  }

 private:
  void Call(const Handler& handler);

  TansyFrameWork::AtomicHandlerList<Handler> completed;
  std::vector<Handler> _completed;
};

namespace Detail {
// Logs a handler's failure on the engine log (the request stays completed).
void LogHandlerFailure(std::exception_ptr failure);
}  // namespace Detail

template <class T>
void CustomAsyncOperation<T>::Call(const Handler& handler) {
  if (!handler) return;
  try {
    handler(Self());
  } catch (...) {
    Detail::LogHandlerFailure(std::current_exception());
  }
}

}  // namespace KilnABManager
