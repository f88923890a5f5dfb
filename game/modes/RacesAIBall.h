// AIBallController: one of the eight computer balls of a race. The navigation kit keeps an agent
// on the baked track heading for the race end and hands the ball a moving direction every
// physics step; far from the end the ball takes it as its horizontal velocity, near the end it
// rolls straight at the end point under a force. It reports its own falls and its finish.
#pragma once

#include <cstdint>

#include "engine/navigation/NavMeshAgent.h"
#include "game/play/BaseBallController.h"
#include "kits/ai/AIServicesKit.h"

namespace Game {

class AIBallController : public BaseBallController, public TansyFrameWork::AI::IAIServices {
 public:
  // Below this distance to the end point the ball is pushed straight at it.
  static constexpr float kEndApproachDistance = 20.0f;
  // A ball that finds no ground below for this long past its death interval is lost.
  static constexpr float kLostExtraTime = 1.5f;

  AIBallController() = default;
  AIBallController(const AIBallController&) = default;

  // ---- ball
  BodyRef Rigidbody() const override { return rigid; }
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void SetBallSkin(const QuarnEngine::Ref<QuarnEngine::GameObject>& ballSkin, int32_t id) override;
  void OnCollisionEnter(const QuarnEngine::Collision& collision) override;
  void OnCollisionStay(const QuarnEngine::Collision& collision) override;
  void OnCollisionExit(const QuarnEngine::Collision& collision) override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;

  // ---- navigation service
  QuarnEngine::Ref<QuarnEngine::NavMeshAgent> Agent() override { return agent; }
  QuarnEngine::Vector3 EndPos() override;
  void ServicesInit() override {}
  void Enable() override;
  void Disable() override {}
  void NavMeshClean() override {}
  void NavMeshSync() override {}
  void NavMeshUpdate(const QuarnEngine::Vector3&) override {}
  void NavMeshFixedUpdate(const QuarnEngine::Vector3& direction) override;
  void NavMeshLateUpdate(const QuarnEngine::Vector3&) override {}

  // "PhysicsSpeed" of the ball's registration (throws when the registration lacks it).
  float PhySicsSpeed() const;
  bool IsLinkIgnore() const { return false; }
  bool IsCompleted() const noexcept { return isCompleted; }
  float AgentSpeed() const noexcept { return agentSpeed; }

  // The ground test of one physics step (public for the flow's tests).
  void CheckGround();
  // The horizontal velocity the ball takes from the kit's direction (the gap from the ball to
  // its agent's simulated position, per second). The agent is kept tied to its ball: the gap may
  // exceed the ball's own speed by kLeadGrowth only (at least kMinLead, at most the agent
  // speed). A longer gap means the ball was held up while the agent ran on: the agent is pulled
  // back toward the ball along the mesh, or warped to the ball when something between them
  // (a wall) stops the pull, so a held ball is never pushed harder than it is moving - a ball
  // pushed into a wall at full speed climbs it.
  QuarnEngine::Vector3 TiedVelocity(const QuarnEngine::Vector3& direction);
  // A gap whose straight line would cut a wall's corner turns toward the first bend of the
  // ball's own way to that point on the mesh, at the same speed: the ball rounds a corner its
  // agent has already turned instead of pressing into the wall.
  // `rise` is the height of the agent above the ball.
  QuarnEngine::Vector3 AroundCorners(const QuarnEngine::Vector3& gap, float rise) const;
  // The velocity less its part into a wall the ball would touch within this physics step (a
  // sweep just inside the ball and clear of the ground under it): a ball that grazes a
  // corner slides past it instead of pressing into the wall.
  QuarnEngine::Vector3 ClearOfWalls(const QuarnEngine::Vector3& velocity) const;
  // The longest gap the ball may take as its velocity now.
  float LeadLimit() const;

  // The lead a standing ball may take (metres, so metres per second of push).
  static constexpr float kMinLead = 1.5f;
  // The wall sweep: its radius (the ball's is 0.5 m), raised so that it clears the ground the
  // ball stands on, and how far past this step it looks.
  static constexpr float kSweepRadius = 0.48f;
  static constexpr float kSweepLift = 0.03f;
  static constexpr float kWallMargin = 0.05f;
  // A face whose normal rises less than this (about 17 degrees) stands upright: a wall.
  static constexpr float kUprightFace = 0.3f;
  // Heights within this of each other are one floor.
  static constexpr float kSameFloor = 0.5f;
  // A bend of the way this near (horizontally) is where the ball already is.
  static constexpr float kBendReached = 0.25f;
  // How much the lead may exceed the ball's speed: its speed grows by at most this much per
  // physics step (20 m/s² at 50 steps a second).
  static constexpr float kLeadGrowth = 0.4f;

 private:
  int32_t skin = 0;
  QuarnEngine::Ref<QuarnEngine::NavMeshAgent> agent;
  float agentSpeed = 0;
  bool isCompleted = false;
};

}  // namespace Game
