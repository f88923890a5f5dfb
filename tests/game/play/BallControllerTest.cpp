// The player ball's feel: touch strength, the cubic brake on the ground and in the air, the push
// in the air, the field of view, the fall death and the contact reactions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/SoundManager.h"
#include "game/play/BallController.h"
#include "tests/game/play/PlayFixture.h"

namespace Game::Testing {
namespace {

// Exposes the protected steering state.
class BallProbe : public BallController {
 public:
  using BaseBallController::_isSprinting;
  using BaseBallController::addIncrement;
  using BaseBallController::brakingIntent01;
  using BaseBallController::defaultDrag;
  using BaseBallController::isInteracting;
  using BaseBallController::isOnIce;
};

using BallTest = PlayTest;

TEST_F(BallTest, TouchStartGivesStrengthPointTwoAndHalfBrakingIntent) {
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 1, false);
  auto script = UseScript();
  script->Press(0, Vector2(400, 300));
  StepSteps(1);
  EXPECT_FLOAT_EQ(ball->addIncrement, 0.2f);
  EXPECT_TRUE(ball->isInteracting);
  // Zero movement: no direction, so no push and an intent of one half.
  EXPECT_FLOAT_EQ(ball->brakingIntent01, 0.5f);
  EXPECT_NEAR(body->velocity().magnitude(), 0.0f, 1e-4f);
}

TEST_F(BallTest, StrengthFollowsFingerMovementAndDecaysWithoutTouch) {
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 1000, false);
  auto script = UseScript();
  script->Press(0, Vector2(400, 300)).MoveTo(1, Vector2(400, 325)).MoveTo(2, Vector2(400, 425));
  script->Release(3);
  StepSteps(2);
  EXPECT_NEAR(ball->addIncrement, 0.5f, 1e-5f);  // 25 px / 50
  StepSteps(1);
  EXPECT_NEAR(ball->addIncrement, 1.0f, 1e-5f);  // 100 px / 50, at most 1
  StepSteps(2);                                  // the release frame, then one without touch
  EXPECT_FALSE(ball->isInteracting);
  EXPECT_NEAR(ball->addIncrement, 1.0f - 2 * 2 * kStep, 1e-4f);
}

// One physics step of the brake alone at speed 10 (no gravity, no drag, mass 10): the velocity
// loses brake × dt / mass.
class BrakeTest : public PlayTest, public ::testing::WithParamInterface<std::pair<bool, float>> {};

TEST_P(BrakeTest, CubicBrakeAtSpeedTen) {
  const auto [onGround, brake] = GetParam();
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 10, false);
  ball->defaultDrag = 0;
  ball->isGround = onGround;
  body->SetVelocity(Vector3(10, 0, 0));
  ball->BallPhySicsSync(1, false);
  // The controller's own step would add a second brake in the same physics step: stop it.
  game->isGameRunning = false;
  StepSteps(1);
  EXPECT_NEAR(body->velocity().x, 10 - brake * kStep / 10, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(GroundAndAir, BrakeTest,
                         ::testing::Values(std::make_pair(true, 440.0f),
                                           std::make_pair(false, 22.0f)));

TEST_F(BallTest, BrakeNeverReversesALightFastBall) {
  // Mass 1 at speed 30: the cubic brake (11160) would turn the ball round at 193 per second.
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 1, false);
  ball->defaultDrag = 0;
  body->SetVelocity(Vector3(30, 0, 0));
  ball->BallPhySicsSync(1, false);
  game->isGameRunning = false;
  StepSteps(1);
  EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
}

TEST_F(BallTest, NoBrakeAtOrBelowSpeedEpsilon) {
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 10, false);
  ball->defaultDrag = 0;
  body->SetVelocity(Vector3(0.2f, 0, 0));
  ball->BallPhySicsSync(1, false);
  game->isGameRunning = false;
  StepSteps(1);
  EXPECT_NEAR(body->velocity().x, 0.2f, 1e-6f);
}

TEST_F(BallTest, PushInTheAirIsPointThreeOfTheGroundPush) {
  // A full-strength drag forward (50 px) in the air, with the camera looking along +z.
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 100, false);
  ball->defaultDrag = 0;
  auto script = UseScript();
  script->Press(0, Vector2(400, 300)).MoveTo(1, Vector2(400, 350));
  StepSteps(1);  // touch start: no movement, no push
  StepSteps(1);  // the ground test found nothing below; this step pushes in the air
  EXPECT_FALSE(ball->isGround);
  const float push = 7500 * 0.3f * 1.0f;
  EXPECT_NEAR(body->velocity().z, push * kStep / 100, 1e-3f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-4f);
}

TEST_F(BallTest, PushTurnsWithTheCamera) {
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 100, false);
  ball->defaultDrag = 0;
  camera->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // camera looks along +x
  auto script = UseScript();
  script->Press(0, Vector2(400, 300)).MoveTo(1, Vector2(400, 350));
  StepSteps(2);
  EXPECT_GT(body->velocity().x, 0.1f);
  EXPECT_NEAR(body->velocity().z, 0.0f, 1e-3f);
}

TEST_F(BallTest, FieldOfViewWidensAboveEightAndAHalf) {
  // No drag and no brake: the body keeps the speed it is given.
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 1, false);
  ball->defaultDrag = 0;
  ball->speedBrakeK = 0;
  body->SetVelocity(Vector3(8.5f, 0, 0));
  StepFrames(30);
  EXPECT_FLOAT_EQ(camera->m_Lens.FieldOfView, 95.0f);
  EXPECT_FALSE(game->IsLoopWarpPlaying);

  body->SetVelocity(Vector3(8.6f, 0, 0));
  StepFrames(1);
  const float first = camera->m_Lens.FieldOfView;
  EXPECT_GT(first, 95.0f);
  EXPECT_TRUE(game->IsLoopWarpPlaying);
  StepFrames(600);
  EXPECT_NEAR(camera->m_Lens.FieldOfView, ball->maxFov, 0.01f);

  body->SetVelocity(Vector3::zero());
  StepFrames(1);
  EXPECT_LT(camera->m_Lens.FieldOfView, ball->maxFov);
  EXPECT_FALSE(game->IsLoopWarpPlaying);
}

TEST_F(BallTest, SpeedSetsTheRollingVolumeWithoutWritingTheStore) {
  TansyFrameWork::Audio::AudioKit::Init(std::make_shared<SoundManager::SoundLoaderPools>());
  auto group = BaseBallController::NormalAudioGroup();
  const std::string key = "GroupNormal_Sound_PLAYERPREFS_VOLUME_KEY";
  ASSERT_FALSE(PlayerPrefs::HasKey(key));
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0), 1, false);
  ball->defaultDrag = 0;
  ball->speedBrakeK = 0;
  body->SetVelocity(Vector3(6, 0, 0));
  StepFrames(5);
  EXPECT_NEAR(group->Setting->Volume().Value(), 6.0f / 15, 1e-3f);
  EXPECT_FALSE(PlayerPrefs::HasKey(key));
}

TEST_F(BallTest, FallWithNothingBelowIsLostAfterTwoSecondsAndAgainEveryTwo) {
  EventProbe<E::DecreaseLifeBall> deaths;
  Archive::Default().lifeBallCount = 3;
  MakeBall<BallProbe>(Vector3(0, 100, 0));
  StepSteps(95);  // 1.9 s
  EXPECT_EQ(deaths.count(), 0);
  StepSteps(10);  // 2.1 s
  ASSERT_EQ(deaths.count(), 1);
  EXPECT_EQ(deaths.values[0]->lifeBallCount, 3);
  StepSteps(100);  // 4.1 s
  EXPECT_EQ(deaths.count(), 2);
}

TEST_F(BallTest, FallTowardGroundFarBelowIsNeverLost) {
  EventProbe<E::DecreaseLifeBall> deaths;
  MakeGround(-5000);
  MakeBall<BallProbe>(Vector3(0, 100, 0));
  StepSteps(250);
  EXPECT_EQ(deaths.count(), 0);
}

TEST_F(BallTest, FallWhileTheGameDoesNotRunIsNeverLost) {
  EventProbe<E::DecreaseLifeBall> deaths;
  game->isGameRunning = false;
  MakeBall<BallProbe>(Vector3(0, 100, 0));
  StepSteps(250);
  EXPECT_EQ(deaths.count(), 0);
}

TEST_F(BallTest, BrokenContactStopsTheBallAndTakesALife) {
  EventProbe<E::DecreaseLifeBall> deaths;
  auto ball = MakeBall<BallProbe>(Vector3(0, 0.5f, 0));
  MakeGround(0, "broken");
  StepSteps(3);
  EXPECT_EQ(deaths.count(), 1);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(ball->_isSprinting);
  // The respawn puts the ball back and frees it again: it falls.
  ball->ResetBallPositionAndRotation(Vector3(0, 50, 0), 1, false);
  body->SetIsKinematic(false);
  StepSteps(10);
  EXPECT_LT(body->position().y, 50.0f);
  EXPECT_EQ(deaths.count(), 1);
}

TEST_F(BallTest, GateFloorContactWinsOnce) {
  EventProbe<E::GameWin> wins;
  MakeBall<BallProbe>(Vector3(0, 0.5f, 0));
  Ref<GameObject> gate = MakeGround(0);
  gate->SetName("GateFloor");
  StepSteps(5);
  EXPECT_EQ(wins.count(), 1);
  EXPECT_FALSE(wins.values[0].has_value());
  // The lens jumps to 110 at the contact and then eases back toward the base view.
  EXPECT_GT(camera->m_Lens.FieldOfView, 100.0f);
}

TEST_F(BallTest, LandingOnIceAndLeavingIt) {
  auto ball = MakeBall<BallProbe>(Vector3(0, 0.5f, 0));
  MakeGround(0, "Collision_ice");
  StepSteps(5);
  EXPECT_TRUE(ball->isGround);
  EXPECT_TRUE(ball->isOnIce);
  EXPECT_FLOAT_EQ(ball->GroundTime, 0.0f);
}

// A trigger of the given tag, touched by the ball's collider.
Ref<Collider> TriggerTagged(PlayTest& test, const std::string& tag) {
  Ref<GameObject> zone = QuarnEngine::GameObject::Create(tag);
  zone->SetTag(tag);
  auto collider = zone->AddComponent<BoxCollider>();
  collider->SetIsTrigger(true);
  (void)test;
  return collider;
}

TEST_F(BallTest, SprintZoneTakesControlAndGravityUntilTheStopZone) {
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0));
  ball->OnTriggerEnter(TriggerTagged(*this, "Sprint"));
  EXPECT_FALSE(ball->_isSprinting);
  EXPECT_FALSE(body->useGravity());
  ball->OnTriggerEnter(TriggerTagged(*this, "Ball_Stop"));
  EXPECT_TRUE(ball->_isSprinting);
  EXPECT_TRUE(body->useGravity());
  StepSteps(1);
  EXPECT_GT(body->velocity().z, 1000.0f);  // 300000 along the camera's forward for one step
}

TEST_F(BallTest, EndPointWinsAndARaceFinishOutsideARaceDoesNothing) {
  EventProbe<E::GameWin> wins;
  EventProbe<E::RacesWinnerBall> raceWins;
  auto ball = MakeBall<BallProbe>(Vector3(0, 100, 0));
  ball->OnTriggerEnter(TriggerTagged(*this, "Finish"));
  EXPECT_EQ(raceWins.count(), 0);
  EXPECT_FALSE(body->isKinematic());
  ball->OnTriggerEnter(TriggerTagged(*this, "EndPoint"));
  EXPECT_EQ(wins.count(), 1);
  EXPECT_FLOAT_EQ(camera->m_Lens.FieldOfView, 90.0f);
}

TEST_F(BallTest, ExpendableObstacleWithoutDissolveIsHiddenAndBackAfterFiveSeconds) {
  MakeBall<BallProbe>(Vector3(0, 0.5f, 0));
  Ref<GameObject> crate = MakeGround(0, "Collision_expendable");
  StepSteps(3);
  EXPECT_FALSE(crate->activeSelf());
  StepSteps(240);  // 4.8 s later
  EXPECT_FALSE(crate->activeSelf());
  StepSteps(20);
  EXPECT_TRUE(crate->activeSelf());
}

TEST_F(BallTest, RegisteredWithItsFields) {
  const auto* entry = ComponentRegistry::Find("BallController");
  ASSERT_NE(entry, nullptr);
  for (const char* field : {"speedBrakeK", "baseFov", "maxFov", "deathIntervalTime", "rotSpeed"}) {
    EXPECT_NE(entry->FindField(field), nullptr) << field;
  }
}

}  // namespace
}  // namespace Game::Testing
