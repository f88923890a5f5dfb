// Task.Run on the thread pool: results, exceptions, polling, waiting, completion posted back
// to the main thread.
#include "engine/system/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/system/SynchronizationContext.h"

using System::Threading::Tasks::Task;

// A callable given to Task<>::Run executes on another thread, while the caller polls IsCompleted
// or blocks in Wait or Result, both of which rethrow what the callable threw. Work meant for the
// main thread goes through SynchronizationContext and still needs a RunPending there.
TEST(Task, RunReturnsResultFromAnotherThread) {
  auto caller = std::this_thread::get_id();
  Task<std::thread::id> task = Task<>::Run([] { return std::this_thread::get_id(); });
  // Result blocks until the callable has finished, so the state checks after it need no extra
  // waiting.
  EXPECT_NE(task.Result(), caller);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_FALSE(task.IsFaulted());
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Exception(), nullptr);

  auto text = Task<>::Run([] { return std::string("done"); });
  auto copy = text;
  EXPECT_EQ(copy.Result(), "done");
}

TEST(Task, ExceptionIsKeptAndRethrown) {
  // The explicit int return type matters: a lambda that only throws would deduce void.
  auto task = Task<>::Run([]() -> int { throw System::FormatException("bad number"); });
  EXPECT_THROW(task.Wait(), System::FormatException);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.IsFaulted());
  ASSERT_NE(task.Exception(), nullptr);
  // Wait has already thrown this exception once; Result must throw it again.
  try {
    (void)task.Result();
    FAIL() << "Result() must rethrow";
  } catch (const System::FormatException& e) {
    EXPECT_EQ(e.Message(), "bad number");
  }

  auto voidTask = Task<>::Run([] { throw std::runtime_error("void"); });
  EXPECT_THROW(voidTask.Wait(), std::runtime_error);
}

TEST(Task, PolledUntilDoneWithoutBlocking) {
  // The flag holds the callable open, so the unfinished checks don't depend on timing. The task
  // uses it by reference and must end before it goes out of scope.
  std::atomic<bool> release{false};
  auto task = Task<>::Run([&] {
    while (!release) std::this_thread::yield();
    return 7;
  });
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_FALSE(task.Wait(std::chrono::milliseconds(1)));
  release = true;
  task.Wait();
  EXPECT_EQ(task.Result(), 7);
}

TEST(Task, CompletionReachesTheMainThreadThroughTheContext) {
  using System::Threading::SynchronizationContext;
  SynchronizationContext::SetMain();
  int seen = 0;
  auto task = Task<>::Run([&] { SynchronizationContext::Main().Post([&] { seen = 42; }); });
  task.Wait();
  // Wait guarantees that the Post has happened, not that the posted work has run.
  EXPECT_EQ(seen, 0);
  SynchronizationContext::RunPending();
  EXPECT_EQ(seen, 42);
}

TEST(Task, ReadyMadeAndEmptyTasks) {
  auto ready = Task<>::FromResult(3);
  EXPECT_TRUE(ready.IsCompleted());
  EXPECT_EQ(ready.Result(), 3);
  EXPECT_TRUE(Task<>::CompletedTask().IsCompletedSuccessfully());
  auto failed = Task<int>::FromException(std::make_exception_ptr(System::TimeoutException()));
  EXPECT_TRUE(failed.IsFaulted());
  EXPECT_THROW((void)failed.Result(), System::TimeoutException);
  Task<int> none;
  EXPECT_FALSE(none.IsValid());
  // A default-constructed task has no state to report, so even polling throws instead of returning
  // false.
  EXPECT_THROW((void)none.IsCompleted(), System::InvalidOperationException);
}
