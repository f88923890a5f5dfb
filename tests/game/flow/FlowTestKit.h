// A small game scene for the flow tests: the shipped content, a fresh archive, a recording
// screen backend and ads that the test switches on and off, and a game scene controller over
// the roots and cameras it expects.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/async/QuarnTask.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/EngineFixture.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/SkyboxManager.h"
#include "game/data/Tables.h"
#include "game/flow/FlowRegistration.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/RandomLevels.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/WorkerReads.h"

namespace FlowTest {

// Ads: video and interstitial availability set by the test; nothing is shown.
class FakeAds final : public Game::IPluginAD {
 public:
  bool video = false;
  int interstitials = 0;
  // As a coroutine that returns at once, it hands an awaiting caller an empty config without any
  // network or extra frames.
  QuarnEngine::QuarnTask<std::string> RequestRemoteConfig() override { co_return std::string(); }
  Game::NetworkType NetworkType() override { return Game::NetworkType::UnKnown; }
  void Track(std::string_view, std::string_view, const Game::SdkValue&) override {}
  void Track(std::string_view, const Game::KVItems&) override {}
  void ShowBanner(Game::BannerType) override {}
  // The `video` flag only says that a video is available. ShowVideo still returns false and drops
  // both callbacks, so a test can switch the offer on but cannot earn a reward through it.
  bool GetVideoFlag() override { return video; }
  bool ShowVideo(std::string_view, System::Action<>, System::Action<>) override { return false; }
  bool GetIntersFlag() override { return false; }
  // onClose runs inside this call, so a flow that continues when the ad closes goes on in the same
  // frame. The count lets a test see that an interstitial was asked for.
  void ShowInters(std::string_view, System::Action<> onClose) override {
    ++interstitials;
    if (onClose) onClose();
  }
  void ShowNative(std::string_view) override {}
  void HideBanner() override {}
};

class Fixture : public QuarnEngine::Testing::EngineTest {
 protected:
  // The tables, level pools, archive, resources and skybox are process-wide, so each is reset here
  // before a test builds anything. The fixed random seed makes the draws repeat from run to run,
  // and the level index starts at 1.
  void SetUp() override {
    EngineTest::SetUp();
    QuarnEngine::Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/content");
    Game::TableManager::Reset();
    Game::RandomLevels::ResetPools();
    Game::Archive::ResetDefault();
    Game::Archive::Default().currentLevelIndex = 1;
    Game::ResourcesManager::Instance()->Dispose();
    Game::SkyboxManager::Instance()->Dispose();
    Game::RegisterFlowComponents();
    QuarnEngine::Random::InitState(7);
    ads = std::make_shared<FakeAds>();
    // The fixture keeps its own reference to the same object, so a test can change `ads->video` in
    // the middle of a flow.
    Game::SDKTool::SetImplForTesting(ads);
    Game::GameViews::Backend views;
    // The backend only writes down the names and returns an empty view reference, so no screen is
    // built. The lambdas capture this fixture, which is why TearDown must take the backend out
    // before the fixture is destroyed.
    views.open = [this](std::string_view name) {
      opened.emplace_back(name);
      return Game::GameViews::ViewRef();
    };
    views.openCreate = [this](std::string_view name) {
      // The prefix keeps this way of opening apart from a plain open: "OpenBoxView" is recorded as
      // "create:OpenBoxView", and tests must look for that exact text.
      opened.push_back("create:" + std::string(name));
      return Game::GameViews::ViewRef();
    };
    views.get = [](std::string_view) { return Game::GameViews::ViewRef(); };
    views.close = [this](std::string_view name) { closed.emplace_back(name); };
    views.closeAll = [] {};
    Game::GameViews::SetBackend(views);
  }

  void TearDown() override {
    // The backend and the ads go first because they point into this fixture. The shared state is
    // cleared next, and the engine is torn down last, after everything that uses it.
    Game::GameViews::ResetBackend();
    Game::SDKTool::SetImplForTesting(nullptr);
    Game::ResourcesManager::Instance()->Dispose();
    Game::SkyboxManager::Instance()->Dispose();
    Game::RandomLevels::ResetPools();
    Game::TableManager::Reset();
    Game::Archive::ResetDefault();
    EngineTest::TearDown();
  }

  // The manager over the roots and cameras of the game scene; no start-up runs.
  QuarnEngine::Ref<Game::GameManager> MakeManager() {
    auto root = QuarnEngine::GameObject::Create("GameManager");
    // The root stays inactive until the whole tree stands and the manager's fields are set.
    // Activating it is the last step, so keep new children and settings above that line.
    root->SetActive(false);
    auto child = [](const QuarnEngine::Ref<QuarnEngine::GameObject>& parent, const char* name) {
      auto go = QuarnEngine::GameObject::Create(name);
      go->transform()->SetParent(parent->transform(), false);
      return go;
    };
    child(root, "LevelRoot");
    auto ballRoot = child(root, "BallRoot");
    auto ball = child(ballRoot, "Rigidbody");
    ball->SetTag("Player");
    ball->AddComponent<QuarnEngine::SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<QuarnEngine::Rigidbody>();
    child(ballRoot, "CameraFollowPos");
    auto canvas = child(ballRoot, "Canvas");
    canvas->SetActive(false);
    auto cameraRoot = child(root, "CameraRoot");
    auto vcam = child(cameraRoot, "Virtual Camera");
    vcam->AddComponent<QuarnEngine::VirtualCamera>();
    vcam->AddComponent<QuarnEngine::CameraTransposer>();
    child(cameraRoot, "Camera3D")->AddComponent<QuarnEngine::Camera>();
    auto gm = root->AddComponent<Game::GameManager>();
    // This must come before the root is activated, or the manager could begin its own start-up and
    // build levels that the test did not ask for.
    gm->startUpOnStart = false;
    root->SetActive(true);
    return gm;
  }

  // One frame, once the files asked for so far have been read (reads run on worker threads).
  void Frame() {
    QuarnEngine::Addressables::WaitForPendingReads();
    StepFrame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // Runs frames until the task is done (at most `frames`).
  template <class T>
  void Await(const QuarnEngine::QuarnTask<T>& task, int frames = 600) {
    // A task that is already done costs no frame. The ASSERTs leave only this helper, not the
    // calling test, so a caller's next lines still run after a failure here.
    for (int i = 0; i < frames && !task.IsCompleted(); ++i) Frame();
    ASSERT_TRUE(task.IsCompleted()) << "the task did not finish";
    ASSERT_FALSE(task.IsFaulted()) << "the task failed";
  }
  // The condition is tested before the first frame, so one that already holds steps nothing. It is
  // read once more after the loop, so it must still be true then and should have no side effects.
  void StepUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) Frame();
    ASSERT_TRUE(done());
  }

  Game::Testing::WorkerReads workerReads_;
  std::shared_ptr<FakeAds> ads;
  // Names are kept in call order with repeats, and the list is not emptied between steps: a name
  // found here may come from any earlier point of the test.
  std::vector<std::string> opened, closed;
};

}  // namespace FlowTest
