// CapsuleCollider: its values and local shape.
#include "engine/physics/CapsuleCollider.h"

namespace QuarnEngine {

// Keeps a capsule's radius and height at zero or above, but settles how the values fit together
// only when the shape is described, so the setters work in any order.
void CapsuleCollider::SetCenter(const Vector3& value) {
  center_ = value;
  MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
  radius_ = value >= 0.0f ? value : 0.0f;
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
  height_ = value >= 0.0f ? value : 0.0f;
  MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
  direction_ = value;
  MarkShapeChanged();
}

void CapsuleCollider::DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const {
  desc.kind = PhysicsInternal::ShapeKind::Capsule;
  desc.center = center_;
  desc.radius = radius_;
  // Radius 1 with height 1.5 gives height 2, a plain sphere.
  desc.height = height_ > 2.0f * radius_ ? height_ : 2.0f * radius_;
  desc.direction = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
}

}  // namespace QuarnEngine
