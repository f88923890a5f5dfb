// Tests of the collection pools: the first use prefills 10, reuse of grown storage, the
// duplicate-release log, the limit of 200, independence per element type, and pooled fast
// lists losing their add-event handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "framework/core/DictionaryPools.h"
#include "framework/core/FastListPools.h"
#include "framework/core/FastListSafePools.h"
#include "framework/core/ListPools.h"

using namespace TansyFrameWork;
using namespace TansyFrameWork::Pools;
// Fixes the key type so that one name with a single argument is enough. The comma in a
// two-argument template name would also split the argument of an EXPECT_EQ.
template <typename T>
using LimitPools = DictionaryPools<int, T>;
using QuarnEngine::LogCapture;
using QuarnEngine::LogType;

namespace {
// Distinct element types so that each test sees pools on their first use.
struct FirstUse {};
struct Reuse {};
struct Twice {};
struct Limit {};
struct TypeA {};
struct TypeB {};
}  // namespace

TEST(CollectionPools, FirstGetBuildsTenAndHandsOutTheFirst) {
  auto list = ListPools<FirstUse>::Get();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->empty());
  // Ten lists are built on the first use and one is handed out, which leaves nine idle.
  EXPECT_EQ(ListPools<FirstUse>::Pool().Count(), 9);
  EXPECT_EQ(ListPools<FirstUse>::Pool().Max(), 200);
  ListPoolsExtension::Release(list);  // as it was, for a repeated run
}

TEST(CollectionPools, ReleasedListComesBackEmptyWithItsStorage) {
  // With nine gone, the Get below takes the last idle list. After its release it is the only one
  // in the pool, so the next Get must return it whatever order the pool uses.
  for (int i = 0; i < 9; ++i) ListPools<Reuse>::Get();  // drain the prefilled ones
  auto list = ListPools<Reuse>::Get();
  list->resize(100);
  auto capacity = list->capacity();
  ListPoolsExtension::Release(list);
  auto again = ListPools<Reuse>::Get();
  EXPECT_EQ(again, list);
  EXPECT_TRUE(again->empty());
  // Equal capacity shows that the list was emptied in place, not replaced, so a reused list can
  // grow to 100 again without allocating.
  EXPECT_EQ(again->capacity(), capacity);
}

TEST(CollectionPools, DoubleReleaseIsLoggedAndChangesNothing) {
  LogCapture log;
  auto list = ListPools<Twice>::Get();
  int idle = ListPools<Twice>::Pool().Count();
  ListPools<Twice>::ReleaseList(list);
  // Puts an element into the list while it is already idle, so a second release that cleared it
  // would be noticed.
  list->push_back(Twice{});
  ListPools<Twice>::ReleaseList(list);
  EXPECT_EQ(ListPools<Twice>::Pool().Count(), idle + 1);
  EXPECT_EQ(list->size(), 1u);  // the second call left it alone
  EXPECT_TRUE(log.Contains(LogType::Error, "重复回收，已经存在的列表："));
  EXPECT_TRUE(log.Contains(LogType::Error, "List`1"));

  auto map = DictionaryPools<std::string, Twice>::Get();
  // Released once through the extension and once through the pool, which shows that both ways meet
  // the same duplicate check.
  DictionaryExtension::Release(map);
  DictionaryPools<std::string, Twice>::ReleaseDict(map);
  EXPECT_TRUE(log.Contains(LogType::Error, "重复回收，已经存在的字典："));
  EXPECT_TRUE(log.Contains(LogType::Error, "Dictionary`2"));

  auto fast = FastListPools<Twice>::Get();
  FastListPools<Twice>::ReleaseList(fast);
  FastListPools<Twice>::ReleaseList(fast);
  EXPECT_TRUE(log.Contains(LogType::Error, "重复回收，已经存在的列表：TansyFrameWork.FastList`1"));
}

TEST(CollectionPools, BeyondTwoHundredIdleTheReleaseIsClearedAndDropped) {
  std::vector<LimitPools<Limit>::Dictionary> taken;
  // Takes far more than the ten prefilled ones, so the pool must build new dictionaries on demand.
  // Holding all 201 here keeps them distinct.
  for (int i = 0; i < 201; ++i) taken.push_back(LimitPools<Limit>::Get());
  for (int i = 0; i < 200; ++i) LimitPools<Limit>::ReleaseDict(taken[static_cast<size_t>(i)]);
  EXPECT_EQ(LimitPools<Limit>::dictionaryPools()->Count(), 200);
  auto& last = taken.back();
  (*last)[1] = Limit{};
  LimitPools<Limit>::ReleaseDict(last);
  // The pool is full and does not keep this one, yet it is still cleared, so the caller sees the
  // same result as from any other release.
  EXPECT_TRUE(last->empty());
  EXPECT_EQ(LimitPools<Limit>::dictionaryPools()->Count(), 200);
}

TEST(CollectionPools, PoolsOfDifferentTypesAreIndependent) {
  auto list = ListPools<TypeA>::Get();
  EXPECT_EQ(ListPools<TypeA>::Pool().Count(), 9);
  // This is the first use of the other type's pool, so it shows all ten although a list was just
  // taken from the first.
  EXPECT_EQ(ListPools<TypeB>::Pool().Count(), 10);
  ListPoolsExtension::Release(list);
}

TEST(CollectionPools, PooledFastListLosesItsAddHandlersButKeepsItsCapacity) {
  for (int i = 0; i < 9; ++i) FastListPools<std::string>::Get();
  auto list = FastListPools<std::string>::Get();
  int previousOwnerCalls = 0;
  list->Register([&](std::string) { ++previousOwnerCalls; });
  // Eight items bring the capacity to the 8 checked below and call the handler eight times. The
  // later Add of "mine" must leave that count at 8, or a new owner would trigger the old owner's
  // handler.
  for (int i = 0; i < 8; ++i) list->Add("x");
  FastListPools<std::string>::ReleaseList(list);
  auto next = FastListPools<std::string>::Get();
  ASSERT_EQ(next, list);
  EXPECT_EQ(next->Count(), 0);
  EXPECT_EQ(next->Capacity(), 8);
  next->Add("mine");
  EXPECT_EQ(previousOwnerCalls, 8);
}

TEST(CollectionPools, LockedFastListPoolHandsOutLockedLists) {
  auto list = FastListSafePools<int>::Get();
  // The pointer's static type does not show which kind of list was built, so it is checked at run
  // time; the cast below relies on it.
  EXPECT_NE(dynamic_cast<FastListSafe<int>*>(list.get()), nullptr);
  int calls = 0;
  list->Register([&](int) { ++calls; });
  list->Add(1);
  auto safe = std::static_pointer_cast<FastListSafe<int>>(list);
  FastListSafePools<int>::ReleaseList(safe);
  EXPECT_EQ(safe->Count(), 0);
  // Adding through the pointer still held here shows that the release removed the handler itself:
  // the count stays at 1.
  safe->Add(2);
  EXPECT_EQ(calls, 1);
}
