// Vector2: a 2D vector of floats (positions, directions, UI coordinates) with the engine's
// tolerant equality (squared distance below 1e-10) and its interpolation helpers.
#pragma once

#include <string>

#include "engine/math/MathErrors.h"
#include "engine/math/Mathf.h"

namespace QuarnEngine {

// Keeps two floats and does its arithmetic component by component, so multiplying two vectors
// scales them and Dot is the separate scalar product. Length-based work builds on sqrMagnitude:
// magnitude takes its root, Normalize divides by that, and normalized does the same on a copy. The
// interpolation pair shares one formula, with Lerp limiting t before it calls LerpUnclamped.
// SignedAngle likewise takes its size from Angle and adds only the sign.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  // Serves as a length limit in Normalize and, squared, as the limit on squared distance in
  // operator==.
  static constexpr float kEpsilon = 0.00001f;
  // Angle compares this with the product of the two lengths and returns 0 below it, before
  // dividing by that product.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }
  static constexpr Vector2 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
  static constexpr Vector2 negativeInfinity() {
    return {Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  }

  // 0 is x, 1 is y; anything else throws System::IndexOutOfRangeException.
  float& operator[](int index) {
    if (index == 0) return x;
    if (index == 1) return y;
    // No return follows this call, so it must throw rather than come back.
    Detail::ThrowIndexOutOfRange("Invalid Vector2 index!");
  }
  // Casts const away to reuse the index check above; the component is only read and is returned by
  // value.
  float operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

  void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; a vector shorter than 1e-5 gives zero.
  Vector2 normalized() const {
    Vector2 v = *this;
    v.Normalize();
    return v;
  }
  void Normalize() {
    float mag = magnitude();
    // The comparison is also false for a NaN length, so a vector with a NaN component becomes
    // zero.
    if (mag > kEpsilon) {
      x /= mag;
      y /= mag;
    } else {
      x = 0.0f;
      y = 0.0f;
    }
  }
  void Scale(const Vector2& scale) {
    x *= scale.x;
    y *= scale.y;
  }

  // "(x.xx, y.yy)" with two decimals.
  std::string ToString() const;

  static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) {
    return Vector2(a.x - b.x, a.y - b.y).magnitude();
  }
  static float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
  static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // A t outside [0, 1] extrapolates: from x = 2 to x = 6, t = 1.5 gives 8.
  static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Moves at most maxDistanceDelta towards target, never past it.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // Scales a longer vector down to maxLength along its own direction and returns a shorter one
  // unchanged.
  static Vector2 ClampMagnitude(const Vector2& vector, float maxLength);
  // inNormal must be unit length, as it is not normalised here. For (1, -1) and normal (0, 1) the
  // factor is 2 and the result is (1, 1).
  static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
  }
  // The vector turned 90 degrees counter-clockwise.
  static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  static float Angle(const Vector2& from, const Vector2& to);
  // Angle in degrees, positive counter-clockwise from `from` to `to`.
  static float SignedAngle(const Vector2& from, const Vector2& to) {
    // The sign comes from the 2D cross product: from (1, 0) to (0, 1) it is 1 * 1 - 0 * 0 = 1, so
    // the angle is +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
  }
  static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);
  // Takes the time step from Mathf::FrameDeltaTime(); pass deltaTime to the other overload when
  // stepping at another rate.
  static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed = Mathf::Infinity) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed,
                      Mathf::FrameDeltaTime());
  }

  friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
  }
  friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
  }
  friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) {
    return {a.x * b.x, a.y * b.y};
  }
  // A zero component in b gives infinity or NaN in that component rather than an exception.
  friend constexpr Vector2 operator/(const Vector2& a, const Vector2& b) {
    return {a.x / b.x, a.y / b.y};
  }
  friend constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
  Vector2& operator+=(const Vector2& b) {
    x += b.x;
    y += b.y;
    return *this;
  }
  Vector2& operator-=(const Vector2& b) {
    x -= b.x;
    y -= b.y;
    return *this;
  }
  Vector2& operator*=(const Vector2& b) {
    x *= b.x;
    y *= b.y;
    return *this;
  }
  Vector2& operator/=(const Vector2& b) {
    x /= b.x;
    y /= b.y;
    return *this;
  }
  // d is taken by value, so v *= v.x scales both components by the old x. A reference would see x
  // change before y is scaled.
  Vector2& operator*=(float d) {
    x *= d;
    y *= d;
    return *this;
  }
  Vector2& operator/=(float d) {
    x /= d;
    y /= d;
    return *this;
  }
  // Tolerant: equal when the squared distance is below kEpsilon squared.
  friend bool operator==(const Vector2& a, const Vector2& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    // This equality is not transitive: points at x = 0, 0.000008 and 0.000016 match their
    // neighbours, but the outer two differ. Infinite components subtract to NaN, so
    // positiveInfinity() does not equal itself here; Equals compares it as expected.
    return dx * dx + dy * dy < kEpsilon * kEpsilon;
  }
  // Exact component comparison (the tolerant == is for game logic; this is for containers/tests).
  bool Equals(const Vector2& other) const { return x == other.x && y == other.y; }
};

}  // namespace QuarnEngine
