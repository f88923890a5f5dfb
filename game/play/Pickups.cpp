// The five pickups: acceptance, the checkpoint step, and each kind's archive change, tip, sound
// and events.
#include "game/play/Pickups.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/graphics/MaterialPropertyBlock.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/math/ColorUtility.h"
#include "engine/tween/Tweens.h"
#include "framework/utilities/TransformExpansion.h"
#include "game/data/Archive.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "game/play/PlayServices.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Collider;
using QuarnEngine::GameObject;
using QuarnEngine::Quaternion;
using QuarnEngine::Ref;
using QuarnEngine::Time;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector3;

namespace {

// A missing root or path is silently skipped, so callers can switch optional effect nodes without
// checking for them.
void SetActiveAt(const Ref<Transform>& root, const char* path, bool active) {
  if (!root) return;
  if (Ref<Transform> node = root->Find(path)) node->gameObject()->SetActive(active);
}

}  // namespace

// ------------------------------------------------------------------------------ BaseProp

void BaseProp::Awake() {
  // PlayPlacedSound applies this setting when it is present. Prop_Coin replaces this method and
  // clears the setting instead, so its sound plays without it.
  TansyFrameWork::Audio::AudioSourceSoundSetting setting;
  setting.MaxDistance = 5;
  setting.SpatitalBlend = 1;
  audioSourceSoundSetting = setting;
}

// At the default 100 degrees per second a full turn takes 3.6 seconds. The spin stops once the
// pickup is taken, which leaves the coin's rotation to its tween.
void BaseProp::Update() {
  if (isPicked || !skin) return;
  skin->Rotate(Vector3::up(), rotateSpeed_ * Time::deltaTime(), QuarnEngine::Space::Self);
}

std::shared_ptr<TansyFrameWork::Audio::AudioGroup> BaseProp::PropAudioGroup() {
  return TansyFrameWork::Audio::AudioKit::Sound(SoundManager::GroupProp);
}

// The result 0 can mean the first child as well as a missing parent or grandparent.
int32_t BaseProp::GetRootIndex() const {
  Ref<Transform> parent = transform()->parent();
  if (!parent) return 0;
  Ref<Transform> grandparent = parent->parent();
  if (!grandparent) return 0;
  for (int i = 0; i < grandparent->childCount(); ++i) {
    if (grandparent->GetChild(i) == parent) return i;
  }
  return 0;
}

// The one entry to every kind's OnPicked. It has already found the GameManager by then, which is
// why the OnPicked methods and CheckpointStep use it without a test.
void BaseProp::OnTriggerEnter(const Ref<Collider>& other) {
  auto game = GameManager::Instance();
  if (isPicked || !other || !game || game->IsTestWinner) return;
  // Only play picks things up: after a win the ball is free again while the reward screens show,
  // and on a sloping start it would roll on into the next level's coins and keys.
  if (!game->isGameRunning) return;
  if (!other->CompareTag(TagDefine::TAG_PLAYER)) return;
  // Set before the reaction runs, so a pickup that stays in the scene, such as the life ball,
  // cannot be taken twice.
  isPicked = true;
  OnPicked(other);
}

void BaseProp::CheckpointStep() {
  auto game = GameManager::Instance();
  Ref<Transform> parent = transform()->parent();
  // The respawn point lies 0.6 above the pickup itself, while the rotation comes from the parent's
  // local angles plus the camera offset.
  game->BallRebornPosition = transform()->position() + Vector3(0, 0.6f, 0);
  const Vector3 resetAngles = parent ? parent->localEulerAngles() : Vector3::zero();
  game->BallRebornRotation = resetAngles + game->CameraFollowRotationOffset;
  // Deaths are counted afresh from each checkpoint.
  game->CurrentLevelDeathCount = 0;
  game->currentResetPointIndex = GetRootIndex();
  SetActiveAt(parent, "FX_Respawn/RayOn", true);
  SetActiveAt(parent, "Obj_ResetObj(Clone)/FX_2", false);
  QuarnEngine::Color green;
  // The respawn data is already stored at this point, so leaving early only costs the pad its
  // green colour.
  if (!QuarnEngine::ColorUtility::TryParseHtmlString("#00FF5D", green) || !parent) return;
  Ref<Transform> pad = parent->Find("SpawnPoint/spawnPoint.001");
  if (!pad) return;
  if (auto renderer = pad->GetComponent<QuarnEngine::MeshRenderer>()) {
    // The colour is set on this renderer through a property block instead of being written to its
    // material.
    QuarnEngine::MaterialPropertyBlock block;
    block.SetColor("_Color", green);
    renderer->SetPropertyBlock(block);
  }
}

void BaseProp::PlayPlacedSound(const char* clip, float volume) {
  Ref<Transform> parent = transform()->parent();
  // Parent and setting are captured by value, so the callback does not depend on the pickup, which
  // a full key destroys right after asking for its sound.
  auto setting = audioSourceSoundSetting;
  PlayServices::PlaySound(SoundManager::GroupProp, clip,
                          [parent, setting, volume](PlayServices::PlayerPtr player) {
                            player->Parent(parent);
                            if (setting) player->AudioSourceSoundSetting(*setting);
                            player->SetVolume(volume);
                          });
}

// ------------------------------------------------------------------------------ coin

void Prop_Coin::Awake() {
  skin = transform()->Find("Coin");
  audioSourceSoundSetting.reset();
}

// Moves the coin from the 3D view to the UI view without a visible jump, flies it up and back down
// to the ball's height, and books the reward at once instead of waiting for the flight.
void Prop_Coin::OnPicked(const Ref<Collider>& other) {
  auto game = GameManager::Instance();
  Ref<QuarnEngine::Camera> base = game->BaseCamera;
  Ref<QuarnEngine::Camera> ui = PlayServices::UICamera();
  const Vector3 skinPosition = skin ? skin->position() : transform()->position();
  // Without both cameras (headless play) the coin flies in world space from where it stands.
  const bool projected = base && ui;
  // World to screen through the game camera, then screen to world through the UI camera: u is the
  // point where the UI camera sees the coin at the same spot on screen.
  const Vector3 s = projected ? base->WorldToScreenPoint(skinPosition) : skinPosition;
  const Vector3 u = projected ? ui->ScreenToWorldPoint(s) : skinPosition;

  const int uiLayer = QuarnEngine::LayerMask::NameToLayer("UI");
  // The layer changes together with the position, so that the coin belongs to the UI view it is
  // moved into. A negative index means there is no such layer, and the coin keeps its own.
  if (uiLayer >= 0) TansyFrameWork::TransformExpansion::SetLayer(transform(), uiLayer);
  SetActiveAt(transform()->parent(), "FX_Pickup_Coin", true);
  transform()->SetPosition(u);

  Vector3 target = u + Vector3(0, 2, 0);
  float finalY = u.y;
  if (projected) {
    // The top of the flight is the middle of the screen's width, 200 pixels above the coin's
    // screen position and at the same depth.
    target = ui->ScreenToWorldPoint(
        Vector3(static_cast<float>(QuarnEngine::Screen::width() / 2), s.y + 200, s.z));
    const Vector3 ballScreen = base->WorldToScreenPoint(other->transform()->position());
    // Only the height of the ball is used, so the coin drops straight down from the top of its
    // flight.
    finalY = ui->ScreenToWorldPoint(ballScreen).y;
  }
  transform()->SetLocalScale(Vector3(0.75f, 0.75f, 0.75f));

  Ref<Transform> self = transform();
  Ref<GameObject> object = gameObject();
  // Four yoyo loops of 0.2 s take 0.8 s, and the even number brings the coin back to its starting
  // angle.
  Tweens::Rotate(self, self->eulerAngles() + Vector3(0, 180, 0), 0.2f)
      .SetLoops(4, QuarnEngine::LoopType::Yoyo);
  QuarnEngine::Sequence flight = QuarnEngine::Sequence::Create();
  // The rise takes 1 s, then drop and shrink run together for 0.5 s, 1.5 s in all. The callback
  // sits at 1.3 on that timeline, so the coin vanishes while still dropping. It tests the object
  // because something else may have destroyed it first.
  flight.Append(Tweens::Move(self, target, 1).SetEase(QuarnEngine::Ease::InOutQuart))
      .Append(Tweens::MoveY(self, finalY, 0.5f))
      .Join(Tweens::Scale(self, 0.5f, 0.5f))
      .SetEase(QuarnEngine::Ease::OutQuart)
      .InsertCallback(1.3f, [object] {
        if (object) QuarnEngine::Object::Destroy(object);
      });

  PlayPlacedSound("Pick_Coin", 0.5f);
  Archive& archive = Archive::Default();
  // The saved total, the level's reward and the tip text each carry their own 10, so a change to
  // the coin's value must touch all three.
  archive.SetCoin(archive.coin() + 10);
  game->coinReward += 10;
  PlayServices::PlayTextTip("+10");
  EventKit::Emit<E::PlayGetCoinParticle>(E::PlayGetCoinParticle{u + Vector3(0, 1, 0)});
}

// ------------------------------------------------------------------------------ key

void Prop_Key::OnPicked(const Ref<Collider>&) {
  PlayPlacedSound("Pick_Key", 0.5f);
  Archive& archive = Archive::Default();
  // With three keys held, a further one is used up without being counted: it gives the sound and a
  // different tip, but no AddKey event.
  if (archive.key >= 3) {
    PlayServices::PlayTextTip("KEY FULL");
    QuarnEngine::Object::Destroy(gameObject());
    return;
  }
  archive.key = std::clamp(archive.key + 1, 0, 3);
  E::AddKey added;
  // The event hands the first child to its listeners, or an empty reference if there is none. The
  // key object is not destroyed on this path.
  if (transform()->childCount() > 0) added.key = transform()->GetChild(0);
  EventKit::Emit<E::AddKey>(added);
  PlayServices::PlayTextTip("KEY FOUND");
}

// ------------------------------------------------------------------------------ life ball

void Prop_LifeBall::OnPicked(const Ref<Collider>&) {
  PlayServices::PlaySound(SoundManager::GroupProp, "Pick_Respawn",
                          [](PlayServices::PlayerPtr player) { player->SetVolume(0.4f); });
  CheckpointStep();
  Archive& archive = Archive::Default();
  // The count stays within 0 to 5: 4 becomes 5, and 5 stays 5. The pickup still works as a
  // checkpoint when the count is full.
  archive.lifeBallCount = std::min(5, std::max(0, archive.lifeBallCount + 1));
  archive.Save();
  PlayServices::PlayTextTip("1 BALL");
  // Read after the cap, so the events below carry the stored value. From 5 on the race ticket is
  // announced, and count > 4 is the same condition for whole numbers.
  const int32_t count = archive.lifeBallCount;
  if (count >= 5) EventKit::Emit<E::ShowRacesTicket>();
  EventKit::Emit<E::IncreaseLifeBall>(E::IncreaseLifeBall{count, skin});
  EventKit::Emit<E::ChangeLifeBall>(
      E::ChangeLifeBall{count > 4, false, static_cast<int32_t>(GetInstanceID())});
}

// ------------------------------------------------------------------------------ race ticket

void Prop_RacesTicket::OnEnable() {
  // Later enables neither restart the swing nor switch the effect off again.
  if (swingStarted_) return;
  swingStarted_ = true;
  SetActiveAt(transform()->parent(), "Obj_ResetObj(Clone)/FX_2", false);
}

// Replaces the skin's spin with a swing of the whole object, 45 degrees one way and then back, a
// second each. It does not test isPicked, so it continues after the ticket is taken.
void Prop_RacesTicket::Update() {
  if (!swingStarted_) return;
  const float dt = Time::deltaTime();
  transform()->Rotate(swingDown_ ? Vector3::down() : Vector3::up(), 45 * dt,
                      QuarnEngine::Space::Self);
  swingTime_ += dt;
  // A loop copes with long frames: 0.4 plus a 2-second frame gives 2.4, which flips the direction
  // twice and carries 0.4 over.
  while (swingTime_ >= 1) {
    swingTime_ -= 1;
    swingDown_ = !swingDown_;
  }
}

void Prop_RacesTicket::OnPicked(const Ref<Collider>&) {
  PlayServices::PlaySound(SoundManager::GroupProp, "Pick_ElseProp");
  CheckpointStep();
  // The ticket only reads the life ball count; it neither adds to it nor saves the archive here.
  const int32_t n = Archive::Default().lifeBallCount;
  PlayServices::PlayTextTip("1 RacesTicket");
  E::AddRacesTicket ticket;
  // The second child is passed on here, unlike the key, which passes its first.
  if (transform()->childCount() > 1) ticket.ticket = transform()->GetChild(1);
  EventKit::Emit<E::AddRacesTicket>(ticket);
  if (n >= 5) EventKit::Emit<E::ShowRacesTicket>();
  EventKit::Emit<E::ChangeLifeBall>(
      E::ChangeLifeBall{n > 4, false, static_cast<int32_t>(GetInstanceID())});
}

// ------------------------------------------------------------------------------ ad ticket

void Prop_ADTicket::OnPicked(const Ref<Collider>&) {
  PlayServices::PlaySound(SoundManager::GroupProp, "Pick_ElseProp");
  PlayServices::PlayTextTip("1 ADTicket");
  Archive& archive = Archive::Default();
  // Ad tickets have no upper limit, and the new count is saved before listeners hear of it.
  archive.adTicket += 1;
  archive.Save();
  EventKit::Emit<E::AddAdTicket>();
  // Shown in front of the 3D camera, at the centre of its view, before it grows and goes.
  auto game = GameManager::Instance();
  // Without a camera the ticket simply grows where it stands.
  if (game->BaseCamera) {
    Ref<Transform> eye = game->BaseCamera->transform();
    transform()->SetPosition(eye->position() + eye->forward() * 3);
  }
  Ref<GameObject> object = gameObject();
  // Grows to scale 1.5 in 0.6 s and is then destroyed, unless it has already gone by that time.
  Tweens::Scale(transform(), 1.5f, 0.6f).OnComplete([object] {
    if (object) QuarnEngine::Object::Destroy(object);
  });
}

// ------------------------------------------------------------------------------ registry

void RegisterPickupComponents() {
  using QuarnEngine::ComponentRegistry;
  using QuarnEngine::Field;
  // skin is declared in BaseProp, so every kind registers that same member. Prop_Coin::Awake also
  // assigns it from the child named "Coin".
  ComponentRegistry::Register<Prop_Coin>("Prop_Coin", Field("skin", &BaseProp::skin));
  ComponentRegistry::Register<Prop_Key>("Prop_Key", Field("skin", &BaseProp::skin));
  ComponentRegistry::Register<Prop_LifeBall>("Prop_LifeBall", Field("skin", &BaseProp::skin));
  ComponentRegistry::Register<Prop_RacesTicket>("Prop_RacesTicket", Field("skin", &BaseProp::skin));
  ComponentRegistry::Register<Prop_ADTicket>("Prop_ADTicket", Field("skin", &BaseProp::skin));
}

}  // namespace Game
