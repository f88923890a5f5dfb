// Rigidbody: force modes, gravity and damping, transform sync both ways, kinematic moves,
// constraints, sleeping, kind switches and continuous detection.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace QuarnEngine::PhysicsTests {
namespace {

using RigidbodyTest = PhysicsTest;

// Applies one push in the first physics step and records the velocity seen by the next one, so
// the change covers exactly one step.
class Pusher : public MonoBehaviour {
 public:
  // A vector left at zero is not applied, so a test can push without twisting or twist without
  // pushing.
  Vector3 force;
  Vector3 torque;
  ForceMode mode = ForceMode::Force;
  // Counts the FixedUpdate calls; the after values are meaningful once it has reached 2.
  int steps = 0;
  Vector3 before, after, spinBefore, spinAfter;
  void FixedUpdate() override {
    auto rb = GetComponent<Rigidbody>();
    if (steps == 0) {
      // Read before the push because impulses and velocity changes show in the velocity at once,
      // not after the step.
      before = rb->velocity();
      spinBefore = rb->angularVelocity();
      if (force.sqrMagnitude() > 0) rb->AddForce(force, mode);
      if (torque.sqrMagnitude() > 0) rb->AddTorque(torque, mode);
    } else if (steps == 1) {
      // FixedUpdate runs ahead of the simulation in its step, so the second call sees the result
      // of one complete step.
      after = rb->velocity();
      spinAfter = rb->angularVelocity();
    }
    ++steps;
  }
};

struct ForceCase {
  ForceMode mode;
  float mass;
  float expectedDeltaV;  // along x, for a force of 10 along x over one 0.02 s step
};

TEST_F(RigidbodyTest, ForceModesGiveTextbookVelocityChanges) {
  // Force and Impulse are divided by the mass: 10·0.02/2 = 0.1 and 10/2 = 5. Acceleration and
  // VelocityChange give the same result for both masses.
  const ForceCase cases[] = {
      {ForceMode::Force, 1.0f, 0.2f},         // F·dt/m
      {ForceMode::Acceleration, 1.0f, 0.2f},  // a·dt
      {ForceMode::Impulse, 1.0f, 10.0f},      // J/m
      {ForceMode::VelocityChange, 1.0f, 10.0f}, {ForceMode::Force, 2.0f, 0.1f},
      {ForceMode::Acceleration, 2.0f, 0.2f},    {ForceMode::Impulse, 2.0f, 5.0f},
      {ForceMode::VelocityChange, 2.0f, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " mass " << c.mass);
    auto rb = Ball("Body", Vector3(0, 10, 0));
    // Gravity and drag are off so that the push alone changes the velocity.
    rb->SetUseGravity(false);
    rb->SetMass(c.mass);
    rb->SetDrag(0);
    auto pusher = rb->gameObject()->AddComponent<Pusher>();
    pusher->force = Vector3(10, 0, 0);
    pusher->mode = c.mode;
    // Two steps are needed: the first applies the push, the second reads its effect.
    Steps(2);
    ASSERT_EQ(pusher->steps, 2);
    EXPECT_NEAR(pusher->after.x - pusher->before.x, c.expectedDeltaV, 1e-4f);
    EXPECT_NEAR(pusher->after.y, 0.0f, 1e-6f);
    // The next case puts its body at the same place, so this one must be gone at once or the two
    // would overlap.
    Object::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(RigidbodyTest, TorqueModesUseTheInertiaOfTheBall) {
  // A solid ball of mass 1 and radius 0.5 has I = 0.4·m·r² = 0.1 about every axis.
  const struct {
    ForceMode mode;
    // Force gives 1·0.02/0.1 = 0.2 and Impulse 1/0.1 = 10, while Acceleration (0.02) and
    // VelocityChange (1) leave the inertia out.
    float expected;  // Δω for a torque of 1 about y over one 0.02 s step
  } cases[] = {{ForceMode::Force, 0.2f},
               {ForceMode::Acceleration, 0.02f},
               {ForceMode::Impulse, 10.0f},
               {ForceMode::VelocityChange, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto rb = Ball("Spinner", Vector3(0, 10, 0));
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    // The impulse case spins up to 10, above the default limit of 7, and would be cut off without
    // this.
    rb->SetMaxAngularVelocity(100);
    EXPECT_NEAR(rb->inertiaTensor().y, 0.1f, 1e-5f);
    auto pusher = rb->gameObject()->AddComponent<Pusher>();
    pusher->torque = Vector3(0, 1, 0);
    pusher->mode = c.mode;
    Steps(2);
    EXPECT_NEAR(pusher->spinAfter.y - pusher->spinBefore.y, c.expected, 1e-4f);
    Object::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(RigidbodyTest, ForceAtPositionAddsTheMatchingTorque) {
  auto rb = Ball("Body", Vector3(0, 10, 0));
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  // An impulse of 1 along +z applied 0.5 to the right of the centre: torque (0.5,0,0)×(0,0,1).
  rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(0.5f, 10, 0), ForceMode::Impulse);
  // No step has run; the impulse is already visible in both velocities.
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f);
  // The cross product is (0, -0.5, 0), and dividing by the inertia 0.1 gives -5 about y.
  EXPECT_NEAR(rb->angularVelocity().y, -0.5f / 0.1f, 1e-3f);
  // At the centre the lever arm is zero, so the spin adds nothing to the point's velocity.
  EXPECT_NEAR(rb->GetPointVelocity(Vector3(0, 10, 0)).z, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, GravityAndDragFollowTheEngineFormulas) {
  auto falling = Ball("Falling", Vector3(0, 100, 0));
  falling->SetDrag(0);
  // Placed 10 units to the side so that the two balls cannot touch.
  auto damped = Ball("Damped", Vector3(10, 100, 0));
  damped->SetUseGravity(false);
  damped->SetDrag(5);
  damped->SetVelocity(Vector3(1, 0, 0));
  Steps(50);  // one second
  EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
  // Semi-implicit integration: y drops by g·dt²·n(n+1)/2.
  EXPECT_NEAR(falling->transform()->position().y, 100.0f - 9.81f * 0.02f * 0.02f * 50 * 51 / 2,
              1e-3f);
  // Each step divides the velocity by 1 + 0.02·5 = 1.1, so about 0.0085 remains after 50 steps. An
  // exponential decay e^-5 ≈ 0.0067 would not pass.
  EXPECT_NEAR(damped->velocity().x, std::pow(1.0f / (1.0f + 0.02f * 5.0f), 50.0f), 1e-4f);

  Physics::SetGravity(Vector3(0, 0, 0));
  // With drag at 0 and no gravity, nothing is left to change the speed.
  Vector3 v = falling->velocity();
  Steps(5);
  EXPECT_NEAR(falling->velocity().y, v.y, 1e-4f);
}

TEST_F(RigidbodyTest, BallRollsDownASlopeAndComesToRestOnTheFloor) {
  Floor();
  // A 30° ramp descending towards +x, its top edge near x = -4, y = 2.5.
  Box("Ramp", Vector3(-2.2f, 1.2f, 0), Vector3(6, 0.2f, 3), Quaternion::Euler(0, 0, -30));
  auto ball = Ball("Ball", Vector3(-4.0f, 3.5f, 0));
  // The two damping values take energy out of the roll, so the ball can come to rest within the
  // time below.
  ball->SetDrag(0.3f);
  ball->SetAngularDrag(0.5f);
  auto recorder = ball->gameObject()->AddComponent<Recorder>();

  Steps(40);
  EXPECT_GT(ball->angularVelocity().magnitude(), 0.5f) << "the ball rolls on the ramp";
  Steps(1000);  // 20 seconds
  Vector3 p = ball->transform()->position();
  // The ramp's centre line ends at x = -2.2 + 3·cos 30° ≈ 0.4, so 0.5 is past its foot.
  EXPECT_GT(p.x, 0.5f) << "it left the ramp at its foot";
  EXPECT_NEAR(p.y, 0.5f, 0.02f) << "resting on the floor";
  EXPECT_LT(ball->velocity().magnitude(), 0.05f);
  // The kind is tested first in the condition below, because trigger entries carry an empty
  // collision whose object must not be read.
  bool touchedFloor = false;
  for (const auto& e : recorder->entries)
    touchedFloor =
        touchedFloor || (e.kind == "CollisionEnter" && e.collision.gameObject()->name() == "Floor");
  EXPECT_TRUE(touchedFloor);
}

TEST_F(RigidbodyTest, MovingTheTransformByHandMovesTheBody) {
  Floor();
  auto ball = Ball("Ball", Vector3(0, 5, 0));
  ball->SetUseGravity(false);
  ball->SetVelocity(Vector3(1, 0, 0));
  Steps(1);
  ball->transform()->SetPosition(Vector3(10, 5, 0));
  Steps(1);
  // One step at speed 1 adds 0.02 to the position set by hand. A body that ignored the transform
  // would be near x = 0.04.
  EXPECT_NEAR(ball->transform()->position().x, 10.02f, 1e-4f) << "teleported, velocity kept";
  EXPECT_NEAR(ball->position().x, 10.02f, 1e-4f);
  // Queries see the moved body at once, before any physics step.
  ball->transform()->SetPosition(Vector3(-10, 0.5f, 0));
  RaycastHit hit;
  // The ball sits on the floor, so its top at y = 1 is met before the floor at y = 0. A query
  // still using the old position would report the floor.
  ASSERT_TRUE(Physics::Raycast(Vector3(-10, 5, 0), Vector3::down(), hit));
  EXPECT_EQ(hit.collider(), ball->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody(), ball);
}

TEST_F(RigidbodyTest, KinematicBodyMovedWithMovePositionPushesADynamicOne) {
  Floor();
  auto crate = CreateObject("Crate");
  crate->transform()->SetPosition(Vector3(0, 0.5f, 0));
  crate->AddComponent<BoxCollider>();
  auto crateBody = crate->AddComponent<Rigidbody>();

  auto pusher = CreateObject("Pusher");
  // The pusher's front face starts at x = -1.5, one unit short of the crate, so contact begins
  // during the run and raises an Enter message.
  pusher->transform()->SetPosition(Vector3(-2, 0.6f, 0));
  pusher->AddComponent<BoxCollider>();
  auto pusherBody = pusher->AddComponent<Rigidbody>();
  pusherBody->SetIsKinematic(true);
  auto pusherRecorder = pusher->AddComponent<Recorder>();
  auto crateRecorder = crate->AddComponent<Recorder>();

  for (int i = 0; i < 100; ++i) {
    // The move is carried out by the next step, so one step has to follow each call. 100 moves of
    // 0.04 add up to 4 units, from x = -2 to 2.
    pusherBody->MovePosition(pusherBody->position() + Vector3(2.0f * kStep, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-3f)
      << "the kinematic body follows its moves";
  EXPECT_NEAR(pusher->transform()->position().y, 0.6f, 1e-4f)
      << "neither gravity nor contacts move it";
  // The pusher's front face ends at x = 2.5, and the crate's centre has to be beyond it.
  EXPECT_GT(crate->transform()->position().x, 2.5f) << "the crate was pushed ahead";
  // Points into the recorder's vector, which stays valid because no further step runs that could
  // add entries and move them.
  const Recorder::Entry* hit = nullptr;
  for (const auto& e : crateRecorder->entries)
    if (e.kind == "CollisionEnter" && e.collision.gameObject() == pusher) hit = &e;
  ASSERT_NE(hit, nullptr) << "the crate is told about the kinematic pusher";
  EXPECT_EQ(hit->collision.rigidbody(), pusherBody);
  // Kinematic against the static floor raises nothing.
  for (const auto& e : pusherRecorder->entries)
    EXPECT_NE(e.other->gameObject()->name(), "Floor") << e.kind;
}

TEST_F(RigidbodyTest, KinematicSwitchAtRunTime) {
  Floor();
  auto ball = Ball("Ball", Vector3(0, 3, 0));
  ball->SetIsKinematic(true);
  ball->AddForce(Vector3(0, 1000, 0), ForceMode::Impulse);  // ignored
  // Half a second without gravity acting; standing still this long does not put a kinematic body
  // to sleep.
  Steps(25);
  EXPECT_NEAR(ball->transform()->position().y, 3.0f, 1e-5f);
  EXPECT_FALSE(ball->IsSleeping());
  ball->SetIsKinematic(false);
  ball->AddForce(Vector3(0, 0, 2), ForceMode::VelocityChange);  // acts on the now dynamic body
  // Visible before any step, so the switch to dynamic takes effect immediately.
  EXPECT_NEAR(ball->velocity().z, 2.0f, 1e-5f);
  // One second is enough for the drop of 2.5 to the floor, which takes about 0.7 s.
  Steps(50);
  EXPECT_LT(ball->transform()->position().y, 2.5f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
  auto ball = Ball("Ball", Vector3(0, 10, 0));
  // The flags combine as bits: y is locked for movement and all three axes for rotation, while x
  // stays free and travels 10·0.02·1 = 0.2.
  ball->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
  ball->AddForce(Vector3(1, 5, 0), ForceMode::VelocityChange);
  ball->AddTorque(Vector3(3, 3, 3), ForceMode::VelocityChange);
  Steps(10);
  Vector3 p = ball->transform()->position();
  EXPECT_NEAR(p.y, 10.0f, 1e-5f) << "no gravity fall, no push along y";
  EXPECT_NEAR(p.x, 0.2f, 1e-3f);
  EXPECT_TRUE(ball->transform()->rotation() == Quaternion::identity());
  // The getter reflects the constraint bits, though the property itself was not set.
  EXPECT_TRUE(ball->freezeRotation());
}

TEST_F(RigidbodyTest, MaximumSpeedsClampAfterEachStep) {
  auto ball = Ball("Ball", Vector3(0, 10, 0));
  ball->SetUseGravity(false);
  ball->SetMaxLinearVelocity(3);
  ball->SetVelocity(Vector3(10, 0, 0));
  ball->SetAngularVelocity(Vector3(0, 100, 0));
  // The angular limit is already applied when the value is set; the linear one is checked after a
  // step.
  EXPECT_NEAR(ball->angularVelocity().y, 7.0f, 1e-4f) << "default maximum angular speed";
  Steps(1);
  EXPECT_NEAR(ball->velocity().x, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepAndWakes) {
  Floor();
  auto ball = Ball("Ball", Vector3(0, 0.5f, 0));
  // Four seconds of rest, starting in exact contact with the floor so that no fall or bounce
  // delays the sleep.
  Steps(200);
  EXPECT_TRUE(ball->IsSleeping());
  ball->AddForce(Vector3(0, 0, 1), ForceMode::VelocityChange);
  // The push itself wakes the body, with no WakeUp call and no step.
  EXPECT_FALSE(ball->IsSleeping());
  Steps(5);
  EXPECT_GT(ball->transform()->position().z, 0.05f);
  ball->Sleep();
  EXPECT_TRUE(ball->IsSleeping());
  // Sleep also drops the velocity left over from the push.
  EXPECT_NEAR(ball->velocity().magnitude(), 0.0f, 1e-6f);
  ball->WakeUp();
  EXPECT_FALSE(ball->IsSleeping());
}

TEST_F(RigidbodyTest, TimeScaleSlowsTheSimulation) {
  auto normal = Ball("Normal", Vector3(0, 100, 0));
  Steps(50);
  // Taken as the reference so that the slowed run is compared with the engine's own result and not
  // with a formula.
  float normalDrop = 100.0f - normal->transform()->position().y;
  Object::DestroyImmediate(normal->gameObject());

  auto slow = Ball("Slow", Vector3(0, 100, 0));
  Time::SetTimeScale(0.5f);
  // At scale 0.5 a frame of 0.02 advances scaled time by 0.01, so 100 frames give the same 50
  // physics steps as the normal run.
  Steps(100);  // two seconds of frames: one second of scaled time
  EXPECT_NEAR(100.0f - slow->transform()->position().y, normalDrop, 1e-3f);
  Time::SetTimeScale(0.0f);
  Vector3 p = slow->transform()->position();
  Steps(10);
  EXPECT_TRUE(slow->transform()->position() == p) << "time scale 0 stops the physics steps";
}

TEST_F(RigidbodyTest, ContinuousDetectionStopsAFastBallAtAThinWall) {
  Box("Wall", Vector3(0, 0, 5), Vector3(10, 10, 0.05f));
  auto make = [&](const std::string& name, float x, CollisionDetectionMode mode) {
    auto b = Ball(name, Vector3(x, 0, 0), 0.1f);
    b->SetUseGravity(false);
    b->SetCollisionDetectionMode(mode);
    // At 200 the ball covers 4 units in a step. The discrete one is at z = 4 and then at 8, so it
    // never overlaps the 0.05 thick wall at z = 5 at the end of a step.
    b->SetVelocity(Vector3(0, 0, 200));
    return b;
  };
  // The balls fly 4 apart and both within the wall's half width of 5, so they differ just in the
  // detection mode.
  auto discrete = make("Discrete", -2, CollisionDetectionMode::Discrete);
  auto continuous = make("Continuous", 2, CollisionDetectionMode::ContinuousDynamic);
  Steps(5);
  EXPECT_GT(discrete->transform()->position().z, 5.0f) << "a discrete ball tunnels through";
  EXPECT_LT(continuous->transform()->position().z, 5.0f) << "a continuous one is stopped";
}

TEST_F(RigidbodyTest, BodyOutsideTheSceneKeepsItsValues) {
  auto go = CreateObject("Inactive");
  // Deactivated before the components are added, so the body is set up without having entered the
  // scene.
  go->SetActive(false);
  go->AddComponent<SphereCollider>();
  auto rb = go->AddComponent<Rigidbody>();
  rb->SetVelocity(Vector3(1, 2, 3));
  rb->SetMass(0);
  ExpectLog("Rigidbody.mass must be a positive finite number");
  // A mass of 0 is reported in the log and replaced by the smallest accepted value instead of
  // being stored.
  EXPECT_FLOAT_EQ(rb->mass(), 1e-7f);
  rb->SetMass(2);
  // Changing the mass must leave the kept velocity alone, even outside the scene.
  EXPECT_TRUE(rb->velocity() == Vector3(1, 2, 3));
  go->SetActive(true);
  EXPECT_TRUE(rb->velocity() == Vector3(1, 2, 3)) << "the kept velocity enters the scene";
  rb->SetUseGravity(false);
  Steps(1);
  // One step at x speed 1 gives 0.02, which shows that the velocity is really simulated and not
  // just returned by the getter.
  EXPECT_NEAR(go->transform()->position().x, 0.02f, 1e-5f);
}

}  // namespace
}  // namespace QuarnEngine::PhysicsTests
