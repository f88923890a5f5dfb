// RoutineScheduler: runs started routines from the frame loop and MonoBehaviour::StartCoroutine.
// Main thread only; nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Routine.h"

namespace QuarnEngine {

class MonoBehaviour;

// Frame and time readings the scheduler uses. The default reads engine/core/Time; tests that
// drive the scheduler without the engine supply their own.
struct RoutineClock {
  std::function<long long()> frameCount;  // increases by one at the start of each frame
  std::function<double()> time;           // scaled game time (stands still at time scale 0)
  std::function<double()> realtime;       // real time (unscaled; the test harness steps it)
};

// The scheduler. The frame loop calls, in each frame: RunFixedStep() after every physics step,
// RunUpdate() after Update, RunEndOfFrame() after rendering.
//
// Rules:
// - Start() runs the routine's first step at once, inside the call.
// - Afterwards a routine level is advanced at most once per frame, except for
//   WaitForFixedUpdate (once after each physics step following the yield) and
//   WaitForEndOfFrame (at the end of the frame of the yield).
// - Null, any plain value, and an async operation, handle or enumerator that is already done
//   when yielded hold the routine for one frame (resumed after the next frame's Update).
// - A yielded enumerator (nested Routine, custom yield instruction, hand-written IEnumerator)
//   is advanced at once, and then each frame through its own yields; when it ends, the parent
//   continues at once in the same step if the parent was not already advanced in this frame,
//   otherwise after the next frame's Update.
// - A routine waiting for a handle continues as soon as that routine ends (same rule).
// - An exception thrown by a step ends that routine (its whole nest) and is logged through
//   Debug::LogException; other routines go on.
// - Stop() may be called from anywhere, including the stopped routine's own step; the stopped
//   routine is never advanced again and its coroutine frames are freed once its step returns.
class RoutineScheduler {
 public:
  // The engine's scheduler.
  static RoutineScheduler& Main();

  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts the routine and runs it up to its first yield. Always returns a fresh handle, already
  // done when the routine ended (or failed) in that first step. `owner` may be null: the routine
  // then runs until it ends or is stopped.
  std::shared_ptr<Coroutine> Start(Routine routine, const MonoBehaviour* owner = nullptr);
  // Stops a running routine; a null, finished or foreign handle is ignored.
  void Stop(const std::shared_ptr<Coroutine>& coroutine);
  // Stops every routine started for `owner` (the core calls it when the owner is deactivated
  // or destroyed). A null owner stops nothing.
  void StopAll(const MonoBehaviour* owner);

  void RunFixedStep();
  void RunUpdate();
  void RunEndOfFrame();

  // Drops every routine (a fresh engine). Their handles report done.
  void Reset();
  // Routines started and not yet ended or stopped.
  std::size_t RunningCount() const;
  // Running routines started for `owner`.
  std::size_t RunningCount(const MonoBehaviour* owner) const;

  void SetClock(RoutineClock clock);
  // Back to the engine's Time.
  void UseEngineClock();

 private:
  template <class F>
  void Walk(F&& visit);
  void Advance(const std::shared_ptr<Coroutine>& c);
  bool Park(Coroutine& c, const YieldInstruction& y, long long frame);
  bool Ready(const Coroutine& c, long long frame) const;
  void Finish(const std::shared_ptr<Coroutine>& c);
  void ResumeWaitersOf(const Coroutine& ended);
  void Remove(Coroutine& c);
  void Compact();
  long long Frame() const;

  std::vector<std::shared_ptr<Coroutine>> running_;
  long long fixedSteps_ = 0;
  long long endPasses_ = 0;
  int iterating_ = 0;  // > 0 while a phase walks running_: removals are deferred
  bool needsCompact_ = false;
  RoutineClock clock_;
};

}  // namespace QuarnEngine
