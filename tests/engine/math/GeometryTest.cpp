// Rect, Bounds, Ray and Plane: containment, overlap and intersection queries.
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"
#include "tests/engine/math/MathTestUtil.h"

namespace QuarnEngine {
namespace {

using Testing::Near;

// Small shapes with easily worked numbers are queried for containment, overlap, distance and ray
// hits, mostly through tables of cases. The edge rules differ between types and are pinned here: a
// Rect leaves out its far edges and does not overlap a neighbour it only touches, while Bounds
// counts its faces as inside and touching boxes as intersecting. The ray tests also check the
// distance written on a miss, since callers receive it together with the false result.
TEST(RectTest, EdgesAndContains) {
  Rect r(1, 2, 4, 3);
  EXPECT_EQ(r.xMax(), 5.0f);
  EXPECT_EQ(r.yMax(), 5.0f);
  EXPECT_TRUE(r.center() == Vector2(3, 3.5f));
  struct Case {
    Vector2 point;
    bool inside;
  };
  // The near edges belong to the rect and the far ones do not: (1, 2) is inside, but (5, 3) and
  // (3, 5) are outside. Rects placed side by side therefore never share a point.
  const Case cases[] = {{{1, 2}, true},  {{4.99f, 4.99f}, true}, {{5, 3}, false},
                        {{3, 5}, false}, {{0.99f, 3}, false},    {{3, 3}, true}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.ToString();

  // Negative sizes make this rect cover x from 1 to 5 and y from 2 to 5. It contains points only
  // when the extra flag allows inverted rects.
  Rect inverted(5, 5, -4, -3);
  EXPECT_FALSE(inverted.Contains(Vector3(3, 3, 0)));
  EXPECT_TRUE(inverted.Contains(Vector3(3, 3, 0), true));

  r.SetXMin(0);  // the right edge stays
  EXPECT_EQ(r.width(), 5.0f);
  EXPECT_EQ(r.xMax(), 5.0f);
  // Moving the centre keeps the size of 5 by 3, so the minimum lands at (-2.5, -1.5).
  r.SetCenter({0, 0});
  EXPECT_TRUE(r.min() == Vector2(-2.5f, -1.5f));
  EXPECT_EQ(Rect::MinMaxRect(1, 1, 4, 5), Rect(1, 1, 3, 4));
}

TEST(RectTest, OverlapsAndNormalizedPoints) {
  Rect a(0, 0, 2, 2);
  EXPECT_TRUE(a.Overlaps(Rect(1, 1, 2, 2)));
  EXPECT_FALSE(a.Overlaps(Rect(2, 0, 2, 2)));  // touching edges only
  // This rect really covers 1 to 3 on both axes and so crosses a, but that counts only with the
  // flag.
  EXPECT_FALSE(a.Overlaps(Rect(3, 3, -2, -2)));
  EXPECT_TRUE(a.Overlaps(Rect(3, 3, -2, -2), true));

  Rect r(10, 20, 100, 50);
  EXPECT_TRUE(Rect::NormalizedToPoint(r, {0.5f, 1}) == Vector2(60, 70));
  // (35 - 10) / 100 is 0.25 and (45 - 20) / 50 is 0.5.
  EXPECT_TRUE(Rect::PointToNormalized(r, {35, 45}) == Vector2(0.25f, 0.5f));
  EXPECT_TRUE(Rect::PointToNormalized(r, {-100, 1000}) == Vector2(0, 1));  // clamped
}

TEST(BoundsTest, ContainsEncapsulateAndIntersects) {
  // The second argument is the full size, so the extents are half of it.
  Bounds b({0, 0, 0}, {2, 4, 6});
  EXPECT_TRUE(b.extents() == Vector3(1, 2, 3));
  EXPECT_TRUE(b.Contains({1, 2, 3}));  // faces are inside
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));

  // The box grows just enough to take in the point: x now runs from -1 to 5, and the other axes
  // keep their range.
  b.Encapsulate(Vector3(5, 0, 0));
  EXPECT_TRUE(b.min() == Vector3(-1, -2, -3));
  EXPECT_TRUE(b.max() == Vector3(5, 2, 3));
  b.Encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
  EXPECT_TRUE(b.max() == Vector3(5, 10.5f, 3));
  // The amount is added to the whole size, so each face moves by half of it and the maximum goes
  // from 5 to 6 on x.
  b.Expand(2);
  EXPECT_TRUE(b.max() == Vector3(6, 11.5f, 4));

  Bounds unit({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
  EXPECT_FALSE(unit.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
  EXPECT_TRUE(unit.ClosestPoint({5, 0.5f, -9}) == Vector3(1, 0.5f, -1));
  // The nearest point of the box is (1, 1, 0), so the offset is (3, 4, 0) and its squared length
  // is 9 + 16 = 25.
  EXPECT_FLOAT_EQ(unit.SqrDistance({4, 5, 0}), 25.0f);
  EXPECT_EQ(unit.SqrDistance({0.5f, 0, 0}), 0.0f);

  Bounds mm;
  mm.SetMinMax({1, 1, 1}, {3, 5, 7});
  EXPECT_TRUE(mm.center() == Vector3(2, 3, 4));
  EXPECT_TRUE(mm.size() == Vector3(2, 4, 6));
}

TEST(BoundsTest, IntersectRay) {
  Bounds box({0, 0, 10}, {2, 2, 2});
  struct Case {
    Ray ray;
    bool hit;
    float distance;
  };
  // The near face is at z = 9. The slanted ray reaches it at y = 0.9, inside the box, and its
  // distance is measured along the ray: 9 * sqrt(101) / 10, about 9.04.
  const Case cases[] = {
      {Ray({0, 0, 0}, Vector3::forward()), true, 9},
      {Ray({0, 0, 0}, Vector3::back()), false, 0},     // box behind
      {Ray({0, 5, 0}, Vector3::forward()), false, 0},  // parallel, outside the slab
      {Ray({0, 0, 10}, Vector3::right()), true, 0},    // starts inside
      {Ray({-5, 0, 10}, Vector3(1, 0, 0)), true, 4},
      {Ray({0, 0, 0}, Vector3(0, 1, 10)), true, 9 * Vector3(0, 1, 10).magnitude() / 10},
  };
  for (const Case& c : cases) {
    // The start value of -1 shows that a miss also writes the distance, as 0.
    float distance = -1;
    EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit) << c.ray.ToString();
    EXPECT_NEAR(distance, c.distance, 1e-4f) << c.ray.ToString();
  }
}

TEST(RayTest, DirectionIsNormalised) {
  Ray ray({1, 0, 0}, {0, 0, 5});
  EXPECT_TRUE(ray.direction() == Vector3::forward());
  EXPECT_TRUE(ray.GetPoint(3) == Vector3(1, 0, 3));
  // The direction (3, 4) has length 5 and is normalised, so going 5 units along it ends at (3, 4).
  Ray2D ray2({0, 0}, {3, 4});
  EXPECT_TRUE(ray2.GetPoint(5) == Vector2(3, 4));
}

TEST(PlaneTest, Raycast) {
  Plane ground(Vector3::up(), Vector3(0, 1, 0));
  struct Case {
    Ray ray;
    bool hit;
    float enter;
  };
  // The plane is y = 1. A plane behind the ray returns false but still gives the signed distance
  // -4, while a parallel ray gives 0. The last ray rises 4 units at 45 degrees, so it travels 4 *
  // sqrt(2), and it hits from the underside.
  const Case cases[] = {
      {Ray({0, 5, 0}, Vector3::down()), true, 4},
      {Ray({0, 5, 0}, Vector3::up()), false, -4},      // plane behind the ray
      {Ray({0, 5, 0}, Vector3::forward()), false, 0},  // parallel
      {Ray({0, -3, 0}, Vector3(0, 1, 1)), true, 4 * Mathf::Sqrt(2)},
  };
  for (const Case& c : cases) {
    float enter = 99;
    EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.ray.ToString();
    EXPECT_NEAR(enter, c.enter, 1e-4f) << c.ray.ToString();
  }
}

TEST(PlaneTest, DistancesSidesAndConstruction) {
  // Only the normal is scaled to length 1 and the distance 3 is kept as given. A point's distance
  // is then y + 3, so (7, 1, 2) gives 4.
  Plane p(Vector3(0, 2, 0), 3.0f);  // y = -3
  EXPECT_TRUE(p.normal() == Vector3::up());
  EXPECT_FLOAT_EQ(p.GetDistanceToPoint({7, 1, 2}), 4.0f);
  EXPECT_TRUE(p.GetSide({0, 0, 0}));
  EXPECT_FALSE(p.GetSide({0, -5, 0}));
  EXPECT_TRUE(p.SameSide({0, 0, 0}, {4, 8, 1}));
  EXPECT_FALSE(p.SameSide({0, 0, 0}, {0, -4, 0}));
  EXPECT_TRUE(p.ClosestPointOnPlane({2, 10, 5}) == Vector3(2, -3, 5));

  Plane flipped = p.flipped();
  EXPECT_TRUE(flipped.normal() == Vector3::down());
  EXPECT_FLOAT_EQ(flipped.GetDistanceToPoint({7, 1, 2}), -4.0f);

  // The order of the points sets the facing: (0, 0, 1) cross (1, 0, 0) is up. The plane lies at y
  // = 2, so its distance is -2.
  Plane three(Vector3(0, 2, 0), Vector3(0, 2, 1), Vector3(1, 2, 0));
  EXPECT_TRUE(three.normal() == Vector3::up());
  EXPECT_NEAR(three.distance(), -2.0f, 1e-6f);
  // Moving the plane up by 1 puts it at y = 3, so a point at that height is at distance 0.
  three.Translate({0, 1, 0});
  EXPECT_NEAR(three.GetDistanceToPoint({0, 3, 0}), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace QuarnEngine
