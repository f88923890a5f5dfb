// Tween and Sequence handles: settings, control and queries forwarded to the shared core.
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/Tweens.h"

namespace QuarnEngine {

namespace {

// Routine wait on a tween's completion.
class TweenCompletionWait final : public CustomYieldInstruction {
 public:
  // The wait shares ownership of the core, so its flags stay readable even if every handle is
  // dropped meanwhile.
  explicit TweenCompletionWait(std::shared_ptr<Detail::TweenCore> core) : core_(std::move(core)) {}
  // Completion, a kill or an empty handle ends the wait. A paused tween keeps the routine waiting,
  // since playing is not looked at.
  bool keepWaiting() const override { return core_ && core_->active && !core_->complete; }

 private:
  std::shared_ptr<Detail::TweenCore> core_;
};

}  // namespace

// ---- Settings ----

Tween Tween::SetEase(Ease ease, float overshoot, float period) const {
  if (core_) {
    // Unset is resolved at this moment, so changing the library default later does not alter this
    // tween.
    core_->ease = ease == Ease::Unset ? Tweens::defaultEase() : ease;
    core_->overshoot = overshoot;
    core_->period = period;
    // Drops a function set through the other overload, so the curve named here is not left beside
    // an older custom one.
    core_->customEase = nullptr;
  }
  return *this;
}

Tween Tween::SetEase(EaseFunction ease) const {
  // The named ease stays stored beside the function, and an empty function removes the custom
  // curve.
  if (core_) core_->customEase = std::move(ease);
  return *this;
}

Tween Tween::SetLoops(int loops, LoopType loopType) const {
  if (core_) {
    if (core_->nested) {
      return *this;  // the sequence has already laid the tween out on its timeline
    }
    // Zero loops counts as one and any negative count is stored as -1, so 0, -5 and 3 become 1, -1
    // and 3.
    core_->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    core_->loopType = loopType;
  }
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  // Ignored for a tween inside a sequence, as with SetLoops. Negative or NaN delays become 0.
  if (core_ && !core_->nested) core_->delay = seconds > 0.0f ? seconds : 0.0;
  return *this;
}

Tween Tween::SetUpdate(UpdateType updateType, bool ignoreTimeScale) const {
  if (core_) {
    core_->updateType = updateType;
    core_->ignoreTimeScale = ignoreTimeScale;
  }
  return *this;
}

Tween Tween::SetUpdate(bool ignoreTimeScale) const {
  // Unlike the overload above, this one leaves the update type as it was.
  if (core_) core_->ignoreTimeScale = ignoreTimeScale;
  return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
  if (core_) core_->autoKill = autoKill;
  return *this;
}

Tween Tween::SetRelative(bool relative) const {
  // Has no effect once the tween has started.
  if (core_ && !core_->started) core_->relative = relative;
  return *this;
}

Tween Tween::SetTarget(const Ref<Object>& target) const {
  if (core_) core_->SetTargetObject(target.Get());
  return *this;
}

Tween Tween::SetTarget(const void* target) const {
  if (core_) core_->SetTargetPointer(target);
  return *this;
}

Tween Tween::SetId(std::string id) const {
  if (core_) core_->id = std::move(id);
  return *this;
}

Tween Tween::OnStart(TweenCallback callback) const {
  // Each callback slot holds one function: a second call replaces the first rather than adding to
  // it. The same goes for the four setters below.
  if (core_) core_->onStart = std::move(callback);
  return *this;
}
Tween Tween::OnUpdate(TweenCallback callback) const {
  if (core_) core_->onUpdate = std::move(callback);
  return *this;
}
Tween Tween::OnStepComplete(TweenCallback callback) const {
  if (core_) core_->onStepComplete = std::move(callback);
  return *this;
}
Tween Tween::OnComplete(TweenCallback callback) const {
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}
Tween Tween::OnKill(TweenCallback callback) const {
  if (core_) core_->onKill = std::move(callback);
  return *this;
}

// ---- Control ----

void Tween::Kill(bool complete) const {
  if (core_) core_->Kill(complete);
}

void Tween::Pause() const {
  if (core_ && core_->active) core_->playing = false;
}

void Tween::Play() const {
  // A tween that completed with autoKill off stays stopped. Setting playing on it would report a
  // finished tween as running.
  if (core_ && core_->active && !(core_->complete && !core_->autoKill)) core_->playing = true;
}

void Tween::TogglePause() const {
  if (!core_ || !core_->active) return;
  if (core_->playing) {
    Pause();
  } else {
    Play();
  }
}

void Tween::Restart() const {
  if (core_) core_->Restart();
}

void Tween::Complete() const {
  if (!core_ || !core_->active) return;
  // CompleteNow comes first and the flags are read again afterwards, because the tween may no
  // longer be active once it returns.
  core_->CompleteNow();
  if (core_->active && core_->complete) {
    // Kill gets false since the completion has already happened. A nested tween, or one with
    // autoKill off, is only stopped and so remains usable.
    if (core_->autoKill && !core_->nested) {
      core_->Kill(false);
    } else {
      core_->playing = false;
    }
  }
}

void Tween::Goto(float seconds, bool andPlay) const {
  if (!core_ || !core_->active) return;
  // The delay is counted as spent, so seconds are measured from the tween's own beginning: with a
  // delay of 2, Goto(1) lands one second into the motion.
  core_->delayElapsed = core_->delay;
  core_->Goto(seconds > 0.0f ? seconds : 0.0);
  // Set after the jump because complete may have changed with it; a jump that finishes the tween
  // leaves it stopped whatever andPlay says.
  core_->playing = andPlay && !core_->complete;
}

// ---- Queries ----

bool Tween::IsActive() const noexcept {
  return core_ && core_->active;
}
bool Tween::IsPlaying() const noexcept {
  return core_ && core_->active && core_->playing;
}
bool Tween::IsComplete() const noexcept {
  // Does not test active, unlike IsPlaying, so it can be true for a tween that is no longer
  // running.
  return core_ && core_->complete;
}
bool Tween::IsInitialized() const noexcept {
  return core_ && core_->started;
}
bool Tween::IsSequence() const noexcept {
  return core_ && core_->IsSequence();
}

float Tween::Duration(bool includeLoops) const noexcept {
  if (!core_) return 0.0f;
  return static_cast<float>(includeLoops ? core_->FullDuration() : core_->LoopDuration());
}

float Tween::Elapsed(bool includeLoops) const noexcept {
  if (!core_) return 0.0f;
  if (includeLoops) return static_cast<float>(core_->position);
  const double length = core_->LoopDuration();
  // A zero-length tween has no position within a loop, and the division below would fail.
  if (!(length > 0.0)) return 0.0f;
  // A finished tween sits on a loop boundary, where the folding below would give 0 instead of the
  // full length.
  if (core_->complete) return static_cast<float>(length);
  // Folds the total position into the current loop: with loops of 2 seconds, position 5 has 2
  // whole loops behind it and gives 1.
  return static_cast<float>(core_->position - std::floor(core_->position / length) * length);
}

float Tween::Delay() const noexcept {
  return core_ ? static_cast<float>(core_->delay) : 0.0f;
}
int Tween::Loops() const noexcept {
  return core_ ? core_->loops : 0;
}
int Tween::CompletedLoops() const noexcept {
  return core_ ? core_->completedLoops : 0;
}
const void* Tween::Target() const noexcept {
  return core_ ? core_->target : nullptr;
}
std::string Tween::Id() const {
  return core_ ? core_->id : std::string();
}

std::shared_ptr<CustomYieldInstruction> Tween::WaitForCompletion() const {
  // Also works on an empty handle: the wait it returns is over at once.
  return std::make_shared<TweenCompletionWait>(core_);
}

// ---------------------------------------------------------------------------------------------
// Sequence
// ---------------------------------------------------------------------------------------------

Sequence::Sequence(std::shared_ptr<Detail::SequenceCore> core) noexcept : Tween(std::move(core)) {}

Sequence Sequence::Create() {
  auto core = std::make_shared<Detail::SequenceCore>();
  // The sequence is registered while still empty. The core is passed first and moved into the
  // handle afterwards; the other order would register a null pointer.
  Tweens::Register(core);
  return Sequence(std::move(core));
}

Detail::SequenceCore* Sequence::sequence() const noexcept {
  // The unchecked cast holds because the constructor above accepts only a SequenceCore. An empty
  // handle yields null, so callers test core_ before using the result.
  return static_cast<Detail::SequenceCore*>(core_.get());
}

Sequence Sequence::Append(const Tween& tween) const {
  // The child's core itself is handed over, not a copy, so handles to the child keep referring to
  // the same tween. The returned Sequence shares this core too, which is what lets calls be
  // chained.
  if (core_) sequence()->Append(tween.core());
  return *this;
}
Sequence Sequence::Join(const Tween& tween) const {
  if (core_) sequence()->Join(tween.core());
  return *this;
}
Sequence Sequence::Insert(float atPosition, const Tween& tween) const {
  if (core_) sequence()->Insert(atPosition, tween.core());
  return *this;
}
Sequence Sequence::Prepend(const Tween& tween) const {
  if (core_) sequence()->Prepend(tween.core());
  return *this;
}
Sequence Sequence::AppendInterval(float seconds) const {
  if (core_) sequence()->AppendInterval(seconds);
  return *this;
}
Sequence Sequence::PrependInterval(float seconds) const {
  if (core_) sequence()->PrependInterval(seconds);
  return *this;
}
Sequence Sequence::AppendCallback(TweenCallback callback) const {
  if (core_) sequence()->AppendCallback(std::move(callback));
  return *this;
}
Sequence Sequence::InsertCallback(float atPosition, TweenCallback callback) const {
  if (core_) sequence()->InsertCallback(atPosition, std::move(callback));
  return *this;
}

// Does not forward to Tween::SetEase as the overload below does, since that would replace Unset
// with Tweens::defaultEase().
Sequence Sequence::SetEase(Ease ease, float overshoot, float period) const {
  if (core_) {
    // Unset on a sequence means its own default, Linear.
    core_->ease = ease == Ease::Unset ? Ease::Linear : ease;
    core_->overshoot = overshoot;
    core_->period = period;
    core_->customEase = nullptr;
  }
  return *this;
}
Sequence Sequence::SetEase(EaseFunction ease) const {
  // The base call changes the shared core and its Tween result is dropped. Returning a Sequence
  // instead keeps Append and the other builders available in a chain; the remaining setters follow
  // the same pattern.
  Tween::SetEase(std::move(ease));
  return *this;
}
Sequence Sequence::SetLoops(int loops, LoopType loopType) const {
  // The nested check in Tween::SetLoops applies here as well, so a sequence placed inside another
  // keeps its loop count.
  Tween::SetLoops(loops, loopType);
  return *this;
}
Sequence Sequence::SetDelay(float seconds) const {
  Tween::SetDelay(seconds);
  return *this;
}
Sequence Sequence::SetUpdate(UpdateType updateType, bool ignoreTimeScale) const {
  Tween::SetUpdate(updateType, ignoreTimeScale);
  return *this;
}
Sequence Sequence::SetUpdate(bool ignoreTimeScale) const {
  Tween::SetUpdate(ignoreTimeScale);
  return *this;
}
Sequence Sequence::SetAutoKill(bool autoKill) const {
  Tween::SetAutoKill(autoKill);
  return *this;
}
Sequence Sequence::SetTarget(const Ref<Object>& target) const {
  Tween::SetTarget(target);
  return *this;
}
Sequence Sequence::SetTarget(const void* target) const {
  Tween::SetTarget(target);
  return *this;
}
Sequence Sequence::SetId(std::string id) const {
  Tween::SetId(std::move(id));
  return *this;
}
Sequence Sequence::OnStart(TweenCallback callback) const {
  Tween::OnStart(std::move(callback));
  return *this;
}
Sequence Sequence::OnUpdate(TweenCallback callback) const {
  Tween::OnUpdate(std::move(callback));
  return *this;
}
Sequence Sequence::OnStepComplete(TweenCallback callback) const {
  Tween::OnStepComplete(std::move(callback));
  return *this;
}
Sequence Sequence::OnComplete(TweenCallback callback) const {
  Tween::OnComplete(std::move(callback));
  return *this;
}
Sequence Sequence::OnKill(TweenCallback callback) const {
  Tween::OnKill(std::move(callback));
  return *this;
}

}  // namespace QuarnEngine
