// The handler list shared by every multicast event: order, removal of the most recent equal
// handler, sends over the list as it was, both throwing policies, and changes and sends from
// several threads at once.
#include "engine/system/HandlerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/Delegate.h"

namespace {

using Log = std::vector<std::string>;

struct Recorder {
  Log* log = nullptr;
  std::string name;
  void On(int v) { log->push_back(name + std::to_string(v)); }
};

TEST(HandlerListTest, OrderRemovalAndSendsOverTheListAsItWas) {
  Log log;
  Recorder a{&log, "a"}, b{&log, "b"};
  System::HandlerList<System::Action<int>> list;
  const System::Action<int> ha(&a, &Recorder::On), hb(&b, &Recorder::On);
  list.Add(ha);
  list.Add(hb);
  list.Add(ha);
  EXPECT_EQ(list.Count(), 3u);
  list.Invoke(1);
  EXPECT_EQ(log, (Log{"a1", "b1", "a1"}));

  // Remove takes out the most recent equal handler only.
  EXPECT_TRUE(list.Remove(ha));
  log.clear();
  list.Invoke(2);
  EXPECT_EQ(log, (Log{"a2", "b2"}));
  EXPECT_FALSE(list.Remove(System::Action<int>([](int) {})));

  // Changes made during a send apply from the next send; a copy keeps its own list.
  System::HandlerList<System::Action<int>> copy = list;
  log.clear();
  list.Add(System::Action<int>([&](int v) {
    list.Remove(hb);
    list.Add(ha);
    log.push_back("c" + std::to_string(v));
  }));
  list.Invoke(3);
  EXPECT_EQ(log, (Log{"a3", "b3", "c3"}));
  log.clear();
  list.Invoke(4);
  EXPECT_EQ(log, (Log{"a4", "c4", "a4"}));
  log.clear();
  copy.Invoke(5);
  EXPECT_EQ(log, (Log{"a5", "b5"}));
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(copy.Count(), 2u);
}

struct SwallowThrows {
  static inline int swallowed = 0;
  template <class H, class... A>
  static void Call(const H& handler, A&... args) {
    try {
      handler(args...);
    } catch (const std::exception&) {
      ++swallowed;
    }
  }
};

TEST(HandlerListTest, ThrowingHandlersStopTheSendOrAreReportedByPolicy) {
  SwallowThrows::swallowed = 0;  // the count outlives a run of the test
  int after = 0;
  const System::Action<> thrower([] { throw std::runtime_error("boom"); });
  const System::Action<> counter([&] { ++after; });

  System::HandlerList<System::Action<>> stopping;
  stopping.Add(thrower);
  stopping.Add(counter);
  EXPECT_THROW(stopping.Invoke(), std::runtime_error);
  EXPECT_EQ(after, 0) << "the handlers after the throwing one are not called";
  EXPECT_EQ(stopping.Count(), 2u) << "the list is left as it was";

  System::HandlerList<System::Action<>, System::SingleThread, SwallowThrows> going;
  going.Add(thrower);
  going.Add(counter);
  EXPECT_NO_THROW(going.Invoke());
  EXPECT_EQ(after, 1);
  EXPECT_EQ(SwallowThrows::swallowed, 1);
}

// Four threads add and remove while a fifth sends; nothing is lost and every send sees a whole
// list. Run under ThreadSanitizer by scripts/tsan.
TEST(HandlerListTest, AnyThreadListTakesChangesAndSendsFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 400;
  System::HandlerList<System::Action<int>, System::AnyThread> list;
  std::vector<std::vector<std::atomic<int>>> calls(kThreads);
  for (auto& c : calls) c = std::vector<std::atomic<int>>(kPerThread);
  std::vector<std::vector<System::Action<int>>> handlers(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPerThread; ++i) {
      auto* slot = &calls[t][i];
      handlers[t].emplace_back([slot](int) { slot->fetch_add(1, std::memory_order_relaxed); });
    }
  }
  std::atomic<bool> go{false};
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        list.Add(handlers[t][i]);
        if (i % 2 == 1) {
          EXPECT_TRUE(list.Remove(handlers[t][i]));
        }
      }
      running.fetch_sub(1);
    });
  }
  std::thread sender([&] {
    while (!go.load()) std::this_thread::yield();
    while (running.load() > 0) list.Invoke(0);
  });
  go.store(true);
  for (auto& th : threads) th.join();
  sender.join();

  EXPECT_EQ(list.Count(), static_cast<size_t>(kThreads * kPerThread / 2));
  for (auto& c : calls) {
    for (auto& n : c) n.store(0);
  }
  list.Invoke(0);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(calls[t][i].load(), i % 2 == 0 ? 1 : 0);
  }
}

}  // namespace
