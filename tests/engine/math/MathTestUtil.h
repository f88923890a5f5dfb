// Shared assertions for the maths tests: component-wise closeness with a readable failure text.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace QuarnEngine::Testing {

// These helpers compare maths values within a tolerance and return a gtest AssertionResult, so
// EXPECT_TRUE prints both values when a check fails. The Near overloads compare component by
// component, while SameRotation and SameAngles allow for one rotation or angle having several
// numeric forms. They are inline because several test files include this header.
inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected,
                                       float tolerance = 1e-4f) {
  // Each component has the full tolerance to itself, and a difference equal to it passes. A NaN
  // component makes its comparison false, so it is reported as a failure.
  if (Mathf::Abs(actual.x - expected.x) <= tolerance &&
      Mathf::Abs(actual.y - expected.y) <= tolerance &&
      Mathf::Abs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual.ToString() << " is not near " << expected.ToString();
}

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected,
                                       float tolerance = 1e-4f) {
  return Near(Vector3(actual), Vector3(expected), tolerance);
}

inline ::testing::AssertionResult Near(const Color& actual, const Color& expected,
                                       float tolerance = 1e-4f) {
  // Alpha counts like the other channels, so a colour that differs only in opacity is not near.
  if (Mathf::Abs(actual.r - expected.r) <= tolerance &&
      Mathf::Abs(actual.g - expected.g) <= tolerance &&
      Mathf::Abs(actual.b - expected.b) <= tolerance &&
      Mathf::Abs(actual.a - expected.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual.ToString() << " is not near " << expected.ToString();
}

// Same rotation (q and -q count as the same).
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 0.01f) {
  // The test uses the single angle between the two rotations, so the tolerance is in degrees and
  // not per component.
  float angle = Quaternion::Angle(actual, expected);
  if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual.ToString() << " differs from "
                                       << expected.ToString() << " by " << angle << " degrees";
}

// Euler angles equal modulo 360.
inline ::testing::AssertionResult SameAngles(const Vector3& actual, const Vector3& expected,
                                             float tolerance = 0.01f) {
  // DeltaAngle gives the shortest signed turn, so 359.995 and 0 differ by 0.005 and pass. The axes
  // are still compared one by one: two sets of angles that describe the same rotation in different
  // ways fail here and need SameRotation.
  if (Mathf::Abs(Mathf::DeltaAngle(actual.x, expected.x)) <= tolerance &&
      Mathf::Abs(Mathf::DeltaAngle(actual.y, expected.y)) <= tolerance &&
      Mathf::Abs(Mathf::DeltaAngle(actual.z, expected.z)) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual.ToString() << " are not the angles " << expected.ToString();
}

}  // namespace QuarnEngine::Testing
