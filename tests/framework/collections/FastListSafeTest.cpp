// Tests of FastListSafe: concurrent adds, re-entrant use from add handlers and sequences,
// errors inside the lock, and Reverse/Sort taking the lock before reading Count.
#include "framework/collections/FastListSafe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <forward_list>
#include <set>
#include <thread>
#include <vector>

#include "CollectionTestSupport.h"

using namespace TansyFrameWork;
using namespace CollectionTests;

TEST(FastListSafe, TwoThreadsAddingAThousandEachGiveTwoThousand) {
  FastListSafe<int> list;
  std::atomic<int> notified{0};
  list.Register([&](int) { ++notified; });
  std::atomic<bool> go{false};
  auto worker = [&](int base) {
    while (!go.load()) {
    }
    for (int i = 0; i < 1000; ++i) list.Add(base + i);
  };
  std::thread a(worker, 0), b(worker, 1000);
  go = true;
  a.join();
  b.join();
  EXPECT_EQ(list.Count(), 2000);
  EXPECT_EQ(notified.load(), 2000);
  auto all = list.ToArray();
  std::set<int> present(all.begin(), all.end());
  EXPECT_EQ(present.size(), 2000u);
}

TEST(FastListSafe, AddHandlerMayAddToTheSameListOnTheSameThread) {
  FastListSafe<int> list;
  std::vector<int> seen;
  list.Register([&](int v) {
    seen.push_back(v);
    if (v < 3) list.Add(v + 1);
  });
  list.Add(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
}

TEST(FastListSafe, AddRangeOfASequenceReentersTheLock) {
  FastListSafe<int> list;
  std::forward_list<int> source{4, 5, 6};
  list.AddRange(source);
  EXPECT_EQ(Items(list), (std::vector<int>{4, 5, 6}));
}

TEST(FastListSafe, FailureInsideTheLockLeavesItFree) {
  FastListSafe<int> list;
  for (int i = 0; i < 4; ++i) list.Add(i);
  ExpectArgumentError([&] { list.RemoveRange(2, 5); }, "Argument_InvalidOffLen");
  std::thread other([&] { list.Add(9); });
  other.join();
  EXPECT_EQ(list.Count(), 5);
}

TEST(FastListSafe, WorksThroughTheBaseListType) {
  std::unique_ptr<FastList<int>> list = std::make_unique<FastListSafe<int>>();
  list->Add(3);
  list->Add(1);
  list->Add(2);
  list->Sort();
  EXPECT_EQ(Items(*list), (std::vector<int>{1, 2, 3}));
  list->Reverse();
  EXPECT_EQ(Items(*list), (std::vector<int>{3, 2, 1}));
  list->RemoveAt(0);
  EXPECT_EQ(Items(*list), (std::vector<int>{1, 2}));
  EXPECT_FALSE(list->IsSynchronized());
}

TEST(FastListSafe, ReverseAndSortWhileAnotherThreadRemovesNeverFail) {
  // With the count read under the lock, a concurrent removal cannot make the range check fail.
  FastListSafe<int> list;
  for (int i = 0; i < 4000; ++i) list.Add(i);
  std::atomic<bool> done{false};
  std::thread remover([&] {
    while (list.Count() > 0) list.RemoveAt(list.Count() - 1);
    done = true;
  });
  int failures = 0;
  while (!done.load()) {
    try {
      list.Reverse();
      list.Sort();
    } catch (const System::ArgumentException&) {
      ++failures;
    }
    // Each pass takes the lock twice and at once again; without a pause the remover can wait
    // for it through thousands of passes (slow sanitizer builds never end).
    std::this_thread::yield();
  }
  remover.join();
  EXPECT_EQ(failures, 0);
}
