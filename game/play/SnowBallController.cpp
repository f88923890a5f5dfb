// The player's snowball and the rules the snowballs share.
#include "game/play/SnowBallController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "framework/utilities/MonoAPI.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/play/PlayServices.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Collider;
using QuarnEngine::Collision;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Input;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Time;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using TansyFrameWork::Audio::AudioKit;

namespace {

constexpr const char* kWallTag = "wall";

bool Running() {
  auto game = GameManager::Instance();
  return game && game->isGameRunning;
}

// Leaves out y, so falling does not count as rolling: velocity (3, -10, 4) gives 5. Without a body
// the speed is 0.
float HorizontalSpeed(const Ref<QuarnEngine::Rigidbody>& body) {
  if (!body) return 0;
  const Vector3 v = body->velocity();
  return std::sqrt(v.x * v.x + v.z * v.z);
}

bool IsSnowBallName(const Ref<GameObject>& object) {
  return object && std::string_view(object->name()).starts_with("SnowBall");
}

float Sign(float value) {
  return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
}

void PlaySnowSound(const char* clip, bool interval) {
  PlayServices::BuildSound(SoundManager::GroupSnow, clip, [interval](PlayServices::PlayerPtr p) {
    if (interval) p->Interval();
    p->Play();
  });
}

// The coin flight of a won race: coins fly from the centre to the HUD's coin counter, and the
// race is left when the last has arrived. Without the burst screen the race is left at once.
void CoinFlight(const QuarnEngine::Ref<QuarnEngine::Component>& hud) {
  // With no HUD, or one that is not an ISnowHud, the coins fly to the origin instead of the
  // counter.
  auto* target = hud ? dynamic_cast<ISnowHud*>(hud.Get()) : nullptr;
  const Vector3 end = target ? target->RootCoinLocalPosition() : Vector3::zero();
  auto* burst = GameViews::OpenAs<ICoinBurst>("CoinTweenView");
  if (!burst) {
    Debug::LogWarning("CoinTweenView missing: the snow race is left without its coin flight.");
    EventKit::Emit<E::SnowGameExit>();
    return;
  }
  burst->CoinTweenStart(
      QuarnEngine::Vector2(0, 0), QuarnEngine::Vector2(end.x, end.y),
      [] { EventKit::Emit<E::SnowGameExit>(); }, nullptr, true);
}

// The success step the race mode runs once the ball stands on its podium place.
void SnowSuccess() {
  // The HUD is looked up now and captured, as the coin flight starts after the delay. Both
  // branches lead to CoinFlight; with the video flag set it runs as the callback of ShowInters.
  QuarnEngine::Ref<QuarnEngine::Component> hud = GameViews::Get("SnowGameView");
  auto delay = TansyFrameWork::ActionKit::Delay(2, [hud] {
    if (auto game = GameManager::Instance()) game->isGameRunning = false;
    Debug::Log("游戏胜利");
    if (SDKTool::GetVideoFlag()) {
      SDKTool::ShowInters("SnowCoinTweenView", [hud] { CoinFlight(hud); });
    } else {
      CoinFlight(hud);
    }
  });
  TansyFrameWork::BindGameObjectExtension::StartGlobal(delay);
}

}  // namespace

// ------------------------------------------------------------------------------ shared rules

bool SnowBallControllerExtension::GroundBelow(const Vector3& origin, QuarnEngine::RaycastHit& hit) {
  // Collide lets the ray hit triggers. The bridge checks depend on it, because a piece not yet
  // built is a trigger and would otherwise be missed.
  return QuarnEngine::Physics::Raycast(origin, Vector3::down(), hit, 1000,
                                       QuarnEngine::Physics::DefaultRaycastLayers,
                                       QuarnEngine::QueryTriggerInteraction::Collide);
}

Vector3 SnowBallControllerExtension::GetRot(const BaseBallController& controller, float& xRot,
                                            int32_t skinExpression,
                                            const Vector3& /*localEulerAngles*/) {
  const float s = HorizontalSpeed(controller.Rigidbody());
  // Each call adds to the running angle. With rotSpeed 3 and speed 10 the step is 4 * (1 + 2 *
  // 0.5) = 8; the speed share is capped at 20, where the step is 12. The angle lives with the
  // caller, which must pass the same variable each frame for the roll to continue.
  xRot += 4 * (1 + (controller.rotSpeed - 1) * std::min(s / 20, 1.0f));
  switch (skinExpression) {
    case 1:
    case 2:
      return Vector3(xRot, 0, 0);
    case 3:
      return Vector3(0, xRot, 0);
    default:
      return Vector3::zero();
  }
}

float SnowBallControllerExtension::GetSnowSpeed(const BaseBallController& controller,
                                                float snowProgress) {
  const float scale = controller.forceScale();
  // Blends from the controller's own forceScale to 2500 as the snow grows: with forceScale 1500,
  // progress 0.5 gives 2000. The clamp matters because progress may stand a little above 1 between
  // calls of Grow.
  return scale + std::clamp(snowProgress, 0.0f, 1.0f) * (2500 - scale);
}

void SnowBallControllerExtension::PlaceSnowBall(const BaseBallController& controller, float& xRot,
                                                const Ref<GameObject>& snowBall,
                                                float snowProgress) {
  if (!snowBall) return;
  const Ref<Transform> t = snowBall->transform();
  // Size and offset come from the same k, so the ball moves up and forward as it grows: progress
  // 0.4 gives k = 2, scale 2, y 0.5 and z 1.75. The x position is kept. The fixed expression 1
  // passed to GetRot makes it roll about x whatever skin the ball wears.
  const float k = snowProgress * 5;
  const Vector3 p = t->localPosition();
  t->SetLocalPosition(Vector3(p.x, k * 0.25f, 0.75f + k * 0.5f));
  t->SetLocalEulerAngles(GetRot(controller, xRot, 1, t->localEulerAngles()));
  t->SetLocalScale(Vector3(k, k, k));
}

void SnowBallControllerExtension::Grow(const BaseBallController& controller, float& snowProgress) {
  // Clamping comes before the growth, so progress can end slightly above 1 until the next call; it
  // also catches the overshoot from a merged fragment.
  snowProgress = std::clamp(snowProgress, 0.0f, 1.0f);
  const auto body = controller.Rigidbody();
  if (!body) return;
  QuarnEngine::RaycastHit hit;
  // Snow is gathered on path ground above horizontal speed 2, at 0.2 per second: filling from 0 to
  // 1 takes 5 seconds of rolling.
  if (GroundBelow(body->position(), hit) && hit.collider() &&
      hit.collider()->CompareTag(CollisionName::path) && HorizontalSpeed(body) > 2) {
    snowProgress += Time::deltaTime() * 0.2f;
  }
}

void SnowBallControllerExtension::BindCollisionEnterEvent(BaseBallController& controller,
                                                          const Collision& collision,
                                                          const Ref<GameObject>& snowBall,
                                                          const System::Action<>& callBack) {
  const Ref<GameObject> other = collision.gameObject();
  if (!other) return;
  // Fragments are copies with the same name prefix but are made without a parent, so the parent
  // test keeps them out of this branch.
  if (IsSnowBallName(other) && other->transform()->parent()) {
    // Another ball's snowball: the smaller one breaks (equal sizes both hold).
    if (snowBall && other->transform()->localScale().x > snowBall->transform()->localScale().x) {
      // Each snowball has its own handler and judges just itself: at scales 2 and 3 the handler of
      // the 2 breaks its ball and the other leaves its own whole. Breaking spawns fragments but
      // does not destroy the riding snowball; the callback sets its progress to 0 and the next
      // placing shrinks it.
      BallBoom(controller, snowBall, other->transform()->position());
      if (callBack) callBack();
    }
  } else if (other->CompareTag(kWallTag)) {
    BallBoom(controller, snowBall, other->transform()->position());
    if (callBack) callBack();
  } else {
    return;  // the ground, a ball, a free fragment
  }
  // A snowball contact gets here whatever its outcome, so the player's burst effect also plays
  // when the other ball is the one that breaks. Computer balls show none.
  if (!dynamic_cast<SnowBallController*>(&controller)) return;
  auto game = GameManager::Instance();
  Ref<GameObject> burst = game ? game->CreateSnowBounm() : Ref<GameObject>();
  if (!burst) return;
  burst->transform()->SetPosition(other->transform()->position());
  if (auto particles = burst->GetComponent<QuarnEngine::ParticleSystem>()) particles->Play();
}

void SnowBallControllerExtension::BallBoom(BaseBallController& controller,
                                           const Ref<GameObject>& snowBall,
                                           const Vector3& /*position*/) {
  if (!snowBall) return;
  auto* player = dynamic_cast<SnowBallController*>(&controller);
  // A computer ball gets a null owner, so its fragments give no snow back and are simply destroyed
  // on contact with a snowball. The delayed handlers below capture this Ref and test it, because
  // fragments can outlast the controller.
  const Ref<SnowBallController> owner = player ? RefOf(player) : Ref<SnowBallController>();
  const int n = TansyFrameWork::RandomKit::Range(1, 5);
  for (int i = 0; i < n; ++i) {
    // Fragments are copies of the riding snowball, so its state has to be undone: the size is set
    // to 1 whatever the ball's scale, and the body is freed so that it can fly off.
    Ref<GameObject> fragment = QuarnEngine::Object::Instantiate(snowBall);
    Ref<Transform> t = fragment->transform();
    t->SetLocalScale(Vector3(1, 1, 1));
    t->SetPosition(snowBall->transform()->position());
    // A copied contact relay would still call the snowball's own handlers: the fragment gets
    // an event of its own.
    if (auto relay = fragment->GetComponent<TansyFrameWork::OnCollisionEnterEvent>())
      relay->onEvent = std::make_shared<TansyFrameWork::EasyEvent<const Collision&>>();
    if (auto body = fragment->GetComponent<QuarnEngine::Rigidbody>()) {
      body->SetIsKinematic(false);
      body->SetConstraints(QuarnEngine::RigidbodyConstraints::None);
      body->SetUseGravity(true);  // the riding snowball floats; its fragments fall
      const float side = TansyFrameWork::RandomKit::ProbabilityIntger() < 50 ? 5.0f : -5.0f;
      body->AddForce(Vector3(0, 10, side), QuarnEngine::ForceMode::Force);
    }
    if (player) PlaySnowSound("SnowRace_hit", false);
    // Contacts count after a delay of 1, so a fresh fragment is not swallowed at once by the ball
    // it has just left. It may be gone by then, hence the check on entry.
    auto listen =
        TansyFrameWork::ActionKit::Delay(1, [fragment, owner, player = player != nullptr] {
          if (!fragment) return;
          TansyFrameWork::OnCollisionEnterExtension::BindCollisionEnterEvent(
              fragment, [fragment, owner, player](const Collision& c) {
                if (!fragment || !IsSnowBallName(c.gameObject())) return;
                // A fragment returns 0.1 to its owner while progress is below 1. From 0.95 this
                // reaches 1.05, which the next Grow clamps to 1. The fragment is destroyed either
                // way, so it pays once.
                if (player && owner && owner->snowProgress < 1) {
                  PlaySnowSound("SnowRace_Merge", true);
                  owner->snowProgress += 0.1f;
                }
                QuarnEngine::Object::Destroy(fragment);
              });
        });
    TansyFrameWork::BindGameObjectExtension::Start(listen, t);
  }
}

// ------------------------------------------------------------------------------ the player

void SnowBallController::SubscribeSnow(bool on) {
  // Unsubscribing first means StartInfo may run repeatedly and still leave a single subscription;
  // otherwise one event could call the handler several times.
  EventKit::Off<E::ResetSnowLifeBall>(this, &SnowBallController::OnEvent_ResetSnowBall);
  if (on) EventKit::On<E::ResetSnowLifeBall>(this, &SnowBallController::OnEvent_ResetSnowBall);
}

void SnowBallController::StartInfo() {
  BallController::StartInfo();
  SubscribeSnow(true);
}

void SnowBallController::OnDestroy() {
  BallController::OnDestroy();
  SubscribeSnow(false);
  // Both effects hang below followBall, or below nothing when it is null, so they are destroyed
  // explicitly here.
  if (snowSpeedVFX) QuarnEngine::Object::Destroy(snowSpeedVFX);
  if (snowArrow) QuarnEngine::Object::Destroy(snowArrow);
}

void SnowBallController::OnEvent_ResetSnowBall(std::optional<E::ResetSnowLifeBall>) {
  snowProgress = 0;
}

void SnowBallController::SetSnowBall(const Ref<GameObject>& ball) {
  snowProgress = 0;
  snowBall = ball;
  if (snowBall) {
    Ref<Transform> t = snowBall->transform();
    const Vector3 p = t->localPosition();
    t->SetLocalPosition(Vector3(p.x, p.y, 0.75f));
    t->SetLocalScale(Vector3::zero());
    snowBallCollider = snowBall->GetComponent<QuarnEngine::SphereCollider>();
    Ref<SnowBallController> self = RefOf(this);
    Ref<GameObject> own = snowBall;
    // The handler captures own beside self, so a contact is judged by the snowball that had it,
    // even if snowBall has since been replaced.
    TansyFrameWork::OnCollisionEnterExtension::BindCollisionEnterEvent(
        snowBall, [self, own](const Collision& collision) {
          if (!self) return;
          SnowBallControllerExtension::BindCollisionEnterEvent(*self, collision, own, [self] {
            if (self) self->snowProgress = 0;
          });
        });
  }
  auto game = GameManager::Instance();
  // Without a game manager the snowball still works, but no speed effect or arrow is made; the
  // methods that use them test for that.
  if (!game) return;
  snowSpeedVFX = game->CreateSnowVFX();
  snowSpeedVFXs.clear();
  if (snowSpeedVFX) {
    if (followBall) snowSpeedVFX->transform()->SetParent(followBall, false);
    snowSpeedVFX->transform()->SetLocalPosition(Vector3::zero());
    snowSpeedVFXs = snowSpeedVFX->GetComponentsInChildren<QuarnEngine::ParticleSystem>(true);
  }
  if (followBall) followBall->SetLocalRotation(QuarnEngine::Quaternion::identity());
  snowArrow = game->CreateSnowArrow();
  if (snowArrow) {
    if (followBall) snowArrow->transform()->SetParent(followBall, false);
    snowArrow->transform()->SetLocalPosition(Vector3(0, -0.5f, 0));
  }
}

bool SnowBallController::SnowSpeedIsPlaying() const {
  return std::any_of(snowSpeedVFXs.begin(), snowSpeedVFXs.end(),
                     [](const auto& p) { return p && p->isPlaying(); });
}

void SnowBallController::SetSpeedEffect(bool play) {
  for (const auto& p : snowSpeedVFXs) {
    if (!p) continue;
    if (play) {
      p->Play();
    } else {
      p->Stop();
    }
  }
}

void SnowBallController::Update() {
  BallController::Update();
  if (!Running()) return;
  auto game = GameManager::Instance();
  if (snowBall && !game->SnowCompleted) {
    SnowBallControllerExtension::PlaceSnowBall(*this, xRot, snowBall, snowProgress);
    if (snowSpeedVFX) {
      Ref<Transform> t = snowSpeedVFX->transform();
      t->SetLocalPosition(Vector3(t->localPosition().x, 1, 5));
    }
    UpdateSnowProgress();
    CheckSnowDynamicPlane();
    // Reading the state first means Play and Stop are called on a change, not each frame. At
    // exactly 0.4 neither branch runs and the effect stays as it was.
    const bool playing = SnowSpeedIsPlaying();
    if (!playing && snowProgress > 0.4f) {
      SetSpeedEffect(true);
    } else if (playing && snowProgress < 0.4f) {
      SetSpeedEffect(false);
    }
  } else if (SnowSpeedIsPlaying()) {
    SetSpeedEffect(false);
  }
}

void SnowBallController::UpdateSnowProgress() {
  SnowBallControllerExtension::Grow(*this, snowProgress);
  auto game = GameManager::Instance();
  if (game && game->CameraRootTransposer) {
    Vector3& offset = game->CameraRootTransposer->m_FollowOffset;
    // The camera rises with the snow: progress 0.5 puts the goal 5 above the base offset. Each
    // frame covers a deltaTime share of the gap, 2% at 0.02 s, and the clamp keeps a frame longer
    // than a second from overshooting.
    const Vector3 goal = game->cameraFollowOffset + Vector3(0, snowProgress * 10, 0);
    offset = offset + (goal - offset) * std::clamp(Time::deltaTime(), 0.0f, 1.0f);
  }
}

void SnowBallController::CheckSnowDynamicPlane() {
  if (!snowBall) return;
  QuarnEngine::RaycastHit hit;
  if (!SnowBallControllerExtension::GroundBelow(snowBall->transform()->position(), hit) ||
      !hit.collider())
    return;
  const Ref<Collider>& piece = hit.collider();
  const bool bridge = piece->CompareTag(CollisionName::snowDynamicPath);
  // A trigger is a piece not yet built. From progress 0.35 three pieces can be built, leaving
  // 0.05; the next one sets progress to 0 and stays unbuilt.
  if (bridge && piece->isTrigger()) {
    if (snowProgress > 0.1f) {
      PlaySnowSound("SnowRace_Build", true);
      snowProgress -= 0.1f;
      piece->SetIsTrigger(false);
      if (auto mesh = piece->GetComponent<QuarnEngine::MeshRenderer>()) mesh->SetEnabled(true);
    } else {
      snowProgress = 0;
    }
  }
  const bool snowy = bridge || piece->CompareTag(CollisionName::path);
  // Speed 5 gives volume 1, and a missing body gives silence. Vertical speed is included here,
  // unlike in HorizontalSpeed.
  const float volume = rigid ? rigid->velocity().magnitude() / 5 : 0.0f;
  PlayServices::BuildSound(AudioKit::Voice(SoundManager::GroupSnow), "SnowRace_Walk",
                           [snowy, volume](PlayServices::PlayerPtr p) {
                             if (snowy) {
                               p->Loop().Interval().Play();
                               p->SetVolume(volume);
                             } else {
                               p->SetVolume(0);
                             }
                           });
}

void SnowBallController::ProgressRotateAndPosition() {
  EventKit::Emit<E::UpdatePlayerSnowProgress>(E::UpdatePlayerSnowProgress{
      snowProgress, rigid ? rigid->position() : transform()->position()});
}

void SnowBallController::FixedUpdate() {
  BallController::FixedUpdate();
  ProgressRotateAndPosition();
  // Sign reduces each axis to -1, 0 or 1, so the mouse chooses the direction and how far it moved
  // does not matter.
  if (Running() && _isSprinting) {
    BallMove(Vector3(Sign(Input::GetAxis("Mouse X")), 0, Sign(Input::GetAxis("Mouse Y"))),
             forceScale(), false);
  }
}

void SnowBallController::CameraFollow() {
  if (cameraFollowPos && rigid) cameraFollowPos->SetPosition(rigid->position());
}

void SnowBallController::OnTriggerEnter(const Ref<Collider>& other) {
  BallController::OnTriggerEnter(other);
  if (!other || !Running()) return;
  auto game = GameManager::Instance();
  if (other->CompareTag(CollisionName::next)) {
    // The player's respawn pose is kept in the game manager, whereas a computer ball keeps its
    // point in its own info record.
    game->BallRebornPosition = other->transform()->position();
    game->BallRebornRotation = other->transform()->eulerAngles();
  } else if (other->CompareTag(CollisionName::snowEnd) && game->GameMode == GameMode::SnowGame &&
             !game->SnowCompleted) {
    SnowEnd();
  }
}

void SnowBallController::SnowEnd() {
  auto game = GameManager::Instance();
  game->IsLoopWarpPlaying = false;
  // Set early because it closes the snowEnd branch of OnTriggerEnter, so the finish runs once per
  // race, and because it ends the computer balls' steering.
  game->SnowCompleted = true;
  try {
    // This has to come before the finish sound, which it would otherwise cut off. A failure is
    // logged and the finish goes on.
    AudioKit::StopAllSound();
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Sounds not stopped: ") + e.what());
  }
  PlayServices::PlaySound(SoundManager::GroupGameWin, "Ball_Finish",
                          [](PlayServices::PlayerPtr p) { p->SetVolume(1); });
  if (rigid) {
    rigid->SetIsKinematic(true);
    rigid->SetVelocity(Vector3::zero());
    rigid->SetAngularVelocity(Vector3::zero());
  }
  E::SnowWinnerBall winner;
  winner.ball = RefOf(static_cast<BaseBallController*>(this));
  // SnowSuccess is handed over with the event and not called here, so the listener decides when it
  // runs.
  winner.callBack = Callback([] { SnowSuccess(); });
  EventKit::Emit<E::SnowWinnerBall>(winner);
  // Destroyed after the event, so the snowball still exists when the winner is announced. Clearing
  // the reference stops placing, growth and bridges in Update.
  if (snowBall) QuarnEngine::Object::Destroy(snowBall);
  snowProgress = 0;
  snowBall = {};
  EventKit::Emit<E::SnowHideProgress>();
  // Takes back at once the height UpdateSnowProgress added. Update no longer calls that method
  // without a snowball, so the offset would otherwise stay raised.
  if (game->CameraRootTransposer)
    game->CameraRootTransposer->m_FollowOffset = game->cameraFollowOffset;
  game->PlayParticle(transform()->position());
}

}  // namespace Game
