// Shape2D: a 2D collider's shape in world units as a set of simple pieces (circles, convex
// polygons, chains), shared by the collider classes and the 2D physics scene.
#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace QuarnEngine::Physics2DInternal {

struct ShapePiece2D {
  enum class Kind { Circle, Polygon, Chain } kind = Kind::Circle;
  Vector2 center;               // circle
  float radius = 0.0f;          // circle
  std::vector<Vector2> points;  // polygon (any simple polygon; split by the scene) or chain
};

// All pieces of one collider. `depth` is the transform's z (for depth filters).
struct ShapeSet2D {
  std::vector<ShapePiece2D> pieces;
  float depth = 0.0f;
};

}  // namespace QuarnEngine::Physics2DInternal
