// CapsuleCollider: a capsule (cylinder with hemispherical caps) along a local axis.
#pragma once

#include "engine/physics/Collider.h"

namespace QuarnEngine {

// `height` is the total length including both caps (never less than 2·radius in effect);
// `direction` picks the local axis: 0 x, 1 y (default), 2 z. The radius scales with the larger
// of the two other axes' scale, the height with the axis' own scale.
class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(const CapsuleCollider& other) = default;

  const Vector3& center() const noexcept { return center_; }
  void SetCenter(const Vector3& value);
  float radius() const noexcept { return radius_; }
  void SetRadius(float value);
  float height() const noexcept { return height_; }
  void SetHeight(float value);
  int direction() const noexcept { return direction_; }
  // Values other than 0, 1, 2 are kept (for readers of the field) and shaped as axis y.
  void SetDirection(int value);

 protected:
  void DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace QuarnEngine
