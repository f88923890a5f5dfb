// The coin run as the player sees it, drawn offscreen through the game scene's own camera rig:
// at the start, on each run piece and at the finish. The pictures are written to
// "pictures/coinrun/" in the build folder to be looked at; each must show the track below the
// horizon, not only the sky.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/Rigidbody.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/play/SceneTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::E;

class CoinGamePicturesTest : public Game::Testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    std::string error;
    window_ = PictureKit::OpenOffscreen(error);
    if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
  }
  void TearDown() override {
    if (window_) QuarnEngine::RenderSystem::Detach();
    window_.reset();
    SceneTest::TearDown();
  }
  static double Picture(const std::string& name) {
    return PictureKit::WriteAndMeasure(PictureKit::Path("coinrun", name));
  }

  std::unique_ptr<QuarnEngine::Window> window_;
};

TEST_F(CoinGamePicturesTest, StartWayAndFinish) {
  auto gm = LoadGameScene();
  ASSERT_TRUE(gm) << "the game scene did not start";
  auto body = gm->playerBall->GetComponent<QuarnEngine::Rigidbody>();
  EventKit::Emit<E::CoinGameEnter>();
  ASSERT_TRUE(RunUntil([&] { return gm->isGameRunning; }, 600));
  Frame();
  EXPECT_GT(Picture("start"), 0.15);

  // Each run piece from just past its start, and the end piece from before the finish (the ball
  // is put there, then rides on for a moment).
  auto track = gm->coinGameRoot;
  for (int piece = 1; piece <= 6; ++piece) {
    body->SetVelocity(QuarnEngine::Vector3::zero());
    body->SetPosition(track->GetChild(piece)->Find("Root_Born")->position());
    for (int i = 0; i < 20; ++i) Frame();
    if (piece < 6) {
      EXPECT_GT(Picture("piece" + std::to_string(piece)), 0.15) << "piece " << piece;
    }
  }
  ASSERT_TRUE(RunUntil([&] { return gm->CoinGameCompleted; }, 60 * 20));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_GT(Picture("finish"), 0.15);
}

}  // namespace
