// Collider2D: base of the 2D collider components (box, circle, capsule, polygon, edge): offset,
// enabled and trigger flags, material, attached body, bounds, closest point and contacts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"

namespace QuarnEngine {

class Rigidbody2D;

namespace Physics2DInternal {
struct ColliderRecord2D;
class Physics2DScene;
struct ShapeSet2D;
}  // namespace Physics2DInternal

// A 2D collider takes part while enabled and active. It belongs to the nearest Rigidbody2D on
// its object or an ancestor; without one it is static. Trigger colliders report overlaps
// (OnTriggerEnter2D/Stay2D/Exit2D) instead of blocking. Shape values, flags, material edits and
// transform moves take effect at the next physics step or query. Main thread only.
class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool enabled() const noexcept { return enabled_; }
  // Disabling ends the collider's contacts and triggers with exit messages at the next step.
  void SetEnabled(bool value);
  bool isTrigger() const noexcept { return isTrigger_; }
  void SetIsTrigger(bool value);
  // Whether an effector (one-way platform and similar) uses this collider; stored for readers.
  bool usedByEffector() const noexcept { return usedByEffector_; }
  void SetUsedByEffector(bool value) { usedByEffector_ = value; }
  // Local offset of the shape.
  const Vector2& offset() const noexcept { return offset_; }
  void SetOffset(const Vector2& value);

  const Ref<PhysicsMaterial2D>& sharedMaterial() const noexcept { return sharedMaterial_; }
  void SetSharedMaterial(Ref<PhysicsMaterial2D> material);
  // Friction and bounciness in use (the material's, else 0.4 and 0).
  float friction() const;
  float bounciness() const;

  // The nearest Rigidbody2D on this object or an ancestor.
  Ref<Rigidbody2D> attachedRigidbody() const;

  // World axis-aligned box of the shape (z: the transform's z, no depth); empty at the origin
  // while disabled or inactive.
  Bounds bounds() const;
  // The point of the collider nearest to `position`; `position` itself inside (or while the
  // collider is not in the scene).
  Vector2 ClosestPoint(const Vector2& position) const;
  // True when the point lies inside the shape (edges have no inside).
  bool OverlapPoint(const Vector2& point) const;
  // Current touching contact points of this collider (triggers have none), seen from it.
  int GetContacts(std::span<ContactPoint2D> contacts) const;

  bool IsInScene() const;
  uint32_t shapeVersion() const noexcept { return shapeVersion_; }

  // The shape in world units (points turned through the transform); for the scene and tools.
  virtual void BuildWorldShape(Physics2DInternal::ShapeSet2D& out) const = 0;
  // The world box of the shape without building it (nothing is allocated); false for shapes
  // that only BuildWorldShape describes.
  virtual bool BuildWorldBox(Vector2& min, Vector2& max) const {
    (void)min;
    (void)max;
    return false;
  }

 protected:
  Collider2D();
  Collider2D(const Collider2D& other);
  void MarkShapeChanged() { ++shapeVersion_; }

  bool IsEnabledForLifecycle() const override { return enabled_; }
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  friend class Physics2DInternal::Physics2DScene;

  bool enabled_ = true;
  bool isTrigger_ = false;
  bool usedByEffector_ = false;
  Vector2 offset_;
  Ref<PhysicsMaterial2D> sharedMaterial_;
  uint32_t shapeVersion_ = 1;
  Physics2DInternal::ColliderRecord2D* record_ = nullptr;
};

}  // namespace QuarnEngine
