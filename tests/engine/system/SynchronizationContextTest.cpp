// Main-thread context: posting from other threads, draining in order, work posted during a
// drain waiting for the next one, exceptions not stopping a drain, thread identity.
#include "engine/system/SynchronizationContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using System::Threading::SynchronizationContext;

// These tests drive the one main context: work is queued with Post or PostOrRun and runs when the
// main thread calls RunPending. SetUp makes the running thread the main one, and because SetMain
// also drops queued work, a test starts with an empty queue. TearDown removes the exception
// handler, since the one set here captures a test's locals by reference.
class SynchronizationContextTest : public ::testing::Test {
 protected:
  void SetUp() override { SynchronizationContext::SetMain(); }
  void TearDown() override { SynchronizationContext::Main().SetExceptionHandler(nullptr); }
};

TEST_F(SynchronizationContextTest, WorkPostedFromOtherThreadsRunsOnMainWhenDrained) {
  std::vector<int> order;
  std::atomic<bool> ranOnMain{true};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &order, &ranOnMain] {
      EXPECT_FALSE(SynchronizationContext::Main().IsCurrent());
      EXPECT_EQ(SynchronizationContext::Current(), nullptr);
      for (int i = 0; i < 100; ++i)
        SynchronizationContext::Main().Post([t, i, &order, &ranOnMain] {
          if (!SynchronizationContext::IsMainThread()) ranOnMain = false;
          // The vector needs no lock: the push happens inside drained work, on the one thread that
          // calls RunPending, not on the posting threads.
          order.push_back(t * 1000 + i);
        });
    });
  // With all posters joined, the count below is exactly 4 * 100 = 400.
  for (auto& thread : threads) thread.join();

  EXPECT_TRUE(order.empty());  // nothing runs before the drain
  EXPECT_EQ(SynchronizationContext::Main().PendingCount(), 400u);
  EXPECT_EQ(SynchronizationContext::RunPending(), 400u);
  EXPECT_TRUE(ranOnMain);
  ASSERT_EQ(order.size(), 400u);
  // Each thread's items keep their post order.
  for (int t = 0; t < 4; ++t) {
    // A value packs thread and index, so 2005 is item 5 of thread 2. Threads may interleave, so
    // order is checked per thread; -1 lets item 0 pass.
    int last = -1;
    for (int value : order)
      if (value / 1000 == t) {
        EXPECT_GT(value % 1000, last);
        last = value % 1000;
      }
  }
  EXPECT_TRUE(SynchronizationContext::Main().IsCurrent());
  EXPECT_EQ(SynchronizationContext::Current(), &SynchronizationContext::Main());
}

TEST_F(SynchronizationContextTest, WorkPostedDuringDrainWaitsForNextDrain) {
  int runs = 0;
  // Held in a named std::function so that the lambda can post itself again. A drain that ran until
  // the queue was empty would never return here.
  std::function<void()> again = [&] {
    ++runs;
    SynchronizationContext::Main().Post(again);
  };
  SynchronizationContext::Main().Post(again);
  EXPECT_EQ(SynchronizationContext::RunPending(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(SynchronizationContext::RunPending(), 1u);
  EXPECT_EQ(runs, 2);
  // The second drain left one more item queued; Clear removes it, so the next drain finds none.
  SynchronizationContext::Main().Clear();
  EXPECT_EQ(SynchronizationContext::RunPending(), 0u);
}

TEST_F(SynchronizationContextTest, ThrowingWorkIsReportedAndTheRestRuns) {
  std::vector<std::string> errors;
  SynchronizationContext::Main().SetExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      errors.push_back(ex.what());
    }
  });
  int after = 0;
  SynchronizationContext::Main().Post([] { throw std::runtime_error("boom"); });
  SynchronizationContext::Main().Post([&] { ++after; });
  // The throwing item counts as run, hence 2.
  EXPECT_EQ(SynchronizationContext::RunPending(), 2u);
  EXPECT_EQ(errors, std::vector<std::string>{"boom"});
  EXPECT_EQ(after, 1);
}

TEST_F(SynchronizationContextTest, SetMainDropsLeftoversAndMovesTheMainThread) {
  int ran = 0;
  SynchronizationContext::Main().Post([&] { ++ran; });
  SynchronizationContext::SetMain();
  EXPECT_EQ(SynchronizationContext::RunPending(), 0u);
  EXPECT_EQ(ran, 0);

  std::thread other([] {
    SynchronizationContext::SetMain();
    EXPECT_TRUE(SynchronizationContext::IsMainThread());
  });
  // The main role stays with the finished thread after the join, so this thread has to claim it
  // back with SetMain.
  other.join();
  EXPECT_FALSE(SynchronizationContext::IsMainThread());
  SynchronizationContext::SetMain();
  EXPECT_EQ(System::Threading::MainThreadId(), std::this_thread::get_id());
}

TEST_F(SynchronizationContextTest, PostOrRunRunsInlineOnTheOwner) {
  int ran = 0;
  SynchronizationContext::Main().PostOrRun([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  std::thread([&] { SynchronizationContext::Main().PostOrRun([&] { ++ran; }); }).join();
  // The thread is already joined, so ran stays at 1 because the work was queued, not because it is
  // late.
  EXPECT_EQ(ran, 1);
  SynchronizationContext::RunPending();
  EXPECT_EQ(ran, 2);
}
