// Rigidbody2D: a body of the 2D physics scene (dynamic, kinematic or static) with the enums that
// configure it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collision2D.h"

namespace QuarnEngine {

class Collider2D;

namespace Physics2DInternal {
struct BodyRecord2D;
class Physics2DScene;
}  // namespace Physics2DInternal

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };
enum class RigidbodyInterpolation2D { None = 0, Interpolate = 1, Extrapolate = 2 };

enum class RigidbodyConstraints2D : int32_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezeRotation = 4,
  FreezePosition = 3,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D value, RigidbodyConstraints2D flag) {
  return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

// A 2D body in the x/y plane. The Collider2Ds on its object and descendants (down to the next
// Rigidbody2D) are its shape. Dynamic bodies move under gravity (× gravityScale), forces and
// contacts, and their transform (x, y and the z rotation) takes the simulated pose after every
// physics step; kinematic bodies move only by MovePosition/MoveRotation or their transform;
// static bodies do not move. Moving the transform by hand teleports the body at the next step.
// Kinematic and static bodies touch only dynamic ones. Angles are degrees. Main thread only.
class Rigidbody2D final : public Component {
 public:
  Rigidbody2D();
  Rigidbody2D(const Rigidbody2D& other);
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const noexcept { return bodyType_; }
  void SetBodyType(RigidbodyType2D value);
  bool isKinematic() const noexcept { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool value) {
    SetBodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
  }
  // False takes the body and its colliders out of the simulation (no contacts, no motion).
  bool simulated() const noexcept { return simulated_; }
  void SetSimulated(bool value);

  // Kilograms (values below 1e-4 are raised to it); the inertia follows the colliders' shapes.
  float mass() const noexcept { return mass_; }
  void SetMass(float value);
  float gravityScale() const noexcept { return gravityScale_; }
  void SetGravityScale(float value);
  // Linear and angular damping (v ← v / (1 + dt·drag)); negative values are taken as 0.
  float drag() const noexcept { return drag_; }
  void SetDrag(float value);
  float angularDrag() const noexcept { return angularDrag_; }
  void SetAngularDrag(float value);
  RigidbodyConstraints2D constraints() const noexcept { return constraints_; }
  void SetConstraints(RigidbodyConstraints2D value);
  bool freezeRotation() const noexcept {
    return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation);
  }
  void SetFreezeRotation(bool value);
  CollisionDetectionMode2D collisionDetectionMode() const noexcept {
    return collisionDetectionMode_;
  }
  void SetCollisionDetectionMode(CollisionDetectionMode2D value);
  RigidbodyInterpolation2D interpolation() const noexcept { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation2D value) { interpolation_ = value; }

  // World velocity (units per second) and angular velocity (degrees per second, anticlockwise).
  Vector2 velocity() const;
  void SetVelocity(const Vector2& value);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // The body's pose. Setting it places body and transform at once (no sweep, velocity kept).
  Vector2 position() const;
  void SetPosition(const Vector2& value);
  float rotation() const;
  void SetRotation(float degrees);
  // Moves the body to the target during the next physics step with the velocity that reaches
  // it (gravity and damping left out for that step), colliding on the way; the body's own
  // velocity is kept. Reading position() before that step gives the old position.
  void MovePosition(const Vector2& position);
  void MoveRotation(float degrees);

  Vector2 centerOfMass() const;  // local
  Vector2 worldCenterOfMass() const;
  float inertia() const;

  // Forces act on dynamic bodies only; a non-zero force wakes the body.
  void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  void AddRelativeForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(const Vector2& force, const Vector2& position,
                          ForceMode2D mode = ForceMode2D::Force);
  // Torque in N·m (Force) or N·m·s (Impulse), anticlockwise positive.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  Vector2 GetPointVelocity(const Vector2& point) const;

  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  void Sleep();
  void WakeUp();

  // Current touching contact points of the body's solid colliders, written into `contacts` (at
  // most its size); returns the count. Points are seen from this body (see ContactPoint2D).
  int GetContacts(std::span<ContactPoint2D> contacts) const;
  // The colliders that form the body (present, enabled, active), written into `colliders`.
  int GetAttachedColliders(std::span<Ref<Collider2D>> colliders) const;
  int GetAttachedColliders(std::vector<Ref<Collider2D>>& colliders) const;
  int attachedColliderCount() const;
  // The point of the body's colliders nearest to `position` (itself when inside one).
  Vector2 ClosestPoint(const Vector2& position) const;

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  friend class Physics2DInternal::Physics2DScene;

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  CollisionDetectionMode2D collisionDetectionMode_ = CollisionDetectionMode2D::Discrete;
  RigidbodyInterpolation2D interpolation_ = RigidbodyInterpolation2D::None;
  Vector2 pendingVelocity_;
  float pendingAngularVelocity_ = 0.0f;  // degrees per second

  Physics2DInternal::BodyRecord2D* record_ = nullptr;
};

}  // namespace QuarnEngine
