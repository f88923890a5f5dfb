// Vector2: the out-of-line helpers (text, stepping, angles, spring).
#include "engine/math/Vector2.h"

#include <cstdio>

#include "engine/math/detail/SmoothDampVector.h"

namespace QuarnEngine {

std::string Vector2::ToString() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", x, y);
  return buffer;
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target,
                             float maxDistanceDelta) {
  float toX = target.x - current.x, toY = target.y - current.y;
  float sqDist = toX * toX + toY * toY;
  // The zero test keeps the division below from running on a zero distance. A negative
  // maxDistanceDelta skips the snap to target and steps away from it.
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  float dist = Mathf::Sqrt(sqDist);
  // From (0, 0) to (3, 4) with a step of 2, dist is 5 and the result is (1.2, 1.6).
  return {current.x + toX / dist * maxDistanceDelta, current.y + toY / dist * maxDistanceDelta};
}

Vector2 Vector2::ClampMagnitude(const Vector2& vector, float maxLength) {
  float sqrMag = vector.sqrMagnitude();
  // Comparing squares means the root is taken only when the vector has to be shortened.
  if (sqrMag > maxLength * maxLength) {
    float mag = Mathf::Sqrt(sqrMag);
    return {vector.x / mag * maxLength, vector.y / mag * maxLength};
  }
  return vector;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the quotient slightly past 1 or -1, where the arc cosine would be NaN.
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  return Detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                  deltaTime);
}

}  // namespace QuarnEngine
