// Tween and Sequence: the handles game code keeps for running tweens. Settings chain
// (Tweens::Move(t, p, 1).SetEase(Ease::OutQuad).OnComplete(done)); a sequence lays tweens,
// intervals and callbacks out on one timeline.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace QuarnEngine {

class Object;
class CustomYieldInstruction;

namespace Detail {
class TweenCore;
class SequenceCore;
}  // namespace Detail

// A handle to one tween (a value tweener or a sequence). Copies share the tween. A default
// handle is empty: every call on it does nothing and every query answers false or 0.
//
// A tween runs from the frame loop (see Tweens.h) until it completes (then it is killed unless
// SetAutoKill(false)), is killed, or its engine-object target is destroyed (then it is killed
// without completing, also when asked to complete: Kill(true) and Complete() never write to a
// destroyed target). Settings take effect at once; they are meant to be made right after
// creation, before the tween's first frame. Main thread only.
class Tween {
 public:
  Tween() noexcept = default;
  explicit Tween(std::shared_ptr<Detail::TweenCore> core) noexcept : core_(std::move(core)) {}

  // True when the handle refers to a tween (killed or not): use IsActive() for "still running".
  explicit operator bool() const noexcept { return core_ != nullptr; }
  bool operator==(const Tween& other) const noexcept { return core_ == other.core_; }

  // ---- Settings (chainable) ----
  // `overshoot` drives Back and Flash, `period` Elastic and Flash (see Ease.h).
  Tween SetEase(Ease ease, float overshoot = kDefaultEaseOvershoot,
                float period = kDefaultEasePeriod) const;
  Tween SetEase(EaseFunction ease) const;
  // `loops` -1 loops forever; 0 is taken as 1.
  Tween SetLoops(int loops, LoopType loopType = LoopType::Restart) const;
  // Seconds before the tween starts (before its start values are read).
  Tween SetDelay(float seconds) const;
  // The frame phase that drives it and whether it ignores the time scale.
  Tween SetUpdate(UpdateType updateType, bool ignoreTimeScale = false) const;
  Tween SetUpdate(bool ignoreTimeScale) const;
  // With false the tween survives its completion (paused at the end) until killed.
  Tween SetAutoKill(bool autoKill = true) const;
  // The end value is an offset from the start value.
  Tween SetRelative(bool relative = true) const;
  // The target used by Tweens::Kill(target) and friends. An engine object target also ends the
  // tween when the object is destroyed.
  Tween SetTarget(const Ref<Object>& target) const;
  Tween SetTarget(const void* target) const;
  Tween SetId(std::string id) const;

  // ---- Callbacks (one of each kind; a later call replaces the earlier one) ----
  // When the tween starts (after its delay, once).
  Tween OnStart(TweenCallback callback) const;
  // After every value change.
  Tween OnUpdate(TweenCallback callback) const;
  // At the end of every loop.
  Tween OnStepComplete(TweenCallback callback) const;
  // When the last loop ends (never for endless loops, unless completed by hand).
  Tween OnComplete(TweenCallback callback) const;
  // When the tween is killed (also by its auto-kill after completing).
  Tween OnKill(TweenCallback callback) const;

  // ---- Control ----
  // Stops the tween for good; with complete it first jumps to its end (raising OnComplete).
  // A tween inside a sequence stops affecting its target; the sequence goes on.
  void Kill(bool complete = false) const;
  void Pause() const;
  void Play() const;
  void TogglePause() const;
  // From the start again (the delay too).
  void Restart() const;
  // Jumps to the end (the end of the first loop for endless loops); auto-kill applies.
  void Complete() const;
  // Moves to `seconds` after the delay, loops included; the tween plays afterwards only with
  // andPlay.
  void Goto(float seconds, bool andPlay = false) const;

  // ---- Queries ----
  bool IsActive() const noexcept;
  bool IsPlaying() const noexcept;
  bool IsComplete() const noexcept;
  // The tween has started (its delay ended and its start values were read).
  bool IsInitialized() const noexcept;
  bool IsSequence() const noexcept;
  // Seconds of all loops (infinite for endless ones) or of one loop.
  float Duration(bool includeLoops = true) const noexcept;
  float Elapsed(bool includeLoops = true) const noexcept;
  float Delay() const noexcept;
  int Loops() const noexcept;
  int CompletedLoops() const noexcept;
  const void* Target() const noexcept;
  std::string Id() const;

  // A wait for routines (co_yield it): keeps waiting while the tween is active and not
  // complete.
  std::shared_ptr<CustomYieldInstruction> WaitForCompletion() const;

  const std::shared_ptr<Detail::TweenCore>& core() const noexcept { return core_; }

 protected:
  std::shared_ptr<Detail::TweenCore> core_;
};

// A handle to a sequence. Build the timeline right after Sequence::Create() (before its first
// frame); tweens added to it leave the frame loop and are driven by the sequence. The default
// ease of a sequence is Linear.
class Sequence : public Tween {
 public:
  Sequence() noexcept = default;
  explicit Sequence(std::shared_ptr<Detail::SequenceCore> core) noexcept;

  // A new empty sequence, playing from the next tween phase.
  static Sequence Create();

  // Adds at the end of the timeline.
  Sequence Append(const Tween& tween) const;
  // Starts together with the tween added last (appended, joined or inserted).
  Sequence Join(const Tween& tween) const;
  // Starts at `atPosition` seconds; the timeline grows when needed.
  Sequence Insert(float atPosition, const Tween& tween) const;
  // Adds at the start, moving everything else later.
  Sequence Prepend(const Tween& tween) const;
  Sequence AppendInterval(float seconds) const;
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(TweenCallback callback) const;
  // A callback at `atPosition` seconds. Callbacks run when the timeline passes their time, in
  // either direction (a yoyo loop passes them again on its way back).
  Sequence InsertCallback(float atPosition, TweenCallback callback) const;

  // The settings of Tween, keeping the Sequence type for chaining.
  Sequence SetEase(Ease ease, float overshoot = kDefaultEaseOvershoot,
                   float period = kDefaultEasePeriod) const;
  Sequence SetEase(EaseFunction ease) const;
  Sequence SetLoops(int loops, LoopType loopType = LoopType::Restart) const;
  Sequence SetDelay(float seconds) const;
  Sequence SetUpdate(UpdateType updateType, bool ignoreTimeScale = false) const;
  Sequence SetUpdate(bool ignoreTimeScale) const;
  Sequence SetAutoKill(bool autoKill = true) const;
  Sequence SetTarget(const Ref<Object>& target) const;
  Sequence SetTarget(const void* target) const;
  Sequence SetId(std::string id) const;
  Sequence OnStart(TweenCallback callback) const;
  Sequence OnUpdate(TweenCallback callback) const;
  Sequence OnStepComplete(TweenCallback callback) const;
  Sequence OnComplete(TweenCallback callback) const;
  Sequence OnKill(TweenCallback callback) const;

 private:
  Detail::SequenceCore* sequence() const noexcept;
};

}  // namespace QuarnEngine
