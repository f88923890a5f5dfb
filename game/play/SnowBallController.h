// The snowball race's balls: the player's SnowBallController pushes a snowball that grows on
// snow paths, builds bridge pieces with its size, breaks on walls and bigger snowballs and wins
// back its fragments; SnowBallControllerExtension holds the rules the player's and the computer
// snowballs share (the contact rule, the break into fragments, the roll angle).
#pragma once

#include <optional>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/system/Delegate.h"
#include "game/flow/GameEvents.h"
#include "game/flow/SnowHooks.h"
#include "game/play/BallController.h"

namespace Game {

class SnowBallController : public BallController, public ISnowPlayerBall {
 public:
  SnowBallController() = default;
  SnowBallController(const SnowBallController&) = default;

  void Update() override;
  void FixedUpdate() override;
  void CameraFollow() override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
  void StartInfo() override;
  void OnDestroy() override;

  // Arms the ball for the race with `snowBall` (a copy of the template under the skin).
  void SetSnowBall(const QuarnEngine::Ref<QuarnEngine::GameObject>& snowBall) override;

  float SnowProgress() const noexcept { return snowProgress; }
  void SetSnowProgress(float value) noexcept { snowProgress = value; }
  float GetProgressScale() const noexcept { return snowProgress * 5; }
  // True when at least one particle system of the speed effect plays.
  bool SnowSpeedIsPlaying() const;

  // Growth over snow paths, and the camera's distance.
  void UpdateSnowProgress();
  // Bridge pieces below the snowball, and the walking sound.
  void CheckSnowDynamicPlane();
  // Reports the size and the ball's position to the HUD.
  void ProgressRotateAndPosition();
  void OnEvent_ResetSnowBall(std::optional<E::ResetSnowLifeBall> e);

  float snowProgress = 0;
  QuarnEngine::Ref<QuarnEngine::GameObject> snowBall;
  QuarnEngine::Ref<QuarnEngine::SphereCollider> snowBallCollider;
  std::vector<QuarnEngine::Ref<QuarnEngine::ParticleSystem>> snowSpeedVFXs;
  QuarnEngine::Ref<QuarnEngine::GameObject> snowSpeedVFX;
  QuarnEngine::Ref<QuarnEngine::GameObject> snowArrow;

 private:
  void SnowEnd();
  void SetSpeedEffect(bool play);
  void SubscribeSnow(bool on);
};

struct SnowBallControllerExtension {
  // The contact rule of a ball's snowball: a bigger snowball of another ball, or a wall, breaks
  // `snowBall` and runs `callBack`; the player's ball shows the burst at the other object.
  static void BindCollisionEnterEvent(BaseBallController& controller,
                                      const QuarnEngine::Collision& collision,
                                      const QuarnEngine::Ref<QuarnEngine::GameObject>& snowBall,
                                      const System::Action<>& callBack);
  // Breaks `snowBall` into one to four free fragments; after 1 s each is removed by the next
  // snowball it touches, and fragments of the player's snowball give it 0.1 back.
  static void BallBoom(BaseBallController& controller,
                       const QuarnEngine::Ref<QuarnEngine::GameObject>& snowBall,
                       const QuarnEngine::Vector3& position);
  // The snowball's roll angle: `xRot` grows with the ball's horizontal speed on every call.
  static QuarnEngine::Vector3 GetRot(const BaseBallController& controller, float& xRot,
                                     int32_t skinExpression,
                                     const QuarnEngine::Vector3& localEulerAngles);
  static float GetSnowSpeed(const BaseBallController& controller, float snowProgress);
  // Places a ball's snowball for its size (0..1): in front of the ball, scaled, rolling.
  static void PlaceSnowBall(const BaseBallController& controller, float& xRot,
                            const QuarnEngine::Ref<QuarnEngine::GameObject>& snowBall,
                            float snowProgress);
  // Adds the growth of one frame when the ball rolls faster than 2 over a snow path.
  static void Grow(const BaseBallController& controller, float& snowProgress);
  // The first collider straight below `origin` (trigger pieces included).
  static bool GroundBelow(const QuarnEngine::Vector3& origin, QuarnEngine::RaycastHit& hit);
};

}  // namespace Game
