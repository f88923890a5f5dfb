// Mesh: vertex positions, normals, texture coordinates and triangle lists (sub-meshes, one per
// material slot), what mesh renderers draw and mesh colliders are built from; the generated
// primitives (cube, sphere, capsule, cylinder, plane, quad).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

// A mesh's contents as plain data (file readers fill it on worker threads).
struct MeshData {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // empty or one per vertex
  std::vector<Vector2> uv;       // empty or one per vertex
  std::vector<std::vector<int32_t>> subMeshes;
};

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

  // Per-vertex normals and texture coordinates: empty, or exactly one per vertex (another count
  // is refused with an error log).
  const std::vector<Vector3>& normals() const noexcept { return normals_; }
  void SetNormals(std::vector<Vector3> normals);
  const std::vector<Vector2>& uv() const noexcept { return uv_; }
  void SetUVs(std::vector<Vector2> uv);
  // Unit normals from the triangles (area-weighted per vertex).
  void RecalculateNormals();

  // Sub-meshes: triangle lists drawn with one material slot each; triangles() is all of them
  // in order. A new mesh has one (empty) sub-mesh.
  int subMeshCount() const noexcept { return static_cast<int>(subMeshes_.size()); }
  // Fewer drops the last lists; more adds empty ones (at least one is kept).
  void SetSubMeshCount(int count);
  // The list of one sub-mesh; an index out of range throws System::IndexOutOfRangeException.
  const std::vector<int32_t>& GetTriangles(int subMesh) const;
  // As SetTriangles, for one sub-mesh.
  void SetTriangles(std::vector<int32_t> triangles, int subMesh);
  // Replaces everything (checked as the setters check); throws System::ArgumentException for
  // inconsistent data and keeps the mesh as it was.
  void SetData(MeshData data);

  // A new mesh of the engine's primitive shapes (unit size, centred at the origin; the plane is
  // 10 x 10 facing up, the quad 1 x 1 facing -z, capsule and cylinder 2 high with radius 0.5).
  static Ref<Mesh> CreatePrimitive(PrimitiveType type);
  // "Cube" -> PrimitiveType::Cube; false for another name.
  static bool PrimitiveFromName(std::string_view name, PrimitiveType& type);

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
  std::vector<int32_t> triangles_;  // all sub-meshes, in order
  std::vector<std::vector<int32_t>> subMeshes_{{}};
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  Bounds bounds_;
  uint32_t version_ = 1;
};

}  // namespace QuarnEngine
