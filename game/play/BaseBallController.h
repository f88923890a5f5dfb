// BaseBallController: the tuning values every rolling ball carries, the steering step (input to
// forces and torques), the common physics step (drag, cubic brake, speed cap, skin follow) and
// the skin binding and animation by the ball row's skin expression.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/IBallController.h"
#include "kits/audio/AudioKit.h"

namespace Game {

using BodyRef = QuarnEngine::Ref<QuarnEngine::Rigidbody>;

// The skin expression of a ball row (TbBall SkinExpression); 0 when the row or the tables are
// missing, so the ball still steers (a still skin).
int32_t SkinExpressionOf(int32_t ballId);

class BaseBallController : public QuarnEngine::MonoBehaviour, public IBallController {
 public:
  BaseBallController() = default;
  BaseBallController(const BaseBallController&) = default;

  // ---- Virtual operations, in slot order
  virtual BodyRef Rigidbody() const = 0;
  virtual bool IsCameraRoot() const { return false; }
  void OnEnable() override {}
  void OnDisable() override {}
  void Update() override {}
  void FixedUpdate() override {}
  void LateUpdate() override {}
  virtual void BallExpression(float velocity, int32_t skinExpression);
  void SetBallSkin(const QuarnEngine::Ref<QuarnEngine::GameObject>& ballSkin, int32_t id) override;
  virtual void CameraFollow() {}
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>&) override {}
  void OnTriggerExit(const QuarnEngine::Ref<QuarnEngine::Collider>&) override {}
  void OnTriggerStay(const QuarnEngine::Ref<QuarnEngine::Collider>&) override {}
  void OnCollisionEnter(const QuarnEngine::Collision&) override {}
  void OnCollisionExit(const QuarnEngine::Collision&) override {}
  void OnCollisionStay(const QuarnEngine::Collision&) override {}

  // ---- Operations
  // The push scale of the current play mode, read from the game controller at every use.
  float forceScale() const;
  static std::shared_ptr<TansyFrameWork::Audio::AudioGroup> NormalAudioGroup();
  // One physics step of steering: x = left/right input, z = forward input (y ignored). `ai` is
  // accepted for the callers' signature and changes nothing (every caller passes false).
  void BallMove(const QuarnEngine::Vector3& direction, float forceScale, bool ai);
  void BallMove(const QuarnEngine::Vector3& direction, bool ai) {
    BallMove(direction, forceScale(), ai);
  }
  // The common physics step; ends with BallExpression.
  void BallPhySicsSync(int32_t skinExpression, bool ai);
  void NormalExpression(float velocity, int32_t skinExpression);
  // Places the ball (still, at `position`, turned to the game's reborn rotation) and its skin.
  // Leaves every flag, timer and the kinematic switch as they were.
  void ResetBallPositionAndRotation(const QuarnEngine::Vector3& position, int32_t skinExpression,
                                    bool followSync) override;

  // ---- What the game scene controller reaches through IBallController
  // The set-up of a ball whose skin was just bound; the player ball's replaces it.
  void StartInfo() override {}
  BodyRef BallRigidbody() const override { return Rigidbody(); }
  QuarnEngine::Ref<QuarnEngine::Transform> FollowBallSon() const override { return followBall_Son; }
  std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> MultiFollowSon() const override {
    return multiFollow_Son;
  }
  QuarnEngine::Ref<QuarnEngine::Transform> FollowBall() const override { return followBall; }

  bool CheckBallOnTheCollider() const noexcept { return checkBallOnTheCollider_; }
  void SetCheckBallOnTheCollider(bool value) noexcept { checkBallOnTheCollider_ = value; }

  // ---- Public tuning (files may set them; these are the creation values)
  float cameraRotaSpeed = 0.35f;
  float cameraRotaSpeedAir = 0.3f;
  float maxAngular = 50;
  float maxLinearVelocity = 0;
  float initial_torque = 1500;
  bool isGround = true;
  float GroundTime = 0;
  float hitVelocity = 5;
  float rotSpeed = 12;
  float horizontalSensitivity = 1.05f;
  float speedBrakeK = 0.05f;
  float speedBrakeAirMultiplier = 0.05f;
  float baseFov = 95;
  // The widest the lens opens at speed. A portrait picture's field of view is its height: at
  // 130 degrees a ball rolling fast (a race's, all the way) shrank to a dot in the middle.
  float maxFov = 110;
  float fovPerSpeed = 11;
  float fovLerpSpeed = 2;
  float fovSpeedThreshold = 13;
  float fovDecelerateTime = 3;
  float pitchSensitivity = 5;
  float pitchSensitivityAir = 0.5f;
  float maxPitchAngle = 25;
  float maxPitchAngleAir = 60;
  float pitchLerpSpeed = 0.7f;
  float cameraVerticalOffset = 1.2f;
  float verticalVelocityThreshold = 0.5f;
  float deathIntervalTime = 2;
  float cameraYawOffset = 0;
  float cameraPitchOffset = 6.7f;
  float cameraRotationSmoothSpeed = 5;
  float iceControlMultiplier = 0.2f;
  float iceDragMultiplier = 0.3f;
  float iceLinearDrag = 0.01f;
  float iceAngularDrag = 0;
  float iceTorqueMultiplier = 1.5f;
  float iceTorqueForceBlend = 0.9f;
  float iceHighSpeedRotMultiplier = 4;
  float iceRotDecelerateSpeed = 3;
  QuarnEngine::Ref<QuarnEngine::Transform> followBall;
  QuarnEngine::Ref<QuarnEngine::Transform> followBall_Son;
  std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> multiFollow_Son;
  QuarnEngine::Ref<QuarnEngine::Transform> multiFollow_Root;
  QuarnEngine::Ref<QuarnEngine::Transform> multiFollow_Body;
  QuarnEngine::Ref<QuarnEngine::Transform> multiFollow_Head;
  QuarnEngine::Ref<QuarnEngine::Transform> cameraFollowPos;
  QuarnEngine::Ref<QuarnEngine::Animation> followBallAnim;
  QuarnEngine::Ref<QuarnEngine::VirtualCamera> virtualCamera;
  bool isFreemovingperspective = false;
  bool isDown = false;
  float shortOpMaxScreenDistance = 15;

 protected:
  // The skin's part that rolls for this expression, or null.
  void SpinRollingPart(const QuarnEngine::Ref<QuarnEngine::Transform>& part,
                       int32_t skinExpression);
  // The skin animation's speed (every clip state of the animated figure).
  void SetSkinAnimationSpeed(float speed);

  float xRot = 0;
  BodyRef rigid;
  float lastMagnitude = 0;
  QuarnEngine::RaycastHit hitInfo;
  bool isOnIce = false;
  float defaultDrag = 0.1f;
  float defaultAngularDrag = 0.05f;
  QuarnEngine::Vector3 iceInputDirection;
  float iceInputStrength = 0;
  float iceCurrentRotSpeed = 3;
  float iceTargetRotSpeed = 3;
  float iceRotX = 0;
  float iceRotZ = 0;
  float bumpEffectIntervalTime = 1;
  QuarnEngine::Ref<QuarnEngine::GameObject> Particle_Collision;
  QuarnEngine::Ref<QuarnEngine::GameObject> Particle_GetCoin;
  QuarnEngine::Ref<QuarnEngine::GameObject> Pipe_Collision;
  bool _isAutoSpin = true;
  bool _isSprinting = true;
  bool Open_Ball_Anim = false;
  QuarnEngine::Vector3 touchStart;
  float angle = 0;
  float addIncrement = 0;
  float currentTargetFov = 0;
  bool isInteracting = false;
  float brakingIntent01 = 0;
  float brakingIntentSmoothed = 0;
  float brakingIntentFilterSpeed = 6;
  float groundLP = 0;
  float groundFilterSpeed = 10;
  float speedEpsilon = 0.2f;
  float angleDeadZoneDeg = 3;
  float cameraYawDelta = 0;
  float displayedSpeed = 0;
  float previousVelocitySpeed = 0;
  float previousDisplayedSpeed = 0;
  bool isAccelerating = false;
  float fovDecelerateTimer = 0;
  float fovAtDecelerateStart = 0;
  float currentPitchAngle = 0;
  float currentCameraVerticalOffset = 0;
  bool isPlayPipe = false;
  bool isPlayGround = false;
  QuarnEngine::Vector3 tempAngle;
  bool onGround = false;
  float lastOnGroundTime = 0;
  bool isEditor = false;
  std::optional<TansyFrameWork::Audio::AudioSourceSoundSetting> soundSetting;

 private:
  // The field-of-view target model (kept for inspection; the lens follows the player's rule).
  void UpdateTargetFov(float dt);

  bool checkBallOnTheCollider_ = false;
};

}  // namespace Game
