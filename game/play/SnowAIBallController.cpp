// The snow race's computer balls: plane, door and next states, growth and bridges.
#include "game/play/SnowAIBallController.h"

#include <cmath>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "framework/utilities/GameObjectExtension.h"
#include "framework/utilities/MonoAPI.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/play/SnowBallController.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Collider;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

namespace {

// The first descendant of `root` named `name`, hidden ones included.
Ref<Transform> FindBelow(const Ref<Transform>& root, std::string_view name) {
  if (!root) return {};
  return TansyFrameWork::GameObjectExtension::Find(root->gameObject(), name, true);
}

}  // namespace

void SnowAIBallController::Awake() {
  rigid = GetComponent<QuarnEngine::Rigidbody>();
  randomDirs.clear();
}

// The flag keeps a second Start from subscribing the handler twice; OnDestroy clears it again.
void SnowAIBallController::Start() {
  if (subscribed_) return;
  subscribed_ = true;
  EventKit::On<E::ResetSnowAILifeBall>(this, &SnowAIBallController::OnEvent_ResetSnowBall);
}

void SnowAIBallController::OnDestroy() {
  EventKit::Off<E::ResetSnowAILifeBall>(this, &SnowAIBallController::OnEvent_ResetSnowBall);
  subscribed_ = false;
}

void SnowAIBallController::SetBallSkin(const Ref<GameObject>& ballSkin, int32_t id) {
  BaseBallController::SetBallSkin(ballSkin, id);
  skin = SkinExpressionOf(id);
}

// Hands the ball its race data and starts it without snow. Zero scale and z 0.75 are what
// PlaceSnowBall gives for progress 0 (0.75 + 0 * 0.5), so the first Update causes no jump in those
// two. The name event goes out last because it carries the new record.
void SnowAIBallController::SetSnowBall(const Ref<GameObject>& ball,
                                       std::shared_ptr<SnowAIInfo> record,
                                       std::vector<Ref<Transform>> roads) {
  roadAiRoot = std::move(roads);
  level = 0;
  snowProgress = 0;
  info = std::move(record);
  snowBall = ball;
  if (snowBall) {
    Ref<Transform> t = snowBall->transform();
    const Vector3 p = t->localPosition();
    t->SetLocalPosition(Vector3(p.x, p.y, 0.75f));
    t->SetLocalScale(Vector3::zero());
    snowBallCollider = snowBall->GetComponent<QuarnEngine::SphereCollider>();
    Ref<SnowAIBallController> self = RefOf(this);
    Ref<GameObject> own = snowBall;
    TansyFrameWork::OnCollisionEnterExtension::BindCollisionEnterEvent(
        snowBall, [self, own](const QuarnEngine::Collision& collision) {
          if (!self) return;
          SnowBallControllerExtension::BindCollisionEnterEvent(*self, collision, own, [self] {
            if (self) self->snowProgress = 0;
          });
        });
  }
  EventKit::Emit<E::UpdateSnowAIName>(E::UpdateSnowAIName{info});
}

// SnowCompleted is set when the player finishes, so from then on the computer balls get no more
// steering, growth or bridge building.
bool SnowAIBallController::Steering() const {
  auto game = GameManager::Instance();
  return game && game->isGameRunning && !game->SnowCompleted;
}

// The position event goes out before the Steering test, so it is sent also while the race is not
// running. The ground check comes before the force, so a new plane's target or the Winner state
// already counts in this step.
void SnowAIBallController::FixedUpdate() {
  BaseBallController::FixedUpdate();
  EventKit::Emit<E::UpdateSnowAIDirection>(E::UpdateSnowAIDirection{
      rigid ? rigid->position() : transform()->position(), info, snowProgress});
  BallPhySicsSync(skin, false);
  if (!Steering() || !rigid) return;
  CheckGroundByEnter();
  if (state == SnowAIState::Winner) {
    rigid->AddForce(Vector3(0, 0, 1) * forceScale() * 0.5f, QuarnEngine::ForceMode::Force);
  }
  if (state == SnowAIState::None || state == SnowAIState::Winner) return;
  // The vertical part is dropped after normalising, so height weakens the push: an offset of (3,
  // 4, 0) has length 5 and gives (0.6, 0, 0) times forceScale. The length test below avoids
  // dividing by zero at the target.
  const Vector3 d = target - rigid->position();
  const float length = d.magnitude();
  const Vector3 u = length > 0.00001f ? d / length : Vector3::zero();
  rigid->AddForce(Vector3(u.x, 0, u.z) * forceScale(), QuarnEngine::ForceMode::Force);
}

// Detects a change of plane. The object hit must have "san" in its name, and its parent is the
// plane. Just the latest plane name is remembered, so staying on one plane does nothing and level
// rises by one per change. On the first plane level goes from 0 to 1, and FindRoadRoot looks for a
// road whose name ends with "1".
void SnowAIBallController::CheckGroundByEnter() {
  if (!rigid) return;
  QuarnEngine::RaycastHit hit;
  if (!SnowBallControllerExtension::GroundBelow(rigid->position(), hit) || !hit.collider()) return;
  const Ref<GameObject> hitObject = hit.collider()->gameObject();
  if (hitObject->name().find("san") == std::string::npos) return;
  const Ref<Transform> plane = hitObject->transform()->parent();
  if (!plane) return;
  if (!targetPlaneName.empty() && targetPlaneName == plane->name()) return;
  ++level;
  targetPlaneName = plane->name();
  if (plane->name() == "EndGoal") {
    SwitchState(SnowAIState::Winner);
    return;
  }
  if (state == SnowAIState::Winner) return;
  randomDirs.clear();
  if (Ref<Transform> points = FindBelow(plane, "RandomPos")) {
    for (int i = 0; i < points->childCount(); ++i) randomDirs.push_back(points->GetChild(i));
  }
  Debug::Log("当前Level:" + std::to_string(level));
  // The level has to be raised and randomDirs refilled before this point: the road is picked by
  // level, and SwitchState draws its target from the new points. Without a matching road, next and
  // door become null and their states keep the old target.
  const Ref<Transform> road = FindRoadRoot();
  next = FindBelow(road, "Next");
  door = FindBelow(road, "Door");
  Debug::Log("交互");
  SwitchState(SnowAIState::NormalMoving);
}

Ref<Transform> SnowAIBallController::FindRoadRoot() const {
  const std::string suffix = std::to_string(level);
  for (const auto& road : roadAiRoot) {
    if (road && std::string_view(road->name()).ends_with(suffix)) return road;
  }
  return {};
}

// The members next, door and randomDirs must be current before the call, as the target is read
// from them here. Winner and None leave the target alone. Both velocities are cleared so that
// momentum toward the old target is not carried into the new state.
void SnowAIBallController::SwitchState(SnowAIState value) {
  switch (value) {
    case SnowAIState::NormalMoving:
      // A plane without wander points (or none seen yet) keeps the old target.
      if (!randomDirs.empty()) {
        const Ref<Transform> point = TansyFrameWork::RandomKit::Random(randomDirs);
        if (point) target = point->position();
      }
      break;
    case SnowAIState::NextMoving:
      if (next) target = next->position();
      break;
    case SnowAIState::DoorMoving:
      if (door) target = door->position();
      break;
    default:
      break;
  }
  if (rigid) {
    rigid->SetVelocity(Vector3::zero());
    rigid->SetAngularVelocity(Vector3::zero());
  }
  state = value;
}

// A target at the zero vector counts as not set. The draw may repeat the current point; the ball
// is then still within 0.5 and the next Update draws again.
void SnowAIBallController::AISetMovingPos() {
  if (!rigid || randomDirs.empty()) return;
  if (target.sqrMagnitude() < 1e-10f || Vector3::Distance(rigid->position(), target) < 0.5f) {
    const Ref<Transform> point = TansyFrameWork::RandomKit::Random(randomDirs);
    if (point) target = point->position();
  }
}

void SnowAIBallController::Update() {
  BaseBallController::Update();
  if (!Steering()) return;
  const float distance = rigid ? Vector3::Distance(target, rigid->position()) : 0.0f;
  // The snow drives a cycle: wander until above 0.8, go to the door, cross toward next while
  // building, return to the door below 0.2, then wander again. Starting to cross with 0.85 and
  // paying 0.1 per bridge piece, seven pieces leave 0.15, which sends the ball back.
  switch (state) {
    case SnowAIState::NormalMoving:
      AISetMovingPos();
      if (snowProgress > 0.8f) SwitchState(SnowAIState::DoorMoving);
      break;
    case SnowAIState::NextMoving:
      if (snowProgress < 0.2f) SwitchState(SnowAIState::DoorMoving);
      break;
    case SnowAIState::DoorMoving:
      if (rigid && distance < 1.5f)
        SwitchState(snowProgress > 0.8f ? SnowAIState::NextMoving : SnowAIState::NormalMoving);
      break;
    default:
      break;
  }
  if (!snowBall) return;
  // Placing comes first, so the bridge check below casts its ray from this frame's snowball
  // position.
  SnowBallControllerExtension::PlaceSnowBall(*this, xRot, snowBall, snowProgress);
  UpdateSnowProgress();
  CheckSnowDynamicPlane();
}

void SnowAIBallController::UpdateSnowProgress() {
  SnowBallControllerExtension::Grow(*this, snowProgress);
}

// An unbuilt piece is a trigger, which GroundBelow's ray can hit. Building makes it solid and
// visible for 0.1 progress, and since it is then no trigger, the next frame does not pay again.
// With 0.1 or less the ball loses the rest of its snow and goes back to wandering.
void SnowAIBallController::CheckSnowDynamicPlane() {
  if (!snowBall) return;
  QuarnEngine::RaycastHit hit;
  if (!SnowBallControllerExtension::GroundBelow(snowBall->transform()->position(), hit) ||
      !hit.collider())
    return;
  const Ref<Collider>& piece = hit.collider();
  if (!piece->CompareTag(CollisionName::snowDynamicAIPath) || !piece->isTrigger()) return;
  if (snowProgress > 0.1f) {
    snowProgress -= 0.1f;
    piece->SetIsTrigger(false);
    if (auto mesh = piece->GetComponent<QuarnEngine::MeshRenderer>()) mesh->SetEnabled(true);
  } else {
    SwitchState(SnowAIState::NormalMoving);
    snowProgress = 0;
  }
}

void SnowAIBallController::OnTriggerEnter(const Ref<Collider>& other) {
  BaseBallController::OnTriggerEnter(other);
  if (!other || !Steering()) return;
  auto game = GameManager::Instance();
  if (other->CompareTag(CollisionName::next)) {
    if (info) info->born = other->transform()->position();
  } else if (other->CompareTag(CollisionName::snowEnd) && game->GameMode == GameMode::SnowGame &&
             !isCompleted) {
    // The flag makes the finish count once per ball. The winner event is sent before the snowball
    // is destroyed, and clearing snowBall afterwards makes Update skip placing, growth and
    // bridges.
    isCompleted = true;
    if (rigid) {
      rigid->SetIsKinematic(true);
      rigid->SetVelocity(Vector3::zero());
      rigid->SetAngularVelocity(Vector3::zero());
    }
    E::SnowWinnerBall winner;
    winner.ball = RefOf(static_cast<BaseBallController*>(this));
    EventKit::Emit<E::SnowWinnerBall>(winner);
    if (snowBall) QuarnEngine::Object::Destroy(snowBall);
    snowBall = {};
    snowProgress = 0;
  }
}

void SnowAIBallController::CameraFollow() {
  if (cameraFollowPos && rigid) cameraFollowPos->SetPosition(rigid->position());
}

void SnowAIBallController::OnEvent_ResetSnowBall(std::optional<E::ResetSnowAILifeBall> e) {
  // The event names one ball, and the others subscribed to it must ignore it.
  if (!e || e->ball != RefOf(this)) return;
  snowProgress = 0;
  SwitchState(SnowAIState::NormalMoving);
}

}  // namespace Game
