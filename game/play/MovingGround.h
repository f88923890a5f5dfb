// Moving and changing ground: the moving platform, the conveyor road, the seesaw, the box that
// vanishes on a dead zone and the temporary road that dissolves under the player.
#pragma once

#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/YMonoBehaviour.h"

namespace Game {

enum class MovementMode : int32_t { Linear = 0, Curve = 1, CustomCurve = 2 };

// Travels between its start and start + moveOffset (its own axes), resting stopTime at each end,
// as a kinematic body moved in the physics step (or its transform with useTransformPosition),
// and drags the balls on it along its direction of travel.
class MovingPlatform : public QuarnEngine::MonoBehaviour {
 public:
  void OnEnable() override;
  void FixedUpdate() override;
  void OnCollisionStay(const QuarnEngine::Collision& collision) override;

  QuarnEngine::Vector3 CalculatePosition(float progress) const;
  void UpdateCollisionDetectionMode(float linearSpeed);

  const QuarnEngine::Vector3& platformVelocity() const noexcept { return _platformVelocity; }
  float progress() const noexcept { return _currentProgress; }

  float speed = 0;
  float startDelay = 0;
  float stopTime = 0;
  QuarnEngine::Vector3 moveOffset;
  Game::MovementMode movementMode = Game::MovementMode::Linear;
  float curveX = 0, curveY = 2, curveZ = 0;
  QuarnEngine::AnimationCurve curvePath = QuarnEngine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  bool useSpeedCurve = false;
  QuarnEngine::AnimationCurve speedCurve = QuarnEngine::AnimationCurve::Linear(0, 1, 1, 1);
  bool useTransformPosition = false;
  std::string playerTag = "Player";
  float frictionCoefficient = 0.5f;
  bool enableFriction = true;
  float linearSpeedThreshold = 5;

 private:
  // The platform's position in its parent's space (world without a parent).
  QuarnEngine::Vector3 ParentSpacePosition() const;
  QuarnEngine::Vector3 ToWorld(const QuarnEngine::Vector3& parentSpace) const;

  float _currentLinearSpeed = 0;
  QuarnEngine::Ref<QuarnEngine::Rigidbody> _rigidbody;
  QuarnEngine::Vector3 StartPosition, EndPosition;
  float _StartDelay = 0, _StopTime = 0;
  bool OnTheMove = false;
  float _currentProgress = 0;
  QuarnEngine::Vector3 _lastPosition, _platformVelocity;
  float _totalDistance = 0, _totalDistanceSqr = 0;
  bool _isMoving = false;
  bool enabledOnce_ = false;
  QuarnEngine::CollisionDetectionMode _lastCollisionMode =
      QuarnEngine::CollisionDetectionMode::Discrete;
};

// Pushes the player and obstacles lying in its trigger along one direction.
class Obj_MoveRoad : public QuarnEngine::MonoBehaviour {
 public:
  void OnTriggerStay(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;

  float force = 10;
  QuarnEngine::Vector3 moveDirection{0, 0, 1};
  bool useTransformForward = true;
  bool applyVerticalForce = false;
  float frictionCoefficient = 0.8f;  // 0 to 1: sideways damping
  float maxSpeed = 0;                // 0: no limit
  bool applyLateralFriction = true;
};

// Tilts its first child back and forth about its x axis around its start angle.
class Obj_QiaoQiaoBan : public QuarnEngine::MonoBehaviour {
 public:
  void OnEnable() override;
  void Update() override;

  float Speed = 2;  // 0 to 10, degrees per second
  float MaxRota = 10;

 private:
  float startRotaNum = 0;
  bool left = true;
  bool enabledOnce_ = false;
  QuarnEngine::Ref<QuarnEngine::Transform> body;
  QuarnEngine::Vector3 curRota;
};

// Destroys itself when it touches a collider named "DeadCollider".
class Obj_Box : public QuarnEngine::MonoBehaviour {
 public:
  void OnCollisionEnter(const QuarnEngine::Collision& collision) override;
};

// Dissolves after the player ball touches it (solid 1.5 s, gone 3 s, back over 1 s).
class TemporaryRoad : public TansyFrameWork::YMonoBehaviour {
 public:
  void Awake() override;
  void OnCollisionEnter(const QuarnEngine::Collision& collision) override;

  // Wiring of the road's own renderer and collider.
  void Builder(const QuarnEngine::Ref<QuarnEngine::MeshRenderer>& renderer,
               const QuarnEngine::Ref<QuarnEngine::Collider>& collider);
  void SetDissvole(float amount);

  bool resolving() const noexcept { return isInResolve; }

  QuarnEngine::Ref<QuarnEngine::MeshRenderer> meshRenderer;
  // The road's own collider (a mesh collider in the templates; any collider kind works).
  QuarnEngine::Ref<QuarnEngine::Collider> meshCollider;

 private:
  QuarnEngine::Routine Resolve(QuarnEngine::Ref<QuarnEngine::GameObject> toucher);

  bool isInResolve = false;
};

void RegisterGroundComponents();

}  // namespace Game
