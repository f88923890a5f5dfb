// The player ball: steering by touch, the ground test and fall death, the chase camera, the
// reactions to triggers and contacts, rolling and impact sounds.
#include "game/play/BallController.h"

#include <cmath>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "framework/core/BindablePropertyPlayerPrefs.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/play/PlayServices.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Collider;
using QuarnEngine::Collision;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Input;
using QuarnEngine::Material;
using QuarnEngine::Quaternion;
using QuarnEngine::Ref;
using QuarnEngine::Routine;
using QuarnEngine::Time;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector3;
using TansyFrameWork::Audio::AudioKit;

namespace {

// Shader property of the pieces that dissolve: 0 is whole, and DissolveRoutine drives it to 1
// before the piece is hidden.
constexpr const char* kDissolve = "_DissolveAmount";

bool GameRunning() {
  auto game = GameManager::Instance();
  return game && game->isGameRunning;
}

float HorizontalSpeed(const Vector3& v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

void Silence(const std::shared_ptr<TansyFrameWork::Audio::AudioGroup>& group,
             std::string_view clip) {
  PlayServices::BuildSound(group, clip,
                           [](PlayServices::PlayerPtr player) { player->SetVolume(0); });
}

void StopAllSounds() {
  // An audio failure is logged and goes no further, because the callers still have to send their
  // win or life-loss events after this call.
  try {
    AudioKit::StopAllSound();
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Sounds not stopped: ") + e.what());
  }
}

// The ball's horizontal speed sets the volume of "GroupNormal" every frame. The kit's own
// setting would commit each of those values to the settings store (a disk write per frame, and
// the last speed kept as the group's stored volume); this one holds the volume in memory,
// starting from the stored value, and keeps the stored on/off switch.
class TransientVolume final : public TansyFrameWork::BindablePropertyPlayerPrefsByFloat {
 public:
  explicit TransientVolume(float start)
      : BindablePropertyPlayerPrefsByFloat("GroupNormal_SpeedVolume", start) {
    this->value = start;
  }

 protected:
  // Storing nothing here is what keeps the per-frame volume out of the settings store.
  void OnValueStored(const float&) override {}
};

class SpeedVolumeSetting final : public TansyFrameWork::Audio::IAudioGroupSetting {
 public:
  // The stored setting must not be null, since its volume is read during construction.
  explicit SpeedVolumeSetting(std::shared_ptr<IAudioGroupSetting> stored)
      : stored_(std::move(stored)), volume_(stored_->Volume().Value()) {}
  TansyFrameWork::BindablePropertyPlayerPrefsByFloat& Volume() override { return volume_; }
  TansyFrameWork::BindablePropertyPlayerPrefsByBoolan& IsOn() override { return stored_->IsOn(); }
  void Create(const TansyFrameWork::Audio::AudioGroup& group) override { stored_->Create(group); }

 private:
  // Must stay declared before volume_: members are built in declaration order, and volume_ takes
  // its start value through this pointer.
  std::shared_ptr<IAudioGroupSetting> stored_;
  TransientVolume volume_;
};

void UseSpeedVolume(const std::shared_ptr<TansyFrameWork::Audio::AudioGroup>& group) {
  // CameraFollow calls this every frame. The cast recognises a group that is already wrapped;
  // without it each frame would put another wrapper around the last.
  if (!group || !group->Setting || dynamic_cast<SpeedVolumeSetting*>(group->Setting.get())) return;
  group->Setting = std::make_shared<SpeedVolumeSetting>(group->Setting);
}

void PlayFinishSound() {
  PlayServices::PlaySound(SoundManager::GroupGameWin, "Ball_Finish",
                          [](PlayServices::PlayerPtr player) { player->SetVolume(1); });
}

}  // namespace

std::shared_ptr<TansyFrameWork::Audio::AudioGroup> BallController::RollFloorGroup() {
  return AudioKit::Voice(SoundManager::GroupRollFloor);
}
std::shared_ptr<TansyFrameWork::Audio::AudioGroup> BallController::RollPipeGroup() {
  return AudioKit::Voice(SoundManager::GroupRollPipe);
}

// ------------------------------------------------------------------------------ set-up

void BallController::Subscribe(bool on) {
  if (on) {
    Subscribe(false);  // never twice: StartInfo runs again on every ball switch
    EventKit::On<E::BallViewControllerTick>(this, &BallController::OnEvent_BallViewControlTick);
    EventKit::On<E::AddBallForceFromGameStart>(this,
                                               &BallController::OnEvent_AddBallForceFromGameStart);
    EventKit::On<E::PlayGetCoinParticle>(this, &BallController::OnEvent_PlayGetCoinParticle);
  } else {
    EventKit::Off<E::BallViewControllerTick>(this, &BallController::OnEvent_BallViewControlTick);
    EventKit::Off<E::AddBallForceFromGameStart>(this,
                                                &BallController::OnEvent_AddBallForceFromGameStart);
    EventKit::Off<E::PlayGetCoinParticle>(this, &BallController::OnEvent_PlayGetCoinParticle);
  }
}

void BallController::OnEnable() {
  // Enabling the ball again keeps its run state, because the set-up from here happens only once. A
  // fresh start needs a call to StartInfo.
  if (setUp_) return;
  setUp_ = true;
  soundSetting = PlayServices::LinearSetting(100);
  StartInfo();
}

// Looks up the body, follow point and camera again and puts the run state back to its starting
// values, so it may be called as often as needed. The follow point is a sibling of the ball, found
// by name under the shared parent, and stays empty when the ball has no parent.
void BallController::StartInfo() {
  rigid = GetComponent<QuarnEngine::Rigidbody>();
  if (rigid) {
    rigid->SetMaxAngularVelocity(maxAngular);
    // Zero or a negative value leaves the body's own speed limit in place.
    if (maxLinearVelocity > 0) rigid->SetMaxLinearVelocity(maxLinearVelocity);
  }
  Ref<Transform> parent = transform()->parent();
  cameraFollowPos = parent ? parent->Find("CameraFollowPos") : Ref<Transform>();
  currentTargetFov = baseFov;
  Ref<GameObject> rig = GameObject::FindWithTag(QuarnEngine::VirtualCamera::kTag);
  virtualCamera =
      rig ? rig->GetComponent<QuarnEngine::VirtualCamera>() : Ref<QuarnEngine::VirtualCamera>();
  if (virtualCamera) {
    virtualCamera->m_Lens.FieldOfView = baseFov;
  } else {
    Debug::LogWarning("BallController: no object tagged VirtualCamera; the camera step is off.");
  }
  displayedSpeed = previousVelocitySpeed = previousDisplayedSpeed = fovDecelerateTimer = 0;
  isAccelerating = false;
  fovAtDecelerateStart = baseFov;
  isDown = false;
  isFreemovingperspective = false;
  Subscribe(true);
  _isAutoSpin = false;
  _isSprinting = true;
  Open_Ball_Anim = true;
  iceRotX = iceRotZ = 0;
  iceCurrentRotSpeed = iceTargetRotSpeed = rotSpeed;
  iceInputDirection = Vector3::zero();
  iceInputStrength = 0;
}

void BallController::OnDestroy() {
  if (Particle_Collision) QuarnEngine::Object::Destroy(Particle_Collision);
  if (Particle_GetCoin) QuarnEngine::Object::Destroy(Particle_GetCoin);
  // The event kit holds handlers bound to this ball, so they have to be removed before it goes.
  Subscribe(false);
}

// ------------------------------------------------------------------------------ steps

void BallController::FixedUpdate() {
  if (GameRunning()) {
    // Despite its name, true means that the player can steer. The "Sprint" trigger sets it to
    // false, and "Ball_Stop" or a "Broken" contact sets it back.
    if (_isSprinting) {
      BallMove(Vector3(Input::GetAxis("Mouse X"), 0, Input::GetAxis("Mouse Y")), forceScale(),
               false);
    }
    BallPhySicsSync(SkinExpressionOf(Archive::Default().selectedBallId), false);
  }
  // Called while the game is stopped too, so that the ground clock keeps restarting and a pause is
  // not counted as falling time.
  CheckGround();
}

// Decides whether the ball has fallen off the track. Three things restart the clock: the contact
// flag, anything below the ball, and upward motion. Once none of them has held for longer than
// deathIntervalTime, the fall is reported through the event that belongs to the game mode.
void BallController::CheckGround() {
  const float now = Time::time();
  if (!GameRunning() || !rigid) {
    lastOnGroundTime = now;
    return;
  }
  if (isGround) {
    const int count = QuarnEngine::Physics::OverlapSphereNonAlloc(rigid->position(), 10, targets);
    // The ball's own collider is expected among the hits, so fewer than two means that nothing
    // else lies within 10 m. This drops a contact flag that no exit callback has cleared; the ray
    // test takes over from the next step.
    if (count < 2) isGround = false;
    lastOnGroundTime = now;
    NoteGround();
    return;
  }
  Silence(RollFloorGroup(), "Ball_Collision_Pipe");
  Silence(RollPipeGroup(), "Ball_Collision_Pipe");
  if (QuarnEngine::Physics::Raycast(rigid->position(), Vector3::down(), 10000)) {
    lastOnGroundTime = now;
    NoteGround();
    return;
  }
  // A ball thrown upward over a gap is not falling yet, so its time starts at the top of the arc.
  if (rigid->velocity().y > 0) lastOnGroundTime = now;
  if (now - lastOnGroundTime <= deathIntervalTime) return;
  auto game = GameManager::Instance();
  // A normal game and the race, snow and coin modes each have their own event. Any other mode
  // reports nothing, though the clock still restarts below.
  switch (game->GameMode) {
    case GameMode::Normal:
      EventKit::Emit<E::DecreaseLifeBall>(E::DecreaseLifeBall{Archive::Default().lifeBallCount});
      break;
    case GameMode::Races:
      Debug::Log("排位模式死亡");
      EventKit::Emit<E::ResetRacesLifeBall>();
      break;
    case GameMode::SnowGame:
      EventKit::Emit<E::ResetSnowLifeBall>();
      break;
    case GameMode::CoinGame:
      EventKit::Emit<E::ResetCoinGameLifeBall>();
      break;
    default:
      break;
  }
  // Without this restart the same fall would be reported again on each physics step until the ball
  // is put back.
  lastOnGroundTime = now;
}

// The coin run puts a fallen ball back at the piece it left the track from; the ball is still
// pushed forward while it falls, so its position at the fall report may lie pieces further on.
void BallController::NoteGround() {
  auto game = GameManager::Instance();
  if (game && rigid && game->GameMode == GameMode::CoinGame)
    game->CoinGameGroundZ = rigid->position().z;
}

void BallController::Update() {
  if (!GameRunning()) return;
  CameraFollow();
  // Time since the last contact particle on a pipe or bump; ImpactSoundAndParticle compares it
  // with bumpEffectIntervalTime and sets it back to zero.
  currentBumpTimer += Time::deltaTime();
}

void BallController::LateUpdate() {
  if (GameRunning()) {
    CheckBallLastTime();
  } else {
    lastOnGroundTime = Time::time();
  }
}

void BallController::CheckBallLastTime() {
  // The same rule for rising balls as in CheckGround, applied once per frame between the physics
  // steps.
  if (rigid && rigid->velocity().y > 0 && !isGround) lastOnGroundTime = Time::time();
}

// Sets the rolling volume from the speed, turns and moves the follow point, and widens the view at
// high speed. It relies on Update having checked that the game runs, because the GameManager is
// used here without a null test.
void BallController::CameraFollow() {
  if (!rigid) return;
  const float dt = Time::deltaTime();
  const Vector3 v = rigid->velocity();
  const float h = HorizontalSpeed(v);
  if (auto group = NormalAudioGroup(); group && group->Setting) {
    UseSpeedVolume(group);
    // 7.5 m/s gives a volume of 0.5 and 15 m/s gives 1.
    group->Setting->Volume().SetValue(h / 15);
  }
  auto game = GameManager::Instance();
  if (isFreemovingperspective && cameraFollowPos) {
    const Ref<Transform> slope =
        SkinExpressionOf(Archive::Default().selectedBallId) == 2 ? multiFollow_Body : followBall;
    // A level forward vector gives 0 and one with y = 0.5 gives -45 degrees. When the transform is
    // missing, the last angle stays in use.
    if (slope) xAngle = -90 * slope->forward().y;
    if (followBall) {
      const Vector3 f = followBall->forward();
      Debug::Log("(" + std::to_string(f.x) + ", " + std::to_string(f.y) + ", " +
                 std::to_string(f.z) + ")");
    }
    // The heading comes from the velocity, in degrees: (3, 0, 3) gives 45 and (0, 0, 5) gives 0.
    // Below 1.5 m/s the direction is too unsteady to follow, so the target is straight along z.
    const float yaw = h >= 1.5f ? std::atan2(v.x, v.z) * 57.29578f : 0.0f;
    const Quaternion target =
        Quaternion::Euler(xAngle + game->CameraFollowRotationOffset.x, yaw, 0);
    // The turn rate grows with the speed: 10 m/s at 0.02 s per frame closes a fifth of the way,
    // and a standing ball does not turn the camera at all. The cap stops a long frame from turning
    // past the target.
    cameraFollowPos->SetRotation(
        Quaternion::Lerp(cameraFollowPos->rotation(), target, std::min(h * dt, 1.0f)));
    lastHorizontalSpeed = h;
  }
  if (cameraFollowPos) cameraFollowPos->SetPosition(rigid->position());
  if (!virtualCamera) return;
  float& fov = virtualCamera->m_Lens.FieldOfView;
  // Above 8.5 m/s the view widens toward maxFov, otherwise it returns to baseFov. Each frame
  // closes a share of what is left: from 60 toward 80 at 0.02 s per frame, the first step adds 4
  // percent of 20, which is 0.8. The clamp keeps a long frame from overshooting.
  if (h > 8.5f) {
    followTimer = 0;
    game->IsLoopWarpPlaying = true;
    fov += (maxFov - fov) * std::clamp(2 * dt, 0.0f, 1.0f);
  } else {
    game->IsLoopWarpPlaying = false;
    fov += (baseFov - fov) * std::clamp(fovLerpSpeed * dt, 0.0f, 1.0f);
  }
  followTimer += dt;
}

// ------------------------------------------------------------------------------ triggers

void BallController::OnTriggerEnter(const Ref<Collider>& other) {
  if (!other) return;
  auto game = GameManager::Instance();
  if (other->CompareTag("Sprint")) {
    Debug::Log("冲刺");
    // From here to the "Ball_Stop" trigger the ball flies without steering and without gravity, so
    // a track piece with one trigger needs the other after it.
    _isSprinting = false;
    if (rigid) rigid->SetUseGravity(false);
  } else if (other->CompareTag("Rotate")) {
    _isAutoSpin = false;
  } else if (other->CompareTag("Ball_Stop")) {
    _isSprinting = true;
    if (rigid) rigid->SetUseGravity(true);
    _isAutoSpin = true;
    if (followBall && followBall->childCount() > 0) {
      // Brings the model back to its unturned pose over half a second, in case it was left at an
      // angle.
      Tweens::LocalRotate(followBall->GetChild(0), Quaternion::identity(), 0.5f);
    }
    if (rigid && virtualCamera) rigid->AddForce(virtualCamera->transform()->forward() * 300000);
  } else if (other->CompareTag(TagDefine::END_POINT)) {
    if (auto g = RollFloorGroup()) g->Stop();
    if (auto g = RollPipeGroup()) g->Stop();
    StopAllSounds();
    EventKit::Emit<E::GameWin>();
    EventKit::Emit<E::PlayBallAnim>(E::PlayBallAnim{"Close_Ball_Anim"});
    if (virtualCamera) virtualCamera->m_Lens.FieldOfView = 90;
    Debug::Log(std::string("isGameRunning: ") + (GameRunning() ? "true" : "false"));
  } else if (other->CompareTag(TagDefine::TAG_FINISH)) {
    // RacesCompleted lets the finish count once, even when the ball enters the trigger again.
    if (game && game->GameMode == GameMode::Races && !game->RacesCompleted) RaceFinish();
  }
}

// Ends the race for the player: the ball is frozen, the finish effects play and the winner event
// goes out. The game is still marked as running at that point; the callback carried by the event
// stops it later.
void BallController::RaceFinish() {
  auto game = GameManager::Instance();
  game->RacesCompleted = true;
  game->IsLoopWarpPlaying = false;
  StopAllSounds();
  PlayFinishSound();
  if (rigid) {
    rigid->SetIsKinematic(true);
    rigid->SetVelocity(Vector3::zero());
    rigid->SetAngularVelocity(Vector3::zero());
  }
  if (virtualCamera) virtualCamera->m_Lens.FieldOfView = 110;
  game->PlayParticle(transform()->position());
  E::RacesWinnerBall winner;
  winner.controller = QuarnEngine::RefOf(static_cast<BaseBallController*>(this));
  // Runs when the receiver of the event calls it, then waits another 2 seconds. The flag decides
  // whether the end view opens at once or from the callback given to ShowInters. Nothing of the
  // ball is captured and the delay is started globally, so it does not depend on the ball still
  // existing.
  winner.callBack = Callback([] {
    auto delay = TansyFrameWork::ActionKit::Delay(2, [] {
      if (auto g = GameManager::Instance()) g->isGameRunning = false;
      if (!SDKTool::GetVideoFlag()) {
        PlayServices::OpenView("RacesEndView");
      } else {
        SDKTool::ShowInters("RacesEndView", [] { PlayServices::OpenView("RacesEndView"); });
      }
    });
    TansyFrameWork::BindGameObjectExtension::StartGlobal(delay);
  });
  EventKit::Emit<E::RacesWinnerBall>(winner);
  GameEvent::TrackState("game_win");
}

// ------------------------------------------------------------------------------ contacts

void BallController::OnCollisionEnter(const Collision& collision) {
  if (!GameRunning()) return;
  Ref<GameObject> other = collision.gameObject();
  if (!other) return;
  auto game = GameManager::Instance();
  if (other->name() == CollisionName::winPoint) {
    StopAllSounds();
    EventKit::Emit<E::GameWin>();
    EventKit::Emit<E::PlayBallAnim>(E::PlayBallAnim{"Close_Ball_Anim"});
    if (virtualCamera) virtualCamera->m_Lens.FieldOfView = 110;
    Debug::Log("抵达终点,游戏胜利!!!");
    game->IsLoopWarpPlaying = false;
    PlayFinishSound();
  }
  if (other->CompareTag(CollisionName::Broken)) {
    StopAllSounds();
    if (rigid) rigid->SetIsKinematic(true);
    // Sends the stored number of lives as it is now; this method does not lower it itself.
    EventKit::Emit<E::DecreaseLifeBall>(E::DecreaseLifeBall{Archive::Default().lifeBallCount});
    // These lines undo a "Sprint" trigger that was still in force, so that the ball has steering
    // and gravity again after the lost life.
    _isAutoSpin = true;
    _isSprinting = true;
    if (rigid) rigid->SetUseGravity(true);
  }
  if (other->CompareTag(CollisionName::expendable)) DissolveAndDestroy(other);
  ImpactSoundAndParticle(collision);
}

// Picks the sound and particle by the tag of what was hit and scales both with the speed.
// Obstacles use the full speed and pipes the horizontal speed for both effects; an obstacle met at
// 2.5 m/s plays at volume 0.5 with a particle half its size.
void BallController::ImpactSoundAndParticle(const Collision& collision) {
  if (!rigid) return;
  Ref<GameObject> other = collision.gameObject();
  const Ref<Collider>& otherCollider = collision.collider();
  if (!other || !otherCollider) return;
  const Vector3 v = rigid->velocity();
  const float speed = v.magnitude();
  const float h = HorizontalSpeed(v);
  // The point of the other collider nearest to the ball's centre stands in for the contact point.
  const Vector3 point = otherCollider->ClosestPoint(transform()->position());
  auto game = GameManager::Instance();
  auto sound = [&](const char* clip, const Ref<Transform>& parent, bool positional, float volume) {
    std::optional<TansyFrameWork::Audio::AudioSourceSoundSetting> setting;
    if (positional) setting = soundSetting;
    // The callback copies the parent, setting and volume, since it may run after this method has
    // returned. The two outer lambdas are used only inside it and can hold references.
    PlayServices::BuildSound(NormalAudioGroup(), clip,
                             [parent, setting, volume](PlayServices::PlayerPtr player) {
                               player->Parent(parent);
                               if (setting) player->AudioSourceSoundSetting(*setting);
                               player->Interval().Play();
                               player->SetVolume(volume);
                             });
  };
  auto particle = [&](float s) { game->PlayBallCollisionPartical(point, Vector3(s, s, s)); };
  const float now = Time::time();
  if (other->CompareTag(CollisionName::obstacle)) {
    sound("Ball_Collision_Objects", other->transform(), true, speed / 5);
    particle(speed / 5);
  } else if (other->CompareTag(CollisionName::path)) {
    if (now - lastOnGroundTime > 0.6f) {
      sound("Ball_Collision_Floor", transform(), true, speed / 10);
      particle(speed / 10);
    }
  } else if (other->CompareTag(CollisionName::pipe) || other->CompareTag(CollisionName::bump)) {
    const bool pipe = other->CompareTag(CollisionName::pipe);
    if (pipe) {
      sound("Ball_Collision_Pipe", transform(), false, h / 20);
    } else {
      sound("Ball_Collision_SpeedBump", transform(), true, h / 5);
    }
    // Pipes and bumps share one timer, which limits the particles but not the sounds. On a pipe at
    // 10 m/s the volume is 0.5 and the particle size 0.4.
    if (currentBumpTimer > bumpEffectIntervalTime) {
      particle(pipe ? h / 25 : speed / 25);
      currentBumpTimer = 0;
    }
  }
}

// Keeps the ground state alive for as long as the ball touches something and drives the rolling
// loops. Contact of whatever kind restarts the fall clock, but only pipes and floor tags set
// isGround.
void BallController::OnCollisionStay(const Collision& collision) {
  if (!GameRunning()) {
    Silence(RollFloorGroup(), "Ball_Rolling_Floor");
    Silence(RollPipeGroup(), "Ball_Rolling_Pipe");
    return;
  }
  lastOnGroundTime = Time::time();
  Ref<GameObject> other = collision.gameObject();
  if (!other) return;
  const bool pipe = other->CompareTag(CollisionName::pipe);
  const bool ice = other->CompareTag(CollisionName::ice);
  const bool floor =
      other->CompareTag(CollisionName::path) || other->CompareTag(CollisionName::Temporary) || ice;
  if (pipe || floor) {
    if (ice) isOnIce = true;
    GroundTime = 0;
    isGround = true;
    // The event goes out only on a step that finds the flag false; setting it afterwards keeps the
    // following steps of the same contact quiet.
    if (!Open_Ball_Anim) EventKit::Emit<E::PlayBallAnim>();
    Open_Ball_Anim = true;
  }
  // A ball without steering makes no new rolling sound, though its ground state has already been
  // updated above.
  if (!_isSprinting || !rigid) return;
  // 10 m/s gives half volume.
  const float volume = HorizontalSpeed(rigid->velocity()) / 20;
  auto roll = [volume](const std::shared_ptr<TansyFrameWork::Audio::AudioGroup>& on,
                       const std::shared_ptr<TansyFrameWork::Audio::AudioGroup>& off,
                       const char* clip) {
    // The other surface's group is paused before this one resumes, so the pipe and floor loops do
    // not sound together when the ball crosses from one to the other.
    if (off) off->Pause();
    if (on) on->Resume();
    PlayServices::BuildSound(on, clip, [volume](PlayServices::PlayerPtr player) {
      player->Loop().Interval().Play();
      player->SetVolume(volume);
    });
  };
  if (pipe) {
    roll(RollPipeGroup(), RollFloorGroup(), "Ball_Rolling_Pipe");
  } else if (floor) {
    roll(RollFloorGroup(), RollPipeGroup(), "Ball_Rolling_Floor");
  }
}

// Clears the ground flag when the ball leaves a surface that had set it. Rolling from one piece to
// the next may clear it for a moment; the next OnCollisionStay sets it again, and until then the
// ray in CheckGround holds off the fall.
void BallController::OnCollisionExit(const Collision& collision) {
  if (!GameRunning()) return;
  Ref<GameObject> other = collision.gameObject();
  if (!other) return;
  if (other->CompareTag(CollisionName::pipe)) {
    if (Pipe_Collision) Pipe_Collision->SetActive(false);
    isGround = false;
  } else if (other->CompareTag(CollisionName::path) ||
             other->CompareTag(CollisionName::Temporary)) {
    isGround = false;
  } else if (other->CompareTag(CollisionName::ice)) {
    // Ice steering gathers rotation and speed over time, so they go back to their starting values
    // here; otherwise the next ice piece would begin with the old spin.
    iceInputStrength = 0;
    isOnIce = false;
    isGround = false;
    iceRotX = iceRotZ = 0;
    iceCurrentRotSpeed = iceTargetRotSpeed = rotSpeed;
  }
}

// ------------------------------------------------------------------------------ dissolving

void BallController::DissolveAndDestroy(const Ref<GameObject>& target) {
  if (target) StartCoroutine(DissolveRoutine(target));
}

// The fallback for a piece with no materials to dissolve: it vanishes at once and returns after 5
// seconds. The target is taken by value because the coroutine outlives the call, and it is tested
// again after the wait since it may have been destroyed meanwhile.
Routine BallController::HideAndShowRoutine(Ref<GameObject> target) {
  target->SetActive(false);
  QuarnEngine::WaitForSeconds wait(5);
  co_yield wait;
  if (target) target->SetActive(true);
}

Routine BallController::DissolveRoutine(Ref<GameObject> target) {
  Ref<QuarnEngine::Renderer> renderer = target->GetComponent<QuarnEngine::Renderer>();
  std::vector<Ref<Material>> materials;
  if (renderer) materials = renderer->materials();
  if (materials.empty()) {
    Routine hideAndShow = HideAndShowRoutine(target);
    co_yield hideAndShow;
    co_return;
  }
  // Counts the materials that are done. It is shared because the tween callbacks hold it too and
  // may outlast this coroutine. With three materials, one of them lacking the property, it starts
  // at 1 and the two tweens bring it to 3, which ends the wait below.
  auto finished = std::make_shared<size_t>(0);
  for (const auto& material : materials) {
    if (!material || !material->HasProperty(kDissolve)) {
      ++*finished;
      continue;
    }
    Tweens::Kill(material);
    Tweens::Float(material, kDissolve, 1, 2)
        .SetEase(QuarnEngine::Ease::Linear)
        .OnComplete([finished] { ++*finished; });
  }
  const size_t count = materials.size();
  QuarnEngine::WaitUntil done([finished, count] { return *finished >= count; });
  co_yield done;
  if (!target) co_return;
  target->SetActive(false);
  // The ball runs this wait, not the piece, which has just been deactivated.
  StartCoroutine(ReactivateObject(target, materials, 5));
}

Routine BallController::ReactivateObject(Ref<GameObject> target,
                                         std::vector<Ref<Material>> materials, float delay) {
  QuarnEngine::WaitForSeconds wait(delay);
  co_yield wait;
  // The amount goes back to 0 before the piece is shown, so that it does not appear dissolved for
  // a moment.
  for (const auto& material : materials) {
    if (material && material->HasProperty(kDissolve)) material->SetFloat(kDissolve, 0);
  }
  if (target) target->SetActive(true);
}

// ------------------------------------------------------------------------------ events

void BallController::OnEvent_BallViewControlTick(std::optional<E::BallViewControllerTick> e) {
  if (e) isFreemovingperspective = e->active;  // every sender gives a value
}

void BallController::OnEvent_AddBallForceFromGameStart(
    std::optional<E::AddBallForceFromGameStart>) {
  // An impulse changes the speed by its size divided by the mass: a ball of mass 100 would gain 10
  // m/s along z.
  if (rigid) rigid->AddForce(Vector3::forward() * 1000, QuarnEngine::ForceMode::Impulse);
}

void BallController::OnEvent_PlayGetCoinParticle(std::optional<E::PlayGetCoinParticle>) {}

// Swaps the ball's look in three tweens of half a second each: the ball slides over the given
// point at its own height, followBall sinks by 1, and after SwitchBall it rises again. Each step
// starts in the completion callback of the one before, so the order holds whatever the frame rate.
void BallController::GameUpdateBall(const std::string& /*type*/, const Vector3& position) {
  if (!rigid) return;
  // Physics must let go of the body first, or gravity and contacts would work against the tween.
  rigid->SetIsKinematic(true);
  const Vector3 end(position.x, transform()->position().y, position.z);
  Ref<BallController> self = QuarnEngine::RefOf(this);
  Tweens::Move(transform(), end, 0.5f).OnComplete([self] {
    // The ball can be destroyed during a tween, so each callback tests it again before touching
    // its members.
    if (!self) return;
    if (auto g = GameManager::Instance()) g->isGameRunning = false;
    if (!self->followBall) return;
    const Vector3 down = self->transform()->position() - Vector3(0, 1, 0);
    Tweens::Move(self->followBall, down, 0.5f).OnComplete([self] {
      if (!self) return;
      // Sent while followBall is at its lowest point, between the sinking and the rising tween.
      EventKit::Emit<E::SwitchBall>();
      if (!self->followBall) return;
      Tweens::Move(self->followBall, self->transform()->position(), 0.5f).OnComplete([self] {
        if (!self) return;
        // The body is handed back to physics before the game is marked as running, so the first
        // running step finds a ball that can be moved.
        if (self->rigid) self->rigid->SetIsKinematic(false);
        if (auto g = GameManager::Instance()) g->isGameRunning = true;
      });
    });
  });
}

}  // namespace Game
