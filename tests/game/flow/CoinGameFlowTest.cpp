// The coin run's way back when its track cannot be built: with the run pieces missing from the
// content, entering goes back to the normal mode with the player's own ball (in memory and in
// the save), a tip and the tab shell, and the normal levels are built again.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/game/flow/FlowTestKit.h"

namespace {

namespace fs = std::filesystem;
using Brace::Event::EventKit;
using Game::E;

struct Restarts {
  int count = 0;
  void On(std::optional<E::GameRestart>) { ++count; }
};

class CoinGameFlowTest : public FlowTest::Fixture {
 protected:
  // The shipped content without the coin-run pieces.
  void UseContentWithoutRunPieces() {
    folder_ = fs::temp_directory_path() / ("coinrun-content-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path content = fs::path(QUARN_SOURCE_DIR) / "content";
    for (const auto& entry : fs::directory_iterator(content))
      if (entry.path().filename() != "Model_CoinGame")
        fs::create_symlink(entry.path(), folder_ / entry.path().filename());
    QuarnEngine::Assets::Initialize(folder_.string());
  }
  void TearDown() override {
    Fixture::TearDown();
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(CoinGameFlowTest, MissingTrackGoesBackWithTheOwnBall) {
  UseContentWithoutRunPieces();
  auto& archive = Game::Archive::Default();
  archive.selectedBallId = 3;
  archive.Save();
  auto gm = MakeManager();
  gm->coinGameRoot = QuarnEngine::GameObject::Create("CoinGameRoot")->transform();
  Frames(2);
  Restarts restarts;
  EventKit::On<E::GameRestart>({&restarts, &Restarts::On});

  EventKit::Emit<E::CoinGameEnter>();
  StepUntil([&] { return gm->GameMode == Game::GameMode::Normal; });
  EXPECT_EQ(archive.selectedBallId, 3);
  EXPECT_EQ(gm->CurrentEnterCoinBallId, 3);
  EXPECT_FALSE(gm->isGameRunning);
  EXPECT_EQ(restarts.count, 1);
  EXPECT_EQ(gm->coinGameRoot->childCount(), 0);
  EXPECT_NE(std::find(opened.begin(), opened.end(), "TipsView"), opened.end());
  EXPECT_NE(std::find(opened.begin(), opened.end(), "MainView"), opened.end());
  ExpectLog("coin run failed");
  Game::Archive::ResetDefault();
  EXPECT_EQ(Game::Archive::Default().selectedBallId, 3) << "the run's ball was never saved";
  EventKit::Off<E::GameRestart>({&restarts, &Restarts::On});
}

}  // namespace
