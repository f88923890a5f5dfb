// The async-task library's waits and combinators.
#include "engine/async/Async.h"

#include "engine/system/Exceptions.h"

namespace QuarnEngine {

using Detail::AsyncPollInfo;
using Detail::FrameWait;

namespace {
// Frames summing to a delay end it despite float rounding of the frame deltas.
constexpr double kDelayTolerance = 1e-6;
}  // namespace

// Builds the frame-polled waits and the two combinators over tasks. A wait carries a ready
// function and does nothing until co_await hands it to AsyncScheduler, whose polls call that
// function until it returns true. Delays and frame counts measure from the frame in which the wait
// was created. The combinators work on the tasks themselves: WhenAll awaits them in turn, WhenAny
// attaches a callback to them.
FrameWait Async::Delay(double seconds, bool ignoreTimeScale, AsyncTiming timing,
                       CancellationToken token) {
  const int64_t start = Detail::AsyncScheduler::CurrentFrame();
  double elapsed = 0.0;
  return FrameWait(timing, std::move(token),
                   [start, elapsed, seconds, ignoreTimeScale](const AsyncPollInfo& info) mutable {
                     // The delta of the starting frame covers time before the wait existed, so it
                     // is not counted.
                     if (info.frame == start) return false;
                     elapsed += ignoreTimeScale ? info.unscaledDeltaTime : info.deltaTime;
                     // Twelve deltas of 1/60 s may sum to just under 0.2; the tolerance lets a 200
                     // ms delay end there instead of one frame later. A zero or negative delay
                     // passes at the first poll of a later frame.
                     return elapsed + kDelayTolerance >= seconds;
                   });
}

FrameWait Async::Delay(int milliseconds, bool ignoreTimeScale, AsyncTiming timing,
                       CancellationToken token) {
  // The argument is a double, so this picks the seconds overload rather than calling itself: 1500
  // becomes 1.5.
  return Delay(static_cast<double>(milliseconds) / 1000.0, ignoreTimeScale, timing,
               std::move(token));
}

FrameWait Async::DelayFrame(int frames, AsyncTiming timing, CancellationToken token) {
  const int64_t start = Detail::AsyncScheduler::CurrentFrame();
  // A count of 0 would already hold in the starting frame. With start 100, a count of 3 is ready
  // in frame 103.
  const int64_t count = frames < 1 ? 1 : frames;
  return FrameWait(timing, std::move(token), [start, count](const AsyncPollInfo& info) {
    return info.frame - start >= count;
  });
}

FrameWait Async::NextFrame(AsyncTiming timing, CancellationToken token) {
  return DelayFrame(1, timing, std::move(token));
}

FrameWait Async::Yield(AsyncTiming timing, CancellationToken token) {
  return FrameWait(timing, std::move(token), [](const AsyncPollInfo&) { return true; });
}

FrameWait Async::WaitForEndOfFrame(CancellationToken token) {
  return Yield(AsyncTiming::EndOfFrame, std::move(token));
}

FrameWait Async::WaitForFixedUpdate(CancellationToken token) {
  return Yield(AsyncTiming::FixedUpdate, std::move(token));
}

Detail::PredicateWait Async::WaitUntil(std::function<bool()> predicate, AsyncTiming timing,
                                       CancellationToken token) {
  if (!predicate) {
    predicate = []() -> bool { throw System::ArgumentNullException("predicate"); };
  }
  return Detail::PredicateWait(std::move(predicate), timing, std::move(token));
}

Detail::PredicateWait Async::WaitWhile(std::function<bool()> predicate, AsyncTiming timing,
                                       CancellationToken token) {
  // Null has to be caught before wrapping: the negating lambda is never null, so WaitUntil's own
  // check would not see it.
  if (!predicate) return WaitUntil(nullptr, timing, std::move(token));
  return WaitUntil([predicate = std::move(predicate)] { return !predicate(); }, timing,
                   std::move(token));
}

// The ready function never holds, so only the token or a scheduler reset ends this wait.
FrameWait Async::WaitUntilCanceled(CancellationToken token) {
  return FrameWait(AsyncTiming::Update, std::move(token),
                   [](const AsyncPollInfo&) { return false; });
}

QuarnTask<> Async::WhenAll(std::vector<QuarnTask<>> tasks) {
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      co_await t;
    } catch (...) {
      // Keeps the first fault by list position, not by time: if tasks 0 and 2 fault, task 0's
      // exception is rethrown even when task 2 failed earlier. The loop goes on so the remaining
      // tasks are awaited too.
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

QuarnTask<int> Async::WhenAny(std::vector<QuarnTask<>> tasks) {
  QuarnTaskCompletionSource<int> source;
  if (tasks.empty()) return source.Task();
  struct Shared {
    QuarnTaskCompletionSource<int> source;
    size_t canceled = 0;
    size_t count = 0;
  };
  // The callbacks outlive this call, so they share ownership of the source and the counter. Tasks
  // that lose are not canceled and still run their callbacks later.
  auto shared = std::make_shared<Shared>();
  shared->source = source;
  // Must be set before the loop: AddContinuation runs the callback at once for a finished task,
  // and that callback compares against the count.
  shared->count = tasks.size();
  for (size_t i = 0; i < tasks.size(); ++i) {
    const auto& state = tasks[i].state();
    if (!state) {
      // A task without state counts as already complete, so later tasks need no callback.
      shared->source.TrySetResult(static_cast<int>(i));
      break;
    }
    const int index = static_cast<int>(i);
    state->AddContinuation(
        Detail::TaskContinuation{{}, nullptr, [shared, index](Detail::TaskStateBase& done) {
                                   switch (done.status) {
                                     case QuarnTaskStatus::Succeeded:
                                       shared->source.TrySetResult(index);
                                       break;
                                     case QuarnTaskStatus::Faulted:
                                       // The fault travels on through the source; without this
                                       // mark the task's state would also log it.
                                       done.observed = true;
                                       shared->source.TrySetException(done.exception);
                                       break;
                                     case QuarnTaskStatus::Canceled:
                                       // With three tasks, two cancellations leave the count at 2
                                       // and the third task still decides the result; only a third
                                       // cancellation cancels the wait.
                                       if (++shared->canceled == shared->count) {
                                         shared->source.TrySetCanceled();
                                       }
                                       break;
                                     case QuarnTaskStatus::Pending:
                                       break;
                                   }
                                 }});
  }
  return source.Task();
}

}  // namespace QuarnEngine
