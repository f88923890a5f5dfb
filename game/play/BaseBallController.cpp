// The ball base: steering forces, the common physics step and the skin expressions.
#include "game/play/BaseBallController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Input;
using QuarnEngine::Mathf;
using QuarnEngine::Quaternion;
using QuarnEngine::Ref;
using QuarnEngine::Time;
using QuarnEngine::TouchPhase;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

namespace {

constexpr float kRadToDeg = 57.29578f;

// LookRotation needs a direction with length, so a resting ball's zero velocity gives the identity
// rotation instead.
Quaternion LookAlong(const Vector3& direction) {
  return direction.sqrMagnitude() > 0 ? Quaternion::LookRotation(direction)
                                      : Quaternion::identity();
}

}  // namespace

// Falls back to 0 both for an unknown id and for tables that throw, so callers need no error
// handling. SetBallSkin, by contrast, lets an unknown id throw.
int32_t SkinExpressionOf(int32_t ballId) {
  try {
    const auto row = TableManager::Instance().TbBall().GetOrDefault(ballId);
    return row ? row->SkinExpression : 0;
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogWarning(std::string("Ball tables unavailable: ") + e.what());
    return 0;
  }
}

// Picks the steering force for the current game mode. A missing GameManager and a mode without its
// own speed both give 10000.
float BaseBallController::forceScale() const {
  auto game = GameManager::Instance();
  if (!game) return 10000;
  switch (game->GameMode) {
    case GameMode::Normal:
      return game->ballSpeed;
    case GameMode::Races:
      return game->ballRacesSpeed;
    case GameMode::SnowGame:
      return game->ballSnowSpeed;
    case GameMode::CoinGame:
      return game->ballCoinGameSpeed;
    default:
      return 10000;
  }
}

std::shared_ptr<TansyFrameWork::Audio::AudioGroup> BaseBallController::NormalAudioGroup() {
  return TansyFrameWork::Audio::AudioKit::Sound(SoundManager::GroupNormal);
}

// Turns a drag into force or torque relative to the camera. It also leaves isInteracting and
// brakingIntent01 behind for the brake in BallPhySicsSync.
void BaseBallController::BallMove(const Vector3& direction, float scale, bool /*ai*/) {
  const BodyRef body = Rigidbody();
  if (!body) return;
  // Sensitivity is applied after the clamp, so x can exceed 15. The push direction below is
  // normalized and keeps only the x to z ratio, while the ice torques use the raw x and z.
  const float x = std::clamp(direction.x, -15.0f, 15.0f) * horizontalSensitivity;
  const float z = std::clamp(direction.z, -15.0f, 15.0f);
  const Vector3 local = Vector3::Normalize(Vector3(x, 0, z));
  Ref<Transform> camera = virtualCamera ? virtualCamera->transform() : Ref<Transform>();
  const Quaternion cameraRotation = camera ? camera->rotation() : Quaternion::identity();
  Vector3 m = cameraRotation * local;
  // The flattened vector is not normalized again, so a tilted camera weakens the push: pitched
  // down 60 degrees, a straight forward drag keeps half its length.
  m.y = 0;

  const bool touching = Input::touchCount() > 0;
  const QuarnEngine::Touch touch = touching ? Input::GetTouch(0) : QuarnEngine::Touch{};
  // A finger that rests without moving takes the else branch and counts as no input.
  if (touching && (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Moved)) {
    isInteracting = true;
    // Pulling back sheds a tenth of the rolling spin per call and clears the spin around the
    // vertical axis, so the ball turns round sooner.
    if (z < 0) {
      const Vector3 w = body->angularVelocity();
      body->SetAngularVelocity(Vector3(0.9f * w.x, 0, 0.9f * w.z));
    }
    // A new touch has no travel yet and gets a fixed 0.2. After that strength follows the drag: a
    // delta of 25 gives 0.5, and 50 or more gives 1.
    const float s = touch.phase == TouchPhase::Began
                        ? 0.2f
                        : std::min(touch.deltaPosition.magnitude() / 50.0f, 1.0f);
    addIncrement = s;
    if (isGround && !isOnIce) {
      body->AddForce(m * scale * s);
      iceInputStrength = 0;
    } else if (isGround) {
      // On ice the ball is driven mainly by spin: sideways input twists it around the camera's
      // forward axis, and forward input around its right axis.
      iceInputDirection = Vector3::Normalize(m);
      iceInputStrength = s;
      const float tau = initial_torque * iceTorqueMultiplier;
      const Vector3 forward = camera ? camera->forward() : Vector3::forward();
      const Vector3 right = camera ? camera->right() : Vector3::right();
      body->AddTorque(forward * (-1.5f * 0.6f * x * s * tau));
      float f = z * s;
      // Full torque is kept only for a forward drag that outweighs the sideways part. With x = 2,
      // z = 6 stays whole, while z = -6 is halved.
      if (!(f > 0 && std::fabs(x) < std::fabs(z))) f *= 0.5f;
      body->AddTorque(right * (1.5f * f * tau));
      // The blend moves effort from push to spin: at 0.75 only a quarter of the direct force is
      // left, before the ice multiplier.
      body->AddForce(m * (1 - iceTorqueForceBlend) * s * scale * iceControlMultiplier);
    } else {
      // In the air steering keeps 30 percent of its ground force.
      body->AddForce(m * scale * 0.3f * s);
    }
    const Vector3 velocity = body->velocity();
    const Vector3 mHat = m.sqrMagnitude() > 0.0001f ? Vector3::Normalize(m) : Vector3::zero();
    const Vector3 vHat =
        velocity.sqrMagnitude() > 0.0001f ? Vector3::Normalize(velocity) : Vector3::zero();
    // Maps the angle between push and motion to 0..1: same way gives 0, sideways 0.5, opposite 1.
    // If either vector is near zero the dot product is 0, which also gives 0.5.
    brakingIntent01 = std::clamp((1 - Vector3::Dot(mHat, vHat)) / 2, 0.0f, 1.0f);
  } else {
    isInteracting = false;
    // The strength fades by 2 per second, so a full 1 is gone half a second after release.
    addIncrement = std::clamp(addIncrement - 2 * Time::deltaTime(), 0.0f, 1.0f);
  }
}

// The common step: speed readings first, then drag, brake, speed cap, lens target and skin. The
// readings are updated even while the game is not running; the rest is skipped then.
void BaseBallController::BallPhySicsSync(int32_t skinExpression, bool /*ai*/) {
  const BodyRef body = Rigidbody();
  if (!body) return;
  const float dt = Time::deltaTime();
  if (!isGround) {
    GroundTime += dt;
    // Clearing the flag makes the event fire once per airborne spell, until other code sets the
    // flag again.
    if (GroundTime > 0.3f && Open_Ball_Anim) {
      Open_Ball_Anim = false;
      EventKit::Emit<E::PlayBallAnim>(E::PlayBallAnim{"Open_Ball_Anim"});
    }
  }
  Vector3 velocity = body->velocity();
  const float speed = velocity.magnitude();
  isAccelerating = speed > previousVelocitySpeed;
  previousVelocitySpeed = speed;
  // Eases the shown speed towards the real one: with dt = 0.02 it closes 16 percent of the gap per
  // call, and the clamp stops a long frame from overshooting.
  displayedSpeed += (speed - displayedSpeed) * std::clamp(8 * dt, 0.0f, 1.0f);
  previousDisplayedSpeed = displayedSpeed;
  if (speed <= 5) EventKit::Emit<E::PlayBallAnim>();

  auto game = GameManager::Instance();
  if (!game || !game->isGameRunning) return;

  if (isOnIce) {
    body->SetDrag(iceLinearDrag);
    body->SetAngularDrag(iceAngularDrag);
  } else {
    body->SetDrag(defaultDrag);
    body->SetAngularDrag(defaultAngularDrag);
  }

  if (_isSprinting && speedBrakeK > 0 && speed > speedEpsilon) {
    float k = speedBrakeK;
    if (!isGround) k *= speedBrakeAirMultiplier;
    if (isOnIce) k *= iceDragMultiplier;
    brakingIntentSmoothed += (brakingIntent01 - brakingIntentSmoothed) *
                             std::clamp(dt * brakingIntentFilterSpeed, 0.0f, 1.0f);
    float intent = 1;
    if (isInteracting) {
      // While the player steers, the brake is scaled from 0.7 (pushing along the motion) to 1.5
      // (pushing against it). Without input it stays at 1.
      intent =
          brakingIntentSmoothed < 0 ? 0.7f : 0.7f + 0.8f * std::min(brakingIntentSmoothed, 1.0f);
    }
    // Grows with the cube of speed: at speed 10, k = 0.01 and intent 1 it is 100 * 88 * 0.01 = 88.
    float brake = speed * speed * (8 + 8 * speed) * k * intent;
    // A light ball at high speed would have its motion reversed (and grow without bound) by one
    // explicit step of the cubic brake: it stops the ball at most.
    // (A force acts over one physics step.)
    brake = std::min(brake, speed * body->mass() / Time::fixedDeltaTime());
    body->AddForce(-Vector3::Normalize(velocity) * brake);
  }

  // Caps the speed but keeps the direction. A limit of zero or less turns the cap off.
  if (maxLinearVelocity > 0 && body->velocity().magnitude() > maxLinearVelocity) {
    body->SetVelocity(Vector3::Normalize(body->velocity()) * maxLinearVelocity);
  }

  UpdateTargetFov(dt);

  lastMagnitude = body->velocity().magnitude();
  // The visible skin is a separate transform, so it has to be moved to the body here.
  if (followBall) followBall->SetPosition(body->position());
  BallExpression(speed, skinExpression);
}

// Widens the lens target with speed while accelerating, then returns it linearly to baseFov over
// fovDecelerateTime. With base 60, threshold 20 and 0.5 per unit, a shown speed of 30 gives 65, if
// maxFov allows it.
void BaseBallController::UpdateTargetFov(float dt) {
  if (isAccelerating && displayedSpeed > fovSpeedThreshold) {
    fovDecelerateTimer = 0;
    currentTargetFov =
        std::clamp(baseFov + (displayedSpeed - fovSpeedThreshold) * fovPerSpeed, baseFov, maxFov);
    fovAtDecelerateStart = currentTargetFov;
    return;
  }
  // A zero timer marks the first step of slowing down, so the return starts from the current value
  // without a jump.
  if (fovDecelerateTimer == 0) fovAtDecelerateStart = currentTargetFov;
  fovDecelerateTimer += dt;
  currentTargetFov =
      fovDecelerateTime <= 0
          ? baseFov
          : fovAtDecelerateStart + std::clamp(fovDecelerateTimer / fovDecelerateTime, 0.0f, 1.0f) *
                                       (baseFov - fovAtDecelerateStart);
}

void BaseBallController::SetSkinAnimationSpeed(float speed) {
  if (!followBallAnim) return;
  for (auto& state : followBallAnim->states()) state.speed = speed;
}

// The skin expression picks the local axis that xRot turns: 1 is X, 3 is Y, 4 is Z. Other values
// hold the part unrotated.
void BaseBallController::SpinRollingPart(const Ref<Transform>& part, int32_t skinExpression) {
  if (!part) return;
  switch (skinExpression) {
    case 1:
      part->SetLocalEulerAngles(Vector3(xRot, 0, 0));
      break;
    case 3:
      part->SetLocalEulerAngles(Vector3(0, xRot, 0));
      break;
    case 4:
      part->SetLocalEulerAngles(Vector3(0, 0, xRot));
      break;
    default:
      part->SetLocalEulerAngles(Vector3::zero());
      break;
  }
}

void BaseBallController::BallExpression(float velocity, int32_t skinExpression) {
  if (!_isSprinting) return;
  const BodyRef body = Rigidbody();
  if (!body) return;
  const Vector3 v = body->velocity();
  const float h = std::sqrt(v.x * v.x + v.z * v.z);
  const Vector3 w = body->angularVelocity();
  const float dt = Time::deltaTime();
  if (skinExpression == 5) {
    // Animation rate follows horizontal speed: 10 gives 2.5. It stays between 0.5 at rest and 5.5.
    SetSkinAnimationSpeed(std::min(h / 5, 5.0f) + 0.5f);
    NormalExpression(velocity, 5);
    return;
  }
  if (skinExpression != 2) {
    NormalExpression(velocity, skinExpression);
    return;
  }
  // Without spin the pose is left as it is.
  if (w == Vector3::zero()) return;
  if (multiFollow_Root) {
    multiFollow_Root->SetRotation(
        Quaternion::Slerp(multiFollow_Root->rotation(), LookAlong(v), 0.2f));
    if (multiFollow_Body)
      multiFollow_Body->SetLocalEulerAngles(multiFollow_Root->localEulerAngles());
    if (multiFollow_Head) {
      // The head turns towards the root by only a fraction per call, so it trails behind in turns.
      multiFollow_Head->SetRotation(
          Quaternion::Lerp(multiFollow_Head->rotation(), multiFollow_Root->rotation(), 5 * dt));
    }
  }
  if (isOnIce) {
    for (const auto& part : multiFollow_Son) {
      // On ice the parts show the body's real spin, converted from radians to degrees, because a
      // sliding ball's spin need not match its speed.
      if (part) part->Rotate(w * kRadToDeg * dt, QuarnEngine::Space::World);
    }
    return;
  }
  // Adds degrees per call, with speed capped at 7 and the boost full from horizontal speed 20. For
  // velocity 10, h = 10 and rotSpeed 3 that is 7 * (1 + 0.5 * 2) = 14.
  xRot += std::min(velocity, 7.0f) * (1 + std::min(h / 20, 1.0f) * (rotSpeed - 1));
  for (const auto& part : multiFollow_Son) {
    if (part) part->SetLocalEulerAngles(Vector3(xRot, 0, 0));
  }
}

void BaseBallController::NormalExpression(float velocity, int32_t skinExpression) {
  const BodyRef body = Rigidbody();
  if (!body) return;
  const Vector3 w = body->angularVelocity();
  if (w == Vector3::zero()) return;
  const Vector3 v = body->velocity();
  if (followBall)
    followBall->SetRotation(Quaternion::Slerp(followBall->rotation(), LookAlong(v), 0.2f));
  const float dt = Time::deltaTime();
  if (isOnIce) {
    if (followBall_Son) followBall_Son->Rotate(w * kRadToDeg * dt, QuarnEngine::Space::World);
    return;
  }
  const float h = std::sqrt(v.x * v.x + v.z * v.z);
  xRot += std::min(velocity, 7.0f) * (1 + std::min(h / 20, 1.0f) * (rotSpeed - 1));
  SpinRollingPart(followBall_Son, skinExpression);
}

void BaseBallController::SetBallSkin(const Ref<QuarnEngine::GameObject>& ballSkin, int32_t id) {
  // Comes before any field changes, so a throw leaves the previous skin in place.
  const auto& row = TableManager::Instance().TbBall().Get(id);  // throws for an unknown id
  const int32_t expression = row.SkinExpression;
  followBall = ballSkin ? ballSkin->transform() : Ref<Transform>();
  followBallAnim = {};
  multiFollow_Son.clear();
  multiFollow_Root = {};
  multiFollow_Body = {};
  multiFollow_Head = {};
  if (!ballSkin) return;
  if (expression == 5) {
    followBallAnim = ballSkin->GetComponentInChildren<QuarnEngine::Animation>(true);
  }
  if (expression == 2) {
    const auto& names = row.MultiFollowSon;
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : ",") + name;
    QuarnEngine::Debug::Log(list);
    // Sized before the lookup: if the skin has no child the entries stay null, which the animation
    // loops check for.
    multiFollow_Son.resize(names.size());
    QuarnEngine::Debug::Log("查找到驱动数量:" + std::to_string(names.size()));
    Ref<Transform> first =
        followBall->childCount() > 0 ? followBall->GetChild(0) : Ref<Transform>();
    if (first) {
      for (size_t i = 0; i < names.size(); ++i) multiFollow_Son[i] = first->Find(names[i]);
      multiFollow_Root = first->Find("Root");
      multiFollow_Body = first->Find("Body");
      multiFollow_Head = first->Find("Head");
    }
    return;
  }
  followBall_Son = TansyFrameWork::GameObjectExtension::Find(ballSkin, "Ball", true);
}

// Puts the ball back at a point with the manager's respawn rotation, or zero rotation without a
// manager.
void BaseBallController::ResetBallPositionAndRotation(const Vector3& position,
                                                      int32_t skinExpression, bool /*followSync*/) {
  const BodyRef body = Rigidbody();
  auto game = GameManager::Instance();
  const Vector3 reborn = game ? game->BallRebornRotation : Vector3::zero();
  if (body) {
    // Both velocities are cleared, or the ball would carry its old motion away from the new
    // position.
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    body->SetPosition(position);
  }
  transform()->SetPosition(position);
  transform()->SetLocalEulerAngles(reborn);
  if (followBall) followBall->SetPosition(position);
  if (skinExpression == 5) {
    if (followBall_Son) followBall_Son->SetLocalEulerAngles(reborn);
    // Undoes the speed-driven rate that BallExpression set.
    SetSkinAnimationSpeed(1);
  } else if (skinExpression == 2) {
    for (const auto& part : {multiFollow_Root, multiFollow_Body, multiFollow_Head}) {
      if (part) part->SetLocalEulerAngles(reborn);
    }
  } else if (followBall_Son) {
    followBall_Son->SetLocalEulerAngles(reborn);
  }
}

}  // namespace Game
