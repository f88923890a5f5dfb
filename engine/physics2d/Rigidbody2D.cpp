// Rigidbody2D: settings kept on the component; live state and forces go through the scene.
#include "engine/physics2d/Rigidbody2D.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DFiles.h"
#include "engine/physics2d/Physics2DScene.h"

namespace QuarnEngine {

using Physics2DInternal::Physics2DScene;

// Links the file registrations into every program that uses this component.
[[maybe_unused]] const bool kFileTypes = RegisterPhysics2DFileTypes();

// Keeps a body's settings on the component and routes its live state through the one
// Physics2DScene, with record_ telling whether the scene currently holds the body. Setters store
// the value first and then pass the body to BodyChanged, so a setting made without a record is
// simply kept. Enabling adds the body to the scene; disabling, destroying or destructing removes
// it if a record is still there. Without a record, getters fall back to pending velocities, the
// transform or neutral values.
Rigidbody2D::Rigidbody2D() = default;

// Copies settings only. record_ and the pending velocities are left out, so the copy never shares
// the source's scene entry, which both destructors would otherwise try to remove, and it does not
// inherit its motion.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType_(other.bodyType_),
      simulated_(other.simulated_),
      mass_(other.mass_),
      gravityScale_(other.gravityScale_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      constraints_(other.constraints_),
      collisionDetectionMode_(other.collisionDetectionMode_),
      interpolation_(other.interpolation_) {}

Rigidbody2D::~Rigidbody2D() {
  if (record_) {
    // Find can return null when there is no scene, whereas Get would create one just to remove a
    // body from it.
    if (Physics2DScene* s = Physics2DScene::Find()) s->RemoveBody(*this);
  }
}

void Rigidbody2D::OnComponentEnable() {
  Physics2DScene::Get().AddBody(*this);
}
void Rigidbody2D::OnComponentDisable() {
  if (record_) Physics2DScene::Get().RemoveBody(*this);
}
void Rigidbody2D::OnComponentDestroy() {
  if (record_) Physics2DScene::Get().RemoveBody(*this);
}

namespace {
float NonNegative(float value) {
  return value >= 0.0f ? value : 0.0f;
}
}  // namespace

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
  // An equal value returns early, so the scene is not asked to reapply an unchanged type.
  if (value == bodyType_) return;
  bodyType_ = value;
  if (record_) Physics2DScene::Get().BodyChanged(*this);
}

void Rigidbody2D::SetSimulated(bool value) {
  if (value == simulated_) return;
  simulated_ = value;
  if (record_) Physics2DScene::Get().BodyChanged(*this);
}

void Rigidbody2D::SetMass(float value) {
  // The negated comparison also catches NaN, which fails every ordering test; isfinite adds
  // positive infinity. So 0.00005, NaN and infinity all end up as 0.0001.
  if (!(value >= 1e-4f) || !std::isfinite(value)) {
    Debug::LogWarning("Rigidbody2D.mass must be at least 0.0001; using 0.0001 instead.");
    value = 1e-4f;
  }
  mass_ = value;
  if (record_) Physics2DScene::Get().BodyChanged(*this);
}

void Rigidbody2D::SetGravityScale(float value) {
  // Negative scales are kept; NaN and infinities become 0, which turns gravity off for this body.
  gravityScale_ = std::isfinite(value) ? value : 0.0f;
  if (record_) Physics2DScene::Get().BodyChanged(*this);
}

void Rigidbody2D::SetDrag(float value) {
  drag_ = NonNegative(value);
  if (record_) Physics2DScene::Get().BodyChanged(*this);
}

void Rigidbody2D::SetAngularDrag(float value) {
  angularDrag_ = NonNegative(value);
  if (record_) Physics2DScene::Get().BodyChanged(*this);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D value) {
  // Bits outside FreezeAll are dropped before storing.
  constraints_ = value & RigidbodyConstraints2D::FreezeAll;
  if (record_) Physics2DScene::Get().BodyChanged(*this);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  auto c = static_cast<int32_t>(constraints_);
  // Changes only the bit worth 4: 1 becomes 5 when freezing, and 5 returns to 1 when releasing.
  c = value ? (c | 4) : (c & ~4);
  SetConstraints(static_cast<RigidbodyConstraints2D>(c));
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D value) {
  collisionDetectionMode_ = value;
  if (record_) Physics2DScene::Get().BodyChanged(*this);
}

Vector2 Rigidbody2D::velocity() const {
  // Without a record this returns the value SetVelocity last stored on the component.
  return record_ ? Physics2DScene::Get().Velocity(*this) : pendingVelocity_;
}
void Rigidbody2D::SetVelocity(const Vector2& value) {
  if (record_) {
    Physics2DScene::Get().SetVelocity(*this, value);
  } else {
    pendingVelocity_ = value;
  }
}

float Rigidbody2D::angularVelocity() const {
  return record_ ? Physics2DScene::Get().AngularVelocity(*this) : pendingAngularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (record_) {
    Physics2DScene::Get().SetAngularVelocity(*this, degreesPerSecond);
  } else {
    pendingAngularVelocity_ = degreesPerSecond;
  }
}

Vector2 Rigidbody2D::position() const {
  if (record_) return Physics2DScene::Get().Position(*this);
  const GameObject* go = gameObjectPtr();
  return go ? Vector2(go->transformPtr()->position()) : Vector2::zero();
}
void Rigidbody2D::SetPosition(const Vector2& value) {
  // The null pointer tells Teleport that no rotation is given, so only the position is set.
  Physics2DScene::Get().Teleport(*this, &value, nullptr);
}

float Rigidbody2D::rotation() const {
  if (record_) return Physics2DScene::Get().Rotation(*this);
  const GameObject* go = gameObjectPtr();
  return go ? go->transformPtr()->rotation().eulerAngles().z : 0.0f;
}
void Rigidbody2D::SetRotation(float degrees) {
  Physics2DScene::Get().Teleport(*this, nullptr, &degrees);
}

void Rigidbody2D::MovePosition(const Vector2& position) {
  Physics2DScene::Get().MovePosition(*this, position);
}
void Rigidbody2D::MoveRotation(float degrees) {
  Physics2DScene::Get().MoveRotation(*this, degrees);
}

Vector2 Rigidbody2D::centerOfMass() const {
  return record_ ? Physics2DScene::Get().LocalCenterOfMass(*this) : Vector2::zero();
}
Vector2 Rigidbody2D::worldCenterOfMass() const {
  return record_ ? Physics2DScene::Get().WorldCenterOfMass(*this) : position();
}
float Rigidbody2D::inertia() const {
  return record_ ? Physics2DScene::Get().Inertia(*this) : 0.0f;
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
  // Without a record the force is dropped, not saved for later as a velocity is.
  if (record_) Physics2DScene::Get().AddForce(*this, force, mode);
}
void Rigidbody2D::AddRelativeForce(const Vector2& force, ForceMode2D mode) {
  // Turns the force from the body's axes to world axes, converting degrees to radians first. At 90
  // degrees, c is 0 and s is 1, so (1, 0) becomes (0, 1).
  float a = rotation() * (Mathf::PI / 180.0f);
  float c = std::cos(a), s = std::sin(a);
  AddForce(Vector2(c * force.x - s * force.y, s * force.x + c * force.y), mode);
}
void Rigidbody2D::AddForceAtPosition(const Vector2& force, const Vector2& position,
                                     ForceMode2D mode) {
  if (record_) Physics2DScene::Get().AddForceAtPosition(*this, force, position, mode);
}
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (record_) Physics2DScene::Get().AddTorque(*this, torque, mode);
}

Vector2 Rigidbody2D::GetPointVelocity(const Vector2& point) const {
  // The offset is taken from the centre of mass, not the position, because the linear velocity is
  // added to spin about that centre. At 90 degrees per second w is about 1.57, so a point 2 units
  // to the right gains about (0, 3.14).
  Vector2 r = point - worldCenterOfMass();
  float w = angularVelocity() * (Mathf::PI / 180.0f);
  return velocity() + Vector2(-w * r.y, w * r.x);
}

bool Rigidbody2D::IsSleeping() const {
  return record_ && Physics2DScene::Get().IsSleeping(*this);
}
void Rigidbody2D::Sleep() {
  if (record_) Physics2DScene::Get().Sleep(*this);
}
void Rigidbody2D::WakeUp() {
  if (record_) Physics2DScene::Get().WakeUp(*this);
}

int Rigidbody2D::GetContacts(std::span<ContactPoint2D> contacts) const {
  return record_ ? Physics2DScene::Get().BodyContacts(*this, contacts) : 0;
}

int Rigidbody2D::GetAttachedColliders(std::span<Ref<Collider2D>> colliders) const {
  return record_ ? Physics2DScene::Get().AttachedColliders(*this, colliders, nullptr) : 0;
}

int Rigidbody2D::GetAttachedColliders(std::vector<Ref<Collider2D>>& colliders) const {
  // Cleared before the record test, so a body outside the scene leaves an empty list rather than
  // stale entries.
  colliders.clear();
  return record_ ? Physics2DScene::Get().AttachedColliders(*this, {}, &colliders) : 0;
}

int Rigidbody2D::attachedColliderCount() const {
  // A vector argument selects the growing overload, so the count is not capped by a span's size,
  // at the cost of filling a temporary list on each call.
  std::vector<Ref<Collider2D>> all;
  return GetAttachedColliders(all);
}

Vector2 Rigidbody2D::ClosestPoint(const Vector2& position) const {
  // The null collider makes the query about the body as a whole; without a record the given point
  // comes back unchanged.
  return record_ ? Physics2DScene::Get().ClosestPoint(nullptr, this, position) : position;
}

}  // namespace QuarnEngine
