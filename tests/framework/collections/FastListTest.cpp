// Tests of FastList: capacity growth, swap-with-last removal, lenient out-of-range answers,
// exact error texts, add notifications, live walks and the untyped face.
#include "framework/collections/CollectionDebugView.h"
#include "framework/collections/FastList.h"

#include <gtest/gtest.h>

#include <forward_list>
#include <functional>
#include <memory>
#include <ranges>
#include <string>
#include <tuple>
#include <vector>

#include "CollectionTestSupport.h"

using namespace TansyFrameWork;
using namespace CollectionTests;
using Strings = std::vector<std::string>;
using List = FastList<std::string>;

namespace {

// Pins down the observable behaviour of FastList on small lists whose results can be worked out by
// hand, including the cases where it ignores a bad request instead of throwing. Two views of a
// list are compared throughout: the free helper Items(list) reads only the counted items, while
// the member list.Items() exposes the whole storage, spare slots included. Handlers registered on
// a list reveal which operations notify, and a derived list reveals which add paths go through the
// virtual Add.
List Abc() {
  return List({"A", "B", "C"});
}
// Four items fill the storage exactly, so one more insertion has to grow it.
List Abcd() {
  return List({"A", "B", "C", "D"});
}

}  // namespace

TEST(FastList, CapacityStartsAtZeroThenFourAndDoubles) {
  List list;
  EXPECT_EQ(list.Capacity(), 0);
  std::vector<int> seen;
  for (int i = 1; i <= 9; ++i) {
    list.Add(std::to_string(i));
    seen.push_back(list.Capacity());
  }
  // The storage grows only when an item no longer fits: the first add gives 4 slots, the fifth 8
  // and the ninth 16.
  EXPECT_EQ(seen, (std::vector<int>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
  EXPECT_EQ(List(0).Capacity(), 0);
  EXPECT_EQ(List(0).Items().data(), nullptr);  // capacity 0 allocates nothing
  EXPECT_EQ(List(5).Capacity(), 5);
  ExpectOutOfRange([] { List bad(-1); }, "capacity");
}

TEST(FastList, ConstructionFromCollections) {
  std::vector<std::string> source{"x", "y"};
  // A vector knows its size, so the storage is made to fit: two items, capacity 2.
  List sized(source);
  EXPECT_EQ(sized.Capacity(), 2);
  EXPECT_EQ(Items(sized), (Strings{"x", "y"}));
  std::forward_list<std::string> unsized{"p", "q", "r"};
  List walked(unsized);
  EXPECT_EQ(Items(walked), (Strings{"p", "q", "r"}));
  // A forward_list cannot tell its size, so its items are added one by one and the capacity
  // follows the growth steps: three items, capacity 4.
  EXPECT_EQ(walked.Capacity(), 4);
  EXPECT_EQ(List(std::vector<std::string>{}).Capacity(), 0);
  ExpectNullArgument([] { List bad(static_cast<const std::vector<std::string>*>(nullptr)); },
                     "collection");
}

TEST(FastList, SingleRemovalMovesTheLastItemIntoTheHole) {
  List list = Abcd();
  // Removal does not keep the order: D leaves slot 3 and fills slot 1, giving A, D, C without
  // shifting C.
  list.RemoveAt(1);
  EXPECT_EQ(Items(list), (Strings{"A", "D", "C"}));
  EXPECT_EQ(list.Items()[3], "");  // vacated slot reset
  EXPECT_TRUE(list.Remove("D"));
  EXPECT_EQ(Items(list), (Strings{"A", "C"}));
  EXPECT_FALSE(list.Remove("X"));
  list.RemoveAt(1);  // the last item: nothing moves
  EXPECT_EQ(Items(list), (Strings{"A"}));
}

TEST(FastList, LenientOutOfRangeRequestsOnThreeItems) {
  List list = Abc();
  list.RemoveAt(3);
  list.RemoveAt(-1);
  // Index 4 is one beyond the append position of a three-item list, so the insertion is dropped
  // silently; index 3 further down appends.
  list.Insert(4, "X");
  list.InsertRange(4, Strings{"X"});
  list.InsertRange(0, nullptr);
  EXPECT_EQ(Items(list), (Strings{"A", "B", "C"}));
  // Reading at or past Count yields a default item, while a negative index throws. Writing is
  // stricter, as Set fails on both sides, with a different exception type for each.
  EXPECT_EQ(list[3], "");
  EXPECT_EQ(list[100], "");
  EXPECT_THROW(list[-1], System::IndexOutOfRangeException);
  ExpectOutOfRange([&] { list.Set(3, "X"); }, "index");
  EXPECT_THROW(list.Set(-1, "X"), System::IndexOutOfRangeException);
  int notified = 0;
  list.Register([&](std::string) { ++notified; });
  list.Insert(3, "X");
  EXPECT_EQ(Items(list), (Strings{"A", "B", "C", "X"}));
  // The handler was registered before the insertion, so the zero shows that Insert does not notify
  // even when it appends.
  EXPECT_EQ(notified, 0);
}

TEST(FastList, NegativeInsertFailsAfterGrowingAndChangesNoItem) {
  List list = Abcd();  // full: capacity 4
  // A negative index throws where a too large one is ignored. The full storage is enlarged before
  // the failure, so the capacity goes from 4 to 8 although no item changes.
  EXPECT_THROW(list.Insert(-1, "X"), System::ArgumentOutOfRangeException);
  EXPECT_EQ(Items(list), (Strings{"A", "B", "C", "D"}));
  EXPECT_EQ(list.Capacity(), 8);
}

TEST(FastList, OnlyAddNotifiesAndTheHandlerSeesTheItemCounted) {
  List list;
  std::vector<std::pair<std::string, int>> seen;
  list.Register([&](std::string item) { seen.emplace_back(item, list.Count()); });
  list.Add("X");
  int index = -1;
  list.Add("Y", index);
  EXPECT_EQ(index, 1);
  list.Insert(0, "I");
  list.InsertRange(0, Strings{"R"});
  list.AddRange(Strings{"S"});
  list.Set(0, "W");
  // The count paired with X is already 1, so an item is stored and counted before its handlers
  // run. Insert, InsertRange, AddRange and Set leave no entry.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"X", 1}, {"Y", 2}}));
}

TEST(FastList, FailingAddHandlerLeavesTheItemAdded) {
  List list;
  list.Register([](std::string) { throw std::runtime_error("handler"); });
  int index = -1;
  EXPECT_THROW(list.Add("A", index), std::runtime_error);
  // The index is handed out before the handlers run, so the caller has it even when one of them
  // throws.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Items(list), (Strings{"A"}));
}

TEST(FastList, RegisterWithInitValueReplaysThenAnnouncesAndTokensAreShared) {
  List list({"A", "B"});
  Strings seen;
  auto t1 = list.RegisterWithInitValue([&](std::string s) { seen.push_back(s); });
  EXPECT_EQ(seen, (Strings{"A", "B"}));
  list.Add("C");
  EXPECT_EQ(seen, (Strings{"A", "B", "C"}));
  Strings other;
  auto t2 = list.Register([&](std::string s) { other.push_back(s); });
  EXPECT_EQ(t1, t2);
  // Both registrations returned the same token, so this call through t2 also removes the handler
  // registered as t1.
  t2->UnRegisterAllEvent();
  list.Add("D");
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(other.empty());
  // An item added during the replay reaches the handler twice.
  List replay({"A"});
  Strings twice;
  // The handler is already registered while the replay runs. Replaying A adds Z, which is
  // announced at once; the replay then reaches Z in the list and delivers it again.
  replay.RegisterWithInitValue([&](std::string s) {
    twice.push_back(s);
    if (s == "A") replay.Add("Z");
  });
  EXPECT_EQ(twice, (Strings{"A", "Z", "Z"}));
  // Even a null handler yields a usable token, so callers need not test the result.
  EXPECT_NE(List().RegisterWithInitValue(nullptr), nullptr);
}

TEST(FastList, GetRangeTable) {
  List list = Abc();
  // A count that is too large is cut to what is left: from index 1 of three items, 10 becomes 2.
  EXPECT_EQ(list.GetRange(1, 10), Strings({"B", "C"}));
  // An index equal to Count is a valid empty range, which differs from the nullopt given for
  // negative arguments; one step further throws.
  EXPECT_EQ(list.GetRange(3, 1), Strings{});
  EXPECT_EQ(list.GetRange(-1, 1), std::nullopt);
  EXPECT_EQ(list.GetRange(0, -1), std::nullopt);
  EXPECT_THROW(list.GetRange(4, 1), System::OverflowException);
  EXPECT_EQ(Items(list), (Strings{"A", "B", "C"}));
}

TEST(FastList, GetRemoveRangeTable) {
  List list = Abcd();
  EXPECT_EQ(list.GetRemoveRange(1, 10), Strings({"B", "C", "D"}));
  EXPECT_EQ(Items(list), (Strings{"A"}));
  EXPECT_EQ(list.Items()[1], "");  // freed slots cleared
  List again = Abcd();
  // Here an index equal to Count gives nullopt, where GetRange answers with an empty result. An
  // empty request gives nullopt too.
  EXPECT_EQ(again.GetRemoveRange(4, 1), std::nullopt);
  EXPECT_EQ(again.GetRemoveRange(0, 0), std::nullopt);
  EXPECT_EQ(again.GetRemoveRange(1, 2), Strings({"B", "C"}));
  EXPECT_EQ(Items(again), (Strings{"A", "D"}));
  // Unlike GetRange, a negative index throws here, and it does so before any item is removed.
  ExpectOutOfRange([&] { again.GetRemoveRange(-1, 2); }, "index");
  EXPECT_EQ(Items(again), (Strings{"A", "D"}));
}

TEST(FastList, RemoveRangeTable) {
  List list = Abcd();
  list.RemoveRange(1, 2);
  EXPECT_EQ(Items(list), (Strings{"A", "D"}));
  List four = Abcd();
  // RemoveRange does not shorten the count as GetRemoveRange does: only two items follow index 2,
  // so asking for five is an error.
  ExpectArgumentError([&] { four.RemoveRange(2, 5); }, "Argument_InvalidOffLen");
  // A negative or zero count removes nothing and raises no error.
  four.RemoveRange(1, -3);
  four.RemoveRange(1, 0);
  EXPECT_EQ(Items(four), (Strings{"A", "B", "C", "D"}));
  ExpectOutOfRange([&] { four.RemoveRange(-1, 1); }, "index");
  EXPECT_EQ(four.Count(), 4);
}

TEST(FastList, RemoveAllKeepsOrderAndCallsMatchOncePerItem) {
  List list({"a1", "b", "a2", "c", "a3"});
  int calls = 0;
  // The survivors b and c close up in their old order, whereas RemoveAt would pull the last item
  // forward.
  EXPECT_EQ(list.RemoveAll([&](const std::string& s) {
    ++calls;
    return s[0] == 'a';
  }),
            3);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(Items(list), (Strings{"b", "c"}));
  EXPECT_EQ(list.RemoveAll([](const std::string&) { return false; }), 0);
  ExpectNullArgument([&] { list.RemoveAll(nullptr); }, "match");
}

TEST(FastList, CapacityTrimAndClear) {
  struct Row {
    int capacity, count, after;
  } rows[] = {{10, 9, 10}, {10, 8, 8}, {4, 0, 0}, {4, 3, 4}};
  for (const Row& row : rows) {
    List list(row.capacity);
    for (int i = 0; i < row.count; ++i) list.Add("x");
    list.TrimExcess();
    EXPECT_EQ(list.Capacity(), row.after) << row.capacity << "/" << row.count;
  }
  List list(8);
  int calls = 0;
  list.Register([&](std::string) { ++calls; });
  list.Add("a");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 8);
  list.Add("b");
  // The handler counted "a" before the Clear and "b" after it, so clearing drops the items but
  // keeps the registrations.
  EXPECT_EQ(calls, 2);
  // The capacity may not fall below Count, which is 1 here; once the list is cleared, the same
  // call succeeds.
  ExpectOutOfRange([&] { list.SetCapacity(0); }, "value");
  list.Clear();
  list.SetCapacity(0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(FastList, WalksReadTheLiveCount) {
  List list = Abc();
  Strings visited;
  for (auto e = list.GetEnumerator(); e.MoveNext();) {
    visited.push_back(e.Current());
    // The added D lies within the live count by the time the enumerator gets there, so the same
    // walk visits it.
    if (e.Current() == "A") list.Add("D");
  }
  EXPECT_EQ(visited, (Strings{"A", "B", "C", "D"}));

  // Removing the item just visited moves the last item into the passed slot.
  List other = Abcd();
  visited.clear();
  int i = 0;
  for (const std::string& item : other) {
    visited.push_back(item);
    if (i++ == 1) {
      other.RemoveAt(1);
      break;
    }
  }
  // The walk resumes by hand at slot 2. After the removal the list is A, D, C, so only C is still
  // ahead.
  for (auto e = List::Enumerator{&other, 2, {}}; e.MoveNext();) visited.push_back(e.Current());
  EXPECT_EQ(visited, (Strings{"A", "B", "C"}));  // D moved to slot 1 and is not visited

  auto e = list.GetEnumerator();
  EXPECT_EQ(e.Current(), "");
  while (e.MoveNext()) {
  }
  EXPECT_EQ(e.Current(), "");
  // A finished enumerator parks one past the count, here 5 for four items, and Current is a
  // default item there as it is before the first MoveNext.
  EXPECT_EQ(e.index, list.Count() + 1);
  e.Reset();
  EXPECT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), "A");
}

TEST(FastList, InsertRangeOfItselfAndOfSequences) {
  List list = Abc();
  // The list is both source and target, and its tail B, C has to move to open the gap. The
  // inserted part must still read A, B, C, as if it had been copied beforehand.
  list.InsertRange(1, list);
  EXPECT_EQ(Items(list), (Strings{"A", "A", "B", "C", "B", "C"}));
  List front = Abc();
  front.InsertRange(0, front);
  EXPECT_EQ(Items(front), (Strings{"A", "B", "C", "A", "B", "C"}));
  List sized = Abc();
  sized.InsertRange(1, Strings{"x", "y"});
  EXPECT_EQ(Items(sized), (Strings{"A", "x", "y", "B", "C"}));
  List walked = Abc();
  std::forward_list<std::string> seq{"p", "q"};
  walked.InsertRange(3, seq);
  // The pipeline makes each string on the fly, so the list has to keep its own value rather than
  // refer to the source.
  walked.AddRange(std::views::iota(0, 2) |
                  std::views::transform([](int n) { return std::to_string(n); }));
  EXPECT_EQ(Items(walked), (Strings{"A", "B", "C", "p", "q", "0", "1"}));
}

TEST(FastList, SearchesAndTheirErrors) {
  List list({"A", "B", "A", "C"});
  EXPECT_EQ(list.IndexOf("A"), 0);
  EXPECT_EQ(list.IndexOf("A", 1), 2);
  // The third argument limits the search to slot 1, which holds B, so the A in slot 2 is out of
  // reach.
  EXPECT_EQ(list.IndexOf("A", 1, 1), -1);
  EXPECT_EQ(list.LastIndexOf("A"), 2);
  // Backward searches start at the given slot and go down: from slot 1 the first match is slot 0.
  EXPECT_EQ(list.LastIndexOf("A", 1), 0);
  EXPECT_EQ(list.LastIndexOf("C", 3, 1), 3);
  ExpectOutOfRange([&] { list.IndexOf("A", 5); }, "index");
  ExpectOutOfRange([&] { list.IndexOf("A", 1, 4); }, "count");
  ExpectOutOfRange([&] { list.IndexOf("A", -1); }, "startIndex");
  ExpectOutOfRange([&] { list.LastIndexOf("A", 4); }, "index");
  ExpectOutOfRange([&] { list.LastIndexOf("A", -1, 1); }, "index");
  ExpectOutOfRange([&] { list.LastIndexOf("A", 1, -1); }, "count");
  // Going back from slot 1 there are only two slots to look at, so a count of 3 is rejected.
  ExpectOutOfRange([&] { list.LastIndexOf("A", 1, 3); }, "count");

  auto isA = [](const std::string& s) { return s == "A"; };
  EXPECT_EQ(list.FindIndex(isA), 0);
  EXPECT_EQ(list.FindIndex(1, isA), 2);
  EXPECT_EQ(list.FindLastIndex(isA), 2);
  EXPECT_EQ(list.FindLastIndex(1, isA), 0);
  EXPECT_EQ(list.Find([](const std::string& s) { return s > "A"; }), "B");
  EXPECT_EQ(list.FindLast([](const std::string& s) { return s > "A"; }), "C");
  EXPECT_EQ(list.Find([](const std::string&) { return false; }), "");
  EXPECT_EQ(list.FindAll(isA), (Strings{"A", "A"}));
  EXPECT_TRUE(list.Exists(isA));
  EXPECT_FALSE(list.TrueForAll(isA));
  EXPECT_TRUE(List().TrueForAll(isA));
  ExpectOutOfRange([&] { list.FindIndex(5, isA); }, "startIndex");
  ExpectOutOfRange([&] { list.FindIndex(1, 5, isA); }, "count");
  ExpectNullArgument([&] { list.FindIndex(nullptr); }, "match");
  // A negative start is not rejected as an argument; the failure comes from reading slot -1. With
  // a count of 0 nothing is read, and the answer is simply not found.
  EXPECT_THROW(list.FindIndex(-1, 2, isA), System::IndexOutOfRangeException);
  EXPECT_EQ(list.FindIndex(-1, 0, isA), -1);
  ExpectNullArgument([&] { list.Find(nullptr); }, "match");
  ExpectNullArgument([&] { list.FindAll(nullptr); }, "match");
  ExpectNullArgument([&] { list.TrueForAll(nullptr); }, "match");
  ExpectOutOfRange([&] { list.FindLastIndex(4, isA); }, "startIndex");
  ExpectOutOfRange([&] { list.FindLastIndex(1, 3, isA); }, "count");
}

TEST(FastList, EmptyListSearchEdges) {
  List empty;
  ExpectOutOfRange([&] { empty.LastIndexOf("X", 0); }, "index");
  EXPECT_EQ(empty.LastIndexOf("X"), -1);
  // With no items this form answers -1 whatever the other arguments are, while the form above
  // still checks its index and rejects 0.
  EXPECT_EQ(empty.LastIndexOf("X", -5, -5), -1);
  auto any = [](const std::string&) { return true; };
  EXPECT_EQ(empty.FindLastIndex(any), -1);
  // Start 0 is already outside an empty list, even with a count of 0.
  ExpectOutOfRange([&] { empty.FindLastIndex(0, 0, any); }, "startIndex");
  ExpectNullArgument([&] { empty.FindLastIndex(nullptr); }, "match");
}

TEST(FastList, ContainsOfTheEmptyReference) {
  auto a = std::make_shared<int>(1);
  FastList<std::shared_ptr<int>> list({a});
  // Searching for null is allowed and finds only a stored null, so the answer changes once one is
  // added.
  EXPECT_FALSE(list.Contains(nullptr));
  list.Add(nullptr);
  EXPECT_TRUE(list.Contains(nullptr));
  EXPECT_TRUE(list.Contains(a));
  EXPECT_FALSE(list.Contains(std::make_shared<int>(1)));  // identity, not contents
}

TEST(FastList, OrderingAndItsChecks) {
  FastList<int> list({5, 3, 9, 1});
  list.Sort();
  EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 5, 9}));
  EXPECT_EQ(list.BinarySearch(5), 2);
  // A missing value gives the complement of its insertion point: 4 belongs before the 5 in slot 2,
  // so the result is ~2, which is -3. The list has to be sorted for this to hold.
  EXPECT_EQ(list.BinarySearch(4), ~2);
  list.Sort([](const int& a, const int& b) { return b - a; });
  EXPECT_EQ(Items(list), (std::vector<int>{9, 5, 3, 1}));
  list.Reverse();
  EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 5, 9}));
  list.Reverse(1, 2);
  EXPECT_EQ(Items(list), (std::vector<int>{1, 5, 3, 9}));
  FunctorComparer<int> descending([](const int& a, const int& b) { return b - a; });
  // Only slots 0 to 2 are sorted, turning 1, 5, 3 into 5, 3, 1; the 9 in slot 3 stays put.
  list.Sort(0, 3, &descending);
  EXPECT_EQ(Items(list), (std::vector<int>{5, 3, 1, 9}));
  ExpectOutOfRange([&] { list.Sort(-1, 1, nullptr); }, "index");
  ExpectOutOfRange([&] { list.Reverse(0, -1); }, "count");
  ExpectArgumentError([&] { list.BinarySearch(2, 5, 1, nullptr); }, "Argument_InvalidOffLen");
  ExpectNullArgument([&] { list.Sort(FastList<int>::Comparison()); }, "match");
  ExpectNullArgument([&] { list.ForEach(nullptr); }, "match");
  // An inconsistent ordering never leaves the range.
  FastList<int> big;
  for (int i = 0; i < 200; ++i) big.Add(i % 7);
  // This comparison claims that every item precedes every other, so no order can be expected. The
  // test only asks that the sort ends and the count survives.
  big.Sort([](const int&, const int&) { return -1; });
  EXPECT_EQ(big.Count(), 200);
}

TEST(FastList, ForEachReadsTheLiveCount) {
  List list({"A"});
  Strings seen;
  list.ForEach([&](const std::string& s) {
    seen.push_back(s);
    // Each visited item adds a successor until there are three: A adds A+, A+ adds A++, and A++
    // finds the count at 3 and stops the chain.
    if (list.Count() < 3) list.Add(s + "+");
  });
  EXPECT_EQ(seen, (Strings{"A", "A+", "A++"}));
}

TEST(FastList, CopiesAndConversions) {
  List list = Abc();
  std::vector<std::string> target(5);
  list.CopyTo(target, 1);
  EXPECT_EQ(target, (Strings{"", "A", "B", "C", ""}));
  // The arguments are source index, target, target index and count, so B and C land in target
  // slots 0 and 1.
  list.CopyTo(1, target, 0, 2);
  EXPECT_EQ(target[0], "B");
  ExpectArgumentError([&] { list.CopyTo(2, target, 0, 2); }, "Argument_InvalidOffLen");
  // Three items starting at slot 3 would need six slots, and the target has five.
  EXPECT_THROW(list.CopyTo(target, 3), System::ArgumentException);
  EXPECT_THROW(list.CopyTo(target, -1), System::ArgumentOutOfRangeException);
  EXPECT_EQ(list.ToArray(), (Strings{"A", "B", "C"}));

  int notified = 0;
  auto lengths = list.ConvertAll<int>(
      std::function<int(const std::string&)>([](const std::string& s) { return int(s.size()); }));
  lengths.Register([&](int) { ++notified; });
  EXPECT_EQ(lengths.Capacity(), 3);
  EXPECT_EQ(Items(lengths), (std::vector<int>{1, 1, 1}));
  ExpectNullArgument([&] { list.ConvertAll<int>(std::function<int(const std::string&)>()); },
                     "converter");

  auto view = list.AsReadOnly();
  list.Add("D");
  // The view reads through to the list instead of holding a copy, so the D added after its
  // creation shows up.
  EXPECT_EQ(view.Count(), 4);
  EXPECT_EQ(view[3], "D");
}

TEST(FastList, UntypedFaceOfATupleList) {
  using Pair = std::tuple<std::shared_ptr<int>, int>;
  FastList<Pair> list;
  IObjectList& untyped = list;
  // A tuple is a plain value and cannot stand for null, so an empty std::any is refused as a
  // missing argument; a value of another type gets a different error.
  ExpectNullArgument([&] { untyped.AddObject(std::any()); }, "item");
  ExpectArgumentError([&] { untyped.AddObject(std::any(5)); }, "Arg_WrongType");
  EXPECT_EQ(untyped.AddObject(std::any(Pair(nullptr, 1))), 0);
  EXPECT_EQ(untyped.AddObject(std::any(Pair(nullptr, 2))), 1);
  // Questions about an item of the wrong type are not errors: it is simply not in the list, and
  // removing it does nothing.
  EXPECT_FALSE(untyped.ContainsObject(std::any(5)));
  EXPECT_EQ(untyped.IndexOfObject(std::any(5)), -1);
  EXPECT_EQ(untyped.IndexOfObject(std::any(Pair(nullptr, 2))), 1);
  untyped.RemoveObject(std::any(std::string("no")));
  EXPECT_EQ(list.Count(), 2);
  ExpectNullArgument([&] { untyped.SetObject(0, std::any()); }, "value");
  ExpectNullArgument([&] { untyped.InsertObject(0, std::any()); }, "item");
  untyped.SetObject(0, std::any(Pair(nullptr, 7)));
  EXPECT_EQ(std::get<1>(std::any_cast<Pair>(untyped.GetObject(0))), 7);
  std::vector<std::any> out(3);
  untyped.CopyToObjects(out, 1);
  // Copying starts at slot 1 of the output, so list item 1, the pair holding 2, ends up in slot 2.
  EXPECT_EQ(std::get<1>(std::any_cast<Pair>(out[2])), 2);

  FastList<std::shared_ptr<int>> refs;
  IObjectList& untypedRefs = refs;
  EXPECT_EQ(untypedRefs.AddObject(std::any()), 0);  // the empty reference is an item
  EXPECT_TRUE(untypedRefs.ContainsObject(std::any()));
}

TEST(FastList, SyncRootIsOneLazilyMadeLock) {
  List list;
  // Code that locks on this object relies on getting the same one from each call.
  EXPECT_EQ(&list.SyncRoot(), &list.SyncRoot());
  EXPECT_FALSE(list.IsSynchronized());
  EXPECT_FALSE(list.IsReadOnly());
}

TEST(CollectionDebugView, ShowsTheItemsAndNeedsACollection) {
  List list = Abc();
  CollectionDebugView<std::string> view(&list);
  EXPECT_EQ(view.Items(), (Strings{"A", "B", "C"}));
  ExpectNullArgument([] { CollectionDebugView<std::string> bad(nullptr); }, "collection");
  ListSafe<int> safe({1, 2});
  CollectionDebugView<int, ListSafe<int>> safeView(&safe);
  EXPECT_EQ(safeView.Items(), (std::vector<int>{1, 2}));
}

namespace {

// A derived list that overrides the indexed add without any opt-in.
class CountingList : public FastList<int> {
 public:
  using FastList<int>::Add;
  CountingList() = default;
  explicit CountingList(const CollectionSource<int>& items) : FastList<int>(items) {}
  // Storing ten times the value makes the route visible in the contents: 10 came through this
  // override, 1 did not.
  void Add(const int& item, int32_t& index) override {
    ++overrideCalls;
    // The qualified name calls the base version directly; a plain call would dispatch back to this
    // override and recurse without end.
    FastList<int>::Add(item * 10, index);
  }
  int overrideCalls = 0;
};

}  // namespace

TEST(FastList, EveryAddFormReachesADerivedOverride) {
  CountingList list;
  list.Add(1);                                // typed
  EXPECT_EQ(list.AddObject(std::any(2)), 1);  // untyped
  int32_t index = -1;
  list.Add(3, index);
  IObjectList& untyped = list;
  untyped.AddObject(std::any(4));
  // Four adds through four different entry points give exactly four calls, so none bypasses the
  // override and none runs it twice.
  EXPECT_EQ(list.overrideCalls, 4);
  EXPECT_EQ(list.ToArray(), (std::vector<int>{10, 20, 30, 40}));

  // Built from a sequence without a count (added item by item while only the base existed):
  // later adds still reach the override.
  std::forward_list<int> source{1, 2};
  // While the base constructor runs, virtual calls resolve to the base class, so 1 and 2 are
  // stored unchanged. Only the later 5 is turned into 50.
  CountingList built{CollectionSource<int>(source)};
  built.Add(5);
  EXPECT_EQ(built.overrideCalls, 1);
  EXPECT_EQ(built.ToArray(), (std::vector<int>{1, 2, 50}));

  // A copy of a plain list stays plain; through a base reference the override is still reached.
  FastList<int>& asBase = list;
  asBase.Add(6);
  EXPECT_EQ(list.overrideCalls, 5);
  // This copies only the list part of a CountingList, so the new object has the base behaviour and
  // stores 7 as it is.
  FastList<int> plain(asBase);
  plain.Add(7);
  EXPECT_EQ(plain.ToArray(), (std::vector<int>{10, 20, 30, 40, 60, 7}));
}

TEST(FastList, ClearOfItemsThatOwnNothingKeepsTheSlotsAndOfOthersEmptiesThem) {
  FastList<int> numbers({1, 2, 3});
  numbers.Clear();
  EXPECT_EQ(numbers.Count(), 0);
  numbers.Add(9);
  EXPECT_EQ(numbers.ToArray(), std::vector<int>{9});

  auto held = std::make_shared<int>(1);
  FastList<std::shared_ptr<int>> owners({held});
  // One owner is the local variable and the other is the list's slot.
  EXPECT_EQ(held.use_count(), 2);
  owners.Clear();
  EXPECT_EQ(held.use_count(), 1);  // the freed slot let go of it
  EXPECT_EQ(owners.Items()[0], nullptr);
}

namespace {
// Leaves a freed block of eight ints full of non-zero values, which the allocator hands out
// again for the next block of that size (a list growing from 4 slots to 8).
int* volatile lastJunk = nullptr;
void FreeJunkOfEightInts() {
  // The address passes through a volatile variable, so the compiler cannot drop these stores and
  // reads.
  lastJunk = new int[8]{7, 7, 7, 7, 7, 7, 7, 7};
  delete[] lastJunk;
}
}  // namespace

// The slots from Count on hold the default value, however the storage grew and whatever the
// memory held before; for plain values growth writes them only when they are shown.
TEST(FastList, SlotsPastTheCountOfPlainValuesReadAsDefaultAfterGrowth) {
  struct Case {
    const char* name;
    std::function<void(FastList<int>&)> grow;
    int count;
  };
  const std::vector<Case> cases{
      {"Add", [](FastList<int>& l) { for (int i = 1; i <= 5; ++i) l.Add(i); }, 5},
      {"Insert", [](FastList<int>& l) { for (int i = 1; i <= 5; ++i) l.Insert(0, i); }, 5},
      {"InsertRange", [](FastList<int>& l) {
         // Four items fill the first block, and inserting two more forces the growth to 8 slots,
         // leaving two spare instead of three.
         l.AddRange(std::vector<int>{1, 2, 3, 4});
         l.InsertRange(1, std::vector<int>{5, 6});
       }, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FastList<int> list;
    // Clearing afterwards keeps the 4 slots, so each case starts with a count of 0 and has to grow
    // exactly once, to 8.
    list.Add(0);  // the first block of 4 slots
    list.Clear();
    // The block is freed right before the growth, so that the request for eight ints is likely to
    // receive it with its sevens still inside.
    FreeJunkOfEightInts();
    c.grow(list);
    ASSERT_EQ(list.Count(), c.count);
    const FastList<int>& shown = list;
    ASSERT_EQ(shown.Items().size(), 8u);
    // The spare slots run from the count to the end: three zeros for five items, two for six. A
    // leftover 7 here would mean that growth exposed old memory.
    EXPECT_EQ(std::vector<int>(shown.Items().begin() + c.count, shown.Items().end()),
              std::vector<int>(static_cast<size_t>(8 - c.count), 0));
  }
  ListSafe<int> safe;
  safe.Add(0);
  safe.Clear();
  FreeJunkOfEightInts();
  for (int i = 1; i <= 5; ++i) safe.Add(i);
  EXPECT_EQ(std::vector<int>(safe.Items().begin() + 5, safe.Items().end()),
            (std::vector<int>{0, 0, 0}));
}
