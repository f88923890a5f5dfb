// SphereCollider: its values and local shape.
#include "engine/physics/SphereCollider.h"

namespace QuarnEngine {

// Stores a sphere's centre and radius and copies them unscaled into a shape description; both
// setters mark the shape changed, and a negative or NaN radius becomes 0.
void SphereCollider::SetCenter(const Vector3& value) {
  center_ = value;
  MarkShapeChanged();
}

void SphereCollider::SetRadius(float value) {
  radius_ = value >= 0.0f ? value : 0.0f;
  MarkShapeChanged();
}

void SphereCollider::DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const {
  desc.kind = PhysicsInternal::ShapeKind::Sphere;
  desc.center = center_;
  desc.radius = radius_;
}

}  // namespace QuarnEngine
