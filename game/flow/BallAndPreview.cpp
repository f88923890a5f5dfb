// The player ball's creation, skin switches, and the camera moves of the skin and theme
// previews.
#include <fmt/format.h>

#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/IBallController.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

using QuarnEngine::Tweens;

namespace {

// Returns null when the cache has no template of that name, so callers must test the result before
// using it.
Ref<QuarnEngine::GameObject> CopyBallTemplate(const std::string& name,
                                              const Ref<QuarnEngine::Transform>& parent) {
  auto prefab = ResourcesManager::Instance()->GetBallPrefab(name);
  if (!prefab) return nullptr;
  return QuarnEngine::Object::Instantiate(prefab, parent, false);
}

// Follow offset of the camera rig, tweened.
QuarnEngine::Tween FollowOffsetTo(const Ref<QuarnEngine::CameraTransposer>& body,
                                  const QuarnEngine::Vector3& end, float duration) {
  // Without a camera body the result is an empty tween, which the callers test before joining it
  // to a sequence.
  if (!body) return {};
  auto tween = Tweens::To([body] { return body ? body->m_FollowOffset : QuarnEngine::Vector3(); },
                          [body](const QuarnEngine::Vector3& v) {
                            // The tween can outlast the camera body, so getter and setter both
                            // check it on each call.
                            if (body) body->m_FollowOffset = v;
                          },
                          end, duration);
  return tween.SetTarget(QuarnEngine::RefCast<QuarnEngine::Object>(body));
}

}  // namespace

// Looks up the selected ball first, so an id absent from the table throws before any waiting. Then
// it waits for the ball root, builds the skin, hands it to the controller and resets ball and
// camera.
GameManager::Task GameManager::CreateBall() {
  const int32_t id = Archive::Default().selectedBallId;
  const auto& row = TableManager::Instance().TbBall().Get(id);
  // Checked once per frame. The row reference stays usable across the waits as long as the tables
  // are not reset.
  while (!ballRoot) {
    auto pending = QuarnEngine::Async::NextFrame();
    co_await pending;
  }
  ballSkin = CopyBallTemplate(row.Name, ballRoot);
  // A template that is not preloaded gives no skin (the cache logged it); play goes on.
  if (ballSkin && playerBall) ballSkin->transform()->SetPosition(playerBall->position());
  if (playerBall) {
    IBallController* controller = PlayerController();
    // An existing controller is reused. Otherwise the hook, if one is set, adds one to the ball's
    // game object; with neither, the skin is still created but no controller receives it.
    if (!controller) {
      if (auto& add = PlayerBallHooks::AddBallController())
        controller = add(*playerBall->gameObject());
    }
    if (controller) {
      // The skin is handed over before StartInfo, and it may be null here when the template was
      // missing.
      controller->SetBallSkin(ballSkin, id);
      controller->StartInfo();
    }
  }
  ResetBallPos();
  ResetCameraPos();
}

// An empty event keeps the current skin. Unlike CreateBall, this neither waits for the ball root
// nor adds a controller; with no controller the new skin is only placed at the ball.
void GameManager::OnEvent_SwitchBall(std::optional<E::SwitchBall> value) {
  if (!value) return;
  const int32_t b = value->ballIndex;
  if (ballSkin) QuarnEngine::Object::Destroy(ballSkin);
  const auto& row = TableManager::Instance().TbBall().Get(b);
  ballSkin = CopyBallTemplate(row.Name, ballRoot);
  if (ballSkin && playerBall) ballSkin->transform()->SetPosition(playerBall->position());
  if (auto* controller = PlayerController()) {
    controller->SetBallSkin(ballSkin, b);
    controller->StartInfo();
  }
  UeEvent::Track(fmt::format("switch ballName:{0} ballId:{1}", row.Name, row.Id));
}

// Turns the camera 75 degrees about the vertical axis from the reborn rotation, while the follow
// offset moves in over the same 0.7 seconds.
void GameManager::OnEvent_OpenBallSkinView(std::optional<E::OpenBallSkinView> value) {
  (void)value;
  isViewBallSkin = true;
  isBallRotated = true;
  // Opening and closing share this one tween handle. The earlier sequence is stopped first, or the
  // two would pull the same camera in opposite directions.
  if (onBallSkinViewTween) onBallSkinViewTween.Kill();
  auto sequence = QuarnEngine::Sequence::Create();
  if (CameraFollowRoot)
    sequence.Append(Tweens::Rotate(CameraFollowRoot, BallRebornRotation + Vector3(0, 75, 0), 0.7f));
  if (auto offset = FollowOffsetTo(CameraRootTransposer, Vector3(-1.34f, 0.8f, -3), 0.7f))
    sequence.Join(offset);
  onBallSkinViewTween = sequence;
}

// isBallRotated is cleared at once, but isViewBallSkin stays true until the 1.2 second move back
// has completed.
void GameManager::OnEvent_CloseBallSkinView(std::optional<E::CloseBallSkinView> value) {
  (void)value;
  if (ballSkin) ballSkin->transform()->SetLocalEulerAngles(BallRebornRotation);
  isBallRotated = false;
  if (onBallSkinViewTween) onBallSkinViewTween.Kill();
  auto sequence = QuarnEngine::Sequence::Create();
  if (CameraFollowRoot)
    sequence.Append(Tweens::Rotate(CameraFollowRoot, CameraFollowRotationOffset, 1.2f));
  if (auto offset = FollowOffsetTo(CameraRootTransposer, cameraFollowOffset, 1.2f))
    sequence.Join(offset);
  // The callback runs later, when the manager may be gone, so it holds a handle and tests it
  // instead of using this directly.
  auto self = QuarnEngine::RefOf(this);
  sequence.OnComplete([self] {
    if (self) self->isViewBallSkin = false;
  });
  onBallSkinViewTween = sequence;
}

// Moves the camera root to its theme position and sets isViewSkybox only when the rotation
// completes, so RotateCamera does not start turning during the move.
void GameManager::OnEvent_CloseSkybox(std::optional<E::CloseSkybox> value) {
  (void)value;
  if (!CameraRoot) return;
  auto rig = CameraRoot->transform();
  Tweens::Kill(QuarnEngine::RefCast<QuarnEngine::Object>(CameraRoot->gameObject()));
  Tweens::LocalMove(rig, cameraSkyBoxPosition, 0.5f);
  auto self = QuarnEngine::RefOf(this);
  Tweens::Rotate(rig, cameraBallRotation + BallRebornRotation, 0.5f).OnComplete([self] {
    if (self) self->isViewSkybox = true;
  });
}

void GameManager::OnEvent_OpenSkybox(std::optional<E::OpenSkybox> value) {
  (void)value;
  // Cleared before the camera check, so the slow turn in RotateCamera stops even when there is no
  // camera root.
  isViewSkybox = false;
  if (!CameraRoot) return;
  auto rig = CameraRoot->transform();
  Tweens::Kill(QuarnEngine::RefCast<QuarnEngine::Object>(CameraRoot->gameObject()));
  if (CameraFollowRoot) Tweens::LocalMove(rig, CameraFollowRoot->position(), 0.7f);
  Tweens::Rotate(rig, BallRebornRotation, 0.7f);
}

void GameManager::RotateCamera() {
  if (isGameRunning || !isViewSkybox || !CameraFollowRoot) return;
  // Scaling by the frame time gives 5 degrees per second at any frame rate: a 0.02 second frame
  // turns 0.1 degrees.
  CameraFollowRoot->Rotate(Vector3(0, 5.0f * QuarnEngine::Time::deltaTime(), 0));
}

Ref<QuarnEngine::Sprite> GameManager::RandomCountrySprite() const {
  // With no sprites there is nothing to pick from, so the caller gets null.
  if (countrySprites.empty()) return nullptr;
  return TansyFrameWork::RandomKit::Random(countrySprites);
}

}  // namespace Game
