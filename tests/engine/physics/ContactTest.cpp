// Contacts and triggers: enter/stay/exit per pair, the collision record, the engine's rules on
// which pairs raise messages, exits for disabled and destroyed colliders, the layer matrix,
// materials and mesh colliders.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace QuarnEngine::PhysicsTests {
namespace {

// Drives small scenes through the fixed-step simulation and checks which contact and trigger
// messages each side receives. Most tests build objects with the fixture's helpers, attach a
// Recorder, advance with Steps and then read the logged entries; others judge by positions and
// velocities alone. A Recorder logs what reaches its own object, so tests that compare both sides
// of a pair attach one to each. It has to be in place before the steps whose messages are wanted.
// MakeTriggerScene gives the first three tests a common trigger and ball.
struct TriggerScene {
  Ref<BoxCollider> trigger;
  Ref<Recorder> triggerLog;
  Ref<Rigidbody> ball;
  Ref<Recorder> ballLog;
};

class PhysicsContactTest : public PhysicsTest {
 protected:
  // A static 2×2×2 trigger box at the origin and a weightless ball at x = -3.
  TriggerScene MakeTriggerScene() {
    TriggerScene s;
    s.trigger = Box("Trigger", Vector3(0, 0, 0), Vector3(2, 2, 2));
    s.trigger->SetIsTrigger(true);
    s.triggerLog = s.trigger->gameObject()->AddComponent<Recorder>();
    s.ball = Ball("Ball", Vector3(-3, 0, 0));
    // Without gravity the ball keeps to the x axis, so its path through the box depends on its
    // velocity alone.
    s.ball->SetUseGravity(false);
    s.ballLog = s.ball->gameObject()->AddComponent<Recorder>();
    return s;
  }
};

TEST_F(PhysicsContactTest, BallPassingThroughATriggerBoxEntersStaysAndExitsOnce) {
  auto s = MakeTriggerScene();
  s.ball->SetVelocity(Vector3(5, 0, 0));
  // At 0.02 s a step the ball goes from x = -3 to x = 7, well past 1.5 where the overlap ends, so
  // the exit has been raised by the time the logs are read.
  Steps(100);  // 10 units travelled: through the box and out
  for (auto* log : {s.triggerLog.Get(), s.ballLog.Get()}) {
    EXPECT_EQ(log->Count("TriggerEnter"), 1);
    EXPECT_EQ(log->Count("TriggerExit"), 1);
    // Overlap lasts while |x| < 1.5: 3 units at 5 per second, 30 steps, the first an enter.
    EXPECT_NEAR(log->Count("TriggerStay"), 29, 1);
    EXPECT_EQ(log->Count("CollisionEnter"), 0) << "a trigger never blocks or collides";
  }
  // Each side is handed the opposite collider, so the two logs of one pair differ in what they
  // name.
  EXPECT_EQ(s.triggerLog->First("TriggerEnter")->other, s.ball->GetComponent<Collider>());
  EXPECT_EQ(s.ballLog->First("TriggerEnter")->other, s.trigger);
  EXPECT_NEAR(s.ball->velocity().x, 5.0f, 1e-4f);
  // Order: enter first, exit last.
  EXPECT_EQ(s.ballLog->entries.front().kind, "TriggerEnter");
  EXPECT_EQ(s.ballLog->entries.back().kind, "TriggerExit");
}

TEST_F(PhysicsContactTest, DisablingATriggerRaisesExitOnBothSides) {
  auto s = MakeTriggerScene();
  // The ball is placed at the centre and left at rest, so the overlap can end only through the
  // change to the trigger, not through movement.
  s.ball->transform()->SetPosition(Vector3::zero());
  Steps(3);
  EXPECT_EQ(s.ballLog->Count("TriggerEnter"), 1);
  s.trigger->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(s.ballLog->Count("TriggerExit"), 1);
  EXPECT_EQ(s.triggerLog->Count("TriggerExit"), 1)
      << "the disabled trigger's own object is told too";
  // Sampled after the exit, so that a disabled trigger which went on sending stays would show up
  // as a higher count.
  int stays = s.ballLog->Count("TriggerStay");
  Steps(3);
  EXPECT_EQ(s.ballLog->Count("TriggerStay"), stays);
  s.trigger->SetEnabled(true);
  // The ball has not moved and still lies inside, so one step is enough for a second enter.
  Steps(1);
  EXPECT_EQ(s.ballLog->Count("TriggerEnter"), 2) << "enabling again enters again";
}

TEST_F(PhysicsContactTest, DestroyingATriggerOrDeactivatingTheBallRaisesExit) {
  auto s = MakeTriggerScene();
  s.ball->transform()->SetPosition(Vector3::zero());
  Steps(2);
  Object::Destroy(s.trigger);
  Steps(2);
  // Asserted rather than expected, because the next check dereferences the entry that First finds.
  ASSERT_EQ(s.ballLog->Count("TriggerExit"), 1);
  EXPECT_TRUE(s.ballLog->First("TriggerExit")->other == nullptr)
      << "the destroyed collider reads as null";

  // The ball is still at the origin, so this trigger overlaps it from its first step.
  auto second = Box("Second", Vector3::zero(), Vector3(2, 2, 2));
  second->SetIsTrigger(true);
  auto secondLog = second->gameObject()->AddComponent<Recorder>();
  Steps(2);
  EXPECT_EQ(secondLog->Count("TriggerEnter"), 1);
  // This time the ball's side of the pair goes away, so the exit is looked for in the log of the
  // trigger that remains.
  s.ball->gameObject()->SetActive(false);
  Steps(2);
  EXPECT_EQ(secondLog->Count("TriggerExit"), 1);
}

TEST_F(PhysicsContactTest, TriggersNeedABodyOnOneSide) {
  auto trigger = Box("Trigger", Vector3::zero(), Vector3(2, 2, 2));
  trigger->SetIsTrigger(true);
  auto log = trigger->gameObject()->AddComponent<Recorder>();
  // The static box spans x from 0 to 1 and the ball from -1 to 0, both inside the trigger's -1 to
  // 1. A missing message for the box therefore comes from the pair rule and not from a lack of
  // overlap.
  auto staticBox = Box("Static", Vector3(0.5f, 0, 0), Vector3::one());
  auto kinematic = Ball("Kinematic", Vector3(-0.5f, 0, 0));
  kinematic->SetIsKinematic(true);
  Steps(3);
  // The count covers both rules at once: a message for the static box would have made it 2.
  EXPECT_EQ(log->Count("TriggerEnter"), 1);
  EXPECT_EQ(log->First("TriggerEnter")->other->gameObject()->name(), "Kinematic")
      << "kinematic against static raises triggers; static against static raises nothing";
}

TEST_F(PhysicsContactTest, TriggerOnAMovingBodyFollowsItAndSensesStaticColliders) {
  auto ball = Ball("Ball", Vector3(-5, 0, 0));
  ball->SetUseGravity(false);
  // The sensor object gets no Rigidbody of its own, so its collider belongs to the ball's body and
  // moves with it.
  auto sensorGo = CreateObject("Sensor", ball->gameObject());
  auto sensor = sensorGo->AddComponent<SphereCollider>();
  sensor->SetRadius(2.0f);
  sensor->SetIsTrigger(true);
  auto sensorLog = sensorGo->AddComponent<Recorder>();
  auto ballLog = ball->gameObject()->AddComponent<Recorder>();
  // The ball's top is at 0.5, so only the sensor can reach the post. At height 1.7 a sphere of
  // radius 2 is still about 1.05 wide to each side, so the overlap lasts while |x| is below
  // roughly 1.55, and the run from -5 to 5 both enters and leaves it.
  auto post =
      Box("Post", Vector3(0, 2.2f, 0), Vector3::one());  // bottom at 1.7: within the sensor only
  ball->SetVelocity(Vector3(5, 0, 0));
  Steps(100);
  EXPECT_EQ(sensorLog->Count("TriggerEnter"), 1) << "the sensor passed under the post";
  EXPECT_EQ(sensorLog->Count("TriggerExit"), 1);
  EXPECT_EQ(ballLog->Count("TriggerEnter"), 1) << "the body's object hears about its trigger too";
  EXPECT_EQ(sensorLog->First("TriggerEnter")->other, post);
  EXPECT_NEAR(ball->velocity().x, 5.0f, 1e-4f) << "the body's own trigger does not touch it";
  EXPECT_EQ(ballLog->Count("CollisionEnter"), 0);
  EXPECT_EQ(ball->GetComponent<Collider>()->attachedRigidbody(), ball);
  EXPECT_EQ(sensor->attachedRigidbody(), ball);
}

TEST_F(PhysicsContactTest, CollisionRecordCarriesTheOtherObjectAndContactNormal) {
  auto floor = Floor();
  auto floorLog = floor->gameObject()->AddComponent<Recorder>();
  auto ball = Ball("Ball", Vector3(0, 2, 0));
  auto ballLog = ball->gameObject()->AddComponent<Recorder>();
  // The ball falls 1.5 units before it touches, so 60 steps cover the landing as well as the
  // resting contact examined further down.
  Steps(60);

  const auto* enter = ballLog->First("CollisionEnter");
  ASSERT_NE(enter, nullptr);
  // The record is read in place inside the recorder's log, so it is used only before the next
  // Steps call, which may add entries.
  const Collision& c = enter->collision;
  EXPECT_EQ(c.gameObject(), floor->gameObject());
  EXPECT_EQ(c.collider(), floor);
  EXPECT_TRUE(c.rigidbody() == nullptr) << "the floor is static";
  EXPECT_EQ(c.transform(), floor->transform());
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).normal().y, 1.0f, 1e-3f) << "pointing from the floor to the ball";
  EXPECT_EQ(c.GetContact(0).thisCollider(), ball->GetComponent<Collider>());
  EXPECT_EQ(c.GetContact(0).otherCollider(), floor);
  // The floor's velocity is zero, so a ball falling at speed v gives +v here. Under Earth gravity
  // a fall of 1.5 units gives about 5.4, which leaves room above the limit of 4.
  EXPECT_GT(c.relativeVelocity().y, 4.0f) << "floor velocity minus the falling ball's";
  EXPECT_GT(c.impulse().y, 0.0f);
  // Valid indexes run from 0 to contactCount - 1, so the count itself is the first one refused.
  EXPECT_THROW(c.GetContact(c.contactCount()), System::ArgumentOutOfRangeException);

  const auto* floorEnter = floorLog->First("CollisionEnter");
  ASSERT_NE(floorEnter, nullptr);
  // The floor's record mirrors the ball's: the other object now has a body, and the normal points
  // the opposite way.
  EXPECT_EQ(floorEnter->collision.gameObject(), ball->gameObject());
  EXPECT_EQ(floorEnter->collision.rigidbody(), ball);
  EXPECT_NEAR(floorEnter->collision.GetContact(0).normal().y, -1.0f, 1e-3f);
  EXPECT_GT(ballLog->Count("CollisionStay"), 10) << "resting contact stays";
  const auto& resting = ballLog->entries.back().collision;
  ASSERT_GE(resting.contactCount(), 1);
  EXPECT_NEAR(resting.GetContact(0).point().y, 0.0f, 0.02f)
      << "the point lies where the surfaces meet";
  EXPECT_NEAR(resting.GetContact(0).point().x, 0.0f, 0.02f);

  // VelocityChange ignores mass, so the ball leaves at 8 units per second and is more than a unit
  // up after ten steps, clear of the floor.
  ball->AddForce(Vector3(0, 8, 0), ForceMode::VelocityChange);
  Steps(10);
  EXPECT_EQ(ballLog->Count("CollisionExit"), 1);
  // Nothing touches any more at an exit, so its record holds no contact points.
  EXPECT_EQ(ballLog->First("CollisionExit")->collision.contactCount(), 0);
  EXPECT_EQ(floorLog->Count("CollisionExit"), 1);
}

TEST_F(PhysicsContactTest, MessagesReachDisabledBehavioursAndTheBodyObject) {
  Floor();
  auto body = CreateObject("Body");
  body->transform()->SetPosition(Vector3(0, 3, 0));
  auto rb = body->AddComponent<Rigidbody>();
  auto child = CreateObject("Part", body);
  // The body has no collider of its own. Its child hangs one unit lower, so when the sphere rests
  // with its centre at 0.5 the body's origin stands at 1.5.
  child->transform()->SetLocalPosition(Vector3(0, -1, 0));
  child->AddComponent<SphereCollider>();
  auto bodyLog = body->AddComponent<Recorder>();
  auto partLog = child->AddComponent<Recorder>();
  // Disabled before the first step, so every message in this log arrived while the behaviour was
  // off.
  partLog->SetEnabled(false);
  Steps(60);
  EXPECT_EQ(bodyLog->Count("CollisionEnter"), 1)
      << "the body's object hears about its child collider";
  EXPECT_EQ(partLog->Count("CollisionEnter"), 1) << "disabled behaviours receive contacts";
  EXPECT_NEAR(child->transform()->position().y, 0.5f, 0.02f)
      << "the child collider rests on the floor";
  EXPECT_NEAR(body->transform()->position().y, 1.5f, 0.02f);
}

TEST_F(PhysicsContactTest, LayerMatrixStopsAPairFromTouching) {
  auto floor = Floor();
  floor->gameObject()->SetLayer(9);
  auto ghost = Ball("Ghost", Vector3(-2, 1, 0));
  ghost->gameObject()->SetLayer(8);
  auto log = ghost->gameObject()->AddComponent<Recorder>();
  auto solid = Ball("Solid", Vector3(2, 1, 0));
  solid->gameObject()->SetLayer(8);
  Physics::IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped, because the setting belongs to the pair and not to an order of
  // its two layers.
  EXPECT_TRUE(LayerCollisionMatrix::Get3D().GetIgnoreLayerCollision(9, 8));

  Steps(50);
  EXPECT_LT(ghost->transform()->position().y, -2.0f) << "falls through the floor";
  // An empty log rules out stays, exits and trigger messages as well as the enter.
  EXPECT_TRUE(log->entries.empty());

  // Moving a layer at run time changes its pairs.
  Physics::IgnoreLayerCollision(8, 9, false);
  auto rest = Ball("Rest", Vector3(6, 0.5f, 0));
  // The ball has to settle on the floor first, so that a resting contact exists for the later
  // change to break.
  Steps(10);
  EXPECT_NEAR(rest->transform()->position().y, 0.5f, 0.02f);
  // The pair 8 and 9 is allowed again at this moment, so changing layer alone keeps the ball
  // supported; ignoring the pair is what lets it drop.
  rest->gameObject()->SetLayer(8);
  Physics::IgnoreLayerCollision(8, 9, true);
  Steps(30);
  EXPECT_LT(rest->transform()->position().y, 0.0f)
      << "the resting pair is dropped when the matrix changes";
}

TEST_F(PhysicsContactTest, BouncinessCombinesByTheDominantMode) {
  // The rows show the ranking Average, Minimum, Multiply, Maximum, from weakest to strongest.
  // Multiply beats Minimum, giving 0.2 × 0.6 = 0.12, while Maximum beats Multiply and gives 0.6.
  const struct {
    PhysicMaterialCombine a, b;
    float x, y, expected;
  } table[] = {
      {PhysicMaterialCombine::Average, PhysicMaterialCombine::Average, 0.2f, 0.6f, 0.4f},
      {PhysicMaterialCombine::Average, PhysicMaterialCombine::Minimum, 0.2f, 0.6f, 0.2f},
      {PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Minimum, 0.2f, 0.6f, 0.12f},
      {PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Maximum, 0.2f, 0.6f, 0.6f},
  };
  for (const auto& row : table) {
    auto mode = PhysicMaterial::Dominant(row.a, row.b);
    // Swapping the two materials must not change the mode, or the bounce would depend on which
    // collider comes first in the pair.
    EXPECT_EQ(mode, PhysicMaterial::Dominant(row.b, row.a));
    EXPECT_NEAR(PhysicMaterial::Combine(row.x, row.y, mode), row.expected, 1e-6f);
  }

  auto floor = Floor();
  auto bouncy = std::make_shared<PhysicMaterial>("Bouncy");
  bouncy->SetBounciness(1.0f);
  // Maximum outranks the other modes, so the floor's own surface cannot pull the result below 1.
  bouncy->SetBounceCombine(PhysicMaterialCombine::Maximum);
  auto ball = Ball("Ball", Vector3(0, 3, 0));
  ball->GetComponent<Collider>()->SetSharedMaterial(Ref<PhysicMaterial>(bouncy));
  auto dull = Ball("Dull", Vector3(3, 3, 0));
  float highest = 0, dullHighest = 0;
  bool fell = false;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    float y = ball->transform()->position().y;
    if (y < 0.55f) fell = true;  // reached the floor
    // Heights count only after the landing; otherwise the starting height of 3 would pass for a
    // bounce.
    if (fell) highest = std::max(highest, y);
    if (fell) dullHighest = std::max(dullHighest, dull->transform()->position().y);
  }
  EXPECT_TRUE(fell);
  EXPECT_GT(highest, 2.0f) << "a bounciness of 1 (Maximum) returns the ball near its height";
  EXPECT_LT(dullHighest, 0.6f) << "the default surface does not bounce";

  // Editing a shared material takes effect at the next step.
  bouncy->SetBounciness(0);
  ball->transform()->SetPosition(Vector3(0, 3, 0));
  // The first drop left the ball moving, so its speed is cleared to make the second drop start
  // from rest like the first.
  ball->SetVelocity(Vector3::zero());
  highest = 0;
  fell = false;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    float y = ball->transform()->position().y;
    if (y < 0.55f) fell = true;
    if (fell) highest = std::max(highest, y);
  }
  EXPECT_LT(highest, 0.6f);
}

TEST_F(PhysicsContactTest, MeshCollidersConcaveForGroundConvexForBodies) {
  // A 20 × 20 floor of two triangles facing up.
  auto mesh = std::make_shared<Mesh>("Ground");
  mesh->SetVertices(
      {Vector3(-10, 0, -10), Vector3(-10, 0, 10), Vector3(10, 0, 10), Vector3(10, 0, -10)});
  // The corners run clockwise seen from above, which makes the faces point up towards the ball.
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  auto ground = CreateObject("Ground");
  auto groundCollider = ground->AddComponent<MeshCollider>();
  groundCollider->SetSharedMesh(Ref<Mesh>(mesh));
  // Two separate faults are refused: an index count that is not a multiple of three, and an index
  // beyond the four vertices.
  EXPECT_THROW(mesh->SetTriangles({0, 1}), System::ArgumentException);
  EXPECT_THROW(mesh->SetTriangles({0, 1, 7}), System::ArgumentException);
  // Too few vertices for the existing triangles is logged instead of thrown, and the four old ones
  // stay in use.
  mesh->SetVertices({Vector3(0, 0, 0), Vector3(1, 0, 0)});
  ExpectLog("Mesh.vertices is too small");
  EXPECT_EQ(mesh->vertexCount(), 4) << "refused: the triangles name vertex 3";

  auto ball = Ball("Ball", Vector3(0, 2, 0));
  ball->SetVelocity(Vector3(3, 0, 0));
  // Drag brings the ball to rest on the mesh. A speed of 3 at a drag of 1 carries it about 3 units
  // at most, far from the edge at 10, and falls to roughly 0.007 after the six seconds simulated
  // below.
  ball->SetDrag(1);
  ball->SetAngularDrag(1);

  // A tetrahedron-like convex body made from a mesh.
  auto rockMesh = std::make_shared<Mesh>("Rock");
  rockMesh->SetVertices(
      {Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 0, -0.5f), Vector3(0, 0, 0.5f), Vector3(0, 1, 0)});
  rockMesh->SetTriangles({0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0});
  auto rock = CreateObject("Rock");
  rock->transform()->SetPosition(Vector3(-4, 3, 0));
  auto rockCollider = rock->AddComponent<MeshCollider>();
  rockCollider->SetSharedMesh(Ref<Mesh>(rockMesh));
  // Set before the Rigidbody is added, because a concave mesh cannot serve a dynamic body; the
  // next test covers that case.
  rockCollider->SetConvex(true);
  rock->AddComponent<Rigidbody>();

  Steps(300);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  EXPECT_GT(ball->transform()->position().x, 0.5f);
  EXPECT_LT(ball->velocity().magnitude(), 0.1f);
  EXPECT_GT(rock->transform()->position().y, -0.1f) << "the convex rock lands on the mesh";
  // The rock's origin lies in its base. Tipped onto a side face, the origin sits at most about
  // 0.45 above the ground, so the limit holds for any face it comes to rest on.
  EXPECT_LT(rock->transform()->position().y, 0.6f);

  // Editing the mesh rebuilds the ground: lowered by 2, the ball falls to it.
  mesh->SetVertices(
      {Vector3(-10, -2, -10), Vector3(-10, -2, 10), Vector3(10, -2, 10), Vector3(10, -2, -10)});
  // The ball has come to rest and may be asleep, and a sleeping body might not notice that its
  // support has moved.
  ball->WakeUp();
  Steps(100);
  EXPECT_NEAR(ball->transform()->position().y, -1.5f, 0.03f);
}

TEST_F(PhysicsContactTest, ConcaveMeshOnADynamicBodyFallsBackToItsHull) {
  Floor();
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(
      {Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 0, -0.5f), Vector3(0, 0, 0.5f), Vector3(0, 1, 0)});
  mesh->SetTriangles({0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0});
  auto go = CreateObject("Body");
  go->transform()->SetPosition(Vector3(0, 2, 0));
  // No convex flag is set, and the body that makes the concave shape unusable arrives only on the
  // next line.
  go->AddComponent<MeshCollider>()->SetSharedMesh(Ref<Mesh>(mesh));
  go->AddComponent<Rigidbody>();
  Steps(100);
  ExpectLog("uses the convex hull");
  EXPECT_GT(go->transform()->position().y, -0.1f);
}

TEST_F(PhysicsContactTest, TriggerFlagSwitchedAtRunTime) {
  Floor();
  auto ball = Ball("Ball", Vector3(0, 0.5f, 0));
  auto log = ball->gameObject()->AddComponent<Recorder>();
  Steps(5);
  EXPECT_EQ(log->Count("CollisionEnter"), 1);
  // The same two colliders change from a collision pair to a trigger pair, so one exit and one
  // enter of different kinds are due.
  ball->GetComponent<Collider>()->SetIsTrigger(true);
  Steps(5);
  EXPECT_EQ(log->Count("CollisionExit"), 1);
  EXPECT_EQ(log->Count("TriggerEnter"), 1);
  EXPECT_LT(ball->transform()->position().y, 0.5f) << "a trigger ball sinks through the floor";
}

TEST_F(PhysicsContactTest, TriggerMessagesOfAStepComeBeforeItsCollisionMessages) {
  // Made in both orders, so that neither the library's pair order nor creation order decides.
  std::vector<Ref<Recorder>> logs;
  for (bool zoneFirst : {true, false}) {
    // The two setups stand 8 units apart and reach at most 1.5 to each side, so neither affects
    // the other.
    float x = zoneFirst ? -4.0f : 4.0f;
    Ref<BoxCollider> zone;
    if (zoneFirst) zone = Box("Zone", Vector3(x, 0.5f, 0), Vector3(2, 2, 2));
    Box("Ground", Vector3(x, -0.5f, 0), Vector3(3, 1, 3));
    if (!zoneFirst) zone = Box("Zone", Vector3(x, 0.5f, 0), Vector3(2, 2, 2));
    zone->SetIsTrigger(true);
    logs.push_back(Ball("Ball", Vector3(x, 0.5f, 0))->gameObject()->AddComponent<Recorder>());
  }
  // The ball starts touching the ground and inside the zone, so both enters fall in the same step
  // and their order can be compared.
  Steps(1);
  for (const auto& log : logs) {
    ASSERT_EQ(log->entries.size(), 2u);
    EXPECT_EQ(log->entries[0].kind, "TriggerEnter");
    EXPECT_EQ(log->entries[1].kind, "CollisionEnter");
  }
}

TEST_F(PhysicsContactTest, HandlersMayDestroyAndDisableDuringMessages) {
  Floor();
  // Changes the scene from inside a message: it disables the collider it hit and destroys its own
  // object while contacts are still being delivered.
  class Breaker : public MonoBehaviour {
   public:
    int* hits = nullptr;  // outlives the behaviour, which is freed after its frame
    void OnCollisionEnter(const Collision& c) override {
      ++*hits;
      c.collider()->SetEnabled(false);
      Object::Destroy(gameObject());
    }
  };
  auto ball = Ball("Ball", Vector3(0, 0.6f, 0));
  int hits = 0;
  ball->gameObject()->AddComponent<Breaker>()->hits = &hits;
  // This ball touches the floor from the start, while the other has 0.1 to fall, so it already has
  // a contact to lose when the floor is disabled.
  auto other = Ball("Other", Vector3(3, 0.5f, 0));
  auto otherLog = other->gameObject()->AddComponent<Recorder>();
  Steps(40);
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(ball == nullptr);
  EXPECT_TRUE(ball.IsEmpty()) << "the destroyed ball was freed";
  EXPECT_LT(other->transform()->position().y, 0.0f) << "the floor was disabled for everyone";
  EXPECT_EQ(otherLog->Count("CollisionExit"), 1);
  ExpectNoErrors();
}

}  // namespace
}  // namespace QuarnEngine::PhysicsTests
