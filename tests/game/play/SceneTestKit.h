// The game scene "Game" loaded headless for the play, mode and screen tests: the shipped content,
// a fresh archive and registries, and the steps that wait for the scene's start-up; `SceneTest`
// adds the flow tests' stand-in ads and a screen backend that records the screens opened.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/render/RenderRegistration.h"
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
#include "game/play/PlayRegistry.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/FlowTestKit.h"
#include "tests/game/flow/MiddayClock.h"

namespace Game::Testing {

// The shipped content and the game's registries, fresh for each test, with the steps that wait
// for file reads and for the scene's start-up. Screens are whatever the test installs.
class GameContentTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QuarnEngine::Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/content");
    TableManager::Reset();
    RandomLevels::ResetPools();
    Archive::ResetDefault();
    ResourcesManager::Instance()->Dispose();
    SkyboxManager::Instance()->Dispose();
    Brace::Event::EventKit::Clear();
    // The scene's lights and camera rig are registered by the drawing module.
    QuarnEngine::Render::RegisterFileTypes();
    RegisterFlowComponents();
    RegisterPlayComponents();
  }
  void TearDown() override {
    QuarnEngine::Input::SetSource(nullptr);
    GameViews::ResetBackend();
    SDKTool::SetImplForTesting(nullptr);
    ResourcesManager::Instance()->Dispose();
    SkyboxManager::Instance()->Dispose();
    Archive::ResetDefault();
    EngineTest::TearDown();
  }

  // A returning player's save at `level` (the first start's own flow is not wanted).
  static void SaveAtLevel(int32_t level) {
    auto& archive = Archive::Default();
    archive.currentLevelIndex = level;
    archive.isFirstEnterGame = false;
    archive.Save();
  }
  // One frame, once the files asked for so far have been read.
  void Frame() {
    QuarnEngine::Addressables::WaitForPendingReads();
    StepFrame();
  }
  bool RunUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Frame();
    return done();
  }
  // Loads "Game" and waits for its start-up; the scene's controller, or null.
  QuarnEngine::Ref<GameManager> LoadGameScene() {
    auto load = QuarnEngine::Addressables::LoadSceneAsync("Game");
    if (!RunUntil([&] { return load.IsDone(); }, 300)) return nullptr;
    if (!RunUntil(
            [] {
              auto gm = GameManager::Instance();
              return gm && gm->isGameLoadCompleted;
            },
            3000))
      return nullptr;
    return GameManager::Instance();
  }

 private:
  MiddayClock clock_;
  WorkerReads workerReads_;
};

// The game scene with the flow tests' stand-in ads and no screens: opening a screen only records
// its name, and `viewFor` may hand the flow a stand-in for one (null by default).
class SceneTest : public GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    SDKTool::SetImplForTesting(std::make_shared<FlowTest::FakeAds>());
    GameViews::Backend views;
    views.open = [this](std::string_view name) {
      opened.emplace_back(name);
      return GameViews::ViewRef();
    };
    views.openCreate = views.open;
    views.get = [this](std::string_view name) {
      return viewFor ? viewFor(name) : GameViews::ViewRef();
    };
    views.close = [](std::string_view) {};
    views.closeAll = [] {};
    GameViews::SetBackend(views);
    auto& archive = Archive::Default();
    archive.currentLevelIndex = 1;
    archive.isFirstEnterGame = false;
  }

  bool Opened(const std::string& name) const {
    return std::find(opened.begin(), opened.end(), name) != opened.end();
  }

  std::vector<std::string> opened;
  std::function<GameViews::ViewRef(std::string_view)> viewFor;
};

}  // namespace Game::Testing
