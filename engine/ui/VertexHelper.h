// VertexHelper and UIVertex: the triangle mesh a UI graphic produces for drawing (positions in
// the graphic's local space, vertex colours, texture coordinates).
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine::UI {

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector2 uv0;
};

// Vertices plus triangles (three indices each, clockwise as seen from the front).
class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const noexcept { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const noexcept { return static_cast<int>(indices_.size()); }

  void AddVert(const Vector3& position, const Color32& color, const Vector2& uv0) {
    vertices_.push_back(UIVertex{position, color, uv0});
  }
  void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
  }
  // Four vertices in order bottom-left, top-left, top-right, bottom-right; two triangles.
  void AddUIVertexQuad(const UIVertex (&quad)[4]) {
    const int start = currentVertCount();
    for (const auto& v : quad) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
  }
  void PopulateUIVertex(UIVertex& vertex, int i) const {
    vertex = vertices_[static_cast<size_t>(i)];
  }
  void SetUIVertex(const UIVertex& vertex, int i) { vertices_[static_cast<size_t>(i)] = vertex; }

  // The triangles as a list of three vertices each (what mesh effects edit).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (int i : indices_) stream.push_back(vertices_[static_cast<size_t>(i)]);
  }
  // Replaces nothing: appends the triangles of a vertex stream (three vertices per triangle).
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    for (size_t i = 0; i + 2 < stream.size(); i += 3) {
      const int start = currentVertCount();
      AddVert(stream[i]);
      AddVert(stream[i + 1]);
      AddVert(stream[i + 2]);
      AddTriangle(start, start + 1, start + 2);
    }
  }

  const std::vector<UIVertex>& vertices() const noexcept { return vertices_; }
  const std::vector<int>& indices() const noexcept { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace QuarnEngine::UI
