// Rigidbody: a 3D body simulated by the physics scene (dynamic or kinematic), with the enums
// that configure it (constraints, interpolation, collision detection).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"

namespace QuarnEngine {

namespace PhysicsInternal {
struct BodyRecord;
class PhysicsScene;
}  // namespace PhysicsInternal

// Per-axis freezes in world axes; combine with | and test with &.
enum class RigidbodyConstraints : int32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int32_t>(a) & 126);
}
constexpr bool HasFlag(RigidbodyConstraints value, RigidbodyConstraints flag) {
  return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

// Stored for the renderer's use; the headless simulation moves transforms once per physics step.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Discrete tests overlaps at the end of each step; every continuous mode sweeps the body's
// shape along its motion so that fast bodies do not pass through thin colliders.
enum class CollisionDetectionMode {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3
};

// A body driven by the physics scene. Colliders on its object and on its descendants (down to
// the next Rigidbody) form its shape; a body without colliders still moves and falls.
// - Dynamic (default): gravity, forces and contacts move it; after every physics step its
//   transform takes the simulated pose. Moving the transform by hand teleports the body at the
//   next step (velocity kept).
// - Kinematic: only its transform, SetPosition/SetRotation or MovePosition/MoveRotation move it;
//   it pushes dynamic bodies and raises trigger messages, but forces and contacts don't move it.
// Main thread only. Values set while the object is inactive are kept and apply once it is active.
class Rigidbody final : public Component {
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  // ---- Mass and damping ----
  // Kilograms; values below 1e-7 are raised to 1e-7 with a warning.
  float mass() const noexcept { return mass_; }
  void SetMass(float value);
  // Linear damping: each step v ← v / (1 + dt·drag). Negative values are taken as 0.
  float drag() const noexcept { return drag_; }
  void SetDrag(float value);
  // Angular damping, same rule on the angular velocity. Default 0.05.
  float angularDrag() const noexcept { return angularDrag_; }
  void SetAngularDrag(float value);
  bool useGravity() const noexcept { return useGravity_; }
  void SetUseGravity(bool value);

  // ---- Body kind and limits ----
  bool isKinematic() const noexcept { return isKinematic_; }
  // Switchable at run time; a kinematic body that becomes dynamic starts at rest.
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const noexcept { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);
  // Shorthand for the three rotation freezes.
  bool freezeRotation() const noexcept {
    return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation);
  }
  void SetFreezeRotation(bool value);
  // Radians per second; the angular speed is clamped to it after every step. Default 7.
  float maxAngularVelocity() const noexcept { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float value);
  // Metres per second; the speed is clamped to it after every step. Default 1e16 (no limit).
  float maxLinearVelocity() const noexcept { return maxLinearVelocity_; }
  void SetMaxLinearVelocity(float value);
  // Cap on the speed given to separate this body from a collider it overlaps (metres per
  // second). Default 1e32 (no cap).
  float maxDepenetrationVelocity() const noexcept { return maxDepenetrationVelocity_; }
  void SetMaxDepenetrationVelocity(float value);
  RigidbodyInterpolation interpolation() const noexcept { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation value) { interpolation_ = value; }
  CollisionDetectionMode collisionDetectionMode() const noexcept { return collisionDetectionMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode value);

  // ---- Motion ----
  // World velocity (m/s). Setting wakes the body; a kinematic body keeps the value but is not
  // moved by it.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  // World angular velocity (rad/s), clamped to maxAngularVelocity.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& value);

  // Centre of mass in the transform's local space. By default the volume-weighted centre of the
  // body's colliders; setting it fixes the value until ResetCenterOfMass.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& value);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Diagonal of the inertia tensor in the body's axes (kg·m²).
  Vector3 inertiaTensor() const;

  // The body's pose. Setting it teleports body and transform now (no sweep, velocity kept).
  Vector3 position() const;
  void SetPosition(const Vector3& value);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& value);
  // Moves the body to `position` during the next physics step. A kinematic body travels there
  // with the matching velocity, pushing dynamic bodies in its way; a dynamic body is placed there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  // ---- Forces (ignored by kinematic bodies; a non-zero force wakes the body) ----
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) {
    AddForce(Vector3(x, y, z), mode);
  }
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddTorque(float x, float y, float z, ForceMode mode = ForceMode::Force) {
    AddTorque(Vector3(x, y, z), mode);
  }
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // The force applied at a world point: the linear part as AddForce, plus the torque
  // (point − worldCenterOfMass) × force in the same mode.
  void AddForceAtPosition(const Vector3& force, const Vector3& position,
                          ForceMode mode = ForceMode::Force);
  // Velocity of a world point rigidly attached to the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // ---- Sleeping ----
  // Mass-normalised kinetic energy below which a resting body may fall asleep. Default 0.005.
  float sleepThreshold() const noexcept { return sleepThreshold_; }
  void SetSleepThreshold(float value);
  bool IsSleeping() const;
  // Puts the body to sleep (velocities zeroed) until a force, a contact or WakeUp wakes it.
  void Sleep();
  void WakeUp();

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  friend class PhysicsInternal::PhysicsScene;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float maxAngularVelocity_ = 7.0f;
  float maxLinearVelocity_ = 1e16f;
  float maxDepenetrationVelocity_ = 1e32f;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  float sleepThreshold_ = 0.005f;
  bool centerOfMassSet_ = false;
  Vector3 centerOfMass_;
  // Velocities while the body is not in the scene (inactive object): applied when it enters.
  Vector3 pendingVelocity_;
  Vector3 pendingAngularVelocity_;

  PhysicsInternal::BodyRecord* record_ = nullptr;  // owned by the scene while enabled
};

}  // namespace QuarnEngine
