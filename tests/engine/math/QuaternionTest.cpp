// Quaternion: Euler conventions and read-back, directions, interpolation, inverse, equality.
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/system/Exceptions.h"
#include "tests/engine/math/MathTestUtil.h"

namespace QuarnEngine {
namespace {

using Testing::Near;
using Testing::SameAngles;
using Testing::SameRotation;

// Fixes the rotation conventions by comparing quaternions with compositions built from single-axis
// turns and with directions whose result is known. Products apply their right-hand factor first,
// and Euler angles are in degrees, turning about z, then x, then y. Rotations are compared as
// rotations rather than by component, since q and -q turn a vector the same way. Degenerate input,
// such as zero directions, zero axes, opposite vectors and the all-zero quaternion, must still
// give a usable result.
TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  // The third input puts x at 90, where the y and z turns share an axis, and the last goes past a
  // full turn on z.
  const Vector3 inputs[] = {{10, 20, 30}, {-45, 120, 80}, {90, 0, 45}, {33, -270, 400}};
  for (const Vector3& e : inputs) {
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                          Quaternion::AngleAxis(e.x, Vector3::right()) *
                          Quaternion::AngleAxis(e.z, Vector3::forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << e.ToString();
  }
}

TEST(QuaternionTest, EulerRoundTripReadsBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  // Angles read back wrapped, so 735 becomes 735 - 720 = 15 and -45 becomes 315. An x of 100 can't
  // be read back as such, because that angle is recovered only within 90 degrees of level: it
  // folds to 180 - 100 = 80, with y and z both turned by 180. At x = 90 or 270 the y and z turns
  // can't be told apart, and the expected form puts the turn in y and leaves z at 0.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 450, 0}, {0, 90, 0}},
      {{30, -45, 735}, {30, 315, 15}},
      {{80, 200, -30}, {80, 200, 330}},
      {{0, 0, -180}, {0, 0, 180}},
      {{-30, -60, -90}, {330, 300, 270}},
      {{360, 720, 1080}, {0, 0, 0}},
      {{90, 30, 0}, {90, 30, 0}},
      {{-90, 30, 0}, {270, 30, 0}},
      {{100, 0, 0}, {80, 180, 180}},
      {{0, 180, 0}, {0, 180, 0}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 e = q.eulerAngles();
    EXPECT_TRUE(SameAngles(e, c.out, 0.02f)) << "from " << c.in.ToString();
    for (float component : {e.x, e.y, e.z}) {
      EXPECT_GE(component, 0.0f);
      // The upper bound is exclusive. A tiny negative angle is an edge case, since adding 360 to
      // it can round to exactly 360.0f.
      EXPECT_LT(component, 360.0f);
    }
    // Several sets of angles describe one rotation, so the angles read back must also rebuild the
    // quaternion they came from.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << "from " << c.in.ToString();
  }

  Quaternion q = Quaternion::identity();
  q.SetEulerAngles({0, -90, 0});
  EXPECT_TRUE(Near(q * Vector3::forward(), Vector3::left()));
}

TEST(QuaternionTest, RotatesKnownDirections) {
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
  // Positive x tilts forward downwards, as expected in a left-handed system with y up.
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down()));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up()));
  // A quarter turn about up maps (x, y, z) to (z, y, -x), so (1, 2, 3) becomes (3, 2, -1).
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up()) * Vector3(1, 2, 3), Vector3(3, 2, -1)));
  // The axis has length 5, so AngleAxis has to normalise it.
  EXPECT_TRUE(
      Near(Quaternion::AngleAxis(180, Vector3(0, 0, 5)) * Vector3::right(), Vector3::left()));
  EXPECT_TRUE(Near(Quaternion() * Vector3(1, 2, 3), Vector3(1, 2, 3)));  // default is all zeros

  Quaternion a = Quaternion::Euler(20, 40, 60), b = Quaternion::Euler(-10, 5, 95);
  Vector3 v(0.3f, -2, 7);
  // The product turns by b first and then by a, which is what parent and child rotations rely on.
  EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
}

TEST(QuaternionTest, LookRotation) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity()));
  EXPECT_TRUE(
      SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(
      SameRotation(Quaternion::LookRotation(Vector3::back()), Quaternion::Euler(0, 180, 0)));
  // Looking down is parallel to the usual up vector, so another up is passed to settle the roll.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down(), Vector3::forward()),
                           Quaternion::Euler(90, 0, 0)));
  // A zero direction has nothing to look at and gives no rotation instead of NaN.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));

  // Up parallel to forward still looks the right way.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up()));

  const Vector3 directions[] = {{1, 1, 1}, {-3, 0.5f, 2}, {0, -1, -4}, {0.2f, 0, -1}};
  for (const Vector3& d : directions) {
    Quaternion q = Quaternion::LookRotation(d, Vector3::up());
    EXPECT_TRUE(Near(q * Vector3::forward(), d.normalized())) << d.ToString();
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3::up()), 0.0f, 1e-5f);  // no roll
    // The roll check above would also pass upside down, since right stays level there, so up must
    // point upwards too.
    EXPECT_GT(Vector3::Dot(q * Vector3::up(), Vector3::up()), 0.0f);
  }
}

TEST(QuaternionTest, FromToRotation) {
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::right(), Vector3::up()),
                           Quaternion::Euler(0, 0, 90)));
  // Only directions matter: a target three times as long needs no turn.
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::up(), Vector3::up() * 3),
                           Quaternion::identity()));
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()),
                           Quaternion::identity()));
  struct Case {
    Vector3 from, to;
  };
  // The last four pairs point in exactly opposite directions. Their cross product is zero and
  // gives no axis, so a perpendicular one has to be picked for the half turn.
  const Case cases[] = {{{1, 2, 3}, {-2, 0.5f, 1}},
                        {{0, 0, 1}, {0, 0, -1}},
                        {{1, 0, 0}, {-1, 0, 0}},
                        {{0, 1, 0}, {0, -2, 0}},
                        {{3, -1, 2}, {-3, 1, -2}}};
  for (const Case& c : cases) {
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_NEAR(q.normalized().w * q.normalized().w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f,
                1e-5f);
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()))
        << c.from.ToString() << " " << c.to.ToString();
  }
}

TEST(QuaternionTest, AngleAxisRoundTrip) {
  float angle = 0;
  Vector3 axis;
  // The axis goes in with length sqrt(2) and comes back with length 1.
  Quaternion::AngleAxis(30, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 30.0f, 1e-4f);
  EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).normalized()));

  // No turn has no axis of its own, so right is the agreed fallback and callers still get a unit
  // vector.
  Quaternion::identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_TRUE(Near(axis, Vector3::right()));
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity()));
}

TEST(QuaternionTest, SlerpLerpAndRotateTowards) {
  Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 2.0f), to));  // clamped
  // Unclamped, t = 2 carries on past the target to 2 * 90 = 180 degrees.
  EXPECT_TRUE(
      SameRotation(Quaternion::SlerpUnclamped(from, to, 2.0f), Quaternion::Euler(0, 180, 0)));
  // The shorter way round: 270 degrees is -90.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, Quaternion::Euler(0, 270, 0), 0.5f),
                           Quaternion::Euler(0, -45, 0)));
  // Equal ends have an angle of 0 between them, where the slerp weights would divide by sin(0).
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, from, 0.3f), from));

  Quaternion lerped = Quaternion::Lerp(from, to, 0.5f);
  EXPECT_NEAR(Quaternion::Dot(lerped, lerped), 1.0f, 1e-5f);
  // Halfway, a normalised mix and a slerp agree by symmetry; at other values of t they drift
  // apart.
  EXPECT_TRUE(SameRotation(lerped, Quaternion::Euler(0, 45, 0), 0.1f));

  // Nlerp: the normalised component mix along the shorter arc, t clamped. `b` is written with
  // the opposite sign of its near rotation, so a plain mix would take the long way.
  const Quaternion a = Quaternion::Euler(10, 20, 30);
  const Quaternion near = Quaternion::Euler(30, 60, 10);
  const Quaternion b(-near.x, -near.y, -near.z, -near.w);
  // Confirms that the pair really needs the sign flip. Without it the loop could pass on an
  // ordinary case and prove nothing.
  ASSERT_LT(Quaternion::Dot(a, b), 0.0f);
  for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 3.0f}) {
    SCOPED_TRACE(t);
    // Mirrors the clamp inside Nlerp, so t = -1 is compared with a and t = 3 with the far end.
    const float c = Mathf::Clamp01(t);
    const Quaternion n = Quaternion::Nlerp(a, b, t);
    EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 1e-5f);
    // The expected mix uses near, not b: undoing the negated sign is the part that Nlerp must do
    // by itself.
    const Quaternion mix(a.x * (1 - c) + near.x * c, a.y * (1 - c) + near.y * c,
                         a.z * (1 - c) + near.z * c, a.w * (1 - c) + near.w * c);
    EXPECT_TRUE(SameRotation(n, Quaternion::Normalize(mix)));
  }
  EXPECT_TRUE(SameRotation(Quaternion::Nlerp(from, Quaternion::Euler(0, 270, 0), 0.5f),
                           Quaternion::Euler(0, -45, 0)));

  // Steps are in degrees: 30 of the 90 are covered, while 120 would overshoot and stops at the
  // target.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 120), to));
  EXPECT_NEAR(Quaternion::Angle(from, to), 90.0f, 1e-3f);
}

TEST(QuaternionTest, InverseAndEquality) {
  Quaternion q = Quaternion::Euler(12, -70, 133);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
  Vector3 v(4, -1, 2);
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));

  // This quaternion has length 2. Its plain conjugate times itself would have length 4, so Inverse
  // has to take the length into account.
  Quaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(scaled) * scaled, Quaternion::identity()));

  // The dot product is the cosine of half the angle: for 0.01 degrees it differs from 1 by about
  // 4e-9, for 1 degree by about 4e-5, which must already count as different.
  EXPECT_TRUE(Quaternion::Euler(0, 0.01f, 0) ==
              Quaternion::identity());  // within the dot tolerance
  EXPECT_FALSE(Quaternion::Euler(0, 1, 0) == Quaternion::identity());
  // Negating all four components keeps the rotation, so Angle must ignore the sign of the dot
  // product.
  EXPECT_EQ(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f);
  EXPECT_TRUE(SameRotation(Quaternion::Normalize(Quaternion()), Quaternion::identity()));
  EXPECT_THROW(q[4], System::IndexOutOfRangeException);
}

}  // namespace
}  // namespace QuarnEngine
