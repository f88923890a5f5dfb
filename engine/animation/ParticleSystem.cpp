// ParticleSystem timing: play state, emission, bursts and particle lifetimes.
#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace QuarnEngine {

namespace {
// Content files can name this type (see AnimationFiles.h).
const bool kFilesRegistered = Detail::RegisterAnimationFiles();
}  // namespace

// A copy takes only the settings. Play state, timers, live particles and the emitted count start
// at their defaults, and the copy joins the live list only when its own OnComponentEnable runs.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), Detail::FrameAnimated(), main_(other.main_), emission_(other.emission_) {}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& fn) {
  // Runs on this system before its object is looked up, so a component without a GameObject still
  // gets the call.
  fn(*this);
  if (!withChildren) return;
  GameObject* go = gameObjectPtr();
  if (!go) return;
  for (const auto& child : go->GetComponentsInChildren<ParticleSystem>(true)) {
    // The search can return this system too; skipping it keeps fn from running twice on it.
    if (child.Get() != this) fn(*child);
  }
}

// Already true during the start delay, because Restart sets emitting_ before the delay has run
// out.
bool ParticleSystem::isEmitting() const noexcept {
  return state_ == State::Playing && emitting_;
}

// Leaves lifetimes_ alone: particles that outlived a StopEmitting stop carry over and still count
// against maxParticles.
void ParticleSystem::Restart() {
  state_ = State::Playing;
  emitting_ = true;
  delayLeft_ = std::max(0.0f, main_.startDelay);
  cycleTime_ = 0.0;
  totalTime_ = 0.0;
  emissionCarry_ = 0.0;
  // Bursts at time 0 go out with the first step.
}

// A system that is already playing is left as it is, not restarted. A paused one keeps its
// remaining delay, cycle time and emission carry.
void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    if (ps.state_ == State::Paused) {
      ps.state_ = State::Playing;
    } else if (ps.state_ == State::Stopped) {
      ps.Restart();
      ps.pendingStartBursts_ = true;
    }
  });
}

// With StopEmitting the remaining particles still age, since Simulate calls AdvanceParticles
// before it checks for Playing. This also holds for a system that was paused.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
  ForSelfAndChildren(withChildren, [stopBehavior](ParticleSystem& ps) {
    ps.state_ = State::Stopped;
    ps.emitting_ = false;
    ps.cycleTime_ = 0.0;
    ps.emissionCarry_ = 0.0;
    if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.lifetimes_.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    if (ps.state_ == State::Playing) ps.state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.lifetimes_.clear(); });
}

void ParticleSystem::Emit(int count) {
  // Negative when maxParticles was lowered below the live count; n is then negative too, so
  // nothing is added. With 1000 allowed, 990 live and a count of 30, 10 are emitted.
  const int room = std::max(0, main_.maxParticles) - particleCount();
  const int n = std::min(std::max(count, 0), room);
  for (int i = 0; i < n; ++i) lifetimes_.push_back(std::max(0.0f, main_.startLifetime));
  // particleSeed subtracts the live count from this total, so the total must grow by exactly the
  // number pushed above.
  emittedCount_ += static_cast<uint64_t>(std::max(0, n));
}

void ParticleSystem::AdvanceParticles(double dt) {
  if (lifetimes_.empty() || !(dt > 0.0)) return;
  const float step = static_cast<float>(dt);
  for (auto& left : lifetimes_) left -= step;
  // Survivors keep their order, which the index-based particleAge and particleSeed depend on.
  std::erase_if(lifetimes_, [](float left) { return left <= 0.0f; });
}

void ParticleSystem::EmitBursts(double from, double to) {
  // Bursts whose time t (and repeats t + k * interval) lies in [from, to) of the cycle.
  for (const auto& burst : emission_.bursts) {
    // A count of 0 or less becomes a cap of 1048576 repeats; usually the end of the window or
    // cycle breaks the loop first.
    const int cycles = burst.cycleCount <= 0 ? 1 << 20 : burst.cycleCount;
    // The floor keeps repeats moving forward in time; an interval of 0 would fire every repeat at
    // the same moment.
    const double interval = std::max(0.0001f, burst.repeatInterval);
    for (int k = 0; k < cycles; ++k) {
      const double at = burst.time + k * interval;
      // Times only grow with k, so the first one past the end finishes this burst. With time 1,
      // interval 0.5 and 3 cycles, the window [1.4, 2) fires only the repeat at 1.5.
      if (at >= to || at >= main_.duration) break;
      if (at >= from) Emit(burst.count);
    }
  }
}

void ParticleSystem::Simulate(float deltaTime) {
  if (state_ == State::Paused) return;
  double dt = deltaTime > 0.0f ? deltaTime : 0.0;
  // Ageing comes before emission, so particles born in this step keep their full lifetime until
  // the next one.
  AdvanceParticles(dt);
  if (state_ != State::Playing) return;
  totalTime_ += dt;
  if (delayLeft_ > 0.0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0) return;
    // The part of the step beyond the delay goes to emission: with 0.1 s of delay left and a 0.25
    // s step, 0.15 s remains.
    dt = -delayLeft_;
    delayLeft_ = 0.0;
  }
  const double duration = std::max(0.0001f, main_.duration);
  // Each pass covers the step up to the cycle's end. At 4.8 of 5 s, a looping system given 0.5 s
  // emits for [4.8, 5) and then for [0, 0.3).
  while (emitting_) {
    const double from = cycleTime_;
    const double to = std::min(duration, cycleTime_ + dt);
    if (emission_.enabled) {
      if (pendingStartBursts_ || from > 0.0 || to > from) {
        EmitBursts(pendingStartBursts_ ? -1.0 : from, to);
      }
      // Fractions carry over between steps: at rate 10 and 0.016 s steps, 0.16 is added each time,
      // and the seventh step reaches 1.12, emits one and keeps 0.12.
      emissionCarry_ += (to - from) * std::max(0.0f, emission_.rateOverTime);
      const double whole = std::floor(emissionCarry_);
      if (whole >= 1.0) {
        // The cap keeps the cast within int range. The whole amount is still subtracted below, so
        // particles refused here or by maxParticles are not owed later.
        Emit(static_cast<int>(std::min(whole, 1e6)));
        emissionCarry_ -= whole;
      }
    }
    pendingStartBursts_ = false;
    dt -= to - from;
    cycleTime_ = to;
    if (cycleTime_ < duration) break;
    if (!main_.loop) {
      emitting_ = false;
      break;
    }
    cycleTime_ = 0.0;
    pendingStartBursts_ = true;
    if (!(dt > 0.0)) break;
  }
  // A non-looping system stays Playing after its emission ends, until the last particle is gone.
  if (!emitting_ && lifetimes_.empty()) {
    state_ = State::Stopped;
    cycleTime_ = duration;
  }
}

void ParticleSystem::FrameUpdate(float deltaTime, float unscaledDeltaTime) {
  const float dt = main_.useUnscaledTime ? unscaledDeltaTime : deltaTime;
  // A negative speed counts as 0, which freezes the system instead of running it backwards.
  Simulate(dt * std::max(0.0f, main_.simulationSpeed));
}

namespace {
std::vector<ParticleSystem*>& Live() {
  // The list is never freed, so a system destroyed during program exit can still call Leave, and
  // the reset hook's pointer stays valid.
  static auto* list = [] {
    auto* l = new std::vector<ParticleSystem*>;
    Engine::AddResetHook([l] { l->clear(); });
    return l;
  }();
  return *list;
}
void Leave(ParticleSystem* ps) {
  std::erase(Live(), ps);
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::liveSystems() {
  return Live();
}

ParticleSystem::~ParticleSystem() {
  Leave(this);
}

void ParticleSystem::OnComponentEnable() {
  // The search prevents a second entry if the system is already listed.
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
  AnimationSystem::Register(*this, *this);
  // Applies on every enable, not just the first. OnComponentDisable has stopped and cleared the
  // system, so it starts over from time 0.
  if (main_.playOnAwake) Play(false);
}

void ParticleSystem::OnComponentDisable() {
  Leave(this);
  AnimationSystem::Unregister(*this);
  Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::OnComponentDestroy() {
  Leave(this);
  AnimationSystem::Unregister(*this);
}

}  // namespace QuarnEngine
