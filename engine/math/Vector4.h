// Vector4: a 4D vector of floats (homogeneous points, shader parameters, matrix rows/columns)
// with tolerant equality (squared distance below 1e-10).
#pragma once

#include <string>

#include "engine/math/MathErrors.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

// Four-float vector in which w is treated like the other components by lengths, dot products and
// arithmetic. Magnitude, normalization and distance all rest on the sum of four squares, and
// normalized and the member Normalize both go through the static Normalize. Static functions and
// binary operators return new values, while Set, the member Scale and the compound operators
// modify the object. Conversions to and from Vector2 and Vector3 are implicit. Two comparisons
// exist: operator== accepts a small distance, Equals demands identical component values.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  // Serves as the shortest length Normalize will divide by and, squared, as the limit in
  // operator==.
  static constexpr float kEpsilon = 0.00001f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
  constexpr Vector4(float x_, float y_) : x(x_), y(y_), z(0.0f), w(0.0f) {}
  // Widening fills the missing components with 0; narrowing drops them.
  constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
  // w is dropped without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), so a homogeneous point
  // needs its own division by w first.
  constexpr operator Vector3() const { return {x, y, z}; }
  constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Vector4 positiveInfinity() {
    return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
  }
  static constexpr Vector4 negativeInfinity() {
    return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity,
            Mathf::NegativeInfinity};
  }

  // 0..3 are x, y, z, w; anything else throws System::IndexOutOfRangeException.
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
        // Has to throw, as no reference is returned on this path.
        Detail::ThrowIndexOutOfRange("Invalid Vector4 index!");
    }
  }
  // Borrows the non-const switch for its range check; nothing is written through the cast, and the
  // result is a copy.
  float operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

  void Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
  }

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  Vector4 normalized() const { return Normalize(*this); }
  // The static overload builds a complete result before the assignment, so no component is divided
  // by an already changed length.
  void Normalize() { *this = Normalize(*this); }
  void Scale(const Vector4& scale) {
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
    w *= scale.w;
  }

  // "(x.xx, y.yy, z.zz, w.ww)" with two decimals.
  std::string ToString() const;

  static Vector4 Normalize(const Vector4& v) {
    float mag = v.magnitude();
    // Shorter vectors become zero instead of having rounding noise blown up to unit length. (3, 0,
    // 4, 0) has length 5 and gives (0.6, 0, 0.8, 0). A NaN length fails the test too and ends in
    // zero.
    if (mag > kEpsilon) return {v.x / mag, v.y / mag, v.z / mag, v.w / mag};
    return zero();
  }
  static float Magnitude(const Vector4& v) { return v.magnitude(); }
  static float SqrMagnitude(const Vector4& v) { return v.sqrMagnitude(); }
  static float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Includes the w difference, so two points at the same place with w 0 and w 1 are 1 apart.
  static float Distance(const Vector4& a, const Vector4& b) {
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude();
  }
  static Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static Vector4 Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static Vector4 Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  // t outside 0..1 stops at an end point; use LerpUnclamped to extrapolate.
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // From x 2 to x 10, t 0.25 gives 4 and t 1.5 gives 14, past b.
  static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
  }
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
  // Projection onto the line of b; a (nearly) zero b gives zero.
  static Vector4 Project(const Vector4& a, const Vector4& b);

  friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(const Vector4& a, float d) {
    return {a.x * d, a.y * d, a.z * d, a.w * d};
  }
  friend constexpr Vector4 operator*(float d, const Vector4& a) {
    return {a.x * d, a.y * d, a.z * d, a.w * d};
  }
  // d is not tested: under IEEE rules, dividing by zero gives infinities, or NaN for components
  // that are zero.
  friend constexpr Vector4 operator/(const Vector4& a, float d) {
    return {a.x / d, a.y / d, a.z / d, a.w / d};
  }
  Vector4& operator+=(const Vector4& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    w += b.w;
    return *this;
  }
  Vector4& operator-=(const Vector4& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    w -= b.w;
    return *this;
  }
  Vector4& operator*=(float d) {
    x *= d;
    y *= d;
    z *= d;
    w *= d;
    return *this;
  }
  Vector4& operator/=(float d) {
    x /= d;
    y /= d;
    z /= d;
    w /= d;
    return *this;
  }
  // Differing by 0.000005 on one axis gives 2.5e-11, below 1e-10, so the vectors count as equal.
  // The relation is not transitive: a may equal b and b equal c while a and c differ. Avoid it
  // where ordering or hashing needs strict equality.
  friend bool operator==(const Vector4& a, const Vector4& b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw < kEpsilon * kEpsilon;
  }
  // No tolerance: infinities of the same sign match, 0 matches -0, and NaN matches nothing, itself
  // included.
  bool Equals(const Vector4& other) const {
    return x == other.x && y == other.y && z == other.z && w == other.w;
  }
};

}  // namespace QuarnEngine
