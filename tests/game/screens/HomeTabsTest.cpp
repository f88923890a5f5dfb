// Tests of the tab shell and the home screen: the race tab's lock at levels 10 and 11, taps on
// the current tab, the native ad from the second day, the sign-in due after yesterday, the key
// row, the start events only once, the open sequence ending with the screen, the icon cycle.
#include <gtest/gtest.h>

#include "engine/graphics/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/flow/GameManager.h"
#include "game/screens/MainView.h"
#include "game/screens/MenuView.h"
#include "kits/event/EventKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

using Brace::Event::EventKit;

// Opens the tab shell and the home screen and checks how they react to the archive's level, dates
// and keys and to flags on the game manager. Results are read from the open views, from an ad
// counter and from an event handler. The archive has to be set before a screen is opened, since
// the tests expect the new values to show on the next open; several tests therefore close and
// reopen.
class HomeTabsTest : public Testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    game_ = MakeGameManager();
    auto& archive = Archive::Default();
    // With both dates at today, the native ad and the sign-in stay away unless a test moves the
    // dates back.
    archive.firstDateTime = System::DateTime::Now();
    archive.lastSignTime = System::DateTime::Now();
  }
  QuarnEngine::Ref<GameManager> game_;
};

TEST_F(HomeTabsTest, TheRaceTabOpensFromLevelEleven) {
  for (int level : {10, 11}) {
    Archive::Default().currentLevelIndex = level;
    auto shell = Open<MainView>();
    auto race = shell->btnTabs[0];
    const bool locked = level == 10;
    EXPECT_EQ(race->interactable(), !locked) << level;
    auto lock = race->transform()->Find("LockInfo");
    EXPECT_EQ(lock->gameObject()->activeSelf(), locked) << level;
    auto icon = race->transform()->Find("ImgIcon")->GetComponent<QuarnEngine::UI::Image>();
    EXPECT_FLOAT_EQ(icon->color().r, locked ? 0.3f : 1.0f) << level;
    // Closing the shell makes the next round open it afresh at level 11.
    manager_->CloseAll();
  }
}

TEST_F(HomeTabsTest, OpeningGoesHomeAndTheCurrentTabChangesNothing) {
  // A value other than 0 is needed to show that opening the shell clears it.
  game_->CurrentGetCoinNum = 30;
  auto shell = Open<MainView>();
  EXPECT_EQ(shell->CurrentIndex(), 2);
  EXPECT_EQ(game_->CurrentGetCoinNum, 0) << "the shell clears the coin count";
  auto home = manager_->Get<MenuView>();
  ASSERT_TRUE(home);
  shell->OnClick_SelectTab(2);
  // Comparing the pointers shows that the home screen was kept, not closed and opened again as a
  // new object.
  EXPECT_EQ(manager_->Get<MenuView>().Get(), home.Get());
  shell->OnClick_SelectTab(3);
  EXPECT_FALSE(manager_->Get<MenuView>());
  EXPECT_TRUE(manager_->Get("BallSkinView"));
  EXPECT_TRUE(shell->IsShow()) << "the bar stays";
  EXPECT_EQ(MainView::LevelBadge(8), std::string("ui_LevelBar_Star_Bonus"));
  EXPECT_EQ(MainView::LevelBadge(7), std::string("ui_LevelBar_Star_Hard"));
  EXPECT_EQ(MainView::LevelBadge(5), std::string("ui_LevelBar_Star"));
}

TEST_F(HomeTabsTest, TheNativeAdWaitsForTheSecondDayAndTheSignInForANewDay) {
  int natives = 0;
  // Only the native ad call is counted; the rest behaves as in FakeAds. The count lives in the
  // test, which outlives the views opened here.
  struct CountingAds : Testing::FakeAds {
    int* count = nullptr;
    void ShowNative(std::string_view) override { ++*count; }
  };
  auto ads = std::make_shared<CountingAds>();
  ads->count = &natives;
  SDKTool::SetImplForTesting(ads);
  Open<MainView>();
  EXPECT_EQ(natives, 0) << "first calendar day: no native ad";
  EXPECT_FALSE(manager_->Get("SignView"));
  manager_->CloseAll();

  auto& archive = Archive::Default();
  // Going back one day crosses exactly one calendar day, the smallest step that should bring both
  // the ad and the sign-in.
  archive.firstDateTime = System::DateTime::Now().AddDays(-1);
  archive.lastSignTime = System::DateTime::Now().AddDays(-1);
  Open<MainView>();
  EXPECT_EQ(natives, 1);
  EXPECT_TRUE(manager_->Get("SignView")) << "last opened yesterday: the sign-in opens on top";
}

TEST_F(HomeTabsTest, TheKeyRowShowsTheKeysHeld) {
  auto& archive = Archive::Default();
  archive.key = 0;
  auto home = Open<MenuView>();
  EXPECT_FALSE(home->trsRootKey->gameObject()->activeSelf());
  manager_->Close<MenuView>();
  archive.key = 2;
  home = Open<MenuView>();
  EXPECT_TRUE(home->trsRootKey->gameObject()->activeSelf());
  const auto toggles = home->trsRootKey->GetComponentsInChildren<QuarnEngine::UI::Toggle>(true);
  ASSERT_EQ(toggles.size(), 3u);
  // Toggles fill from the left: 2 keys light the first two and leave the third off.
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_FALSE(toggles[2]->isOn());
}

TEST_F(HomeTabsTest, OnlyTheFirstStartSendsTheGateEvents) {
  int gates = 0;
  Brace::Event::EventHandler<E::HideGateFloor> onGate(
      [&gates](std::optional<E::HideGateFloor>) { ++gates; });
  EventKit::On<E::HideGateFloor>(onGate);
  auto home = Open<MenuView>();
  home->OnStartGame();
  // The second start comes from a freshly requested home screen, so what remembers the first start
  // must live outside a single call.
  Open<MenuView>()->OnStartGame();
  EventKit::Off<E::HideGateFloor>(onGate);
  EXPECT_EQ(gates, 1);
  EXPECT_TRUE(game_->IsNormalStart);
}

TEST_F(HomeTabsTest, TheOpenSequenceEndsWithTheScreenAndTheIconCycleRestarts) {
  game_->isViewBallSkin = true;
  auto home = Open<MenuView>();
  StepFrames(3);
  EXPECT_FALSE(home->CameraSwayRunning()) << "waits while the ball preview is on";
  // The screen closes while its open sequence is still waiting for the preview to end. Clearing
  // the flag afterwards would let a surviving sequence go on and start the sway.
  manager_->Close<MenuView>();
  game_->isViewBallSkin = false;
  StepFrames(3);
  EXPECT_FALSE(home->CameraSwayRunning()) << "no camera sway once the screen has closed";

  home = Open<MenuView>();
  StepFrames(3);
  EXPECT_TRUE(home->CameraSwayRunning());
  // The cycle has two entries, so the test works from either start: one step gives (index + 1) %
  // 2, and a second step returns to index.
  const int index = game_->CurrentSelectMiniGameIndex;
  StepFrames(200);  // a little over 3 s
  EXPECT_EQ(game_->CurrentSelectMiniGameIndex, (index + 1) % 2);
  manager_->Close<MenuView>();
  EXPECT_FALSE(home->CameraSwayRunning());
  // This wait is as long as the one that moved the index, so a cycle still running would show.
  StepFrames(200);
  EXPECT_EQ(game_->CurrentSelectMiniGameIndex, (index + 1) % 2)
      << "the cycle stops with the screen";
  Open<MenuView>();
  StepFrames(200);
  EXPECT_EQ(game_->CurrentSelectMiniGameIndex, index) << "and starts again on the next open";
  // The music changes between 49 and 50, so both sides of the boundary are checked.
  EXPECT_STREQ(MenuView::PlayGameBGM(49), "BGM_Playing_1");
  EXPECT_STREQ(MenuView::PlayGameBGM(50), "BGM_Playing_2");
}

}  // namespace
}  // namespace Game
