// Respawn, death, revive and the checkpoint pickups of the current level.
#include <algorithm>

#include "engine/addressables/Addressables.h"
#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "framework/tasks/ActionKit.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/IBallController.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

using Brace::Event::EventKit;
using QuarnEngine::Debug;

namespace {

// Checkpoints are the children of the current level's ResetRoot, and currentResetPointIndex steps
// through them, with -1 for none yet. MoveToNextResetPoint copies the chosen one into the
// BallReborn fields, which ResetBallPos and then ResetCameraPos apply, in that order because the
// camera root copies the ball's position. ChangeLifeBallAsync rebuilds the pickups on the
// checkpoints, and pickupGeneration_ makes an older pass give way to a newer one. Delayed steps
// and tween callbacks run after their caller has returned, so they test their objects again before
// use.
Ref<QuarnEngine::Transform> ResetRootOf(const Ref<QuarnEngine::GameObject>& level) {
  if (!level) return nullptr;
  // The first active descendant of that name, depth first.
  std::vector<QuarnEngine::Transform*> stack{level->transformPtr()};
  while (!stack.empty()) {
    auto* t = stack.back();
    stack.pop_back();
    if (t->name() == "ResetRoot" && t->gameObject()->activeInHierarchy()) return RefOf(t);
    // Pushed in reverse so that child 0 is popped first and siblings are visited in their scene
    // order.
    for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i).Get());
  }
  return nullptr;
}

// Null when the selected id has no row. The pointer doesn't own the row, so it is valid only while
// the table keeps it.
const Brace::Table::Ball* SelectedBallRow() {
  auto row = TableManager::Instance().TbBall().GetOrDefault(Archive::Default().selectedBallId);
  return row.get();
}

// Changes direct children only; the root and deeper descendants keep their layers. A negative
// layer number leaves everything as it was.
void SetChildLayers(const Ref<QuarnEngine::GameObject>& root, const char* layerName) {
  if (!root) return;
  const int layer = QuarnEngine::Layers::NameToLayer(layerName);
  if (layer < 0) return;
  auto t = root->transform();
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetLayer(layer);
}

}  // namespace

void GameManager::OnEvent_AddLevelCheckpoints(std::optional<E::AddLevelCheckpoints> value) {
  (void)value;
  // Asks for a pickup on every checkpoint of the level. From five lives on, these are race tickets
  // instead of life balls.
  EventKit::Emit<E::ChangeLifeBall>(
      E::ChangeLifeBall{Archive::Default().lifeBallCount >= 5, true, 0});
  // With -1, the next MoveToNextResetPoint selects child 0.
  currentResetPointIndex = -1;
}

void GameManager::OnEvent_ChangeLifeBall(std::optional<E::ChangeLifeBall> value) {
  if (!value) return;
  // The event is passed by value, so the task has its own copy after this handler returns.
  Run(ChangeLifeBallAsync(*value));
}

GameManager::Task GameManager::BuildCheckpointPickup(Ref<Transform> checkpoint, bool isMaxLife,
                                                     uint64_t generation) {
  auto handle = QuarnEngine::Addressables::InstantiateAsync("Prop/Obj_ResetObj.prefab", checkpoint,
                                                            false, true);
  Ref<GameObject> pickup = co_await handle;
  if (!pickup || generation != pickupGeneration_) {
    // A newer rebuild owns the checkpoints now: this one's pickup is not wanted.
    if (pickup) QuarnEngine::Object::Destroy(pickup);
    co_return;
  }
  if (isMaxLife) {
    auto ticketHandle = QuarnEngine::Addressables::InstantiateAsync(
        "Level/RacesTicket.prefab", pickup->transform(), true, true);
    Ref<GameObject> ticket = co_await ticketHandle;
    // Either object may have been destroyed while the ticket was loading, so both are tested.
    if (!ticket || !pickup) co_return;
    ticket->transform()->SetLocalPosition({0, 1.2f, 0});
    if (auto& add = PickupHooks::AddRacesTicket()) add(*pickup, ticket);
  } else {
    const auto* row = SelectedBallRow();
    // Without a ball row or prefab the skin stays null, and the pickup is still handed to the life
    // ball hook.
    auto prefab = row ? ResourcesManager::Instance()->GetBallPrefab(row->Name) : nullptr;
    Ref<GameObject> skin;
    if (prefab) skin = QuarnEngine::Object::Instantiate(prefab, pickup->transform(), true);
    if (skin) skin->transform()->SetLocalPosition({0, 1, 0});
    if (auto& add = PickupHooks::AddLifeBall()) add(*pickup, skin);
  }
}

// On a level change it builds a pickup for each checkpoint; otherwise it only replaces pickups
// that are still there. Raising the counter outdates earlier passes: if pass 4 is waiting when
// pass 5 starts, its freshly loaded pickup is destroyed and its loop ends at the next checkpoint.
GameManager::Task GameManager::ChangeLifeBallAsync(E::ChangeLifeBall v) {
  const uint64_t generation = ++pickupGeneration_;
  auto level = currLevel;
  Ref<Transform> root = level ? level->transform()->Find("ResetRoot") : nullptr;
  if (!root) co_return;
  // The root is tested and its children counted again each round, because the level can be
  // destroyed during an await.
  for (int i = 0; root && i < root->childCount(); ++i) {
    if (generation != pickupGeneration_) co_return;
    auto checkpoint = root->GetChild(i);
    if (v.isLevelChanged) {
      {
        auto pending = BuildCheckpointPickup(checkpoint, v.isMaxLife, generation);
        co_await pending;
      }
      continue;
    }
    auto& findProp = PickupHooks::FirstActiveProp();
    Ref<QuarnEngine::Component> prop = findProp ? findProp(*checkpoint) : nullptr;
    // A checkpoint whose pickup is already gone stays empty.
    if (!prop) continue;
    // The picked prop names itself by its component's or its object's identity.
    const bool isPicked = v.currentTriggerInstanceId != 0 &&
                          (prop->GetInstanceID() == v.currentTriggerInstanceId ||
                           prop->gameObject()->GetInstanceID() == v.currentTriggerInstanceId);
    QuarnEngine::Object::Destroy(prop->gameObject());
    // No new pickup appears where one was just taken or at the checkpoint the ball respawns from.
    // An id of 0 means nothing was picked, so only the second condition applies then.
    if (!isPicked && checkpoint->gameObject()->GetInstanceID() != BallRebornInstanceId) {
      auto pending = BuildCheckpointPickup(checkpoint, v.isMaxLife, generation);
      co_await pending;
    }
  }
}

// Stops the game and puts ball and camera back before looking at the lives, so the lose view opens
// over a reset scene. With n below 1 no life is taken and nothing is saved. The running flag stays
// false until PlayRespawnBallAnim or BallRevive sets it.
void GameManager::OnEvent_DecreaseLifeBall(std::optional<E::DecreaseLifeBall> value) {
  if (!value) return;
  const int32_t n = value->lifeBallCount;
  isGameRunning = false;
  auto& archive = Archive::Default();
  if (SDKTool::GetVideoFlag()) {
    ++CurrentLevelDeathCount;
    // A skip is offered from the fourth counted death, if a further checkpoint exists and the
    // level index is not a multiple of 4: possible at 141, not at 140.
    if (CurrentLevelDeathCount >= 4 && archive.currentLevelIndex % 4 != 0 && IsNextRespawn())
      EventKit::Emit<E::ShowGameSkip>(E::ShowGameSkip{true});
  }
  ResetBallPos();
  ResetCameraPos();
  if (n < 1) {
    GameViews::Open("GameLoseView");
    return;
  }
  if (auto* hud = GameViews::GetAs<IGameHud>("GameView")) hud->DecreaseLifeBall(value);
  archive.lifeBallCount -= 1;
  archive.Save();
  Debug::Log("失去生命球,生命球数量：" + std::to_string(archive.lifeBallCount));
  // Turns the remaining pickups into life balls, as a fall from five lives to four ends the ticket
  // condition.
  EventKit::Emit<E::ChangeLifeBall>(E::ChangeLifeBall{false, false, 0});
  EventKit::Emit<E::HideRacesTicket>();
  PlayRespawnSound();
}

// With three checkpoints this is true for indices -1, 0 and 1, and false for 2.
bool GameManager::IsNextRespawn() const {
  if (!currLevel) return false;
  auto root = ResetRootOf(currLevel);
  const int count = root ? root->childCount() : 0;
  return currentResetPointIndex + 1 < count;
}

// At the last checkpoint the index can't advance, so the ball simply returns to the present
// respawn point.
void GameManager::SetNextSpawn() {
  MoveToNextResetPoint();
  ResetBallPos();
  ResetCameraPos();
}

void GameManager::MoveToNextResetPoint() {
  if (!currLevel) return;
  auto root = ResetRootOf(currLevel);
  if (!root || root->childCount() == 0) return;
  if (currentResetPointIndex + 1 >= root->childCount()) return;
  ++currentResetPointIndex;
  auto c = root->GetChild(currentResetPointIndex);
  // ChangeLifeBallAsync compares against this id to keep the active checkpoint free of a new
  // pickup.
  BallRebornInstanceId = c->gameObject()->GetInstanceID();
  BallRebornPosition = c->position() + Vector3::up() * 0.6f;
  BallRebornRotation = c->localEulerAngles();
}

// Moves the ball without touching the BallReborn fields, so a later respawn still uses the stored
// point. From index 2 it goes to child 1; from 0 or -1 the index becomes -1 and the ball goes to
// the stored point.
void GameManager::MoveToPreviousResetPoint() {
  if (!currLevel) return;
  auto root = ResetRootOf(currLevel);
  if (!root || currentResetPointIndex - 1 < 0) {
    currentResetPointIndex = -1;
    MoveBallToPosition(BallRebornPosition, BallRebornRotation);
    return;
  }
  --currentResetPointIndex;
  auto c = root->GetChild(currentResetPointIndex);
  // Sets the ball 5 units ahead of the checkpoint along its facing, and half a unit up.
  MoveBallToPosition(c->position() + c->forward() * 5.0f + Vector3::up() * 0.5f,
                     c->localEulerAngles());
}

void GameManager::MoveBallToPosition(const Vector3& position, const Vector3& rotation) {
  if (!playerBall) return;
  auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>();
  if (body) {
    // Old motion is cleared and the body made kinematic, so that physics doesn't carry the ball
    // away from its new place before the release below.
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->SetIsKinematic(true);
  }
  playerBall->SetPosition(position);
  playerBall->SetLocalEulerAngles(rotation);
  // The skin is moved separately and would otherwise stay behind at the old place.
  if (ballSkin) {
    ballSkin->transform()->SetPosition(position);
    ballSkin->transform()->SetLocalEulerAngles(rotation);
  }
  // The body is a parameter, not a capture: the lambda object is gone before the coroutine
  // resumes, while parameters live in the coroutine's own frame.
  auto release = [](Ref<QuarnEngine::Rigidbody> b) -> Task {
    {
      auto pending = QuarnEngine::Async::WaitForFixedUpdate();
      co_await pending;
    }
    if (b) b->SetIsKinematic(false);
  };
  Run(release(body));
}

// result is 1 on success, -2 for a negative index and -1 for one past the end; with three
// checkpoints, index 3 gives -1. A missing level or ResetRoot counts as zero checkpoints. Only the
// respawn position is taken over, while rotation and current index stay.
bool GameManager::SetCurrentLevelBornPos(int32_t index, int32_t& result) {
  result = 1;
  if (index < 0) {
    result = -2;
    return false;
  }
  auto root = ResetRootOf(currLevel);
  const int count = root ? root->childCount() : 0;
  Debug::Log(std::to_string(count));
  if (index >= count) {
    result = -1;
    return false;
  }
  BallRebornPosition = root->GetChild(index)->position() + Vector3::up() * 0.6f;
  ResetBallPos();
  ResetCameraPos();
  return true;
}

void GameManager::ResetBallPos() {
  if (!playerBall) return;
  if (auto* controller = PlayerController()) {
    const auto* row = SelectedBallRow();
    // Without a row for the selected ball, skin expression 1 is used.
    controller->ResetBallPositionAndRotation(BallRebornPosition, row ? row->SkinExpression : 1,
                                             false);
  } else {
    playerBall->SetPosition(BallRebornPosition);
  }
  // A respawn always hands the ball back to physics (a death by a "broken" object or a
  // kinematic win move must not leave it frozen).
  if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(false);
  if (particleReset) {
    // Checkpoint positions are stored 0.6 up, so the effect plays 0.1 above the checkpoint itself.
    particleReset->transform()->SetPosition(BallRebornPosition - Vector3::up() * 0.5f);
    particleReset->SetActive(true);
    auto effect = particleReset;
    // Again without captures, as the task outlives this call; the effect may be destroyed during
    // the three seconds, hence the test.
    auto hide = [](Ref<GameObject> target) -> Task {
      {
        auto pending = QuarnEngine::Async::Delay(3.0);
        co_await pending;
      }
      if (target) target->SetActive(false);
    };
    Run(hide(effect));
  }
}

void GameManager::ResetCameraPos() {
  if (!CameraFollowRoot || !playerBall) return;
  CameraFollowRoot->SetPosition(playerBall->position());
  // The offset is left out when the respawn tilt already equals it. Offset (20,0,0) with rotation
  // (0,90,0) gives (20,90,0), while rotation (20,90,0) stays as it is instead of becoming
  // (40,90,0).
  if (CameraFollowRotationOffset.x == BallRebornRotation.x)
    CameraFollowRoot->SetEulerAngles(BallRebornRotation);
  else
    CameraFollowRoot->SetEulerAngles(BallRebornRotation + CameraFollowRotationOffset);
  if (CameraRoot)
    CameraRoot->ForceCameraPosition(CameraFollowRoot->position(),
                                    CameraRoot->transform()->rotation());
}

// Without a skin there is nothing to animate, so the game resumes and the callback runs
// immediately; callers can rely on the callback in both cases.
void GameManager::PlayRespawnBallAnim(System::Action<> callBack) {
  if (!ballSkin) {
    isGameRunning = true;
    if (callBack) callBack();
    return;
  }
  auto skin = ballSkin->transform();
  // The flight starts 4 to the right and 5 above: for a respawn point at (0,1,0) that is (4,6,0).
  skin->SetPosition(BallRebornPosition + Vector3::right() * 4.0f + Vector3::up() * 5.0f);
  // The skin's children stay on the UI layer during the flight and return to Default when it
  // completes.
  SetChildLayers(ballSkin, "UI");
  // An earlier flight is stopped without being completed, so two tweens don't pull at the same
  // skin.
  if (respawnTween) respawnTween.Kill(false);
  auto sequence = QuarnEngine::Sequence::Create();
  sequence.Append(QuarnEngine::Tweens::Move(skin, BallRebornPosition, 0.6f));
  // Joined rather than appended, so turning and moving share the same 0.6 seconds.
  sequence.Join(QuarnEngine::Tweens::Rotate(skin, BallRebornRotation, 0.6f));
  // The callback may run after the manager or the skin is destroyed, so it holds references it can
  // test. skinObject stays the skin that was animated, even if ballSkin changes meanwhile.
  auto self = RefOf(this);
  auto skinObject = ballSkin;
  sequence.OnComplete([self, skinObject, callBack] {
    if (!self) return;
    self->isGameRunning = true;
    if (skinObject) skinObject->transform()->SetPosition(self->BallRebornPosition);
    // The fly-in's end hands the ball back to physics as well.
    if (self->playerBall)
      if (auto body = self->playerBall->GetComponent<QuarnEngine::Rigidbody>())
        body->SetIsKinematic(false);
    if (callBack) callBack();
    SetChildLayers(skinObject, "Default");
  });
  respawnTween = sequence;
}

// Resumes play at the stored respawn point without taking a life, and restores the camera's saved
// follow offset.
void GameManager::BallRevive() {
  ResetBallPos();
  ResetCameraPos();
  if (CameraRootTransposer) CameraRootTransposer->m_FollowOffset = cameraFollowOffset;
  isGameRunning = true;
  if (playerBall)
    if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(false);
  PlayRespawnSound();
}

void GameManager::PlayRespawnSound() {
  auto group = TansyFrameWork::Audio::AudioKit::Sound(SoundManager::GroupRevive);
  if (!group) return;
  // The volume is set in the callback because the player isn't available when PlayAsync is called,
  // and it may arrive as null.
  group->PlayAsync("Ball_Respawn", TansyFrameWork::Audio::PlayerCallback([](auto player) {
                     if (player) player->SetVolume(0.9f);
                   }));
}

}  // namespace Game
