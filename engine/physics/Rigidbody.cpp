// Rigidbody: settings kept on the component; live state and forces go through the scene.
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsFiles.h"
#include "engine/physics/PhysicsScene.h"

namespace QuarnEngine {

using PhysicsInternal::PhysicsScene;

// Links the file registrations into every program that uses this component.
[[maybe_unused]] const bool kFileTypes = RegisterPhysicsFileTypes();

Rigidbody::Rigidbody() = default;

// Copies the settings but not the scene state: record_ and both pending velocities keep their
// member defaults, so the copy starts outside the scene and at rest. Copying record_ would make
// two components claim one scene record, and destroying the copy would then remove the body of the
// original.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_),
      maxAngularVelocity_(other.maxAngularVelocity_),
      maxLinearVelocity_(other.maxLinearVelocity_),
      maxDepenetrationVelocity_(other.maxDepenetrationVelocity_),
      interpolation_(other.interpolation_),
      collisionDetectionMode_(other.collisionDetectionMode_),
      sleepThreshold_(other.sleepThreshold_),
      centerOfMassSet_(other.centerOfMassSet_),
      centerOfMass_(other.centerOfMass_) {}

Rigidbody::~Rigidbody() {
  // Find is used instead of Get so that a component destroyed when no scene exists doesn't create
  // one just to leave it.
  if (record_) {
    if (PhysicsScene* s = PhysicsScene::Find()) s->RemoveBody(*this);
  }
}

void Rigidbody::OnComponentEnable() {
  PhysicsScene::Get().AddBody(*this);
}
void Rigidbody::OnComponentDisable() {
  if (record_) PhysicsScene::Get().RemoveBody(*this);
}
void Rigidbody::OnComponentDestroy() {
  // A component that was never enabled has a null record_, so its destruction doesn't touch the
  // scene.
  if (record_) PhysicsScene::Get().RemoveBody(*this);
}

namespace {
// Positive infinity passes the comparison and is kept, so a limit can be set to infinity; -2
// becomes 0.
float NonNegative(float value) {
  return value >= 0.0f ? value : 0.0f;
}  // also maps NaN to 0
}  // namespace

void Rigidbody::SetMass(float value) {
  // The negated comparison also catches NaN, for which every ordering test is false. Positive
  // infinity passes it and needs isfinite, so an infinite mass ends up as the smallest one, not a
  // very large one.
  if (!(value >= 1e-7f) || !std::isfinite(value)) {
    Debug::LogWarning("Rigidbody.mass must be a positive finite number; using 1e-07 instead.");
    value = 1e-7f;
  }
  // Compared after the clamp, so setting 0 twice warns twice but rebuilds the body at most once.
  if (value == mass_) return;
  mass_ = value;
  if (record_) PhysicsScene::Get().BodyChanged(*this, true);
}

void Rigidbody::SetDrag(float value) {
  // Unlike SetUseGravity, this doesn't call BodyChanged: the scene sees the new value when it next
  // reads the field.
  drag_ = NonNegative(value);
}
void Rigidbody::SetAngularDrag(float value) {
  angularDrag_ = NonNegative(value);
}

void Rigidbody::SetUseGravity(bool value) {
  if (value == useGravity_) return;
  useGravity_ = value;
  if (record_) PhysicsScene::Get().BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool value) {
  if (value == isKinematic_) return;
  isKinematic_ = value;
  if (record_) PhysicsScene::Get().BodyChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  // 126 is FreezeAll, the sum of the six axis bits, so stray bits are dropped: 127 is stored as
  // 126.
  constraints_ = value & static_cast<RigidbodyConstraints>(126);
  if (record_) PhysicsScene::Get().BodyChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool value) {
  // Clearing removes all three rotation bits, including one set on its own, and leaves the
  // position bits. With 20 (position Y and rotation X), true gives 20 | 112 = 116 and false gives
  // 20 & 14 = 4.
  SetConstraints(value ? (constraints_ | RigidbodyConstraints::FreezeRotation)
                       : (constraints_ & ~RigidbodyConstraints::FreezeRotation));
}

void Rigidbody::SetMaxAngularVelocity(float value) {
  maxAngularVelocity_ = NonNegative(value);
}
void Rigidbody::SetMaxLinearVelocity(float value) {
  maxLinearVelocity_ = NonNegative(value);
}
void Rigidbody::SetMaxDepenetrationVelocity(float value) {
  maxDepenetrationVelocity_ = NonNegative(value);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
  if (value == collisionDetectionMode_) return;
  collisionDetectionMode_ = value;
  if (record_) PhysicsScene::Get().BodyChanged(*this);
}

void Rigidbody::SetSleepThreshold(float value) {
  sleepThreshold_ = NonNegative(value);
  if (record_) PhysicsScene::Get().BodyChanged(*this);
}

Vector3 Rigidbody::velocity() const {
  // Once the body is in the scene the simulation holds the true value, and the pending field is
  // neither read nor written here.
  return record_ ? PhysicsScene::Get().Velocity(*this) : pendingVelocity_;
}
void Rigidbody::SetVelocity(const Vector3& value) {
  if (record_) {
    PhysicsScene::Get().SetVelocity(*this, value);
  } else {
    pendingVelocity_ = value;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return record_ ? PhysicsScene::Get().AngularVelocity(*this) : pendingAngularVelocity_;
}
void Rigidbody::SetAngularVelocity(const Vector3& value) {
  if (record_) {
    PhysicsScene::Get().SetAngularVelocity(*this, value);
  } else {
    pendingAngularVelocity_ = value;
  }
}

Vector3 Rigidbody::centerOfMass() const {
  if (record_) return PhysicsScene::Get().LocalCenterOfMass(*this);
  // The centre derived from the colliders is known only to the scene, so outside it an unset
  // centre reads as zero.
  return centerOfMassSet_ ? centerOfMass_ : Vector3::zero();
}
void Rigidbody::SetCenterOfMass(const Vector3& value) {
  // The flag tells an explicit centre of zero apart from the automatic one.
  centerOfMassSet_ = true;
  centerOfMass_ = value;
  if (record_) PhysicsScene::Get().BodyChanged(*this, true);
}
void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  centerOfMass_ = Vector3::zero();
  if (record_) PhysicsScene::Get().BodyChanged(*this, true);
}
Vector3 Rigidbody::worldCenterOfMass() const {
  if (record_) return PhysicsScene::Get().WorldCenterOfMass(*this);
  const GameObject* go = gameObjectPtr();
  // Without a game object there is no transform to apply, so the local centre is returned
  // unchanged.
  return go ? go->transformPtr()->TransformPoint(centerOfMass()) : centerOfMass();
}
Vector3 Rigidbody::inertiaTensor() const {
  // Outside the scene no tensor has been computed, and (1, 1, 1) stands in for it.
  return record_ ? PhysicsScene::Get().InertiaTensor(*this) : Vector3::one();
}

Vector3 Rigidbody::position() const {
  if (record_) return PhysicsScene::Get().Position(*this);
  const GameObject* go = gameObjectPtr();
  return go ? go->transformPtr()->position() : Vector3::zero();
}
void Rigidbody::SetPosition(const Vector3& value) {
  // The null pointer marks the rotation as not given; SetRotation does the reverse.
  PhysicsScene::Get().Teleport(*this, &value, nullptr);
}

Quaternion Rigidbody::rotation() const {
  if (record_) return PhysicsScene::Get().Rotation(*this);
  const GameObject* go = gameObjectPtr();
  return go ? go->transformPtr()->rotation() : Quaternion::identity();
}
void Rigidbody::SetRotation(const Quaternion& value) {
  PhysicsScene::Get().Teleport(*this, nullptr, &value);
}

void Rigidbody::MovePosition(const Vector3& position) {
  PhysicsScene::Get().MovePosition(*this, position);
}
void Rigidbody::MoveRotation(const Quaternion& rotation) {
  PhysicsScene::Get().MoveRotation(*this, rotation);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // Outside the scene the force is dropped, not stored for later as a velocity would be.
  if (record_) PhysicsScene::Get().AddForce(*this, force, mode);
}
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  // Turns the vector from body axes to world axes, since AddForce expects world space. With the
  // body turned 90 degrees about Y, (0, 0, 1) becomes (1, 0, 0).
  AddForce(rotation() * force, mode);
}
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (record_) PhysicsScene::Get().AddTorque(*this, torque, mode);
}
void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
  AddTorque(rotation() * torque, mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (record_) PhysicsScene::Get().AddForceAtPosition(*this, force, position, mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // The offset is taken from the centre of mass because the linear velocity is that of this
  // centre. With velocity (1, 0, 0), angular velocity (0, 2, 0) and offset (3, 0, 0), the cross
  // product is (0, 0, -6) and the result (1, 0, -6).
  return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

bool Rigidbody::IsSleeping() const {
  // A body outside the scene reports awake.
  return record_ && PhysicsScene::Get().IsSleeping(*this);
}
void Rigidbody::Sleep() {
  if (record_) PhysicsScene::Get().Sleep(*this);
}
void Rigidbody::WakeUp() {
  if (record_) PhysicsScene::Get().WakeUp(*this);
}

}  // namespace QuarnEngine
