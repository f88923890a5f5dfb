// MeshCollider: a collider shaped by a Mesh, either as its convex hull or as its triangles.
#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/physics/Collider.h"

namespace QuarnEngine {

// Concave (triangle) mesh colliders suit static and kinematic geometry; on a dynamic body the
// scene uses the convex hull instead and logs a warning once. A mesh without triangles (or
// without a mesh) has no shape. Vertices scale per axis with the lossy scale.
class MeshCollider final : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(const MeshCollider& other) = default;

  const Ref<Mesh>& sharedMesh() const noexcept { return sharedMesh_; }
  void SetSharedMesh(Ref<Mesh> mesh);
  bool convex() const noexcept { return convex_; }
  void SetConvex(bool value);

 protected:
  void DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const override;

 private:
  Ref<Mesh> sharedMesh_;
  bool convex_ = false;
};

}  // namespace QuarnEngine
