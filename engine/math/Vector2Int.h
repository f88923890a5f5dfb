// Vector2Int: a 2D vector of ints (grid cells, pixel sizes); exact equality, hashable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/MathErrors.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

// Stores integer pairs and links them to the float and 3D vectors. Going to Vector2 needs no cast,
// while coming back means choosing FloorToInt, CeilToInt or RoundToInt. Vector3Int is only
// declared here, which is enough to declare the conversion to it without including its header.
// Equality and the std::hash specialisation read the same two fields, so equal vectors hash alike.
struct Vector3Int;

struct Vector2Int {
  int32_t x = 0;
  int32_t y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}

  // Widening to a float vector is implicit; to Vector3Int it is explicit (z = 0).
  constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  inline explicit operator Vector3Int() const;  // defined in Vector3Int.h

  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  static constexpr Vector2Int up() { return {0, 1}; }
  static constexpr Vector2Int down() { return {0, -1}; }
  static constexpr Vector2Int left() { return {-1, 0}; }
  static constexpr Vector2Int right() { return {1, 0}; }

  int32_t& operator[](int index) {
    if (index == 0) return x;
    if (index == 1) return y;
    Detail::ThrowIndexOutOfRange("Invalid Vector2Int index addressed!");
  }
  int32_t operator[](int index) const { return const_cast<Vector2Int&>(*this)[index]; }

  void Set(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
  }
  // The sum is formed in 32 bits and must fit: 32767 in both components gives 2147352578, which
  // does, but 32768 in both gives 2147483648, which does not.
  int32_t sqrMagnitude() const { return x * x + y * y; }
  // The cast comes after the integer sum, so the range limit of sqrMagnitude applies here and in
  // Distance too.
  float magnitude() const { return Mathf::Sqrt(static_cast<float>(x * x + y * y)); }
  void Scale(const Vector2Int& scale) {
    x *= scale.x;
    y *= scale.y;
  }
  // Clamps each component into [min, max] of the same component.
  void Clamp(const Vector2Int& min, const Vector2Int& max) {
    // For example, (12, -3) limited to (0, 0) and (10, 10) becomes (10, 0).
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
  }

  // "(x, y)".
  std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

  static float Distance(const Vector2Int& a, const Vector2Int& b) { return (a - b).magnitude(); }
  static Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  static Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) {
    return {a.x * b.x, a.y * b.y};
  }
  // Rounds down for negative values too: (-1.5, 1.5) gives (-2, 1), where a plain int cast would
  // give (-1, 1).
  static Vector2Int FloorToInt(const Vector2& v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)};
  }
  static Vector2Int CeilToInt(const Vector2& v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)};
  }
  // Half to even per component, like Mathf::RoundToInt.
  static Vector2Int RoundToInt(const Vector2& v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)};
  }

  friend constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) {
    return {a.x + b.x, a.y + b.y};
  }
  friend constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) {
    return {a.x - b.x, a.y - b.y};
  }
  friend constexpr Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) {
    return {a.x * b.x, a.y * b.y};
  }
  friend constexpr Vector2Int operator-(const Vector2Int& a) { return {-a.x, -a.y}; }
  // d is an int, so a fractional factor loses its fraction before multiplying; convert to Vector2
  // first to scale by 0.5.
  friend constexpr Vector2Int operator*(const Vector2Int& a, int32_t d) {
    return {a.x * d, a.y * d};
  }
  friend constexpr Vector2Int operator*(int32_t d, const Vector2Int& a) {
    return {a.x * d, a.y * d};
  }
  // Integer division, truncating toward zero.
  friend constexpr Vector2Int operator/(const Vector2Int& a, int32_t d) {
    // (-7, 7) / 2 gives (-3, 3), so cells on either side of zero are not grouped as FloorToInt
    // would group them. d must not be 0.
    return {a.x / d, a.y / d};
  }
  Vector2Int& operator+=(const Vector2Int& b) {
    x += b.x;
    y += b.y;
    return *this;
  }
  Vector2Int& operator-=(const Vector2Int& b) {
    x -= b.x;
    y -= b.y;
    return *this;
  }
  Vector2Int& operator*=(int32_t d) {
    x *= d;
    y *= d;
    return *this;
  }
  friend constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) = default;
};

}  // namespace QuarnEngine

// Lets Vector2Int be a key in unordered containers without a custom hasher. It stands outside
// QuarnEngine because a specialisation must be declared in a namespace that encloses std::hash.
template <>
struct std::hash<QuarnEngine::Vector2Int> {
  size_t operator()(const QuarnEngine::Vector2Int& v) const noexcept {
    // Packs x into the high 32 bits and y into the low 32. Casting y to unsigned first stops a
    // negative y from sign-extending over x: (1, -1) packs to 0x00000001FFFFFFFF.
    return std::hash<int64_t>{}((static_cast<int64_t>(v.x) << 32) ^ static_cast<uint32_t>(v.y));
  }
};
