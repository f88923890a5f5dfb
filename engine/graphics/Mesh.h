// Mesh: vertex positions and triangle indices, the data a MeshCollider is built from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

// A data asset shared by reference (std::make_shared<Mesh>()). Triangles are index triples into
// vertices, wound clockwise when seen from the front. Colliders that use the mesh rebuild their
// shape at the next physics step after any change (see version()).
class Mesh : public Object {
 public:
  Mesh();
  explicit Mesh(std::string name);
  Mesh(const Mesh& other) = default;

  const std::vector<Vector3>& vertices() const noexcept { return vertices_; }
  // Replaces the vertices and recalculates the bounds. Fewer vertices than the triangles name
  // are refused with an error log (the mesh keeps its vertices).
  void SetVertices(std::vector<Vector3> vertices);
  const std::vector<int32_t>& triangles() const noexcept { return triangles_; }
  // Replaces the triangle list. The count must be a multiple of 3 and every index must name a
  // vertex; otherwise System::ArgumentException is thrown and the mesh keeps its triangles.
  void SetTriangles(std::vector<int32_t> triangles);
  int vertexCount() const noexcept { return static_cast<int>(vertices_.size()); }

  // Axis-aligned box of the vertices in the mesh's own space.
  const Bounds& bounds() const noexcept { return bounds_; }
  void RecalculateBounds();
  // Removes vertices and triangles.
  void Clear();

  // Increases on every change of vertices or triangles.
  uint32_t version() const noexcept { return version_; }

 protected:
  Ref<Object> CloneObject() const override;

 private:
  std::vector<Vector3> vertices_;
  std::vector<int32_t> triangles_;
  Bounds bounds_;
  uint32_t version_ = 1;
};

}  // namespace QuarnEngine
