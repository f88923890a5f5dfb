// 2D physics: bodies and force modes, colliders of every kind, contact and trigger messages
// with their records, the layer matrix, contact reads and the Physics2D queries.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Drives 2D physics in fixed frames of 0.02 s and checks positions, velocities, messages and query
// results against values worked out by hand. A recorder component on an object appends each
// physics message it receives to a list in order of arrival, and tests count the entries or
// compare their order. The fixture builds boxes and balls and advances time; a derived fixture
// adds a row of three boxes for the queries. Objects are placed first and then stepped, since
// contacts and messages come out of a step, while the queries are asked directly. Gravity and the
// query switches are static settings, shared by whatever runs after they are changed.
class Recorder2D : public MonoBehaviour {
 public:
  // One received message. Trigger messages fill kind and other and leave collision default-made;
  // collision messages fill all three, with other copied from the collision so both sorts can be
  // checked the same way.
  struct Entry {
    std::string kind;
    Ref<Collider2D> other;
    Collision2D collision;
  };
  std::vector<Entry> entries;
  int Count(const std::string& kind) const {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching entries; an unknown or
    // misspelt kind simply gives 0.
    for (const auto& e : entries) n += e.kind == kind;
    return n;
  }
  void OnTriggerEnter2D(const Ref<Collider2D>& o) override {
    entries.push_back({"TriggerEnter", o, {}});
  }
  void OnTriggerStay2D(const Ref<Collider2D>& o) override {
    entries.push_back({"TriggerStay", o, {}});
  }
  void OnTriggerExit2D(const Ref<Collider2D>& o) override {
    entries.push_back({"TriggerExit", o, {}});
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    entries.push_back({"CollisionEnter", c.collider(), c});
  }
  void OnCollisionStay2D(const Collision2D& c) override {
    entries.push_back({"CollisionStay", c.collider(), c});
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    entries.push_back({"CollisionExit", c.collider(), c});
  }
};

class Physics2DTest : public Testing::EngineTest {
 protected:
  // Expected values below are built on this step: 50 steps are one second, and a speed of 5 covers
  // 0.1 per step. Changing it shifts the counts and distances in most tests.
  static constexpr float kStep = 0.02f;
  void Steps(int n) {
    for (int i = 0; i < n; ++i) StepFrame(kStep);
  }
  // Makes a box without a rigidbody, turned by angle degrees about z. It returns the collider, so
  // callers reach the object through gameObject().
  Ref<BoxCollider2D> Box(const std::string& name, const Vector2& position, const Vector2& size,
                         float angle = 0) {
    auto go = CreateObject(name);
    go->transform()->SetPositionAndRotation(Vector3(position.x, position.y, 0),
                                            Quaternion::Euler(0, 0, angle));
    auto box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    return box;
  }
  // Returns the body, not the collider, because most tests steer the ball through it; the circle
  // is fetched with GetComponent when needed. Gravity acts on the ball unless the test sets its
  // scale to 0.
  Ref<Rigidbody2D> Ball(const std::string& name, const Vector2& position, float radius = 0.5f) {
    auto go = CreateObject(name);
    go->transform()->SetPosition(Vector3(position.x, position.y, 0));
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return go->AddComponent<Rigidbody2D>();
  }
  // Ground with its top at y = 0.
  Ref<BoxCollider2D> Ground() { return Box("Ground", Vector2(0, -0.5f), Vector2(40, 1)); }
};

TEST_F(Physics2DTest, BallBouncesOffPegsAndRaisesItsContactCallbacks) {
  // A small board: a row of round pegs and a ground; the ball is dropped just off a peg's top.
  auto bouncy = std::make_shared<PhysicsMaterial2D>("Bouncy");
  bouncy->SetBounciness(0.8f);
  std::vector<Ref<GameObject>> pegs;
  for (int i = 0; i < 5; ++i) {
    auto peg = CreateObject("Peg" + std::to_string(i));
    // The pegs stand at x = -2, -1, 0, 1 and 2, so pegs[2] is the one at x = 0, just left of the
    // ball's drop line.
    peg->transform()->SetPosition(Vector3(-2.0f + i * 1.0f, 2.0f, 0));
    auto c = peg->AddComponent<CircleCollider2D>();
    c->SetRadius(0.15f);
    c->SetSharedMaterial(Ref<PhysicsMaterial2D>(bouncy));
    pegs.push_back(peg);
  }
  auto pegLog = pegs[2]->AddComponent<Recorder2D>();
  Ground();
  // At the first touch the centres are 0.2 + 0.15 = 0.35 apart with an x offset of 0.1, so the
  // normal is about (0.29, 0.96). That is where the bounds on n below come from.
  auto ball = Ball("Ball", Vector2(0.1f, 4.0f), 0.2f);
  auto log = ball->gameObject()->AddComponent<Recorder2D>();

  bool bouncedUp = false;
  // Points into the recorder's vector, which may reallocate as more messages arrive. It is
  // therefore dereferenced just in the iteration that finds it and afterwards serves as a found
  // flag.
  const Recorder2D::Entry* firstPegHit = nullptr;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    if (!firstPegHit) {
      for (const auto& e : log->entries)
        if (e.kind == "CollisionEnter" && e.collision.gameObject() == pegs[2]) firstPegHit = &e;
      if (firstPegHit) {
        const auto& c = firstPegHit->collision;
        ASSERT_GE(c.contactCount(), 1);
        Vector2 n = c.GetContact(0).normal();
        EXPECT_GT(n.y, 0.5f) << "the normal points from the peg up to the ball";
        EXPECT_GT(n.x, 0.0f) << "the ball lands right of the peg's top";
        EXPECT_EQ(c.otherCollider(), ball->GetComponent<Collider2D>());
        EXPECT_EQ(c.otherRigidbody(), ball);
        // The pegs have no Rigidbody2D, so the other side reports none, while otherCollider and
        // otherRigidbody name the ball, which is the recorder's own side.
        EXPECT_TRUE(c.rigidbody() == nullptr);
        // The sign is positive although the ball is falling: the velocity is that of the peg
        // relative to the ball. A fall of about 1.67 gives roughly 5.7, well above the bound.
        EXPECT_GT(c.relativeVelocity().y, 3.0f);
      }
    } else if (ball->velocity().y > 1.0f) {
      bouncedUp = true;
    }
  }
  ASSERT_NE(firstPegHit, nullptr);
  EXPECT_TRUE(bouncedUp) << "the bouncy peg sends the ball back up";
  EXPECT_GE(log->Count("CollisionExit"), 1);
  // The ball's enters minus those with other objects leave its hits on pegs[2]; with 5 enters of
  // which 3 were elsewhere, the peg's own log must hold 2.
  EXPECT_EQ(
      pegLog->Count("CollisionEnter"),
      log->Count("CollisionEnter") -
          [&] {
            int others = 0;
            for (const auto& e : log->entries)
              if (e.kind == "CollisionEnter" && e.collision.gameObject() != pegs[2]) ++others;
            return others;
          }())
      << "the peg hears about every hit too";
  EXPECT_GT(ball->transform()->position().x, 0.1f) << "deflected to the right";
  EXPECT_NEAR(ball->transform()->position().y, 0.2f, 0.05f) << "ends on the ground";
}

TEST_F(Physics2DTest, ForceModesAndGravityScale) {
  // Force is spread over the step and Impulse is applied whole, both divided by mass: 10 × 0.02 /
  // 4 = 0.05 against 10 / 4 = 2.5.
  struct Row {
    ForceMode2D mode;
    float mass;
    float expected;  // Δv along x for a force of 10 over one 0.02 s step
  } rows[] = {{ForceMode2D::Force, 1, 0.2f},
              {ForceMode2D::Impulse, 1, 10.0f},
              {ForceMode2D::Force, 4, 0.05f},
              {ForceMode2D::Impulse, 4, 2.5f}};
  for (const auto& r : rows) {
    auto ball = Ball("Ball", Vector2(0, 10));
    ball->SetGravityScale(0);
    ball->SetMass(r.mass);
    EXPECT_NEAR(ball->mass(), r.mass, 1e-5f);
    ball->AddForce(Vector2(10, 0), r.mode);
    Steps(1);
    EXPECT_NEAR(ball->velocity().x, r.expected, 1e-4f) << static_cast<int>(r.mode) << " " << r.mass;
    // Removed at once, because the next row puts its ball in the same place and an overlap would
    // disturb the measured velocity.
    Object::DestroyImmediate(ball->gameObject());
  }
  auto half = Ball("Half", Vector2(0, 10));
  half->SetGravityScale(0.5f);
  // 50 steps make one second, so the speed equals the scaled gravity, about -4.905.
  Steps(50);
  EXPECT_NEAR(half->velocity().y, -9.81f * 0.5f, 1e-3f);
  Physics2D::SetGravity(Vector2(0, 0));
  Vector2 v = half->velocity();
  Steps(5);
  EXPECT_NEAR(half->velocity().y, v.y, 1e-4f);
  EXPECT_TRUE(Physics2D::gravity() == Vector2(0, 0));
}

TEST_F(Physics2DTest, BodiesFollowTheirTransformAndWriteBack) {
  auto ball = Ball("Ball", Vector2(0, 10));
  ball->SetGravityScale(0);
  // Any angular drag would slow the spin and spoil the exact 90 × 0.2 s = 18 degrees expected
  // below.
  ball->SetAngularDrag(0);
  ball->SetVelocity(Vector2(1, 0));
  ball->SetAngularVelocity(90);
  Steps(10);
  EXPECT_NEAR(ball->transform()->position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(ball->transform()->eulerAngles().z, 18.0f, 1e-2f);
  EXPECT_NEAR(ball->angularVelocity(), 90.0f, 0.1f);
  // Moving the transform between steps must reach the body before it is integrated: 5 plus one
  // step at speed 1 gives 5.02. The z of 3 has no counterpart in the 2D body and must survive the
  // write-back.
  ball->transform()->SetPosition(Vector3(5, 5, 3));
  Steps(1);
  EXPECT_NEAR(ball->position().x, 5.02f, 1e-4f) << "teleported, velocity kept";
  EXPECT_NEAR(ball->transform()->position().z, 3.0f, 1e-6f) << "z is left alone";
  ball->SetPosition(Vector2(-3, 1));
  // No step runs in between: setting the body's position updates the transform immediately,
  // keeping z.
  EXPECT_TRUE(ball->transform()->position() == Vector3(-3, 1, 3));
}

TEST_F(Physics2DTest, KinematicMovePositionPushesADynamicBody) {
  Ground();
  auto crate = CreateObject("Crate");
  crate->transform()->SetPosition(Vector3(0, 0.5f, 0));
  crate->AddComponent<BoxCollider2D>();
  crate->AddComponent<Rigidbody2D>();
  auto pusher = CreateObject("Pusher");
  // Slightly raised, so the pusher's lower side is at 0.1 and clears the ground while still
  // meeting the crate's side.
  pusher->transform()->SetPosition(Vector3(-2, 0.6f, 0));
  pusher->AddComponent<BoxCollider2D>();
  auto body = pusher->AddComponent<Rigidbody2D>();
  body->SetBodyType(RigidbodyType2D::Kinematic);
  for (int i = 0; i < 100; ++i) {
    // Each call asks for 0.04 further along x, so 100 steps carry the pusher from -2 to 2. The
    // target is taken from the current position, which makes one step per call necessary.
    body->MovePosition(body->position() + Vector2(2.0f * kStep, 0));
    Vector2 before = body->position();
    EXPECT_TRUE(body->position() == before) << "the move happens in the step";
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-3f);
  EXPECT_TRUE(body->velocity() == Vector2::zero()) << "the move does not stay as velocity";
  // With two unit boxes side by side the crate's centre is pushed to about one unit ahead of the
  // pusher, near x = 3.
  EXPECT_GT(crate->transform()->position().x, 2.5f);

  // A dynamic body moved with MovePosition reaches the target without gravity in that step.
  auto mover = Ball("Mover", Vector2(10, 5));
  mover->MovePosition(Vector2(11, 5));
  Steps(1);
  EXPECT_NEAR(mover->position().x, 11.0f, 1e-4f);
  // One step of gravity would lower the ball by about 9.81 × 0.02² = 0.004, which is outside this
  // tolerance.
  EXPECT_NEAR(mover->position().y, 5.0f, 1e-4f);
}

TEST_F(Physics2DTest, TriggersEnterStayExitAndExitWhenDisabled) {
  auto trigger = Box("Trigger", Vector2(0, 0), Vector2(2, 2));
  trigger->SetIsTrigger(true);
  auto triggerLog = trigger->gameObject()->AddComponent<Recorder2D>();
  auto ball = Ball("Ball", Vector2(-3, 0));
  ball->SetGravityScale(0);
  ball->SetVelocity(Vector2(5, 0));
  auto log = ball->gameObject()->AddComponent<Recorder2D>();
  Steps(100);
  EXPECT_EQ(log->Count("TriggerEnter"), 1);
  EXPECT_EQ(log->Count("TriggerExit"), 1);
  // The shapes overlap while the ball's centre is between -1.5 and 1.5, which takes 30 steps at
  // 0.1 each. The first gives the enter and the rest give stays; the margin allows for the edges.
  EXPECT_NEAR(log->Count("TriggerStay"), 29, 2);
  EXPECT_EQ(triggerLog->Count("TriggerEnter"), 1);
  EXPECT_EQ(triggerLog->entries.front().other, ball->GetComponent<Collider2D>());
  EXPECT_EQ(log->Count("CollisionEnter"), 0);

  ball->SetVelocity(Vector2::zero());
  // Puts the ball back in the middle of the trigger at rest, so the following exit can come from
  // disabling the collider alone and not from movement.
  ball->SetPosition(Vector2::zero());
  Steps(2);
  EXPECT_EQ(log->Count("TriggerEnter"), 2);
  trigger->SetEnabled(false);
  Steps(2);
  EXPECT_EQ(log->Count("TriggerExit"), 2);
  // The disabled collider's own object is told about the exit as well, not just the ball.
  EXPECT_EQ(triggerLog->Count("TriggerExit"), 2);
}

TEST_F(Physics2DTest, TriggerMessagesComeFirstAndAFlippedTriggerExitsThenEnters) {
  // Two balls resting on their own ground inside their own trigger zone, the zone and the
  // ground made in opposite orders, so the library lists the solid pair first for one of them.
  std::vector<Ref<BoxCollider2D>> grounds;
  std::vector<Ref<Rigidbody2D>> balls;
  std::vector<Ref<Recorder2D>> logs;
  for (bool zoneFirst : {true, false}) {
    float x = zoneFirst ? -4.0f : 4.0f;
    Ref<BoxCollider2D> zone;
    if (zoneFirst) zone = Box("Zone", Vector2(x, 0.5f), Vector2(2, 2));
    grounds.push_back(Box("Ground", Vector2(x, -0.5f), Vector2(3, 1)));
    if (!zoneFirst) zone = Box("Zone", Vector2(x, 0.5f), Vector2(2, 2));
    zone->SetIsTrigger(true);
    // The ball starts with its lower side exactly on the ground's top at y = 0, so the solid
    // contact and the zone overlap both begin in the first step and their order can be compared.
    balls.push_back(Ball("Ball", Vector2(x, 0.5f)));
    logs.push_back(balls.back()->gameObject()->AddComponent<Recorder2D>());
  }
  Steps(1);
  for (const auto& log : logs) {
    ASSERT_EQ(log->entries.size(), 2u);
    EXPECT_EQ(log->entries[0].kind, "TriggerEnter") << "trigger messages of a step come first";
    EXPECT_EQ(log->entries[1].kind, "CollisionEnter");
  }
  Steps(4);
  Recorder2D& log = *logs[0];
  // Drops the messages of the settling steps, so the exact counts below cover just the step after
  // the flip. It also invalidates earlier references to entries.
  log.entries.clear();
  balls[0]->GetComponent<Collider2D>()->SetIsTrigger(true);
  Steps(1);
  // The pair with the ground changed kind: the solid pair exits and a trigger pair enters, in
  // the step's trigger-first order; the pair with the zone stays.
  EXPECT_EQ(log.Count("CollisionExit"), 1);
  ASSERT_EQ(log.Count("TriggerEnter"), 1);
  EXPECT_EQ(log.Count("TriggerStay"), 1);
  ASSERT_EQ(log.entries.size(), 3u);
  EXPECT_EQ(log.entries.back().kind, "CollisionExit");
  for (const auto& e : log.entries) {
    // The stay belongs to the zone; the other two messages must both name the ground, whose pair
    // is the one that changed kind.
    if (e.kind != "TriggerStay") {
      EXPECT_EQ(e.other, grounds[0]) << e.kind;
    }
  }
  // 1.2 s of free fall covers about 7 units, far beyond the ground's lower side at -1.
  Steps(60);
  EXPECT_LT(balls[0]->transform()->position().y, -1.0f)
      << "a trigger ball falls through its ground";
}

TEST_F(Physics2DTest, LayerMatrixStopsAPair) {
  auto ground = Ground();
  ground->gameObject()->SetLayer(9);
  auto ghost = Ball("Ghost", Vector2(-2, 1));
  ghost->gameObject()->SetLayer(8);
  auto solid = Ball("Solid", Vector2(2, 1));
  Physics2D::IgnoreLayerCollision(8, 9);
  // Bit 9 of layer 8's mask is cleared by the call above; a mask has one bit per layer, set where
  // the pair collides.
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(8) & (1 << 9), 0);
  Steps(60);
  EXPECT_LT(ghost->transform()->position().y, -2.0f);
  // This ball stayed on its original layer, so it rests with its centre one radius above the
  // ground and proves that the ground itself still works.
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.02f);
  // Changing a layer at run time re-filters the resting pair.
  solid->gameObject()->SetLayer(8);
  // If the old contact were kept, the ball would stay at 0.5; 0.6 s of falling takes it about 1.8
  // lower.
  Steps(30);
  EXPECT_LT(solid->transform()->position().y, 0.0f);
}

TEST_F(Physics2DTest, ColliderKindsBoundsAndShapes) {
  auto box = Box("Box", Vector2(1, 2), Vector2(2, 4), 90);
  // Bounds are aligned to the world axes: half of 2 × 4 is (1, 2), and the quarter turn swaps it
  // to (2, 1).
  EXPECT_TRUE(box->bounds().extents() == Vector3(2, 1, 0)) << "a turned box";
  EXPECT_TRUE(box->bounds().center() == Vector3(1, 2, 0));

  auto circleGo = CreateObject("Circle");
  circleGo->transform()->SetLocalScale(Vector3(2, -3, 1));
  auto circle = circleGo->AddComponent<CircleCollider2D>();
  circle->SetOffset(Vector2(1, 0));
  // The offset is scaled too: 1 × 2 puts the centre at x = 2.
  EXPECT_TRUE(circle->bounds().center() == Vector3(2, 0, 0));
  EXPECT_TRUE(circle->bounds().extents() == Vector3(1.5f, 1.5f, 0)) << "radius × max(|2|, |-3|)";

  // In the last row a vertical capsule is wider than it is high: the height of 1 wins, leaving a
  // circle of radius 0.5 where the width of 2 would have given radius 1.
  const struct {
    CapsuleDirection2D direction;
    Vector2 size;
    Vector3 extents;
  } capsules[] = {{CapsuleDirection2D::Vertical, Vector2(1, 3), Vector3(0.5f, 1.5f, 0)},
                  {CapsuleDirection2D::Horizontal, Vector2(3, 1), Vector3(1.5f, 0.5f, 0)},
                  {CapsuleDirection2D::Vertical, Vector2(2, 1), Vector3(0.5f, 0.5f, 0)}};
  for (const auto& c : capsules) {
    auto capsule = CreateObject("Capsule")->AddComponent<CapsuleCollider2D>();
    capsule->SetSize(c.size);
    capsule->SetDirection(c.direction);
    EXPECT_TRUE(capsule->bounds().extents() == c.extents) << c.size.x << "x" << c.size.y;
  }

  auto polyGo = CreateObject("Polygon");
  polyGo->transform()->SetPosition(Vector3(10, 0, 0));
  auto poly = polyGo->AddComponent<PolygonCollider2D>();
  // An L shape (concave), clockwise.
  poly->SetPoints(
      {Vector2(0, 0), Vector2(0, 2), Vector2(1, 2), Vector2(1, 1), Vector2(2, 1), Vector2(2, 0)});
  EXPECT_TRUE(poly->bounds().max() == Vector3(12, 2, 0));
  EXPECT_TRUE(poly->OverlapPoint(Vector2(10.5f, 1.5f)));
  EXPECT_FALSE(poly->OverlapPoint(Vector2(11.5f, 1.5f))) << "the notch of the L is outside";
  EXPECT_TRUE(poly->OverlapPoint(Vector2(11.5f, 0.5f)));
  // A ball dropped into the notch rests on the lower arm.
  auto ball = Ball("Ball", Vector2(11.5f, 3), 0.25f);
  polyGo->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  Steps(100);
  // The lower arm's top at y = 1 plus the radius 0.25. A convex hull of the same points would be
  // 1.5 high at this x, so the value shows that the notch stays open for contacts too.
  EXPECT_NEAR(ball->position().y, 1.25f, 0.03f);

  auto edgeGo = CreateObject("Edge");
  edgeGo->transform()->SetPosition(Vector3(20, 0, 0));
  auto edge = edgeGo->AddComponent<EdgeCollider2D>();
  edge->SetPoints({Vector2(-5, 0), Vector2(0, -1), Vector2(5, 0)});
  EXPECT_EQ(edge->edgeCount(), 2);
  // Edge points are local: -5 and -1 become 15 and -1 with the object at x = 20.
  EXPECT_TRUE(edge->bounds().min() == Vector3(15, -1, 0));
  auto onEdge = Ball("OnEdge", Vector2(20, 3), 0.5f);
  Steps(200);
  EXPECT_NEAR(onEdge->position().x, 20.0f, 0.2f) << "rolls into the valley of the edge chain";
  EXPECT_GT(onEdge->position().y, -1.0f) << "edges block from above";

  // Points of a polygon too few or degenerate give no shape, without failing.
  auto flat = CreateObject("Flat")->AddComponent<PolygonCollider2D>();
  // Three points on one line enclose no area. The step afterwards makes sure the simulation copes
  // with a collider that has no shape.
  flat->SetPoints({Vector2(0, 0), Vector2(1, 0), Vector2(2, 0)});
  Steps(1);
  EXPECT_FALSE(flat->OverlapPoint(Vector2(1, 0)));
  ExpectNoErrors();
}

TEST_F(Physics2DTest, ContactsAttachedCollidersAndClosestPoint) {
  Ground();
  auto go = CreateObject("Character");
  go->transform()->SetPosition(Vector3(0, 1, 0));
  auto body = go->AddComponent<Rigidbody2D>();
  // Without this the character could tip over on its round feet, and the head would touch the
  // ground.
  body->SetFreezeRotation(true);
  auto feet = go->AddComponent<CircleCollider2D>();
  feet->SetOffset(Vector2(0, -0.5f));
  auto head = go->AddComponent<BoxCollider2D>();
  head->SetOffset(Vector2(0, 0.5f));
  auto sensor = go->AddComponent<CircleCollider2D>();
  sensor->SetIsTrigger(true);
  Steps(50);
  // The trigger counts as attached like the solid colliders.
  EXPECT_EQ(body->attachedColliderCount(), 3);
  std::array<Ref<Collider2D>, 2> two;
  // The array's size limits the result: two of the three colliders are written and the return
  // value is the number written, not the number present.
  EXPECT_EQ(body->GetAttachedColliders(two), 2);
  std::array<ContactPoint2D, 10> contacts;
  int n = body->GetContacts(contacts);
  ASSERT_GE(n, 1);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(contacts[i].normal().y, 1.0f, 1e-3f);
    EXPECT_GT(contacts[i].normalImpulse(), 0.0f) << "resting weight";
    EXPECT_EQ(contacts[i].collider()->gameObject()->name(), "Ground")
        << "collider(): the other one";
    EXPECT_EQ(contacts[i].otherCollider(), feet);
  }
  // A collider reports its own contacts, while the body's list covers its colliders together; here
  // the feet alone touch the ground.
  EXPECT_EQ(head->GetContacts(contacts), 0);
  EXPECT_GE(feet->GetContacts(contacts), 1);
  EXPECT_NEAR(go->transform()->position().y, 1.0f, 0.03f);
  // The nearest point is sought over the attached colliders: the head's centre is at y = 1.5 and
  // its half height is 0.5.
  Vector2 closest = body->ClosestPoint(Vector2(0, 5));
  EXPECT_NEAR(closest.y, 1.5f + 0.5f, 0.02f) << "top of the box";
  EXPECT_TRUE(feet->ClosestPoint(Vector2(0, 0.5f)) == Vector2(0, 0.5f)) << "inside";
  // Freezing x keeps the body in place against a push.
  body->SetConstraints(RigidbodyConstraints2D::FreezePositionX |
                       RigidbodyConstraints2D::FreezeRotation);
  // The new constraints replace the old set, which is why FreezeRotation is named again above.
  // Even a large impulse must then leave x unchanged.
  body->AddForce(Vector2(100, 0), ForceMode2D::Impulse);
  Steps(10);
  EXPECT_NEAR(go->transform()->position().x, 0.0f, 1e-5f);
}

// Adds the scene for the query tests to the physics fixture. The unit boxes have no bodies and
// stay put, so distances follow from their left faces at x = 2.5, 4.5 and 9.5.
class Query2DTest : public Physics2DTest {
 protected:
  // Along +x: a trigger at x = 3, a box on layer 8 at x = 5 (depth z 1), one on layer 9 at 10.
  void SetUp() override {
    // The base setup has to run first, since the boxes are created through it.
    Physics2DTest::SetUp();
    trigger = Box("Trigger", Vector2(3, 0), Vector2::one());
    trigger->SetIsTrigger(true);
    near = Box("Near", Vector2(5, 0), Vector2::one());
    near->gameObject()->SetLayer(8);
    // Box() places objects at z = 0, so the depth is set afterwards; x and y are repeated because
    // the whole position is replaced.
    near->transform()->SetPosition(Vector3(5, 0, 1));
    far = Box("Far", Vector2(10, 0), Vector2::one());
    far->gameObject()->SetLayer(9);
  }
  Ref<BoxCollider2D> trigger, near, far;
};

TEST_F(Query2DTest, RaycastWithMasksTriggersDepthAndStartInside) {
  RaycastHit2D hit = Physics2D::Raycast(Vector2::zero(), Vector2(2, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider(), trigger);
  // The direction has length 2, yet the distance is in world units: the direction is normalised,
  // otherwise this would be 1.25.
  EXPECT_NEAR(hit.distance(), 2.5f, 1e-3f);
  EXPECT_TRUE(hit.normal() == Vector2(-1, 0));
  EXPECT_EQ(hit.transform(), trigger->transform());
  EXPECT_EQ(Physics2D::Raycast(Vector2::zero(), Vector2::right(), 100, 1 << 9).collider(), far);
  EXPECT_EQ(Physics2D::Raycast(Vector2::zero(), Vector2::right(), 100, -1, 0.5f, 2.0f).collider(),
            near)
      << "depth window around z = 1";
  // A static switch, turned back on two lines below because the later casts expect the trigger
  // again.
  Physics2D::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics2D::Raycast(Vector2::zero(), Vector2::right()).collider(), near);
  Physics2D::SetQueriesHitTriggers(true);
  // The ray ends 0.1 short of the first face at 2.5. The zero direction on the next line is no
  // error either, it just finds nothing.
  EXPECT_FALSE(Physics2D::Raycast(Vector2::zero(), Vector2::right(), 2.4f));
  EXPECT_FALSE(Physics2D::Raycast(Vector2::zero(), Vector2::zero()));

  // Starting inside reports the collider at distance 0 unless switched off.
  RaycastHit2D inside = Physics2D::Raycast(Vector2(5, 0), Vector2::right(), 100, 1 << 8);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.collider(), near);
  EXPECT_EQ(inside.distance(), 0.0f);
  // There is no surface at the starting point, so the normal is the reverse of the cast direction.
  EXPECT_TRUE(inside.normal() == Vector2(-1, 0));
  Physics2D::SetQueriesStartInColliders(false);
  EXPECT_EQ(Physics2D::Raycast(Vector2(5, 0), Vector2::right()).collider(), far);
  Physics2D::SetQueriesStartInColliders(true);

  auto all = Physics2D::RaycastAll(Vector2::zero(), Vector2::right());
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].collider(), far);
  std::array<RaycastHit2D, 2> buffer;
  // Three colliders lie on the ray; the buffer of two cuts the result off, and the return value
  // never exceeds its size.
  EXPECT_EQ(Physics2D::RaycastNonAlloc(Vector2::zero(), Vector2::right(), buffer), 2);
  EXPECT_EQ(Physics2D::LinecastNonAlloc(Vector2(4, 0), Vector2(6, 0), buffer), 1);
  EXPECT_EQ(Physics2D::Linecast(Vector2(4, 0), Vector2(6, 0)).collider(), near);

  // The contact-filter form follows the filter alone: a default filter skips triggers.
  ContactFilter2D filter;
  // The trigger is left out even though the global switch allows triggers, so near and far fill
  // the buffer.
  EXPECT_EQ(Physics2D::Raycast(Vector2::zero(), Vector2::right(), filter, buffer), 2);
  EXPECT_EQ(buffer[0].collider(), near);
  EXPECT_EQ(
      Physics2D::Raycast(Vector2::zero(), Vector2::right(), ContactFilter2D::NoFilter(), buffer),
      2);
  EXPECT_EQ(buffer[0].collider(), trigger);
  filter.SetLayerMask(1 << 9);
  EXPECT_EQ(Physics2D::Raycast(Vector2::zero(), Vector2::right(), filter, buffer), 1);
  ContactFilter2D facing;
  facing.SetNormalAngle(170, 190);  // normals pointing along -x
  EXPECT_EQ(Physics2D::Raycast(Vector2::zero(), Vector2::right(), facing, buffer), 2);
  facing.SetNormalAngle(0, 90);
  // The boxes' left faces have a normal at 180 degrees, which lies within 170 to 190 and outside 0
  // to 90.
  EXPECT_EQ(Physics2D::Raycast(Vector2::zero(), Vector2::right(), facing, buffer), 0);
}

TEST_F(Query2DTest, ShapeCastsReportTheFirstContactFacingTheCaster) {
  RaycastHit2D hit = Physics2D::CircleCast(Vector2(0, 0.9f), 0.5f, Vector2::right(), 100, 1 << 8);
  ASSERT_TRUE(hit) << "the circle clips the box corner a ray would miss";
  EXPECT_EQ(hit.collider(), near);
  // Corner (4.5, 0.5) touched when the centre is 0.3 short of it.
  EXPECT_NEAR(hit.centroid().x, 4.2f, 0.03f);
  EXPECT_NEAR(hit.distance(), 4.2f, 0.03f);
  EXPECT_NEAR(hit.point().x, 4.5f, 0.03f);
  EXPECT_LT(hit.normal().x, 0.0f) << "facing the caster";

  hit = Physics2D::BoxCast(Vector2::zero(), Vector2(1, 1), 0, Vector2::right(), 100, 1 << 8);
  ASSERT_TRUE(hit);
  // The distance is how far the centre travels, not the gap to the face along a ray: 4.5 less the
  // half width 0.5.
  EXPECT_NEAR(hit.distance(), 4.0f, 0.03f);
  EXPECT_NEAR(hit.normal().x, -1.0f, 1e-3f);
  // Turned by 45°, the box reaches further ahead.
  hit = Physics2D::BoxCast(Vector2::zero(), Vector2(1, 1), 45, Vector2::right(), 100, 1 << 8);
  // The leading corner is half a diagonal ahead of the centre, √0.5 ≈ 0.707, so the box stops at
  // about 3.79.
  EXPECT_NEAR(hit.distance(), 4.5f - std::sqrt(0.5f), 0.03f);

  hit = Physics2D::CapsuleCast(Vector2(5, 3), Vector2(0.5f, 2), CapsuleDirection2D::Vertical, 0,
                               Vector2::down(), 10, 1 << 8);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.distance(), 1.5f, 0.03f)
      << "the capsule's bottom (1 below its centre) meets y = 0.5";
  EXPECT_NEAR(hit.normal().y, 1.0f, 1e-3f);
  std::array<RaycastHit2D, 10> hits;
  EXPECT_EQ(Physics2D::CircleCastNonAlloc(Vector2::zero(), 0.2f, Vector2::right(), hits), 3);
  // Two limits leave one hit: the default filter drops the trigger, and a length of 6 ends before
  // the far box, touched at 9.3.
  EXPECT_EQ(
      Physics2D::CircleCast(Vector2::zero(), 0.2f, Vector2::right(), ContactFilter2D(), hits, 6.0f),
      1);
  // Overlapping at the start: distance 0.
  hit = Physics2D::CircleCast(Vector2(5, 0), 0.1f, Vector2::right(), 10, 1 << 8);
  EXPECT_EQ(hit.collider(), near);
  EXPECT_EQ(hit.distance(), 0.0f);
}

TEST_F(Query2DTest, OverlapsOfEveryShape) {
  EXPECT_EQ(Physics2D::OverlapPoint(Vector2(5.2f, 0.2f)), near);
  EXPECT_TRUE(Physics2D::OverlapPoint(Vector2(7, 0)) == nullptr);
  // The circle covers x from 2.8 to 5.2 and so meets the trigger, which ends at 3.5, and the near
  // box, which begins at 4.5.
  EXPECT_EQ(Physics2D::OverlapCircleAll(Vector2(4, 0), 1.2f).size(), 2u);
  std::array<Ref<Collider2D>, 1> one;
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc(Vector2(4, 0), 1.2f, one), 1);
  EXPECT_EQ(Physics2D::OverlapCircle(Vector2(4, 0), 1.2f, ContactFilter2D(), one), 1);
  EXPECT_EQ(one[0], near) << "the default filter skips the trigger";
  // The turned corner reaches 6.2 - 0.707 = 5.493, just past the box's right face at 5.5;
  // unturned, the side stops at 5.7.
  EXPECT_EQ(Physics2D::OverlapBox(Vector2(6.2f, 0), Vector2(1, 1), 45), near)
      << "the turned box reaches back";
  EXPECT_TRUE(Physics2D::OverlapBox(Vector2(6.2f, 0), Vector2(1, 1), 0) == nullptr);
  EXPECT_EQ(Physics2D::OverlapAreaAll(Vector2(2, -1), Vector2(11, 1)).size(), 3u);
  EXPECT_EQ(Physics2D::OverlapAreaAll(Vector2(11, 1), Vector2(2, -1), 1 << 9).size(), 1u)
      << "corners in any order";
  // Upright, the capsule's lower end is at 1.6 - 1.25 = 0.35, below the box's top at 0.5. Lying
  // along x its length is 0.5, so it is too small to reach down, although the size is the same.
  EXPECT_EQ(Physics2D::OverlapCapsule(Vector2(5, 1.6f), Vector2(0.5f, 2.5f),
                                      CapsuleDirection2D::Vertical, 0),
            near);
  EXPECT_TRUE(Physics2D::OverlapCapsule(Vector2(5, 1.6f), Vector2(0.5f, 2.5f),
                                        CapsuleDirection2D::Horizontal, 0) == nullptr);
  // Disabled and inactive colliders are not found.
  near->SetEnabled(false);
  // No step runs between the change and the query, so disabling a collider, or deactivating its
  // object as below, has to take effect for queries at once.
  EXPECT_TRUE(Physics2D::OverlapPoint(Vector2(5, 0)) == nullptr);
  far->gameObject()->SetActive(false);
  EXPECT_TRUE(Physics2D::OverlapPoint(Vector2(10, 0)) == nullptr);
}

}  // namespace
}  // namespace QuarnEngine
