// Tests of the instance pools: first in first out, the limit, recycle on every hand-back,
// prefilling and the creation interface.
#include "framework/core/SimpleObjectPools.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace TansyFrameWork::Pools;

namespace {
// The id tells the objects a test released (1, 2, 3) from those the pool's creation function made
// (100 upwards).
struct Item {
  int id = 0;
};
using ItemPtr = std::shared_ptr<Item>;
}  // namespace

// The last two constructor arguments are the number of objects to prefill and the limit, here none
// and two.
TEST(SimpleObjectPools, LimitTwoKeepsTheFirstTwoAndHandsThemOutInOrder) {
  int made = 0;
  std::vector<int> recycled;
  SimpleObjectPools<ItemPtr> pool([&] { return std::make_shared<Item>(Item{100 + made++}); },
                                  [&](const ItemPtr& item) { recycled.push_back(item->id); }, 0, 2);
  auto a = std::make_shared<Item>(Item{1});
  auto b = std::make_shared<Item>(Item{2});
  auto c = std::make_shared<Item>(Item{3});
  EXPECT_TRUE(pool.Release(a));
  EXPECT_TRUE(pool.Release(b));
  EXPECT_FALSE(pool.Release(c));
  EXPECT_EQ(recycled, (std::vector<int>{1, 2, 3}));  // C was recycled although refused
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.Max(), 2);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(pool.Get(), b);
  // Both kept objects are out again, so this Get runs the creation function for the first time.
  // The refused third object was not held back for later.
  auto fresh = pool.Get();
  EXPECT_EQ(fresh->id, 100);
  EXPECT_EQ(made, 1);
}

// The recycle function runs before the pool checks whether the object is already idle, so it must
// tolerate a second run on the same object.
TEST(SimpleObjectPools, ReleasingTwiceRecyclesAgainButKeepsOneCopy) {
  int recycles = 0;
  SimpleObjectPools<ItemPtr> pool([] { return std::make_shared<Item>(); },
                                  [&](const ItemPtr&) { ++recycles; }, 0, 10);
  auto a = std::make_shared<Item>();
  EXPECT_TRUE(pool.Release(a));
  // The result says whether the object was stored, so a repeated release gives false and the count
  // stays at one. Otherwise two later Gets could hand the same object to two users.
  EXPECT_FALSE(pool.Release(a));
  EXPECT_EQ(recycles, 2);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_TRUE(pool.Contains(a));
  // Null is refused before recycling, so the recycle function does not receive it here.
  EXPECT_FALSE(pool.Release(nullptr));
  EXPECT_EQ(recycles, 2);
}

// Asking for 10 with a limit of 5 still creates and recycles all 10 and then keeps 5. An oversized
// prefill costs the full creation work.
TEST(SimpleObjectPools, PrefillBeyondTheLimitMakesAndRecyclesEveryObject) {
  int made = 0, recycles = 0;
  SimpleObjectPools<ItemPtr> pool(
      [&] {
        ++made;
        return std::make_shared<Item>();
      },
      [&](const ItemPtr&) { ++recycles; }, 10, 5);
  EXPECT_EQ(pool.Count(), 5);
  EXPECT_EQ(made, 10);
  EXPECT_EQ(recycles, 10);
  // Prefilled objects are handed out without making new ones.
  for (int i = 0; i < 5; ++i) pool.Get();
  EXPECT_EQ(made, 10);
}

// The default pool has a limit of 10 but no way to create objects, so Get on the empty pool throws
// until a function or a factory object is set.
TEST(SimpleObjectPools, ParameterlessPoolNeedsACreationFunction) {
  SimpleObjectPools<ItemPtr> pool;
  EXPECT_EQ(pool.Max(), 10);
  EXPECT_THROW(pool.Get(), System::NullReferenceException);
  pool.SetFectoryPool([] { return std::make_shared<Item>(Item{7}); });
  EXPECT_EQ(pool.Get()->id, 7);

  struct Factory : IFectoryPool<ItemPtr> {
    ItemPtr Create() override { return std::make_shared<Item>(Item{8}); }
  };
  // Setting the factory object replaces the function: the object with id 7 was never released, so
  // this Get must create one and yields 8.
  pool.SetFectoryPool(std::make_shared<Factory>());
  EXPECT_EQ(pool.Get()->id, 8);
}

// The function given to Clear sees each idle object in the order of release, so it can dispose of
// what the pool still holds.
TEST(SimpleObjectPools, ClearRunsTheFunctionOnIdleObjectsOldestFirst) {
  SimpleObjectPools<ItemPtr> pool([] { return std::make_shared<Item>(); }, 0, 10);
  pool.Release(std::make_shared<Item>(Item{1}));
  pool.Release(std::make_shared<Item>(Item{2}));
  std::vector<int> cleared;
  pool.Clear([&](const ItemPtr& item) { cleared.push_back(item->id); });
  EXPECT_EQ(cleared, (std::vector<int>{1, 2}));
  EXPECT_EQ(pool.Count(), 0);
  pool.Release(std::make_shared<Item>());
  // A null function is allowed and simply empties the pool.
  pool.Clear(nullptr);
  EXPECT_EQ(pool.Count(), 0);
}
