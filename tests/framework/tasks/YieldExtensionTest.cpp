// Tests of the pausable routine wrapper: runs, pauses, cancel, end callbacks, runs told apart,
// failures and object binding ending the run, and the task/routine conversions.
#include "framework/tasks/YieldExtension.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/testing/EngineFixture.h"
#include "framework/tasks/YieldTaskExtension.h"

using namespace TansyFrameWork;

namespace {

class YieldExtensionTest : public QuarnEngine::Testing::EngineTest {};

// Each advance but the last adds one to `steps`; the advance that leaves the loop adds nothing.
// With `nulls` = 3 the count reaches 3 and a fourth advance ends the routine.
QuarnEngine::Routine Counting(int* steps, int nulls) {
  for (int i = 0; i < nulls; ++i) {
    ++*steps;
    co_yield nullptr;
  }
}

// The first advance succeeds and the exception rises in the second, so a test has time to attach
// its callback and its task before the failure.
QuarnEngine::Routine ThrowsAfterOne() {
  co_yield nullptr;
  throw std::runtime_error("wrapped failure");
}

}  // namespace

TEST_F(YieldExtensionTest, RunsTheRoutineThenRunsCallbacksReturnsToThePoolAndReleasesWaiters) {
  int steps = 0;
  int callbacks = 0;
  auto wrapper = YieldExtension::Start(Counting(&steps, 3));
  YieldExtension::Request(wrapper, System::Action<>([&] { ++callbacks; }));
  auto task = YieldExtension::ToSingleTask(wrapper);
  EXPECT_TRUE(wrapper->IsRunning());
  // The first step has run inside Start, before any frame. Two frames bring the count to 3, and
  // the third frame is the advance that ends the routine and runs the callback.
  EXPECT_EQ(steps, 1);
  StepFrames(2);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(callbacks, 0);
  StepFrame();
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(wrapper->IsRunning());
  EXPECT_TRUE(std::static_pointer_cast<YieldExtensionCore>(wrapper)->IsRelease());
  // The waiting task is checked only after further frames, whereas the callback is expected in the
  // very frame that ends the run.
  StepFrames(2);
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(YieldExtensionTest, PausingDelaysEveryLaterStep) {
  int steps = 0;
  auto wrapper = YieldExtension::Start(Counting(&steps, 10));
  StepFrame();
  EXPECT_EQ(steps, 2);
  wrapper->OnPause();
  StepFrames(5);
  EXPECT_EQ(steps, 2);
  wrapper->OnResume();
  // Two frames give exactly two steps, 2 to 4: the five paused frames are not made up for.
  StepFrames(2);
  EXPECT_EQ(steps, 4);
}

TEST_F(YieldExtensionTest, CancelRunsCallbacksOnceStopsTheRoutineAndTheNextRunStartsUnpaused) {
  int steps = 0;
  int callbacks = 0;
  auto core = YieldExtensionCore::Get(Counting(&steps, 100));
  core->ExecuteAsync(System::Action<>([&] { ++callbacks; }));
  // Taken before Cancel, so that the later check looks at the handle of this run.
  auto root = core->Root();
  core->OnPause();
  core->Cancel();
  // A second Cancel must not run the callback again; the count stays at 1.
  core->Cancel();
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(root->IsDone());
  StepFrames(3);
  EXPECT_EQ(steps, 1);
  // The wrapper was paused when it was cancelled. Init reuses the same object, and the old pause
  // must not hold the new run.
  core->Init(Counting(&steps, 100));
  EXPECT_FALSE(core->IsPause());
  core->Cancel();
}

TEST_F(YieldExtensionTest, AWaiterFollowsOnlyItsOwnRun) {
  int steps = 0;
  auto core = YieldExtensionCore::Get(Counting(&steps, 100));
  auto firstRun = YieldExtension::ToSingleTask(core);
  core->Cancel();
  core->Init(Counting(&steps, 100));  // the same pooled wrapper, a new run
  // The second run has 100 yields and cannot end within two frames, so the first task can only
  // have completed through the end of its own run.
  StepFrames(2);
  EXPECT_TRUE(firstRun.IsCompleted());
  EXPECT_TRUE(core->IsRunning());
  core->Cancel();
}

TEST_F(YieldExtensionTest, FailureOfTheWrappedRoutineEndsTheRun) {
  int callbacks = 0;
  auto wrapper = YieldExtension::Start(ThrowsAfterOne());
  YieldExtension::Request(wrapper, System::Action<>([&] { ++callbacks; }));
  auto task = YieldExtension::ToSingleTask(wrapper);
  // Start consumed the yield, so the throw comes in a later frame. A failed run must still run its
  // callback and release its waiter, or code awaiting it would hang.
  StepFrames(3);
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(wrapper->IsRunning());
  EXPECT_TRUE(task.IsCompleted());
  ExpectLog("wrapped failure");
}

TEST_F(YieldExtensionTest, DestroyingTheBoundObjectEndsTheRun) {
  int steps = 0;
  int callbacks = 0;
  auto go = CreateObject("Player");
  auto wrapper = YieldExtension::Start(Counting(&steps, 100));
  YieldExtension::CancelWaitGameObjectDestroy(wrapper, go->transform().Get());
  YieldExtension::Request(wrapper, System::Action<>([&] { ++callbacks; }));
  auto task = YieldExtension::ToSingleTask(wrapper);
  StepFrames(2);
  QuarnEngine::Object::DestroyImmediate(go);
  // Checked with no frame in between: the callback runs within the DestroyImmediate call itself.
  EXPECT_EQ(callbacks, 1);
  StepFrames(2);
  // One step at the start and one in each of the two frames before the destruction make 3; the two
  // frames after it add none.
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(YieldExtensionTest, ToCoroutineOfADoneTaskEndsAtItsFirstCheck) {
  YieldTask<> done;
  done.SetResult();
  auto routine = YieldExtension::ToCoroutine(done);
  EXPECT_TRUE(routine.MoveNext());  // yields the nested wait, which ends at its first advance
  // No scheduler takes part here. The nested enumerator is taken from the outer routine's current
  // instruction and advanced by hand, before the outer routine moves on.
  auto nested = QuarnEngine::Routine(routine.Current().Enumerator());
  EXPECT_FALSE(nested.MoveNext());
  EXPECT_FALSE(routine.MoveNext());
}

TEST_F(YieldExtensionTest, OnlyTheKitsWrapperIsAccepted) {
  // Implements the whole interface, yet is not a YieldExtensionCore, so the cast is what must
  // fail.
  class Other final : public IYieldExtension {
   public:
    const QuarnEngine::YieldInstruction& Current() const override { return current; }
    void SetCurrent(QuarnEngine::YieldInstruction) override {}
    bool IsPause() const override { return false; }
    bool IsRunning() const override { return false; }
    QuarnEngine::WaitUntil Request() const override {
      return QuarnEngine::WaitUntil([] { return true; });
    }
    RoutineHandle Root() const override { return nullptr; }
    void OnPause() override {}
    void OnResume() override {}
    void Cancel() override {}
    QuarnEngine::YieldInstruction current;
  };
  auto other = std::make_shared<Other>();
  EXPECT_THROW(YieldExtension::Request(other, nullptr), System::InvalidCastException);
}
