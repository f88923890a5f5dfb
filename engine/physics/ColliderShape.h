// ColliderShape: the description of a 3D collider's shape in world units, shared by the
// collider classes (bounds, closest point) and the physics scene (engine-side shapes).
#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {
class Mesh;

namespace PhysicsInternal {

enum class ShapeKind { Empty, Sphere, Box, Capsule, ConvexMesh, ConcaveMesh };

// A collider's shape after the transform's lossy scale was applied, posed at `center` with
// `rotation` (world). Mesh shapes are posed at the transform's origin and keep a pointer to the
// mesh (valid while the collider holds it) with the per-axis scale to apply to its vertices.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Empty;
  Vector3 center;  // world position of the shape's centre
  Quaternion rotation = Quaternion::identity();
  float radius = 0.0f;         // sphere, capsule
  float height = 0.0f;         // capsule: total height including the caps
  int direction = 1;           // capsule axis: 0 x, 1 y, 2 z
  Vector3 halfExtents;         // box
  const Mesh* mesh = nullptr;  // mesh shapes
  Vector3 meshScale = Vector3::one();
};

}  // namespace PhysicsInternal
}  // namespace QuarnEngine
