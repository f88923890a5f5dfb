// EdgeCollider2D: an open polyline of segments (no inside).
#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace QuarnEngine {

// At least two points; fewer (or points closer than 0.005 to their neighbour) are dropped.
// Edges do not touch other edges.
class EdgeCollider2D final : public Collider2D {
 public:
  EdgeCollider2D();
  EdgeCollider2D(const EdgeCollider2D& other) = default;

  const std::vector<Vector2>& points() const noexcept { return points_; }
  void SetPoints(std::vector<Vector2> points);
  int pointCount() const noexcept { return static_cast<int>(points_.size()); }
  int edgeCount() const noexcept {
    return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1;
  }

  void BuildWorldShape(Physics2DInternal::ShapeSet2D& out) const override;

 private:
  std::vector<Vector2> points_;
};

}  // namespace QuarnEngine
