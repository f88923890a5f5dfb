// PhysicsScene: the module's private link between the 3D components and the simulation (kept
// in PhysicsScene.cpp, which alone sees the physics library). Not for use outside the module.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace QuarnEngine {

class Collider;
class Rigidbody;

namespace PhysicsInternal {

// The one 3D physics scene of the process. Made on first use, which also registers the frame
// hooks (physics step in FixedStep, messages in AfterFixedStep) and the reset hook that empties
// it for a fresh engine. Main thread only.
class PhysicsScene {
 public:
  static PhysicsScene& Get();
  // The scene if it exists (null before first use); for destructors that must not create it.
  static PhysicsScene* Find();

  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;
  ~PhysicsScene();

  // ---- Component lifecycle ----
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  // A body setting changed; `rebuild` for changes of mass or centre of mass (the kind is
  // noticed by itself). Applied at once.
  void BodyChanged(Rigidbody& body, bool rebuild = false);
  // Trigger flag or material changed (shape values are noticed through shapeVersion()).
  void ColliderChanged(Collider& collider);

  // ---- Live body state (the body must be in the scene: record_ set) ----
  Vector3 Velocity(const Rigidbody& body) const;
  void SetVelocity(Rigidbody& body, const Vector3& value);
  Vector3 AngularVelocity(const Rigidbody& body) const;
  void SetAngularVelocity(Rigidbody& body, const Vector3& value);
  Vector3 Position(const Rigidbody& body) const;
  Quaternion Rotation(const Rigidbody& body) const;
  void Teleport(Rigidbody& body, const Vector3* position, const Quaternion* rotation);
  void MovePosition(Rigidbody& body, const Vector3& position);
  void MoveRotation(Rigidbody& body, const Quaternion& rotation);
  void AddForce(Rigidbody& body, const Vector3& force, ForceMode mode);
  void AddTorque(Rigidbody& body, const Vector3& torque, ForceMode mode);
  void AddForceAtPosition(Rigidbody& body, const Vector3& force, const Vector3& position,
                          ForceMode mode);
  Vector3 WorldCenterOfMass(const Rigidbody& body) const;
  Vector3 LocalCenterOfMass(const Rigidbody& body) const;
  Vector3 InertiaTensor(const Rigidbody& body) const;
  bool IsSleeping(const Rigidbody& body) const;
  void Sleep(Rigidbody& body);
  void WakeUp(Rigidbody& body);

  // ---- Settings ----
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& value);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }

  // ---- Queries (sync first) ----
  // Hits sorted by distance, at most one per collider; `closestOnly` stops at the nearest.
  void RaycastQuery(const Vector3& origin, const Vector3& direction, float maxDistance,
                    int32_t layerMask, QueryTriggerInteraction qti, bool closestOnly,
                    std::vector<RaycastHit>& out);
  void SphereCastQuery(const Vector3& origin, float radius, const Vector3& direction,
                       float maxDistance, int32_t layerMask, QueryTriggerInteraction qti,
                       bool closestOnly, std::vector<RaycastHit>& out);
  // Writes into `out` (up to its size) or, when `grow` is set, appends to `grown`.
  int OverlapSphereQuery(const Vector3& position, float radius, int32_t layerMask,
                         QueryTriggerInteraction qti, std::span<Ref<Collider>> out,
                         std::vector<Ref<Collider>>* grown);
  int OverlapBoxQuery(const Vector3& center, const Vector3& halfExtents,
                      const Quaternion& orientation, int32_t layerMask, QueryTriggerInteraction qti,
                      std::span<Ref<Collider>> out, std::vector<Ref<Collider>>* grown);
  // Closest point of a convex mesh collider's hull (world).
  Vector3 ClosestPointOnConvexHull(const Collider& collider, const Vector3& position);

  // ---- Stepping (driven by the frame hooks; public for tests and benchmarks) ----
  // Brings transform moves and component changes into the simulation.
  void Sync();
  // One physics step of `dt` seconds: sync, simulate, write poses back, find contact changes.
  void Step(float dt);
  // Raises the trigger and collision messages found by the last Step.
  void DispatchMessages();
  // Drops every body, collider and contact; settings back to defaults.
  void Clear();

  struct Impl;

 private:
  PhysicsScene();

  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers_ = true;
};

}  // namespace PhysicsInternal
}  // namespace QuarnEngine
