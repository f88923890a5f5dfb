// BoxCollider2D: a rectangle around the offset.
#pragma once

#include "engine/physics2d/Collider2D.h"

namespace QuarnEngine {

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() = default;
  BoxCollider2D(const BoxCollider2D& other) = default;

  // Full size in local units; negative components are taken as their absolute value.
  const Vector2& size() const noexcept { return size_; }
  void SetSize(const Vector2& value);

  void BuildWorldShape(Physics2DInternal::ShapeSet2D& out) const override;
  bool BuildWorldBox(Vector2& min, Vector2& max) const override;

 private:
  Vector2 size_ = Vector2::one();
};

}  // namespace QuarnEngine
