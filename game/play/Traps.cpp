// Traps and launchers: the launcher's cycle, the spawner's loop, the bumper's push, the hammer's
// swing and the water's resets.
#include "game/play/Traps.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/addressables/Addressables.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "game/play/PlayServices.h"
#include "game/play/SnowAIBallController.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Debug;
using QuarnEngine::Ease;
using QuarnEngine::GameObject;
using QuarnEngine::Quaternion;
using QuarnEngine::Ref;
using QuarnEngine::Rigidbody;
using QuarnEngine::Routine;
using QuarnEngine::Time;
using QuarnEngine::Transform;
using QuarnEngine::Tween;
using QuarnEngine::Tweens;
using QuarnEngine::UpdateType;
using QuarnEngine::Vector3;

namespace {

// Emptying the handle after the kill makes a second call on the same tween do nothing, so callers
// can kill without checking whether one is running.
void KillTween(Tween& tween) {
  if (tween) tween.Kill();
  tween = Tween();
}

// Plays `clip` in "GroupTrap" under `parent` with the linear 3D setting of `maxDistance`.
void PlayTrapSound(const char* clip, const Ref<Transform>& parent, float maxDistance,
                   float volume = -1) {
  // The callback captures its values by copy, so it doesn't depend on this function's locals when
  // BuildSound runs it.
  PlayServices::BuildSound(
      SoundManager::GroupTrap, clip, [parent, maxDistance, volume](PlayServices::PlayerPtr player) {
        player->Parent(parent);
        player->AudioSourceSoundSetting(PlayServices::LinearSetting(maxDistance));
        player->Play();
        // A negative `volume`, the default, leaves the player's own volume alone, while 0 still
        // counts as a real setting and silences the clip.
        if (volume >= 0) player->SetVolume(volume);
      });
}

// Moves a projectile to a fixed end point, turning it about its own x axis, and destroys it
// within one unit of the end.
class ProjectileMover : public QuarnEngine::MonoBehaviour {
 public:
  void Update() override {
    const float dt = Time::deltaTime();
    Ref<Transform> self = transform();
    // MoveTowards stops at `end` instead of passing it, so a long frame can't carry the projectile
    // beyond its goal and away from the distance test below.
    self->SetPosition(Vector3::MoveTowards(self->position(), end, speed * dt));
    self->Rotate(Vector3::right(), rotateSpeedX * dt, QuarnEngine::Space::Self);
    // The distance is compared squared, so a different limit must be squared too: a radius of 2
    // units would need 4 here.
    if ((self->position() - end).sqrMagnitude() < 1) QuarnEngine::Object::Destroy(gameObject());
  }

  // A world position set once by MoveAndRotateUntilReached; the projectile doesn't follow a target
  // that moves afterwards.
  Vector3 end;
  float speed = 5;
  float rotateSpeedX = 180;
};

}  // namespace

// ------------------------------------------------------------------------------ PowerLaunch

void PowerLaunch::Awake() {
  Ref<Transform> self = transform();
  bumperBase = self->Find("BumperBase");
  bumperContainer = self->Find("BumperContainer");
  leg = self->Find("Leg");
  if (leg) {
    piston = leg->Find("Piston");
    // All six slots exist even when a node is missing, so a coil's index keeps matching its entry
    // in the rest positions. A missing coil stays an empty Ref and is skipped by the loops that
    // move coils.
    coils.assign(6, Ref<Transform>());
    for (int i = 0; i < 6; ++i) {
      // The two-digit format yields the node names Coil_00 to Coil_05.
      const std::string name = fmt::format("Coil_{:02d}", i);
      coils[i] = leg->Find(name);
      if (!coils[i]) Debug::LogWarning("未找到节点: " + name);
    }
  }
  if (!bumperContainer) {
    Debug::LogError("未找到BumperContainer节点！");
  } else {
    bumperContainerRb = bumperContainer->GetComponent<Rigidbody>();
    if (!bumperContainerRb)
      bumperContainerRb = bumperContainer->gameObject()->AddComponent<Rigidbody>();
    // The container is kinematic because the tweens of MoveContainer dictate its position; forces
    // must not move it.
    bumperContainerRb->SetIsKinematic(true);
    bumperContainerRb->SetConstraints(QuarnEngine::RigidbodyConstraints::FreezeRotation);
  }
  if (!piston) Debug::LogError("未找到Piston节点！");
  if (!leg) Debug::LogError("未找到Leg节点！");
  // A missing node was only logged above and set-up goes on, so each part is checked again before
  // it is placed.
  if (bumperBase) bumperBase->SetLocalPosition(INITIAL_BumperBase_POS);
  if (bumperContainer) bumperContainer->SetLocalPosition(INITIAL_BumperContainer_POS);
  if (leg) leg->SetLocalPosition(INITIAL_Leg_POS);
  if (piston) {
    piston->SetLocalPosition(INITIAL_Piston_POS);
    piston->SetLocalScale(INITIAL_Piston_SCALE);
  }
  for (size_t i = 0; i < coils.size() && i < INITIAL_Coil_POSITIONS.size(); ++i) {
    if (coils[i]) coils[i]->SetLocalPosition(INITIAL_Coil_POSITIONS[i]);
  }
}

// Only the first enable sets up the spring and starts the cycle; later enables return at once, so
// two cycles can't drive the same tweens.
void PowerLaunch::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  // The rest pose must be stored before ResetSpring, which places the container, piston and coils
  // from these fields.
  pistonOriginalScale = INITIAL_Piston_SCALE;
  bumperContainerOriginalPos = INITIAL_BumperContainer_POS;
  coilOriginalPositions.assign(INITIAL_Coil_POSITIONS.begin(), INITIAL_Coil_POSITIONS.end());
  ResetSpring();
  if (autoLoop) StartCoroutine(Cycle());
}

// One round lasts compressTime + holdTime + launchTime + restTime. `isCompressed` stays true from
// the start of the compression to the end of the launch; `isLaunching` covers the launch alone.
Routine PowerLaunch::Cycle() {
  if (startDelay > 0) {
    QuarnEngine::WaitForSeconds delay(startDelay);
    co_yield delay;
  }
  // `autoLoop` is tested once per round, so clearing it lets the current round finish before the
  // coroutine ends.
  while (autoLoop) {
    isCompressed = true;
    CompressSpring();
    QuarnEngine::WaitForSeconds compress(compressTime);
    co_yield compress;
    QuarnEngine::WaitForSeconds hold(holdTime);
    co_yield hold;
    isLaunching = true;
    // The cycle passes no ball, so LaunchSpring only animates the parts and skips its own velocity
    // push.
    LaunchSpring(Ref<Rigidbody>());
    QuarnEngine::WaitForSeconds launch(launchTime);
    co_yield launch;
    isCompressed = isLaunching = false;
    // The piston's launch tween runs 1.2 times launchTime and reaches into this rest. If restTime
    // is under a fifth of launchTime, the next CompressSpring cuts it off.
    QuarnEngine::WaitForSeconds rest(restTime);
    co_yield rest;
  }
}

// `local` is in the launcher's space. The rigidbody tween needs a world point, which is converted
// once here, so a launcher that moves during the tween is not followed. Fixed updates keep the
// motion in step with physics.
Tween PowerLaunch::MoveContainer(const Vector3& local, float seconds) {
  if (bumperContainerRb) {
    return Tweens::RigidbodyMove(bumperContainerRb, transform()->TransformPoint(local), seconds)
        .SetUpdate(UpdateType::Fixed);
  }
  // Without a rigidbody only z is animated, which is enough because the callers leave x and y at
  // their rest values.
  return Tweens::LocalMoveZ(bumperContainer, local.z, seconds);
}

// Sizes `coilTweens` to match the coils first, so the callback can index it with the `j` it
// receives. Missing coils are left out, and without a leg or rest positions nothing runs.
void PowerLaunch::ForEachCoil(const std::function<void(size_t, Ref<Transform>&)>& f) {
  if (coils.empty() || coilOriginalPositions.empty() || !leg) return;
  coilTweens.resize(coils.size());
  for (size_t j = 0; j < coils.size() && j < coilOriginalPositions.size(); ++j) {
    if (coils[j]) f(j, coils[j]);
  }
}

void PowerLaunch::CompressSpring() {
  if (!piston || !bumperContainer) return;
  // The z scale the piston loses is also the distance the container moves back. With a rest scale
  // of 2 and minScale 0.25, c is 1.5: the piston shrinks to 0.5 and the container retreats 1.5
  // units.
  const float c = pistonOriginalScale.z * (1 - minScale);
  KillTween(pistonTween);
  pistonTween = Tweens::Scale(piston,
                              Vector3(pistonOriginalScale.x, pistonOriginalScale.y,
                                      pistonOriginalScale.z * minScale),
                              compressTime)
                    .SetEase(Ease::OutQuad);
  KillTween(containerTween);
  const Vector3 rest = bumperContainerOriginalPos;
  containerTween =
      MoveContainer(Vector3(rest.x, rest.y, rest.z - c), compressTime).SetEase(Ease::OutQuad);
  const float last = coilOriginalPositions.empty() ? 0 : coilOriginalPositions.back().z;
  ForEachCoil([&](size_t j, Ref<Transform>& coil) {
    const Vector3 p = coilOriginalPositions[j];
    // Each coil retreats in proportion to its rest distance from the leg's origin. With the last
    // coil at 2 and c = 1.5, a coil at 0.5 has ratio 0.25 and moves back 0.375 to 0.125. A last
    // position of zero or less gives ratio 0, which avoids the division and leaves the coils at
    // rest.
    const float ratio = last > 0 ? p.z / last : 0;
    KillTween(coilTweens[j]);
    coilTweens[j] =
        Tweens::LocalMove(coil, Vector3(p.x, p.y, std::min(p.z, p.z - c * ratio)), compressTime)
            .SetEase(Ease::OutQuad);
  });
}

void PowerLaunch::LaunchSpring(const Ref<Rigidbody>& ball) {
  if (!piston || !bumperContainer) return;
  const float c = pistonOriginalScale.z * (1 - minScale);
  // The piston's stretch grows with launchForce and reaches its maximum at 100. With force 50 and
  // maxScaleMultiplier 1.5 it is 1 + 0.5 * 0.5 = 1.25. The outer maximum of 1 wins, so a launch
  // never ends shorter than the rest length.
  const float s = std::max(
      1.0f, std::min(maxScaleMultiplier, 1 + launchForce / 100 * (maxScaleMultiplier - 1)));
  KillTween(pistonTween);
  pistonTween =
      Tweens::Scale(
          piston, Vector3(pistonOriginalScale.x, pistonOriginalScale.y, pistonOriginalScale.z * s),
          1.2f * launchTime)
          .SetEase(Ease::OutQuad);
  const Vector3 rest = bumperContainerOriginalPos;
  // The container's end is measured from its compressed position. With rest z 2, c 1.5, direction
  // z 1 and force 30 it is 0.5 + 3 = 3.5. launchDirection is used unnormalised here, so its length
  // changes the travel.
  const float e = (rest.z - c) + launchDirection.z * launchForce * 0.1f;
  const float last = coilOriginalPositions.empty() ? 0 : coilOriginalPositions.back().z;
  const float travel = e - (rest.z - c);
  // Keeps the last coil as far behind the container as it is at rest: with the end at 3.5,
  // container rest 2 and coil rest 1.8, the limit is 3.3.
  const float lastLimit = e - (rest.z - last);
  ForEachCoil([&](size_t j, Ref<Transform>& coil) {
    const float ratio = last > 0 ? coilOriginalPositions[j].z / last : 0;
    // Starts from the coil's present position, not its rest position, so the launch continues from
    // wherever the compression left it.
    const Vector3 p = coil->localPosition();
    float z = p.z + travel * ratio;
    // After a full compression the last coil lands on the limit anyway (0.3 + 3 = 3.3). The cap
    // matters when it starts farther forward: from rest it would reach 4.8 and pass through the
    // container.
    if (j + 1 == coils.size()) z = std::min(z, lastLimit);
    KillTween(coilTweens[j]);
    coilTweens[j] =
        Tweens::LocalMove(coil, Vector3(p.x, p.y, z), launchTime).SetEase(Ease::OutQuad);
  });
  KillTween(containerTween);
  containerTween = MoveContainer(Vector3(rest.x, rest.y, e), launchTime).SetEase(Ease::OutQuad);
  if (ball) {
    // Rotating by the container turns the local launch direction into a world one; normalising
    // makes launchForce alone set the speed gained. VelocityChange ignores the ball's mass.
    const Vector3 direction = bumperContainer->rotation() * launchDirection.normalized();
    ball->AddForce(direction * launchForce, QuarnEngine::ForceMode::VelocityChange);
  }
}

void PowerLaunch::KillTweens() {
  KillTween(pistonTween);
  KillTween(containerTween);
  for (auto& tween : coilTweens) KillTween(tween);
}

void PowerLaunch::ResetSpring() {
  // Tweens must stop before the parts are placed, or a running one would overwrite the rest pose
  // on its next step.
  KillTweens();
  if (bumperBase) bumperBase->SetLocalPosition(INITIAL_BumperBase_POS);
  if (bumperContainer) {
    bumperContainer->SetLocalPosition(bumperContainerOriginalPos);
    if (bumperContainerRb) {
      // The physics body gets the same rest point in world space, so it agrees with the transform
      // set above.
      bumperContainerRb->MovePosition(transform()->TransformPoint(bumperContainerOriginalPos));
    }
  }
  if (leg) leg->SetLocalPosition(INITIAL_Leg_POS);
  if (piston) {
    piston->SetLocalPosition(INITIAL_Piston_POS);
    piston->SetLocalScale(pistonOriginalScale);
  }
  for (size_t i = 0; i < coils.size() && i < coilOriginalPositions.size(); ++i) {
    if (coils[i]) coils[i]->SetLocalPosition(coilOriginalPositions[i]);
  }
  isCompressed = isLaunching = false;
}

void PowerLaunch::OnDestroy() {
  // The tweens act on child transforms and the container's body, so they are ended along with the
  // launcher.
  KillTweens();
}

// ------------------------------------------------------------------------------ PistolGenerator

void PistolGenerator::OnEnable() {
  // A second enable must not start a second loop, which would double the rate of fire.
  if (started_) return;
  started_ = true;
  StartCoroutine(Loop());
}

Routine PistolGenerator::Loop() {
  if (StartDelay > 0) {
    QuarnEngine::WaitForSeconds delay(StartDelay);
    co_yield delay;
  }
  // GenerateLoop has no end of its own, so this coroutine stays waiting on it and StartDelay
  // applies only before the first shot.
  Routine loop = GenerateLoop();
  co_yield loop;
}

std::string PistolGenerator::SkinMaterialAddress() {
  const Archive& archive = Archive::Default();
  int32_t number = 1;
  const auto& themes = archive.RuntimeSkyBoxes;
  if (!themes.empty()) {
    // The clamp keeps an out-of-range selection inside the list: id 9 with five themes picks index
    // 4. The empty check above must come first, because the upper bound would otherwise be -1,
    // below the lower one.
    const size_t index = static_cast<size_t>(
        std::clamp<int32_t>(archive.selectedSkyboxId, 0, static_cast<int32_t>(themes.size()) - 1));
    // Skin numbers start one above the theme ids: Id 3 gives
    // "SceneSkin/Skin04/Tumbler_Skin04.mat". Without themes, number 1 is used.
    number = themes[index].Id + 1;
  }
  return fmt::format("SceneSkin/Skin{:02d}/Tumbler_Skin{:02d}.mat", number, number);
}

Routine PistolGenerator::GenerateLoop() {
  // Corrects a zero or negative interval once, before the loop, which would otherwise spawn
  // without a pause.
  if (GenTime <= 0) GenTime = 1;
  while (true) {
    Routine spawn = Spawn();
    co_yield spawn;
    // The wait begins after Spawn has finished, so loading time adds to GenTime on the shots that
    // have to load something.
    QuarnEngine::WaitForSeconds wait(GenTime);
    co_yield wait;
  }
}

Routine PistolGenerator::Spawn() {
  using QuarnEngine::Addressables;
  using QuarnEngine::AsyncOperationStatus;
  // SpawnOffset is in the generator's own axes. The point is taken before the loads, so it
  // reflects where the generator stood when the spawn began.
  const Vector3 spawnPoint = transform()->position() + transform()->rotation() * SpawnOffset;
  Debug::Log(PrefabName);
  const std::string prefabAddress = "Trap/" + PrefabName + ".prefab";
  // Loads are cached by address, so later shots reuse the handle, and a changed PrefabName or
  // theme gets its own entry. The handles stay in the maps until OnDestroy releases them.
  auto prefab = templates_.find(prefabAddress);
  if (prefab == templates_.end()) {
    prefab =
        templates_.emplace(prefabAddress, Addressables::LoadAssetAsync<GameObject>(prefabAddress))
            .first;
  }
  auto prefabLoad = prefab->second.Shared();
  co_yield prefabLoad;
  const std::string materialAddress = SkinMaterialAddress();
  Debug::Log(materialAddress);
  auto material = materials_.find(materialAddress);
  if (material == materials_.end()) {
    material = materials_
                   .emplace(materialAddress,
                            Addressables::LoadAssetAsync<QuarnEngine::Material>(materialAddress))
                   .first;
  }
  auto materialLoad = material->second.Shared();
  co_yield materialLoad;

  // Only a missing template cancels the shot; if the material fails, the projectile keeps the one
  // it came with.
  if (prefab->second.Status() != AsyncOperationStatus::Succeeded || !prefab->second.Result()) {
    Debug::LogWarning("PistolGenerator: no projectile template at " + prefabAddress);
    co_return;
  }
  Ref<GameObject> projectile = QuarnEngine::Object::Instantiate(prefab->second.Result(), spawnPoint,
                                                                transform()->rotation());
  if (!projectile) co_return;
  // Every projectile dies after DestoryTime, whatever its mode or target.
  QuarnEngine::Object::Destroy(projectile, DestoryTime);
  if (material->second.Status() == AsyncOperationStatus::Succeeded && material->second.Result()) {
    if (auto renderer = projectile->GetComponentInChildren<QuarnEngine::MeshRenderer>(true)) {
      renderer->SetSharedMaterial(QuarnEngine::Object::Instantiate(material->second.Result()));
    }
  }
  PlayTrapSound("Trap_ProjectileSpawner_Launch", transform(), 10);

  Ref<Rigidbody> body;
  if (HasRigidbody || isRig) {
    body = projectile->GetComponent<Rigidbody>();
    Ref<Transform> root = projectile->transform();
    // The body may sit on the first child of the first child instead of the root. Both child
    // counts are checked before GetChild, and a new body is added to the root only if neither
    // place has one.
    if (!body && root->childCount() > 0 && root->GetChild(0)->childCount() > 0) {
      body = root->GetChild(0)->GetChild(0)->GetComponent<Rigidbody>();
    }
    if (!body) body = projectile->AddComponent<Rigidbody>();
  }
  if (isRig) {
    // `body` can't be empty here, because isRig alone is enough to enter the search above, which
    // ends by adding one. This mode uses no mover, so the projectile flies by physics until
    // DestoryTime.
    body->AddForce(transform()->forward() * ShootForce, QuarnEngine::ForceMode::Impulse);
    co_return;
  }
  if (!GenPos) {
    Debug::LogWarning("PistolGenerator: GenPos is not assigned.");
    co_return;
  }
  MoveAndRotateUntilReached(projectile, GenPos);
}

void PistolGenerator::MoveAndRotateUntilReached(const Ref<GameObject>& projectile,
                                                const Ref<Transform>& target) {
  if (!projectile) return;
  auto mover = projectile->AddComponent<ProjectileMover>();
  // TargetOffset turns with the target. Without a target the end is the projectile's own position,
  // already within the mover's one-unit limit.
  mover->end = target ? target->position() + target->rotation() * TargetOffset
                      : projectile->transform()->position();
  mover->speed = MoveSpeed;
  mover->rotateSpeedX = RotateSpeedX;
}

void PistolGenerator::OnDestroy() {
  // Each map entry owns one load handle; clearing the maps afterwards leaves no released handle
  // behind for reuse.
  for (auto& [address, handle] : templates_) QuarnEngine::Addressables::Release(handle);
  for (auto& [address, handle] : materials_) QuarnEngine::Addressables::Release(handle);
  templates_.clear();
  materials_.clear();
}

// ------------------------------------------------------------------------------ Spring

void Spring::Awake() {
  Ref<Transform> parent = transform()->parent();
  Ref<Transform> grandparent = parent ? parent->parent() : Ref<Transform>();
  // Without a grandparent or a "Body" below it, `body` stays empty; OnCollisionEnter then still
  // plays the sound and pushes, but skips the squash animation.
  if (!grandparent) return;
  body = TansyFrameWork::GameObjectExtension::Find(grandparent->gameObject(), "Body", true);
  if (body) normalX = body->localScale().x;
}

void Spring::OnCollisionEnter(const QuarnEngine::Collision& collision) {
  PlayTrapSound("Trap_PushBumper_Normal", transform(), 15, 0.5f);
  Ref<Transform> other = collision.transform();
  if (other) {
    const Vector3 offset = other->position() - transform()->position();
    const float length = offset.magnitude();
    // Nearly coinciding positions give a zero direction instead of a division by almost zero, so
    // no push results.
    const Vector3 d = length < 0.00001f ? Vector3::zero() : offset / length;
    if (const Ref<Rigidbody>& rb = collision.rigidbody()) {
      // The height difference counts in the length but is dropped from the push, so hits from
      // above push less sideways. An offset of (3, 4, 0) has length 5, and with speed 10 gives 6
      // along x.
      rb->AddForce(Vector3(d.x * speed, 0, d.z * speed), QuarnEngine::ForceMode::VelocityChange);
    }
  }
  if (!body) return;
  try {
    KillTween(anim);
    // A killed tween can leave the body enlarged, and the new one would then return to that size.
    // The reset applies normalX to all three axes, so it suits a uniformly scaled body.
    body->SetLocalScale(Vector3(normalX, normalX, normalX));
    // Two yoyo loops swell x and y to double size and back, 0.15 s in all; z stays the same.
    anim = Tweens::Scale(body, Vector3(2 * normalX, 2 * normalX, normalX), 0.075f)
               .SetLoops(2, QuarnEngine::LoopType::Yoyo)
               .SetEase(Ease::OutSine);
  } catch (const std::exception&) {
    Debug::LogError("Spring Anim Error ___" + gameObject()->name());
  }
}

// ------------------------------------------------------------------------------ Hammer

void Hammer::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  body = transform()->childCount() > 0 ? transform()->GetChild(0) : Ref<Transform>();
  // Only y is written later, so the swing holds the body's local x and z angles at 0.
  curRota = Vector3::zero();
}

void Hammer::Update() {
  if (!body) return;
  const float dt = Time::deltaTime();
  if (isCircle) {
    // Circle mode turns at Speed * 50 degrees per second, so Speed 2 gives 100, and never uses the
    // swing limits.
    body->Rotate(Vector3::up(), Speed * 50 * dt, QuarnEngine::Space::Self);
    return;
  }
  const float y = body->localEulerAngles().y;
  const float target = left ? startRotaNum - MaxRota : startRotaNum + MaxRota;
  // Covers a fraction of the remaining angle each frame. From 180 towards 120 with Speed 2 and a
  // 0.02 s frame, the factor is 0.04 and the next angle 177.6. The clamp stops a long frame from
  // overshooting the target.
  const float next = y + (target - y) * std::clamp(Speed * dt, 0.0f, 1.0f);
  body->SetLocalEulerAngles(Vector3(curRota.x, next, curRota.z));
  curRota.y = next;
  // The turning test uses the angle the transform reports, so both swing limits must lie in the
  // range localEulerAngles returns.
  const float back = body->localEulerAngles().y;
  if (left) {
    // The easing slows as it nears the target and may not reach it, so the hammer turns 3 degrees
    // early: at 123 for a target of 120.
    if (back <= startRotaNum - MaxRota + 3) left = false;
  } else if (back >= startRotaNum + MaxRota - 3) {
    left = true;
  }
}

// ------------------------------------------------------------------------------ WaterDeath

void WaterDeath::Awake() {
  YMonoBehaviour::Awake();
}

void WaterDeath::OnCollisionEnter(const QuarnEngine::Collision& collision) {
  auto game = GameManager::Instance();
  // Contacts before or after a running game neither reset a ball nor remove a snowball.
  if (!game || !game->isGameRunning) return;
  Ref<GameObject> other = collision.gameObject();
  if (!other) return;
  if (other->CompareTag(TagDefine::TAG_PLAYER)) {
    // The ball itself is not moved or destroyed here; the reset is left to the event's listeners.
    EventKit::Emit<E::ResetSnowLifeBall>();
  }
  if (other->CompareTag("SnowAI")) {
    // The event carries the controller of the ball that fell in, so listeners can tell which
    // computer player to reset.
    EventKit::Emit<E::ResetSnowAILifeBall>(
        E::ResetSnowAILifeBall{other->GetComponent<SnowAIBallController>()});
  }
  // Only loose snowballs are removed: one with a parent is kept. The substring test also matches
  // longer names such as "SnowBall(Clone)".
  if (other->name().find("SnowBall") != std::string::npos && !other->transform()->parent()) {
    QuarnEngine::Object::Destroy(other);
  }
}

// ------------------------------------------------------------------------------ registry

void RegisterTrapComponents() {
  using QuarnEngine::ComponentRegistry;
  using QuarnEngine::Field;
  using P = PowerLaunch;
  // Only tuning values are registered; Awake finds the nodes by name, and Cycle manages the state
  // flags.
  ComponentRegistry::Register<P>(
      "PowerLaunch", Field("launchForce", &P::launchForce),
      Field("launchDirection", &P::launchDirection), Field("startDelay", &P::startDelay),
      Field("compressTime", &P::compressTime), Field("launchTime", &P::launchTime),
      Field("minScale", &P::minScale), Field("maxScaleMultiplier", &P::maxScaleMultiplier),
      Field("holdTime", &P::holdTime), Field("restTime", &P::restTime),
      Field("autoLoop", &P::autoLoop));
  using G = PistolGenerator;
  ComponentRegistry::Register<G>(
      "PistolGenerator", Field("GenTime", &G::GenTime), Field("GenPos", &G::GenPos),
      Field("MoveSpeed", &G::MoveSpeed), Field("RotateSpeedX", &G::RotateSpeedX),
      Field("PrefabName", &G::PrefabName), Field("HasRigidbody", &G::HasRigidbody),
      Field("SpawnOffset", &G::SpawnOffset), Field("TargetOffset", &G::TargetOffset),
      Field("isRig", &G::isRig), Field("ShootForce", &G::ShootForce),
      Field("DestoryTime", &G::DestoryTime), Field("StartDelay", &G::StartDelay));
  ComponentRegistry::Register<Spring>("Spring", Field("speed", &Spring::speed));
  // startRotaNum and `left` are not registered, so the swing's centre and first direction don't
  // come from these fields.
  ComponentRegistry::Register<Hammer>("Hammer", Field("isCircle", &Hammer::isCircle),
                                      Field("Speed", &Hammer::Speed),
                                      Field("MaxRota", &Hammer::MaxRota));
  ComponentRegistry::Register<WaterDeath>("WaterDeath");
}

}  // namespace Game
