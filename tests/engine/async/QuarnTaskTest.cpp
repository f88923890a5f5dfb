// The async-task library under the test harness: delays and frames resume at the right frame,
// cancellation never resumes and frees frames, predicates, operations, combinators, faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Sets a flag when destroyed: shows that a coroutine frame (and its locals) was freed.
struct FrameProbe {
  // The probe keeps only the pointer, so the flag it names must still exist when the coroutine
  // frame goes away.
  explicit FrameProbe(bool* freed) : freed_(freed) {}
  ~FrameProbe() { *freed_ = true; }
  bool* freed_;
};

class QuarnTaskTest : public Testing::EngineTest {
 protected:
  int Frame() const { return Time::frameCount(); }
  std::vector<std::string> log;
};

// The body up to the first co_await runs inside the call itself, so the first frame number is
// recorded before the caller has the task. The vector is reached by pointer and must outlive the
// task.
QuarnTask<> DelayThenNextFrame(std::vector<int>* frames) {
  frames->push_back(Time::frameCount());
  co_await Async::Delay(200);
  frames->push_back(Time::frameCount());
  co_await Async::NextFrame();
  frames->push_back(Time::frameCount());
}

TEST_F(QuarnTaskTest, DelayOf200MsThenNextFrameResumeAtTheRightFrames) {
  std::vector<int> frames;
  const int start = Frame();
  QuarnTask<> task = DelayThenNextFrame(&frames);
  ASSERT_EQ(frames.size(), 1u);  // ran synchronously up to the first wait
  // Eleven frames of 1/60 s come to about 183 ms, still short of the delay; the next single step
  // reaches 200 ms.
  StepFrames(11);
  EXPECT_EQ(frames.size(), 1u);
  StepFrame();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], start + 12);  // 12 frames of 1/60 s make 200 ms
  EXPECT_FALSE(task.IsCompleted());
  StepFrame();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2], start + 13);
  EXPECT_TRUE(task.IsCompletedSuccessfully());
}

// The probe is a local of the coroutine, so it is destroyed with the frame even when the body
// never gets past the delay. The resumed flag is set only if the delay runs out.
QuarnTask<> Cancellable(CancellationToken token, bool* resumed, bool* freed) {
  FrameProbe probe(freed);
  co_await Async::Delay(200, false, AsyncTiming::Update, token);
  *resumed = true;
}

TEST_F(QuarnTaskTest, ACanceledTaskNeverResumesAndItsFrameIsFreed) {
  CancellationTokenSource source;
  bool resumed = false;
  bool freed = false;
  QuarnTask<> task = Cancellable(source.Token(), &resumed, &freed);
  // Five frames are about 83 ms, so the delay is still pending when the token is canceled. The 30
  // frames after that add 500 ms, enough for a delay that was still alive to show itself.
  StepFrames(5);
  source.Cancel();
  StepFrames(30);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(freed);
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_THROW(task.GetResult(), System::OperationCanceledException);
}

QuarnTask<int> Child(CancellationToken token) {
  co_await Async::NextFrame(token);
  co_return 7;
}

// The token goes to the child only. The parent has no cancellation check of its own, so what stops
// it must come through the awaited task.
QuarnTask<> Parent(CancellationToken token, bool* resumed, bool* freed) {
  FrameProbe probe(freed);
  const int v = co_await Child(token);
  (void)v;
  *resumed = true;
}

TEST_F(QuarnTaskTest, CancellingAnAwaitedTaskCancelsItsAwaiterToo) {
  CancellationTokenSource source;
  bool resumed = false;
  bool freed = false;
  QuarnTask<> parent = Parent(source.Token(), &resumed, &freed);
  // No frame has been stepped yet, so the child is still suspended in NextFrame and has not
  // produced its 7.
  source.Cancel();
  StepFrames(3);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(freed);
  EXPECT_TRUE(parent.IsCanceled());
}

TEST_F(QuarnTaskTest, TokenBoundToAnObjectCancelsWhenItIsDestroyed) {
  auto go = CreateObject("Screen");
  bool resumed = false;
  bool freed = false;
  CancellationToken token = GetCancellationTokenOnDestroy(go->transform());
  // Asking twice for the same object gives equal tokens, so separate callers watch one and the
  // same cancellation.
  EXPECT_EQ(token, GetCancellationTokenOnDestroy(go->transform()));
  int callbacks = 0;
  token.Register([&] { ++callbacks; });
  Cancellable(token, &resumed, &freed).Forget();  // nobody keeps the handle
  StepFrames(2);
  // Two frames are about 33 ms into the 200 ms delay. The 20 frames that follow would take it past
  // its end, so an unset flag means that it was canceled and not merely still waiting.
  Object::Destroy(go);
  StepFrames(20);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(freed);
  EXPECT_EQ(callbacks, 1);
  // A token asked for after the destruction comes back already canceled, so work started too late
  // does not wait for an event that has passed.
  EXPECT_TRUE(GetCancellationTokenOnDestroy(go).IsCancellationRequested());
}

QuarnTask<> Timed(bool ignoreTimeScale, bool* done) {
  co_await Async::Delay(100, ignoreTimeScale);
  *done = true;
}

TEST_F(QuarnTaskTest, ScaledDelayHoldsAtTimeScaleZeroAndUnscaledDoesNot) {
  bool scaled = false;
  bool unscaled = false;
  Timed(false, &scaled).Forget();
  Timed(true, &unscaled).Forget();
  // Both delays are already running when the scale changes: scaled time is added up frame by
  // frame, not fixed as an end time at the start.
  Time::SetTimeScale(0.0f);
  StepFrames(10);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(unscaled);
  Time::SetTimeScale(1.0f);
  // The 100 ms delay gained nothing during the ten frames at scale zero, so it needs its full six
  // frames of 1/60 s now.
  StepFrames(6);
  EXPECT_TRUE(scaled);
}

QuarnTask<int> CountUntil(int* value, int* frames) {
  // Named first: GCC 12 destroys a temporary lambda inside a co_await expression twice.
  auto reachedThree = [value] { return *value >= 3; };
  co_await Async::WaitUntil(reachedThree);
  *frames = Time::frameCount();
  co_return *value;
}

TEST_F(QuarnTaskTest, WaitUntilIsPolledOncePerFrameAndSkipsWaitingWhenTrue) {
  int value = 0;
  int resumedAt = -1;
  QuarnTask<int> task = CountUntil(&value, &resumedAt);
  const int start = Frame();
  // The value grows after each step, so the first three polls see 0, 1 and 2. It becomes 3 only
  // after the third frame, and the fourth poll lets the task go on, hence start + 4.
  for (int i = 0; i < 3; ++i) {
    StepFrame();
    ++value;
  }
  EXPECT_FALSE(task.IsCompleted());
  StepFrame();
  EXPECT_EQ(task.GetResult(), 3);
  EXPECT_EQ(resumedAt, start + 4);

  int ready = 5;
  int at = -1;
  // With 5 the predicate holds at once, so the coroutine runs to its end inside this call and
  // records the current frame.
  QuarnTask<int> immediate = CountUntil(&ready, &at);
  EXPECT_TRUE(immediate.IsCompletedSuccessfully());
  EXPECT_EQ(at, Frame());
}

// Waiting one frame first puts the throw after the call has returned, so callers can await, forget
// or drop the task before it fails.
QuarnTask<> Thrower() {
  co_await Async::NextFrame();
  throw std::runtime_error("task failed on purpose");
}

// The fault is thrown again at the co_await, where an ordinary catch takes it. This task then ends
// successfully, with the message as its result.
QuarnTask<std::string> Catcher() {
  try {
    co_await Thrower();
  } catch (const std::exception& e) {
    co_return std::string(e.what());
  }
  co_return std::string("no error");
}

TEST_F(QuarnTaskTest, FaultsReachTheAwaiterAndForgottenFaultsAreLogged) {
  QuarnTask<std::string> caught = Catcher();
  StepFrame();
  EXPECT_EQ(caught.GetResult(), "task failed on purpose");
  EXPECT_FALSE(HasLog(LogType::Exception, "task failed on purpose"));

  // This must come after the check that nothing was logged, because both look for the same text.
  Thrower().Forget();
  StepFrame();
  EXPECT_TRUE(HasLog(LogType::Exception, "task failed on purpose"));
}

TEST_F(QuarnTaskTest, AnUnobservedFaultIsLoggedWhenTheTaskIsReleased) {
  { QuarnTask<> dropped = Thrower(); }
  // The handle is gone by now, but the coroutine is still scheduled. It throws during this frame,
  // and with no one to receive the fault it goes to the log.
  StepFrame();
  EXPECT_TRUE(HasLog(LogType::Exception, "task failed on purpose"));
}

QuarnTask<int> After(int frames, int value) {
  co_await Async::DelayFrame(frames);
  co_return value;
}

TEST_F(QuarnTaskTest, WhenAllAndWhenAny) {
  QuarnTask<std::vector<int>> all =
      Async::WhenAll(std::vector<QuarnTask<int>>{After(3, 1), After(1, 2), After(2, 3)});
  // WhenAny gives the index of the first task to finish, not its value. All three values are 0, so
  // the expected 1 can only be the position of After(1, 0).
  QuarnTask<int> any = Async::WhenAny(After(3, 0), After(1, 0), After(2, 0));
  StepFrame();
  EXPECT_EQ(any.GetResult(), 1);
  EXPECT_FALSE(all.IsCompleted());
  StepFrames(2);
  // The tasks finish in the order 2, 3, 1, yet the results stand in argument order.
  EXPECT_EQ(all.GetResult(), (std::vector<int>{1, 2, 3}));
}

TEST_F(QuarnTaskTest, CompletionSourceResumesItsAwaiters) {
  QuarnTaskCompletionSource<int> source;
  // Everything comes in as a parameter, which the coroutine frame keeps for itself; captures would
  // stay in the lambda object.
  auto wait = [](QuarnTask<int> t, int* out) -> QuarnTask<> { *out = co_await t; };
  int got = 0;
  int alsoGot = 0;
  QuarnTask<> waiting = wait(source.Task(), &got);
  QuarnTask<> second = wait(source.Task(), &alsoGot);  // two awaiters of one task
  EXPECT_FALSE(waiting.IsCompleted());
  // Both awaiters run on inside this call, with no frame stepped. The first result settles the
  // source, so the later 43 is refused and changes nothing.
  EXPECT_TRUE(source.TrySetResult(42));
  EXPECT_FALSE(source.TrySetResult(43));
  EXPECT_EQ(got, 42);
  EXPECT_EQ(alsoGot, 42);
  EXPECT_TRUE(waiting.IsCompletedSuccessfully());
  EXPECT_TRUE(second.IsCompletedSuccessfully());

  QuarnTaskCompletionSource<> canceled;
  bool resumed = false;
  auto after = [](QuarnTask<> t, bool* flag) -> QuarnTask<> {
    co_await t;
    *flag = true;
  };
  QuarnTask<> waiter = after(canceled.Task(), &resumed);
  EXPECT_TRUE(canceled.TrySetCanceled());
  StepFrame();
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(waiter.IsCanceled());
}

QuarnTask<> EndOfFrameOrder(std::vector<std::string>* order) {
  order->push_back("start");
  co_await Async::WaitForEndOfFrame();
  order->push_back("end of frame " + std::to_string(Time::frameCount()));
  co_await Async::Yield();
  order->push_back("update " + std::to_string(Time::frameCount()));
}

TEST_F(QuarnTaskTest, EndOfFrameAndYieldTimings) {
  std::vector<std::string> order;
  const int start = Frame();
  EndOfFrameOrder(&order).Forget();
  // One step reaches the end of frame start + 1. Yield, called from there, waits for the update of
  // the following frame, so only two entries exist yet.
  StepFrame();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[1], "end of frame " + std::to_string(start + 1));
  StepFrame();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[2], "update " + std::to_string(start + 2));
}

// The path is a reference, here to a temporary that ends with the calling statement, so the body
// may read it only before its first wait.
QuarnTask<std::string> LoadText(const std::string& path) {
  Ref<Object> asset = co_await Resources::LoadAsync<TextAsset>(path);
  auto text = RefCast<TextAsset>(asset);
  co_return text ? text->text() : std::string("<none>");
}

TEST_F(QuarnTaskTest, AwaitingAnAssetLoadGivesTheAsset) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(TempDir()) / "content" / "Resources");
  // The unnamed stream closes at the end of the statement, so the text is on disk before the load
  // begins.
  std::ofstream(fs::path(TempDir()) / "content" / "Resources" / "hello.txt") << "hi there";
  Resources::SetContentRoot((fs::path(TempDir()) / "content").string());
  QuarnTask<std::string> task = LoadText("hello");
  QuarnTask<std::string> missing = LoadText("nothing/here");
  StepFrames(2);
  EXPECT_EQ(task.GetResult(), "hi there");
  EXPECT_EQ(missing.GetResult(), "<none>");
}

TEST_F(QuarnTaskTest, EngineResetCancelsPendingTasksAndFreesTheirFrames) {
  CancellationTokenSource never;
  bool resumed = false;
  bool freed = false;
  Cancellable(never.Token(), &resumed, &freed).Forget();
  EXPECT_EQ(Detail::AsyncScheduler::PendingCount(), 1u);
  // The token is never canceled, so only the reset can end this delay. The frame is freed inside
  // the call, without another step.
  Engine::Reset();
  EXPECT_TRUE(freed);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(Detail::AsyncScheduler::PendingCount(), 0u);
}

TEST_F(QuarnTaskTest, NullPredicateFailsTheTask) {
  auto waitNull = []() -> QuarnTask<> { co_await Async::WaitUntil(nullptr); };
  // The call itself does not throw: the exception is raised in the coroutine body, kept in the
  // task and thrown again by GetResult.
  QuarnTask<> t = waitNull();
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.GetResult(), System::ArgumentNullException);
}

}  // namespace
}  // namespace QuarnEngine
