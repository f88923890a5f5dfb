// Bounds: containment, overlap, ray and distance queries.
#include "engine/math/Bounds.h"

#include <cmath>
#include <utility>

namespace QuarnEngine {

// Answers box queries from the min and max corners, one axis at a time. Faces count as inside, so
// touching boxes intersect, and distance is measured to the clamped closest point.
bool Bounds::Contains(const Vector3& point) const {
  Vector3 lo = min(), hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
         point.z >= lo.z && point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& bounds) const {
  Vector3 lo = min(), hi = max(), otherLo = bounds.min(), otherHi = bounds.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
         lo.z <= otherHi.z && hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  distance = 0.0f;
  const Vector3 lo = min(), hi = max();
  const Vector3& origin = ray.origin();
  const Vector3& direction = ray.direction();
  float tMin = -Mathf::Infinity, tMax = Mathf::Infinity;
  for (int axis = 0; axis < 3; ++axis) {
    float o = origin[axis], d = direction[axis];
    // Dividing by a direction this small would be useless, so the ray counts as parallel and the
    // axis sets no limit if the origin lies between its faces.
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[axis] || o > hi[axis]) return false;  // parallel to this slab and outside it
      continue;
    }
    // Entry and exit along this axis. For faces at 2 and 4, origin 5 and direction -1 give 3 and
    // 1, swapped to enter at 1.
    float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tMin = Mathf::Max(tMin, t1);
    tMax = Mathf::Min(tMax, t2);
    // The ray leaves one slab before entering another.
    if (tMin > tMax) return false;
  }
  if (tMax < 0.0f) return false;  // the box is behind the ray
  // A negative entry means the origin is inside the box, so the distance is 0.
  distance = Mathf::Max(tMin, 0.0f);
  return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
  Vector3 lo = min(), hi = max();
  return {Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y),
          Mathf::Clamp(point.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(const Vector3& point) const {
  // Zero for points inside, since clamping leaves them unchanged.
  return (ClosestPoint(point) - point).sqrMagnitude();
}

std::string Bounds::ToString() const {
  return "Center: " + center_.ToString() + ", Extents: " + extents_.ToString();
}

}  // namespace QuarnEngine
