// Vector3: the out-of-line helpers (text, spherical interpolation, rotation, projection, angles,
// spring).
#include "engine/math/Vector3.h"

#include <cmath>
#include <cstdio>

#include "engine/math/detail/SmoothDampVector.h"

namespace QuarnEngine {

namespace {

// Some unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
  // Swapping two components and negating one makes the dot product with v zero. The test picks a
  // pair that is not all zero: for (0, 1, 0) it takes the second form and gives (0, 0, 1).
  Vector3 p =
      Mathf::Abs(v.x) > Mathf::Abs(v.z) ? Vector3(-v.y, v.x, 0.0f) : Vector3(0.0f, -v.z, v.y);
  return p.normalized();
}

// Unit direction turned from unit a towards unit b by `angle` radians inside their common plane
// (a negative angle turns away). `dot` is Dot(a, b).
Vector3 TurnTowards(const Vector3& a, const Vector3& b, float dot, float angle) {
  // Removing the part of b that lies along a leaves a vector perpendicular to a; this needs both
  // inputs to be unit length.
  Vector3 toward = b - a * dot;
  // Opposite vectors leave nothing here and define no plane, so some perpendicular is chosen to
  // turn through.
  Vector3 perpendicular =
      toward.sqrMagnitude() > 1e-12f ? toward.normalized() : AnyPerpendicular(a);
  return (a * std::cos(angle) + perpendicular * std::sin(angle)).normalized();
}

}  // namespace

std::string Vector3::ToString() const {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", x, y, z);
  return buffer;
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  float magA = a.magnitude(), magB = b.magnitude();
  // A vector this short has no usable direction, so the endpoints are blended directly instead of
  // being divided by their lengths.
  if (magA < kEpsilon || magB < kEpsilon) return LerpUnclamped(a, b, t);
  Vector3 ua = a / magA, ub = b / magB;
  float dot = Mathf::Clamp(Dot(ua, ub), -1.0f, 1.0f);
  // Length is blended apart from direction: lengths 2 and 6 at t = 0.5 give 4.
  float magnitude = magA + (magB - magA) * t;
  Vector3 direction;
  // For almost parallel directions the perpendicular in TurnTowards would rest on rounding error,
  // and a normalised straight blend is practically the same.
  if (dot > 1.0f - 1e-6f) {
    direction = LerpUnclamped(ua, ub, t).normalized();
  } else {
    // From right to forward with t = 0.5 this turns 45 degrees, to about (0.71, 0, 0.71).
    direction = TurnTowards(ua, ub, dot, std::acos(dot) * t);
  }
  return direction * magnitude;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
  Vector3 to = target - current;
  float sqDist = to.sqrMagnitude();
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  float dist = Mathf::Sqrt(sqDist);
  return current + to / dist * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  float currentMag = current.magnitude(), targetMag = target.magnitude();
  // Without a direction at either end there is no angle to limit, so only maxMagnitudeDelta
  // applies.
  if (currentMag < kEpsilon || targetMag < kEpsilon)
    return MoveTowards(current, target, maxMagnitudeDelta);
  Vector3 from = current / currentMag, to = target / targetMag;
  float dot = Mathf::Clamp(Dot(from, to), -1.0f, 1.0f);
  float angle = std::acos(dot);
  // Turning towards stops at the target; turning away stops at the opposite direction.
  float turn = maxRadiansDelta >= 0.0f ? Mathf::Min(maxRadiansDelta, angle)
                                       : Mathf::Max(maxRadiansDelta, angle - Mathf::PI);
  // Min hands back angle itself when the target is in reach, so the exact comparison works and the
  // target direction is used without trigonometric rounding.
  Vector3 direction = turn == angle ? to : TurnTowards(from, to, dot, turn);
  // The floor at 0 keeps the length from going negative, which would flip the direction.
  float magnitude = Mathf::Max(0.0f, Mathf::MoveTowards(currentMag, targetMag, maxMagnitudeDelta));
  return direction * magnitude;
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) {
  float sqrMag = vector.sqrMagnitude();
  if (sqrMag > maxLength * maxLength) return vector / Mathf::Sqrt(sqrMag) * maxLength;
  return vector;
}

Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal) {
  float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < Mathf::Epsilon) return zero();
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
  // 0) gives 6 / 4 = 1.5, hence (3, 0, 0).
  return onNormal * (Dot(vector, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
  float sqrMag = Dot(planeNormal, planeNormal);
  // Returns vector whole where Project returns zero, so the two results still add up to vector.
  if (sqrMag < Mathf::Epsilon) return vector;
  return vector - planeNormal * (Dot(vector, planeNormal) / sqrMag);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
  // This must come first, because the next line removes the normal's share without dividing by its
  // length. A near-zero normal is replaced by right().
  normal = normal.sqrMagnitude() > kEpsilon * kEpsilon ? normal.normalized() : right();
  Vector3 t = tangent - normal * Dot(normal, tangent);
  // A tangent that is zero or parallel to normal leaves nothing to normalise, so some
  // perpendicular takes its place.
  tangent = t.magnitude() > kEpsilon ? t.normalized() : AnyPerpendicular(normal);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float unsignedAngle = Angle(from, to);
  // Only the sign of the dot product counts, so axis need not be unit length. Around up, forward
  // to right gives +90 and right to forward gives -90.
  return unsignedAngle * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  return Detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                  deltaTime);
}

}  // namespace QuarnEngine
