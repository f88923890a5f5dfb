// The boot entry: multi-touch off, the loading bar filled over two seconds of game time, then
// the game scene "Game" loaded in place of the boot scene.
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/flow/GameEntry.h"
#include "tests/game/flow/FlowTestKit.h"

namespace {

class Bar : public QuarnEngine::MonoBehaviour, public Game::ILoadingProgress {
 public:
  void UpdateProgress(float progress) override { values.push_back(progress); }
  std::vector<float> values;
};

class GameEntryTest : public FlowTest::Fixture {};

TEST_F(GameEntryTest, FillsTheBarForTwoSecondsThenLoadsTheGameScene) {
  QuarnEngine::Input::SetMultiTouchEnabled(true);
  auto bar = CreateObject("LoadingView")->AddComponent<Bar>();
  auto entry = CreateObject("GameEntry")->AddComponent<Game::GameEntry>();
  EXPECT_EQ(entry->loadingView, bar.Get());
  StepFrames(60);  // one second
  EXPECT_FALSE(QuarnEngine::Input::multiTouchEnabled());
  ASSERT_FALSE(bar->values.empty());
  EXPECT_LT(bar->values.back(), 0.75f);
  EXPECT_EQ(QuarnEngine::SceneManager::GetActiveScene().name(), "TestScene");
  StepFrames(62);
  EXPECT_FLOAT_EQ(bar->values.back(), 1.0f);
  // The load replaces the boot scene.
  for (int i = 0; i < 30 && QuarnEngine::SceneManager::GetActiveScene().name() != "Game"; ++i)
    Frame();
  EXPECT_EQ(QuarnEngine::SceneManager::GetActiveScene().name(), "Game");
}

}  // namespace
