// Coroutine: the handle of a routine started on the scheduler. Unique per start, never reused;
// a routine can wait for another one by yielding its handle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace QuarnEngine {

class MonoBehaviour;
class RoutineScheduler;

// Handle of one started routine. It stays valid (and reports IsDone()) after the routine ended
// or was stopped. Main thread only.
class Coroutine {
 public:
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;

  // Unique id of this start, counting from 1; never reused within the process.
  std::uint64_t id() const noexcept { return id_; }
  // True once the routine has ended, failed or been stopped.
  bool IsDone() const noexcept { return done_; }
  bool IsRunning() const noexcept { return !done_; }
  // The behaviour the routine was started for (nullptr for an ownerless routine). Only for
  // comparison: the pointer is not kept alive by the handle.
  const MonoBehaviour* owner() const noexcept { return owner_; }

 private:
  friend class RoutineScheduler;

  // What the routine on top of the stack is waiting for.
  enum class Wait {
    None,       // being stepped, or finished
    NextFrame,  // null, any plain value, an enumerator or handle that already ended
    Seconds,    // scaled time since `since_` >= `seconds_`
    Realtime,   // unscaled time since `since_` >= `seconds_`
    Until,      // `instruction_` (WaitUntil / WaitWhile) no longer keeps waiting
    EndOfFrame,
    FixedUpdate,
    Async,   // `instruction_` async operation isDone
    Handle,  // `instruction_` coroutine handle done
  };

  struct Level {
    Routine routine;
    long long lastFrame;  // frame of this level's last advance
  };

  Coroutine(std::uint64_t id, const MonoBehaviour* owner, const RoutineScheduler* scheduler)
      : id_(id), owner_(owner), scheduler_(scheduler) {}

  std::uint64_t id_;
  const MonoBehaviour* owner_;
  const RoutineScheduler* scheduler_;
  bool done_ = false;
  bool stepping_ = false;     // inside its own step: Stop defers freeing the frames
  std::vector<Level> stack_;  // outermost first; the top is the running routine
  Wait wait_ = Wait::None;
  YieldInstruction instruction_;  // the instruction waited on
  double since_ = 0;
  double seconds_ = 0;
  long long pass_ = 0;  // fixed-step / end-of-frame pass of the yield
};

}  // namespace QuarnEngine
