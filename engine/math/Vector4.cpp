// Vector4: the out-of-line helpers (text, stepping, projection).
#include "engine/math/Vector4.h"

#include <cstdio>

namespace QuarnEngine {

// Formats a Vector4 as text, steps one point toward another without passing it, and projects one
// vector onto another, guarding the divisions against a zero length.
std::string Vector4::ToString() const {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f, %.2f)", x, y, z, w);
  return buffer;
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target,
                             float maxDistanceDelta) {
  Vector4 to = target - current;
  float sqDist = to.sqrMagnitude();
  // Comparing squares avoids a root, but squaring hides the sign, hence the separate test: a
  // negative delta moves away from target. From 0 toward 10 on x, delta 3 gives 3 and delta 12
  // gives 10.
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + to / Mathf::Sqrt(sqDist) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
  float sqrMag = Dot(b, b);
  if (sqrMag < Mathf::Epsilon) return zero();
  return b * (Dot(a, b) / sqrMag);
}

}  // namespace QuarnEngine
