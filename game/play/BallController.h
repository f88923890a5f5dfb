// BallController: the ball the player rolls: touch steering, the ground test and fall death,
// the chase camera's anchor and lens, the reactions to triggers and contacts, and the rolling
// and impact sounds.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/graphics/Material.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/flow/GameEvents.h"
#include "game/play/BaseBallController.h"

namespace Game {

class BallController : public BaseBallController {
 public:
  BallController() = default;
  BallController(const BallController&) = default;

  BodyRef Rigidbody() const override { return rigid; }
  void OnEnable() override;
  void OnDisable() override {}
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void CameraFollow() override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
  void OnCollisionEnter(const QuarnEngine::Collision& collision) override;
  void OnCollisionExit(const QuarnEngine::Collision& collision) override;
  void OnCollisionStay(const QuarnEngine::Collision& collision) override;
  void OnDestroy() override;

  // The player set-up: body limits, camera rig, speed and lens state, flags.
  void StartInfo() override;
  // Ground test and fall death (every physics step).
  void CheckGround();
  void NoteGround();
  // Keeps the death timer fresh while the ball rises (after the frame steps).
  void CheckBallLastTime();

  static std::shared_ptr<TansyFrameWork::Audio::AudioGroup> RollFloorGroup();
  static std::shared_ptr<TansyFrameWork::Audio::AudioGroup> RollPipeGroup();

  void OnEvent_BallViewControlTick(std::optional<E::BallViewControllerTick> e);
  void OnEvent_AddBallForceFromGameStart(std::optional<E::AddBallForceFromGameStart> e);
  void OnEvent_PlayGetCoinParticle(std::optional<E::PlayGetCoinParticle> e);

  // Dissolves `target`'s materials, hides it, and shows it again 5 s later.
  void DissolveAndDestroy(const QuarnEngine::Ref<QuarnEngine::GameObject>& target);
  QuarnEngine::Routine ReactivateObject(
      QuarnEngine::Ref<QuarnEngine::GameObject> target,
      std::vector<QuarnEngine::Ref<QuarnEngine::Material>> materials, float delay);
  void PlayParticle(const QuarnEngine::Vector3&) {}
  void CreateParticle() {}
  // A move-and-reveal sequence no flow calls.
  void GameUpdateBall(const std::string& type, const QuarnEngine::Vector3& position);

 private:
  QuarnEngine::Routine DissolveRoutine(QuarnEngine::Ref<QuarnEngine::GameObject> target);
  QuarnEngine::Routine HideAndShowRoutine(QuarnEngine::Ref<QuarnEngine::GameObject> target);
  void RaceFinish();
  void ImpactSoundAndParticle(const QuarnEngine::Collision& collision);
  void Subscribe(bool on);

  QuarnEngine::Ref<QuarnEngine::Transform> rankCanvas;
  float currentVelocity = 0;
  float lastHorizontalSpeed = 0;
  float xAngle = 0;
  float followTimer = 0;
  float currentBumpTimer = 0;
  std::array<QuarnEngine::Ref<QuarnEngine::Collider>, 10> targets;
  bool setUp_ = false;
};

}  // namespace Game
