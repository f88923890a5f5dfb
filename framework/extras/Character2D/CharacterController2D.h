// CharacterController2D: a 2D platform-game character on a 2D rigid body. Airborne it takes
// gravity from the body and integrates its own vertical speed (with a falling-speed clamp); on
// the ground it hands gravity back. The moves of one physics step are summed and applied as one
// move-to-position request. Ground, wall and ceiling are decided from the body's contacts and
// confirmed by short, throttled shape casts. On top: counted multi-jumps, variable jump height,
// walking along slopes, no horizontal push into walls while airborne, optional tilt to the
// ground. Casts and contact queries go into buffers shared by every controller: nothing is
// allocated per frame or physics step. Main thread only.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/QuarnEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace TansyFrameWork {

class CharacterController2D;

namespace Character2D {
// The unsigned angle in degrees between two vectors; 0 when either has (almost) no length.
float Angle(const QuarnEngine::Vector2& from, const QuarnEngine::Vector2& to);
constexpr int kBufferSize = 10;
using ContactBuffer = std::array<QuarnEngine::ContactPoint2D, kBufferSize>;
using HitBuffer = std::array<QuarnEngine::RaycastHit2D, kBufferSize>;
}  // namespace Character2D

// Ground: from the contacts below the character, confirmed by a cast of its bottom collider.
class CheckGround {
 public:
  void Check(const Character2D::ContactBuffer& contacts, CharacterController2D& character,
             int count, float groundAngle);
  // True when a solid contact at or below the bottom collider has a normal within 35 degrees of
  // up (fixed, whatever the ground angle).
  bool IsHaveColliderOnBelow(const Character2D::ContactBuffer& contacts, int count) const;
  bool IsGroundByContacts() const { return isGroundByContacts; }

 private:
  bool GroundByContacts() const;
  void CheckGrounded();
  void CaculateIsGrounded(int hitCount);
  void UpdateGroupInfo();

  const Character2D::ContactBuffer* contacts = nullptr;
  int contactsCount = 0;
  CharacterController2D* character = nullptr;
  float groundAngle = 35;
  float lastCheckTime = 0;
  float lastUpdateGroundInfoTime = 0;
  bool isGroundByContacts = false;
  float timeInterval = 1.0f / 15.0f;
};

// Wall: from contacts with near-horizontal normals, confirmed by casts of the right and left
// colliders.
class CheckWall {
 public:
  void Check(const Character2D::ContactBuffer& contacts, CharacterController2D& characher,
             int count, float wallAngle);

 private:
  bool IsWallByContacts() const;
  void CheckWallTouch();
  void CaculateIsWallTouch(int hitCount);
  void UpdateWallInfo();

  const Character2D::ContactBuffer* contacts = nullptr;
  CharacterController2D* characher = nullptr;
  float wallAngle = 20;
  float lastCheckTime = 0;
  float lastUpdateWallInfoTime = 0;
  float timeInterval = 0.1f;
  int contactsCount = 0;
};

// Ceiling: from contacts with normals near down, confirmed by a cast of the top collider.
class CheckTop {
 public:
  void Check(const Character2D::ContactBuffer& contacts, CharacterController2D& characher,
             int count, float topAngle);
  bool IsTopByContact() const { return isTopByContact; }

 private:
  bool IsTopByContacts() const;
  void CheckTopInfo();
  void CalculateIsTop(int hitCount);
  void UpdateTopInfo();

  const Character2D::ContactBuffer* contacts = nullptr;
  CharacterController2D* characher = nullptr;
  float topAngle = 45;
  float lastCheckTime = 0;
  float lastUpdateTopInfoTime = 0;
  float timeInterval = 0.1f;
  int contactsCount = 0;
  bool isTopByContact = false;
};

class CharacterController2D : public QuarnEngine::MonoBehaviour {
 public:
  using Vector2 = QuarnEngine::Vector2;
  static constexpr float DISTANCE = 0.1f;

  CharacterController2D();
  // A copy (Instantiate) takes the settings; its state starts afresh at its creation.
  CharacterController2D(const CharacterController2D& other);
  CharacterController2D& operator=(const CharacterController2D&) = delete;
  ~CharacterController2D() override;

  // Registers "CharacterController2D" for prefab and scene files with its settings (the three
  // check switches, autoRotation, gravityScale, MaxFallingVelocity, the three angles,
  // MaxJumpCount). Runs by itself at start-up; returns true.
  static bool RegisterFileTypes();

  // ---- Settings ----
  bool autoRotation = false;
  float gravityScale = 1;
  float MaxFallingVelocity = 20;  // its absolute value is used
  float groundAngle = 35;
  float wallAngle = 20;
  float topAngle = 45;
  int MaxJumpCount = 1;
  QuarnEngine::QuarnEvent<bool> onGroundValueChange;
  QuarnEngine::QuarnEvent<bool> onTouchWallValueChange;
  QuarnEngine::QuarnEvent<bool> onTopValueChange;
  QuarnEngine::QuarnEvent<Vector2> onVelocityValueChange;
  QuarnEngine::QuarnEvent<int> onJumpCountValueChange;

  bool IsCheckGround() const { return isCheckGround; }
  // Off also ends the ground state, the own vertical speed and gives the body its gravity back.
  void SetIsCheckGround(bool value);
  bool IsCheckWall() const { return isCheckWall; }
  void SetIsCheckWall(bool value);
  bool IsCheckTop() const { return isCheckTop; }
  void SetIsCheckTop(bool value);

  // ---- State ----
  // False while rising (the stored flag is then cleared without an event).
  bool IsGrounded();
  void SetIsGrounded(bool value);
  bool IsTouchWall() const { return isTouchWall; }
  void SetIsTouchWall(bool value);
  bool IsTop() const { return isTop; }
  void SetIsTop(bool value);
  const QuarnEngine::RaycastHit2D& GroundInfo() const { return groundInfo; }
  const QuarnEngine::RaycastHit2D& WallInfo() const { return wallInfo; }
  const QuarnEngine::RaycastHit2D& TopInfo() const { return topInfo; }
  Vector2 Velocity() const { return velocity; }
  void SetVelocity(Vector2 value);
  int CurrentJumpCount() const { return currentJumpCount; }
  void SetCurrentJumpCount(int value);
  float SpeedVertical() const { return speedVertical; }
  // The body, looked up again when the cached one is gone.
  QuarnEngine::Ref<QuarnEngine::Rigidbody2D> Rigidbody();

  // ---- Moving ----
  // Queues a displacement for the next physics step (the horizontal part may be dropped while
  // airborne against a wall).
  void Move(Vector2 delta);
  // One physics step of walking at `speed` units per second, along the ground's slope.
  void MoveHorizontal(float speed);
  void Jump(float speed);
  // A jump whose rise loses jumpAbortSpeedReduction per second per second once released.
  void JumpStart(float speed, float jumpAbortSpeedReduction);
  void JumpEnd() { jumping = false; }
  void ResetSpeedVertical() { speedVertical = 0; }

  // The defaults an editor would apply: the body's gravity scale as the own gravity scale.
  void Reset();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  friend class CheckGround;
  friend class CheckWall;
  friend class CheckTop;

  void InitCollider();
  void UpdateSpeedVertical();
  void ApplyMove();
  void JumpHeld();
  void AutoRotation();
  void PhysicsCheck();
  bool IsIgnoreMoveX(Vector2 delta);
  int QueryContacts();
  // Casts the collider's shape DISTANCE along the direction into the shared hits.
  int Raycast(const QuarnEngine::Ref<QuarnEngine::Collider2D>& collider, Vector2 direction);
  static bool IsSolid(const QuarnEngine::Ref<QuarnEngine::Collider2D>& collider);
  static float Bottom(const QuarnEngine::Ref<QuarnEngine::Collider2D>& collider);
  bool IsOwn(const QuarnEngine::Ref<QuarnEngine::Transform>& transform) const;

  static Character2D::HitBuffer hits;
  static Character2D::ContactBuffer contacts;

  bool isCheckGround = true;
  bool isCheckWall = false;
  bool isCheckTop = false;
  int contactCount = 0;
  QuarnEngine::LayerMask checkLayerMask;
  int currentLayer = 0;
  QuarnEngine::Ref<QuarnEngine::Rigidbody2D> _rigidbody2d;
  QuarnEngine::Ref<QuarnEngine::Collider2D> top, bottom, left, right;
  bool inTheAir = false;
  Vector2 moveDelta;
  Vector2 lastPosition;
  float speedVertical = 0;
  float rigidbodyGravityScale = 1;
  std::unique_ptr<CheckGround> checkGround;
  std::unique_ptr<CheckWall> checkWall;
  std::unique_ptr<CheckTop> checkTop;
  bool isGrounded = false;
  bool isTouchWall = false;
  bool isTop = false;
  Vector2 velocity;
  int currentJumpCount = 0;
  bool jumping = false;
  float jumpAbortSpeedReduction = 0;
  QuarnEngine::RaycastHit2D groundInfo, wallInfo, topInfo;
};

}  // namespace TansyFrameWork
