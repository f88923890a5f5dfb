// RaycastHit2D: what a 2D ray or shape cast hit.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

class Collider2D;
class Rigidbody2D;
class Transform;

// A default hit has no collider and converts to false.
class RaycastHit2D {
 public:
  RaycastHit2D() = default;
  RaycastHit2D(Ref<Collider2D> collider, const Vector2& point, const Vector2& normal,
               float distance, float fraction, const Vector2& centroid)
      : collider_(std::move(collider)),
        point_(point),
        normal_(normal),
        centroid_(centroid),
        distance_(distance),
        fraction_(fraction) {}

  explicit operator bool() const noexcept { return static_cast<bool>(collider_); }
  const Ref<Collider2D>& collider() const noexcept { return collider_; }
  Ref<Rigidbody2D> rigidbody() const;
  // The hit body's transform, else the hit collider's.
  Ref<Transform> transform() const;
  // Point of impact on the collider's surface (a cast starting inside: the origin).
  const Vector2& point() const noexcept { return point_; }
  // Surface normal at the point, facing the caster (a cast starting inside: −direction).
  const Vector2& normal() const noexcept { return normal_; }
  // Where the cast shape's centre is at the moment of impact.
  const Vector2& centroid() const noexcept { return centroid_; }
  float distance() const noexcept { return distance_; }
  // distance / the cast's length (0 for an unlimited cast that starts inside).
  float fraction() const noexcept { return fraction_; }

 private:
  Ref<Collider2D> collider_;
  Vector2 point_;
  Vector2 normal_;
  Vector2 centroid_;
  float distance_ = 0.0f;
  float fraction_ = 0.0f;
};

}  // namespace QuarnEngine
