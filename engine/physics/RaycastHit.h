// RaycastHit: what a 3D ray or shape cast hit.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

class Collider;
class Rigidbody;
class Transform;

// Filled by Physics::Raycast and the casts. A default hit has no collider.
class RaycastHit {
 public:
  RaycastHit() = default;
  RaycastHit(Ref<Collider> collider, const Vector3& point, const Vector3& normal, float distance,
             int triangleIndex = -1)
      : collider_(std::move(collider)),
        point_(point),
        normal_(normal),
        distance_(distance),
        triangleIndex_(triangleIndex) {}

  const Ref<Collider>& collider() const noexcept { return collider_; }
  // The hit collider's body (null for a static collider).
  Ref<Rigidbody> rigidbody() const;
  // The hit body's transform, else the hit collider's.
  Ref<Transform> transform() const;
  // World point of impact (for a cast shape: the point where it touches the collider).
  const Vector3& point() const noexcept { return point_; }
  // Surface normal at the point, facing the ray.
  const Vector3& normal() const noexcept { return normal_; }
  // Distance travelled along the ray from its origin.
  float distance() const noexcept { return distance_; }
  // Index of the hit triangle for concave mesh colliders, else -1.
  int triangleIndex() const noexcept { return triangleIndex_; }

 private:
  Ref<Collider> collider_;
  Vector3 point_;
  Vector3 normal_;
  float distance_ = 0.0f;
  int triangleIndex_ = -1;
};

}  // namespace QuarnEngine
