// CapsuleCollider2D: a stadium (rectangle with round ends) around the offset.
#pragma once

#include "engine/physics2d/Collider2D.h"

namespace QuarnEngine {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

// `size` is the full width and height; the ends are round along `direction`. When the length
// along the direction does not exceed the width across it, the capsule is a circle whose
// diameter is that length (the shape never leaves its size).
class CapsuleCollider2D final : public Collider2D {
 public:
  CapsuleCollider2D() = default;
  CapsuleCollider2D(const CapsuleCollider2D& other) = default;

  const Vector2& size() const noexcept { return size_; }
  void SetSize(const Vector2& value);
  CapsuleDirection2D direction() const noexcept { return direction_; }
  void SetDirection(CapsuleDirection2D value);

  void BuildWorldShape(Physics2DInternal::ShapeSet2D& out) const override;
  bool BuildWorldBox(Vector2& min, Vector2& max) const override;

  // The pieces of a capsule of `size` and `direction` centred at the origin, in local units:
  // two circles and the rectangle between them (or one circle). Shared with the casts.
  static void LocalPieces(const Vector2& size, CapsuleDirection2D direction, Vector2& capA,
                          Vector2& capB, float& radius);

 private:
  // The two cap centres and the radius in world units.
  void WorldPieces(const Transform& tr, Vector2& wa, Vector2& wb, float& rw) const;

  Vector2 size_{0.5f, 1.0f};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace QuarnEngine
