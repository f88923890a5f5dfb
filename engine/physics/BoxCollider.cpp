// BoxCollider: its values and local shape.
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace QuarnEngine {

// Stores a box's centre and size, raises the shape version on each write, and describes the box by
// half its edge lengths.
void BoxCollider::SetCenter(const Vector3& value) {
  center_ = value;
  MarkShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
  size_ = Vector3(std::fabs(value.x), std::fabs(value.y), std::fabs(value.z));
  MarkShapeChanged();
}

void BoxCollider::DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const {
  desc.kind = PhysicsInternal::ShapeKind::Box;
  desc.center = center_;
  // Size (2, 4, 6) gives half extents (1, 2, 3).
  desc.halfExtents = size_ * 0.5f;
}

}  // namespace QuarnEngine
