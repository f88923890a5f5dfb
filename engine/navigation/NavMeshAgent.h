// NavMeshAgent: an agent that plans paths over the navigation meshes and steers along them
// every frame, moving (and turning) its object unless told not to.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshTypes.h"

namespace QuarnEngine {

namespace NavInternal {
struct AgentState;
}

// Placement: an enabled agent stands on the world mesh (of its agent type) nearest to its
// object, within about its radius sideways and its height up or down; it is placed when enabled,
// by Warp, and when meshes are added or rebuilt. isOnNavMesh tells whether it stands on one.
//
// Each frame (after Update, before LateUpdate) an agent on a mesh: computes a path requested by
// SetDestination (pathPending until then), steers toward the next corner at up to `speed`,
// changing velocity by at most `acceleration` per second, slowing down before the end with
// autoBraking, stops within stoppingDistance of the end, crosses off-mesh links (at its speed
// with autoTraverseOffMeshLink; otherwise it waits on the link until CompleteOffMeshLink), and
// writes the simulated position to its transform (updatePosition) and turns it toward the
// movement at angularSpeed (updateRotation). With updatePosition off the simulated position
// (nextPosition) moves on alone. Moving the transform by hand while updatePosition is on moves
// the agent there (kept on the mesh). Agents do not avoid each other. Everything depends only on
// the stepped frame time, so runs under the test harness repeat exactly. Main thread only.
class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent();
  // Copies the settings; the copy starts unplaced without a path.
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  // ---- Settings ----
  int agentTypeID() const noexcept { return agentTypeID_; }
  void SetAgentTypeID(int value) { agentTypeID_ = value; }
  float speed() const noexcept { return speed_; }
  void SetSpeed(float value) { speed_ = value < 0.0f ? 0.0f : value; }
  float angularSpeed() const noexcept { return angularSpeed_; }
  void SetAngularSpeed(float value) { angularSpeed_ = value; }
  float acceleration() const noexcept { return acceleration_; }
  void SetAcceleration(float value) { acceleration_ = value < 0.0f ? 0.0f : value; }
  float stoppingDistance() const noexcept { return stoppingDistance_; }
  void SetStoppingDistance(float value) { stoppingDistance_ = value < 0.0f ? 0.0f : value; }
  bool autoBraking() const noexcept { return autoBraking_; }
  void SetAutoBraking(bool value) { autoBraking_ = value; }
  float radius() const noexcept { return radius_; }
  void SetRadius(float value) { radius_ = value; }
  float height() const noexcept { return height_; }
  void SetHeight(float value) { height_ = value; }
  // Height of the object's pivot above the mesh.
  float baseOffset() const noexcept { return baseOffset_; }
  void SetBaseOffset(float value) { baseOffset_ = value; }
  bool updatePosition() const noexcept { return updatePosition_; }
  void SetUpdatePosition(bool value);
  bool updateRotation() const noexcept { return updateRotation_; }
  void SetUpdateRotation(bool value) { updateRotation_ = value; }
  bool updateUpAxis() const noexcept { return updateUpAxis_; }
  void SetUpdateUpAxis(bool value) { updateUpAxis_ = value; }
  bool autoTraverseOffMeshLink() const noexcept { return autoTraverseOffMeshLink_; }
  void SetAutoTraverseOffMeshLink(bool value) { autoTraverseOffMeshLink_ = value; }
  int areaMask() const noexcept { return areaMask_; }
  void SetAreaMask(int value);

  // Per-area cost for this agent (the area table's default until set). An index outside 0..31
  // logs an error and changes nothing (GetAreaCost answers 0 then).
  void SetAreaCost(int areaIndex, float cost);
  float GetAreaCost(int areaIndex) const;

  // ---- Paths ----
  // Asks for a path to the mesh point nearest `target`; computed at the agent's next step.
  // False (and an error log) when the agent is not on a mesh.
  bool SetDestination(const Vector3& target);
  // The last requested destination (the agent's position when none).
  Vector3 destination() const;
  // Drops the path; the agent slows to a stop.
  void ResetPath();
  bool hasPath() const;
  bool pathPending() const;
  NavMeshPathStatus pathStatus() const;
  // Corners left from the agent's position to the end (empty without a path).
  NavMeshPath path() const;
  // Distance left along the path; Infinity while pending, 0 without a path.
  float remainingDistance() const;
  // The corner the agent steers toward (its position without a path).
  Vector3 steeringTarget() const;
  bool isStopped() const noexcept { return isStopped_; }
  // A stopped agent keeps its path but brakes to a stop and does not move along it.
  void SetIsStopped(bool value) { isStopped_ = value; }

  // ---- Motion ----
  Vector3 velocity() const;
  // Sets the velocity directly (the agent keeps steering from there).
  void SetVelocity(const Vector3& value);
  Vector3 desiredVelocity() const;
  // The simulated position (with baseOffset).
  Vector3 nextPosition() const;
  // Moves the simulated position toward `value`, kept on the mesh.
  void SetNextPosition(const Vector3& value);
  // Places the agent on the mesh point nearest `position` at once, dropping its path; moves the
  // transform there when updatePosition is on. False (and off the mesh) when no mesh is near.
  bool Warp(const Vector3& position);
  bool isOnNavMesh() const;

  // ---- Off-mesh links ----
  bool isOnOffMeshLink() const;
  OffMeshLinkData currentOffMeshLinkData() const;
  // Finishes the link at once: the agent stands at its end.
  void CompleteOffMeshLink();

  // ---- Module use ----
  void Step(float deltaTime);
  NavInternal::AgentState& state() const noexcept { return *state_; }

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  int agentTypeID_ = 0;
  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  bool autoBraking_ = true;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float baseOffset_ = 0.0f;
  bool updatePosition_ = true;
  bool updateRotation_ = true;
  bool updateUpAxis_ = true;
  bool autoTraverseOffMeshLink_ = true;
  bool isStopped_ = false;
  int areaMask_ = NavMeshAreas::AllAreas;
  std::array<float, NavMeshAreas::Count> areaCosts_;  // negative: the table's default
  std::unique_ptr<NavInternal::AgentState> state_;
};

}  // namespace QuarnEngine
