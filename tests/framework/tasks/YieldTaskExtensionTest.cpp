// Tests of the adapters that turn waits, routines, handles, operations and requests into tasks:
// when they complete, the token check after the awaited thing, and payloads.
#include "framework/tasks/YieldTaskExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/core/AsyncOperation.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/MonoHelper.h"
#include "framework/tasks/CoroutineToken.h"
#include "framework/tasks/CoroutineTool.h"

using namespace TansyFrameWork;

namespace {

class YieldTaskExtensionTest : public QuarnEngine::Testing::EngineTest {};

// A stand-in for a web request: anything with isDone().
// An operation the test completes.
class TestOperation final : public QuarnEngine::AsyncOperation {
 public:
  // Lets the test choose the frame in which the operation completes.
  void Finish() { Complete(); }
};

// Has no engine base class, so the adapter can rely on nothing but `isDone()`.
struct FakeRequest {
  bool done = false;
  bool isDone() const { return done; }
};

// Needs n + 1 advances to end. When the first step runs at the start, Frames(3) ends in the third
// frame.
QuarnEngine::Routine Frames(int n) {
  for (int i = 0; i < n; ++i) co_yield nullptr;
}

// The coroutine keeps only the pointer, so the caller's `resumedOn` must outlive the task. The
// thread is recorded after the await, which makes it the resuming thread and not the calling one.
YieldTask<int> AwaitsSeconds(float seconds, std::thread::id* resumedOn) {
  co_await YieldTaskExtension::GetAwaiter(CoroutineTool::WaitForSeconds(seconds));
  *resumedOn = std::this_thread::get_id();
  co_return 1;
}

}  // namespace

TEST_F(YieldTaskExtensionTest, AwaitingAWaitCompletesAfterTheWaitAndResumesOnTheMainThread) {
  StepFrame(0.25f);
  std::thread::id resumedOn;
  auto task = AwaitsSeconds(1, &resumedOn);
  EXPECT_FALSE(task.IsCompleted());
  // Three frames make 0.75 s, short of the 1 s wait; the fourth reaches it, and the task must
  // complete in that same frame.
  StepFrames(3, 0.25f);
  EXPECT_FALSE(task.IsCompleted());
  StepFrames(1, 0.25f);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 1);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(YieldTaskExtensionTest, PausedTokenHoldsTheCompletionAndThePayloadIsReadAfterIt) {
  auto request = std::make_shared<FakeRequest>();
  auto task = YieldTaskExtension::GetAwaiter(request);
  auto token = std::make_shared<CoroutineToken>();
  token->SetStates(TokenStates::Paused);
  task.SetToken(token);  // attached before the request is done: honoured
  StepFrames(3);
  EXPECT_FALSE(task.IsCompleted());  // a web request is awaited until it is done
  request->done = true;
  // The request is done by now, so only the paused token can still be holding the task. Before
  // this, the unfinished request alone would have held it.
  StepFrames(5);
  EXPECT_FALSE(task.IsCompleted());
  token->SetStates(TokenStates::Running);
  StepFrames(2);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), request);
}

TEST_F(YieldTaskExtensionTest, TokenPutOnWithoutTheBinderAndCancelledKeepsTheTaskPending) {
  auto task = YieldTaskExtension::GetAwaiter(CoroutineTool::WaitForFrame());
  auto token = std::make_shared<CoroutineToken>();
  token->SetStates(TokenStates::Running);
  task.SetToken(token);
  token->SetStates(TokenStates::Cancel);
  // The wait lasts one frame, so ten frames show that the cancelled token holds the task: it
  // neither completes nor ends its routine.
  StepFrames(10);
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_FALSE(task.Coroutine()->IsDone());  // still checking every frame
}

TEST_F(YieldTaskExtensionTest, TokenAttachedAfterTheAwaitedThingEndedIsNotLookedAt) {
  auto task = YieldTaskExtension::GetAwaiter(Frames(2));
  StepFrames(2);  // the routine has ended; the completion routine checked the token
  // Completion may already have come by this frame. If not, a token attached now must have no
  // effect, and one more frame completes the task.
  if (!task.IsCompleted()) {
    auto token = std::make_shared<CoroutineToken>();  // Cancel
    task.SetToken(token);
    StepFrames(1);
  }
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(YieldTaskExtensionTest, AwaitingTheHandleOfAHubRoutineCompletesWhenItEnds) {
  auto handle = MonoHelper::Start(Frames(3));
  auto task = YieldTaskExtension::GetAwaiter(handle);
  // Two frames leave the routine at its third yield. It ends in the next frame, and the fourth
  // leaves room for the waiting task to notice.
  StepFrames(2);
  EXPECT_FALSE(task.IsCompleted());
  StepFrames(2);
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(YieldTaskExtensionTest, AwaitingAnAsyncOperationCompletesWithTheOperation) {
  auto operation = std::make_shared<TestOperation>();
  auto task = YieldTaskExtension::GetAwaiter(operation);
  StepFrames(3);
  EXPECT_FALSE(task.IsCompleted());
  operation->Finish();
  StepFrames(2);
  ASSERT_TRUE(task.IsCompleted());
  // The payload is the operation itself, unlike a resource request, whose task yields the loaded
  // asset.
  EXPECT_EQ(task.GetResult(), operation);
}

TEST_F(YieldTaskExtensionTest, AwaitingAResourceRequestCompletesWithItsAsset) {
  auto request = QuarnEngine::Resources::LoadAsync("NoSuchResource");
  auto task = YieldTaskExtension::GetAwaiter(request);
  StepFrames(3);
  // Asserted before the task, so that a load that never finished is told apart from an adapter
  // that missed its end.
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_FALSE(task.GetResult());  // no asset under that path
}

TEST_F(YieldTaskExtensionTest, MissingRequestHoldsOneFrameAndCompletesWithNothing) {
  // The pointer is empty but typed, since the adapter is chosen by the request's type.
  auto task = YieldTaskExtension::GetAwaiter(std::shared_ptr<FakeRequest>());
  StepFrames(2);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), nullptr);
}

TEST_F(YieldTaskExtensionTest, AdapterCalledOffTheMainThreadStartsOnTheMainThread) {
  SyncContext::Install();
  YieldTask<> task = nullptr;
  // The join comes before `task` is read, so the worker's write to it is complete and visible
  // here.
  std::thread([&] { task = YieldTaskExtension::GetAwaiter(CoroutineTool::WaitForFrame()); }).join();
  EXPECT_FALSE(task.Coroutine());  // not started yet
  // Stepping runs on the main thread, which gives the deferred start its chance to run, followed
  // by the wait and the completion.
  StepFrames(3);
  EXPECT_TRUE(task.IsCompleted());
}

TEST_F(YieldTaskExtensionTest, AssertAndForget) {
  EXPECT_NO_THROW(YieldTaskExtension::Assert(nullptr, true));
  EXPECT_THROW(YieldTaskExtension::Assert(nullptr, false), System::Exception);
  int steps = 0;
  // The counter is passed as a parameter because parameters are copied into the coroutine's frame.
  // A capture would live in the temporary lambda, which is gone after this statement, and a later
  // advance would read a dead object.
  auto routine = [](int* s) -> QuarnEngine::Routine {
    ++*s;
    co_return;
  }(&steps);
  YieldTaskExtension::Forget(routine);
  StepFrames(2);
  EXPECT_EQ(steps, 0);  // Forget does not start it
}
