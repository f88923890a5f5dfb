// CoinGameBallController: the player's ball in the coin run. It rolls forward by itself and the
// player steers it left and right by dragging; it keeps the player ball's set-up, contacts,
// rolling sounds and ground test (so a fall off the track is reported and the ball put back).
// CoinGameFinish: the end piece's finish trigger.
#pragma once

#include "engine/math/Vector2.h"
#include "game/play/BallController.h"

namespace Game {

class CoinGameBallController : public BallController {
 public:
  CoinGameBallController() = default;
  CoinGameBallController(const CoinGameBallController&) = default;

  BodyRef Rigidbody() const override { return rigid; }
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override {}
  void SetBallSkin(const QuarnEngine::Ref<QuarnEngine::GameObject>& ballSkin, int32_t id) override;
  void CameraFollow() override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>&) override {}
  void OnCollisionEnter(const QuarnEngine::Collision&) override {}

  // A swipe reader kept for the touch path: the horizontal move of touch 0 since the last call,
  // scaled to the screen width (x 120); 0 while no drag is under way.
  float ReadHorizontalSwipe();

  // The forward push stops adding at this forward speed (world z), the speed the run's pieces
  // are built for: a push without it speeds the ball up without end (60 m/s after 1.5 s), and
  // from the first hump or kicker it flies over whole pieces and past the finish. Nothing else
  // limits the ball: the sideways steps, slopes and the drag it had act unchecked.
  float maxForwardSpeed = 14;

  // The steering state (for tests and tools).
  QuarnEngine::Vector2 Delta() const noexcept { return delta; }
  QuarnEngine::Vector2 LastDelta() const noexcept { return lastDelta; }

 private:
  QuarnEngine::Vector2 _lastPointerPos;
  bool _isDragging = false;
  QuarnEngine::Vector2 delta;
  QuarnEngine::Vector2 lastDelta;
};

// On the coin run's end piece: the player's ball entering it finishes the run.
class CoinGameFinish : public QuarnEngine::MonoBehaviour {
 public:
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
};

void RegisterCoinGameComponents();

}  // namespace Game
