// Matrix4x4: TRS against transform-style composition, inverse, projections, extraction, access.
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "engine/system/Exceptions.h"
#include "tests/engine/math/MathTestUtil.h"

namespace QuarnEngine {
namespace {

using Testing::Near;
using Testing::SameRotation;

// Checks matrices against results reached by another route. Pose scales, rotates and moves a point
// with vector and quaternion calls, and the TRS matrices must land on the same points. Inverses
// are tested by multiplying back, projections by mapping corners of the view volume onto the clip
// cube, and extraction by recovering the parts that went in. The expectations also fix the
// conventions: the right-hand factor of a product acts first, and storage is column-major.
struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  // What a transform does to a local point: scale, rotate, then move.
  Vector3 Apply(const Vector3& p) const { return position + rotation * Vector3::Scale(scale, p); }
};

TEST(Matrix4x4Test, TRSMatchesTransformComposition) {
  const Pose parent{{1, 2, 3}, Quaternion::Euler(10, 45, -20), {2, 2, 2}};
  const Pose child{{-4, 0.5f, 1}, Quaternion::Euler(0, -90, 30), {1, 3, 0.5f}};
  Matrix4x4 parentM = Matrix4x4::TRS(parent.position, parent.rotation, parent.scale);
  Matrix4x4 childM = Matrix4x4::TRS(child.position, child.rotation, child.scale);
  // The parent stands on the left because the child's matrix must act on the point first, as in
  // parent.Apply(child.Apply(p)).
  Matrix4x4 world = parentM * childM;

  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.25f, -3, 8}};
  for (const Vector3& p : points) {
    EXPECT_TRUE(Near(parentM.MultiplyPoint3x4(p), parent.Apply(p)));
    EXPECT_TRUE(Near(world.MultiplyPoint3x4(p), parent.Apply(child.Apply(p)), 1e-3f));
    // MultiplyPoint also divides by w, which is 1 for a product of TRS matrices, so the two calls
    // must agree.
    EXPECT_TRUE(Near(world.MultiplyPoint(p), world.MultiplyPoint3x4(p), 1e-3f));
  }
  // A direction takes scale and rotation but not the translation of (1, 2, 3).
  EXPECT_TRUE(Near(parentM.MultiplyVector(Vector3::forward()),
                   parent.rotation * Vector3::Scale(parent.scale, Vector3::forward())));
  EXPECT_TRUE(Near(parentM.GetPosition(), parent.position));
  // A rotation has determinant 1, leaving the product of the scales, 2 * 2 * 2 = 8.
  EXPECT_NEAR(parentM.determinant(), 8.0f, 1e-4f);

  EXPECT_TRUE(Matrix4x4::Translate({1, 2, 3}) * Matrix4x4::Rotate(parent.rotation) *
                  Matrix4x4::Scale(parent.scale) ==
              parentM);
}

TEST(Matrix4x4Test, InverseUndoesAndSingularGivesZero) {
  Matrix4x4 m = Matrix4x4::TRS({5, -2, 1}, Quaternion::Euler(30, 60, 90), {1, 2, 4});
  Matrix4x4 inv = m.inverse();
  EXPECT_TRUE(m * inv == Matrix4x4::identity());
  EXPECT_TRUE(inv * m == Matrix4x4::identity());
  Vector3 p(3, 7, -9);
  EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f));

  Matrix4x4 projection = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
  // A perspective matrix doesn't end in the row (0, 0, 0, 1), so a shortcut inverse meant for
  // affine matrices would fail here.
  EXPECT_TRUE(projection * projection.inverse() == Matrix4x4::identity());

  // A zero scale on y makes the determinant 0. The answer is then the zero matrix rather than an
  // exception, so callers have to check for it themselves.
  EXPECT_TRUE(Matrix4x4::Scale({1, 0, 1}).inverse() == Matrix4x4::zero());
  EXPECT_TRUE(Matrix4x4::identity().isIdentity());
  EXPECT_FALSE(m.isIdentity());
  EXPECT_TRUE(m.transpose().transpose() == m);
  EXPECT_EQ(m.transpose()(0, 3), m(3, 0));
}

TEST(Matrix4x4Test, RotationAndScaleExtraction) {
  Quaternion r = Quaternion::Euler(25, -130, 70);
  Matrix4x4 m = Matrix4x4::TRS({1, 1, 1}, r, {2, 0.5f, 3});
  EXPECT_TRUE(Near(m.lossyScale(), Vector3(2, 0.5f, 3)));
  EXPECT_TRUE(SameRotation(m.rotation(), r));
  EXPECT_TRUE(m.ValidTRS());
  // The last row of a perspective matrix copies depth into w, which no combination of move,
  // rotation and scale can do.
  EXPECT_FALSE(Matrix4x4::Perspective(60, 1, 1, 10).ValidTRS());
}

TEST(Matrix4x4Test, ProjectionsAndLookAt) {
  // The view looks along -z, with the near plane at 1 and the far plane at 10. A 90 degree field
  // has a half height of tan(45) * 1 = 1 at the near plane, and aspect 2 makes the half width 2,
  // so (2, 1, -1) is a corner and maps to (1, 1, -1).
  Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 10);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -10}).z, 1.0f, 1e-5f);
  EXPECT_TRUE(Near(p.MultiplyPoint({2, 1, -1}), Vector3(1, 1, -1)));

  Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.1f, 50);
  EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, -50}), Vector3(1, 1, 1)));
  EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, -0.1f}), Vector3(-1, -1, -1)));

  // LookAt gives the pose of an object standing at the first point and facing the second, not a
  // view matrix: its translation is the eye position itself.
  Matrix4x4 look = Matrix4x4::LookAt({1, 2, 3}, {1, 2, 10}, Vector3::up());
  EXPECT_TRUE(Near(look.GetPosition(), Vector3(1, 2, 3)));
  EXPECT_TRUE(Near(look.MultiplyVector(Vector3::forward()), Vector3::forward()));
  look = Matrix4x4::LookAt({0, 0, 0}, {5, 0, 0}, Vector3::up());
  EXPECT_TRUE(Near(look.MultiplyVector(Vector3::forward()), Vector3::right()));
}

TEST(Matrix4x4Test, ElementAccess) {
  Matrix4x4 m;
  m.SetRow(1, {1, 2, 3, 4});
  // Row 1 and column 3 cross at element (1, 3). The column is written last, so its 8 replaces the
  // row's 4, which is why GetRow(1) ends in 8.
  m.SetColumn(3, {9, 8, 7, 6});
  EXPECT_EQ(m(1, 0), 1.0f);
  EXPECT_EQ(m.m12, 3.0f);
  EXPECT_EQ(m(1, 3), 8.0f);
  // Column 3, row 1 is at 3 * 4 + 1 = 13.
  EXPECT_EQ(m[13], 8.0f);  // column-major index
  EXPECT_TRUE(m.GetColumn(3) == Vector4(9, 8, 7, 6));
  EXPECT_TRUE(m.GetRow(1) == Vector4(1, 2, 3, 8));
  // With w = 0 the vector is a direction, and a 90 degree turn about y takes forward to right.
  EXPECT_TRUE(Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) * Vector4(0, 0, 1, 0) ==
              Vector4(1, 0, 0, 0));
  EXPECT_THROW(m.GetColumn(4), System::IndexOutOfRangeException);
  EXPECT_THROW(m(0, -1), System::IndexOutOfRangeException);
  EXPECT_THROW(m[16], System::IndexOutOfRangeException);
}

}  // namespace
}  // namespace QuarnEngine
