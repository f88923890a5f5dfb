// PolygonCollider2D: a simple polygon (convex or not) given by its points.
#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace QuarnEngine {

// Points are local, in order (either winding). Concave polygons are split into convex pieces;
// fewer than three distinct points give no shape.
class PolygonCollider2D final : public Collider2D {
 public:
  PolygonCollider2D();
  PolygonCollider2D(const PolygonCollider2D& other) = default;

  const std::vector<Vector2>& points() const noexcept { return points_; }
  void SetPoints(std::vector<Vector2> points);

  void BuildWorldShape(Physics2DInternal::ShapeSet2D& out) const override;

 private:
  std::vector<Vector2> points_;
};

}  // namespace QuarnEngine
