// Scheduler tests driven directly (a small fake frame loop with its own clock): the frame at
// which each wait resumes, nesting, handles, stopping, failures and reset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Debug.h"
#include "engine/core/RoutineScheduler.h"

namespace QuarnEngine {
namespace {

// A Loop owns a scheduler and the clock it reads, and Step plays one frame: advance the clock, run
// the physics steps, call onUpdate, then run the update and end-of-frame passes. Test routines
// note the frame and phase in which they continue, or append to a log. Tests start them between
// frames or from onUpdate, since the starting point decides which pass can resume them first.
// Handles returned by Start show when a routine is done, and RunningCount shows whether the
// scheduler still holds it.
enum class Phase { Between, Fixed, Update, End };

// The engine's frame order reduced to what the scheduler sees.
struct Loop {
  RoutineScheduler s;
  long long frame = 0;
  double time = 0;
  double real = 0;
  float timeScale = 1;
  int fixedStepsPerFrame = 1;
  Phase phase = Phase::Between;
  std::function<void()> onUpdate;  // "Update" of behaviours, before the routines

  Loop() {
    // The clock functions capture `this`, so a Loop has to stay at its address: a copied or moved
    // one would still read the old object's time.
    s.SetClock({[this] { return frame; }, [this] { return time; }, [this] { return real; }});
  }
  void Step(float dt = 0.25f) {
    ++frame;
    // Only `time` is scaled. At scale 0.5 a 0.25 s step adds 0.125 to `time` and the full 0.25 to
    // `real`, which is what separates the two kinds of seconds waits.
    time += dt * timeScale;
    real += dt;
    phase = Phase::Fixed;
    // Physics comes before Update, so a wait for a physics step begun in onUpdate has missed this
    // frame's steps.
    for (int i = 0; i < fixedStepsPerFrame; ++i) s.RunFixedStep();
    phase = Phase::Update;
    if (onUpdate) onUpdate();
    s.RunUpdate();
    phase = Phase::End;
    s.RunEndOfFrame();
    phase = Phase::Between;
  }
  void Steps(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) Step(dt);
  }
};

struct Resume {
  // Stays -1 until the routine is resumed, which tests and loops use as "not yet".
  long long frame = -1;
  Phase phase = Phase::Between;
};

// Yields `what` once and records where it was resumed.
Routine YieldOnce(Loop* loop, YieldInstruction what, Resume* out) {
  co_yield what;
  // Reached only once the wait has ended. Until then `loop` and `out` must stay alive, and a wait
  // that fails never touches `out`, which may then be null.
  out->frame = loop->frame;
  out->phase = loop->phase;
}

// Ends on the advance after its last yield: Frames(2) started in frame 0 suspends twice and is
// done in frame 2. With n = 0 it ends within its first step.
Routine Frames(int n) {
  for (int i = 0; i < n; ++i) co_yield nullptr;
}

Routine Empty() {
  // This statement is what makes the function a coroutine; without it the body would return no
  // Routine at all.
  co_return;
}

// A hand-written enumerator with no steps (ends at its first advance).
class NoSteps final : public IEnumerator {
 public:
  bool MoveNext() override { return false; }
  const YieldInstruction& Current() const override { return current_; }

 private:
  YieldInstruction current_;
};

// Waits `n` frames the way the framework's frame waits do: each frame is an empty nested step.
Routine NestedEmptySteps(int n) {
  // Though NoSteps ends at its first advance, each yield still costs a frame, so three of them
  // resume the parent in frame 3. Treating an empty step as no wait would collapse them into one.
  for (int i = 0; i < n; ++i) co_yield std::make_shared<NoSteps>();
}

class KeepWaitingUntil final : public CustomYieldInstruction {
 public:
  KeepWaitingUntil(const Loop* loop, long long frame) : loop_(loop), frame_(frame) {}
  // Reads the live frame counter at each check: with a target of 2 it holds in frame 1 and lets go
  // in frame 2.
  bool keepWaiting() const override { return loop_->frame < frame_; }

 private:
  const Loop* loop_;
  long long frame_;
};

class TestOperation final : public AsyncOperation {
 public:
  void Finish() { Complete(); }
};

struct WaitCase {
  std::string name;
  // A factory rather than a ready value, because predicates and custom waits need the Loop that is
  // created later for their own case.
  std::function<YieldInstruction(Loop&)> make;
  float timeScale;
  long long frame;  // -1: not resumed within 8 frames
  Phase phase;
  std::function<void(Loop&)> perFrame;
};

TEST(RoutineSchedulerTest, EachWaitResumesAtItsFrame) {
  // Routines start between frames (frame 0); every frame lasts 0.25 s.
  auto op = std::make_shared<TestOperation>();
  // Columns are name, factory, time scale, expected frame, expected phase and per-frame hook. For
  // "seconds 0.5", scaled time reaches 0.5 after two frames at scale 1, after four at scale 0.5
  // (0.125 each), and never at scale 0.
  const std::vector<WaitCase> cases = {
      {"null", [](Loop&) { return YieldInstruction(nullptr); }, 1, 1, Phase::Update, {}},
      {"plain value", [](Loop&) { return YieldInstruction::From(7); }, 1, 1, Phase::Update, {}},
      {"nested one frame",
       [](Loop&) { return YieldInstruction(Frames(1)); },
       1,
       1,
       Phase::Update,
       {}},
      {"nested three frames",
       [](Loop&) { return YieldInstruction(Frames(3)); },
       1,
       3,
       Phase::Update,
       {}},
      {"nested empty", [](Loop&) { return YieldInstruction(Empty()); }, 1, 1, Phase::Update, {}},
      {"nested empty steps",
       [](Loop&) { return YieldInstruction(NestedEmptySteps(3)); },
       1,
       3,
       Phase::Update,
       {}},
      {"seconds 0.5",
       [](Loop&) { return YieldInstruction(WaitForSeconds(0.5f)); },
       1,
       2,
       Phase::Update,
       {}},
      {"seconds 0",
       [](Loop&) { return YieldInstruction(WaitForSeconds(0)); },
       1,
       1,
       Phase::Update,
       {}},
      {"seconds at scale 0",
       [](Loop&) { return YieldInstruction(WaitForSeconds(0.5f)); },
       0,
       -1,
       Phase::Update,
       {}},
      {"seconds at scale 0.5",
       [](Loop&) { return YieldInstruction(WaitForSeconds(0.5f)); },
       0.5f,
       4,
       Phase::Update,
       {}},
      {"realtime at scale 0",
       [](Loop&) { return YieldInstruction(WaitForSecondsRealtime(0.5f)); },
       0,
       2,
       Phase::Update,
       {}},
      {"until",
       [](Loop& l) { return YieldInstruction(WaitUntil([&l] { return l.frame >= 3; })); },
       1,
       3,
       Phase::Update,
       {}},
      {"while",
       [](Loop& l) { return YieldInstruction(WaitWhile([&l] { return l.frame < 3; })); },
       1,
       3,
       Phase::Update,
       {}},
      {"until already true",
       [](Loop&) { return YieldInstruction(WaitUntil([] { return true; })); },
       1,
       1,
       Phase::Update,
       {}},
      {"end of frame",
       [](Loop&) { return YieldInstruction(WaitForEndOfFrame()); },
       1,
       1,
       Phase::End,
       {}},
      {"physics step",
       [](Loop&) { return YieldInstruction(WaitForFixedUpdate()); },
       1,
       1,
       Phase::Fixed,
       {}},
      {"custom instruction",
       [](Loop& l) { return YieldInstruction::From(std::make_shared<KeepWaitingUntil>(&l, 2)); },
       1,
       2,
       Phase::Update,
       {}},
      {"async operation", [op](Loop&) { return YieldInstruction::From(op); }, 1, 3, Phase::Update,
       [op](Loop& l) {
         // Runs as onUpdate, ahead of the routines, so the waiter sees the finished operation in
         // the same frame 3.
         if (l.frame == 3) op->Finish();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loop loop;
    loop.timeScale = c.timeScale;
    if (c.perFrame) loop.onUpdate = [&] { c.perFrame(loop); };
    Resume r;
    auto handle = loop.s.Start(YieldOnce(&loop, c.make(loop), &r));
    // Holds for zero seconds, an already true predicate and an empty nested routine too: Start
    // never runs past the first yield in these cases.
    EXPECT_FALSE(handle->IsDone());
    // Stops at the first resume so the recorded frame is not overshot; eight frames without one
    // count as never.
    for (int i = 0; i < 8 && r.frame < 0; ++i) loop.Step();
    EXPECT_EQ(r.frame, c.frame);
    // The case that never resumes is still waiting here, so its handle and count are not checked.
    if (c.frame >= 0) {
      EXPECT_EQ(r.phase, c.phase);
      EXPECT_TRUE(handle->IsDone());
      EXPECT_EQ(loop.s.RunningCount(), 0u);
    }
  }
}

TEST(RoutineSchedulerTest, StartRunsTheFirstStepAtOnce) {
  Loop loop;
  int steps = 0;
  // The captures live in the lambda object, not in the coroutine frame, so the lambda must outlive
  // each resume of the routine. Calling a temporary capturing lambda would leave dangling
  // references after the first suspension.
  auto body = [&]() -> Routine {
    ++steps;
    co_yield nullptr;
    ++steps;
  };
  auto handle = loop.s.Start(body());
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(loop.s.RunningCount(), 1u);
  loop.Step();
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(handle->IsDone());

  // A routine that ends within its first step returns a handle that is already done.
  auto ended = loop.s.Start(Empty());
  EXPECT_TRUE(ended->IsDone());
  // An empty Routine also yields a real handle, so callers can test IsDone without a null check.
  EXPECT_TRUE(loop.s.Start(Routine())->IsDone());
  EXPECT_EQ(loop.s.RunningCount(), 0u);
}

TEST(RoutineSchedulerTest, RoutineStartedDuringUpdateWaitsForTheNextFrame) {
  Loop loop;
  Resume one, end, seconds, fixed;
  loop.onUpdate = [&] {
    if (loop.frame != 1) return;
    loop.s.Start(YieldOnce(&loop, nullptr, &one));
    loop.s.Start(YieldOnce(&loop, WaitForEndOfFrame(), &end));
    loop.s.Start(YieldOnce(&loop, WaitForSeconds(0), &seconds));
    loop.s.Start(YieldOnce(&loop, WaitForFixedUpdate(), &fixed));
  };
  loop.Steps(3);
  // The routine pass of frame 1 runs right after onUpdate and must skip routines begun there;
  // otherwise a one-frame wait would last no time.
  EXPECT_EQ(one.frame, 2);
  EXPECT_EQ(end.frame, 1);  // the end of the same frame
  EXPECT_EQ(end.phase, Phase::End);
  EXPECT_EQ(seconds.frame, 2);
  // Frame 1's physics step was already over when this wait began.
  EXPECT_EQ(fixed.frame, 2);
  EXPECT_EQ(fixed.phase, Phase::Fixed);
}

TEST(RoutineSchedulerTest, EachWaitForFixedUpdateTakesOnePhysicsStep) {
  Loop loop;
  loop.fixedStepsPerFrame = 3;
  std::vector<long long> frames;
  auto body = [&]() -> Routine {
    for (int i = 0; i < 4; ++i) {
      co_yield WaitForFixedUpdate();
      frames.push_back(loop.frame);
    }
  };
  loop.s.Start(body());
  loop.Steps(2);
  // Three steps fit into frame 1 and the fourth wait takes the first step of frame 2. A resumed
  // routine that waits again is not resumed twice by one step.
  EXPECT_EQ(frames, (std::vector<long long>{1, 1, 1, 2}));
}

TEST(RoutineSchedulerTest, ParentContinuesInTheFrameItsNestedRoutineEnds) {
  Loop loop;
  std::vector<std::string> log;
  auto child = [&]() -> Routine {
    log.push_back("child start " + std::to_string(loop.frame));
    co_yield nullptr;
    co_yield nullptr;
    log.push_back("child end " + std::to_string(loop.frame));
  };
  auto parent = [&]() -> Routine {
    log.push_back("parent start " + std::to_string(loop.frame));
    // The child's first step runs within the parent's own step, hence both starts in frame 0. Its
    // two yields end in frame 2, and the parent goes on there without losing a frame.
    co_yield child();
    log.push_back("parent resumed " + std::to_string(loop.frame));
    co_yield nullptr;
    log.push_back("parent end " + std::to_string(loop.frame));
  };
  loop.s.Start(parent());
  loop.Steps(4);
  EXPECT_EQ(log, (std::vector<std::string>{"parent start 0", "child start 0", "child end 2",
                                           "parent resumed 2", "parent end 3"}));
}

TEST(RoutineSchedulerTest, WaitingForAHandle) {
  Loop loop;
  Resume waiter;
  auto worker = loop.s.Start(Frames(2));
  // Waiting for a handle differs from nesting: the worker is advanced by the scheduler on its own
  // and the waiter only watches for its end.
  loop.s.Start(YieldOnce(&loop, worker, &waiter));
  loop.Step();
  EXPECT_EQ(waiter.frame, -1);
  loop.Step();
  EXPECT_EQ(waiter.frame, 2);  // same frame as the worker ended

  // A handle that is already done holds for one frame; a stopped one releases its waiters.
  Resume afterDone, afterStop;
  auto done = loop.s.Start(Empty());
  loop.s.Start(YieldOnce(&loop, done, &afterDone));
  auto forever = loop.s.Start(Frames(1000));
  loop.s.Start(YieldOnce(&loop, forever, &afterStop));
  loop.Step();
  EXPECT_EQ(afterDone.frame, 3);
  // No Step follows, so the waiter runs inside this call. Code after a Stop can already see what
  // the waiters did.
  loop.s.Stop(forever);
  EXPECT_EQ(afterStop.frame, 3);  // resumed at once: it was not advanced in this frame yet
}

TEST(RoutineSchedulerTest, StopByHandleFreesTheRoutine) {
  Loop loop;
  int ticks = 0;
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  // `keep` is a parameter because parameters are moved into the coroutine frame. A capture would
  // stay in the lambda and say nothing about when the frame is destroyed.
  auto body = [&](std::shared_ptr<int> keep) -> Routine {
    (void)keep;
    for (;;) {
      ++ticks;
      co_yield nullptr;
    }
  };
  // Moving `alive` leaves the coroutine frame as the only owner, so `watch` expires exactly when
  // that frame goes.
  auto handle = loop.s.Start(body(std::move(alive)));
  loop.Steps(2);
  // One tick in Start plus one in each of the two frames.
  EXPECT_EQ(ticks, 3);
  loop.s.Stop(handle);
  EXPECT_TRUE(handle->IsDone());
  EXPECT_TRUE(watch.expired());  // the coroutine frame (and its locals) is gone
  loop.Steps(2);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(loop.s.RunningCount(), 0u);
  loop.s.Stop(handle);  // stopping again, or a null handle, does nothing
  loop.s.Stop(nullptr);
  RoutineScheduler other;
  other.Stop(loop.s.Start(Frames(1)));  // a foreign handle is ignored
  // The count was 0 before this routine started in `loop.s`, so 1 means the other scheduler left
  // it running.
  EXPECT_EQ(loop.s.RunningCount(), 1u);
}

TEST(RoutineSchedulerTest, StopDuringItsOwnStepIsSafe) {
  Loop loop;
  std::shared_ptr<Coroutine> self;
  int after = 0;
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  auto body = [&](std::shared_ptr<int> keep) -> Routine {
    (void)keep;
    // Needed because `self` is assigned only after Start returns; without this yield the first
    // step would call Stop with a null handle.
    co_yield nullptr;
    loop.s.Stop(self);
    EXPECT_FALSE(watch.expired());  // still running: its frame must survive this step
    // The routine suspends here for the last time. Being stopped, it is not resumed, so `after`
    // stays 0 and its frame can be released.
    co_yield nullptr;
    ++after;
  };
  self = loop.s.Start(body(std::move(alive)));
  loop.Steps(3);
  EXPECT_TRUE(self->IsDone());
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(watch.expired());
}

TEST(RoutineSchedulerTest, StopAllStopsOnlyThatOwnersRoutines) {
  Loop loop;
  int a = 0, b = 0, none = 0;
  auto counter = [](int* n) -> Routine {
    for (;;) {
      ++*n;
      co_yield nullptr;
    }
  };
  int ownerA = 0, ownerB = 0;
  const auto* pa = reinterpret_cast<const MonoBehaviour*>(&ownerA);
  const auto* pb = reinterpret_cast<const MonoBehaviour*>(&ownerB);
  loop.s.Start(counter(&a), pa);
  loop.s.Start(counter(&a), pa);
  loop.s.Start(counter(&b), pb);
  loop.s.Start(counter(&none), nullptr);
  EXPECT_EQ(loop.s.RunningCount(pa), 2u);
  loop.s.StopAll(pa);
  loop.s.StopAll(nullptr);  // stops nothing: ownerless routines run until they end
  loop.Step();
  // Both of the first owner's routines add to `a`, once each in Start; stopped before the frame,
  // they add no more. `b` and `none` get one tick in Start and one in the frame.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(none, 2);
  EXPECT_EQ(loop.s.RunningCount(), 2u);
}

TEST(RoutineSchedulerTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
  Loop loop;
  LogCapture capture;
  int other = 0;
  auto failing = [&]() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("boom in routine");
  };
  auto nestedFailing = [&]() -> Routine {
    co_yield failing();
    ++other;  // never: the failure ends the whole nest
  };
  auto firstStep = []() -> Routine {
    throw System::InvalidOperationException("first step fails");
    // Never reached, but it turns the lambda into a coroutine. The exception then arises in the
    // routine's first step, inside Start, instead of in the call that creates the routine.
    co_return;
  };
  auto h1 = loop.s.Start(failing());
  auto h2 = loop.s.Start(nestedFailing());
  auto h3 = loop.s.Start(firstStep());
  auto h4 = loop.s.Start(Frames(3));
  EXPECT_TRUE(h3->IsDone());
  EXPECT_TRUE(capture.Contains(LogType::Exception, "first step fails"));
  loop.Step();
  EXPECT_TRUE(h1->IsDone());
  EXPECT_TRUE(h2->IsDone());
  EXPECT_FALSE(h4->IsDone());
  EXPECT_EQ(other, 0);
  // One entry each for the first-step failure, `failing` and `nestedFailing`. A failure passing
  // through a nest is logged once, not once per level.
  EXPECT_EQ(capture.Count(), 3u);
  EXPECT_TRUE(capture.Contains(LogType::Exception, "boom in routine"));

  // A wait with no predicate fails at its first evaluation.
  auto noPredicate = loop.s.Start(YieldOnce(&loop, WaitUntil(nullptr), nullptr));
  // The predicate is already evaluated inside Start, so the failure needs no frame and the null
  // `out` is never written.
  EXPECT_TRUE(noPredicate->IsDone());
  EXPECT_TRUE(capture.Contains(LogType::Exception, "no predicate"));
}

TEST(RoutineSchedulerTest, ARoutineCannotWaitForItself) {
  Loop loop;
  LogCapture capture;
  Routine self;
  // The body does not run until it is first advanced, so `self` already holds this very routine
  // when it is yielded.
  auto body = [&]() -> Routine { co_yield self; };
  self = body();
  auto handle = loop.s.Start(self);
  EXPECT_TRUE(handle->IsDone());
  // The self-wait is refused with a single log entry and the routine ends, rather than staying
  // suspended forever.
  EXPECT_EQ(capture.Count(), 1u);
}

TEST(RoutineSchedulerTest, HandlesAreUniqueAndResetDropsEverything) {
  Loop loop;
  auto h1 = loop.s.Start(Frames(5));
  auto h2 = loop.s.Start(Frames(5));
  // Ends at once yet still takes its own id, so the sequence has no exception for short routines.
  auto h3 = loop.s.Start(Empty());
  EXPECT_LT(h1->id(), h2->id());
  EXPECT_LT(h2->id(), h3->id());
  loop.s.Reset();
  // Reset marks outstanding handles as done, so code holding one does not take a dropped routine
  // for a running one.
  EXPECT_TRUE(h1->IsDone());
  EXPECT_TRUE(h2->IsDone());
  EXPECT_EQ(loop.s.RunningCount(), 0u);
  auto h4 = loop.s.Start(Frames(1));
  EXPECT_GT(h4->id(), h3->id());  // never reused, also across a reset
}

TEST(RoutineSchedulerTest, RoutinesStartedByARoutineRunOnTheirOwn) {
  Loop loop;
  std::vector<std::string> log;
  auto inner = [&]() -> Routine {
    log.push_back("inner " + std::to_string(loop.frame));
    co_yield nullptr;
    log.push_back("inner " + std::to_string(loop.frame));
  };
  auto outer = [&]() -> Routine {
    co_yield nullptr;
    // Start runs the first step of `inner` immediately, even from within another routine's step,
    // which logs "inner 1". Its one-frame wait ends in frame 2, where `outer` continues as well.
    co_yield loop.s.Start(inner());
    log.push_back("outer " + std::to_string(loop.frame));
  };
  loop.s.Start(outer());
  loop.Steps(3);
  EXPECT_EQ(log, (std::vector<std::string>{"inner 1", "inner 2", "outer 2"}));
}

}  // namespace
}  // namespace QuarnEngine
