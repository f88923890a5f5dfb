// CircleCollider2D: a circle around the offset.
#pragma once

#include "engine/physics2d/Collider2D.h"

namespace QuarnEngine {

// The radius scales with the larger of |scale x| and |scale y|.
class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() = default;
  CircleCollider2D(const CircleCollider2D& other) = default;

  float radius() const noexcept { return radius_; }
  void SetRadius(float value);

  void BuildWorldShape(Physics2DInternal::ShapeSet2D& out) const override;
  bool BuildWorldBox(Vector2& min, Vector2& max) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace QuarnEngine
