// Collider: base of the 3D collider components (sphere, box, capsule, mesh): enabled and
// trigger flags, surface material, the attached body, world bounds and closest point.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicMaterial.h"

namespace QuarnEngine {

class Rigidbody;

namespace PhysicsInternal {
struct ColliderRecord;
class PhysicsScene;
}  // namespace PhysicsInternal

// A collider takes part in the physics scene while it is enabled and its object is active in
// hierarchy. It belongs to the nearest Rigidbody on its object or an ancestor (moving with it);
// without one it is static. A trigger collider does not block: it reports bodies entering,
// staying in and leaving it (OnTriggerEnter/Stay/Exit) when one side has a Rigidbody.
// Changes (enabled, trigger flag, shape values, material edits, transform) take effect at the
// next physics step or query. Main thread only.
class Collider : public Component {
 public:
  ~Collider() override;

  bool enabled() const noexcept { return enabled_; }
  // Disabling removes the collider from the scene: contacts and triggers it was part of end with
  // an exit message at the next physics step.
  void SetEnabled(bool value);
  bool isTrigger() const noexcept { return isTrigger_; }
  void SetIsTrigger(bool value);

  // The shared material (null: the default surface, friction 0.6, bounciness 0, Average).
  const Ref<PhysicMaterial>& sharedMaterial() const noexcept { return sharedMaterial_; }
  void SetSharedMaterial(Ref<PhysicMaterial> material);
  // This collider's own material: the first call copies the shared one (or the default) and
  // uses the copy from then on, so edits affect only this collider.
  Ref<PhysicMaterial> material();
  void SetMaterial(Ref<PhysicMaterial> material) { SetSharedMaterial(std::move(material)); }

  // The body this collider moves with: the nearest Rigidbody on its object or an ancestor.
  Ref<Rigidbody> attachedRigidbody() const;

  // World-space axis-aligned box around the collider; an empty box at the origin while the
  // collider is disabled or its object inactive.
  Bounds bounds() const;
  // The point of the collider nearest to `position` (world); `position` itself when it lies
  // inside. Meshes are treated as their triangles (convex ones as their hull).
  Vector3 ClosestPoint(const Vector3& position) const;
  Vector3 ClosestPointOnBounds(const Vector3& position) const;

  // True when the collider currently takes part in the scene (enabled, active, not destroyed).
  bool IsInScene() const;

  // The shape in world units at the transform's current placement.
  PhysicsInternal::ShapeDesc DescribeWorldShape() const;
  // Increases whenever a shape value (centre, size, radius, mesh, …) changes.
  uint32_t shapeVersion() const noexcept { return shapeVersion_; }

 protected:
  Collider();
  // A copy is detached from every scene record.
  Collider(const Collider& other);

  // Fills the shape in the collider's local space (unscaled values, local centre); the base
  // applies the transform. `desc.center` is the local centre.
  virtual void DescribeLocalShape(PhysicsInternal::ShapeDesc& desc) const = 0;
  void MarkShapeChanged();

  bool IsEnabledForLifecycle() const override { return enabled_; }
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  friend class PhysicsInternal::PhysicsScene;

  bool enabled_ = true;
  bool isTrigger_ = false;
  bool ownsMaterial_ = false;
  Ref<PhysicMaterial> sharedMaterial_;
  uint32_t shapeVersion_ = 1;
  PhysicsInternal::ColliderRecord* record_ = nullptr;  // owned by the scene while in it
};

}  // namespace QuarnEngine
