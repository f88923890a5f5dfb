// MeshCollider: its values and local shape.
#include "engine/physics/MeshCollider.h"

namespace QuarnEngine {

void MeshCollider::SetSharedMesh(Ref<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  MarkShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
  if (value == convex_) return;
  convex_ = value;
  MarkShapeChanged();
}

void MeshCollider::DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const {
  // The mesh is named even while it is empty, so that filling it later is noticed.
  desc.mesh = sharedMesh_.Get();
  if (!sharedMesh_ || sharedMesh_->vertices().empty()) {
    desc.kind = PhysicsInternal::ShapeKind::Empty;
    return;
  }
  desc.kind =
      convex_ ? PhysicsInternal::ShapeKind::ConvexMesh : PhysicsInternal::ShapeKind::ConcaveMesh;
}

}  // namespace QuarnEngine
