// Twenty level wins in a row in the game scene with its real screens, headless: each win runs the
// win flow to its reward screen, the player leaves the reward screens (the level complete screen
// and the drop-ball board close, the tab shell opens) and starts the next level from the home
// screen. The number of live scene objects must not grow from win to win, and the assets held
// must not pile up either.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/data/Archive.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/screens/MenuView.h"
#include "game/screens/ScreensRegistration.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"
#include "tests/game/play/SceneTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::E;
using QuarnEngine::Ref;

class LevelWinsLeakTest : public Game::Testing::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    Game::Screens::RegisterFileTypes();
    Game::Screens::UseViewManagerForGameViews();
    SaveAtLevel(2);
  }
  static std::string ShownViews() {
    std::string names = "shown:";
    if (auto manager = Game::UIManager::Instance())
      for (const auto& view : manager->Views())
        if (view && view->IsShow()) names += " " + view->name();
    return names;
  }
  static bool Shown(const char* view) {
    auto manager = Game::UIManager::Instance();
    return manager && (manager->Get(view) || manager->GetCreate(view));
  }
};

TEST_F(LevelWinsLeakTest, TwentyWinsLeaveNoObjectsBehind) {
  auto gm = LoadGameScene();
  ASSERT_TRUE(gm) << "the start-up did not finish";
  ASSERT_TRUE(RunUntil([] { return Shown("MenuView"); }, 300));
  auto manager = Game::UIManager::Instance();

  std::vector<size_t> objects, assets;
  for (int win = 0; win < 20; ++win) {
    SCOPED_TRACE("win " + std::to_string(win + 1));
    // Start the level from the home screen, play a moment, then finish it.
    auto menu = manager->Get<Game::MenuView>();
    ASSERT_TRUE(menu);
    menu->OnStartGame();
    ASSERT_TRUE(RunUntil([] { return Shown("GameView"); }, 60));
    for (int i = 0; i < 30; ++i) Frame();
    // Each win finishes level 2 again (the debug window's jump): after two wins the live levels
    // are the same templates every time, so the whole scene must come back to the same count.
    EventKit::Emit<E::GameWin>(E::GameWin{3});
    ASSERT_TRUE(RunUntil(
        [&] {
          return gm->isGameLoadCompleted && !Shown("GameView") &&
                 (Shown("GameWinView") || Shown("SpecialWinView") || Shown("OpenBoxView"));
        },
        1200));
    for (int i = 0; i < 30; ++i) Frame();
    // Leave the reward screens: the level complete screen's close opens the drop-ball screen,
    // whose close opens the tab shell with the home screen.
    manager->CloseCreate("OpenBoxView");
    manager->CloseAll();
    if (!Shown("DropBallView") && !Shown("MenuView")) {
      // The bonus screen leads on only through its buttons: go the rest of the way as they do.
      manager->Open("DropBallView");
      Frame();
    }
    if (Shown("DropBallView")) manager->Close("DropBallView");
    ASSERT_TRUE(RunUntil([] { return Shown("MenuView"); }, 120)) << ShownViews();
    for (int i = 0; i < 300; ++i) Frame();  // effects and tweens of the screens run out
    objects.push_back(QuarnEngine::Object::LiveSceneObjectCount());
    assets.push_back(QuarnEngine::Addressables::LoadedAssetCount());
  }
  EXPECT_EQ(Game::Archive::Default().currentLevelIndex, 3);
  // The chain holds the same levels from the third win on; pools and caches have filled by then.
  for (size_t i = 3; i < objects.size(); ++i) {
    EXPECT_LE(objects[i], objects[2]) << "live scene objects after win " << i + 1;
    EXPECT_LE(assets[i], assets[2]) << "assets held after win " << i + 1;
  }
  std::string figures;
  for (size_t i = 0; i < objects.size(); ++i)
    figures += std::to_string(objects[i]) + "/" + std::to_string(assets[i]) + " ";
  RecordProperty("objects_and_assets", figures);
}

}  // namespace
