/*
 * Rolls a physics ball after a navigation agent by taking the gap between them as its velocity.
 * Update starts and stops the navigation service with the race, and the service hands its
 * direction to NavMeshFixedUpdate. There the gap is bounded by TiedVelocity, bent by AroundCorners
 * and trimmed by ClearOfWalls before it becomes the velocity; the last stretch uses a force
 * instead. The contact callbacks maintain isGround, which CheckGround reads to tell a rolling ball
 * from a lost one.
 */
#include "game/modes/RacesAIBall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;
using TansyFrameWork::AI::AIServicesKit;

namespace {

bool GameRunning() {
  auto game = GameManager::Instance();
  return game && game->isGameRunning;
}

}  // namespace

void AIBallController::Awake() {
  rigid = GetComponent<QuarnEngine::Rigidbody>();
  agent = TansyFrameWork::GameObjectExtension::GetOrAddComponent<QuarnEngine::NavMeshAgent>(
      gameObject());
  // The agent's pivot is the ball's centre, half a metre above the ground it rolls on.
  agent->SetBaseOffset(0.5f);
  agent->SetRadius(0.5f);
  agent->SetHeight(1.0f);
  agent->SetAcceleration(60.0f);
  agent->SetAutoBraking(false);
}

void AIBallController::OnDisable() {
  AIServicesKit::UnRegisterServices(*this);
}

void AIBallController::SetBallSkin(const Ref<QuarnEngine::GameObject>& ballSkin, int32_t id) {
  BaseBallController::SetBallSkin(ballSkin, id);
  // Kept because FixedUpdate passes it to BallPhySicsSync on each running step.
  skin = SkinExpressionOf(id);
}

Vector3 AIBallController::EndPos() {
  auto game = GameManager::Instance();
  return game ? game->RacesEndPositon : Vector3();
}

void AIBallController::Update() {
  // Only a registered ball has a service to start or stop (the race registers it a frame after
  // making it).
  if (!AIServicesKit::AsRuntime(*this)) return;
  // Wanted and present state are compared, so the service is switched on a change and not on every
  // frame.
  const bool running = AIServicesKit::IsRunning(*this);
  if (GameRunning() && !running)
    AIServicesKit::AIEnable(*this);
  else if (!GameRunning() && running)
    AIServicesKit::AIDisable(*this);
}

void AIBallController::Enable() {
  // The agent is put at the body first, so the run starts without a gap left over from an earlier
  // place.
  if (rigid) AIServicesKit::Warp(*this, rigid->position());
  isCompleted = false;
  if (agent) agent->SetAutoTraverseOffMeshLink(true);
  if (rigid) rigid->SetUseGravity(true);
  auto* runtime = AIServicesKit::AsRuntime(*this);
  QuarnEngine::Debug::Log("注册AI服务成功!" + std::to_string(runtime ? runtime->ServicesId() : 0));
  if (rigid) rigid->SetMaxAngularVelocity(180);
  if (runtime && runtime->AIServicesInfo) agentSpeed = runtime->AIServicesInfo->agentSpeed;
}

float AIBallController::PhySicsSpeed() const {
  // AsRuntime needs a non-const ball, hence the cast; nothing is changed here. A ball without a
  // registration throws the same exception as one whose registration lacks the parameter.
  auto* runtime = AIServicesKit::AsRuntime(const_cast<AIBallController&>(*this));
  if (!runtime) throw System::KeyNotFoundException("PhysicsSpeed");
  const auto* param = runtime->FindParam("PhysicsSpeed");
  if (!param) throw System::KeyNotFoundException("PhysicsSpeed");
  return param->FloatValue();
}

void AIBallController::FixedUpdate() {
  if (!GameRunning()) return;
  BallPhySicsSync(skin, false);
  CheckGround();
}

void AIBallController::CheckGround() {
  if (!rigid || rigid->isKinematic()) return;
  const float now = QuarnEngine::Time::time();
  // Anything below the ball counts as ground, however far down, so a jump above the track does not
  // make it lost. With a deathIntervalTime of 2 the report would come after more than 3.5 s over
  // nothing.
  if (isGround || QuarnEngine::Physics::Raycast(rigid->position(), Vector3::down(), 100000)) {
    lastOnGroundTime = now;
    return;
  }
  if (now - lastOnGroundTime > deathIntervalTime + kLostExtraTime) {
    QuarnEngine::Debug::Log("AI球死亡");
    EventKit::Emit<E::ResetRacesAIBall>(E::ResetRacesAIBall{QuarnEngine::RefOf(this)});
    // Restarting the clock spaces repeated reports by a full interval; otherwise one would go out
    // on each physics step.
    lastOnGroundTime = now;
  }
}

float AIBallController::LeadLimit() const {
  const Vector3 v = rigid ? rigid->velocity() : Vector3();
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  // With an agentSpeed of 12, a standing ball gets 1.5, one at 6 m/s gets 6.4, and one at 11.8 m/s
  // is held to 12. The inner max keeps the bounds in order while agentSpeed is below kMinLead, as
  // it is before Enable; std::clamp is undefined with crossed bounds.
  return std::clamp(speed + kLeadGrowth, kMinLead, std::max(kMinLead, agentSpeed));
}

Vector3 AIBallController::AroundCorners(const Vector3& gap, float rise) const {
  // Off the ball's own floor (a link, a drop or a climb between them) the law stands as it is.
  if (!rigid || !agent || agent->isOnOffMeshLink() || std::abs(rise) > kSameFloor) return gap;
  const float length = gap.magnitude();
  if (length <= 0.00001f) return gap;
  const Vector3 ball = rigid->position();
  QuarnEngine::NavMeshPath way;
  // A path of two corners is only its start and end, a straight line with nothing to go round.
  if (!QuarnEngine::NavMesh::CalculatePath(ball, ball + gap, agent->areaMask(), way) ||
      way.status() != QuarnEngine::NavMeshPathStatus::PathComplete || way.corners().size() <= 2)
    return gap;
  // The first bend the ball has not reached yet, on the floor it rolls on.
  const auto& corners = way.corners();
  // Corner 0 is the ball's own place and the last one is the target itself, so the loop looks only
  // at the bends between them.
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    if (std::abs(corners[i].y - corners[0].y) > kSameFloor) return gap;
    const Vector3 flat(corners[i].x - ball.x, 0, corners[i].z - ball.z);
    const float toBend = flat.magnitude();
    // The scale keeps the speed: a gap 4 long with the bend 2 m away gives flat * 2, again 4 long.
    if (toBend > kBendReached) return flat * (length / toBend);
  }
  return gap;
}

Vector3 AIBallController::ClearOfWalls(const Vector3& velocity) const {
  const float speed = velocity.magnitude();
  if (!rigid || speed <= 0.00001f) return velocity;
  // At 10 m/s and a step of 0.02 s the sweep looks 0.25 m ahead.
  const float reach = speed * QuarnEngine::Time::fixedDeltaTime() + kWallMargin;
  Vector3 clear = velocity;
  for (const auto& hit : QuarnEngine::Physics::SphereCastAll(
           rigid->position() + Vector3(0, kSweepLift, 0), kSweepRadius, velocity / speed, reach,
           QuarnEngine::Physics::DefaultRaycastLayers, QuarnEngine::QueryTriggerInteraction::Ignore)) {
    // Ground, ramps, their edges and low steps ahead carry the ball (it is touched below its
    // centre, so the face leans back); other balls are pushed, not walls. Only a face that
    // stands upright where it touches holds the ball up.
    if (!hit.collider() || std::abs(hit.normal().y) > kUprightFace) continue;
    if (const auto body = hit.rigidbody(); body && !body->isKinematic()) continue;
    const Vector3 face = Vector3(hit.normal().x, 0, hit.normal().z).normalized();
    // A negative value means motion into the face. Velocity (3, 0, 4) against face (0, 0, -1)
    // gives -4 and leaves (3, 0, 0). The result carries over from hit to hit, so in a corner the
    // second wall trims what the first one left.
    const float into = Vector3::Dot(clear, face);
    if (into < 0) clear = clear - face * into;
  }
  return clear;
}

Vector3 AIBallController::TiedVelocity(const Vector3& direction) {
  Vector3 gap(direction.x, 0, direction.z);
  const float limit = LeadLimit();
  const float length = gap.magnitude();
  if (length <= limit || length <= 0.00001f || !rigid) return AroundCorners(gap, direction.y);
  gap = gap * (limit / length);
  if (!agent || !agent->isOnNavMesh() || agent->isOnOffMeshLink()) return AroundCorners(gap, direction.y);
  const Vector3 ball = rigid->position();
  // The position is read back after it is set, because the mesh may hold the agent short of the
  // requested point. The 0.05 of slack below keeps small shifts from counting as a blocked pull.
  agent->SetNextPosition(ball + Vector3(0, agent->baseOffset(), 0) + gap);
  const Vector3 pulled = agent->nextPosition() - ball;
  const Vector3 pulledGap(pulled.x, 0, pulled.z);
  if (pulledGap.magnitude() <= limit + 0.05f) return AroundCorners(pulledGap, direction.y);
  // The pull was stopped on the way: the agent is past something the ball is not. It starts
  // again from the ball and finds its way round from there.
  AIServicesKit::Warp(*this, ball);
  return Vector3::zero();
}

void AIBallController::NavMeshFixedUpdate(const Vector3& direction) {
  if (!GameRunning() || !rigid || rigid->isKinematic()) return;
  const Vector3 end = EndPos();
  const Vector3 position = rigid->position();
  if (Vector3::Distance(position, end) >= kEndApproachDistance) {
    const Vector3 velocity = ClearOfWalls(TiedVelocity(direction));
    // The vertical speed stays the body's own, so gravity and bumps still act on a steered ball.
    rigid->SetVelocity(Vector3(velocity.x, rigid->velocity().y, velocity.z));
    return;
  }
  const Vector3 toEnd = end - position;
  const float distance = toEnd.magnitude();
  const Vector3 unit = distance > 0.00001f ? toEnd / distance : Vector3::zero();
  rigid->AddForce(unit * PhySicsSpeed(), QuarnEngine::ForceMode::Force);
}

void AIBallController::OnCollisionEnter(const QuarnEngine::Collision& collision) {
  if (!GameRunning()) return;
  isGround = true;
  auto other = collision.gameObject();
  if (other && other->name() == "Terrain_SpeedBump_Races" && rigid)
    rigid->AddForce(Vector3::up() * PhySicsSpeed(), QuarnEngine::ForceMode::Force);
  if (agent) agent->SetSpeed(agentSpeed);
}

void AIBallController::OnCollisionStay(const QuarnEngine::Collision&) {
  if (!GameRunning()) return;
  isGround = true;
  if (agent) agent->SetSpeed(agentSpeed);
}

void AIBallController::OnCollisionExit(const QuarnEngine::Collision&) {
  if (!GameRunning()) return;
  isGround = false;
}

void AIBallController::OnTriggerEnter(const Ref<QuarnEngine::Collider>& other) {
  if (!other || !other->CompareTag(TagDefine::TAG_FINISH) || isCompleted) return;
  // Set before the event goes out, so touching the finish again reports nothing until Enable
  // clears it.
  isCompleted = true;
  QuarnEngine::Debug::Log("抵达终点");
  if (rigid) {
    rigid->SetVelocity(Vector3::zero());
    rigid->SetAngularVelocity(Vector3::zero());
    rigid->SetIsKinematic(true);
  }
  // The player's ball sends the same event with a callback; a computer ball has nothing to run
  // afterwards.
  EventKit::Emit<E::RacesWinnerBall>(
      E::RacesWinnerBall{QuarnEngine::RefOf(static_cast<BaseBallController*>(this)), nullptr});
}

}  // namespace Game
