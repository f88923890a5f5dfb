// Traps and launchers: the spring launcher, the projectile spawner, the bumper, the hammer and the
// water kill zone of the snowball race.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/addressables/AsyncOperationHandle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "framework/core/YMonoBehaviour.h"

namespace Game {

// A piston that compresses and shoots its bumper forward in an endless cycle. Its parts are the
// direct children "BumperBase", "BumperContainer" (moved as a kinematic body) and "Leg" (with
// "Piston" and "Coil_00" … "Coil_05").
class PowerLaunch : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr QuarnEngine::Vector3 INITIAL_BumperBase_POS{0, -0.5f, 0.295f};
  static constexpr QuarnEngine::Vector3 INITIAL_BumperContainer_POS{0, 0, 1};
  static constexpr QuarnEngine::Vector3 INITIAL_Leg_POS{0, 0, 0.3f};
  static constexpr QuarnEngine::Vector3 INITIAL_Piston_POS{0, 0, -0.2f};
  static constexpr QuarnEngine::Vector3 INITIAL_Piston_SCALE{1, 1, 0.78116f};
  static constexpr std::array<QuarnEngine::Vector3, 6> INITIAL_Coil_POSITIONS{{
      {0, 0, 1.0f / 24},
      {0, 0, 3.0f / 24},
      {0, 0, 5.0f / 24},
      {0, 0, 7.0f / 24},
      {0, 0, 9.0f / 24},
      {0, 0, 11.0f / 24},
  }};

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void CompressSpring();
  void LaunchSpring(const QuarnEngine::Ref<QuarnEngine::Rigidbody>& ball);
  void ResetSpring();

  bool compressed() const noexcept { return isCompressed; }
  bool launching() const noexcept { return isLaunching; }

  // Scene values.
  float launchForce = 20;
  QuarnEngine::Vector3 launchDirection{0, 0, 1};
  float startDelay = 0;
  float compressTime = 1.5f;
  float launchTime = 0.2f;
  float minScale = 1;
  float maxScaleMultiplier = 23;
  float holdTime = 1;
  float restTime = 1;
  bool autoLoop = true;

 private:
  QuarnEngine::Routine Cycle();
  void KillTweens();
  // Moves the container to `local` (launcher frame) over `seconds`, as a physics move.
  QuarnEngine::Tween MoveContainer(const QuarnEngine::Vector3& local, float seconds);
  void ForEachCoil(const std::function<void(size_t, QuarnEngine::Ref<QuarnEngine::Transform>&)>& f);

  QuarnEngine::Ref<QuarnEngine::Transform> bumperBase, bumperContainer, leg, piston;
  QuarnEngine::Ref<QuarnEngine::Rigidbody> bumperContainerRb;
  std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> coils;
  bool isCompressed = false;
  bool isLaunching = false;
  bool enabledOnce_ = false;
  QuarnEngine::Vector3 pistonOriginalScale;
  std::vector<QuarnEngine::Vector3> coilOriginalPositions;
  QuarnEngine::Vector3 bumperContainerOriginalPos;
  QuarnEngine::Tween pistonTween, containerTween;
  std::vector<QuarnEngine::Tween> coilTweens;
};

// Loads a projectile template, gives it the current level skin, and sends it to a target point
// or shoots it, every GenTime seconds. Every projectile dies DestoryTime seconds after it is made
// (or sooner, on reaching its target), and the loaded template and materials are kept for the
// spawner's life and released with it.
class PistolGenerator : public QuarnEngine::MonoBehaviour {
 public:
  void OnEnable() override;
  void OnDestroy() override;

  QuarnEngine::Routine GenerateLoop();
  // Steers `projectile` toward `target` (plus TargetOffset) and destroys it on arrival; runs on
  // the projectile itself, so it goes on after the spawner is gone.
  void MoveAndRotateUntilReached(const QuarnEngine::Ref<QuarnEngine::GameObject>& projectile,
                                 const QuarnEngine::Ref<QuarnEngine::Transform>& target);
  // The level-skin material address of the selected theme.
  static std::string SkinMaterialAddress();
  // Assets loaded and still held (tests).
  size_t heldAssetCount() const { return templates_.size() + materials_.size(); }

  float GenTime = 2;
  QuarnEngine::Ref<QuarnEngine::Transform> GenPos;
  float MoveSpeed = 5;
  float RotateSpeedX = 180;
  std::string PrefabName = "Projectile_Ball";
  bool HasRigidbody = false;
  QuarnEngine::Vector3 SpawnOffset;
  QuarnEngine::Vector3 TargetOffset;
  bool isRig = false;
  float ShootForce = 10;
  float DestoryTime = 10;
  float StartDelay = 0;

 private:
  QuarnEngine::Routine Loop();
  QuarnEngine::Routine Spawn();

  bool started_ = false;
  // Loads by address, made once and released at destruction.
  std::map<std::string,
           QuarnEngine::AsyncOperationHandle<QuarnEngine::Ref<QuarnEngine::GameObject>>>
      templates_;
  std::map<std::string, QuarnEngine::AsyncOperationHandle<QuarnEngine::Ref<QuarnEngine::Material>>>
      materials_;
};

// Pushes whatever touches it away horizontally and pulses its "Body".
class Spring : public QuarnEngine::MonoBehaviour {
 public:
  void Awake() override;
  void OnCollisionEnter(const QuarnEngine::Collision& collision) override;

  float speed = 0;  // the push strength, 0 to 10000
  QuarnEngine::Ref<QuarnEngine::Transform> body;

 private:
  QuarnEngine::Tween anim;
  float normalX = 1;
};

// Swings its first child back and forth about its up axis between startRotaNum ± MaxRota, or
// spins it.
class Hammer : public QuarnEngine::MonoBehaviour {
 public:
  void OnEnable() override;
  void Update() override;

  bool isCircle = false;
  float Speed = 2;  // 0 to 5
  float MaxRota = 45;

  bool swingingLeft() const noexcept { return left; }

 private:
  float startRotaNum = 180;
  bool left = true;
  bool enabledOnce_ = false;
  QuarnEngine::Ref<QuarnEngine::Transform> body;
  QuarnEngine::Vector3 curRota;
};

// The snowball race's water: sends the balls that fall in back to their respawn points.
class WaterDeath : public TansyFrameWork::YMonoBehaviour {
 public:
  void Awake() override;
  void OnCollisionEnter(const QuarnEngine::Collision& collision) override;
};

void RegisterTrapComponents();

}  // namespace Game
