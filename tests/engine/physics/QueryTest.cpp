// Physics queries: ray casts with layer masks and trigger interaction, sphere casts, overlaps
// into caller buffers; collider bounds and closest points.
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace QuarnEngine::PhysicsTests {
namespace {

// Casts rays and spheres and runs overlap tests against three boxes in a row on the z axis,
// checking which colliders come back, in what order and at what distance. SetUp builds the row
// again before each test of this fixture, so a test is free to change layers, switch colliders off
// or add more objects. No physics step is run in between: the queries have to see such changes
// straight away. The tests at the end use the plain fixture without the row and compare the bounds
// and closest points of sphere, box, capsule and mesh colliders with values worked out by hand.
class PhysicsQueryTest : public PhysicsTest {
 protected:
  // Along +z from the origin: a trigger at z = 3, a box on layer 8 at z = 5 and one on layer 9
  // at z = 10 (each 1 unit deep).
  void SetUp() override {
    PhysicsTest::SetUp();
    trigger = Box("Trigger", Vector3(0, 0, 3), Vector3::one());
    trigger->SetIsTrigger(true);
    // One unit of depth puts the faces at z = 4.5 and 5.5; the trigger spans 2.5 to 3.5 and the
    // far box 9.5 to 10.5. The distances expected in the tests come from these faces, not from the
    // centres.
    near = Box("Near", Vector3(0, 0, 5), Vector3::one());
    // This is a layer index; the queries select the same layer with the bit 1 << 8.
    near->gameObject()->SetLayer(8);
    far = Box("Far", Vector3(0, 0, 10), Vector3::one());
    far->gameObject()->SetLayer(9);
  }
  Ref<BoxCollider> trigger, near, far;
};

TEST_F(PhysicsQueryTest, RaycastReturnsTheClosestHitWithItsDetails) {
  RaycastHit hit;
  // The direction has length 2, yet the distance below is 4.5 and not 2.25, so distances are in
  // world units whatever the length of the direction.
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3(0, 0, 2), hit, Mathf::Infinity,
                               Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider(), near);
  EXPECT_NEAR(hit.distance(), 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point().z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal().z, -1.0f, 1e-4f);
  EXPECT_EQ(hit.transform(), near->transform());
  // The box has a collider but no Rigidbody, so the hit has no body to report.
  EXPECT_TRUE(hit.rigidbody() == nullptr);
  // The range ends 0.1 short of the face at z = 4.5.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 4.4f,
                                Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  // The same hit object still held the near box from the first cast, so a miss has to clear it
  // rather than leave the old result.
  EXPECT_TRUE(hit.collider() == nullptr);
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero(), hit))
      << "a zero direction hits nothing";
  EXPECT_TRUE(Physics::Raycast(Ray(Vector3::zero(), Vector3::forward()), 100.0f));
}

TEST_F(PhysicsQueryTest, LayerMasksAndTriggerInteractionFilterHits) {
  struct Case {
    const char* what;
    // Bit n lets layer n through, so 0 lets nothing through.
    int32_t mask;
    QueryTriggerInteraction qti;
    // Matters just for rows with UseGlobal; Ignore and Collide decide on their own.
    bool globalHitsTriggers;
    const char* expected;  // name of the closest hit, "" for none
  };
  // The trigger is on neither layer 8 nor 9, so the rows with those masks drop it by layer
  // although triggers are switched on. The empty mask is paired with Collide to show that the
  // trigger setting cannot bring back what the mask removed.
  const Case cases[] = {
      {"global default reports triggers", Physics::DefaultRaycastLayers,
       QueryTriggerInteraction::UseGlobal, true, "Trigger"},
      {"ignore skips the trigger", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore,
       true, "Near"},
      {"global switch off", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal,
       false, "Near"},
      {"collide overrides the switch", Physics::DefaultRaycastLayers,
       QueryTriggerInteraction::Collide, false, "Trigger"},
      {"mask of layer 9 only", 1 << 9, QueryTriggerInteraction::UseGlobal, true, "Far"},
      {"mask of layers 8 and 9", (1 << 8) | (1 << 9), QueryTriggerInteraction::UseGlobal, true,
       "Near"},
      {"empty mask", 0, QueryTriggerInteraction::Collide, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the cast because UseGlobal reads this shared switch when the query runs.
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    bool any = Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, c.mask, c.qti);
    EXPECT_EQ(any, std::string(c.expected) != "");
    // On a miss the collider is null, so the name is read just when something was hit.
    EXPECT_EQ(any ? hit.collider()->gameObject()->name() : std::string(), c.expected);
  }
  // The switch is static and outlives the loop, so it is set back here instead of depending on
  // what the last row used.
  Physics::SetQueriesHitTriggers(true);
  // The "Ignore Raycast" layer is outside the default mask.
  near->gameObject()->SetLayer(2);
  // With the near box filtered out by its new layer, the ray passes through it and reaches the far
  // one.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f,
                               Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider(), far);
}

TEST_F(PhysicsQueryTest, RaycastAllAndNonAllocListHitsNearestFirst) {
  // No trigger setting is passed, so the trigger counts too; the entry distances are 2.5, 4.5 and
  // 9.5.
  auto hits = Physics::RaycastAll(Vector3::zero(), Vector3::forward());
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider(), trigger);
  EXPECT_EQ(hits[1].collider(), near);
  EXPECT_EQ(hits[2].collider(), far);
  std::array<RaycastHit, 2> buffer;
  // Three colliders lie on the ray but the buffer holds two. The result is the number written, not
  // the number found, and the second slot holds the second nearest.
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray(Vector3::zero(), Vector3::forward()), buffer), 2);
  EXPECT_EQ(buffer[1].collider(), near);
  RaycastHit line;
  // The segment from z = 4 to 6 crosses the face at 4.5, while the one from 6 to 9 below stays in
  // the gap between 5.5 and 9.5.
  EXPECT_TRUE(Physics::Linecast(Vector3(0, 0, 4), Vector3(0, 0, 6), line));
  EXPECT_EQ(line.collider(), near);
  EXPECT_FALSE(Physics::Linecast(Vector3(0, 0, 6), Vector3(0, 0, 9), line));
}

TEST_F(PhysicsQueryTest, RayStartingInsideAColliderDoesNotHitIt) {
  RaycastHit hit;
  // The ray starts at the centre of the near box. Leaving through its back face at z = 5.5 does
  // not count as a hit, so the far box is the first result.
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 5), Vector3::forward(), hit));
  EXPECT_EQ(hit.collider(), far);
  auto ball = Ball("Ball", Vector3(0, 20, 0), 1.0f);
  ball->SetIsKinematic(true);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 20, 0), Vector3::up(), hit, 5.0f));
  // From outside, the same ball is hit at its top, y = 21, which is 4 below the start.
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 25, 0), Vector3::down(), hit, 10.0f));
  EXPECT_EQ(hit.rigidbody(), ball);
  EXPECT_NEAR(hit.distance(), 4.0f, 1e-3f);
}

TEST_F(PhysicsQueryTest, SphereCastReportsTheFirstColliderTouched) {
  RaycastHit hit;
  // The box ends at x = 0.5, so a ray at x = 0.9 would pass 0.4 beside it. With radius 0.5 the
  // sphere reaches the edge when sqrt(0.5² - 0.4²) = 0.3 of depth remains, giving 4.5 - 0.3 = 4.2.
  ASSERT_TRUE(Physics::SphereCast(Vector3(0.9f, 0, 0), 0.5f, Vector3::forward(), hit, 100.0f,
                                  Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider(), near) << "the sphere touches the box edge a ray would miss";
  // The sphere meets the edge x = 0.5, z = 4.5 when its centre is 0.3 in front of it.
  EXPECT_NEAR(hit.distance(), 4.2f, 0.02f);
  // The point is the contact on the box edge, whereas the distance is the travel of the sphere's
  // centre.
  EXPECT_NEAR(hit.point().x, 0.5f, 0.02f);
  EXPECT_NEAR(hit.point().z, 4.5f, 0.02f);
  // This sphere sweeps x from 2.5 to 3.5, well clear of the row.
  EXPECT_FALSE(Physics::SphereCast(Ray(Vector3(3, 0, 0), Vector3::forward()), 0.5f, 100.0f));
  auto all = Physics::SphereCastAll(Vector3::zero(), 0.2f, Vector3::forward(), 100.0f);
  EXPECT_EQ(all.size(), 3u);
  // Colliders overlapping the sphere at its start are not reported.
  ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, 5), 0.2f, Vector3::forward(), hit, 100.0f));
  EXPECT_EQ(hit.collider(), far);
}

TEST_F(PhysicsQueryTest, OverlapsFindTouchingCollidersIntoTheCallersBuffer) {
  // The sphere covers z from 2.4 to 5.6 and so reaches both the trigger and the near box. Overlap
  // results have no promised order here, so either one is accepted.
  auto found = Physics::OverlapSphere(Vector3(0, 0, 4), 1.6f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE((found[0] == trigger && found[1] == near) ||
              (found[0] == near && found[1] == trigger));
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 4), 1.6f, Physics::AllLayers,
                                   QueryTriggerInteraction::Ignore)
                .size(),
            1u);
  // The mask leaves just the far box, whose closest face at z = 9.5 is 5.5 away.
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 4), 1.6f, 1 << 9).size(), 0u);

  // Many colliders, a buffer of ten: ten are written and counted.
  for (int i = 0; i < 15; ++i)
    Box("Crowd" + std::to_string(i), Vector3(20 + i * 0.1f, 0, 0), Vector3(0.5f, 0.5f, 0.5f));
  std::array<Ref<Collider>, 10> targets;
  // The crowd's centres run from x = 20 to 21.4, all within 10 of the query, while the row at x =
  // 0 is too far away to be counted.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(20.7f, 0, 0), 10.0f, targets), 10);
  for (const auto& t : targets) EXPECT_TRUE(t != nullptr);
  std::array<Ref<Collider>, 10> none;
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(50, 50, 50), 1.0f, none), 0);

  // The sphere reaches back to z = 5.4, just inside the near box; at 7.6 it covers 7.1 to 8.1 and
  // lies in the gap.
  EXPECT_TRUE(Physics::CheckSphere(Vector3(0, 0, 5.9f), 0.5f));
  EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 7.6f), 0.5f));
  EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 3), 0.2f, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore));

  // A box turned 45° about y reaches further along x than its half size.
  auto boxHits = Physics::OverlapBox(Vector3(1.1f, 0, 5), Vector3(0.5f, 0.5f, 0.5f),
                                     Quaternion::Euler(0, 45, 0));
  // The turned box reaches 0.5·√2 ≈ 0.707 from its centre, so its corner is at x ≈ 0.39, inside
  // the near box. Unturned at x = 1.3 it starts at 0.8 and misses.
  ASSERT_EQ(boxHits.size(), 1u);
  EXPECT_EQ(boxHits[0], near);
  EXPECT_TRUE(Physics::OverlapBox(Vector3(1.3f, 0, 5), Vector3(0.5f, 0.5f, 0.5f)).empty());
  std::array<Ref<Collider>, 1> one;
  // The box spans z from 2.8 to 5.2 and touches two colliders, but one slot limits the count to 1.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc(Vector3(0, 0, 4), Vector3(0.1f, 0.1f, 1.2f), one), 1);
}

TEST_F(PhysicsQueryTest, QueriesSkipDisabledAndInactiveColliders) {
  // Switches off the component alone; further down the far box goes through its whole object. Both
  // must take a collider out of the next query.
  near->SetEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider(), far);
  far->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f,
                                Physics::AllLayers, QueryTriggerInteraction::Ignore));
  near->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
}

using ColliderGeometryTest = PhysicsTest;

TEST_F(ColliderGeometryTest, BoundsFollowShapeScaleAndRotation) {
  auto sphereGo = CreateObject("Sphere");
  sphereGo->transform()->SetPosition(Vector3(1, 2, 3));
  sphereGo->transform()->SetLocalScale(Vector3(1, 1, 4));
  auto sphere = sphereGo->AddComponent<SphereCollider>();
  sphere->SetCenter(Vector3(0, 1, 0));
  // The centre offset (0, 1, 0) is added to the position (1, 2, 3); the scale of 4 along z does
  // not touch it.
  EXPECT_TRUE(sphere->bounds().center() == Vector3(1, 3, 3));
  EXPECT_TRUE(sphere->bounds().extents() == Vector3(2, 2, 2)) << "radius × the largest scale";

  auto box = Box("Box", Vector3::zero(), Vector3(2, 2, 2), Quaternion::Euler(0, 45, 0));
  // Half the width along x is 1·cos 45° + 1·sin 45° = √2; turning about y leaves the height alone.
  EXPECT_NEAR(box->bounds().extents().x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(box->bounds().extents().y, 1.0f, 1e-4f);

  // Directions 0, 1 and 2 lay the capsule along x, y and z. Half the height of 3 gives 1.5 with
  // the caps included. An unknown value such as 7 is shaped like y, yet the getter still returns
  // it unchanged.
  const struct {
    int direction;
    Vector3 extents;
  } capsules[] = {{0, Vector3(1.5f, 0.5f, 0.5f)},
                  {1, Vector3(0.5f, 1.5f, 0.5f)},
                  {2, Vector3(0.5f, 0.5f, 1.5f)},
                  {7, Vector3(0.5f, 1.5f, 0.5f)}};
  for (const auto& c : capsules) {
    auto go = CreateObject("Capsule");
    auto capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetHeight(3);
    capsule->SetDirection(c.direction);
    EXPECT_EQ(capsule->direction(), c.direction);
    EXPECT_TRUE(capsule->bounds().extents() == c.extents) << c.direction;
  }

  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 2, 0)});
  mesh->SetTriangles({0, 1, 2});
  EXPECT_TRUE(mesh->bounds().max() == Vector3(1, 2, 0));
  auto meshGo = CreateObject("Mesh");
  meshGo->transform()->SetPosition(Vector3(10, 0, 0));
  meshGo->transform()->SetLocalScale(Vector3(2, 2, 2));
  auto meshCollider = meshGo->AddComponent<MeshCollider>();
  meshCollider->SetSharedMesh(Ref<Mesh>(mesh));
  // Vertices are scaled first and then moved: x runs from 10 + 0·2 to 10 + 1·2, and y up to 2·2 =
  // 4.
  EXPECT_TRUE(meshCollider->bounds().min() == Vector3(10, 0, 0));
  EXPECT_TRUE(meshCollider->bounds().max() == Vector3(12, 4, 0));

  sphere->SetEnabled(false);
  EXPECT_TRUE(sphere->bounds().extents() == Vector3::zero())
      << "a disabled collider has empty bounds";
}

TEST_F(ColliderGeometryTest, ClosestPointOnEachShape) {
  auto sphere = CreateObject("Sphere")->AddComponent<SphereCollider>();
  EXPECT_TRUE(sphere->ClosestPoint(Vector3(3, 0, 0)) == Vector3(0.5f, 0, 0));
  EXPECT_TRUE(sphere->ClosestPoint(Vector3(0.1f, 0.1f, 0)) == Vector3(0.1f, 0.1f, 0))
      << "inside: itself";

  auto box = Box("Box", Vector3(10, 0, 0), Vector3(2, 2, 2), Quaternion::Euler(0, 0, 45));
  Vector3 onBox = box->ClosestPoint(Vector3(10, 5, 0));
  EXPECT_NEAR(onBox.y, std::sqrt(2.0f), 1e-4f) << "the turned box's corner points up";
  // The bounds are aligned to the axes and reach y = √2, so clamping the query point to them
  // leaves x at 10.
  EXPECT_TRUE(box->ClosestPointOnBounds(Vector3(10, 5, 0)) == Vector3(10, std::sqrt(2.0f), 0));

  auto capsule = CreateObject("Capsule")->AddComponent<CapsuleCollider>();
  capsule->transform()->SetPosition(Vector3(20, 0, 0));
  capsule->SetDirection(2);
  capsule->SetHeight(4);
  // The height of 4 includes the caps, so the tip lies 2 from the centre along z. At z = 1 the
  // next query is beside the straight part, which ends at 1.5, and the answer is simply one radius
  // out along x.
  EXPECT_TRUE(capsule->ClosestPoint(Vector3(20, 0, 10)) == Vector3(20, 0, 2));
  EXPECT_TRUE(capsule->ClosestPoint(Vector3(23, 0, 1)) == Vector3(20.5f, 0, 1));

  auto mesh = std::make_shared<Mesh>();
  // Four corners of a flat square at y = 0 and a fifth vertex at y = 1 that no triangle uses. The
  // two colliders below share this mesh and differ in whether that vertex counts.
  mesh->SetVertices({Vector3(-1, 0, -1), Vector3(-1, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, -1),
                     Vector3(0, 1, 0)});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  auto ground = CreateObject("Ground");
  ground->transform()->SetPosition(Vector3(30, 0, 0));
  auto concave = ground->AddComponent<MeshCollider>();
  concave->SetSharedMesh(Ref<Mesh>(mesh));
  // Without the convex setting just the triangles matter, so the point drops straight to y = 0 and
  // the unused vertex is ignored. Beyond the square it is clamped to the edge at x = 30 + 1.
  EXPECT_TRUE(concave->ClosestPoint(Vector3(30.5f, 3, 0.5f)) == Vector3(30.5f, 0, 0.5f));
  EXPECT_TRUE(concave->ClosestPoint(Vector3(35, 0, 0)) == Vector3(31, 0, 0));

  auto hullGo = CreateObject("Hull");
  hullGo->transform()->SetPosition(Vector3(40, 0, 0));
  auto hull = hullGo->AddComponent<MeshCollider>();
  hull->SetSharedMesh(Ref<Mesh>(mesh));
  // The hull is built from the vertices, not the triangles, so it becomes a solid pyramid; a point
  // inside, as in the last check, comes back unchanged.
  hull->SetConvex(true);
  Vector3 onHull = hull->ClosestPoint(Vector3(40, 5, 0));
  EXPECT_NEAR(onHull.y, 1.0f, 1e-3f) << "the hull includes the apex vertex";
  EXPECT_TRUE(hull->ClosestPoint(Vector3(40, 0.2f, 0)) == Vector3(40, 0.2f, 0));
}

}  // namespace
}  // namespace QuarnEngine::PhysicsTests
