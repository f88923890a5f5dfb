// Tests of ListSafe: order-keeping removal, the change counter and failing enumerators, the
// ignored out-of-range edits, exact error texts and concurrent adds under its lock.
#include "framework/collections/ListSafe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <forward_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CollectionTestSupport.h"

using namespace TansyFrameWork;
using namespace CollectionTests;
using Strings = std::vector<std::string>;
using List = ListSafe<std::string>;

namespace {

// Checks ListSafe from the outside: a test builds a small list, applies an edit or a query, and
// compares the items, the capacity or the error raised. Many tests take an enumerator first, run
// the operation and then call MoveNext, because a stale enumerator failing there is the visible
// sign that the operation counted as a change. Abc supplies a fresh three-item list, so no test
// depends on the edits of another. The concurrent tests read their totals only after the threads
// have been joined.
List Abc() {
  return List({"a", "b", "c"});
}

// The exact text is compared as well as the kind, so another InvalidOperationException, such as
// the one CurrentObject raises, does not pass for a version failure.
void ExpectFailedVersion(const std::function<void()>& fn) {
  ExpectError<System::InvalidOperationException>(fn, "", "InvalidOperation_EnumFailedVersion");
}

}  // namespace

TEST(ListSafe, CapacityAndGrowth) {
  List list;
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(List(0).Capacity(), 0);
  // Five adds end at 8, which fits a first growth to 4 and a doubling when the fifth item arrives.
  for (int i = 1; i <= 5; ++i) list.Add("x");
  EXPECT_EQ(list.Capacity(), 8);
  ExpectOutOfRange([] { List bad(-3); }, "capacity");
  // The cast gives nullptr a type, so that the constructor taking a pointer to a collection is
  // chosen.
  ExpectNullArgument([] { List bad(static_cast<const Strings*>(nullptr)); }, "collection");
  List full({"a", "b", "c", "d"});
  full.Remove("a");
  EXPECT_EQ(full.Capacity(), 4);
  // Three items remain after the removal, so 2 is too small and is refused instead of cutting
  // items off.
  ExpectOutOfRange([&] { full.SetCapacity(2); }, "value");
  List empty(4);
  empty.SetCapacity(0);
  EXPECT_EQ(empty.Capacity(), 0);
}

TEST(ListSafe, RemovalKeepsTheOrder) {
  List list = Abc();
  list.RemoveAt(0);
  EXPECT_EQ(Items(list), (Strings{"b", "c"}));
  // With "b" at indexes 1 and 3, only the first match goes, and the later one moves down to index
  // 2.
  List twice({"a", "b", "c", "b"});
  EXPECT_TRUE(twice.Remove("b"));
  EXPECT_EQ(Items(twice), (Strings{"a", "c", "b"}));
  EXPECT_FALSE(twice.Remove("z"));
}

TEST(ListSafe, IgnoredEditsChangeNothingAndKeepEnumeratorsValid) {
  List list = Abc();
  // Taken before the ignored edits: the MoveNext that succeeds further down proves that none of
  // them moved the change counter.
  auto e = list.GetEnumerator();
  list.Insert(list.Count() + 1, "x");
  list.RemoveAt(list.Count());
  list.RemoveAt(-1);
  list.RemoveRange(0, 0);
  // Start 1 with 5 items would end at 6, past the three present; the whole call is dropped, not
  // clipped to what is there.
  list.RemoveRange(1, 5);
  list.RemoveRange(-1, 1);
  list.InsertRange(0, nullptr);
  list.InsertRange(9, Strings{"x"});
  EXPECT_EQ(Items(list), (Strings{"a", "b", "c"}));
  EXPECT_TRUE(e.MoveNext());
  list.Insert(list.Count(), "d");  // appends
  EXPECT_EQ(Items(list), (Strings{"a", "b", "c", "d"}));
  ExpectFailedVersion([&] { e.MoveNext(); });
}

TEST(ListSafe, RangesAndTheUntouchedTopSlot) {
  List list = Abc();
  EXPECT_EQ(list.GetRange(-1, 2), std::nullopt);
  // Unlike RemoveRange, GetRange clips: only two items follow index 1, so two come back.
  EXPECT_EQ(list.GetRange(1, 10), Strings({"b", "c"}));
  EXPECT_EQ(list.GetRange(3, 2), Strings{});
  // A start of 4 leaves 3 - 4 = -1 items, which raises an error, while start 3 gives an empty
  // result and start -1 gives nullopt.
  EXPECT_THROW(list.GetRange(4, 1), System::OverflowException);
  EXPECT_EQ(Items(list), (Strings{"a", "b", "c"}));
  EXPECT_EQ(list.GetRemoveRange(1, 1), Strings{"b"});
  EXPECT_EQ(Items(list), (Strings{"a", "c"}));
  // Items() shows the backing storage, so index 2 can be read although Count is now 2.
  EXPECT_EQ(list.Items()[2], "c");  // the slot that fell out keeps its old value

  List again = Abc();
  auto e = again.GetEnumerator();
  // Taking out nothing still counts as a change here, whereas RemoveRange(0, 0) leaves enumerators
  // valid.
  EXPECT_EQ(again.GetRemoveRange(0, 0), Strings{});
  ExpectFailedVersion([&] { e.MoveNext(); });
  EXPECT_EQ(again.GetRemoveRange(0, -1), std::nullopt);
}

TEST(ListSafe, InsertRangeForms) {
  List list = Abc();
  // The source is the list itself, so its items must be read as they were before the gap opened:
  // "a", then "a", "b", "c", then the old tail "b", "c".
  list.InsertRange(1, list);
  EXPECT_EQ(Items(list), (Strings{"a", "a", "b", "c", "b", "c"}));
  List seq;
  // A forward_list has no size(), so this form has to work by iteration alone.
  std::forward_list<std::string> source{"p", "q"};
  seq.AddRange(source);
  EXPECT_EQ(Items(seq), (Strings{"p", "q"}));
  List empty = Abc();
  auto e = empty.GetEnumerator();
  // Adding an empty range leaves the three items alone but still invalidates the enumerator.
  empty.AddRange(Strings{});
  EXPECT_EQ(empty.Count(), 3);
  ExpectFailedVersion([&] { e.MoveNext(); });
}

TEST(ListSafe, WhichOperationsAreChanges) {
  struct Row {
    const char* name;
    std::function<void(List&)> op;
    bool change;
  } rows[] = {
      {"Clear on empty",
       [](List& l) {
         l.RemoveRange(0, 3);
         l.Clear();
       },
       true},
      {"Sort()", [](List& l) { l.Sort(); }, true},
      {"Sort(comparison)",
       [](List& l) {
         // This overload leaves enumerators valid, unlike Sort() in the row above. The comparison
         // returns a three-way number, not a bool.
         l.Sort([](const std::string& a, const std::string& b) { return a.compare(b); });
       },
       false},
      {"Reverse", [](List& l) { l.Reverse(); }, true},
      {"indexer write", [](List& l) { l.Set(0, "z"); }, true},
      {"GetRange", [](List& l) { l.GetRange(0, 2); }, false},
      {"Capacity", [](List& l) { l.SetCapacity(10); }, false},
      {"TrimExcess", [](List& l) { l.TrimExcess(); }, false},
      {"RemoveAll none", [](List& l) { l.RemoveAll([](const std::string&) { return false; }); },
       false},
      {"RemoveAll one", [](List& l) { l.RemoveAll([](const std::string& s) { return s == "a"; }); },
       true},
      {"Remove absent", [](List& l) { l.Remove("zz"); }, false},
  };
  for (const Row& row : rows) {
    // Each row needs its own list and enumerator, or a change made by one row would show up in the
    // next.
    List list = Abc();
    auto e = list.GetEnumerator();
    row.op(list);
    bool failed = false;
    try {
      e.MoveNext();
    } catch (const System::InvalidOperationException&) {
      failed = true;
    }
    EXPECT_EQ(failed, row.change) << row.name;
  }
}

TEST(ListSafe, IndexerAndEnumeratorErrors) {
  List list = Abc();
  ExpectOutOfRange([&] { list[3]; }, "index");
  ExpectOutOfRange([&] { list.Set(3, "x"); }, "index");
  // A negative index fails with another kind of error than index 3, which is reported as a bad
  // "index" argument.
  EXPECT_THROW(list[-1], System::IndexOutOfRangeException);
  auto e = list.GetEnumerator();
  // Before the first step Current gives an empty value, while CurrentObject raises an error; it
  // does so again once the walk has ended.
  EXPECT_EQ(e.Current(), "");
  ExpectError<System::InvalidOperationException>([&] { e.CurrentObject(); }, "",
                                                 "InvalidOperation_EnumOpCantHappen");
  while (e.MoveNext()) {
  }
  ExpectError<System::InvalidOperationException>([&] { e.CurrentObject(); }, "",
                                                 "InvalidOperation_EnumOpCantHappen");
  e.Reset();
  list.Clear();
  ExpectFailedVersion([&] { e.Reset(); });
  // A range-for walk fails the same way.
  List walk = Abc();
  ExpectFailedVersion([&] {
    for (const std::string& s : walk) {
      // The Add itself succeeds; the failure comes when the loop next advances.
      if (s == "a") walk.Add("d");
    }
  });
}

TEST(ListSafe, ForEachStopsOnceTheActionChangedTheList) {
  List list = Abc();
  int calls = 0;
  ExpectFailedVersion([&] {
    list.ForEach([&](const std::string&) {
      ++calls;
      list.Add("x");
    });
  });
  // Three items were present, but the change made in the first call stops the walk before a second
  // one.
  EXPECT_EQ(calls, 1);
  ExpectNullArgument([&] { list.ForEach(nullptr); }, "match");
}

TEST(ListSafe, TrimAndSearchEdges) {
  struct Row {
    // The rows lie around nine tenths of the capacity, rounded down: 8 of 10 is trimmed, 9 of 10
    // is not, and 3 of 4 stays because 3.6 rounds down to 3.
    int capacity, count, after;
  } rows[] = {{10, 8, 8}, {10, 9, 10}, {4, 3, 4}, {4, 0, 0}};
  for (const Row& row : rows) {
    List list(row.capacity);
    for (int i = 0; i < row.count; ++i) list.Add("x");
    list.TrimExcess();
    EXPECT_EQ(list.Capacity(), row.after);
  }
  List empty;
  // An empty list answers -1 before looking at index or count; the same arguments are refused once
  // there are items.
  EXPECT_EQ(empty.LastIndexOf("x", -5, -5), -1);
  ExpectOutOfRange([&] { Abc().LastIndexOf("x", -5, -5); }, "index");
  EXPECT_EQ(empty.FindLastIndex([](const std::string&) { return true; }), -1);
  auto converted = empty.ConvertAll<int>([](const std::string& s) { return int(s.size()); });
  EXPECT_EQ(converted.Count(), 0);
  EXPECT_EQ(converted.Capacity(), 0);
  List list = Abc();
  ExpectOutOfRange([&] { list.IndexOf("a", 4); }, "index");
  ExpectOutOfRange([&] { list.IndexOf("a", 1, 3); }, "count");
  ExpectArgumentError([&] { list.Sort(1, 3, nullptr); }, "Argument_InvalidOffLen");
  ExpectArgumentError(
      [&] {
        std::vector<std::string> out(3);
        // The target has three slots, so room there is not the first problem: two items from index
        // 2 would run past the source's end.
        list.CopyTo(2, out, 0, 2);
      },
      "Argument_InvalidOffLen");
  EXPECT_EQ(list.FindAll([](const std::string& s) { return s != "b"; }), (Strings{"a", "c"}));
}

TEST(ListSafe, UntypedFace) {
  using Pair = std::tuple<int, int>;
  ListSafe<Pair> list;
  IObjectList& untyped = list;
  ExpectNullArgument([&] { untyped.AddObject(std::any()); }, "item");
  // An empty any and a value of the wrong type are told apart: the first is a null argument, the
  // second a type error.
  ExpectArgumentError([&] { untyped.AddObject(std::any(std::string("x"))); }, "Arg_WrongType");
  EXPECT_EQ(untyped.AddObject(std::any(Pair(1, 2))), 0);
  ExpectNullArgument([&] { untyped.SetObject(0, std::any()); }, "value");
  EXPECT_FALSE(untyped.ContainsObject(std::any(3)));
  EXPECT_EQ(untyped.IndexOfObject(std::any(Pair(1, 2))), 0);
}

TEST(ListSafe, TwoThreadsAddingAThousandEachGiveTwoThousand) {
  ListSafe<int> list;
  std::atomic<bool> go{false};
  auto worker = [&](int base) {
    // Both threads spin until go is set, so that their adds overlap instead of running one after
    // the other.
    while (!go.load()) {
    }
    for (int i = 0; i < 1000; ++i) list.Add(base + i);
  };
  std::thread a(worker, 0), b(worker, 1000);
  go = true;
  a.join();
  b.join();
  EXPECT_EQ(list.Count(), 2000);
  auto all = list.ToArray();
  // The workers add 0 to 999 and 1000 to 1999, which do not overlap, so 2000 distinct values show
  // that no add was lost or overwritten.
  std::set<int> present(all.begin(), all.end());
  EXPECT_EQ(present.size(), 2000u);
}

TEST(ListSafe, AddRangeBlocksStayWholeUnderConcurrentAdds) {
  // AddRange runs (Count included) under the lock: another thread's Add never splits a block.
  ListSafe<int> list;
  std::thread adder([&] {
    for (int i = 0; i < 2000; ++i) list.Add(-1);
  });
  for (int i = 0; i < 200; ++i) list.AddRange(std::vector<int>{i, i, i});
  adder.join();
  // 2000 single adds and 200 blocks of three make 2600.
  ASSERT_EQ(list.Count(), 2600);
  for (int i = 0; i < list.Count(); ++i) {
    int v = list[i];
    if (v < 0) continue;
    // Stops the test before the two reads below could go past the end.
    ASSERT_LE(i + 2, list.Count() - 1);
    EXPECT_EQ(list[i + 1], v);
    EXPECT_EQ(list[i + 2], v);
    // Skips the rest of the block; with the loop's own step this moves on by three.
    i += 2;
  }
}

TEST(ListSafe, SynchronizedWrapperForwardsUnderTheLock) {
  List list = Abc();
  auto wrapper = List::Synchronized(list);
  wrapper.Add("d");
  wrapper.Insert(0, "z");
  EXPECT_EQ(wrapper.Count(), 5);
  EXPECT_EQ(wrapper[0], "z");
  EXPECT_TRUE(wrapper.Remove("z"));
  // "d" stood at index 4 while "z" was in front and is back at 3 after its removal.
  EXPECT_EQ(wrapper.IndexOf("d"), 3);
  EXPECT_FALSE(wrapper.IsReadOnly());
  auto e = wrapper.GetEnumerator();
  EXPECT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), "a");
}
