// The task run helpers: a task factory returns its task, an action runs a frame later, a value
// factory runs at the routine's first step, bundle loads complete with what they loaded, and
// routines of values complete with their last value.
#include "framework/tasks/YieldTaskRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::YieldInstruction;

namespace {
class YieldTaskRunTest : public QuarnEngine::Testing::EngineTest {};

// Stand-ins with the shape of the engine's bundle loads, finished by the test: a bundle-file
// load (its bundle) and an asset load from a loaded bundle (its first asset and all of them).
class BundleFileLoad final : public QuarnEngine::AsyncOperation {
 public:
  const Ref<GameObject>& assetBundle() const { return bundle_; }
  void Finish(Ref<GameObject> bundle) {
    bundle_ = std::move(bundle);
    Complete();
  }

 private:
  Ref<GameObject> bundle_;
};

class BundleAssetLoad final : public QuarnEngine::AsyncOperation {
 public:
  Ref<GameObject> asset() const { return assets_.empty() ? nullptr : assets_.front(); }
  const std::vector<Ref<GameObject>>& allAssets() const { return assets_; }
  void Finish(std::vector<Ref<GameObject>> assets) {
    assets_ = std::move(assets);
    Complete();
  }

 private:
  std::vector<Ref<GameObject>> assets_;
};

QuarnEngine::Routine OneThenTwo() {
  co_yield YieldInstruction::FromValue(1);
  co_yield YieldInstruction::FromValue(2);
}

// A hand-written enumerator kept by value: yields 1, 2, ... up to `last`.
struct CountTo final : QuarnEngine::IEnumerator {
  explicit CountTo(int last) : last(last) {}
  bool MoveNext() override {
    if (next > last) return false;
    current = YieldInstruction::FromValue(next++);
    return true;
  }
  const YieldInstruction& Current() const override { return current; }

  int last;
  int next = 1;
  YieldInstruction current;
};

}  // namespace

TEST_F(YieldTaskRunTest, FactoriesGoToTheirAdapters) {
  YieldTask<int> made;
  auto same = YieldTaskRun::Run(std::function<YieldTask<int>()>([&] { return made; }));
  EXPECT_TRUE(same == made);

  int ran = 0;
  auto afterFrame = YieldTaskRun::Run(std::function<void()>([&] { ++ran; }));
  EXPECT_EQ(ran, 0);
  StepFrames(2);
  EXPECT_EQ(ran, 1);
  StepFrame();
  EXPECT_TRUE(afterFrame.IsCompleted());

  int calls = 0;
  auto value = YieldTaskRun::RunByObject<int>([&] {
    ++calls;
    return 7;
  });
  StepFrames(3);
  EXPECT_GE(calls, 1);
  ASSERT_TRUE(value.IsCompleted());
  EXPECT_EQ(value.GetResult(), 7);
}

TEST_F(YieldTaskRunTest, BundleLoadsCompleteWithTheLoadedBundleAndAsset) {
  auto fileLoad = std::make_shared<BundleFileLoad>();
  auto assetLoad = std::make_shared<BundleAssetLoad>();
  auto bundleTask = YieldTaskRun::Run([fileLoad] { return fileLoad; });
  auto assetTask = YieldTaskRun::Run([assetLoad] { return assetLoad; });
  static_assert(std::is_same_v<decltype(bundleTask), YieldTask<Ref<GameObject>>>);
  static_assert(std::is_same_v<decltype(assetTask), YieldTask<Ref<GameObject>>>);
  StepFrames(3);
  EXPECT_FALSE(bundleTask.IsCompleted());
  EXPECT_FALSE(assetTask.IsCompleted());

  auto bundle = CreateObject("bundle");
  auto first = CreateObject("first");
  fileLoad->Finish(bundle);
  assetLoad->Finish({first, CreateObject("second")});
  StepFrames(2);
  ASSERT_TRUE(bundleTask.IsCompleted());
  ASSERT_TRUE(assetTask.IsCompleted());
  EXPECT_TRUE(bundleTask.GetResult() == bundle);
  EXPECT_TRUE(assetTask.GetResult() == first);
}

TEST_F(YieldTaskRunTest, AMissingBundleLoadNeverCompletes) {
  auto bundleTask = YieldTaskExtension::GetAwaiterReturnByAssetBundleCreateRequest(
      std::shared_ptr<BundleFileLoad>());
  auto assetTask =
      YieldTaskExtension::GetAwaiterReturnByAssetBundleRequest(std::shared_ptr<BundleAssetLoad>());
  StepFrames(3);
  EXPECT_FALSE(bundleTask.IsCompleted());
  EXPECT_FALSE(assetTask.IsCompleted());
  ExpectLog("the bundle-file load is missing");
  ExpectLog("the bundle asset load is missing");
}

TEST_F(YieldTaskRunTest, RoutinesOfValuesCompleteWithTheirLastValue) {
  int made = 0;
  auto routine = YieldTaskRun::Run<int>([&] {
    ++made;
    return OneThenTwo();
  });
  EXPECT_EQ(made, 1);  // the factory runs at once

  CountTo counter(3);
  auto byValue = YieldTaskRun::Run<CountTo, int>([&] { return counter; });
  auto copied = YieldTaskExtension::GetAwaiter<CountTo, int>(counter);
  StepFrames(5);
  ASSERT_TRUE(routine.IsCompleted());
  EXPECT_EQ(routine.GetResult(), 2);
  ASSERT_TRUE(byValue.IsCompleted());
  EXPECT_EQ(byValue.GetResult(), 3);
  ASSERT_TRUE(copied.IsCompleted());
  EXPECT_EQ(copied.GetResult(), 3);
  EXPECT_EQ(counter.next, 1);  // the tasks ran copies of it
}
