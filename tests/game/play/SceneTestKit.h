// The game scene "Game" loaded headless for the play tests: the shipped content, a fresh archive,
// the flow tests' stand-in ads, a screen backend that records the screens opened, and the steps
// that wait for the scene's start-up.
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

namespace Game::Testing {

class SceneTest : public QuarnEngine::Testing::EngineTest {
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
    SDKTool::SetImplForTesting(std::make_shared<FlowTest::FakeAds>());
    GameViews::Backend views;
    views.open = [this](std::string_view name) {
      opened.emplace_back(name);
      return GameViews::ViewRef();
    };
    views.openCreate = views.open;
    views.get = [](std::string_view) { return GameViews::ViewRef(); };
    views.close = [](std::string_view) {};
    views.closeAll = [] {};
    GameViews::SetBackend(views);
    auto& archive = Archive::Default();
    archive.currentLevelIndex = 1;
    archive.isFirstEnterGame = false;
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

  // One frame, once the files asked for so far have been read.
  void Frame() {
    QuarnEngine::Addressables::WaitForPendingReads();
    StepFrame();
  }
  bool RunUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Frame();
    return done();
  }
  bool Opened(const std::string& name) const {
    return std::find(opened.begin(), opened.end(), name) != opened.end();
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

  std::vector<std::string> opened;
};

}  // namespace Game::Testing
