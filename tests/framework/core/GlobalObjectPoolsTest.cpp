// Tests of the global object pools: implicit creation and prefill, hand-out and take-back,
// limits and generators, removal, PoolInfo and the sweep of idle pools.
#include "framework/core/GlobalObjectPools.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork::Pools;

namespace {

// Counts the pool's calls to Init and Release, so the tests can see how often an object was handed
// out and taken back. It is also the common base used to remove several pools at once.
class Sign : public IGlobalSign {
 public:
  bool IsMarkIdle() const override { return idle; }
  void SetIsMarkIdle(bool value) override { idle = value; }
  void Init() override { ++inits; }
  void Release() override { ++releases; }

  bool idle = false;
  int inits = 0;
  int releases = 0;
};

// Two distinct types with the same behaviour give two separate pools.
class PooledA final : public Sign {};
class PooledB final : public Sign {};
class MadeByGenerator final : public Sign {
 public:
  // Set by Generator alone, so it tells generated objects from those the pool constructs itself.
  bool fromGenerator = false;
};

// Counts what it makes, which separates prefilling and creating on demand from handing out an idle
// object.
class Generator final : public IPoolGenerator {
 public:
  const System::Type& Type() const override { return System::TypeOf<MadeByGenerator>(); }
  std::shared_ptr<IGlobalSign> Create() override {
    ++made;
    auto obj = std::make_shared<MadeByGenerator>();
    obj->fromGenerator = true;
    return obj;
  }
  int made = 0;
};

// Consistently makes PooledB objects, so it is a working generator that does not fit a pool of
// PooledA.
class WrongGenerator final : public IPoolGenerator {
 public:
  const System::Type& Type() const override { return System::TypeOf<PooledB>(); }
  std::shared_ptr<IGlobalSign> Create() override { return std::make_shared<PooledB>(); }
};

class GlobalPoolsTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // Pools and settings are static and survive a test, so both are reset here: automatic cleaning
  // on and ten prefilled objects. Tests that count idle objects depend on that ten.
  void SetUp() override {
    EngineTest::SetUp();
    GlobalObjectPools::ClearAllPools();
    GlobalObjectPools::SetIsAutomationClean(true);
    GlobalObjectPools::SetInitializePoolCount(10);
  }
  // The pools are emptied while the engine is still running, before the base fixture takes it
  // down.
  void TearDown() override {
    GlobalObjectPools::ClearAllPools();
    EngineTest::TearDown();
  }
};

}  // namespace

TEST_F(GlobalPoolsTest, AllocationOfATypeWithoutPoolMakesAPrefilledPool) {
  auto obj = GlobalObjectPools::GlobalAllocation<PooledA>();
  ASSERT_TRUE(obj);
  EXPECT_FALSE(obj->IsMarkIdle());
  EXPECT_EQ(obj->inits, 1);
  EXPECT_EQ(obj->releases, 1);  // prefilled objects went through take-back
  const PoolInfo info = GlobalObjectPools::GetPoolInfo<PooledA>();
  // Ten objects were prefilled and one was handed out, which leaves nine.
  EXPECT_EQ(info.recycleCount, 9);
  EXPECT_EQ(info.maxCount, 200);
  EXPECT_EQ(info.type, &System::TypeOf<PooledA>());
}

TEST_F(GlobalPoolsTest, ReleaseOfATypeWithoutPoolMakesAPoolOfElevenIdleObjects) {
  auto obj = std::make_shared<PooledB>();
  EXPECT_TRUE(GlobalObjectPools::GlobalRelease(obj));
  EXPECT_TRUE(obj->IsMarkIdle());
  // The new pool is prefilled with ten, and the released object is added as the eleventh.
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledB>().recycleCount, 11);
}

TEST_F(GlobalPoolsTest, SecondReleaseIsRefusedAndReleaseRunsOnce) {
  auto obj = GlobalObjectPools::GlobalAllocation<PooledA>();
  EXPECT_TRUE(GlobalPoolsExtension::GlobalRelease(obj));
  // The object is already marked idle, so it is refused and Release does not run again.
  EXPECT_FALSE(GlobalPoolsExtension::GlobalRelease(obj));
  EXPECT_EQ(obj->releases, 2);  // once at prefill, once now
  // A null pointer is refused with false and raises no error.
  EXPECT_FALSE(GlobalObjectPools::GlobalRelease(std::shared_ptr<IGlobalSign>()));
}

TEST_F(GlobalPoolsTest, HandOutIsOldestFirst) {
  auto first = GlobalObjectPools::GlobalAllocation<PooledA>();
  auto second = GlobalObjectPools::GlobalAllocation<PooledA>();
  // Dropping the pool and setting the prefill to zero leaves first and second as the sole idle
  // objects, so the hand-out order can be checked by identity.
  GlobalObjectPools::ClearAllPools();
  GlobalObjectPools::SetInitializePoolCount(0);
  GlobalObjectPools::GlobalRelease(first);
  GlobalObjectPools::GlobalRelease(second);
  EXPECT_EQ(GlobalObjectPools::GlobalAllocation<PooledA>(), first);
  EXPECT_EQ(GlobalObjectPools::GlobalAllocation<PooledA>(), second);
  EXPECT_NE(GlobalObjectPools::GlobalAllocation<PooledA>(), first);  // empty: a new one
}

TEST_F(GlobalPoolsTest, GeneratorPoolIsPrefilledByTheGeneratorAndAcceptsItsLimit) {
  auto generator = std::make_shared<Generator>();
  GlobalObjectPools::SetGlobalPoolsBySize<MadeByGenerator>(1000, generator);
  // Prefilling goes through the generator and uses the set count of ten, not the limit of 1000.
  EXPECT_EQ(generator->made, 10);
  PoolInfo info = GlobalObjectPools::GetPoolInfo<MadeByGenerator>();
  EXPECT_EQ(info.recycleCount, 10);
  EXPECT_EQ(info.maxCount, 1000);
  EXPECT_EQ(info.generatorType, &System::TypeOf<Generator>());
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(GlobalObjectPools::GlobalAllocation<MadeByGenerator>()->fromGenerator);
  // The loop has used up the ten idle objects, so this one is made on demand, again by the
  // generator. That is why made becomes 11.
  EXPECT_TRUE(GlobalObjectPools::GlobalAllocation<MadeByGenerator>()->fromGenerator);
  EXPECT_EQ(generator->made, 11);
}

TEST_F(GlobalPoolsTest, ReconfiguringTrimsTheOldestAndCanDropTheGenerator) {
  auto generator = std::make_shared<Generator>();
  GlobalObjectPools::SetGlobalPoolsBySize<MadeByGenerator>(1000, generator);
  // Lowering the limit from 1000 to 4 cuts the ten idle objects down to four, and passing no
  // generator removes the old one.
  GlobalObjectPools::SetGlobalPoolsBySize<MadeByGenerator>(4, false);
  PoolInfo info = GlobalObjectPools::GetPoolInfo<MadeByGenerator>();
  EXPECT_EQ(info.recycleCount, 4);
  EXPECT_EQ(info.maxCount, 4);
  EXPECT_EQ(info.generatorType, nullptr);
  // Uses up the four remaining objects, which still came from the generator. The next one has to
  // be constructed without it.
  for (int i = 0; i < 4; ++i) GlobalObjectPools::GlobalAllocation<MadeByGenerator>();
  EXPECT_FALSE(GlobalObjectPools::GlobalAllocation<MadeByGenerator>()->fromGenerator);
}

TEST_F(GlobalPoolsTest, FullPoolRefusesTakeBackAndLeavesTheObjectUntouched) {
  // The prefill count of ten is capped by the limit of two, so the pool is full from the start and
  // has no room for extra.
  GlobalObjectPools::SetGlobalPoolsBySize<PooledA>(2, false);
  auto extra = std::make_shared<PooledA>();
  EXPECT_FALSE(GlobalObjectPools::GlobalRelease(extra));
  EXPECT_FALSE(extra->IsMarkIdle());
  EXPECT_EQ(extra->releases, 0);
}

TEST_F(GlobalPoolsTest, GeneratorOfAnotherTypeIsATypeMismatchAndChangesNothing) {
  try {
    GlobalObjectPools::SetGlobalPoolsBySize<PooledA>(10, std::make_shared<WrongGenerator>());
    FAIL() << "expected a type mismatch";
  } catch (const System::InvalidCastException& e) {
    EXPECT_NE(
        std::string(e.Message()).find("池对象生成器类型并不是池类型，请检查后重试! Pool Type:"),
        std::string::npos);
    EXPECT_NE(std::string(e.Message()).find(" --- generator Type:"), std::string::npos);
  }
  // An empty type means that no pool was registered: the mismatch is found before anything is
  // stored.
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().type, nullptr);
}

TEST_F(GlobalPoolsTest, PoolInfoOfAnUnregisteredTypeIsEmpty) {
  const PoolInfo info = GlobalObjectPools::GetPoolInfo<PooledB>();
  EXPECT_EQ(info.maxCount, 0);
  EXPECT_EQ(info.recycleCount, 0);
  EXPECT_FALSE(info.isNoPublic);
  EXPECT_EQ(info.generatorType, nullptr);
  EXPECT_EQ(info.type, nullptr);
  EXPECT_EQ(info.lastTime, 0);
}

TEST_F(GlobalPoolsTest, PoolInfoText) {
  PoolInfo info;
  info.maxCount = 200;
  info.recycleCount = 3;
  info.lastTime = 1.5f;
  // Both type pointers are null here and print as empty text after their labels.
  EXPECT_EQ(info.ToString(),
            "池子最大数量:200\n池子当前物品数量:3\n"
            "池子是否可以通过私有构造函数构建:False "
            "<color=yellow>Tips:具有生成器时该属性恒定为False</color>\n"
            "自定义生成器类型:\n池子的类型信息:\n池子最后使用时间:1.5");
}

TEST_F(GlobalPoolsTest, RemovePoolsAndRemoveDependPools) {
  GlobalObjectPools::GlobalAllocation<PooledA>();
  GlobalObjectPools::GlobalAllocation<PooledB>();
  EXPECT_TRUE(GlobalObjectPools::RemoveDependPools<Sign>());  // both derive from Sign
  // Removal through a base type drops the idle objects, nine here, but keeps the pool and its
  // limit. RemovePools below takes out the registration itself.
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().recycleCount, 0);
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().maxCount, 200);  // still registered
  // No pool holds a type derived from MadeByGenerator, so there is nothing to remove and the
  // result is false.
  EXPECT_FALSE(GlobalObjectPools::RemoveDependPools<MadeByGenerator>());
  EXPECT_TRUE(GlobalObjectPools::RemovePools<PooledA>());
  EXPECT_FALSE(GlobalObjectPools::RemovePools<PooledA>());
  // PooledA is gone, while the emptied pool of PooledB still counts as registered.
  EXPECT_EQ(GlobalObjectPools::GetAllPoolTypes().size(), 1u);
}

TEST_F(GlobalPoolsTest, SweepEmptiesPoolsIdleForFiveMinutesAtTheFirstTickAfter) {
  GlobalObjectPools::GlobalAllocation<PooledA>();  // last use at time 0, starts the sweep
  // Ticks every 60 s of game time; idle 300 s or more at the tick of 300 s.
  // Frames of 0.25 s (below the engine's largest frame step).
  StepFrames(4 * 299, 0.25f);  // 299 s: ticks at 60 .. 240 found it idle for less than 300 s
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().recycleCount, 9);
  // Two more seconds bring the time to 301 s and so past the tick at 300 s, where the pool has
  // been idle long enough.
  StepFrames(4 * 2, 0.25f);  // the tick at 300 s
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().recycleCount, 0);
  // The sweep discards idle objects but leaves the pool registered with its limit.
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().maxCount, 200);
}

TEST_F(GlobalPoolsTest, SweepStandsStillAtTimeScaleZeroAndOffWithoutAutomationClean) {
  GlobalObjectPools::GlobalAllocation<PooledA>();
  GlobalObjectPools::SetIsAutomationClean(false);
  // 400 s pass, well beyond the idle limit, yet the pool is left alone because cleaning is
  // switched off.
  StepFrames(4 * 400, 0.25f);
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().recycleCount, 9);
  GlobalObjectPools::SetIsAutomationClean(true);
  // With a time scale of zero game time stands still, so the next 400 s of frames bring no tick
  // even though cleaning is on again.
  QuarnEngine::Time::SetTimeScale(0);
  StepFrames(4 * 400, 0.25f);
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().recycleCount, 9);
  QuarnEngine::Time::SetTimeScale(1);
  // 61 s are enough for one tick of the 60 s interval. The pool has by then been idle for over 400
  // s of game time, so that tick empties it.
  StepFrames(4 * 61, 0.25f);
  EXPECT_EQ(GlobalObjectPools::GetPoolInfo<PooledA>().recycleCount, 0);
}
