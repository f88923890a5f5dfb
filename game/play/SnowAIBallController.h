// SnowAIBallController: a computer ball of the snowball race. On each plane of the course it
// wanders between the plane's random points gathering snow, drives to its road's door once its
// snowball is big, crosses to the road's next point building bridge pieces with its snow, and
// pushes straight on from the last plane to the finish.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "game/flow/GameEvents.h"
#include "game/flow/ModeInfos.h"
#include "game/flow/SnowHooks.h"
#include "game/play/BaseBallController.h"

namespace Game {

enum class SnowAIState : int32_t {
  None = 0,
  NormalMoving = 1,
  DoorMoving = 2,
  NextMoving = 3,
  Winner = 4
};

class SnowAIBallController : public BaseBallController, public ISnowAIBall {
 public:
  SnowAIBallController() = default;
  SnowAIBallController(const SnowAIBallController&) = default;

  BodyRef Rigidbody() const override { return rigid; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void SetBallSkin(const QuarnEngine::Ref<QuarnEngine::GameObject>& ballSkin, int32_t id) override;
  void CameraFollow() override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
  void OnDestroy() override;

  void SetSnowBall(const QuarnEngine::Ref<QuarnEngine::GameObject>& snowBall,
                   std::shared_ptr<SnowAIInfo> info,
                   std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> roadAiRoot) override;
  // Sets the steering target for `state` and stops the ball dead.
  void SwitchState(SnowAIState state);
  // A new wander point once the current one is reached (or none was set).
  void AISetMovingPos();
  // The first road whose name ends with the current plane count, or null.
  QuarnEngine::Ref<QuarnEngine::Transform> FindRoadRoot() const;
  // A new plane below the ball: its wander points, its road, and a fresh wander.
  void CheckGroundByEnter();
  void UpdateSnowProgress();
  // Bridge pieces for computer balls below the snowball.
  void CheckSnowDynamicPlane();
  float GetProgressScale() const noexcept { return snowProgress * 5; }
  void OnEvent_ResetSnowBall(std::optional<E::ResetSnowAILifeBall> e);

  std::string targetPlaneName;
  bool isCompleted = false;
  std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> randomDirs;
  int32_t level = 0;
  float snowProgress = 0;
  std::shared_ptr<SnowAIInfo> info;
  QuarnEngine::Ref<QuarnEngine::GameObject> snowBall;
  QuarnEngine::Ref<QuarnEngine::SphereCollider> snowBallCollider;
  QuarnEngine::Ref<QuarnEngine::Transform> door;
  QuarnEngine::Ref<QuarnEngine::Transform> next;
  QuarnEngine::Vector3 target;
  std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> roadAiRoot;
  int32_t skin = 0;
  SnowAIState state = SnowAIState::None;

 private:
  bool Steering() const;
  bool subscribed_ = false;
};

}  // namespace Game
