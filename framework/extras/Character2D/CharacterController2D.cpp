/*
 * Moves a 2D body by hand and works out whether it stands on ground, touches a wall or meets a
 * ceiling. Movement calls collect in moveDelta and jumps set speedVertical; FixedUpdate then
 * applies gravity, moves the body once and clears the sum. Update runs the checks: each compares a
 * quick verdict from the current contacts with the stored flag, and casts a shape only when the
 * two differ or the stored hit no longer matches a contact. Awake must first have found the body
 * and the four edge colliders. The hit and contact buffers are static, so all controllers share
 * them.
 */
#include "framework/extras/Character2D/CharacterController2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/system/Exceptions.h"
#include "framework/core/BindablePropertyOrEventExtension.h"

namespace TansyFrameWork {

using QuarnEngine::BoxCollider2D;
using QuarnEngine::CapsuleCollider2D;
using QuarnEngine::CircleCollider2D;
using QuarnEngine::Collider2D;
using QuarnEngine::ContactPoint2D;
using QuarnEngine::RaycastHit2D;
using QuarnEngine::Ref;
using QuarnEngine::Time;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace {

const Vector2 kUp(0, 1);
const Vector2 kDown(0, -1);
const Vector2 kRight(1, 0);

Vector2 Flat(const Vector3& v) {
  return {v.x, v.y};
}

// The wall checks apply their side-face test to these two shapes only, since a circle has no flat
// side.
bool IsBoxOrCapsule(const Ref<Collider2D>& collider) {
  return dynamic_cast<BoxCollider2D*>(collider.Get()) != nullptr ||
         dynamic_cast<CapsuleCollider2D*>(collider.Get()) != nullptr;
}

// The horizontal on the normal's side.
Vector2 SideOf(const Vector2& normal) {
  // An x of 0 falls to the right, where a floor normal (0, 1) measures 90 degrees and so fails any
  // wall limit up to 90.
  return normal.x < 0 ? Vector2(-1, 0) : kRight;
}

// A stored hit still matches a contact near its point with (almost) its normal.
bool StillTouching(const Character2D::ContactBuffer& contacts, int count, const RaycastHit2D& info,
                   float distance) {
  // With no contacts the result is false, which makes the caller cast again. For a distance of
  // 0.06, a contact 0.05 away whose normal is 2 degrees off still matches; at 4 degrees off it
  // does not.
  for (int i = 0; i < count; ++i) {
    const ContactPoint2D& contact = contacts[static_cast<size_t>(i)];
    if (Vector2::Distance(contact.point(), info.point()) < distance &&
        Character2D::Angle(contact.normal(), info.normal()) < 3.0f)
      return true;
  }
  return false;
}

}  // namespace

float Character2D::Angle(const Vector2& from, const Vector2& to) {
  const double lengths =
      std::sqrt(static_cast<double>(from.sqrMagnitude()) * static_cast<double>(to.sqrMagnitude()));
  // A zero vector has no direction; the early 0 keeps the division below from dividing by zero.
  if (lengths < 1e-15) return 0.0f;
  // Rounding can push the quotient just past 1 for parallel vectors, and acos would then give NaN,
  // which fails every later comparison with a limit.
  const double cosine =
      std::clamp(static_cast<double>(Vector2::Dot(from, to)) / lengths, -1.0, 1.0);
  // Radians to degrees: (0, 1) against (1, 0) has cosine 0 and gives 90.
  return static_cast<float>(std::acos(cosine)) * 57.29578f;
}

// Each Raycast or QueryContacts of any controller overwrites its buffer, so use the result before
// the next query and read only the entries below the returned count.
Character2D::HitBuffer CharacterController2D::hits;
Character2D::ContactBuffer CharacterController2D::contacts;

// ---- CheckGround

void CheckGround::Check(const Character2D::ContactBuffer& buffer, CharacterController2D& owner,
                        int count, float angle) {
  // The fields must be set before GroundByContacts runs, because it and the methods after it read
  // them instead of taking parameters.
  contacts = &buffer;
  character = &owner;
  contactsCount = count;
  groundAngle = angle;
  isGroundByContacts = GroundByContacts();
  // The contact verdict does not raise the flag itself. On landing the verdict is true while the
  // flag is still false, so a cast runs, and only a fitting hit sets the flag and groundInfo
  // together.
  if (isGroundByContacts != character->IsGrounded()) CheckGrounded();
  if (isGroundByContacts) UpdateGroupInfo();
}

bool CheckGround::GroundByContacts() const {
  const float bottom = CharacterController2D::Bottom(character->bottom);
  // Starting at 90 makes "no usable contact" a failure for any groundAngle up to 90. With
  // groundAngle 50, contacts at 70 and 30 degrees leave 30, which counts as ground.
  float smallest = 90;
  for (int i = 0; i < contactsCount; ++i) {
    const ContactPoint2D& contact = (*contacts)[static_cast<size_t>(i)];
    if (!CharacterController2D::IsSolid(contact.collider())) continue;
    // Skips a collider whose lower edge is higher than the character's: with the character's
    // bottom at 1.0, a block starting at 1.2 cannot be its ground.
    if (CharacterController2D::Bottom(contact.collider()) > bottom) continue;
    smallest = std::min(smallest, Character2D::Angle(kUp, contact.normal()));
  }
  return smallest < groundAngle;
}

// Called from the fixed step with contacts read at that moment, so it takes the buffer as a
// parameter. It still reads character, so Check must have run once before. Its limit is a fixed 35
// degrees, independent of groundAngle.
bool CheckGround::IsHaveColliderOnBelow(const Character2D::ContactBuffer& buffer, int count) const {
  const float bottom = CharacterController2D::Bottom(character->bottom);
  for (int i = 0; i < count; ++i) {
    const ContactPoint2D& contact = buffer[static_cast<size_t>(i)];
    if (!CharacterController2D::IsSolid(contact.collider())) continue;
    if (CharacterController2D::Bottom(contact.collider()) > bottom) continue;
    if (Character2D::Angle(contact.normal(), kUp) < 35.0f) return true;
  }
  return false;
}

void CheckGround::CheckGrounded() {
  if (!character->IsCheckGround()) return;
  const float now = Time::time();
  // Limits how often casts run. When the call comes too early the flag keeps its value, and a
  // later Check that still sees a difference tries again.
  if (now - lastCheckTime < timeInterval) return;
  lastCheckTime = now;
  const int count =
      character->Raycast(character->bottom, -Flat(character->bottom->transform()->up()));
  CaculateIsGrounded(count);
}

void CheckGround::CaculateIsGrounded(int hitCount) {
  // Cleared first, so a cast without a fitting hit leaves the character in the air.
  character->SetIsGrounded(false);
  // A rising character is never grounded, even while its feet are still within reach of the floor
  // it jumped from.
  if (character->speedVertical > 0) return;
  for (int i = 0; i < hitCount; ++i) {
    const RaycastHit2D& hit = CharacterController2D::hits[static_cast<size_t>(i)];
    if (!CharacterController2D::IsSolid(hit.collider())) continue;
    // The cast starts at the character's own collider, so hits on its own hierarchy are passed
    // over.
    if (character->IsOwn(hit.collider()->transform())) continue;
    if (Character2D::Angle(hit.normal(), kUp) < groundAngle) {
      character->SetIsGrounded(true);
      character->groundInfo = hit;
      return;
    }
  }
}

void CheckGround::UpdateGroupInfo() {
  if (character->speedVertical > 0) {
    character->isGrounded = false;
    return;
  }
  // No stored hit needs refreshing while the flag is false; Check has already tried to raise it.
  if (!character->isGrounded) return;
  const float now = Time::time();
  if (now - lastUpdateGroundInfoTime < 0.1f) return;
  lastUpdateGroundInfoTime = now;
  // The character may have walked onto another slope while staying grounded. Casting again renews
  // groundInfo, whose normal steers MoveHorizontal and AutoRotation.
  if (!StillTouching(*contacts, contactsCount, character->groundInfo, 0.06f)) CheckGrounded();
}

// ---- CheckWall

void CheckWall::Check(const Character2D::ContactBuffer& buffer, CharacterController2D& owner,
                      int count, float angle) {
  contacts = &buffer;
  characher = &owner;
  contactsCount = count;
  wallAngle = angle;
  const bool verdict = IsWallByContacts();
  // As with the ground, contacts only raise the question and the cast settles it and supplies
  // wallInfo.
  if (verdict != characher->IsTouchWall()) CheckWallTouch();
  if (verdict) UpdateWallInfo();
}

bool CheckWall::IsWallByContacts() const {
  float smallest = 90;
  for (int i = 0; i < contactsCount; ++i) {
    const ContactPoint2D& contact = (*contacts)[static_cast<size_t>(i)];
    if (!CharacterController2D::IsSolid(contact.collider())) continue;
    // On a box or capsule only a normal square to the collider's own up axis is a side face. Tops,
    // undersides and the slanted normals of a capsule's round ends have a larger dot product and
    // are dropped.
    if (IsBoxOrCapsule(contact.collider()) &&
        std::abs(Vector2::Dot(contact.normal(), Flat(contact.collider()->transform()->up()))) >
            0.01f)
      continue;
    // Measures the tilt from the horizontal on the normal's own side, so left and right walls are
    // treated alike: (-0.98, 0.17) is about 10 degrees from (-1, 0).
    smallest = std::min(smallest, Character2D::Angle(contact.normal(), SideOf(contact.normal())));
  }
  return smallest < wallAngle;
}

void CheckWall::CheckWallTouch() {
  if (!characher->IsCheckWall()) return;
  const float now = Time::time();
  if (now - lastCheckTime < timeInterval) return;
  lastCheckTime = now;
  const auto& right = characher->right;
  Vector2 direction = Flat(right->transform()->right());
  // The axis comes from the rotation, so a shape mirrored by a negative x scale needs its
  // direction turned round.
  if (right->transform()->lossyScale().x < 0) direction = -direction;
  CaculateIsWallTouch(characher->Raycast(right, direction));
  // The left cast runs only when the right one found nothing; otherwise it would clear the flag
  // just set.
  if (characher->IsTouchWall()) return;
  const auto& left = characher->left;
  direction = -Flat(left->transform()->right());
  if (left->transform()->lossyScale().x < 0) direction = -direction;
  CaculateIsWallTouch(characher->Raycast(left, direction));
}

void CheckWall::CaculateIsWallTouch(int hitCount) {
  characher->SetIsTouchWall(false);
  for (int i = 0; i < hitCount; ++i) {
    const RaycastHit2D& hit = CharacterController2D::hits[static_cast<size_t>(i)];
    if (!CharacterController2D::IsSolid(hit.collider())) continue;
    auto transform = hit.transform();
    if (characher->IsOwn(transform)) continue;
    // The same side-face rule as for contacts; if the two differed, verdict and flag could
    // disagree for good and cast at every interval.
    if (IsBoxOrCapsule(hit.collider()) &&
        std::abs(Vector2::Dot(hit.normal(), Flat(transform->up()))) > 0.01f)
      continue;
    if (Character2D::Angle(hit.normal(), SideOf(hit.normal())) < wallAngle) {
      characher->SetIsTouchWall(true);
      characher->wallInfo = hit;
      return;
    }
  }
}

void CheckWall::UpdateWallInfo() {
  if (!characher->IsTouchWall()) return;
  const float now = Time::time();
  if (now - lastUpdateWallInfoTime < 0.1f) return;
  lastUpdateWallInfoTime = now;
  // Keeps wallInfo current, since IsIgnoreMoveX takes the blocking side from its normal.
  if (!StillTouching(*contacts, contactsCount, characher->wallInfo, 0.1f)) CheckWallTouch();
}

// ---- CheckTop

void CheckTop::Check(const Character2D::ContactBuffer& buffer, CharacterController2D& owner,
                     int count, float angle) {
  contacts = &buffer;
  characher = &owner;
  contactsCount = count;
  topAngle = angle;
  // Kept in a field because ApplyMove reads this verdict directly when the ceiling check is
  // switched off.
  isTopByContact = IsTopByContacts();
  if (isTopByContact != characher->IsTop()) CheckTopInfo();
  if (isTopByContact) UpdateTopInfo();
}

bool CheckTop::IsTopByContacts() const {
  float smallest = 90;
  auto body = characher->Rigidbody();
  for (int i = 0; i < contactsCount; ++i) {
    const ContactPoint2D& contact = (*contacts)[static_cast<size_t>(i)];
    if (!CharacterController2D::IsSolid(contact.collider())) continue;
    if (contact.collider()->usedByEffector() && body) {
      // A one-way platform counts only once the character is no longer inside it.
      const QuarnEngine::Bounds bounds = contact.collider()->bounds();
      // Takes the body's point nearest the platform's centre and tests it against the platform's
      // box. For centre (0, 5) and extents (2, 0.25), the point (0.5, 4.9) is inside and the
      // contact is skipped; (0.5, 4.7) is 0.3 below the centre, so it counts.
      const Vector2 closest = body->ClosestPoint(Flat(bounds.center()));
      const bool inside = std::abs(closest.x - bounds.center().x) <= bounds.extents().x &&
                          std::abs(closest.y - bounds.center().y) <= bounds.extents().y;
      if (inside) continue;
    }
    smallest = std::min(smallest, Character2D::Angle(contact.normal(), kDown));
  }
  return smallest < topAngle;
}

void CheckTop::CheckTopInfo() {
  // With the check switched off no cast runs and the flag stays untouched; only the contact
  // verdict is available then.
  if (!characher->IsCheckTop()) return;
  const float now = Time::time();
  if (now - lastCheckTime < timeInterval) return;
  lastCheckTime = now;
  const auto& top = characher->top;
  CalculateIsTop(characher->Raycast(top, Flat(top->transform()->up())));
}

void CheckTop::CalculateIsTop(int hitCount) {
  characher->SetIsTop(false);
  // A falling character has no ceiling; at speed 0 or rising the hits are examined.
  if (characher->speedVertical < 0) return;
  for (int i = 0; i < hitCount; ++i) {
    const RaycastHit2D& hit = CharacterController2D::hits[static_cast<size_t>(i)];
    if (!CharacterController2D::IsSolid(hit.collider())) continue;
    if (characher->IsOwn(hit.transform())) continue;
    if (Character2D::Angle(hit.normal(), kDown) < topAngle) {
      characher->SetIsTop(true);
      characher->topInfo = hit;
      return;
    }
  }
}

void CheckTop::UpdateTopInfo() {
  if (!characher->IsTop()) return;
  const float now = Time::time();
  if (now - lastUpdateTopInfoTime < 0.06f) return;
  lastUpdateTopInfoTime = now;
  if (!StillTouching(*contacts, contactsCount, characher->topInfo, 0.1f)) CheckTopInfo();
}

// ---- CharacterController2D

CharacterController2D::CharacterController2D() = default;
// Copies the settings and the event members only. Body, colliders, flags, speeds and the check
// objects start fresh, and Awake has to find the copy's own components. A new setting must be
// added to this list by hand, or copies silently get its default.
CharacterController2D::CharacterController2D(const CharacterController2D& other)
    : MonoBehaviour(other),
      autoRotation(other.autoRotation),
      gravityScale(other.gravityScale),
      MaxFallingVelocity(other.MaxFallingVelocity),
      groundAngle(other.groundAngle),
      wallAngle(other.wallAngle),
      topAngle(other.topAngle),
      MaxJumpCount(other.MaxJumpCount),
      onGroundValueChange(other.onGroundValueChange),
      onTouchWallValueChange(other.onTouchWallValueChange),
      onTopValueChange(other.onTopValueChange),
      onVelocityValueChange(other.onVelocityValueChange),
      onJumpCountValueChange(other.onJumpCountValueChange),
      isCheckGround(other.isCheckGround),
      isCheckWall(other.isCheckWall),
      isCheckTop(other.isCheckTop) {}

bool CharacterController2D::RegisterFileTypes() {
  // A local static runs the lambda once, however often the function is called, so explicit calls
  // besides the start-up one do not register twice.
  static const bool done = [] {
    using C = CharacterController2D;
    using QuarnEngine::Field;
    QuarnEngine::ComponentRegistry::Register<C>(
        "CharacterController2D", Field("isCheckGround", &C::isCheckGround),
        Field("isCheckWall", &C::isCheckWall), Field("isCheckTop", &C::isCheckTop),
        Field("autoRotation", &C::autoRotation), Field("gravityScale", &C::gravityScale),
        Field("MaxFallingVelocity", &C::MaxFallingVelocity), Field("groundAngle", &C::groundAngle),
        Field("wallAngle", &C::wallAngle), Field("topAngle", &C::topAngle),
        Field("MaxJumpCount", &C::MaxJumpCount));
    return true;
  }();
  return done;
}

namespace {
// Its initializer performs the registration during static initialization, without any other code
// having to ask for it.
const bool kRegisteredAtStartUp = CharacterController2D::RegisterFileTypes();
}  // namespace
CharacterController2D::~CharacterController2D() = default;

bool CharacterController2D::IsSolid(const Ref<Collider2D>& collider) {
  return collider && !collider->isTrigger();
}

// The collider must not be null; the loops call IsSolid first, and the character's own bottom is
// set before any check runs.
float CharacterController2D::Bottom(const Ref<Collider2D>& collider) {
  const QuarnEngine::Bounds bounds = collider->bounds();
  return bounds.center().y - bounds.extents().y;
}

bool CharacterController2D::IsOwn(const Ref<QuarnEngine::Transform>& other) const {
  return other && other->IsChildOf(transform());
}

// Looks the body up on first use and again while none is found, so callers must handle a null
// result.
Ref<QuarnEngine::Rigidbody2D> CharacterController2D::Rigidbody() {
  if (!_rigidbody2d) _rigidbody2d = GetComponent<QuarnEngine::Rigidbody2D>();
  return _rigidbody2d;
}

void CharacterController2D::Awake() {
  if (!Rigidbody()) throw System::Exception("未查询到刚体组件!");
  // Remembered because UpdateSpeedVertical sets the body's scale to 0 in the air; OnDisable and
  // SetIsCheckGround put this value back.
  rigidbodyGravityScale = _rigidbody2d->gravityScale();
  InitCollider();
  currentLayer = gameObject()->layer();
  BindablePropertyOrEventExtension::Physics2DSetting(checkLayerMask, currentLayer);
}

void CharacterController2D::Reset() {
  if (!Rigidbody()) throw System::Exception("未查询到刚体组件!");
  gravityScale = _rigidbody2d->gravityScale();
}

void CharacterController2D::InitCollider() {
  std::vector<Ref<Collider2D>> attached;
  _rigidbody2d->GetAttachedColliders(attached);
  top = bottom = left = right = nullptr;
  // The zeros are never compared: the null tests let the first usable collider set all four
  // values, so a character lying wholly below y = 0 works too. One collider may fill several
  // roles, and a single box fills all four.
  float highest = 0, lowest = 0, farRight = 0, farLeft = 0;
  for (const auto& collider : attached) {
    if (!IsSolid(collider)) continue;
    if (dynamic_cast<CircleCollider2D*>(collider.Get()) == nullptr && !IsBoxOrCapsule(collider))
      continue;
    const QuarnEngine::Bounds bounds = collider->bounds();
    const Vector3 c = bounds.center(), e = bounds.extents();
    // On equal values the earlier collider stays.
    if (!top || c.y + e.y > highest) top = collider, highest = c.y + e.y;
    if (!bottom || c.y - e.y < lowest) bottom = collider, lowest = c.y - e.y;
    if (!right || c.x + e.x > farRight) right = collider, farRight = c.x + e.x;
    if (!left || c.x - e.x < farLeft) left = collider, farLeft = c.x - e.x;
  }
  if (!top || !bottom || !left || !right) throw System::Exception("查询碰撞体失败!");
}

void CharacterController2D::OnEnable() {
  // Without this the first velocity after enabling would include any distance covered while
  // disabled.
  if (auto body = Rigidbody()) lastPosition = body->position();
}

void CharacterController2D::OnDisable() {
  if (auto body = Rigidbody()) body->SetGravityScale(rigidbodyGravityScale);
}

void CharacterController2D::SetIsCheckGround(bool value) {
  isCheckGround = value;
  if (value) return;
  // Nothing updates ground state or vertical speed once the check is off, so both are reset here
  // and gravity goes back to the physics body.
  SetIsGrounded(false);
  speedVertical = 0;
  if (auto body = Rigidbody()) body->SetGravityScale(rigidbodyGravityScale);
}

void CharacterController2D::SetIsCheckWall(bool value) {
  isCheckWall = value;
  if (!value) SetIsTouchWall(false);
}

void CharacterController2D::SetIsCheckTop(bool value) {
  isCheckTop = value;
  if (!value) SetIsTop(false);
}

bool CharacterController2D::IsGrounded() {
  // Reading has a side effect: while rising, the flag is cleared without calling the change
  // handlers.
  if (speedVertical > 0) {
    isGrounded = false;
    return false;
  }
  return isGrounded;
}

void CharacterController2D::SetIsGrounded(bool value) {
  // Handlers run before the field is written, so they must use the argument; reading the property
  // inside a handler gives the old value.
  if (value != isGrounded) onGroundValueChange.Invoke(value);
  isGrounded = value;
}

void CharacterController2D::SetIsTouchWall(bool value) {
  if (value != isTouchWall) onTouchWallValueChange.Invoke(value);
  isTouchWall = value;
}

void CharacterController2D::SetIsTop(bool value) {
  if (value != isTop) onTopValueChange.Invoke(value);
  isTop = value;
}

void CharacterController2D::SetVelocity(Vector2 value) {
  // Compares squared length, so changes shorter than 0.00001 call no handler, though the value is
  // still stored.
  if ((value - velocity).sqrMagnitude() >= 1e-10f) onVelocityValueChange.Invoke(value);
  velocity = value;
}

void CharacterController2D::SetCurrentJumpCount(int value) {
  if (value != currentJumpCount) onJumpCountValueChange.Invoke(value);
  currentJumpCount = value;
}

int CharacterController2D::QueryContacts() {
  auto body = Rigidbody();
  contactCount = body ? body->GetContacts(contacts) : 0;
  return contactCount;
}

int CharacterController2D::Raycast(const Ref<Collider2D>& collider, Vector2 direction) {
  // A result of 0, here or for an unsupported shape, leaves the callers' loops empty, so their
  // flag ends up false.
  if (!collider) return 0;
  const QuarnEngine::Bounds bounds = collider->bounds();
  const Vector2 centre = Flat(bounds.center());
  const auto shapeTransform = collider->transform();
  if (auto* circle = dynamic_cast<CircleCollider2D*>(collider.Get())) {
    const Vector3 scale = shapeTransform->lossyScale();
    // A circle stays a circle under uneven scale, so the larger factor is used: radius 0.5 at
    // scale (1, 2) casts with radius 1.
    return QuarnEngine::Physics2D::CircleCastNonAlloc(centre,
                                                      circle->radius() * std::max(scale.x, scale.y),
                                                      direction, hits, DISTANCE, checkLayerMask);
  }
  const Vector2 size = Flat(bounds.extents()) * 2.0f;
  const float angle = shapeTransform->eulerAngles().z;
  if (auto* capsule = dynamic_cast<CapsuleCollider2D*>(collider.Get())) {
    return QuarnEngine::Physics2D::CapsuleCastNonAlloc(centre, size, capsule->direction(), angle,
                                                       direction, hits, DISTANCE, checkLayerMask);
  }
  if (dynamic_cast<BoxCollider2D*>(collider.Get()) != nullptr) {
    return QuarnEngine::Physics2D::BoxCastNonAlloc(centre, size, angle, direction, hits, DISTANCE,
                                                   checkLayerMask);
  }
  return 0;
}

void CharacterController2D::Move(Vector2 delta) {
  moveDelta.y += delta.y;
  // The vertical part is always kept, so a character pressed against a wall in the air still falls
  // or rises.
  if (!IsIgnoreMoveX(delta)) moveDelta.x += delta.x;
}

void CharacterController2D::MoveHorizontal(float speed) {
  Vector2 direction = kRight;
  if (speedVertical > 0) {
    isGrounded = false;
  } else if (IsGrounded() && isCheckGround) {
    const Vector2 n = groundInfo.normal();
    // The ground normal turned a quarter clockwise points right along the slope. For normal (-0.6,
    // 0.8) it is (0.8, 0.6), so speed 5 over a 0.02 step adds (0.08, 0.06), uphill. A negative
    // speed goes the other way.
    const Vector2 tangent(n.y, -n.x);
    // A zero normal gives no direction, and the request then adds nothing.
    direction = tangent.magnitude() > 1e-5f ? tangent.normalized() : Vector2(0, 0);
  }
  Move(direction * speed * Time::fixedDeltaTime());
}

bool CharacterController2D::IsIgnoreMoveX(Vector2 delta) {
  // On the ground the slope direction applies instead, so horizontal input is dropped only in the
  // air and with both checks on.
  if (!isCheckWall || !isCheckGround || IsGrounded()) return false;
  auto opposes = [&delta](const Vector2& normal) {
    // Only movement into the surface is refused: with normal (-1, 0), a delta of 0.1 is blocked
    // while -0.1 moves away freely.
    return (delta.x > 0 && normal.x < 0) || (delta.x < 0 && normal.x > 0);
  };
  if (isTouchWall) return opposes(wallInfo.normal());
  // The wall flag is only refreshed in Update and at intervals, so fresh contacts are asked while
  // it is false.
  const int count = QueryContacts();
  for (int i = 0; i < count; ++i) {
    const ContactPoint2D& contact = contacts[static_cast<size_t>(i)];
    if (IsSolid(contact.collider()) && opposes(contact.normal())) return true;
  }
  return false;
}

void CharacterController2D::Jump(float speed) {
  if (!isCheckGround) {
    QuarnEngine::Debug::LogWarning("是否检测地面的选项未开启，无法跳跃!");
    return;
  }
  if (currentJumpCount >= MaxJumpCount) return;
  SetCurrentJumpCount(currentJumpCount + 1);
  speedVertical = speed;
  // Goes through the setter so that the handlers hear of the take-off; a call of IsGrounded at
  // this point would clear the flag silently.
  if (speed > 0) SetIsGrounded(false);
  SetVelocity(Vector2(0, 0));
  // Drops movement gathered before the jump, so a pending fall does not eat into the first step
  // upward.
  moveDelta = Vector2(0, 0);
  if (auto body = Rigidbody()) lastPosition = body->position();
}

void CharacterController2D::JumpStart(float speed, float reduction) {
  // Jump refuses without a return value, so the limit is tested here too; otherwise a refused jump
  // would replace the reduction of the one under way.
  if (currentJumpCount >= MaxJumpCount) return;
  Jump(speed);
  jumping = true;
  jumpAbortSpeedReduction = std::max(reduction, 0.0f);
}

void CharacterController2D::FixedUpdate() {
  if (!bottom) return;  // creation failed: no body or no usable collider
  // The order matters: this adds the vertical distance to moveDelta, ApplyMove uses it up, and
  // JumpHeld changes the speed for the next step.
  UpdateSpeedVertical();
  ApplyMove();
  JumpHeld();
}

void CharacterController2D::UpdateSpeedVertical() {
  if (!isCheckGround) return;
  auto body = Rigidbody();
  if (!body) return;
  // The verdict is the one from the last Update. A positive speed passes by, or a jump would be
  // cancelled while the feet still touch the floor.
  if (checkGround && checkGround->IsGroundByContacts() && speedVertical <= 0) {
    speedVertical = 0;
    body->SetGravityScale(rigidbodyGravityScale);
    return;
  }
  body->SetGravityScale(0);
  if (checkGround) {
    QueryContacts();
    // The contacts of this very step may already show a floor that Update has not seen; no further
    // fall is added then.
    if (checkGround->IsHaveColliderOnBelow(contacts, contactCount) && speedVertical < 0) return;
  }
  // With gravity -9.81, scale 2 and a 0.02 step, the speed drops by 0.3924: 5 becomes 4.6076, and
  // about 0.092 is requested as movement.
  speedVertical += QuarnEngine::Physics2D::gravity().y * gravityScale * Time::fixedDeltaTime();
  // The limit works with either sign of the setting: 20 and -20 both cap the fall at -20.
  const float limit = std::abs(MaxFallingVelocity);
  if (speedVertical < -limit) speedVertical = -limit;
  Move(Vector2(0, speedVertical * Time::fixedDeltaTime()));
}

void CharacterController2D::ApplyMove() {
  // Requests within 0.01 on both axes wait and add up over the steps.
  if (std::abs(moveDelta.x) <= 0.01f && std::abs(moveDelta.y) <= 0.01f) {
    // moveDelta is deliberately kept: 0.006 per step waits once and goes out as 0.012 on the
    // second step.
    SetVelocity(Vector2(0, 0));
    return;
  }
  auto body = Rigidbody();
  if (!body) return;
  body->MovePosition(body->position() + moveDelta);
  const Vector2 p = body->position();
  SetVelocity((p - lastPosition) / Time::fixedDeltaTime());
  lastPosition = p;
  moveDelta = Vector2(0, 0);

  bool ceiling = false;
  if (isCheckTop) {
    ceiling = isTop;
  } else {
    if (!checkTop) checkTop = std::make_unique<CheckTop>();
    QueryContacts();
    // With the ceiling check off, Check neither casts nor changes the flag; it is run for its
    // contact verdict alone.
    checkTop->Check(contacts, *this, contactCount, topAngle);
    ceiling = checkTop->IsTopByContact();
  }
  // Hitting a ceiling ends the rise at once; otherwise the character would hang there until
  // gravity had used up the speed.
  if (ceiling && speedVertical > 0) speedVertical = 0;
}

void CharacterController2D::JumpHeld() {
  if (jumpAbortSpeedReduction == 0) return;
  // Once jumping is false during the rise, extra braking applies: a reduction of 20 takes 0.4 off
  // the speed per 0.02 step, giving a shorter jump.
  if (!jumping && speedVertical > 0)
    speedVertical -= jumpAbortSpeedReduction * Time::fixedDeltaTime();
  if (speedVertical <= 0) {
    jumping = false;
    jumpAbortSpeedReduction = 0;
  }
}

void CharacterController2D::Update() {
  if (!bottom) return;  // creation failed: no body or no usable collider
  // Runs before PhysicsCheck, so it turns the character by the ground hit already stored.
  if (autoRotation) AutoRotation();
  if (gameObject()->layer() != currentLayer) {
    currentLayer = gameObject()->layer();
    BindablePropertyOrEventExtension::Physics2DSetting(checkLayerMask, currentLayer);
  }
  PhysicsCheck();
}

void CharacterController2D::AutoRotation() {
  if (!isCheckGround) return;
  auto own = transform();
  const Vector3 euler = own->eulerAngles();
  if (IsGrounded()) {
    inTheAir = false;
    const Vector2 n = groundInfo.normal();
    const float a = Character2D::Angle(n, kUp);
    // Angle has no sign, so the normal's x supplies it: a normal 30 degrees to the right gives z =
    // -30, a clockwise turn.
    float z = (n.x * kUp.y - n.y * kUp.x >= 0) ? -a : a;
    // When the character's right axis points left, the same z would tilt it the other way, so the
    // sign is swapped.
    if (own->right().x < 0) z = -z;
    own->SetEulerAngles(Vector3(euler.x, euler.y, z));
  } else if (!inTheAir) {
    // Written once per stay in the air, so a rotation given by other code afterwards lasts until
    // landing.
    own->SetEulerAngles(Vector3(euler.x, euler.y, 0));
    inTheAir = true;
  }
}

void CharacterController2D::PhysicsCheck() {
  if (!isCheckGround && !isCheckWall && !isCheckTop) return;
  // One query serves all three checks below.
  QueryContacts();
  if (isCheckGround) {
    if (!checkGround) checkGround = std::make_unique<CheckGround>();
    checkGround->Check(contacts, *this, contactCount, groundAngle);
    // IsGrounded is false while rising, so a jump that has just begun keeps its count even if the
    // feet still touch the ground.
    if (IsGrounded()) SetCurrentJumpCount(0);
  }
  if (isCheckWall) {
    if (!checkWall) checkWall = std::make_unique<CheckWall>();
    checkWall->Check(contacts, *this, contactCount, wallAngle);
  }
  if (isCheckTop) {
    if (!checkTop) checkTop = std::make_unique<CheckTop>();
    checkTop->Check(contacts, *this, contactCount, topAngle);
  }
}

}  // namespace TansyFrameWork
