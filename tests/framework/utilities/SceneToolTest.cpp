// Tests of the scene loading tool: the progress routine (per-frame reports, success one frame
// after the first report >= 1, none while activation is held), the held-activation routine,
// the safe load, the bundle scene tool and its seam.
#include "framework/utilities/SceneTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/MonoHelper.h"

using namespace TansyFrameWork;
using QuarnEngine::AsyncOperation;
using QuarnEngine::LoadSceneMode;
using QuarnEngine::SceneManager;

namespace {

// An operation driven by the test.
class ManualOperation : public AsyncOperation {
 public:
  // Sets the progress the routine will read at its next step; nothing else moves it, so a test
  // decides exactly what each frame sees.
  void Set(float progress) { SetProgress(progress); }
  // Completes the operation without any Set call; the first test below then sees a progress of 1
  // reported.
  void Finish() { Complete(); }
};

// Stands in for a bundle scene request. Done is worked out from the same value as progress, so the
// two cannot disagree: 0.5 is still loading, 1.0 is finished.
class ManualRequest : public KilnABManager::Seam::LoadSceneRequest {
 public:
  bool isDone() const override { return value >= 1.0f; }
  float progress() const override { return value; }
  float value = 0.0f;
};

// Records which scene was asked for and hands back a request that the test can move by hand. Asset
// loading plays no part in the scene path, so it just returns null.
class FakeManager : public KilnABManager::Seam::IAssetBundleManager {
 public:
  QuarnEngine::Ref<QuarnEngine::Object> LoadAsset(std::string_view, std::string_view,
                                                  const System::Type&) override {
    return nullptr;
  }
  std::shared_ptr<KilnABManager::Seam::LoadSceneRequest> LoadSceneAsynchrony(std::string_view project,
                                                                       std::string_view scene,
                                                                       LoadSceneMode) override {
    // The views are copied into an owned string because the test reads it after the call has
    // returned.
    asked = std::string(project) + "/" + std::string(scene);
    return request;
  }
  // Every load shares this one request, so changing its value through the manager changes what a
  // running routine reads.
  std::shared_ptr<ManualRequest> request = std::make_shared<ManualRequest>();
  std::string asked;
};

// Listens to the two static events of SceneTool for the length of one test, next to whatever
// callbacks the test passes itself. This lets a test tell event reports apart from callback
// reports.
class SceneToolTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The order matters: a scene's index is its place in this list, so index 2 means "Extra" in
    // the load by index below.
    SceneManager::SetBuildScenes({"TestScene", "Next", "Extra"});
    // The builder accepts every scene without filling it, so these names need no scene content.
    SceneManager::SetSceneBuilder([](QuarnEngine::Scene&) { return true; });
    SceneTool::LoadingScene().Add(progressHandler);
    SceneTool::LoadSceneSucceed().Add(succeedHandler);
  }
  void TearDown() override {
    // The handlers capture this fixture, and the events are static. Left registered, they would be
    // called by a later test after the fixture is destroyed.
    SceneTool::LoadingScene().Remove(progressHandler);
    SceneTool::LoadSceneSucceed().Remove(succeedHandler);
    EngineTest::TearDown();
  }

  std::vector<float> reported;
  int succeeded = 0;
  // Kept as members so that SetUp and TearDown pass the same action objects to Add and Remove.
  System::Action<float> progressHandler{[this](float p) { reported.push_back(p); }};
  System::Action<> succeedHandler{[this] { ++succeeded; }};
};

}  // namespace

TEST_F(SceneToolTest, CompleteOperationReportsOneOnceThenSucceedsOneFrameLater) {
  auto op = std::make_shared<ManualOperation>();
  op->Finish();
  std::vector<float> callback;
  auto routine =
      SceneTool::LoadSceneAsync(op, System::Action<float>([&](float p) { callback.push_back(p); }));
  // The first step reports 1 to both the callback and the event, then yields. Success has to wait
  // for the next step, which gives listeners one frame showing full progress.
  ASSERT_TRUE(routine.MoveNext());
  EXPECT_EQ(callback, std::vector<float>{1.0f});
  EXPECT_EQ(reported, std::vector<float>{1.0f});
  EXPECT_EQ(succeeded, 0);
  // The second step raises the success event and ends the routine without reporting 1 again.
  EXPECT_FALSE(routine.MoveNext());
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(SceneToolTest, ProgressIsReportedEachStepAndHeldActivationNeverSucceeds) {
  auto op = std::make_shared<ManualOperation>();
  auto routine = SceneTool::LoadSceneAsync(op);
  const float steps[] = {0.0f, 0.3f, 0.9f, 0.9f, 0.9f};
  for (float p : steps) {
    // Progress is set before the step because the routine reads it while stepping. The repeated
    // 0.9 shows that an unchanged value is reported again, not filtered out.
    op->Set(p);
    ASSERT_TRUE(routine.MoveNext());
  }
  // Exactly five reports for five steps also proves that creating the routine reports nothing by
  // itself.
  EXPECT_EQ(reported, std::vector<float>(std::begin(steps), std::end(steps)));
  EXPECT_EQ(succeeded, 0);
}

TEST_F(SceneToolTest, HeldActivationAtNinetyPercentSucceedsInItsFirstStepWithoutReports) {
  auto op = std::make_shared<ManualOperation>();
  op->Set(0.9f);
  std::shared_ptr<AsyncOperation> completed;
  auto routine = SceneTool::LoadSceneAsyncWithAllowSceneActive(
      op, System::Action<std::shared_ptr<AsyncOperation>>(
              [&](std::shared_ptr<AsyncOperation> o) { completed = o; }));
  // At 0.9 a held load is as far as it can get, so the routine ends in its first step: no progress
  // report, one success, and the operation handed to the callback.
  EXPECT_FALSE(routine.MoveNext());
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(completed, op);
  // The routine leaves activation switched off. Whoever receives the operation must allow it, or
  // the scene never appears.
  EXPECT_FALSE(op->allowSceneActivation());
}

TEST_F(SceneToolTest, HeldActivationByIndexLoadsAdditivelyOnceAllowed) {
  std::shared_ptr<AsyncOperation> completed;
  MonoHelper::Start(SceneTool::LoadSceneAsyncWithAllowSceneActive(
      2, System::Action<std::shared_ptr<AsyncOperation>>([&](std::shared_ptr<AsyncOperation> o) {
        completed = o;
      }),
      {}, LoadSceneMode::Additive));
  // The frame limit turns a load that never completes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 30 && !completed; ++i) StepFrame();
  ASSERT_TRUE(completed);
  EXPECT_EQ(succeeded, 1);
  // Reports stop below 0.9, since reaching 0.9 ends the routine instead of being reported.
  for (float p : reported) EXPECT_LT(p, 0.9f);
  StepFrames(3);
  EXPECT_FALSE(SceneManager::GetSceneByName("Extra").isLoaded());  // held back
  // Only this call lets the scene in. The load was additive, so "TestScene" stays loaded and
  // active and the count becomes 2.
  completed->SetAllowSceneActivation(true);
  StepFrames(3);
  EXPECT_TRUE(SceneManager::GetSceneByName("Extra").isLoaded());
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene");
}

TEST_F(SceneToolTest, SafeLoadOfTheCurrentSceneFinishesInsideTheCall) {
  int finished = 0;
  SceneTool::LoadSceneAsyncSafe("TestScene", {}, System::Action<>([&] { ++finished; }));
  // Checked before any frame is stepped: asking for the scene that is already active calls the
  // finish action at once and starts no load.
  EXPECT_EQ(finished, 1);
  StepFrames(3);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneToolTest, SafeLoadWithoutCallbacksReportsThroughTheEventsAndLoads) {
  SceneTool::LoadSceneAsyncSafe("Next");
  for (int i = 0; i < 30 && succeeded == 0; ++i) StepFrame();
  EXPECT_EQ(succeeded, 1);
  ASSERT_FALSE(reported.empty());
  EXPECT_GE(reported.back(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
}

TEST_F(SceneToolTest, SafeLoadCallsOnFinishAfterTheLoadAndNotWhenACallbackFails) {
  int finished = 0;
  SceneTool::LoadSceneAsyncSafe("Next", {}, System::Action<>([&] { ++finished; }));
  // Unlike the load of the current scene, a real load must not finish inside the call.
  EXPECT_EQ(finished, 0);
  for (int i = 0; i < 30 && finished == 0; ++i) StepFrame();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");

  // An exception from the progress callback ends this load's routine and is logged, so the finish
  // action is not reached and the count stays at 1 from the first load.
  SceneTool::LoadSceneAsyncSafe(
      "Extra", System::Action<float>([](float) { throw std::runtime_error("progress failed"); }),
      System::Action<>([&] { ++finished; }));
  StepFrames(30);
  EXPECT_EQ(finished, 1);
  ExpectLog("progress failed");
}

TEST_F(SceneToolTest, BundleSceneToolNeedsAProjectAndReadsTheRequestProgress) {
  KilnABManager::Seam::KilnABManagerSceneTool tool;
  EXPECT_TRUE(tool.ProjectName().empty());
  // The exception comes from the call itself, before any step, because no project has been set by
  // Init.
  EXPECT_THROW(tool.LoadSceneAsync("Level"), System::InvalidOperationException);

  auto manager = std::make_shared<FakeManager>();
  KilnABManager::Seam::AssetBundleManager::SetImplementation(manager);
  tool.Init("Main");
  auto routine = tool.LoadSceneAsync("Level");
  // The manager has already been asked although the routine has not been stepped, so the request
  // is made in the call and only the waiting is spread over frames.
  EXPECT_EQ(manager->asked, "Main/Level");
  manager->request->value = 0.5f;
  ASSERT_TRUE(routine.MoveNext());
  manager->request->value = 1.0f;
  ASSERT_TRUE(routine.MoveNext());
  // The same timing as for a plain operation: 0.5 and 1.0 are reported in two steps, and the third
  // step raises success and ends.
  EXPECT_FALSE(routine.MoveNext());
  EXPECT_EQ(reported, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(succeeded, 1);
  // The implementation is static and would otherwise stay in place for later tests. With none set,
  // both loading calls below return null instead of throwing.
  KilnABManager::Seam::AssetBundleManager::SetImplementation(nullptr);

  EXPECT_FALSE(KilnABManager::Seam::AssetBundleManager::LoadAsset("Main", "x",
                                                            System::TypeOf<QuarnEngine::Object>()));
  EXPECT_EQ(KilnABManager::Seam::AssetBundleManager::LoadSceneAsynchrony("Main", "Level",
                                                                   LoadSceneMode::Single),
            nullptr);
  // The shared tool is a separate object from the local one, so calling Init on the local tool has
  // not given it a project.
  EXPECT_TRUE(SceneTool::KilnABManager().ProjectName().empty());
}
