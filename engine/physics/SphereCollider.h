// SphereCollider: a sphere around a local centre.
#pragma once

#include "engine/physics/Collider.h"

namespace QuarnEngine {

// The radius scales with the largest absolute axis of the transform's lossy scale.
class SphereCollider final : public Collider {
 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider& other) = default;

  const Vector3& center() const noexcept { return center_; }
  void SetCenter(const Vector3& value);
  float radius() const noexcept { return radius_; }
  // Negative values are taken as 0.
  void SetRadius(float value);

 protected:
  void DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace QuarnEngine
