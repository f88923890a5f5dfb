// Vectors: tolerant equality, normalising, angles, projections, stepping, springs, int variants.
#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "engine/system/Exceptions.h"
#include "tests/engine/math/MathTestUtil.h"

namespace QuarnEngine {
namespace {

using Testing::Near;

// Covers the float vectors and their integer counterparts with worked values for each operation.
// The two kinds of equality matter throughout: == accepts tiny differences and suits computed
// results, while Equals is exact and is used where a result must match to the bit or where ==
// would hide a failure. Zero vectors are passed where a length is divided by, and must give zero
// rather than NaN. The springs run frame by frame with the velocity carried in a variable of the
// test.
TEST(VectorTest, EqualityAndNormalising) {
  // These two lines bracket the tolerance: a difference of 1e-6 is equal, one of 1e-4 is not.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
  EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 2.001f));
  EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.000001f));
  EXPECT_FALSE(Vector3(1, 2, 3).Equals(Vector3(1, 2, 3.000001f)));

  EXPECT_TRUE(Near(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f)));
  // Equals is needed here, because == would already treat the untouched 1e-6 vector as zero and
  // pass even if nothing had been done.
  EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized().Equals(Vector3::zero()));  // too short: zero
  EXPECT_TRUE(Vector2(0, 1e-6f).normalized().Equals(Vector2::zero()));
  Vector3 v(0, 5, 0);
  v.Normalize();
  EXPECT_TRUE(v == Vector3::up());
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
  EXPECT_FLOAT_EQ(Vector2(3, 4).sqrMagnitude(), 25.0f);
}

TEST(VectorTest, CrossAnglesAndDirectionsAreLeftHanded) {
  EXPECT_TRUE(Vector3::Cross(Vector3::right(), Vector3::up()) == Vector3::forward());
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
  // Seen with the axis pointing at the viewer, the positive sense is clockwise, so forward to
  // right is +90 and forward to left is -90.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f,
              1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f,
              1e-4f);
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
  // Rounding can push the cosine of opposite vectors just below -1, where acos gives NaN, so the
  // ratio has to be clamped first.
  EXPECT_NEAR(Vector3::Angle(Vector3(1, 1, 0), Vector3(-1, -1, 0)), 180.0f, 1e-3f);
  // In 2D the positive sense is counter-clockwise, and Perpendicular turns the same way.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
  EXPECT_TRUE(Vector2::Perpendicular(Vector2::right()) == Vector2::up());
}

TEST(VectorTest, ProjectionReflectionAndClamping) {
  // The axis length cancels out: the dot product 8 over the squared length 4 is 2, and 2 * (0, 2,
  // 0) = (0, 4, 0). ProjectOnPlane keeps what is left, (3, 0, 5).
  EXPECT_TRUE(Vector3::Project({3, 4, 5}, {0, 2, 0}) == Vector3(0, 4, 0));
  EXPECT_TRUE(Vector3::Project({3, 4, 5}, Vector3::zero()) == Vector3::zero());
  EXPECT_TRUE(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}) == Vector3(3, 0, 5));
  // The dot product with the normal is -1, so v - 2 * (-1) * up gives (1, 1, 0).
  EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::up()) == Vector3(1, 1, 0));
  EXPECT_TRUE(Vector2::Reflect({1, -1}, Vector2::up()) == Vector2(1, 1));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 10, 0}, 2), Vector3(0, 2, 0)));
  EXPECT_TRUE(Vector3::ClampMagnitude({0, 1, 0}, 2) == Vector3(0, 1, 0));
  EXPECT_TRUE(Vector4::Project({1, 2, 3, 4}, {0, 0, 0, 2}) == Vector4(0, 0, 0, 4));

  Vector3 normal(0, 3, 0), tangent(1, 1, 0);
  // Both arguments are changed in place. The normal keeps its direction and becomes unit length;
  // the tangent then loses its part along it, (1, 1, 0) - (0, 1, 0) = (1, 0, 0).
  Vector3::OrthoNormalize(normal, tangent);
  EXPECT_TRUE(normal == Vector3::up());
  EXPECT_TRUE(tangent == Vector3::right());
}

TEST(VectorTest, StepsAndInterpolation) {
  EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3) == Vector3(3, 0, 0));
  EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3) == Vector3(1, 0, 0));  // never past
  EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {0, 4}, 1) == Vector2(0, 1));
  EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2) == Vector3(10, 20, 30));
  EXPECT_TRUE(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, -1) == Vector3(-10, -20, -30));

  // Direction and length are interpolated apart: halfway between lengths 2 and 4 is 3, along the
  // diagonal.
  Vector3 s = Vector3::Slerp(Vector3::right() * 2, Vector3::forward() * 4, 0.5f);
  EXPECT_TRUE(Near(s, Vector3(1, 0, 1).normalized() * 3));
  // Opposite vectors have no single path between them, so only the length of the midpoint is
  // checked, not its direction.
  EXPECT_TRUE(
      Near(Vector3::Slerp(Vector3::right(), Vector3::left(), 0.5f).magnitude() * Vector3::one(),
           Vector3::one()));  // opposite vectors still keep their length

  // The third argument limits the turn in radians and the fourth the change of length. Here the
  // turn covers 45 of 90 degrees and the length grows from 1 by 1, short of the target's 3.
  Vector3 r = Vector3::RotateTowards(Vector3::forward(), Vector3::right() * 3, Mathf::PI / 4, 1);
  EXPECT_TRUE(Near(r, Vector3(1, 0, 1).normalized() * 2));
  // 10 radians is far more than the quarter turn needed, so the turn stops on the target.
  EXPECT_TRUE(
      Near(Vector3::RotateTowards(Vector3::forward(), Vector3::right(), 10, 0), Vector3::right()));
  // Turning away stops at the opposite direction.
  EXPECT_TRUE(
      Near(Vector3::RotateTowards(Vector3::forward(), Vector3::right(), -10, 0), Vector3::left()));
}

TEST(VectorTest, SmoothDampConverges) {
  Vector3 position(0, 0, 0), velocity;
  const Vector3 target(5, -2, 8);
  for (int frame = 0; frame < 300; ++frame)
    position =
        Vector3::SmoothDamp(position, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
  EXPECT_TRUE(Near(position, target, 1e-3f));
  EXPECT_LT(velocity.magnitude(), 1e-2f);

  Vector2 p2(0, 0), v2;
  // The speed limit of 2 needs at least 2.5 seconds for the distance of 5, and the 300 frames give
  // 5 seconds.
  for (int frame = 0; frame < 300; ++frame)
    p2 = Vector2::SmoothDamp(p2, {3, 4}, v2, 0.2f, 2.0f, 1.0f / 60.0f);
  EXPECT_TRUE(Near(p2, Vector2(3, 4), 1e-3f));
}

TEST(VectorTest, ConversionsAndIndexing) {
  // These conversions are implicit: widening fills z with 0, narrowing drops the extra component
  // without warning.
  Vector3 widened = Vector2(1, 2);
  EXPECT_TRUE(widened.Equals(Vector3(1, 2, 0)));
  Vector2 narrowed = Vector3(1, 2, 3);
  EXPECT_TRUE(narrowed.Equals(Vector2(1, 2)));
  Vector3 fromFour = Vector4(1, 2, 3, 4);
  EXPECT_TRUE(fromFour.Equals(Vector3(1, 2, 3)));

  Vector3 v(1, 2, 3);
  v[1] = 7;
  EXPECT_EQ(v.y, 7.0f);
  EXPECT_THROW(v[3], System::IndexOutOfRangeException);
  EXPECT_THROW(Vector2()[-1], System::IndexOutOfRangeException);
  EXPECT_EQ(Vector3(1, 2.5f, -3).ToString(), "(1.00, 2.50, -3.00)");
}

TEST(VectorTest, IntVariants) {
  // Halves go to the even neighbour here as well, so 0.5 gives 0 and 1.5 gives 2.
  EXPECT_EQ(Vector2Int::RoundToInt({0.5f, 1.5f}), Vector2Int(0, 2));
  // Floor goes towards minus infinity, so -0.5 becomes -1 and not 0.
  EXPECT_EQ(Vector2Int::FloorToInt({-0.5f, 1.5f}), Vector2Int(-1, 1));
  EXPECT_EQ(Vector2Int::CeilToInt({-0.5f, 1.5f}), Vector2Int(0, 2));
  EXPECT_EQ(Vector3Int::RoundToInt({2.5f, -2.5f, 3.5f}), Vector3Int(2, -2, 4));
  EXPECT_EQ(Vector3Int(1, 2, 3) + Vector3Int::one() * 2, Vector3Int(3, 4, 5));
  // Integer division cuts towards zero: -7 / 2 is -3, where flooring would give -4.
  EXPECT_EQ(Vector2Int(7, -7) / 2, Vector2Int(3, -3));
  EXPECT_EQ(Vector2Int(3, 4).sqrMagnitude(), 25);
  EXPECT_FLOAT_EQ(Vector3Int::Distance({0, 0, 0}, {2, 3, 6}), 7.0f);

  Vector2 asFloat = Vector2Int(3, 4);
  EXPECT_TRUE(asFloat.Equals(Vector2(3, 4)));
  Vector3Int widened = static_cast<Vector3Int>(Vector2Int(3, 4));
  EXPECT_EQ(widened, Vector3Int(3, 4, 0));

  Vector2Int clamped(10, -10);
  clamped.Clamp({0, 0}, {5, 5});
  EXPECT_EQ(clamped, Vector2Int(5, 0));

  // The repeated (1, 2) is dropped, while (2, 1) stays as a cell of its own even if both should
  // share a hash value.
  std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}};
  EXPECT_EQ(cells.size(), 2u);
  std::unordered_set<Vector3Int> cubes{{1, 2, 3}, {3, 2, 1}};
  EXPECT_EQ(cubes.count({1, 2, 3}), 1u);
  EXPECT_EQ(Vector3Int(1, -2, 3).ToString(), "(1, -2, 3)");
}

}  // namespace
}  // namespace QuarnEngine
