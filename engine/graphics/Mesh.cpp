// Mesh: vertex and triangle storage with bounds.
#include "engine/graphics/Mesh.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

// Keeps a mesh's vertices, normals, coordinates, triangle lists and bounds in step. subMeshes_
// holds one index list per slot, and triangles_ holds the same indices joined in slot order, so
// the two are rebuilt together. Vertices go in before the triangles that index them, while SetData
// takes the whole set at once. Changes raise version_, which lets users of the mesh notice them.
Mesh::Mesh() = default;
Mesh::Mesh(std::string name) : Object(std::move(name)) {}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  // The upper bound is enough here: CheckTriangles has already refused negative indices. With a
  // highest index of 7, 8 vertices are accepted and 7 are refused.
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

namespace {

// Runs before the caller stores anything, so a throw leaves the mesh as it was. An empty list
// passes; with 4 vertices the valid indices are 0 to 3.
void CheckTriangles(const std::vector<int32_t>& triangles, size_t vertexCount) {
  if (triangles.size() % 3 != 0) {
    throw System::ArgumentException("Mesh.SetTriangles: the index count must be a multiple of 3.",
                                    "triangles");
  }
  for (int32_t index : triangles) {
    if (index < 0 || index >= static_cast<int32_t>(vertexCount)) {
      throw System::ArgumentException(
          "Mesh.SetTriangles: an index names no vertex; set the vertices before the triangles.",
          "triangles");
    }
  }
}

}  // namespace

void Mesh::SetTriangles(std::vector<int32_t> triangles) {
  CheckTriangles(triangles, vertices_.size());
  // Collapses the mesh to one sub-mesh. The copy must come before the move below, which empties
  // the argument.
  subMeshes_.assign(1, triangles);
  triangles_ = std::move(triangles);
  ++version_;
}

void Mesh::SetTriangles(std::vector<int32_t> triangles, int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount())
    throw System::IndexOutOfRangeException("Mesh.SetTriangles: the sub-mesh " +
                                           std::to_string(subMesh) + " does not exist.");
  CheckTriangles(triangles, vertices_.size());
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
  // Rebuilds the joined list from every slot, since a new length shifts the lists behind it: after
  // lists of 6 and 3 indices, a third starts at 9.
  triangles_.clear();
  for (const auto& list : subMeshes_) triangles_.insert(triangles_.end(), list.begin(), list.end());
  ++version_;
}

const std::vector<int32_t>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount())
    throw System::IndexOutOfRangeException("Mesh.GetTriangles: the sub-mesh " +
                                           std::to_string(subMesh) + " does not exist.");
  // The reference points into subMeshes_, so don't hold it across a call that replaces or resizes
  // the lists.
  return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::SetSubMeshCount(int count) {
  // Zero and negative counts become 1 before the cast, which would turn -1 into a huge size.
  subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
  triangles_.clear();
  for (const auto& list : subMeshes_) triangles_.insert(triangles_.end(), list.begin(), list.end());
  ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  // An empty vector passes at any vertex count and removes the normals.
  if (!normals.empty() && normals.size() != vertices_.size()) {
    Debug::LogError("Mesh.normals must have one normal per vertex (" +
                    std::to_string(vertices_.size()) + "); the normals were not changed.");
    return;
  }
  normals_ = std::move(normals);
  ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
  if (!uv.empty() && uv.size() != vertices_.size()) {
    Debug::LogError("Mesh.uv must have one coordinate per vertex (" +
                    std::to_string(vertices_.size()) + "); the coordinates were not changed.");
    return;
  }
  uv_ = std::move(uv);
  ++version_;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(vertices_.size(), Vector3::zero());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const auto a = static_cast<size_t>(triangles_[i]);
    const auto b = static_cast<size_t>(triangles_[i + 1]);
    const auto c = static_cast<size_t>(triangles_[i + 2]);
    // Clockwise from the front: this cross product points out of the front face.
    const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // n is added at full length, twice the triangle's area, so large triangles weigh more in the
    // shared corners.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) n = n.normalized();
  normals_ = std::move(normals);
  ++version_;
}

void Mesh::SetData(MeshData data) {
  if (!data.normals.empty() && data.normals.size() != data.vertices.size())
    throw System::ArgumentException("Mesh.SetData: one normal per vertex is needed.", "data");
  if (!data.uv.empty() && data.uv.size() != data.vertices.size())
    throw System::ArgumentException("Mesh.SetData: one texture coordinate per vertex is needed.",
                                    "data");
  // Keeps the rule that a mesh has at least one sub-mesh.
  if (data.subMeshes.empty()) data.subMeshes.emplace_back();
  for (const auto& list : data.subMeshes) CheckTriangles(list, data.vertices.size());
  // Members are touched only from here on, after the last check that can refuse the data.
  vertices_ = std::move(data.vertices);
  normals_ = std::move(data.normals);
  uv_ = std::move(data.uv);
  subMeshes_ = std::move(data.subMeshes);
  triangles_.clear();
  for (const auto& list : subMeshes_) triangles_.insert(triangles_.end(), list.begin(), list.end());
  RecalculateBounds();
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting at a vertex rather than zero keeps the origin out of the box: x values 2 and 5 give 2
  // to 5, not 0 to 5.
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
  subMeshes_.assign(1, {});
  normals_.clear();
  uv_.clear();
  bounds_ = Bounds();
  // The version goes on rising instead of restarting, so a stored older number doesn't match
  // again.
  ++version_;
}

Ref<Object> Mesh::CloneObject() const {
  return Ref<Object>(std::make_shared<Mesh>(*this));
}

}  // namespace QuarnEngine
