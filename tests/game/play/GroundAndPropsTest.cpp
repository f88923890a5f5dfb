// Moving and changing ground and the level props: platform travel and rests, conveyor caps, the
// temporary road's cycle, the box, the cylinder's turn, the trampoline pad and the mine.
#include <gtest/gtest.h>

#include "game/play/BallController.h"
#include "game/play/LevelProps.h"
#include "game/play/MovingGround.h"
#include "tests/game/play/PlayFixture.h"

namespace Game::Testing {
namespace {

using GroundTest = PlayTest;

// Switches the object off before adding the platform and on again once the fields are set, so the
// platform first becomes active with its final offset, speed and rest time. Set on a live object,
// the values could arrive after its start-up had already used the defaults.
Ref<MovingPlatform> MakePlatform(Ref<GameObject> object, const Vector3& offset, float speed,
                                 float stop) {
  object->SetActive(false);
  object->AddComponent<BoxCollider>();
  auto platform = object->AddComponent<MovingPlatform>();
  platform->moveOffset = offset;
  platform->speed = speed;
  platform->stopTime = stop;
  object->SetActive(true);
  return platform;
}

// The expected cycle follows from the numbers: a 1 s rest, 10 units at 5 per second for 2 s of
// travel, another 1 s rest, then 2 s back. The platform therefore rests until 1 s, arrives at 3 s,
// leaves at 4 s and is home at 6 s. The step counts add up: 40, 100, 160 and 310 steps of 0.02 s.
TEST_F(GroundTest, PlatformRestsTravelsAndReturns) {
  Ref<GameObject> object = CreateObject("Platform");
  auto platform = MakePlatform(object, Vector3(10, 0, 0), 5, 1);
  StepSteps(40);  // 0.8 s: still in its first rest
  EXPECT_NEAR(object->transform()->position().x, 0, 1e-4f);
  EXPECT_EQ(platform->platformVelocity(), Vector3::zero());
  StepSteps(60);  // 2.0 s: one second of travel at 5 per second
  // One step moves the platform 0.1, so the tolerance of 0.2 allows the start to fall up to two
  // steps early or late.
  EXPECT_NEAR(object->transform()->position().x, 5, 0.2f);
  EXPECT_NEAR(platform->platformVelocity().x, 5, 0.01f);
  StepSteps(60);  // 3.2 s: arrived at 3 s, resting
  EXPECT_NEAR(object->transform()->position().x, 10, 0.01f);
  EXPECT_EQ(platform->platformVelocity(), Vector3::zero());
  StepSteps(150);  // 6.2 s: back at the start after 2 s of return
  EXPECT_NEAR(object->transform()->position().x, 0, 0.2f);
}

// With no distance to cover and no rest time, the cycle has zero length. The platform must cope
// with that and stay exactly where it is.
TEST_F(GroundTest, PlatformWithZeroOffsetNeverMoves) {
  Ref<GameObject> object = CreateObject("Platform");
  auto platform = MakePlatform(object, Vector3::zero(), 5, 0);
  StepSteps(50);
  EXPECT_EQ(object->transform()->position(), Vector3::zero());
  EXPECT_EQ(platform->platformVelocity(), Vector3::zero());
}

// Asks for positions by travel fraction, without stepping time. The arch adds height to the
// straight line: halfway gives x 5 and y 2, and at the end y is back to 0. The test sets no
// height, so the 2 is the platform's default.
TEST_F(GroundTest, PlatformArchPeaksAtMidTravel) {
  Ref<GameObject> object = CreateObject("Platform");
  auto platform = MakePlatform(object, Vector3(10, 0, 0), 5, 0);
  platform->movementMode = MovementMode::Curve;
  EXPECT_NEAR(platform->CalculatePosition(0.5f).y, 2, 1e-5f);
  EXPECT_NEAR(platform->CalculatePosition(0.5f).x, 5, 1e-5f);
  EXPECT_NEAR(platform->CalculatePosition(1).y, 0, 1e-5f);
}

// The crate enters with a sideways speed of 3, already above the cap of 2. If the cap applied to
// the whole velocity, x would shrink as well; it must limit only the part along the road, here z.
// Lateral friction is off because it too could slow x.
TEST_F(GroundTest, ConveyorPushesAlongTheRoadAndCapsOnlyThatPart) {
  Ref<GameObject> road = CreateObject("Road");
  auto trigger = road->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize(Vector3(20, 4, 20));
  auto conveyor = road->AddComponent<Obj_MoveRoad>();
  conveyor->maxSpeed = 2;
  conveyor->force = 100;
  conveyor->applyLateralFriction = false;
  Ref<GameObject> crate = CreateObject("Crate");
  crate->SetTag("Collision_obstacle");
  crate->AddComponent<SphereCollider>();
  auto rb = crate->AddComponent<Rigidbody>();
  // Without gravity the crate stays inside the trigger: in 0.6 s it drifts 1.8 sideways, well
  // within the half width of 10.
  rb->SetUseGravity(false);
  rb->SetVelocity(Vector3(3, 0, 0));
  StepSteps(30);
  EXPECT_NEAR(rb->velocity().z, 2, 0.25f);  // pushed, and held near the cap
  EXPECT_NEAR(rb->velocity().x, 3, 0.05f);  // the sideways speed is not capped
}

TEST_F(GroundTest, TemporaryRoadOpensAfterOneAndAHalfSecondsAndReturnsAfterSeven) {
  Ref<GameObject> road = CreateObject("Road");
  road->SetTag("Collision_temporary");
  // The box is 1 high, so a centre at -0.5 puts its top at 0, where a ball of radius 0.5 centred
  // at 0.5 just touches it.
  road->transform()->SetPosition(Vector3(0, -0.5f, 0));
  auto box = road->AddComponent<BoxCollider>();
  box->SetSize(Vector3(10, 1, 10));
  auto temporary = road->AddComponent<TemporaryRoad>();
  Ref<GameObject> other = CreateObject("Rock");
  other->AddComponent<SphereCollider>();
  auto otherBody = other->AddComponent<Rigidbody>();
  // The contact is built by hand and passed straight to the handler, so the refusal is checked
  // before any physics step runs.
  const Collision byRock(other->GetComponent<Collider>(), otherBody, {}, {}, {});
  temporary->OnCollisionEnter(byRock);
  EXPECT_FALSE(temporary->resolving());  // only the player starts it

  auto ball = MakeBall<BallController>(Vector3(0, 0.5f, 0));
  StepSteps(5);
  ASSERT_TRUE(temporary->resolving());
  StepSteps(65);  // 1.4 s
  EXPECT_TRUE(box->enabled());
  StepSteps(10);  // 1.6 s
  EXPECT_FALSE(box->enabled());
  StepSteps(250);  // 6.6 s
  // The flag covers the whole cycle, from the first touch until the road is back, and not just the
  // countdown before it opens.
  EXPECT_TRUE(temporary->resolving());
  StepSteps(30);  // 7.2 s
  EXPECT_FALSE(temporary->resolving());
  EXPECT_TRUE(box->enabled());
}

// The same collider hits twice and only its object's name changes in between, so the name alone
// decides.
TEST_F(GroundTest, BoxGoesOnlyOnTheDeadCollider) {
  Ref<GameObject> boxObject = CreateObject("Box");
  auto box = boxObject->AddComponent<Obj_Box>();
  Ref<GameObject> floor = CreateObject("Floor");
  auto floorCollider = floor->AddComponent<BoxCollider>();
  box->OnCollisionEnter(Collision(floorCollider, {}, {}, {}, {}));
  // Destruction shows only after a frame, so each hit is followed by one before the reference is
  // tested; a reference to a destroyed object reads as false.
  StepFrame();
  EXPECT_TRUE(boxObject);
  floor->SetName("DeadCollider");
  box->OnCollisionEnter(Collision(floorCollider, {}, {}, {}, {}));
  StepFrame();
  EXPECT_FALSE(boxObject);
}

TEST_F(GroundTest, CylinderWaitsItsStartDelayAndAZeroTurnReportsNoSpeed) {
  Ref<GameObject> object = CreateObject("Drum");
  object->SetActive(false);
  object->AddComponent<BoxCollider>();
  auto drum = object->AddComponent<Cylinder>();
  drum->startDelay = 2;
  object->SetActive(true);
  StepSteps(99);  // 1.98 s
  EXPECT_FLOAT_EQ(drum->currentAngularSpeed(), 0);
  // 102 steps make 2.04 s, just past the 2 s delay.
  StepSteps(3);
  EXPECT_NEAR(drum->currentAngularSpeed(), 30, 1e-3f);
  // The test adds no Rigidbody, so the drum's set-up must supply one. Being kinematic, it is moved
  // by code and not by forces.
  EXPECT_TRUE(object->GetComponent<Rigidbody>()->isKinematic());

  // The drum is already turning here, so the reported speed must follow the field on the next step
  // and not keep the earlier 30.
  drum->rotateSpeed = Vector3::zero();
  StepSteps(1);
  EXPECT_FLOAT_EQ(drum->currentAngularSpeed(), 0);
}

// Progress along the curve would be elapsed time over duration, which has no value at zero; the
// factor must then be 1.
TEST_F(GroundTest, SpeedCurveWithZeroDurationKeepsFullSpeed) {
  auto drum = CreateWithComponent<Cylinder>("Drum");
  drum->useSpeedCurve = true;
  drum->speedCurveDuration = 0;
  EXPECT_FLOAT_EQ(drum->EvaluateSpeedCurveForRotation(), 1);
}

// The pad replaces the vertical speed and does not add to it: (2, -5, 1) becomes (2, 10, 1), where
// adding would give a y of 5.
TEST_F(GroundTest, TrampolineSetsTheVerticalSpeedKeepsTheRestAndCoolsDown) {
  Ref<GameObject> pad = CreateObject("Pad");
  auto spring = pad->AddComponent<Obj_Spring>();
  spring->addForce = Vector3(0, 10, 0);
  Ref<GameObject> ball = CreateObject("Ball");
  auto collider = ball->AddComponent<SphereCollider>();
  auto rb = ball->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(Vector3(2, -5, 1));
  spring->OnTriggerEnter(collider);
  EXPECT_NEAR((rb->velocity() - Vector3(2, 10, 1)).magnitude(), 0, 1e-4f);
  EXPECT_TRUE(spring->coolingDown());
  rb->SetVelocity(Vector3(0, -5, 0));
  spring->OnTriggerEnter(collider);  // cooling down: nothing
  EXPECT_NEAR(rb->velocity().y, -5, 1e-4f);
  StepFrames(70);  // past the 1 s cool-down
  EXPECT_FALSE(spring->coolingDown());
}

TEST_F(GroundTest, MineShakesBlastsAndVanishes) {
  Ref<GameObject> blastTemplate = CreateObject("FX_Boom");
  blastTemplate->SetActive(false);
  Ref<GameObject> mine = CreateObject("Mine");
  auto shake = mine->AddComponent<ShakeBall>();
  shake->fx_BoomPrefab = blastTemplate;
  Ref<GameObject> ball = CreateObject("Rigidbody");
  ball->SetTag("Player");
  shake->OnTriggerEnter(ball->AddComponent<SphereCollider>());
  Ref<GameObject> blast;
  // The blast is a copy whose name may carry a suffix, so it is found by how its name begins; the
  // inactive template matches too and is left out.
  for (const auto& root : SceneManager::GetActiveScene().GetRootGameObjects()) {
    if (root != blastTemplate && root->name().rfind("FX_Boom", 0) == 0) blast = root;
  }
  ASSERT_TRUE(blast);  // one blast, from the pool
  EXPECT_TRUE(blast->activeSelf());
  StepFrames(10);
  EXPECT_TRUE(shake->shaking());
  StepFrames(20);  // past the 0.3 s scale
  EXPECT_FALSE(mine);
  StepFrames(40);  // past 1 s: the blast is back in its pool
  // Passes whether the blast was switched off for reuse or destroyed.
  EXPECT_FALSE(blast && blast->activeSelf());
}

}  // namespace
}  // namespace Game::Testing
