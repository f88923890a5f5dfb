// Tests of PArray: shared storage, the two removal flavours, growth from capacity 0, capacity
// management, cyclic stepping, random picks and the guarded preconditions.
#include "framework/collections/PArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CollectionTestSupport.h"

using namespace TansyFrameWork;
using Strings = std::vector<std::string>;

namespace {

// Checks PArray, a counted array over a shared vector, by setting the live items up to Count
// against the raw slots that Self exposes. Of fills an array by pushing, and Slots copies the
// whole storage, including slots past Count, which shows what a removal leaves behind. The flag
// given to the constructor decides whether the count starts at 0 or at the full capacity. The
// closing test covers SysRandom's ranges on their own.
PArray<std::string> Of(Strings items, int capacity) {
  PArray<std::string> a(capacity, false);
  for (auto& s : items) a.Push(s);
  return a;
}

Strings Slots(const PArray<std::string>& a) {
  return *a.Self();
}

}  // namespace

TEST(PArray, PushPopAndStaleSlots) {
  PArray<std::string> a(4, false);
  // Removing the last item of an empty array does nothing, whereas Pop on an empty array raises an
  // error.
  a.RmvLast();
  EXPECT_EQ(a.Count(), 0);
  a.Push("a");
  a.Push("b");
  EXPECT_EQ(a.Pop(), "b");
  EXPECT_EQ(a.Count(), 1);
  // Pop only lowers the count; the slot still holds the old value.
  EXPECT_EQ((*a.Self())[1], "b");
  EXPECT_EQ(a.MaxIndex(), 0);
  EXPECT_FALSE(a.IsEmpty());
}

TEST(PArray, PushIntoCapacityZeroGrowsToFourThenDoubles) {
  PArray<int> a(0, false);
  std::vector<int> capacities;
  for (int i = 0; i < 9; ++i) {
    a.Push(i);
    capacities.push_back(a.Capacity());
  }
  // Storage grows only when a push finds it full: the first push goes from 0 to 4, the fifth to 8
  // and the ninth to 16.
  EXPECT_EQ(capacities, (std::vector<int>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
  EXPECT_EQ(a.Count(), 9);
  EXPECT_EQ(a[8], 8);
  PArray<int> one(1, false);
  one.Push(1);
  one.Push(2);
  // Doubling 1 would give 2, so 4 is the least size that growth produces.
  EXPECT_EQ(one.Capacity(), 4);
}

TEST(PArray, RemovalFlavoursKeepTheOldLastSlot) {
  auto swap = Of({"a", "b", "c"}, 3);
  // RmvAt fills the hole with the last item, which is quick but loses the order; RemoveAt below
  // shifts the later items down and keeps it.
  swap.RmvAt(0);
  EXPECT_EQ(swap.Count(), 2);
  EXPECT_EQ(Slots(swap), (Strings{"c", "b", "c"}));
  auto shift = Of({"a", "b", "c"}, 3);
  shift.RemoveAt(0);
  EXPECT_EQ(Slots(shift), (Strings{"b", "c", "c"}));
  EXPECT_EQ(shift.Count(), 2);
  EXPECT_TRUE(shift.TryRmv("b"));
  EXPECT_FALSE(shift.TryRmv("zz"));
  EXPECT_THROW(shift.Rmv("zz"), System::ArgumentOutOfRangeException);
  // One item is left in three slots, so index 1 is checked against the count, not the storage.
  EXPECT_THROW(shift.RmvAt(1), System::ArgumentOutOfRangeException);  // beyond the items
  EXPECT_EQ(shift.Count(), 1);
}

TEST(PArray, CapacityManagementTable) {
  struct Row {
    const char* op;
    // Shrinkage halves a capacity of 8 or more when under a quarter is used: 9 with 1 item gives
    // 4, but 8 with 2 stays. ResizeToDefault gives the larger of 8 and the count, so 32 with 20
    // items becomes 20. ResizeToN gives exactly the count.
    int capacity, count, after;
  } rows[] = {
      {"Shrinkage", 7, 0, 7},        {"Shrinkage", 8, 1, 4},       {"Shrinkage", 8, 2, 8},
      {"Shrinkage", 9, 1, 4},        {"Shrinkage", 16, 3, 8},      {"ResizeToDefault", 8, 5, 8},
      {"ResizeToDefault", 32, 3, 8}, {"ResizeToDefault", 4, 4, 8}, {"ResizeToDefault", 32, 20, 20},
      {"ResizeToDefault", 16, 8, 8}, {"ResizeToN", 16, 5, 5},
  };
  for (const Row& row : rows) {
    PArray<int> a(row.capacity, false);
    // Values start at 1, so a slot that was not copied would show up as 0.
    for (int i = 0; i < row.count; ++i) a.AddLast(i + 1);
    std::string op = row.op;
    if (op == "Shrinkage")
      a.Shrinkage();
    else if (op == "ResizeToDefault")
      a.ResizeToDefault();
    else
      a.ResizeToN();
    EXPECT_EQ(a.Capacity(), row.after) << op << " " << row.capacity << "/" << row.count;
    ASSERT_EQ(a.Count(), row.count);
    for (int i = 0; i < row.count; ++i) EXPECT_EQ(a[i], i + 1);
  }
}

TEST(PArray, ResetToNoCopyAndClear) {
  auto a = Of({"a", "b", "c"}, 8);
  a.ResetToNoCopy(4);
  EXPECT_EQ(a.Capacity(), 8);
  // A larger size brings new storage without copying: the count stays 3, but the items are now
  // empty values. A smaller size, as above, changes nothing.
  a.ResetToNoCopy(16);
  EXPECT_EQ(a.Capacity(), 16);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a[0], "");

  auto b = Of({"a", "b"}, 4);
  b.ToFirst();
  b.Clear();
  EXPECT_EQ(Slots(b)[0], "a");  // nothing cleared with no items
  // Raises the count to the capacity, so that Clear then reaches all four slots.
  b.ToLast();
  EXPECT_EQ(b.Count(), 4);
  b.Clear();
  EXPECT_EQ(Slots(b), (Strings{"", "", "", ""}));
  EXPECT_EQ(b.Count(), 0);
}

TEST(PArray, SearchesAndOnChanged) {
  // The three slots hold empty strings, yet "" is not found, because searches stop at the count.
  PArray<std::string> empty(3, false);
  EXPECT_EQ(empty.IndexOf(""), -1);
  EXPECT_FALSE(empty.Contains(""));
  std::string r = "x";
  EXPECT_FALSE(empty.Find([](const std::string&) { return true; }, r));
  // A failed Find overwrites the result with an empty value instead of leaving "x".
  EXPECT_EQ(r, "");
  auto a = Of({"a", "b"}, 4);
  EXPECT_TRUE(a.Find([](const std::string& s) { return s == "b"; }, r));
  EXPECT_EQ(r, "b");
  EXPECT_EQ(a.Find([](const std::string& s) { return s == "b"; }), 1);
  EXPECT_TRUE(a.OnChanged(0, "z"));
  EXPECT_FALSE(a.OnChanged(0, "z"));
  EXPECT_EQ(a[0], "z");
  // Only the two live items are sorted; if the two empty slots took part, "" would come first.
  a.Sort();
  EXPECT_EQ(a[0], "b");
}

TEST(PArray, FirstLastAndTheStorageBounds) {
  PArray<int> three(3, false);
  EXPECT_EQ(three.First(), 0);  // slot 0, whatever the count
  PArray<int> none(0, false);
  EXPECT_THROW(none.First(), System::IndexOutOfRangeException);
  PArray<int> full(2, true);
  // AddLast does not grow the storage as Push does, and the failed call leaves the count at 2.
  EXPECT_THROW(full.AddLast(1), System::IndexOutOfRangeException);
  EXPECT_EQ(full.Count(), 2);
  EXPECT_THROW(full[2], System::IndexOutOfRangeException);
  EXPECT_THROW(none.Pop(), System::InvalidOperationException);
  EXPECT_EQ(none.Count(), 0);
  full.SetLast(5);
  EXPECT_EQ(full[1], 5);
}

TEST(PArray, SharesTheCallersArrayUntilReallocation) {
  auto storage = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
  PArray<int> a = storage;
  EXPECT_EQ(a.Count(), 3);
  a[0] = 10;
  EXPECT_EQ((*storage)[0], 10);
  EXPECT_EQ(a.Self(), storage);
  // The three slots are full, so this push moves to new storage, and later writes no longer reach
  // the caller's vector.
  a.Push(4);
  EXPECT_NE(a.Self(), storage);
  a[1] = 20;
  EXPECT_EQ((*storage)[1], 2);
}

TEST(PArray, CyclicStepping) {
  PArray<int> a(8, false);
  for (int i = 0; i < 5; ++i) a.AddLast(i);
  struct Row {
    // With 5 items the steps are (c + 1) % 5 and (c + 4) % 5, and the remainder keeps its sign:
    // from 7 they give 3 and 1, from -6 they give 0 and -2.
    int start, posN, negN;
  } rows[] = {{4, 0, 3}, {0, 1, 4}, {-3, -2, 1}, {7, 3, 1}, {-6, 0, -2}};
  for (const Row& row : rows) {
    int c = row.start;
    a.LoopPosN(c);
    EXPECT_EQ(c, row.posN) << row.start;
    c = row.start;
    a.LoopNegN(c);
    EXPECT_EQ(c, row.negN) << row.start;
  }
  int c = 7;
  // The Len forms wrap at the capacity of 8, not at the count of 5.
  a.LoopPosLen(c);
  EXPECT_EQ(c, 0);
  c = 0;
  a.LoopNegLen(c);
  EXPECT_EQ(c, 7);
  PArray<int> empty(0, false);
  c = 1;
  EXPECT_THROW(empty.LoopPosN(c), System::ArithmeticException);
  // The failed step must leave the cursor as it was.
  EXPECT_EQ(c, 1);
}

TEST(PArray, RandomPicks) {
  auto one = Of({"only"}, 2);
  std::string e;
  one.RandomPop(e);
  EXPECT_EQ(e, "only");
  EXPECT_EQ(one.Count(), 0);
  EXPECT_THROW(one.RandomPop(e), System::InvalidOperationException);
  auto many = Of({"a", "b", "c", "d"}, 4);
  std::set<std::string> popped;
  while (!many.IsEmpty()) {
    many.RandomPop(e);
    popped.insert(e);
  }
  // Four pops give four different items, so a popped item is not drawn again.
  EXPECT_EQ(popped.size(), 4u);
  auto get = Of({"a", "b"}, 2);
  for (int i = 0; i < 20; ++i) {
    const std::string& g = get.RandomGet();
    EXPECT_TRUE(g == "a" || g == "b");
  }
}

TEST(PArray, EnumerationReadsCountAfreshAndCannotReset) {
  auto a = Of({"a", "b"}, 4);
  Strings seen;
  for (auto e = a.GetEnumerator(); e.MoveNext();) {
    seen.push_back(e.Current());
    // The count is read at each step, so an item pushed during the walk is still visited.
    if (seen.size() == 1) a.Push("c");
  }
  EXPECT_EQ(seen, (Strings{"a", "b", "c"}));
  seen.clear();
  for (const std::string& s : a) {
    seen.push_back(s);
    // The count falls from 3 to 2 and then to 1, so the walk ends after "b".
    a.RmvLast();
  }
  EXPECT_EQ(seen, (Strings{"a", "b"}));
  auto e = a.GetEnumerator();
  EXPECT_THROW(e.Reset(), System::NotSupportedException);
}

TEST(SysRandom, RangesAndFloats) {
  for (int i = 0; i < 200; ++i) {
    int v = SysRandom::Range(3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    int w = SysRandom::Range(-2, 2);
    EXPECT_GE(w, -2);
    EXPECT_LT(w, 2);
    double u = SysRandom::Range01();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  // An empty range returns its lower bound; only a reversed or negative one is refused.
  EXPECT_EQ(SysRandom::Range(0), 0);
  EXPECT_EQ(SysRandom::Range(5, 5), 5);
  EXPECT_EQ(SysRandom::NextFloat(2.f, 2.f), 2.f);
  EXPECT_EQ(SysRandom::NextDouble(-1.0, -1.0), -1.0);
  EXPECT_THROW(SysRandom::Range(-1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(SysRandom::Range(3, 2), System::ArgumentOutOfRangeException);
}
