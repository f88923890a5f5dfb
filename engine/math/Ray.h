// Ray and Ray2D: an origin and a unit direction (normalised on construction and on set).
#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

// Pairs an origin with a direction, in 3D and 2D, so that a distance along the line maps to a
// point. Because the direction has length 1, that distance is in the same units as the origin. A
// direction shorter than 1e-5 is stored as zero instead.
class Ray {
 public:
  // Leaves the direction at zero, so GetPoint stays at the origin until SetDirection is called.
  constexpr Ray() = default;
  Ray(const Vector3& origin, const Vector3& direction)
      : origin_(origin), direction_(direction.normalized()) {}

  const Vector3& origin() const { return origin_; }
  void SetOrigin(const Vector3& v) { origin_ = v; }
  const Vector3& direction() const { return direction_; }
  void SetDirection(const Vector3& v) { direction_ = v.normalized(); }

  // Origin (1, 0, 0) with a direction set from (0, 0, 5) gives (1, 0, 2) at distance 2.
  Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

  // "Origin: (x, y, z), Dir: (x, y, z)".
  std::string ToString() const;

 private:
  Vector3 origin_;
  Vector3 direction_;
};

class Ray2D {
 public:
  constexpr Ray2D() = default;
  Ray2D(const Vector2& origin, const Vector2& direction)
      : origin_(origin), direction_(direction.normalized()) {}

  const Vector2& origin() const { return origin_; }
  void SetOrigin(const Vector2& v) { origin_ = v; }
  const Vector2& direction() const { return direction_; }
  void SetDirection(const Vector2& v) { direction_ = v.normalized(); }

  Vector2 GetPoint(float distance) const { return origin_ + direction_ * distance; }

  std::string ToString() const;

 private:
  Vector2 origin_;
  Vector2 direction_;
};

}  // namespace QuarnEngine
