// Vector3: the engine's 3D vector (left-handed, Y up, Z forward) with tolerant equality
// (squared distance below 1e-10), interpolation, projection and rotation helpers.
#pragma once

#include <string>

#include "engine/math/MathErrors.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  // A Vector2 widens with z = 0; a Vector3 narrows to a Vector2 by dropping z.
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}
  constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 positiveInfinity() {
    return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
  }
  static constexpr Vector3 negativeInfinity() {
    return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  }

  // 0 is x, 1 is y, 2 is z; anything else throws System::IndexOutOfRangeException.
  float& operator[](int index) {
    switch (index) {
      case 0:
        return x;
      case 1:
        return y;
      case 2:
        return z;
      default:
        Detail::ThrowIndexOutOfRange("Invalid Vector3 index!");
    }
  }
  float operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

  void Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; a vector shorter than 1e-5 gives zero.
  Vector3 normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  void Scale(const Vector3& scale) {
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
  }

  // "(x.xx, y.yy, z.zz)" with two decimals.
  std::string ToString() const;

  static Vector3 Normalize(const Vector3& v) {
    float mag = v.magnitude();
    if (mag > kEpsilon) return {v.x / mag, v.y / mag, v.z / mag};
    return zero();
  }
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude();
  }
  static Vector3 Scale(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  static Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Interpolates direction along the great circle and length linearly; t clamped to [0, 1].
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
  // Moves at most maxDistanceDelta towards target, never past it.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  // Turns current towards target by at most maxRadiansDelta and changes its length by at most
  // maxMagnitudeDelta. A negative angle turns away (until the vectors are opposite).
  static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta);
  static Vector3 ClampMagnitude(const Vector3& vector, float maxLength);
  // Projection onto the line of onNormal; a (nearly) zero onNormal gives zero.
  static Vector3 Project(const Vector3& vector, const Vector3& onNormal);
  // The part of vector lying in the plane with the given normal.
  static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);
  static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y,
            factor * inNormal.z + inDirection.z};
  }
  // Makes normal unit length and tangent unit length and perpendicular to it.
  static void OrthoNormalize(Vector3& normal, Vector3& tangent);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle in degrees, signed by which way `from` turns to `to` around axis.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed = Mathf::Infinity) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed,
                      Mathf::FrameDeltaTime());
  }

  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(const Vector3& a, float d) {
    return {a.x * d, a.y * d, a.z * d};
  }
  friend constexpr Vector3 operator*(float d, const Vector3& a) {
    return {a.x * d, a.y * d, a.z * d};
  }
  friend constexpr Vector3 operator/(const Vector3& a, float d) {
    return {a.x / d, a.y / d, a.z / d};
  }
  Vector3& operator+=(const Vector3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  Vector3& operator*=(float d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
  }
  Vector3& operator/=(float d) {
    x /= d;
    y /= d;
    z /= d;
    return *this;
  }
  // Tolerant: equal when the squared distance is below kEpsilon squared.
  friend bool operator==(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < kEpsilon * kEpsilon;
  }
  // Exact component comparison.
  bool Equals(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }
};

}  // namespace QuarnEngine
