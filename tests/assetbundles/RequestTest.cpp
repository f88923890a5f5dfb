// Requests: completion once, late subscribers, abort, isolated handlers, guarded routines, the
// set with a maximum in flight and one request per key.
#include <gtest/gtest.h>

#include <stdexcept>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/RequestTools.h"
#include "engine/testing/EngineFixture.h"

using namespace KilnABManager;

namespace {

// A request that the tests complete by hand. It counts its hooks and notes their order; handlers
// can write to the same list, which shows how hooks and handlers interleave.
class TestRequest : public CustomAsyncOperation<TestRequest> {
 public:
  // An empty text means success, any other text is the error.
  void Finish(const std::string& e) { Completed(e); }
  int completedCalls = 0;
  int abortCalls = 0;
  std::vector<std::string> order;

 protected:
  void OnCompleted() override {
    ++completedCalls;
    order.push_back("OnCompleted");
  }
  void OnAbort() override {
    ++abortCalls;
    order.push_back("OnAbort");
  }
};

// A second request class, needed to ask for a key that is held by a request of another type.
class OtherRequest : public CustomAsyncOperation<OtherRequest> {
 public:
  void Finish() { Completed(""); }
};

class RequestTest : public QuarnEngine::Testing::EngineTest {};

}  // namespace

TEST_F(RequestTest, CompletesOnceAndTheSecondTextOnlyOverwritesTheError) {
  auto r = std::make_shared<TestRequest>();
  // Before completion the error holds a progress text, so a non-empty error means failure only
  // once isDone is true.
  EXPECT_EQ(r->error(), "正在检测中...");
  EXPECT_FALSE(r->isDone());
  EXPECT_TRUE(r->keepWaiting());
  int calls = 0;
  r->AddCompleteEvent([&](const std::shared_ptr<TestRequest>& self) {
    EXPECT_EQ(self, r);
    // Handlers run after the state is set, so they may read the result.
    EXPECT_TRUE(self->isDone());
    ++calls;
  });
  r->Finish("");
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "");
  EXPECT_FLOAT_EQ(r->progress(), 1);
  r->Finish("second");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r->completedCalls, 1);
  EXPECT_EQ(r->error(), "second");
}

TEST_F(RequestTest, LateSubscribersAndRepeatedRegistrations) {
  auto r = std::make_shared<TestRequest>();
  int a = 0;
  // Kept in a variable because removal needs the same action that was registered. Two
  // registrations minus one removal leave one call.
  System::Action<const std::shared_ptr<TestRequest>&> h(
      [&](const std::shared_ptr<TestRequest>&) { ++a; });
  r->AddCompleteEvent(h);
  r->AddCompleteEvent(h);
  r->RemoveCompleteEvent(h);
  int old = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  r->completed_add([&](const std::shared_ptr<TestRequest>&) { ++old; });
  r->Finish("");
  EXPECT_EQ(a, 1);  // one registration left
  EXPECT_EQ(old, 1);
  int late = 0, lateOld = 0;
  r->AddCompleteEvent([&](const std::shared_ptr<TestRequest>&) { ++late; });
  // Subscribing through the old form after completion has no effect, not even at the second
  // Finish, while AddCompleteEvent still calls a late handler once.
  r->completed_add([&](const std::shared_ptr<TestRequest>&) { ++lateOld; });
#pragma GCC diagnostic pop
  r->Finish("again");
  EXPECT_EQ(late, 1);
  EXPECT_EQ(lateOld, 0);
}

TEST_F(RequestTest, AbortCompletesThenCallsOnAbortAndOnADoneRequestOnlyRewritesTheError) {
  auto r = std::make_shared<TestRequest>();
  std::string seen;
  r->AddCompleteEvent([&](const std::shared_ptr<TestRequest>& self) {
    seen = self->error();
    self->order.push_back("handler");
  });
  r->Abort();
  EXPECT_EQ(seen, "request abort!");
  // The error is set before the handlers run, and OnAbort comes last, after OnCompleted and the
  // handlers.
  EXPECT_EQ(r->order, (std::vector<std::string>{"OnCompleted", "handler", "OnAbort"}));

  auto done = std::make_shared<TestRequest>();
  int calls = 0;
  done->AddCompleteEvent([&](const std::shared_ptr<TestRequest>&) { ++calls; });
  done->Finish("");
  // The handler is not called again, yet the success is replaced by the abort text and OnAbort
  // still runs.
  done->Abort();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(done->error(), "request abort!");
  EXPECT_EQ(done->abortCalls, 1);
}

TEST_F(RequestTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  auto r = std::make_shared<TestRequest>();
  int after = 0;
  // Registered first, so that its exception would stop the second handler if the calls were not
  // isolated from each other.
  r->AddCompleteEvent(
      [](const std::shared_ptr<TestRequest>&) { throw std::runtime_error("boom"); });
  r->AddCompleteEvent([&](const std::shared_ptr<TestRequest>&) { ++after; });
  r->Finish("");
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->completedCalls, 1);
  EXPECT_EQ(after, 1);
  ExpectLog("boom");
}

namespace {
// Throws after the given number of frames; with 0 it fails in its very first step. The request is
// taken by value, so the coroutine keeps it alive between steps.
QuarnEngine::Routine Throws(std::shared_ptr<TestRequest>, int frames) {
  for (int i = 0; i < frames; ++i) co_yield nullptr;
  throw std::runtime_error("broken step");
}
// Returns without ever completing its request.
QuarnEngine::Routine EndsEarly(std::shared_ptr<TestRequest>) {
  co_yield nullptr;
}
QuarnEngine::Routine CompletesAfter(std::shared_ptr<TestRequest> r, int frames) {
  for (int i = 0; i < frames; ++i) co_yield nullptr;
  r->Finish("");
}
}  // namespace

TEST_F(RequestTest, AGuardedRoutineThatThrowsOrEndsEarlyCompletesItsRequestWithAnError) {
  auto thrown = std::make_shared<TestRequest>();
  RunRequest(thrown, Throws(thrown, 1));
  // RunRequest runs the routine up to its first yield, so the exception is still ahead.
  EXPECT_FALSE(thrown->isDone());
  StepFrames(2);
  ASSERT_TRUE(thrown->isDone());
  EXPECT_EQ(thrown->error(), "request failed: broken step");

  auto atOnce = std::make_shared<TestRequest>();
  RunRequest(atOnce, Throws(atOnce, 0));
  // No frame was stepped: an exception in the first step completes the request before RunRequest
  // returns.
  EXPECT_EQ(atOnce->error(), "request failed: broken step");

  auto early = std::make_shared<TestRequest>();
  RunRequest(early, EndsEarly(early));
  StepFrames(2);
  EXPECT_EQ(early->error(), "request ended without completing");

  auto fine = std::make_shared<TestRequest>();
  RunRequest(fine, CompletesAfter(fine, 2));
  StepFrames(3);
  EXPECT_EQ(fine->error(), "");
}

TEST_F(RequestTest, SetWithAMaximumClosesForGoodAfterAFailure) {
  // The maximum must be at least 1; zero and negative values are refused in the constructor.
  EXPECT_THROW(ExecuteMultipleAsyncOperation<TestRequest>(0), System::ArgumentException);
  try {
    ExecuteMultipleAsyncOperation<TestRequest> bad(-1);
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "max_concurrent_execution_count 必须大于0!");
  }
  ExecuteMultipleAsyncOperation<TestRequest> set(1);
  EXPECT_TRUE(set.CanAdd());
  auto a = std::make_shared<TestRequest>();
  set.Add(a);
  EXPECT_FALSE(set.CanAdd());
  // Finishing frees the only slot at once, without a frame.
  a->Finish("");
  EXPECT_TRUE(set.CanAdd());
  auto b = std::make_shared<TestRequest>();
  set.Add(b);
  b->Finish("bad");
  // Nothing is in flight, yet the set stays closed because b failed.
  EXPECT_FALSE(set.CanAdd());
  EXPECT_TRUE(set.IsDone());
  // Each failure adds its text and a line break; the successful request adds nothing.
  EXPECT_EQ(set.Error(), "bad\n");
  EXPECT_FALSE(set.CanAdd());
}

namespace {
// Counts in made how often the factory really runs. Joining a running request leaves the count as
// it was.
std::shared_ptr<TestRequest> StartTest(const std::string& key, int* made) {
  return AssetBundleManager::ExecuteOnlyOnceAtATime<TestRequest>(key, [made] {
    ++*made;
    return std::make_shared<TestRequest>();
  });
}
}  // namespace

TEST_F(RequestTest, OncePerKeyJoinsRunningRequestsAndKeepsANewerOne) {
  int made = 0;
  auto first = StartTest("k", &made);
  EXPECT_EQ(StartTest("k", &made), first);
  EXPECT_EQ(made, 1);
  // A running request of another class under the key gives nothing.
  EXPECT_EQ(AssetBundleManager::ExecuteOnlyOnceAtATime<OtherRequest>(
                "k", [] { return std::make_shared<OtherRequest>(); }),
            nullptr);

  // Completed but its waiting routine has not resumed yet: a call makes a new request, and the
  // old routine's removal must not take the new one out.
  first->Finish("");
  auto second = StartTest("k", &made);
  EXPECT_NE(second, first);
  // Lets the first request's routine resume and try its removal; the key must still lead to the
  // second request.
  StepFrames(2);
  EXPECT_EQ(AssetBundleManager::RunningRequest("k"), second);
  EXPECT_EQ(StartTest("k", &made), second);
  EXPECT_EQ(made, 2);
  second->Finish("");
  // With no newer request in its place, the finished one is removed and the key is free again.
  StepFrames(2);
  EXPECT_EQ(AssetBundleManager::RunningRequest("k"), nullptr);
}

TEST_F(RequestTest, StarterGivesNoHandleForAnEmptyRoutine) {
  EXPECT_EQ(CoroutineStarter::Start(QuarnEngine::Routine()), nullptr);
  int called = 0;
  TimerManager::DelayInvoke([&] { ++called; }, 1.0f);
  // 30 frames of 0.02 s make 0.6 s, short of the 1 s delay; the next 30 reach 1.2 s, and the call
  // happens exactly once.
  StepFrames(30, 0.02f);
  EXPECT_EQ(called, 0);
  StepFrames(30, 0.02f);
  EXPECT_EQ(called, 1);
}
