// The coin run in the game scene, headless: entered by its event, the track of a start piece,
// five different run pieces and the end piece chained joint to joint, the run's ball (ball 11)
// in place of the player's, a fall put back on the track, the run ridden to its finish and the
// exit back to the normal levels with the player's own ball, in memory and in the save.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/physics/Rigidbody.h"
#include "game/play/CoinGameBallController.h"
#include "tests/game/play/CoinGamePilot.h"
#include "tests/game/play/SceneTestKit.h"

namespace {

using Brace::Event::EventKit;
using Game::Archive;
using Game::E;
using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

class CoinGameRunTest : public Game::Testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Archive::Default().selectedBallId = kOwnBall;
    Archive::Default().Save();
  }
  static constexpr int32_t kOwnBall = 4;
};

TEST_F(CoinGameRunTest, EnterRideToTheFinishAndExitWithTheOwnBall) {
  auto gm = LoadGameScene();
  ASSERT_TRUE(gm) << "the game scene did not start";
  auto& archive = Archive::Default();
  auto body = gm->playerBall->GetComponent<QuarnEngine::Rigidbody>();
  ASSERT_TRUE(body && gm->coinGameRoot);

  // Outside the run its exit and the modes that are never entered change nothing.
  EventKit::Emit<E::CoinGameExit>();
  EventKit::Emit<E::SnowRacesGameEnter>();
  EventKit::Emit<E::TigerGameEnter>();
  Frame();
  EXPECT_EQ(gm->GameMode, Game::GameMode::Normal);
  EXPECT_EQ(archive.selectedBallId, kOwnBall);
  ASSERT_TRUE(gm->currLevel);

  // Entering (twice: the second one, while the first is under way, is ignored).
  EventKit::Emit<E::CoinGameEnter>();
  EventKit::Emit<E::CoinGameEnter>();
  EXPECT_EQ(gm->GameMode, Game::GameMode::CoinGame);
  ASSERT_TRUE(RunUntil([&] { return gm->isGameRunning; }, 600)) << "the run did not start";
  EXPECT_TRUE(Opened("LoadingView"));
  EXPECT_EQ(archive.selectedBallId, 11);
  EXPECT_EQ(gm->CurrentEnterCoinBallId, kOwnBall);
  EXPECT_FALSE(gm->CoinGameCompleted);
  EXPECT_FALSE(gm->lastLevel || gm->currLevel || gm->nextLevel);
  ASSERT_TRUE(dynamic_cast<Game::CoinGameBallController*>(gm->PlayerController()));
  ASSERT_TRUE(gm->ballSkin);
  EXPECT_EQ(gm->ballSkin->transform()->parent(), gm->ballRoot);
  EXPECT_EQ(gm->ballSkin->name().rfind("Ball_002", 0), 0u) << gm->ballSkin->name();

  // The track: start, five different run pieces, end, each at the previous one's "end".
  Ref<Transform> track = gm->coinGameRoot;
  ASSERT_EQ(track->childCount(), 7);
  EXPECT_EQ(track->GetChild(0)->name().rfind("CoinGame_Start", 0), 0u);
  EXPECT_EQ(track->GetChild(6)->name().rfind("CoinGame_End", 0), 0u);
  std::set<std::string> mids;
  for (int i = 1; i <= 5; ++i) mids.insert(track->GetChild(i)->name());
  EXPECT_EQ(mids.size(), 5u);
  for (int i = 1; i < 7; ++i) {
    auto previousEnd = track->GetChild(i - 1)->Find("end");
    ASSERT_TRUE(previousEnd);
    EXPECT_LT((track->GetChild(i)->position() - previousEnd->position()).magnitude(), 1e-3f)
        << "piece " << i;
  }
  EXPECT_EQ(gm->startObj, track->GetChild(0));
  EXPECT_EQ(gm->endObj, track->GetChild(6));
  const Vector3 born = track->GetChild(0)->Find("Root_Born")->position();
  EXPECT_LT((gm->BallRebornPosition - born).magnitude(), 1e-3f);
  EXPECT_LT((body->position() - born).magnitude(), 1.0f);

  // The start piece's coins lie on the way.
  auto pilot = std::make_shared<Game::Testing::CoinGamePilot>(body);
  QuarnEngine::Input::SetSource(pilot);
  const int coins = archive.coin();
  const float startEnd = track->GetChild(0)->Find("end")->position().z;
  ASSERT_TRUE(RunUntil([&] { return body->position().z > startEnd; }, 600));
  EXPECT_GT(archive.coin(), coins) << "no coin picked up";

  // A fall from the third piece: the ball is put back at that piece's start and rides on, however
  // far the forward push carried it while it fell.
  Ref<Transform> third = track->GetChild(2);
  const Vector3 thirdBorn = third->Find("Root_Born")->position();
  body->SetVelocity(Vector3::zero());
  body->SetPosition(thirdBorn);
  for (int i = 0; i < 3; ++i) Frame();
  body->SetPosition(body->position() + Vector3(40, 0, 0));
  ASSERT_TRUE(RunUntil([&] { return (body->position() - thirdBorn).magnitude() < 1.5f; }, 400))
      << "the fallen ball was not put back";
  EXPECT_EQ(gm->GameMode, Game::GameMode::CoinGame);
  EXPECT_TRUE(gm->isGameRunning);

  // Ridden to the end piece: the finish, then the exit.
  ASSERT_TRUE(RunUntil([&] { return gm->CoinGameCompleted; }, 60 * 60))
      << "no finish: ball at " << body->position().z << " of " << gm->EndPosition().z;
  ASSERT_TRUE(RunUntil([&] { return gm->GameMode == Game::GameMode::Normal; }, 60 * 5));
  EXPECT_EQ(archive.selectedBallId, kOwnBall);
  auto* controller = gm->PlayerController();
  ASSERT_TRUE(controller);
  EXPECT_FALSE(dynamic_cast<Game::CoinGameBallController*>(controller));
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(Opened("MainView"));
  ASSERT_TRUE(RunUntil([&] { return gm->currLevel && gm->nextLevel; }, 600))
      << "the normal levels were not rebuilt";
  EXPECT_EQ(gm->coinGameRoot->childCount(), 0);

  // The save holds the player's own ball and the coins of the run.
  const int earned = archive.coin();
  Archive::ResetDefault();
  EXPECT_EQ(Archive::Default().selectedBallId, kOwnBall);
  EXPECT_EQ(Archive::Default().coin(), earned);
}

}  // namespace
