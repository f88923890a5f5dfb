// Mesh: vertex and triangle storage with bounds.
#include "engine/graphics/Mesh.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

Mesh::Mesh() = default;
Mesh::Mesh(std::string name) : Object(std::move(name)) {}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  for (int32_t index : triangles_) {
    if (index >= static_cast<int32_t>(vertices.size())) {
      Debug::LogError(
          "Mesh.vertices is too small: the triangles name more vertices than supplied. Set the "
          "triangles first (or Clear the mesh); the vertices were not changed.");
      return;
    }
  }
  vertices_ = std::move(vertices);
  RecalculateBounds();
  ++version_;
}

void Mesh::SetTriangles(std::vector<int32_t> triangles) {
  if (triangles.size() % 3 != 0) {
    throw System::ArgumentException("Mesh.SetTriangles: the index count must be a multiple of 3.",
                                    "triangles");
  }
  for (int32_t index : triangles) {
    if (index < 0 || index >= static_cast<int32_t>(vertices_.size())) {
      throw System::ArgumentException(
          "Mesh.SetTriangles: an index names no vertex; set the vertices before the triangles.",
          "triangles");
    }
  }
  triangles_ = std::move(triangles);
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 mn = vertices_.front(), mx = vertices_.front();
  for (const Vector3& v : vertices_) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  bounds_ = Bounds();
  ++version_;
}

Ref<Object> Mesh::CloneObject() const {
  return Ref<Object>(std::make_shared<Mesh>(*this));
}

}  // namespace QuarnEngine
