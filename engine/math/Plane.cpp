// Plane: ray intersection and text form.
#include "engine/math/Plane.h"

#include <cstdio>

namespace QuarnEngine {

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float vdot = Vector3::Dot(ray.direction(), normal_);
  float ndot = -Vector3::Dot(ray.origin(), normal_) - distance_;
  if (Mathf::Approximately(vdot, 0.0f)) {
    enter = 0.0f;  // parallel: never meets the plane
    return false;
  }
  enter = ndot / vdot;
  return enter > 0.0f;
}

std::string Plane::ToString() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", distance_);
  return "(normal:" + normal_.ToString() + ", distance:" + buffer + ")";
}

}  // namespace QuarnEngine
