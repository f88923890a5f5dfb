// ParticleSystem: particle effects as data and timing: play, stop, pause, clear, emission by
// rate and bursts, particle lifetimes and counts, duration, looping and simulation speed. The
// render module draws them; game logic only drives and queries them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace QuarnEngine {

enum class ParticleSystemStopBehavior {
  StopEmittingAndClear = 0,  // particles vanish at once
  StopEmitting = 1,          // live particles finish their lifetime
};

// A particle system component. While playing, each frame advances the system's time by the
// frame's delta (unscaled with main().useUnscaledTime) times main().simulationSpeed: the
// emission creates particles (rate over time plus bursts, up to maxParticles) and particles
// older than their lifetime die. A non-looping system stops emitting after `duration` and stops
// playing once its last particle died. Main thread only.
class ParticleSystem : public Component, public Detail::FrameAnimated {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    int maxParticles = 1000;
    float simulationSpeed = 1.0f;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
  };
  struct Burst {
    float time = 0.0f;
    int count = 30;
    int cycleCount = 1;  // 0: every repeatInterval for the whole cycle
    float repeatInterval = 0.01f;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;
  };

  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& other);
  ~ParticleSystem() override;

  // The enabled particle systems on active objects, in enabling order (what renderers draw).
  static const std::vector<ParticleSystem*>& liveSystems();

  MainModule& main() noexcept { return main_; }
  const MainModule& main() const noexcept { return main_; }
  EmissionModule& emission() noexcept { return emission_; }
  const EmissionModule& emission() const noexcept { return emission_; }
  // The older name of main().simulationSpeed.
  float playbackSpeed() const noexcept { return main_.simulationSpeed; }
  void SetPlaybackSpeed(float speed) noexcept { main_.simulationSpeed = speed; }

  // withChildren: also the particle systems of the descendants (inactive ones included).
  // Play starts a stopped system from time 0 and resumes a paused one.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  // Removes every live particle (the play state stays).
  void Clear(bool withChildren = true);
  // Emits `count` particles at once (whatever the play state).
  void Emit(int count);

  bool isPlaying() const noexcept { return state_ == State::Playing; }
  bool isPaused() const noexcept { return state_ == State::Paused; }
  // Stopped and without live particles.
  bool isStopped() const noexcept { return state_ == State::Stopped && lifetimes_.empty(); }
  // Playing and still within its emission time.
  bool isEmitting() const noexcept;
  bool IsAlive() const noexcept { return isPlaying() || !lifetimes_.empty(); }
  int particleCount() const noexcept { return static_cast<int>(lifetimes_.size()); }
  // Live particle `index` (0: the oldest): seconds since it was born, and a number that stays
  // the particle's own for its life (renderers derive its direction and spin from it).
  float particleAge(int index) const noexcept {
    return main_.startLifetime - lifetimes_[static_cast<size_t>(index)];
  }
  uint64_t particleSeed(int index) const noexcept {
    return emittedCount_ - lifetimes_.size() + static_cast<uint64_t>(index);
  }
  // Seconds into the current cycle (after the start delay).
  float time() const noexcept { return static_cast<float>(cycleTime_); }
  float totalTime() const noexcept { return static_cast<float>(totalTime_); }

  // Advances the system by `deltaTime` seconds of simulation (simulationSpeed already applied).
  void Simulate(float deltaTime);

  void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  enum class State { Stopped, Playing, Paused };

  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& fn);
  void Restart();
  void AdvanceParticles(double dt);
  void EmitBursts(double from, double to);

  MainModule main_;
  EmissionModule emission_;
  State state_ = State::Stopped;
  bool emitting_ = false;
  double delayLeft_ = 0.0;
  double cycleTime_ = 0.0;
  double totalTime_ = 0.0;
  double emissionCarry_ = 0.0;
  bool pendingStartBursts_ = false;  // bursts at the cycle's time 0 are still due
  std::vector<float> lifetimes_;     // seconds left for each live particle
  uint64_t emittedCount_ = 0;        // particles emitted so far (their seeds)
};

}  // namespace QuarnEngine
