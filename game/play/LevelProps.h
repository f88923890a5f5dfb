// Level props: the turning or swinging cylinder, the trampoline pad, the mine, the start marker,
// the path tool and the empty components that templates carry.
#pragma once

#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Game {

// Turns about its own axes (a kinematic body turned in the physics step, or its transform with
// useTransformRotation), or swings about one axis, and drags the player along its surface.
class Cylinder : public QuarnEngine::MonoBehaviour {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnCollisionStay(const QuarnEngine::Collision& collision) override;
  void OnTransformParentChanged() override;

  void OnTransformOscillation();
  float EvaluateSpeedCurveForRotation();

  float currentAngularSpeed() const noexcept { return _currentAngularSpeed; }

  QuarnEngine::Vector3 rotateSpeed{0, 0, 30};
  bool useOscillation = false;
  QuarnEngine::Vector3 oscillationAxis{0, 0, 1};
  float oscillationAngle = 45;
  bool useSpeedCurve = false;
  QuarnEngine::AnimationCurve speedCurve = QuarnEngine::AnimationCurve::EaseInOut(0, 1, 1, 1);
  QuarnEngine::Ease speedCylinderEase = QuarnEngine::Ease::InOutQuad;
  float speedCurveDuration = 2;
  float startDelay = 0;
  bool useTransformRotation = false;
  std::string playerTag = "Player";
  float frictionCoefficient = 0.5f;
  bool enableFriction = true;

 private:
  QuarnEngine::Routine DelayedSwing();

  float _currentAngularSpeed = 0;
  QuarnEngine::Ref<QuarnEngine::Rigidbody> _rigidbody;
  QuarnEngine::Quaternion _initialRotation;
  float _delayTimer = 0, _rotationTimer = 0, _oscillationTimer = 0;
  QuarnEngine::Vector3 _normalizedAxis;
  QuarnEngine::Vector3 _currentAngularVelocity;
  bool swinging_ = false;
  QuarnEngine::Tween swing_;
};

// The trampoline pad: sets the vertical speed of whatever enters it, then cools down.
class Obj_Spring : public QuarnEngine::MonoBehaviour {
 public:
  void OnEnable() override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;

  QuarnEngine::Routine PlaySpringAnimation();
  QuarnEngine::Routine StartCooldown();

  bool coolingDown() const noexcept { return isInCooldown; }

  QuarnEngine::Vector3 addForce;
  bool enableAt = true;
  float cooldownTime = 1;
  float pressDuration = 0.1f;
  float springDuration = 0.1f;
  float recoverDuration = 0.1f;

 private:
  QuarnEngine::Routine MovePadTo(float y, float duration);

  QuarnEngine::Ref<QuarnEngine::Rigidbody> _rigidbody;
  QuarnEngine::Vector3 originalLocalPosition;
  bool isInCooldown = false;
  bool enabledOnce_ = false;
};

// The mine: shakes, blasts and vanishes when the player ball rolls in.
class ShakeBall : public QuarnEngine::MonoBehaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
  void OnTriggerExit(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;

  void ScaleTo(float scale);

  bool shaking() const noexcept { return isShaking; }

  float shakeIntensity = 0.1f;
  float shakeFrequency = 20;
  float targetScale = 1.1f;
  float scaleDuration = 0.3f;
  bool useAudioManager = true;
  bool resetPositionOnExit = false;
  QuarnEngine::Ref<QuarnEngine::GameObject> fx_BoomPrefab;

 private:
  QuarnEngine::Routine Shake();

  QuarnEngine::Vector3 originalPosition, originalScale{1, 1, 1}, shakeBasePosition;
  bool isInTrigger = false;
  bool isShaking = false;
  bool enabledOnce_ = false;
  std::shared_ptr<QuarnEngine::Coroutine> shakeRoutine;
  QuarnEngine::Tween scaleTween;
};

// The start marker: only logs when the player passes.
class StartStop : public QuarnEngine::MonoBehaviour {
 public:
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
  void OnTriggerStay(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;

  bool isEndCollide = false;
  float playerSpeed = 0;
};

// A level modelling tool's component; ReturnPath does nothing.
class GamePathFindTool : public QuarnEngine::MonoBehaviour {
 public:
  void ReturnPath() {}

  bool isPrefab = false;
  std::string assetPath;
};

// Components without fields or behaviour, present so that templates naming them load.
class Accelerator : public QuarnEngine::MonoBehaviour {};
class CoinSpawnManager : public QuarnEngine::MonoBehaviour {};
class ColliderTriggerReporter3D : public QuarnEngine::MonoBehaviour {};
class Disperser : public QuarnEngine::MonoBehaviour {};
class EnemyCoin : public QuarnEngine::MonoBehaviour {};
class ForceMover : public QuarnEngine::MonoBehaviour {};
class Leader : public QuarnEngine::MonoBehaviour {};
class Mover : public QuarnEngine::MonoBehaviour {};
class RollingShape : public QuarnEngine::MonoBehaviour {};
class Segment : public QuarnEngine::MonoBehaviour {};
class SpawnArea : public QuarnEngine::MonoBehaviour {};
class Timer : public QuarnEngine::MonoBehaviour {};
class LevelToolMesh : public QuarnEngine::MonoBehaviour {};

void RegisterPropComponents();

}  // namespace Game
