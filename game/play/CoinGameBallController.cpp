// The coin-run ball: drag steering, the forward push, the skin roll and the fall report; and the
// finish trigger of the run's end piece.
#include "game/play/CoinGameBallController.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "game/flow/CoinGameHooks.h"
#include "game/flow/GameManager.h"

namespace Game {

using QuarnEngine::Input;
using QuarnEngine::Ref;
using QuarnEngine::TouchPhase;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace {

// Turns a held drag into sideways velocity steps and pushes the ball forward in the physics steps
// that see no drag movement. Update measures how far the pointer is from where the press began and
// keeps the previous value; FixedUpdate compares the two and uses only the sign of the change. The
// ground check closes each physics step, even while the game is not running. A separate trigger on
// the end piece tells the game manager that the run is finished.
bool GameRunning() {
  auto game = GameManager::Instance();
  return game && game->isGameRunning;
}

// A screen point in viewport units (0 to 1 across the screen), through the main camera when
// there is one.
Vector2 ViewportOf(const Vector3& screen) {
  if (auto camera = QuarnEngine::Camera::main()) {
    const Vector3 v = camera->ScreenToViewportPoint(screen);
    return Vector2(v.x, v.y);
  }
  const float w = static_cast<float>(std::max(QuarnEngine::Screen::width(), 1));
  const float h = static_cast<float>(std::max(QuarnEngine::Screen::height(), 1));
  return Vector2(screen.x / w, screen.y / h);
}

}  // namespace

void CoinGameBallController::SetBallSkin(const Ref<QuarnEngine::GameObject>& ballSkin, int32_t id) {
  BaseBallController::SetBallSkin(ballSkin, id);
  if (ballSkin) ballSkin->transform()->SetLocalRotation(QuarnEngine::Quaternion::identity());
}

void CoinGameBallController::CameraFollow() {
  if (cameraFollowPos && rigid) cameraFollowPos->SetPosition(rigid->position());
}

void CoinGameBallController::Update() {
  BallController::Update();
  // The old offset must be saved before delta is overwritten below, or FixedUpdate would always
  // see a difference of zero.
  lastDelta = delta;
  if (Input::GetMouseButtonDown(0) && !isDown) {
    touchStart = Input::mousePosition();
    isDown = true;
  }
  // Refreshed after the press test, so touchStart is taken once per press and stays the fixed
  // origin of the whole drag.
  isDown = Input::GetMouseButton(0);
  if (isDown) {
    const Vector2 now = ViewportOf(Input::mousePosition());
    const Vector2 start = ViewportOf(touchStart);
    delta = Vector2(now.x - start.x, now.y - start.y);
  } else {
    delta = Vector2(0, 0);
  }
}

void CoinGameBallController::FixedUpdate() {
  if (GameRunning() && rigid) {
    if (followBall) followBall->SetPosition(rigid->position());
    const Vector3 v = rigid->velocity();
    if (_isSprinting) BallExpression(v.magnitude(), 1);
    // Both offsets share one origin, so this is the pointer's move between two updates. Going from
    // 0.10 to 0.13 gives -0.03, which takes the +x branch; the step is 1 whatever the length of
    // the move.
    const float d = lastDelta.x - delta.x;
    if (d > 0) {
      rigid->AddForce(Vector3(-1, 0, 0), QuarnEngine::ForceMode::VelocityChange);
    } else if (d < 0) {
      rigid->AddForce(Vector3(1, 0, 0), QuarnEngine::ForceMode::VelocityChange);
    } else if (v.z < maxForwardSpeed) {
      rigid->AddForce(Vector3(0, 0, 1) * forceScale());
    }
  }
  // The player ball's ground test: a ball that has left the track reports its fall, and the
  // run puts it back.
  CheckGround();
}

float CoinGameBallController::ReadHorizontalSwipe() {
  if (Input::touchCount() > 0) {
    const QuarnEngine::Touch touch = Input::GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
      _isDragging = true;
      _lastPointerPos = touch.position;
      return 0;
    }
    if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) {
      if (!_isDragging ||
          (touch.phase != TouchPhase::Moved && touch.phase != TouchPhase::Stationary))
        return 0;
      const float width = static_cast<float>(std::max(QuarnEngine::Screen::width(), 1));
      // Measured from the last read position, so successive calls add up to the whole swipe: 54
      // pixels on a 1080 pixel wide screen give 54 / 1080 * 120 = 6.
      const float result = (touch.position.x - _lastPointerPos.x) / width * 120.0f;
      _lastPointerPos = touch.position;
      return result;
    }
  }
  _isDragging = false;
  return 0;
}

void CoinGameFinish::OnTriggerEnter(const Ref<QuarnEngine::Collider>& other) {
  auto game = GameManager::Instance();
  if (!other || !game || !other->CompareTag(TagDefine::TAG_PLAYER)) return;
  game->CoinGameFinish();
}

void RegisterCoinGameComponents() {
  QuarnEngine::ComponentRegistry::Register<CoinGameBallController>(
      "CoinGameBallController",
      QuarnEngine::Field("maxForwardSpeed", &CoinGameBallController::maxForwardSpeed));
  QuarnEngine::ComponentRegistry::Register<CoinGameFinish>("CoinGameFinish");
  CoinGameHooks::AddBallController() = [](QuarnEngine::GameObject& ball) -> IBallController* {
    return ball.AddComponent<CoinGameBallController>().Get();
  };
}

}  // namespace Game
