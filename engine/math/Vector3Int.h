// Vector3Int: a 3D vector of ints (grid cells, tile coordinates); exact equality, hashable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/MathErrors.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

// Integer grid vector whose arithmetic works component by component and stays in int32_t until a
// length or a Vector3 is asked for. The compound operators, Set, Clamp and the member Scale change
// the object in place, while the static functions and binary operators return new values. Float
// vectors come back to cells through FloorToInt, CeilToInt or RoundToInt, so the caller picks the
// rounding. Equality is exact, and the std::hash specialization at the end mixes the same three
// components, which lets the type serve as a key in unordered containers.
struct Vector3Int {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3Int(int32_t x_, int32_t y_) : x(x_), y(y_), z(0) {}

  // Widening to a float vector is implicit; to Vector2Int it is explicit (z dropped).
  constexpr operator Vector3() const {
    // A float holds integers exactly only up to 2^24, so 16777217 becomes 16777216 here.
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  explicit constexpr operator Vector2Int() const { return {x, y}; }

  static constexpr Vector3Int zero() { return {0, 0, 0}; }
  static constexpr Vector3Int one() { return {1, 1, 1}; }
  static constexpr Vector3Int up() { return {0, 1, 0}; }
  static constexpr Vector3Int down() { return {0, -1, 0}; }
  static constexpr Vector3Int left() { return {-1, 0, 0}; }
  static constexpr Vector3Int right() { return {1, 0, 0}; }
  static constexpr Vector3Int forward() { return {0, 0, 1}; }
  static constexpr Vector3Int back() { return {0, 0, -1}; }

  int32_t& operator[](int index) {
    switch (index) {
      case 0:
        return x;
      case 1:
        return y;
      case 2:
        return z;
      default:
        // This call must not return, since no return statement follows it for an index outside
        // 0..2.
        Detail::ThrowIndexOutOfRange("Invalid Vector3Int index addressed!");
    }
  }
  // Reuses the switch above; the cast is sound because the reference is only read, and the caller
  // gets a copy.
  int32_t operator[](int index) const { return const_cast<Vector3Int&>(*this)[index]; }

  void Set(int32_t newX, int32_t newY, int32_t newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }
  // The sum is formed in int32_t, so it must stay below 2^31: a lone component may reach 46340,
  // but three equal ones only 26754.
  int32_t sqrMagnitude() const { return x * x + y * y + z * z; }
  // Same integer range as sqrMagnitude, because the conversion to float happens after the sum. (2,
  // 3, 6) gives 49, then 7.
  float magnitude() const { return Mathf::Sqrt(static_cast<float>(x * x + y * y + z * z)); }
  void Scale(const Vector3Int& scale) {
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
  }
  // Each axis has its own limits: (5, -2, 3) clamped between (0, 0, 0) and (4, 4, 4) becomes (4,
  // 0, 3).
  void Clamp(const Vector3Int& min, const Vector3Int& max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
    z = Mathf::Clamp(z, min.z, max.z);
  }

  // "(x, y, z)".
  std::string ToString() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
  }

  static float Distance(const Vector3Int& a, const Vector3Int& b) { return (a - b).magnitude(); }
  static Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  // Rounds toward negative infinity, so cells stay evenly sized across the origin: -0.5 lands in
  // cell -1, not 0.
  static Vector3Int FloorToInt(const Vector3& v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  static Vector3Int CeilToInt(const Vector3& v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
  }
  // Half to even per component, like Mathf::RoundToInt.
  static Vector3Int RoundToInt(const Vector3& v) {
    // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }

  friend constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3Int operator*(const Vector3Int& a, const Vector3Int& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  friend constexpr Vector3Int operator-(const Vector3Int& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3Int operator*(const Vector3Int& a, int32_t d) {
    return {a.x * d, a.y * d, a.z * d};
  }
  friend constexpr Vector3Int operator*(int32_t d, const Vector3Int& a) {
    return {a.x * d, a.y * d, a.z * d};
  }
  // Integer division, truncating toward zero.
  friend constexpr Vector3Int operator/(const Vector3Int& a, int32_t d) {
    // d must not be zero. -7 / 2 gives -3 here, whereas FloorToInt of -3.5 gives -4, so the two
    // are not interchangeable for negative cells.
    return {a.x / d, a.y / d, a.z / d};
  }
  Vector3Int& operator+=(const Vector3Int& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  Vector3Int& operator-=(const Vector3Int& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  Vector3Int& operator*=(int32_t d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
  }
  friend constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) = default;
};

// Defined here, not in the class, because the body needs Vector3Int to be complete; inline lets
// several source files include it.
inline Vector2Int::operator Vector3Int() const {
  return {x, y, 0};
}

}  // namespace QuarnEngine

template <>
struct std::hash<QuarnEngine::Vector3Int> {
  size_t operator()(const QuarnEngine::Vector3Int& v) const noexcept {
    size_t h = std::hash<int32_t>{}(v.x);
    // Multiplying before each xor makes the position of a component count, so permutations such as
    // (1, 2, 3) and (3, 2, 1) mix differently. size_t is unsigned, so overflow simply wraps.
    h = h * 1000003u ^ std::hash<int32_t>{}(v.y);
    return h * 1000003u ^ std::hash<int32_t>{}(v.z);
  }
};
