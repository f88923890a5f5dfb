// Tests of the awaitable task: the completion cell's assertions, dispatch of the one
// continuation (at once on the main thread, posted from others), SetException resuming a waiter,
// coroutine bodies (builder), frame ownership, and the combinators WhenAll / WhenAny.
#include "framework/tasks/YieldTask.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/QuarnTask.h"
#include "engine/core/Engine.h"
#include "engine/testing/EngineFixture.h"
#include "framework/tasks/CoroutineToken.h"
#include "framework/tasks/CoroutineTool.h"
#include "framework/tasks/SyncContext.h"
#include "framework/tasks/YieldTaskExtension.h"

using namespace TansyFrameWork;

namespace {

// Compared for equality, not as a substring, so a change to the wording of the assertion breaks
// every test that uses this constant.
constexpr const char* kAssert = "Assert hit in QuarnAsync package!";

// Runs f and hands back the text of what it threw, so a test can check the message and not just
// the type. System::Exception is caught first because its text is read through Message(), not
// what(). An exception that is neither of the two types passes through to the caller.
template <class F>
std::string ThrownMessage(F&& f) {
  try {
    f();
  } catch (const System::Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class YieldTaskTest : public QuarnEngine::Testing::EngineTest {};

YieldTask<int> ReturnsAtOnce() {
  co_return 42;
}

YieldTask<int> ThrowsAtOnce() {
  throw std::runtime_error("early");
  // Never reached, yet needed: a co_return in the body is what makes this function a coroutine.
  // Without it the throw would leave the call like any ordinary exception instead of being stored
  // in the returned task.
  co_return 0;
}

// The gate is taken by value, so the coroutine frame holds its own handle while suspended. The
// co_await already makes this a coroutine, so no co_return is needed after the throw.
YieldTask<int> AwaitsThenThrows(YieldTask<> gate) {
  co_await gate;
  throw std::runtime_error("late");
}

// If source failed, co_await rethrows here, the addition is skipped and the same error ends up in
// this coroutine's own task. That makes it serve both as a value check (42 gives 43) and as a link
// that passes failures on.
YieldTask<int> AddsOne(YieldTask<int> source) {
  const int v = co_await source;
  co_return v + 1;
}

// Reports the end of a coroutine frame: as a local of the coroutine it is destroyed when the body
// ends or when the suspended frame is freed. It writes through a bare pointer, so the bool must
// outlive the frame.
struct DestructorProbe {
  bool* destroyed;
  ~DestructorProbe() { *destroyed = true; }
};

YieldTask<> WaitsForever(YieldTask<> gate, bool* destroyed, bool* resumed) {
  // Built before the wait, so it already lives in the frame when the coroutine suspends. A frame
  // freed while waiting sets only *destroyed; one that runs on past the gate sets *resumed as
  // well.
  DestructorProbe probe{destroyed};
  co_await gate;
  *resumed = true;
}

}  // namespace

TEST_F(YieldTaskTest, AssertionsThrowTheAssertMessageAndChangeNothing) {
  YieldTask<int> task;
  EXPECT_EQ(ThrownMessage([&] { task.GetResult(); }), kAssert);
  int runs = 0;
  task.OnCompleted([&] { ++runs; });
  // The cell holds one continuation. A second registration asserts and must not replace the first,
  // which the run count after SetResult confirms.
  EXPECT_EQ(ThrownMessage([&] { task.UnsafeOnCompleted([] {}); }), kAssert);
  task.SetResult(3);
  EXPECT_EQ(runs, 1);  // the first continuation stayed and ran
  // The refused second completion must leave the stored 3 in place and must not run the
  // continuation again, so runs stays at 1.
  EXPECT_EQ(ThrownMessage([&] { task.SetResult(4); }), kAssert);
  EXPECT_EQ(task.GetResult(), 3);
  EXPECT_EQ(runs, 1);
  YieldTask<> done;
  done.SetResult();
  // Registering on a task that is already complete asserts rather than running the callback at
  // once.
  EXPECT_EQ(ThrownMessage([&] { done.OnCompleted([] {}); }), kAssert);
}

TEST_F(YieldTaskTest, ResultIsTheDefaultWhilePendingAndSetExceptionStoresBoth) {
  YieldTask<int> task;
  EXPECT_EQ(task.Result(), 0);
  auto error = std::make_exception_ptr(std::runtime_error("e"));
  // The second argument is stored as the result next to the exception. Result() reads that 9
  // without rethrowing, while GetResult() throws.
  task.SetException(error, 9);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), 9);
  EXPECT_THROW(task.GetResult(), std::runtime_error);
  // SetException after completion replaces silently; Complete after it asserts.
  task.SetException(std::make_exception_ptr(std::logic_error("second")), 10);
  EXPECT_THROW(task.GetResult(), std::logic_error);
  EXPECT_EQ(ThrownMessage([&] { task.Complete(nullptr, 1); }), kAssert);
}

TEST_F(YieldTaskTest, GetResultRethrowsTheSameExceptionObject) {
  YieldTask<> task;
  auto error = std::make_exception_ptr(std::runtime_error("same"));
  task.SetException(error);
  try {
    task.GetResult();
    FAIL();
  } catch (...) {
    // Two exception_ptr values are equal only when they refer to the same exception object, so
    // rethrowing a copy of the error would fail here. FAIL() above returns from the test and does
    // not land in this handler.
    EXPECT_EQ(std::current_exception(), error);
  }
}

TEST_F(YieldTaskTest, SetExceptionResumesARegisteredWaiter) {
  YieldTask<> gate;
  bool failed = false;
  // The gate and the flag are passed as parameters, not captured. The closure is a temporary that
  // is gone after this statement while the coroutine is still suspended, so captures would dangle;
  // parameters are copied into the frame.
  auto waiter = [](YieldTask<> g, bool* f) -> YieldTask<> {
    try {
      co_await g;
    } catch (const std::runtime_error&) {
      *f = true;
    }
  }(gate, &failed);
  EXPECT_FALSE(waiter.IsCompleted());
  // No frame is stepped before the checks: on the main thread the waiter resumes, catches the
  // error and finishes inside this call.
  gate.SetException(std::make_exception_ptr(std::runtime_error("x")));
  EXPECT_TRUE(failed);
  EXPECT_TRUE(waiter.IsCompleted());
}

TEST_F(YieldTaskTest, CompleteOnTheMainThreadRunsTheContinuationBeforeReturning) {
  YieldTask<> task;
  bool ran = false;
  task.OnCompleted([&] { ran = true; });
  task.SetResult();
  EXPECT_TRUE(ran);
}

TEST_F(YieldTaskTest, CompleteOnAnotherThreadPostsTheContinuationToTheMainThread) {
  SyncContext::Install();
  YieldTask<> task;
  std::thread::id ranOn;
  task.OnCompleted([&] { ranOn = std::this_thread::get_id(); });
  // The lambda copies the task handle, and both copies refer to the same completion cell, so the
  // worker completes the task that holds the continuation.
  std::thread worker([task] { task.SetResult(); });
  worker.join();
  // A default thread id stands for no thread, so the continuation has not run although SetResult
  // has returned. The join before it also keeps this read from racing with the worker.
  EXPECT_EQ(ranOn, std::thread::id());
  StepFrame();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(YieldTaskTest, InstallIsDoneOnce) {
  SyncContext::Install();
  auto* context = SyncContext::QuarnSynchronizationContext();
  const int id = SyncContext::QuarnThreadId();
  // A later call from another thread must not rebind the context or the thread id. Joining at once
  // makes sure that call is over before the values are compared.
  std::thread([] { SyncContext::Install(); }).join();
  SyncContext::Install();
  EXPECT_EQ(SyncContext::QuarnSynchronizationContext(), context);
  EXPECT_EQ(SyncContext::QuarnThreadId(), id);
  EXPECT_NE(id, -1);
}

TEST_F(YieldTaskTest, IsRunningFollowsTheToken) {
  YieldTask<> task;
  EXPECT_TRUE(task.IsRunning());
  auto token = std::make_shared<CoroutineToken>();
  task.SetToken(token);
  // The token is shared, so state changes made after SetToken are seen by the task. Of these three
  // states only Running counts as running; the state's number is printed when a row fails.
  const std::vector<std::pair<TokenStates, bool>> table{
      {TokenStates::Running, true}, {TokenStates::Paused, false}, {TokenStates::Cancel, false}};
  for (const auto& [state, running] : table) {
    token->SetStates(state);
    EXPECT_EQ(task.IsRunning(), running) << static_cast<int>(state);
  }
}

TEST_F(YieldTaskTest, StopAllTaskWithoutHandlesDoesNothingAndStillRunsDispatch) {
  YieldTask<int> task;
  // The queued task was made directly and not by a coroutine, so it has no handle to stop.
  // StopAllTask has to pass over it and go on to the dispatch callbacks.
  task.core()->taskQueue.Add(YieldTask<int>());
  int dispatched = 0;
  task.core()->AddDispatch([&] { ++dispatched; });
  // The callbacks add 1 and 10, so a total of 11 shows that each ran exactly once; a missing one
  // would leave 1 or 10.
  task.core()->AddDispatch([&] { dispatched += 10; });
  task.StopAllTask();
  EXPECT_EQ(dispatched, 11);
}

TEST_F(YieldTaskTest, CoroutineThatReturnsWithoutWaitingIsCompleteAtOnce) {
  auto task = ReturnsAtOnce();
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 42);
  // Awaiting a finished task does not suspend, so this coroutine also completes inside the call,
  // with 42 + 1 = 43 and no frame stepped.
  auto next = AddsOne(task);
  EXPECT_TRUE(next.IsCompleted());
  EXPECT_EQ(next.GetResult(), 43);
}

TEST_F(YieldTaskTest, CoroutineThatThrowsBeforeItsFirstWaitHoldsTheException) {
  auto task = ThrowsAtOnce();
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_THROW(task.GetResult(), std::runtime_error);
  auto next = AddsOne(task);
  EXPECT_THROW(next.GetResult(), std::runtime_error);
}

TEST_F(YieldTaskTest, CoroutineThatThrowsAfterAWaitResumesItsWaiterWhichRethrows) {
  YieldTask<> gate;
  auto failing = AwaitsThenThrows(gate);
  auto waiter = AddsOne(failing);
  EXPECT_FALSE(waiter.IsCompleted());
  // One call runs the whole chain: the gate resumes the failing coroutine, its throw is stored in
  // its task, and that completion resumes AddsOne, whose co_await rethrows into the waiter's own
  // task.
  gate.SetResult();
  EXPECT_TRUE(failing.IsCompleted());
  EXPECT_TRUE(waiter.IsCompleted());
  EXPECT_THROW(waiter.GetResult(), std::runtime_error);
}

TEST_F(YieldTaskTest, AWaitNothingWillEverEndIsFreedWhenTheEngineResets) {
  bool destroyed = false;
  bool resumed = false;
  {
    // The scope drops both handles while the wait is still pending. The two flags are declared
    // outside it because the probe writes to its flag later, during the engine reset.
    YieldTask<> gate;
    auto task = WaitsForever(gate, &destroyed, &resumed);
  }
  EXPECT_FALSE(destroyed);  // the gate could still complete: the waiter lives
  QuarnEngine::Engine::Reset();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(resumed);
}

TEST_F(YieldTaskTest, AbandonedWaiterIsNeverResumedAndIsFreed) {
  bool destroyed = false;
  bool resumed = false;
  YieldTask<> gate;
  auto task = WaitsForever(gate, &destroyed, &resumed);
  task = nullptr;  // the gate's continuation keeps the waiter alive
  EXPECT_FALSE(destroyed);
  // Drops the continuation, which held the last reference to the waiter, so the frame is destroyed
  // right here, still suspended. The SetResult that follows is accepted but has nothing left to
  // resume.
  gate.Completion()->Abandon();
  EXPECT_TRUE(destroyed);
  gate.SetResult();
  EXPECT_FALSE(resumed);
}

QuarnEngine::QuarnTask<> EngineTaskWaits(YieldTask<int> gate, int* seen) {
  *seen = co_await gate;
  // Turns the awaited 5 into 6, so the test can tell a body that ran past the wait from a bare
  // hand-over of the value.
  ++*seen;
}

TEST_F(YieldTaskTest, AForgottenEngineTaskWaitingOnATaskLivesOnAndResumes) {
  int seen = 0;
  YieldTask<int> gate;
  EngineTaskWaits(gate, &seen).Forget();  // nothing but the gate holds the waiter now
  gate.SetResult(5);
  EXPECT_EQ(seen, 6);
}

// ---------------------------------------------------------------------------- combinators

TEST_F(YieldTaskTest, WhenAllCompletesWithTheTasksInTheCallersOrder) {
  YieldTask<int> a, b;
  // The same task is listed twice and b finishes before a, yet the result is {1, 2, 1}: each value
  // goes to its place in the list, not to its place in time.
  auto all = YieldTask<>::WhenAll(std::vector<YieldTask<int>>{a, b, a});
  EXPECT_TRUE(a.Coroutine());  // its watcher's handle
  b.SetResult(2);
  StepFrames(2);
  EXPECT_FALSE(all.IsCompleted());
  a.SetResult(1);
  StepFrames(3);
  ASSERT_TRUE(all.IsCompleted());
  EXPECT_EQ(all.GetResult(), (std::vector<int>{1, 2, 1}));
}

TEST_F(YieldTaskTest, WhenAllCompletesWithTheFirstFailureInListOrder) {
  YieldTask<int> a, b, c;
  auto all = YieldTask<>::WhenAll(std::vector<YieldTask<int>>{a, b, c});
  // c fails first in time but b comes first in the list, so b's error must win. The two exception
  // types are unrelated, which lets EXPECT_THROW tell them apart.
  c.SetException(std::make_exception_ptr(std::logic_error("c")));
  b.SetException(std::make_exception_ptr(std::runtime_error("b")));
  a.SetResult(1);
  StepFrames(4);
  ASSERT_TRUE(all.IsCompleted());
  EXPECT_THROW(all.GetResult(), std::runtime_error);

  // The overload for tasks without a value has to carry a failure too, even when another task in
  // the list succeeded.
  YieldTask<> p, q;
  auto plain = YieldTask<>::WhenAll(std::vector<YieldTask<>>{p, q});
  q.SetException(std::make_exception_ptr(std::runtime_error("q")));
  p.SetResult();
  StepFrames(4);
  ASSERT_TRUE(plain.IsCompleted());
  EXPECT_THROW(plain.GetResult(), std::runtime_error);
}

TEST_F(YieldTaskTest, EmptyInputsCompleteAtOnce) {
  EXPECT_TRUE(YieldTask<>::WhenAll(std::vector<YieldTask<>>{}).IsCompleted());
  EXPECT_TRUE(YieldTask<>::WhenAll(std::vector<YieldTask<int>>{}).IsCompleted());
  // With no tasks there is no winner: the untyped form yields an empty task handle and the typed
  // form the default value, 0. No frame is stepped, so neither may wait for one.
  auto any = YieldTask<>::WhenAny(std::vector<YieldTask<>>{});
  EXPECT_TRUE(any.IsCompleted());
  EXPECT_TRUE(any.GetResult().IsEmpty());
  EXPECT_EQ(YieldTask<>::WhenAny(std::vector<YieldTask<int>>{}).GetResult(), 0);
}

TEST_F(YieldTaskTest, WhenAllWaitsForAPausedTokenAndAPausedCombinedTask) {
  YieldTask<int> a;
  auto token = std::make_shared<CoroutineToken>();
  token->SetStates(TokenStates::Paused);
  a.SetToken(token);
  auto all = YieldTask<>::WhenAll(std::vector<YieldTask<int>>{a});
  auto combinedToken = std::make_shared<CoroutineToken>();
  combinedToken->SetStates(TokenStates::Paused);
  all.SetToken(combinedToken);
  // The result is there from now on, but both tokens are paused. They are released one after the
  // other with frames in between, so each is shown to hold back completion by itself.
  a.SetResult(5);
  StepFrames(5);
  EXPECT_FALSE(all.IsCompleted());
  token->SetStates(TokenStates::Running);
  StepFrames(5);
  EXPECT_FALSE(all.IsCompleted());
  combinedToken->SetStates(TokenStates::Running);
  StepFrames(5);
  ASSERT_TRUE(all.IsCompleted());
  EXPECT_EQ(all.GetResult(), std::vector<int>{5});
}

TEST_F(YieldTaskTest, CancellingTheCombinedTaskStopsItsWatchers) {
  YieldTask<int> a;
  auto source = CoroutineTokenSource::Create(*CreateObject("Screen")->transform());
  auto all =
      CoroutineTool::Token(YieldTask<>::WhenAll(std::vector<YieldTask<int>>{a}), source->Token());
  ASSERT_TRUE(a.Coroutine());
  // Cancelling has to end the watcher at once, as its handle is checked with no frame stepped. The
  // result set on a afterwards must then leave the combined task pending.
  source->Cancel();
  EXPECT_TRUE(a.Coroutine()->IsDone());
  a.SetResult(1);
  StepFrames(5);
  EXPECT_FALSE(all.IsCompleted());
}

TEST_F(YieldTaskTest, WhenAnyCompletesOnceWithTheFirstWatcherToCount) {
  YieldTask<> a, b;
  auto any = YieldTask<>::WhenAny(std::vector<YieldTask<>>{a, b});
  // b is completed before a on purpose, with no frame in between, so the winner is decided by the
  // order in which the watchers run and not by the order of completion.
  b.SetResult();
  a.SetResult();
  StepFrames(3);
  ASSERT_TRUE(any.IsCompleted());
  EXPECT_EQ(any.GetResult(), a);  // both finished in one frame: a's watcher ran first
  EXPECT_TRUE(b.Coroutine()->IsDone());
}

TEST_F(YieldTaskTest, TypedWhenAnySkipsFailuresAndFailsWhenEveryTaskFailed) {
  YieldTask<int> a, b;
  auto any = YieldTask<>::WhenAny(std::vector<YieldTask<int>>{a, b});
  // A failure does not settle the race while another task can still succeed, so the combined task
  // stays pending until b delivers 7.
  a.SetException(std::make_exception_ptr(std::runtime_error("a")));
  StepFrames(3);
  EXPECT_FALSE(any.IsCompleted());
  b.SetResult(7);
  StepFrames(3);
  ASSERT_TRUE(any.IsCompleted());
  EXPECT_EQ(any.GetResult(), 7);

  YieldTask<int> c, d;
  auto none = YieldTask<>::WhenAny(std::vector<YieldTask<int>>{c, d});
  // d fails before c, but c stands first in the list, so its runtime_error is the one reported
  // once no task is left that could succeed.
  d.SetException(std::make_exception_ptr(std::logic_error("d")));
  c.SetException(std::make_exception_ptr(std::runtime_error("c")));
  StepFrames(3);
  ASSERT_TRUE(none.IsCompleted());
  EXPECT_THROW(none.GetResult(), std::runtime_error);  // the first failure in list order
}
