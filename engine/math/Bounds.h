// Bounds: an axis-aligned 3D box by centre and extents (half the size), used for culling,
// overlap tests and ray picking.
#pragma once

#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

class Bounds {
 public:
  constexpr Bounds() = default;
  // size is the full edge lengths; extents become half of it.
  constexpr Bounds(const Vector3& center, const Vector3& size)
      : center_(center), extents_(size * 0.5f) {}

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& v) { center_ = v; }
  const Vector3& extents() const { return extents_; }
  void SetExtents(const Vector3& v) { extents_ = v; }
  Vector3 size() const { return extents_ * 2.0f; }
  void SetSize(const Vector3& v) { extents_ = v * 0.5f; }
  Vector3 min() const { return center_ - extents_; }
  // Moves the minimum corner and keeps the maximum one.
  void SetMin(const Vector3& v) { SetMinMax(v, max()); }
  Vector3 max() const { return center_ + extents_; }
  void SetMax(const Vector3& v) { SetMinMax(min(), v); }
  void SetMinMax(const Vector3& min, const Vector3& max) {
    extents_ = (max - min) * 0.5f;
    center_ = min + extents_;
  }

  // Grows the box to include point / the other box.
  void Encapsulate(const Vector3& point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
  }
  void Encapsulate(const Bounds& bounds) {
    Encapsulate(bounds.center_ - bounds.extents_);
    Encapsulate(bounds.center_ + bounds.extents_);
  }
  // Grows the size by amount on every axis (extents by half of it).
  void Expand(float amount) { extents_ += Vector3(amount, amount, amount) * 0.5f; }
  void Expand(const Vector3& amount) { extents_ += amount * 0.5f; }

  // Faces count as inside.
  bool Contains(const Vector3& point) const;
  // Touching boxes intersect.
  bool Intersects(const Bounds& bounds) const;
  // True when the ray meets the box at or ahead of its origin.
  bool IntersectRay(const Ray& ray) const {
    float distance;
    return IntersectRay(ray, distance);
  }
  // distance is how far along the ray the box is entered (0 when the origin is inside);
  // it is 0 when there is no hit.
  bool IntersectRay(const Ray& ray, float& distance) const;
  // The point of the box nearest to point (point itself when inside).
  Vector3 ClosestPoint(const Vector3& point) const;
  // Squared distance from point to the box (0 inside).
  float SqrDistance(const Vector3& point) const;

  // "Center: (x, y, z), Extents: (x, y, z)".
  std::string ToString() const;

  friend bool operator==(const Bounds& a, const Bounds& b) {
    return a.center_ == b.center_ && a.extents_ == b.extents_;
  }

 private:
  Vector3 center_;
  Vector3 extents_;
};

}  // namespace QuarnEngine
