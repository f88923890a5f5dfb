// Level props: cylinder turns, swings and drag, the trampoline pad, the mine and the start marker.
#include "game/play/LevelProps.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameEvents.h"
#include "game/play/CurveField.h"
#include "game/play/PlayServices.h"

namespace Game {

using QuarnEngine::Collider;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Quaternion;
using QuarnEngine::Ref;
using QuarnEngine::Rigidbody;
using QuarnEngine::Routine;
using QuarnEngine::Time;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector3;

namespace {
// Drives level props that react to physics steps, contacts and triggers. The cylinder either spins
// in FixedUpdate or hands its rotation to an endless tween, and the angular velocity stored by the
// spin is what its contact handler turns into drag on a touching body. The pad and the mine start
// coroutines and tweens from their trigger handlers and use flags to ignore repeated entries. The
// registration function at the end binds component names and field names to these classes, so data
// that uses those names depends on the spelling there.
constexpr float kDegToRad = 0.017453292f;
}

// ------------------------------------------------------------------------------ Cylinder

void Cylinder::Awake() {
  _initialRotation = transform()->localRotation();
  // In transform mode no body is looked up or added here, so _rigidbody stays null and the later
  // body branches are skipped.
  if (useTransformRotation) return;
  _rigidbody = GetComponent<Rigidbody>();
  if (!_rigidbody) {
    _rigidbody = gameObject()->AddComponent<Rigidbody>();
    if (!GetComponent<Collider>()) {
      Debug::LogWarning("Cylinder " + gameObject()->name() +
                        " 缺少Collider组件，请添加Collider以确保碰撞检测正常工作");
    }
  }
  // A kinematic body is moved by MoveRotation and MovePosition in FixedUpdate and is not pushed
  // away by the balls that hit it.
  _rigidbody->SetIsKinematic(true);
  _rigidbody->SetConstraints(QuarnEngine::RigidbodyConstraints::None);
}

void Cylinder::OnEnable() {
  _delayTimer = _rotationTimer = _oscillationTimer = 0;
  _normalizedAxis =
      oscillationAxis.magnitude() < 0.00001f ? Vector3::zero() : oscillationAxis.normalized();
  _initialRotation = transform()->localRotation();
  if (_rigidbody && !useTransformRotation) {
    _rigidbody->SetConstraints(QuarnEngine::RigidbodyConstraints::None);
  }
  if (!useOscillation) return;
  // Set before the start delay has run out, so FixedUpdate does not spin the cylinder while the
  // swing is still waiting.
  swinging_ = true;
  if (startDelay > 0) {
    StartCoroutine(DelayedSwing());
  } else {
    OnTransformOscillation();
  }
}

void Cylinder::OnDisable() {
  if (swing_) swing_.Kill();
  swing_ = QuarnEngine::Tween();
}

Routine Cylinder::DelayedSwing() {
  QuarnEngine::WaitForSeconds delay(startDelay);
  co_yield delay;
  OnTransformOscillation();
}

// Jumps to one end of the swing, then tweens to the other end and back without end. With an angle
// of 45 and a duration of 2 it goes from +45 to -45 degrees in 2 seconds, so a full cycle takes 4.
// The old tween is killed first, since two of them would fight over the same rotation, and the
// duration has a small floor so that zero or a negative value still gives a valid tween.
void Cylinder::OnTransformOscillation() {
  swinging_ = true;
  transform()->SetLocalRotation(_initialRotation *
                                Quaternion::AngleAxis(oscillationAngle, oscillationAxis));
  if (swing_) swing_.Kill();
  swing_ =
      Tweens::LocalRotate(
          transform(), _initialRotation * Quaternion::AngleAxis(-oscillationAngle, oscillationAxis),
          std::max(speedCurveDuration, 0.0001f))
          .SetEase(speedCylinderEase)
          .SetUpdate(QuarnEngine::UpdateType::Fixed)
          .SetLoops(-1, QuarnEngine::LoopType::Yoyo);
}

// Gives the speed factor for this step and moves the curve's clock on, so it must run once per
// physics step. The clock wraps at speedCurveDuration: with a duration of 2, a timer of 2.98 and a
// step of 0.02, the remainder is 1 and the curve is read at 0.5. Without keys or a positive
// duration the factor is 1, and negative curve values become 0, so the curve can stop the cylinder
// but not reverse it.
float Cylinder::EvaluateSpeedCurveForRotation() {
  if (speedCurve.length() == 0 || speedCurveDuration <= 0) return 1;
  const float dt = Time::deltaTime();
  const float old = _rotationTimer;
  _rotationTimer += dt;
  const float phase = std::fmod(old + dt, speedCurveDuration) / speedCurveDuration;
  return std::max(0.0f, speedCurve.Evaluate(phase));
}

void Cylinder::FixedUpdate() {
  if (swinging_) return;
  const float dt = Time::deltaTime();
  if (startDelay > 0 && _delayTimer < startDelay) {
    _delayTimer += dt;
    return;
  }
  // The stored speed is cleared as well, because OnCollisionStay reads it and would otherwise go
  // on dragging bodies over a cylinder that stands still.
  if (rotateSpeed.sqrMagnitude() < 1e-10f) {
    _currentAngularSpeed = 0;
    _currentAngularVelocity = Vector3::zero();
    return;
  }
  Vector3 w = rotateSpeed;
  if (useSpeedCurve) w = w * EvaluateSpeedCurveForRotation();
  _currentAngularSpeed = w.magnitude();
  Ref<Transform> parent = transform()->parent();
  // The spin is given about the cylinder's own axes, but the contact maths needs it in world
  // space, still in degrees per second.
  _currentAngularVelocity = parent ? parent->TransformDirection(transform()->localRotation() * w)
                                   : transform()->rotation() * w;
  if (useTransformRotation) {
    transform()->Rotate(w * dt, QuarnEngine::Space::Self);
  } else if (_rigidbody) {
    // Multiplying on the right turns about the local axes: 30 degrees per second over 0.02 seconds
    // adds 0.6 degrees. MoveRotation takes a world rotation, so the parent's rotation is put in
    // front.
    const Quaternion local = transform()->localRotation() * Quaternion::Euler(w * dt);
    const Quaternion world = parent ? parent->rotation() * local : local;
    _rigidbody->MoveRotation(world);
    _rigidbody->MovePosition(transform()->position());
  } else {
    // Reached when body mode is on but no body is held, for example if useTransformRotation was
    // switched off after Awake.
    transform()->Rotate(w * dt, QuarnEngine::Space::Self);
    Debug::LogWarning("Cylinder " + gameObject()->name() +
                      " 缺少Rigidbody组件，建议添加Rigidbody并使用MoveRotation以防止穿模");
  }
}

// A new parent can change both the local rotation and the world pose, so the swing centre is read
// again and the body is sent to where the transform now is.
void Cylinder::OnTransformParentChanged() {
  _initialRotation = transform()->localRotation();
  if (!_rigidbody || useTransformRotation) return;
  _rigidbody->SetConstraints(QuarnEngine::RigidbodyConstraints::None);
  _rigidbody->MovePosition(transform()->position());
  _rigidbody->MoveRotation(transform()->rotation());
}

// Drags the touching body along with the turning surface, using the first contact only. The
// surface velocity is the cross product of the spin and the arm from the centre: 30 degrees per
// second is about 0.52 radians per second, so a contact 2 units from the axis moves at about 1.05.
// A ball at rest there slips by -1.05, and with a coefficient of 0.5 and a mass of 1 it gets a
// force of about 0.52 in the surface's direction. An empty playerTag lets every tagged or untagged
// body through.
void Cylinder::OnCollisionStay(const QuarnEngine::Collision& collision) {
  if (!enableFriction || _currentAngularSpeed < 0.1f) return;
  const Ref<Rigidbody>& body = collision.rigidbody();
  Ref<GameObject> other = collision.gameObject();
  if (!body || !other || collision.contactCount() == 0) return;
  if (!playerTag.empty() && !other->CompareTag(playerTag)) return;
  const Vector3 omega = _currentAngularVelocity * kDegToRad;
  const Vector3 r = collision.contacts()[0].point() - transform()->position();
  const Vector3 surface = Vector3::Cross(omega, r);
  const float h = surface.x * surface.x + surface.z * surface.z;
  // With hardly any horizontal surface motion there is no direction to push in, and the division
  // by root below would blow up.
  if (h < 0.0001f) return;
  const float root = std::sqrt(h);
  const Vector3 u(surface.x / root, 0, surface.z / root);
  const Vector3 relative = body->velocity() - Vector3(surface.x, 0, surface.z);
  const float q = relative.x * u.x + relative.z * u.z;
  if (std::fabs(q) < 0.1f) return;
  const float sign = q < 0 ? -1.0f : 1.0f;
  body->AddForce(u * (-sign * std::fabs(q) * frictionCoefficient * body->mass()));
}

// ------------------------------------------------------------------------------ Obj_Spring

void Obj_Spring::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  originalLocalPosition = transform()->localPosition();
}

void Obj_Spring::OnTriggerEnter(const Ref<Collider>& other) {
  if (isInCooldown || !other) return;
  _rigidbody = other->attachedRigidbody();
  if (!_rigidbody) return;
  const Vector3 v = _rigidbody->velocity();
  // The vertical speed is replaced while the sideways parts are added. With addForce (0, 12, 0), a
  // ball arriving at (3, -8, 5) leaves at (3, 12, 5), so a hard landing does not weaken the
  // bounce.
  _rigidbody->SetVelocity(Vector3(v.x + addForce.x, addForce.y, v.z + addForce.z));
  if (enableAt) StartCoroutine(PlaySpringAnimation());
  StartCoroutine(StartCooldown());
}

// Slides the pad to a local height, keeping the x and z it had at the start. The closing
// assignment lands exactly on the target, and a zero duration skips the loop, and with it the
// division, and just snaps there.
Routine Obj_Spring::MovePadTo(float y, float duration) {
  const Vector3 start = transform()->localPosition();
  const Vector3 end(start.x, y, start.z);
  for (float elapsed = 0; elapsed < duration;) {
    elapsed += Time::deltaTime();
    transform()->SetLocalPosition(
        Vector3::Lerp(start, end, std::clamp(elapsed / duration, 0.0f, 1.0f)));
    co_yield nullptr;
  }
  transform()->SetLocalPosition(end);
}

// Runs press, spring and recover one after another, each yield waiting for the inner move to
// finish. The heights are absolute local values, so the pad ends at 0.019 wherever it was placed,
// and the sound is requested only once the pad has reached its top.
Routine Obj_Spring::PlaySpringAnimation() {
  Routine press = MovePadTo(0.013f, pressDuration);
  co_yield press;
  Routine spring = MovePadTo(0.152f, springDuration);
  co_yield spring;
  Ref<Transform> self = transform();
  PlayServices::BuildSound(SoundManager::GroupTrap, "Trap_Trampoline",
                           [self](PlayServices::PlayerPtr player) {
                             player->Parent(self);
                             player->AudioSourceSoundSetting(PlayServices::LinearSetting(100));
                             player->Play();
                           });
  Routine recover = MovePadTo(0.019f, recoverDuration);
  co_yield recover;
}

Routine Obj_Spring::StartCooldown() {
  isInCooldown = true;
  QuarnEngine::WaitForSeconds wait(cooldownTime);
  co_yield wait;
  isInCooldown = false;
}

// ------------------------------------------------------------------------------ ShakeBall

void ShakeBall::OnEnable() {
  // The rest pose is read on the first enable only; a later one could catch the mine shaken or
  // scaled and take that as its normal size.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  originalPosition = transform()->localPosition();
  originalScale = transform()->localScale();
}

void ShakeBall::OnDisable() {
  isInTrigger = false;
}

void ShakeBall::OnDestroy() {
  if (scaleTween) scaleTween.Kill();
}

// The flag must be set before Shake starts, since that loop ends as soon as it reads false. The
// base position is stored here too, so each shake offset is taken from one fixed point and the
// mine does not drift.
void ShakeBall::OnTriggerEnter(const Ref<Collider>& other) {
  if (!other || !other->CompareTag(TagDefine::TAG_PLAYER) || isInTrigger) return;
  isInTrigger = true;
  shakeBasePosition = transform()->localPosition();
  if (shakeRoutine) StopCoroutine(shakeRoutine);
  shakeRoutine = StartCoroutine(Shake());
  PlayServices::PlaySound(SoundManager::GroupTrap, "Trap_Mine_Blast");
  ScaleTo(targetScale);
}

void ShakeBall::OnTriggerExit(const Ref<Collider>& other) {
  if (!other || !other->CompareTag(TagDefine::TAG_PLAYER) || !isInTrigger) return;
  isInTrigger = false;
  if (shakeRoutine) StopCoroutine(shakeRoutine);
  shakeRoutine.reset();
  transform()->SetLocalPosition(resetPositionOnExit ? originalPosition : shakeBasePosition);
  isShaking = false;
  // Leaving does not spare the mine: this call also shows a blast and destroys the object when its
  // tween completes, only scaling towards the original size.
  ScaleTo(1);
}

Routine ShakeBall::Shake() {
  isShaking = true;
  while (true) {
    QuarnEngine::WaitForSeconds wait(1 / shakeFrequency);
    co_yield wait;
    // Checked after the wait and before the move, so a mine whose trigger ended meanwhile is not
    // shifted once more. At a frequency of 20 the wait is 0.05 seconds.
    if (!isInTrigger) break;
    transform()->SetLocalPosition(shakeBasePosition +
                                  QuarnEngine::Random::insideUnitSphere() * shakeIntensity);
  }
  isShaking = false;
}

// Shows the blast, scales relative to the original size and destroys the mine at the end. Without
// a pooled blast object the scaling and the destruction still happen.
void ShakeBall::ScaleTo(float scale) {
  if (scaleTween) scaleTween.Kill();
  Ref<GameObject> blast = PlayServices::LoadPooled(fx_BoomPrefab);
  if (blast) {
    blast->transform()->SetPosition(transform()->position() + Vector3(0, 1, 0));
    blast->SetActive(true);
    // The callback holds the blast object rather than the mine, because by default the mine is
    // gone after 0.3 seconds and the blast returns to the pool after 1.
    Tweens::DelayedCall(1, [blast] { PlayServices::UnloadPooled(blast); });
  }
  Ref<GameObject> self = gameObject();
  scaleTween = Tweens::Scale(transform(), originalScale * scale, scaleDuration)
                   .SetEase(QuarnEngine::Ease::OutQuad)
                   .OnComplete([self] {
                     if (self) QuarnEngine::Object::Destroy(self);
                   });
}

// ------------------------------------------------------------------------------ StartStop

void StartStop::OnTriggerEnter(const Ref<Collider>& other) {
  if (!other || !other->CompareTag(TagDefine::TAG_PLAYER)) return;
  Debug::Log("碰到起点，速度衰减");
  isEndCollide = true;
  // Only this marker's own number is taken and later shrunk; the body keeps its limit. A start
  // value of 50 becomes 5, then 0.5, on the following stay calls.
  if (Ref<Rigidbody> body = other->attachedRigidbody()) playerSpeed = body->maxAngularVelocity();
}

void StartStop::OnTriggerStay(const Ref<Collider>& other) {
  if (!other || !other->CompareTag(TagDefine::TAG_PLAYER) || !isEndCollide) return;
  playerSpeed *= 0.1f;
  Debug::Log("衰减中----" + std::to_string(playerSpeed));
}

// ------------------------------------------------------------------------------ registry

void RegisterPropComponents() {
  using QuarnEngine::ComponentRegistry;
  using QuarnEngine::Field;
  using C = Cylinder;
  // The curve goes through CurveField because its keys are read from a JSON array by ReadCurve.
  ComponentRegistry::Register<C>(
      "Cylinder", Field("rotateSpeed", &C::rotateSpeed),
      Field("useOscillation", &C::useOscillation), Field("oscillationAxis", &C::oscillationAxis),
      Field("oscillationAngle", &C::oscillationAngle), Field("useSpeedCurve", &C::useSpeedCurve),
      CurveField("speedCurve", &C::speedCurve), Field("speedCylinderEase", &C::speedCylinderEase),
      Field("speedCurveDuration", &C::speedCurveDuration), Field("startDelay", &C::startDelay),
      Field("useTransformRotation", &C::useTransformRotation), Field("playerTag", &C::playerTag),
      Field("frictionCoefficient", &C::frictionCoefficient),
      Field("enableFriction", &C::enableFriction));
  using S = Obj_Spring;
  ComponentRegistry::Register<S>(
      "Obj_Spring", Field("addForce", &S::addForce), Field("enableAt", &S::enableAt),
      Field("cooldownTime", &S::cooldownTime), Field("pressDuration", &S::pressDuration),
      Field("springDuration", &S::springDuration), Field("recoverDuration", &S::recoverDuration));
  using B = ShakeBall;
  ComponentRegistry::Register<B>(
      "ShakeBall", Field("shakeIntensity", &B::shakeIntensity),
      Field("shakeFrequency", &B::shakeFrequency), Field("targetScale", &B::targetScale),
      Field("scaleDuration", &B::scaleDuration), Field("useAudioManager", &B::useAudioManager),
      Field("resetPositionOnExit", &B::resetPositionOnExit),
      Field("fx_BoomPrefab", &B::fx_BoomPrefab));
  ComponentRegistry::Register<StartStop>("StartStop",
                                         Field("isEndCollide", &StartStop::isEndCollide),
                                         Field("playerSpeed", &StartStop::playerSpeed));
  ComponentRegistry::Register<GamePathFindTool>("GamePathFindTool",
                                                Field("isPrefab", &GamePathFindTool::isPrefab),
                                                Field("assetPath", &GamePathFindTool::assetPath));
  ComponentRegistry::Register<Accelerator>("Accelerator");
  ComponentRegistry::Register<CoinSpawnManager>("CoinSpawnManager");
  ComponentRegistry::Register<ColliderTriggerReporter3D>("ColliderTriggerReporter3D");
  ComponentRegistry::Register<Disperser>("Disperser");
  ComponentRegistry::Register<EnemyCoin>("EnemyCoin");
  ComponentRegistry::Register<ForceMover>("ForceMover");
  ComponentRegistry::Register<Leader>("Leader");
  ComponentRegistry::Register<Mover>("Mover");
  ComponentRegistry::Register<RollingShape>("RollingShape");
  ComponentRegistry::Register<Segment>("Segment");
  ComponentRegistry::Register<SpawnArea>("SpawnArea");
  ComponentRegistry::Register<Timer>("Timer");
  ComponentRegistry::Register<LevelToolMesh>("LevelToolMesh");
}

}  // namespace Game
