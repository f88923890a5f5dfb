// Tests of the bindable multimap: pooled lists for new keys, announcements on add and remove
// (remove announces before it removes), silent key removal and clearing, IsNullOrEmpty.
#include "framework/core/TableKit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using namespace TansyFrameWork;

namespace {

// The base class leaves storage to the derived class. Table must return the same map by reference
// on each call, or added items would be lost.
struct Kit : TableKit<std::string, int> {
  Map map;
  int disposed = 0;
  Map& Table() override { return map; }
  void OnDispose() override { ++disposed; }
};

struct Seen {
  std::vector<std::pair<std::string, std::vector<int>>> calls;
  // Copies the list's contents at the moment of the call. The handler receives a shared list that
  // goes on changing, so keeping the pointer would make both records show the final state.
  void On(std::pair<std::string, Kit::List> p) { calls.emplace_back(p.first, *p.second); }
};

}  // namespace

// The second add reuses the key's list and announces all of it, {1, 2}, not just the new item.
// Count gives the number of keys, hence 1 for two items.
TEST(TableKit, AddAnnouncesTheKeyWithItsGrowingList) {
  Kit kit;
  Seen seen;
  kit.Register({&seen, &Seen::On});
  kit.Add("k", 1);
  kit.Add("k", 2);
  ASSERT_EQ(seen.calls.size(), 2u);
  EXPECT_EQ(seen.calls[0].second, (std::vector<int>{1}));
  EXPECT_EQ(seen.calls[1].second, (std::vector<int>{1, 2}));
  EXPECT_EQ(*kit["k"], (std::vector<int>{1, 2}));
  EXPECT_EQ(kit.Count(), 1);
}

TEST(TableKit, RemoveAnnouncesFirstThenRemoves) {
  Kit kit;
  kit.Add("k", 1);
  kit.Add("k", 2);
  Seen seen;
  kit.Register({&seen, &Seen::On});
  // Removing a value the list does not hold returns false but is still announced, because the
  // announcement comes before the search. This is the first of the two calls counted below.
  EXPECT_FALSE(kit.Remove("k", 3));
  EXPECT_TRUE(kit.Remove("k", 1));
  ASSERT_EQ(seen.calls.size(), 2u);
  EXPECT_EQ(seen.calls[0].second, (std::vector<int>{1, 2}));
  EXPECT_EQ(seen.calls[1].second, (std::vector<int>{1, 2}));  // the item was still there
  EXPECT_EQ(*kit["k"], (std::vector<int>{2}));
  // Without the key there is no list to announce, so the count of calls stays at two.
  EXPECT_FALSE(kit.Remove("absent", 1));
  EXPECT_EQ(seen.calls.size(), 2u);
}

// Because the announcement precedes the removal, an exception from a handler leaves the table
// unchanged and reaches the caller.
TEST(TableKit, FailingHandlerOnRemoveLeavesTheItem) {
  Kit kit;
  kit.Add("k", 1);
  kit.Register([](std::pair<std::string, Kit::List>) { throw std::runtime_error("no"); });
  EXPECT_THROW(kit.Remove("k", 1), std::runtime_error);
  EXPECT_EQ(*kit["k"], (std::vector<int>{1}));
}

TEST(TableKit, IsNullOrEmptyAndTheSilentOperations) {
  Kit kit;
  // An absent key gives false: the question is whether an existing key has a null or empty list.
  // After the last item is removed the key stays, so the answer becomes true.
  EXPECT_FALSE(kit.IsNullOrEmpty("k"));
  kit.Add("k", 1);
  EXPECT_FALSE(kit.IsNullOrEmpty("k"));
  kit.Remove("k", 1);
  EXPECT_TRUE(kit.IsNullOrEmpty("k"));
  EXPECT_TRUE(kit.ContainsKey("k"));
  int calls = 0;
  // Registered after the first add and remove, so the count of zero covers Set, the failed Add,
  // removal of a whole key and Clear.
  kit.Register([&](std::pair<std::string, Kit::List>) { ++calls; });
  kit.Set("n", nullptr);
  EXPECT_TRUE(kit.IsNullOrEmpty("n"));
  // A key set to null is not given a new list by Add; it throws instead.
  EXPECT_THROW(kit.Add("n", 1), System::NullReferenceException);
  EXPECT_TRUE(kit.Remove("k"));
  kit.Clear();
  EXPECT_EQ(calls, 0);
  EXPECT_THROW(kit["k"], System::KeyNotFoundException);
  Kit::List out;
  EXPECT_FALSE(kit.TryGetValue("k", out));
}

// The handler runs once for each of the two existing keys, then once for the add and once for the
// remove, which makes four. After the token is used, a further add no longer reaches it.
TEST(TableKit, RegisterWithInitValueReplaysEveryKeyThenListens) {
  Kit kit;
  kit.Add("a", 1);
  kit.Add("b", 2);
  int calls = 0;
  auto token = kit.RegisterWithInitValue([&](std::pair<std::string, Kit::List>) { ++calls; });
  EXPECT_EQ(calls, 2);
  kit.Add("a", 3);
  kit.Remove("b", 2);
  EXPECT_EQ(calls, 4);
  token->UnRegisterAllEvent();
  kit.Add("a", 4);
  EXPECT_EQ(calls, 4);
  kit.Dispose();
  EXPECT_EQ(kit.disposed, 1);
}
