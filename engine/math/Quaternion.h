// Quaternion: rotations. Euler angles are degrees applied Z first, then X, then Y
// (Euler(x, y, z) = about-Y(y) * about-X(x) * about-Z(z)); eulerAngles reads back in [0, 360).
#pragma once

#include <string>

#include "engine/math/MathErrors.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

struct Quaternion {
  // A default-constructed quaternion is all zeros (not a rotation); use identity().
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  // Two rotations are equal when their dot product exceeds 1 - kEpsilon.
  static constexpr float kEpsilon = 0.000001f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  float& operator[](int index) {
    switch (index) {
      case 0:
        return x;
      case 1:
        return y;
      case 2:
        return z;
      case 3:
        return w;
      default:
        Detail::ThrowIndexOutOfRange("Invalid Quaternion index!");
    }
  }
  float operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

  void Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
  }

  // Euler angles in degrees, each component in [0, 360).
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  // Angle in degrees (0..360) and unit axis; a rotation of (almost) nothing gives axis (1, 0, 0).
  void ToAngleAxis(float& angle, Vector3& axis) const;
  void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up()) {
    *this = LookRotation(view, up);
  }
  void SetFromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    *this = FromToRotation(fromDirection, toDirection);
  }

  // "(x.xxxxx, y.yyyyy, z.zzzzz, w.wwwww)".
  std::string ToString() const;

  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // Rotation of angle degrees about axis (normalised here; a zero axis gives identity).
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // Rotation whose forward (Z) is `forward` and whose up lies in the plane of forward and `up`.
  // A zero forward gives identity; an up parallel to forward turns forward the shortest way.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
  // Shortest rotation taking fromDirection to toDirection; opposite vectors turn 180 degrees
  // about some perpendicular axis; a zero vector gives identity.
  static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
  // Spherical interpolation along the shorter arc, t clamped to [0, 1]; result normalised.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Component-wise interpolation along the shorter arc, then normalised; t clamped to [0, 1].
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // The normalised linear interpolation by its usual name: the same as Lerp (shorter arc, t
  // clamped to [0, 1], result normalised). Cheaper than Slerp; its speed along the arc is not
  // constant, which matters little for small angles.
  static Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    return Lerp(a, b, t);
  }
  // Turns from towards to by at most maxDegreesDelta (a negative value turns away).
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                  float maxDegreesDelta);
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees (0..180) between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Inverse(const Quaternion& rotation);
  // Unit-length copy; a (nearly) zero quaternion gives identity.
  static Quaternion Normalize(const Quaternion& q);

  // Composition: (a * b) * v == a * (b * v).
  friend constexpr Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) {
    return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
            lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
            lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
            lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
  }
  Quaternion& operator*=(const Quaternion& rhs) { return *this = *this * rhs; }
  // Rotates a point or direction.
  friend Vector3 operator*(const Quaternion& rotation, const Vector3& point);
  friend bool operator==(const Quaternion& a, const Quaternion& b) {
    return Dot(a, b) > 1.0f - kEpsilon;
  }
  bool Equals(const Quaternion& other) const {
    return x == other.x && y == other.y && z == other.z && w == other.w;
  }
};

// Out of the struct so the friend has a declaration at namespace scope as well.
Vector3 operator*(const Quaternion& rotation, const Vector3& point);

}  // namespace QuarnEngine
