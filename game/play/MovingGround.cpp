// Moving and changing ground: platform travel and drag, conveyor push, seesaw tilt, box removal
// and the temporary road's dissolve cycle.
#include "game/play/MovingGround.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "game/flow/GameEvents.h"
#include "game/play/BallController.h"
#include "game/play/CurveField.h"

namespace Game {

using QuarnEngine::Collider;
using QuarnEngine::CollisionDetectionMode;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::Rigidbody;
using QuarnEngine::Routine;
using QuarnEngine::Time;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

namespace {

// Zero counts as positive, so the result is never 0.
float Sign(float value) {
  return value < 0 ? -1.0f : 1.0f;
}

}  // namespace

// ------------------------------------------------------------------------------ MovingPlatform

Vector3 MovingPlatform::ParentSpacePosition() const {
  return transform()->localPosition();
}

// Paths are kept in the parent's space, and this converts a point at the moment of use, so a
// platform under a moving parent travels along with it.
Vector3 MovingPlatform::ToWorld(const Vector3& parentSpace) const {
  Ref<Transform> parent = transform()->parent();
  return parent ? parent->TransformPoint(parentSpace) : parentSpace;
}

// Records the path once. StartPosition is read from where the platform stands now, so running this
// again on a later enable, halfway along, would shift the whole path; the flag prevents that and
// keeps the progress made so far.
void MovingPlatform::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  if (!useTransformPosition) {
    _rigidbody = GetComponent<Rigidbody>();
    if (!_rigidbody) {
      _rigidbody = gameObject()->AddComponent<Rigidbody>();
      if (!GetComponent<Collider>()) {
        Debug::LogWarning("MovingPlatform " + gameObject()->name() +
                          " 缺少Collider组件，请添加Collider以确保碰撞检测正常工作");
      }
    }
    // The body is driven by MovePosition in FixedUpdate, not by forces. The mode set here and
    // _lastCollisionMode must agree, because UpdateCollisionDetectionMode skips the call when the
    // two match.
    _rigidbody->SetIsKinematic(true);
    _rigidbody->SetInterpolation(QuarnEngine::RigidbodyInterpolation::Interpolate);
    _rigidbody->SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
    _lastCollisionMode = CollisionDetectionMode::Discrete;
  }
  StartPosition = ParentSpacePosition();
  // moveOffset goes through the platform's own transform to world space and then into the parent's
  // space. StartPosition is in that same space, which is what makes the sum below valid.
  Vector3 offset = transform()->TransformVector(moveOffset);
  if (Ref<Transform> parent = transform()->parent())
    offset = parent->InverseTransformVector(offset);
  EndPosition = StartPosition + offset;
  // Both timers are loaded here, so the first departure waits for startDelay and then for
  // stopTime: with 2 and 1 the platform sets off after about 3 seconds.
  _StartDelay = startDelay;
  _StopTime = stopTime;
  _currentProgress = 0;
  _lastPosition = transform()->position();
  _platformVelocity = Vector3::zero();
  _totalDistance = (EndPosition - StartPosition).magnitude();
  _totalDistanceSqr = _totalDistance * _totalDistance;
  // An offset of practically no length keeps the platform still, which also protects FixedUpdate
  // from dividing by a zero _totalDistance.
  _isMoving = _totalDistance > 0.001f;
  // A curve without keys is replaced by the same default the header gives it.
  if (curvePath.length() == 0) curvePath = QuarnEngine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  if (speedCurve.length() == 0) speedCurve = QuarnEngine::AnimationCurve::Linear(0, 1, 1, 1);
}

// Returns a point in the parent's space. The straight part clamps progress to 0..1, and the curve
// modes add an offset along the parent's axes.
Vector3 MovingPlatform::CalculatePosition(float progress) const {
  const Vector3 base =
      StartPosition + (EndPosition - StartPosition) * std::clamp(progress, 0.0f, 1.0f);
  const Vector3 amplitude(curveX, curveY, curveZ);
  switch (movementMode) {
    case MovementMode::Curve:
      // The parabola is 0 at both ends and 1 halfway. With curveY at 2 the platform is raised by
      // 1.5 at progress 0.25 and by 2 at 0.5.
      return base + amplitude * (4 * progress * (1 - progress));
    case MovementMode::CustomCurve:
      // Here the offset at the two ends is whatever curvePath gives there, not necessarily zero.
      return base + amplitude * curvePath.Evaluate(progress);
    default:
      return base;
  }
}

void MovingPlatform::FixedUpdate() {
  const float dt = Time::deltaTime();
  // One timer runs at a time, the start delay first. While either runs the step ends here with
  // zero velocity, so balls are not dragged by a resting platform.
  for (float* timer : {&_StartDelay, &_StopTime}) {
    if (*timer > 0) {
      *timer -= dt;
      // The reference position is renewed as the rest ends, so the first velocity afterwards
      // covers one step of travel only.
      if (*timer <= 0) _lastPosition = transform()->position();
      _platformVelocity = Vector3::zero();
      return;
    }
  }
  if (!_isMoving) {
    _platformVelocity = Vector3::zero();
    return;
  }
  // Progress is a fraction of the straight distance: speed 2 over 10 units with a step of 0.02 s
  // adds 0.004, or 5 seconds per crossing. A curved path takes the same time and is therefore
  // covered faster.
  float step = dt * speed / _totalDistance;
  // The floor of 0.01 keeps the platform creeping where the curve gives zero or less; without it a
  // curve starting at 0 would hold it at the start forever.
  if (useSpeedCurve) step *= std::max(0.01f, speedCurve.Evaluate(_currentProgress));
  // OnTheMove false means heading for EndPosition, true means heading back. Reaching an end pins
  // progress to exactly 0 or 1, flips the direction and loads the rest timer, which takes effect
  // from the next step because this one still moves to the end point.
  if (!OnTheMove) {
    _currentProgress += step;
    if (_currentProgress >= 1) {
      _currentProgress = 1;
      OnTheMove = true;
      _StopTime = stopTime;
    }
  } else {
    _currentProgress -= step;
    if (_currentProgress <= 0) {
      _currentProgress = 0;
      OnTheMove = false;
      _StopTime = stopTime;
    }
  }
  const Vector3 p = CalculatePosition(_currentProgress);
  if (useTransformPosition) {
    transform()->SetLocalPosition(p);
  } else if (_rigidbody) {
    _rigidbody->MovePosition(ToWorld(p));
  } else {
    transform()->SetLocalPosition(p);
    Debug::LogWarning("MovingPlatform " + gameObject()->name() +
                      " 缺少Rigidbody组件，建议添加Rigidbody并使用MovePosition以防止穿模");
  }
  // A kinematic move lands in this physics step: measure from where the body is going.
  const Vector3 now = useTransformPosition || !_rigidbody ? transform()->position() : ToWorld(p);
  // Both positions are in world space, so the velocity can be compared directly with a ball's in
  // OnCollisionStay.
  _platformVelocity = (now - _lastPosition) / dt;
  _lastPosition = now;
  _currentLinearSpeed = _platformVelocity.magnitude();
  if (!useTransformPosition) UpdateCollisionDetectionMode(_currentLinearSpeed);
}

// Speeds above the threshold use continuous detection, and a speed equal to it stays discrete. The
// body is touched only when the mode changes.
void MovingPlatform::UpdateCollisionDetectionMode(float linearSpeed) {
  if (!_rigidbody) return;
  const CollisionDetectionMode mode = linearSpeed > linearSpeedThreshold
                                          ? CollisionDetectionMode::ContinuousDynamic
                                          : CollisionDetectionMode::Discrete;
  if (mode == _lastCollisionMode) return;
  _rigidbody->SetCollisionDetectionMode(mode);
  _lastCollisionMode = mode;
}

// Pulls a ball towards the platform's horizontal velocity, but only along the direction of travel;
// sideways rolling is left alone.
void MovingPlatform::OnCollisionStay(const QuarnEngine::Collision& collision) {
  if (!enableFriction) return;
  Ref<GameObject> other = collision.gameObject();
  if (!other || !other->GetComponent<BaseBallController>()) return;
  const Ref<Rigidbody>& ball = collision.rigidbody();
  if (!ball) return;
  Debug::Log(other->name());
  const Vector3 vp = _platformVelocity;
  const float h = vp.x * vp.x + vp.z * vp.z;
  // h is a squared speed, so this cuts off below 0.01 units per second and keeps the division by
  // root away from zero.
  if (h < 0.0001f) return;
  const float root = std::sqrt(h);
  const Vector3 u(vp.x / root, 0, vp.z / root);
  const Vector3 relative = ball->velocity() - vp;
  // r is the ball's speed relative to the platform along its travel. A resting ball on a platform
  // moving at 2 gives r = -2, and with a coefficient of 0.5 and mass 1 the force is 1 forwards.
  // Within 0.1 of the platform's speed nothing is applied.
  const float r = relative.x * u.x + relative.z * u.z;
  if (std::fabs(r) < 0.1f) return;
  ball->AddForce(u * (-Sign(r) * std::fabs(r) * frictionCoefficient * ball->mass()));
}

// ------------------------------------------------------------------------------ Obj_MoveRoad

void Obj_MoveRoad::OnTriggerStay(const Ref<Collider>& other) {
  if (!other) return;
  if (!other->CompareTag(TagDefine::TAG_PLAYER) && !other->CompareTag(CollisionName::obstacle))
    return;
  Ref<Rigidbody> body = other->attachedRigidbody();
  if (!body) return;
  // Normalized so that only force sets the strength of the push, whatever the length of
  // moveDirection.
  Vector3 d = Vector3::Normalize(moveDirection);
  if (useTransformForward) d = transform()->TransformDirection(d);
  // Flattening shortens the vector, so it is normalized again: (0, 0.6, 0.8) becomes (0, 0, 1) and
  // the push keeps its full strength.
  if (!applyVerticalForce) d = Vector3::Normalize(Vector3(d.x, 0, d.z));
  if (applyLateralFriction) {
    const Vector3 v = body->velocity();
    // Removing the part of the velocity along d leaves the sideways drift: (3, 0, 4) with d = (0,
    // 0, 1) leaves (3, 0, 0), which is then braked in proportion to its size.
    const Vector3 lateral = v - d * Vector3::Dot(v, d);
    if (lateral.magnitude() > 0.01f) body->AddForce(-lateral * frictionCoefficient * body->mass());
  }
  body->AddForce(d * force);
  if (maxSpeed > 0) {
    const Vector3 v = body->velocity();
    const float along = Vector3::Dot(v, d);
    // Only the part along d is cut back. With a limit of 5, (1, 0, 8) becomes (1, 0, 5), and
    // motion against the belt is not limited.
    if (along > maxSpeed) body->SetVelocity(v - d * along + d * maxSpeed);
  }
}

// ------------------------------------------------------------------------------ Obj_QiaoQiaoBan

void Obj_QiaoQiaoBan::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  // Without a child, body stays null and Update does nothing.
  body = transform()->childCount() > 0 ? transform()->GetChild(0) : Ref<Transform>();
  // The start angle is the centre of the tilt. It is taken once, since a later enable could find
  // the child already tilted.
  if (body) startRotaNum = body->localEulerAngles().x;
  curRota = Vector3::zero();
}

void Obj_QiaoQiaoBan::Update() {
  if (!body) return;
  const float dt = Time::deltaTime();
  if (left) {
    body->Rotate(Vector3::right(), -Speed * dt, QuarnEngine::Space::Self);
    if (body->localEulerAngles().x <= startRotaNum - MaxRota) left = false;
  } else {
    body->Rotate(Vector3::right(), Speed * dt, QuarnEngine::Space::Self);
    if (body->localEulerAngles().x >= startRotaNum + MaxRota) left = true;
  }
}

// ------------------------------------------------------------------------------ Obj_Box

void Obj_Box::OnCollisionEnter(const QuarnEngine::Collision& collision) {
  Ref<GameObject> other = collision.gameObject();
  // The name must match exactly; tags and layers play no part.
  if (other && other->name() == CollisionName::dead) QuarnEngine::Object::Destroy(gameObject());
}

// ------------------------------------------------------------------------------ TemporaryRoad

void TemporaryRoad::Awake() {
  YMonoBehaviour::Awake();
  // Either component may be missing, because each later use tests for null.
  Builder(GetComponent<QuarnEngine::MeshRenderer>(), GetComponent<Collider>());
  // Own copies of the materials, so the dissolve shows on this road only.
  if (meshRenderer) meshRenderer->materials();
}

void TemporaryRoad::Builder(const Ref<QuarnEngine::MeshRenderer>& renderer,
                            const Ref<Collider>& collider) {
  meshRenderer = renderer;
  meshCollider = collider;
}

// 0 shows the road whole and 1 fully dissolved. Each material of the renderer gets the same value.
void TemporaryRoad::SetDissvole(float amount) {
  if (!meshRenderer) return;
  for (const auto& material : meshRenderer->materials()) {
    if (material) material->SetFloat("_DissolveAmount", amount);
  }
}

void TemporaryRoad::OnCollisionEnter(const QuarnEngine::Collision& collision) {
  // Touches during a running cycle are ignored, so two coroutines never drive the same materials
  // and collider. Resolve clears the flag as its last step.
  if (isInResolve) return;
  Ref<GameObject> other = collision.gameObject();
  if (!other || !other->CompareTag(TagDefine::TAG_PLAYER)) return;
  isInResolve = true;
  StartCoroutine(Resolve(other));
}

// The whole cycle takes about 7 seconds: 3 to dissolve, 3 hidden, 1 to return. The collider is off
// from 1.5 s until the end, roughly 5.5 seconds. toucher is taken by value, so the coroutine keeps
// its own reference across the yields.
Routine TemporaryRoad::Resolve(Ref<GameObject> toucher) {
  bool opened = false;
  for (float t = 0;;) {
    t += Time::deltaTime();
    // The clamp matters on the last frame, where t usually passes 3.
    SetDissvole(std::min(t / 3, 1.0f));
    if (!opened && t >= 1.5f) {
      opened = true;
      // The road stops carrying at half dissolve. The ball's ground flag is cleared here at the
      // same moment, provided the toucher still exists and has a BallController.
      if (meshCollider) meshCollider->SetEnabled(false);
      if (toucher) {
        if (auto ball = toucher->GetComponent<BallController>()) ball->isGround = false;
      }
    }
    if (t >= 3) break;
    co_yield nullptr;
  }
  QuarnEngine::WaitForSeconds gone(3);
  co_yield gone;
  for (float t = 0;;) {
    // Yielding before adding the time leaves the frame that ended the wait out of the fade.
    co_yield nullptr;
    t += Time::deltaTime();
    SetDissvole(1 - std::min(t, 1.0f));
    if (t >= 1) break;
  }
  // The road becomes solid only once it is fully visible again, and only then can a new touch
  // start another cycle.
  if (meshCollider) meshCollider->SetEnabled(true);
  isInResolve = false;
}

// ------------------------------------------------------------------------------ registry

void RegisterGroundComponents() {
  using QuarnEngine::ComponentRegistry;
  using QuarnEngine::Field;
  using M = MovingPlatform;
  // The two animation curves go through CurveField, the other settings through Field. Path, timers
  // and progress are not registered, since OnEnable sets them up.
  ComponentRegistry::Register<M>(
      "MovingPlatform", Field("speed", &M::speed), Field("startDelay", &M::startDelay),
      Field("stopTime", &M::stopTime), Field("moveOffset", &M::moveOffset),
      Field("movementMode", &M::movementMode), Field("curveX", &M::curveX),
      Field("curveY", &M::curveY), Field("curveZ", &M::curveZ),
      CurveField("curvePath", &M::curvePath), Field("useSpeedCurve", &M::useSpeedCurve),
      CurveField("speedCurve", &M::speedCurve),
      Field("useTransformPosition", &M::useTransformPosition), Field("playerTag", &M::playerTag),
      Field("frictionCoefficient", &M::frictionCoefficient),
      Field("enableFriction", &M::enableFriction),
      Field("linearSpeedThreshold", &M::linearSpeedThreshold));
  using R = Obj_MoveRoad;
  ComponentRegistry::Register<R>(
      "Obj_MoveRoad", Field("force", &R::force), Field("moveDirection", &R::moveDirection),
      Field("useTransformForward", &R::useTransformForward),
      Field("applyVerticalForce", &R::applyVerticalForce),
      Field("frictionCoefficient", &R::frictionCoefficient), Field("maxSpeed", &R::maxSpeed),
      Field("applyLateralFriction", &R::applyLateralFriction));
  // Only the tuning values are registered; the child and its start angle are found in OnEnable.
  ComponentRegistry::Register<Obj_QiaoQiaoBan>("Obj_QiaoQiaoBan",
                                               Field("Speed", &Obj_QiaoQiaoBan::Speed),
                                               Field("MaxRota", &Obj_QiaoQiaoBan::MaxRota));
  ComponentRegistry::Register<Obj_Box>("Obj_Box");
  // No fields are needed, as Awake looks up the renderer and collider on the object itself.
  ComponentRegistry::Register<TemporaryRoad>("TemporaryRoad");
}

}  // namespace Game
