// Internal: the critically damped spring shared by Vector2 and Vector3 (one formula, two types).
#pragma once

#include "engine/math/Mathf.h"

namespace QuarnEngine::Detail {

// V needs +, -, * float, Dot and sqrMagnitude. A non-positive deltaTime leaves the value where
// it is; arriving at the target stops the spring (velocity zero) instead of overshooting.
template <typename V>
V SmoothDampVector(const V& current, V target, V& currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  V change = current - target;
  V originalTo = target;

  // Limit the speed by limiting how far away the target may be.
  float maxChange = maxSpeed * smoothTime;
  float sqrMag = change.sqrMagnitude();
  if (sqrMag > maxChange * maxChange) change = change * (maxChange / Mathf::Sqrt(sqrMag));
  target = current - change;

  V temp = (currentVelocity + change * omega) * deltaTime;
  currentVelocity = (currentVelocity - temp * omega) * exp;
  V output = target + (change + temp) * exp;

  if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    currentVelocity = V();
  }
  return output;
}

}  // namespace QuarnEngine::Detail
