// AsyncScheduler: the frame-loop side of the async-task library: suspended waits polled once per
// frame in their timing, resumed on the main thread, canceled through their tokens.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/async/CancellationToken.h"

namespace QuarnEngine {

// Where in the frame a wait is polled and its task resumed.
enum class AsyncTiming {
  Update,       // after Update and routines (the tween and animation phase)
  FixedUpdate,  // after each physics step and its contact callbacks
  EndOfFrame,   // at the end of the frame, after rendering and end-of-frame routines
};

namespace Detail {

class TaskStateBase;

// What a poll sees of the frame.
struct AsyncPollInfo {
  int64_t frame = 0;
  double deltaTime = 0.0;
  double unscaledDeltaTime = 0.0;
};

struct AsyncWaiter {
  std::coroutine_handle<> handle;
  std::shared_ptr<TaskStateBase>
      owner;  // the QuarnTask being suspended (null for other coroutines)
  CancellationToken token;
  AsyncTiming timing = AsyncTiming::Update;
  // True when the wait is over. It may throw: the exception is handed to `onError` (which
  // stores it for the awaiter) and the coroutine resumes to rethrow it.
  std::function<bool(const AsyncPollInfo&)> ready;
  std::function<void(std::exception_ptr)> onError;
};

// Main thread only. Hooks into the frame loop on first use (PreLateUpdate for Update,
// AfterFixedStep for FixedUpdate, EndOfFrame, and the engine reset).
class AsyncScheduler {
 public:
  // The wait is first polled at the next poll of its timing that starts after this call.
  static void Add(AsyncWaiter waiter);
  // Cancels `owner` at the next poll (a task that awaited an already canceled task).
  static void CancelLater(std::shared_ptr<TaskStateBase> owner);
  // One poll of `timing` (the frame loop calls it).
  static void Poll(AsyncTiming timing);
  // Waits currently registered (all timings).
  static size_t PendingCount();
  // Cancels every wait (their tasks never resume; frames are freed) and clears the lists.
  static void Reset();
  // The frame number polls compare against (the engine's frame count).
  static int64_t CurrentFrame();
};

}  // namespace Detail
}  // namespace QuarnEngine
