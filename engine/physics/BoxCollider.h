// BoxCollider: an oriented box around a local centre.
#pragma once

#include "engine/physics/Collider.h"

namespace QuarnEngine {

// The size scales per axis with the transform's lossy scale.
class BoxCollider final : public Collider {
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider& other) = default;

  const Vector3& center() const noexcept { return center_; }
  void SetCenter(const Vector3& value);
  // Full edge lengths in local units; negative components are taken as their absolute value.
  const Vector3& size() const noexcept { return size_; }
  void SetSize(const Vector3& value);

 protected:
  void DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace QuarnEngine
