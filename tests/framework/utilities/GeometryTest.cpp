// Tests of the geometry and motion helpers: MathEx's edges, the ray helpers (parallel and
// anti-parallel rays included), collider points, rectangle meshes, inverse interpolation,
// parabolic launches and box containment.
#include "framework/utilities/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/EngineFixture.h"
#include "framework/utilities/MotionExtension.h"

using namespace TansyFrameWork;
using QuarnEngine::Ray;
using QuarnEngine::Vector3;

namespace {

// Pins down the edge cases of the scalar, ray, interpolation, launch, collider and mesh helpers.
// The mathematical tests need no engine and pass plain values, while the last test uses the engine
// fixture because it needs a rigidbody and colliders. Float results are compared with a tolerance
// where rounding can enter, and exactly where the helper should return a fixed value such as 0 or
// the target itself.
TEST(MathExTest, EdgesOfTheScalarHelpers) {
  int32_t i = -3;
  MathEx::ClampMax(i, 10);
  // The lower bound is 0 even though only the maximum is passed, so -3 becomes 0.
  EXPECT_EQ(i, 0);
  float f = 12;
  MathEx::ClampMax(f, 10);
  EXPECT_EQ(f, 10);
  // The minus sign counts as a place: -10 gives 3, while 0 still gives 1.
  for (auto [n, digits] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {9, 1}, {10, 2}, {-10, 3}})
    EXPECT_EQ(MathEx::DigitBit(n), digits) << n;
  // The smallest 32-bit value has no positive counterpart, since 2147483648 does not fit, so it
  // comes back unchanged and still negative.
  EXPECT_EQ(MathEx::Abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
  float cur = 0;
  MathEx::MoveTowards(cur, 1, 0.25f);
  EXPECT_EQ(cur, 0.25f);
  // A step of 2 from 0.25 would overshoot, so the value stops exactly at the target 1.
  MathEx::MoveTowards(cur, 1, 2);
  EXPECT_EQ(cur, 1.0f);
  // Angles end up above -180 and up to 180 inclusive: 190 - 360 = -170, and 540 - 360 = 180, which
  // is kept and not turned into -180.
  for (auto [in, out] :
       std::vector<std::pair<float, float>>{{190, -170}, {-190, 170}, {540, 180}, {180, 180}}) {
    MathEx::WrapAngle(in);
    EXPECT_EQ(in, out);
  }
  EXPECT_EQ(MathEx::Bounce(0), 0);
  // At 1 the last arc of the curve applies, and its sum is about 1.00003, so callers must not
  // count on exactly 1.
  EXPECT_NEAR(MathEx::Bounce(1), 7.5625 * 0.0455 * 0.0455 + 0.984375, 1e-12);
  // Bounce01 holds its input to at most 1, whereas LoopBounce wraps it: 1.25 becomes 0.25 and
  // -0.25 becomes 0.75.
  EXPECT_EQ(MathEx::Bounce01(2), MathEx::Bounce(1));
  EXPECT_NEAR(MathEx::LoopBounce(1.25), MathEx::Bounce(0.25), 1e-12);
  EXPECT_NEAR(MathEx::LoopBounce(-0.25), MathEx::Bounce(0.75), 1e-12);
  EXPECT_NEAR(MathEx::Bounce01(1, 3), 0, 1e-12);
  // The result is an approximation: the exact value is 0.5 and this is about 0.17% below it. A
  // more precise formula would fail here.
  EXPECT_FLOAT_EQ(MathEx::InvSqrt(4), 0.4991536f);
}

TEST(RayExtensionTest, ParallelAndAntiParallelRaysAreLines) {
  const Ray a(Vector3(0, 0, 0), Vector3(1, 0, 0));
  const Ray same(Vector3(0, 1, 0), Vector3(1, 0, 0));
  const Ray opposite(Vector3(0, 1, 0), Vector3(-1, 0, 0));
  EXPECT_NEAR(RayExtension::MiniDistance(a, same), 1, 1e-5);
  EXPECT_NEAR(RayExtension::MiniDistance(a, opposite), 1, 1e-5);
  Vector3 p, q;
  // This ray starts at x = 3 and runs back over the first one, so many pairs of points are 1
  // apart. The expected pair lies at x = 3, straight across from this ray's origin.
  const Ray ahead(Vector3(3, 1, 0), Vector3(-1, 0, 0));
  RayExtension::MiniDistancePoint(a, ahead, p, q);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(q.x));
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(Vector3::Distance(p, q), 1, 1e-4);
  // Both rays point away from each other. As half-lines their nearest points would be the origins,
  // sqrt(9 + 1) = 3.16 apart; the expected 1 shows that they are treated as endless lines.
  const Ray behind(Vector3(-3, 1, 0), Vector3(-1, 0, 0));
  RayExtension::MiniDistancePoint(a, behind, p, q);
  EXPECT_NEAR(Vector3::Distance(p, q), 1, 1e-4);  // the points are each other's nearest
  EXPECT_NEAR(p.x, 0, 1e-4);

  const Ray crossing(Vector3(0, 1, 5), Vector3(0, 0, -1));
  float s = 0, t = 0;
  // This overload returns distances along the rays: the second needs 5 units to get from z = 5 to
  // z = 0, while the first stays at its origin.
  RayExtension::MiniDistancePoint(a, crossing, s, t);
  EXPECT_NEAR(s, 0, 1e-4);
  EXPECT_NEAR(t, 5, 1e-4);
  // The absolute value leaves the sign of the distance open for rays that are not parallel.
  EXPECT_NEAR(std::fabs(RayExtension::MiniDistance(a, crossing)), 1, 1e-4);
  // The point lies behind the origin at x = -4 but on the endless line, so the distance is 0 and
  // not 4.
  EXPECT_EQ(RayExtension::Distance(a, Vector3(-4, 0, 0)), 0);
  EXPECT_EQ(RayExtension::Distance(a, Vector3(0, 0, 0)), 0);
  EXPECT_NEAR(RayExtension::Distance(a, Vector3(2, 3, 0)), 3, 1e-4);
}

TEST(MotionTest, InverseLerpFindsTheFactorOnTheLine) {
  using GameObjectExtension::InverseLerp;
  EXPECT_FLOAT_EQ(InverseLerp(Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(5, 0, 0)), 0.5f);
  // A point off the line gives 0, and so does one beyond the end: 12 on a line of length 10 is not
  // held to 1. A result of 0 can therefore mean the start point or no match.
  EXPECT_EQ(InverseLerp(Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(5, 1, 0)), 0);
  EXPECT_EQ(InverseLerp(Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(0, 0, 0)), 0);
  EXPECT_EQ(InverseLerp(Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(12, 0, 0)), 0);
  // This line has no extent along x and z, so the factor has to come from y alone: 1/4.
  EXPECT_FLOAT_EQ(InverseLerp(Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(0, 1, 0)), 0.25f);
  EXPECT_EQ(InverseLerp(QuarnEngine::Quaternion(0, 0, 0, 1), QuarnEngine::Quaternion(0, 0, 0, 0.5f),
                        QuarnEngine::Quaternion(0, 0, 0, 0.7f)),
            0);
  QuarnEngine::Bounds box(Vector3(0, 0, 0), Vector3(2, 2, 2));
  // Touching faces count as inside, so a box contains itself; a shift of 0.01 already pushes one
  // face out.
  EXPECT_TRUE(GameObjectExtension::Contains(box, box));
  EXPECT_FALSE(GameObjectExtension::Contains(
      box, QuarnEngine::Bounds(Vector3(0.01f, 0, 0), Vector3(2, 2, 2))));
}

class GeometryEngineTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(GeometryEngineTest, LaunchVelocitiesAndColliderPoints) {
  auto ball = CreateObject("ball");
  ball->transform()->SetPosition(Vector3(0, 5, 0));
  auto body = ball->AddComponent<QuarnEngine::Rigidbody>();
  Vector3 v = GameObjectExtension::ParabolicMotionVelocity(body, 4, Vector3(0, 0, 0));
  EXPECT_EQ(v, Vector3(0, 4, 0));  // straight below: purely vertical
  // A launch speed of 2 rises only about 0.2 above the start at 5, so a height of 100 is out of
  // reach. The flight time then falls back to up and down again, 2 x 0.204 s, which gives v.x of
  // about 7.36.
  v = GameObjectExtension::ParabolicMotionVelocity(body, 2, Vector3(3, 100, 0));
  const float tUp = 2 / 9.81f;
  EXPECT_NEAR(v.x, 3 / (2 * tUp), 1e-3);  // target above the arc: flight time 2 x tUp

  EXPECT_TRUE(Collider2DExtensions::GetColliderCorners(nullptr).empty());
  EXPECT_TRUE(Collider2DExtensions::GetColliderCorners2D(nullptr, Vector3()).empty());
  auto scaled = CreateObject("sphere");
  // Uneven scale shows that the points follow the object's scale on each axis: those on x lie at
  // twice the radius.
  scaled->transform()->SetLocalScale(Vector3(2, 1, 1));
  auto sphere = scaled->AddComponent<QuarnEngine::SphereCollider>();
  auto points = Collider2DExtensions::GetColliderCorners(sphere);
  ASSERT_EQ(points.size(), 6u);
  EXPECT_NEAR(points[0].x, 2 * sphere->radius(), 1e-5);
  EXPECT_NEAR(points[1].x, -2 * sphere->radius(), 1e-5);
  auto box = CreateObject("box")->AddComponent<QuarnEngine::BoxCollider>();
  auto corners = Collider2DExtensions::GetColliderCorners(box);
  ASSERT_EQ(corners.size(), 8u);
  // The order of the corners matters to callers who index them: the list starts at the lowest
  // corner, steps along x first and ends at the highest.
  EXPECT_EQ(corners[0], Vector3(-0.5f, -0.5f, -0.5f));
  EXPECT_EQ(corners[1], Vector3(0.5f, -0.5f, -0.5f));
  EXPECT_EQ(corners[7], Vector3(0.5f, 0.5f, 0.5f));

  auto mesh = MeshEx::RectangleMesh(2, 1);
  EXPECT_EQ(mesh->vertices()[0], Vector3(-1, 0.5f, 0));
  EXPECT_EQ(MeshEx::LD_RectMesh(1, 1)->triangles(), (std::vector<int32_t>{0, 2, 1, 0, 3, 2}));
  // The texture coordinates begin at the top left, like vertex 0 at (-1, 0.5). LD_Square begins at
  // (0, 0), so the two orders must not be mixed.
  EXPECT_EQ(mesh->uv(), (std::vector<QuarnEngine::Vector2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(MeshEx::LD_Square()->uv(),
            (std::vector<QuarnEngine::Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

}  // namespace
