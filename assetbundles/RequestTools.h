// The small helpers every request shares: a set of requests with a maximum in flight
// (ExecuteMultipleAsyncOperation), the package's routine starter (CoroutineStarter), a delayed
// call (TimerManager), and RunRequest, which starts a request's routine so that the request
// always completes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"
#include "engine/system/Exceptions.h"

namespace KilnABManager {

// Requests in flight with a fixed maximum. Main thread.
template <class T>
class ExecuteMultipleAsyncOperation {
 public:
  using Request = std::shared_ptr<T>;

  explicit ExecuteMultipleAsyncOperation(int max_concurrent_execution_count)
      : max_concurrent_execution_count(max_concurrent_execution_count) {
    if (max_concurrent_execution_count <= 0)
      throw System::ArgumentException("max_concurrent_execution_count 必须大于0!");
    InExecutionAsyncOperations.reserve(static_cast<size_t>(max_concurrent_execution_count));
    temp_async_operations.reserve(static_cast<size_t>(max_concurrent_execution_count));
  }

  // Appends without a check: ask CanAdd first.
  void Add(Request instruction) { InExecutionAsyncOperations.push_back(std::move(instruction)); }
  // True while no request has failed and fewer than the maximum are in flight.
  bool CanAdd() {
    Update();
    return Error().empty() &&
           static_cast<int>(InExecutionAsyncOperations.size()) < max_concurrent_execution_count;
  }
  bool IsDone() {
    Update();
    return InExecutionAsyncOperations.empty();
  }
  // The error texts of every failed request, in the order they were found, each followed by a
  // line break; empty when none failed.
  std::string Error() const {
    std::string text;
    for (const Request& r : error_operations) text += r->error() + "\n";
    return text;
  }

  std::function<void(const Request&)> onAsyncOperationCompleted;
  const int max_concurrent_execution_count;
  std::vector<Request> InExecutionAsyncOperations;

 private:
  void Update() {
    temp_async_operations.clear();
    for (const Request& r : InExecutionAsyncOperations) {
      if (!r->isDone()) continue;
      if (onAsyncOperationCompleted) onAsyncOperationCompleted(r);
      temp_async_operations.push_back(r);
      if (!r->error().empty()) error_operations.push_back(r);
    }
    for (const Request& r : temp_async_operations) {
      auto& v = InExecutionAsyncOperations;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (*it == r) {
          v.erase(it);
          break;
        }
      }
    }
  }

  std::vector<Request> temp_async_operations;
  std::vector<Request> error_operations;
};

// Starts and stops the package's routines on the framework's frame hub.
struct CoroutineStarter {
  // Null (nothing started) for an empty routine or a destroyed hub.
  static std::shared_ptr<QuarnEngine::Coroutine> Start(QuarnEngine::Routine routine);
  // Nothing for a null handle or a destroyed hub.
  static void Stop(const std::shared_ptr<QuarnEngine::Coroutine>& handle);
};

struct TimerManager {
  // Calls `action` (when present) after `delay` seconds of scaled game time.
  static void DelayInvoke(std::function<void()> action, float delay);
};

// Texts our guard gives a request whose routine failed; the failure's message follows the first.
inline constexpr const char* kRequestRoutineFailed = "request failed: ";
inline constexpr const char* kRequestRoutineEnded = "request ended without completing";

// Starts `routine` for `request` on the frame hub (its first step runs inside this call) so that
// the request never stays pending: an exception inside the routine completes it with
// "request failed: " and the exception's message, a routine that ends, is stopped or cannot be
// started (destroyed hub) without completing it completes it with "request ended without
// completing". Returns the routine's handle (null when it could not start).
std::shared_ptr<QuarnEngine::Coroutine> RunRequest(const std::shared_ptr<AsyncRequest>& request,
                                                   QuarnEngine::Routine routine);

// A routine that waits on `waitable` once and then calls `onFinish` (when present).
QuarnEngine::Routine WaitCustomYieldInstruction(std::shared_ptr<AsyncRequest> waitable,
                                                std::function<void()> onFinish);

}  // namespace KilnABManager
