// Awaiting the manager's requests as tasks: payloads, a request already done, tokens, a
// destroyed object; the run helpers' request forms and the bundle loads beneath them.
#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "assetbundles/CustomAsyncOperationExtension.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Component.h"
#include "framework/tasks/CoroutineToken.h"

using namespace KilnABManager;
using QuarnEngine::Ref;
using TansyFrameWork::YieldTask;

namespace {

// Awaits bundle and asset requests as tasks, stepping frames by hand because nothing finishes
// without them. Each test starts from a project "Main" packed into the built-in root, where the
// manager looks for it. Requests become tasks through GetAwaiter, through Token when a coroutine
// token should steer them, or through YieldTaskRun::Run, which takes a function that makes the
// request. Holder is an empty component that the tokens are tied to.
class Holder : public QuarnEngine::MonoBehaviour {};

class AwaiterTest : public Testing::BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    // The base must write the content folder first, since packing reads it.
    packed = Pack("Main");
  }
  Build::PackResult packed;
};

YieldTask<std::string> ReadNotes() {
  auto request = AssetBundleManager::LoadAssetAsync<QuarnEngine::TextAsset>("Main", "Notes");
  // The routine is suspended here until the load is done; a load without an asset resumes it with
  // a null reference, hence the check below.
  Ref<QuarnEngine::TextAsset> notes = co_await CustomAsyncOperationExtension::GetAwaiter(request);
  co_return notes ? notes->text() : std::string("none");
}

}  // namespace

TEST_F(AwaiterTest, AwaitingATypedLoadGivesItsAsset) {
  auto task = ReadNotes();
  EXPECT_FALSE(task.IsCompleted());
  // Five frames are an upper bound for the load, not its exact length.
  StepFrames(5);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), "hello");
}

TEST_F(AwaiterTest, ACompletedRequestStillCompletesAtTheRoutinesNextStep) {
  auto request = AssetBundleManager::LoadAssetBundleAsync("Main", "main_data");
  StepFrames(3);
  ASSERT_TRUE(request->isDone());
  auto task = CustomAsyncOperationExtension::GetAwaiter(request);
  // Even a request that is already done does not complete its task on the spot; the result arrives
  // with the next frame.
  EXPECT_FALSE(task.IsCompleted());
  StepFrame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.GetResult());
}

TEST_F(AwaiterTest, AFailedRequestCompletesItsTaskWithNoValue) {
  auto request = AssetBundleManager::LoadAssetAsyncInternal(
      "Main", "Data", "Missing", nullptr, [] { return std::make_shared<LoadAssetRequest>(); });
  auto task = CustomAsyncOperationExtension::GetAwaiter(request);
  StepFrames(5);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_FALSE(task.GetResult());
  // The task itself carries only an empty value; the reason stays on the request. It names the
  // bundle by its packed name, main_data, though "Data" was asked for.
  EXPECT_EQ(request->error(), "资源Main/main_data/Missing加载失败!");
}

TEST_F(AwaiterTest, APausedTokenHoldsThePayloadAndACancelStopsTheTask) {
  auto holder = CreateObject("Holder")->AddComponent<Holder>();
  auto source = TansyFrameWork::CoroutineTokenSource::Create(holder);
  auto request = AssetBundleManager::LoadAssetAsync<QuarnEngine::TextAsset>("Main", "Notes");
  auto task = CustomAsyncOperationExtension::Token(request, source->Token());
  source->Pause();
  StepFrames(5);
  // A pause holds back the task, not the load beneath it.
  EXPECT_TRUE(request->isDone());
  EXPECT_FALSE(task.IsCompleted());
  source->Running();
  StepFrames(2);
  EXPECT_TRUE(task.IsCompleted());

  auto other = TansyFrameWork::CoroutineTokenSource::Create(holder);
  auto second = AssetBundleManager::LoadAssetAsync<QuarnEngine::TextAsset>("Main", "Notes");
  auto cancelled = CustomAsyncOperationExtension::Token(second, other->Token());
  other->Cancel();
  StepFrames(5);
  // A cancelled task stays incomplete instead of finishing with an empty value, so code awaiting
  // it does not go on.
  EXPECT_FALSE(cancelled.IsCompleted());
}

TEST_F(AwaiterTest, TheRunHelperHandsARequestToItsAdapter) {
  auto task = YieldTaskRun::Run(
      [] { return AssetBundleManager::LoadAssetAsync<QuarnEngine::TextAsset>("Main", "Notes"); });
  StepFrames(5);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult()->text(), "hello");
}

TEST_F(AwaiterTest, TheRunHelperCompletesBundleLoadsWithTheBundleAndTheAsset) {
  auto bundleTask = YieldTaskRun::Run(
      [this] { return AssetBundle::LoadFromFileAsync(packed.folder + "/main_data.ab"); });
  StepFrames(3);
  ASSERT_TRUE(bundleTask.IsCompleted());
  Ref<AssetBundle> bundle = bundleTask.GetResult();
  ASSERT_TRUE(bundle);

  auto assetTask = YieldTaskRun::Run(
      [bundle] { return bundle->LoadAssetAsync("Notes", typeid(QuarnEngine::TextAsset)); });
  StepFrames(3);
  ASSERT_TRUE(assetTask.IsCompleted());
  // The bundle's own load is typed only at run time, so its result has to be cast before use.
  auto notes = QuarnEngine::RefCast<QuarnEngine::TextAsset>(assetTask.GetResult());
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->text(), "hello");
  // This bundle was opened directly and not through the manager, so the test closes it; true
  // destroys its loaded assets too.
  bundle->Unload(true);
}
