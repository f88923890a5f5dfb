// Tests of the routine waits (frame counts, scaled and real seconds, predicates, the shared
// instructions) and of the binders of tasks to tokens and object lifetimes.
#include "framework/tasks/CoroutineTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"
#include "framework/tasks/YieldTaskExtension.h"
#include "tests/framework/tasks/TaskTestSupport.h"

using namespace TansyFrameWork;
using TansyFrameWork::Testing::StartProbe;

namespace {

// Measures how many frames a wait holds up the routine that yields it, and checks how tasks made
// from waits end when tied to a token or to an object's lifetime. Plain waits run under a probe
// that records whether and after how many frames its routine resumed, while the tests advance time
// in steps of a chosen length. Timed tests step one frame of that length first, because a wait
// reads the current frame step when it starts. Task tests change the token or destroy the object
// between steps and then look at completion.
class CoroutineToolTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // One frame first, so that the frame step read by a wait started now is `dt`.
  void Prime(float dt) { StepFrame(dt); }
};

struct WaitCase {
  std::string name;
  // A factory rather than a finished wait, because a wait can be used once and must be started
  // after the priming frame.
  std::function<QuarnEngine::Routine()> make;
  float dt;
  int frames;  // frames until the routine that yielded the wait continues
};

}  // namespace

TEST_F(CoroutineToolTest, FramesUntilTheYieldingRoutineContinues) {
  int polls = 0;
  // A wait of 0.6 s at 0.25 s per frame takes one frame more than 0.5 s does, since 0.5 is still
  // short of it and 0.75 is not. Zero, negative and NaN arguments still cost one frame.
  const std::vector<WaitCase> table{
      {"WaitForFrame", [] { return CoroutineTool::WaitForFrame(); }, kFrame, 1},
      {"WaitForFrames(3)", [] { return CoroutineTool::WaitForFrames(3); }, kFrame, 3},
      {"WaitForFrames(0)", [] { return CoroutineTool::WaitForFrames(0); }, kFrame, 1},
      {"WaitForFrames(-2)", [] { return CoroutineTool::WaitForFrames(-2); }, kFrame, 1},
      // 0.25 is counted at the first advance, 0.5 at the second, the third ends the wait.
      {"WaitForSeconds(0.5) at 0.25", [] { return CoroutineTool::WaitForSeconds(0.5f); }, 0.25f, 2},
      {"WaitForSeconds(0.6) at 0.25", [] { return CoroutineTool::WaitForSeconds(0.6f); }, 0.25f, 3},
      {"WaitForSeconds(0)", [] { return CoroutineTool::WaitForSeconds(0); }, 0.25f, 1},
      {"WaitForSeconds(-1)", [] { return CoroutineTool::WaitForSeconds(-1); }, 0.25f, 1},
      {"WaitForSeconds(NaN)", [] { return CoroutineTool::WaitForSeconds(std::nanf("")); }, 0.25f,
       1},
      {"WaitForSecondsRealtime(0.5) at 0.25",
       [] { return CoroutineTool::WaitForSecondsRealtime(0.5f); }, 0.25f, 2},
      {"WaitUntil(true)", [] { return CoroutineTool::WaitUntil([] { return true; }); }, kFrame, 1},
      // Polled when yielded, then once a frame: true at the third poll, two frames later.
      {"WaitUntil(third poll)",
       [&] { return CoroutineTool::WaitUntil([&] { return ++polls >= 3; }); }, kFrame, 2},
      {"WaitWhile(false)", [] { return CoroutineTool::WaitWhile([] { return false; }); }, kFrame,
       1},
  };
  for (const auto& c : table) {
    // The counter is shared with the predicate of the third-poll case, which expects to start from
    // zero.
    polls = 0;
    Prime(c.dt);
    auto probe = StartProbe(c.make());
    // The limit of 10 steps makes a wait that does not end fail the comparison below instead of
    // hanging the test.
    for (int i = 0; i < 10 && !probe->resumed(); ++i) StepFrame(c.dt);
    EXPECT_EQ(probe->frames(), c.frames) << c.name;
  }
}

TEST_F(CoroutineToolTest, ScaledWaitStandsStillAtTimeScaleZeroWhileRealtimeGoesOn) {
  Prime(0.1f);
  QuarnEngine::Time::SetTimeScale(0);
  auto scaled = StartProbe(CoroutineTool::WaitForSeconds(0.3f));
  auto real = StartProbe(CoroutineTool::WaitForSecondsRealtime(0.3f));
  // Twenty frames of 0.1 s are 2 s of real time against a wait of 0.3 s, yet the scaled wait gains
  // nothing from them.
  StepFrames(20, 0.1f);
  EXPECT_FALSE(scaled->resumed());
  EXPECT_TRUE(real->resumed());
  QuarnEngine::Time::SetTimeScale(1);
  StepFrames(5, 0.1f);
  EXPECT_TRUE(scaled->resumed());
}

TEST_F(CoroutineToolTest, WaitsAreOneShotAndSharedInstructionsAreTheSameObjects) {
  auto wait = CoroutineTool::WaitForFrame();
  EXPECT_THROW(wait.Reset(), System::NotSupportedException);
  // Compares addresses: repeated calls must return the same shared instruction.
  EXPECT_EQ(&CoroutineTool::WaitForEndOfFrame(), &CoroutineTool::WaitForEndOfFrame());
  EXPECT_EQ(&CoroutineTool::WaitForFixedUpdate(), &CoroutineTool::WaitForFixedUpdate());
}

TEST_F(CoroutineToolTest, WaitUntilWithoutPredicateFailsInsideTheSchedulerStep) {
  // Creating and starting the wait does not throw; the missing predicate shows up as a log entry,
  // and the yielding routine is not resumed.
  auto probe = StartProbe(CoroutineTool::WaitUntil(nullptr));
  StepFrames(2);
  EXPECT_FALSE(probe->resumed());
  ExpectLog("WaitUntil has no predicate.");
}

TEST_F(CoroutineToolTest, TokenWithoutTokenClearsItAndTheTaskCompletes) {
  auto task = CoroutineTool::Token(CoroutineTool::WaitForFrame(), nullptr);
  EXPECT_FALSE(task.Token());
  StepFrames(3);
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(CoroutineToolTest, TaskBoundToAnAlreadyCancelledTokenCompletesOnlyOnceItRuns) {
  auto token = std::make_shared<CoroutineToken>();  // a new token is in Cancel
  auto task = CoroutineTool::Token(CoroutineTool::WaitForFrame(), token);
  // The wait needs one frame, so five would be enough if the token did not hold back completion.
  // Being in Cancel from the start does not stop the task for good, unlike entering Cancel after
  // binding.
  StepFrames(5);
  EXPECT_FALSE(task.IsCompleted());
  token->SetStates(TokenStates::Running);
  StepFrames(2);
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(CoroutineToolTest, PausingTheTokenHoldsOnlyTheCompletionNotTheWait) {
  Prime(0.25f);
  auto token = std::make_shared<CoroutineToken>();
  token->SetStates(TokenStates::Running);
  auto task = CoroutineTool::Token(CoroutineTool::WaitForSeconds(2), token);
  StepFrames(4, 0.25f);  // one second
  token->SetStates(TokenStates::Paused);
  StepFrames(12, 0.25f);  // three more: the wait has ended long ago
  EXPECT_FALSE(task.IsCompleted());
  token->SetStates(TokenStates::Running);
  // Only 0.5 s pass after the pause. Had the wait stood still while paused, it would still lack 1
  // s of its 2 s, so completion here shows that it went on.
  StepFrames(2, 0.25f);
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(CoroutineToolTest, CancellingTheTokenStopsTheTaskAndFreesItsWaiter) {
  auto token = std::make_shared<CoroutineToken>();
  token->SetStates(TokenStates::Running);
  bool resumed = false;
  bool destroyed = false;
  // Lives in the coroutine's frame, so its destructor tells when that frame is freed.
  struct Probe {
    bool* destroyed;
    ~Probe() { *destroyed = true; }
  };
  // The lambda captures nothing and takes all it needs as parameters, which are copied into the
  // coroutine frame. Captures would belong to the temporary lambda, which is gone after this
  // statement while the coroutine is still suspended.
  auto waiter = [](std::shared_ptr<CoroutineToken> t, bool* r, bool* d) -> YieldTask<> {
    Probe probe{d};
    co_await CoroutineTool::Token(CoroutineTool::WaitForSeconds(1), t);
    *r = true;
  }(token, &resumed, &destroyed);
  waiter = nullptr;  // fire and forget: the wait keeps it alive
  StepFrames(3);
  EXPECT_FALSE(destroyed);
  // The waiter is freed within this call, with no frame step in between.
  token->SetStates(TokenStates::Cancel);
  EXPECT_TRUE(destroyed);
  StepFrames(120);
  EXPECT_FALSE(resumed);
}

TEST_F(CoroutineToolTest, EndingActionsDoNotPileUpOnALongLivedToken) {
  auto token = std::make_shared<CoroutineToken>();
  token->SetStates(TokenStates::Running);
  std::vector<YieldTask<>> tasks;
  for (int i = 0; i < 50; ++i)
    tasks.push_back(CoroutineTool::Token(CoroutineTool::WaitForFrame(), token));
  EXPECT_EQ(token->ActionCount(), 50);
  StepFrames(2);
  for (const auto& t : tasks) EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(token->ActionCount(), 0);  // withdrawn at completion
  auto pending = CoroutineTool::Token(CoroutineTool::WaitForSeconds(10), token);
  // Cancelling does not empty a token's action set by itself, so a count of 0 means the task's own
  // ending action was removed during this call.
  token->SetStates(TokenStates::Cancel);
  EXPECT_EQ(token->ActionCount(), 0);  // withdrawn once it ran
}

TEST_F(CoroutineToolTest, CancelWaitGameObjectDestroyStopsTheTask) {
  auto task = CoroutineTool::CancelWaitGameObjectDestroy(CoroutineTool::WaitForFrame(), nullptr);
  StepFrames(3);
  EXPECT_FALSE(task.IsCompleted());  // a null component stops it at once

  auto go = CreateObject("Screen");
  auto bound =
      CoroutineTool::CancelWaitGameObjectDestroy(CoroutineTool::WaitForSeconds(1), go->transform());
  StepFrames(10);
  // The object goes while the wait of 1 s is pending; the later frames show that the task stays
  // uncompleted.
  QuarnEngine::Object::DestroyImmediate(go);
  StepFrames(120);
  EXPECT_FALSE(bound.IsCompleted());

  auto other = CreateObject("Other");
  auto done =
      CoroutineTool::CancelWaitGameObjectDestroy(CoroutineTool::WaitForFrame(), other->transform());
  StepFrames(2);
  EXPECT_TRUE(done.IsCompleted());
  QuarnEngine::Object::DestroyImmediate(other);  // a stop after completion changes nothing
  EXPECT_TRUE(done.IsCompleted());
}
