// Pickups: the base of the five level pickups (one accepted touch by the player ball, a spinning
// skin) and the coin, key, life ball, race ticket and ad ticket.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "kits/audio/AudioKit.h"

namespace Game {

class BaseProp : public QuarnEngine::MonoBehaviour {
 public:
  BaseProp() = default;
  BaseProp(const BaseProp&) = default;

  // ---- Virtual operations, in slot order
  // The creation step: the 3D sound setting of the pickup's sounds.
  void Awake() override;
  // The spin of the skin about its own up axis while not taken.
  void Update() override;

  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) final;

  static std::shared_ptr<TansyFrameWork::Audio::AudioGroup> PropAudioGroup();
  // The pickup's parent's index among its grandparent's children (the reset point's index under
  // "ResetRoot"); 0 when there is none.
  int32_t GetRootIndex() const;

  bool picked() const noexcept { return isPicked; }
  float rotateSpeed() const noexcept { return rotateSpeed_; }

  QuarnEngine::Ref<QuarnEngine::Transform> skin;

 protected:
  // The kind's reaction to an accepted touch by `other` (isPicked is already set).
  virtual void OnPicked(const QuarnEngine::Ref<QuarnEngine::Collider>& other) = 0;
  // Moves the respawn point to this checkpoint and lights it (life ball and race ticket).
  void CheckpointStep();
  // Plays `clip` in "GroupProp" under the pickup's parent with its sound setting at `volume`.
  void PlayPlacedSound(const char* clip, float volume);

  bool isPicked = false;
  std::optional<TansyFrameWork::Audio::AudioSourceSoundSetting> audioSourceSoundSetting;

 private:
  float rotateSpeed_ = 100;
};

class Prop_Coin : public BaseProp {
 public:
  void Awake() override;

 protected:
  void OnPicked(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
};

class Prop_Key : public BaseProp {
 public:
  void Update() override {}

 protected:
  void OnPicked(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
};

class Prop_LifeBall : public BaseProp {
 protected:
  void OnPicked(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
};

class Prop_RacesTicket : public BaseProp {
 public:
  void Update() override;
  void OnEnable() override;

 protected:
  void OnPicked(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;

 private:
  bool swingStarted_ = false;
  float swingTime_ = 0;    // seconds into the current one-second swing
  bool swingDown_ = true;  // the first second turns about the down axis
};

class Prop_ADTicket : public BaseProp {
 public:
  void Update() override {}

 protected:
  void OnPicked(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
};

void RegisterPickupComponents();

}  // namespace Game
