// Time logic of tweens (delay, loops, callbacks), the rotation and offset tweeners and the
// sequence timeline.
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <climits>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"

namespace QuarnEngine::Detail {

// ---------------------------------------------------------------------------------------------
// TweenCore
// ---------------------------------------------------------------------------------------------

TweenCore::TweenCore() = default;
TweenCore::~TweenCore() = default;

// A loop length that is zero, negative or NaN gives 0 before the endless check, so an endless
// tween of zero length still has a finite end. Otherwise 2 seconds with 3 loops gives 6, and a
// loop count of 0 counts as 1.
double TweenCore::FullDuration() const {
  const double loop = LoopDuration();
  if (!(loop > 0.0)) return 0.0;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return loop * std::max(loops, 1);
}

// Exceptions stop here and are logged, so a throwing callback neither unwinds the time logic
// halfway through a step nor keeps later callbacks from running.
void TweenCore::Invoke(const TweenCallback& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogError("Tween callback threw an exception that is not a std::exception");
  }
}

float TweenCore::EasedFraction(int loop, double loopTime) const {
  const double length = LoopDuration();
  float u = length > 0.0 ? static_cast<float>(loopTime / length) : 1.0f;
  u = std::clamp(u, 0.0f, 1.0f);
  // The flip comes before the ease, so an odd loop retraces the same curve backwards: 0.5 s into a
  // 2 s loop is 0.25, which becomes 0.75 on the way back.
  if (loopType == LoopType::Yoyo && (loop & 1) != 0) u = 1.0f - u;
  if (customEase) return customEase(u);
  return EvaluateEase(ease, u, overshoot, period);
}

void TweenCore::Goto(double newPosition) {
  if (!active) return;
  // Every path that writes values (frame steps, sequences, Goto, Restart, Complete and
  // Kill(true)) comes through here or CompleteNow: a tween whose target is gone dies here
  // instead of calling its setter on a destroyed (possibly freed) object.
  if (TargetGone()) {
    Kill(false);
    return;
  }
  if (!started) {
    // Set before Startup() and onStart, so a callback that calls Goto() on this tween doesn't
    // start it a second time.
    started = true;
    Startup();
    Invoke(onStart);
    if (!active) return;
  }
  const int loopCount = loops == 0 ? 1 : loops;
  const double full = FullDuration();
  const double length = LoopDuration();
  // Written as a negated comparison so that NaN also lands on 0. For endless tweens the upper
  // limit below is infinite and never clamps a finite position.
  if (!(newPosition > 0.0)) newPosition = 0.0;
  if (newPosition > full) newPosition = full;
  position = newPosition;

  int loop = 0;
  double loopTime = 0.0;
  int doneLoops = 0;
  bool atEnd = false;
  if (!(length > 0.0)) {
    // A zero-length tween is at its end at once.
    loop = loopCount > 1 ? loopCount - 1 : 0;
    doneLoops = loopCount > 0 ? loopCount : 1;
    atEnd = true;
  } else if (loopCount > 0 && position >= full) {
    // The exact end belongs to the last loop at full length, not to the start of a loop that
    // doesn't exist: with 3 loops of 2 s, position 6 gives loop 2 at time 2 with 3 loops done,
    // while position 5 gives loop 2 at time 1 with 2 done.
    loop = loopCount - 1;
    loopTime = length;
    doneLoops = loopCount;
    atEnd = true;
  } else {
    const double q = std::floor(position / length);
    // The quotient is limited before the cast because converting a double outside the range of int
    // is undefined; an endless tween can be sent to any position.
    loop = q >= static_cast<double>(INT_MAX - 1) ? INT_MAX - 1 : static_cast<int>(q);
    loopTime = std::clamp(position - loop * length, 0.0, length);
    doneLoops = loop;
  }

  Apply(loop, loopTime);
  // Setters and callbacks run arbitrary code and may kill this tween, so active is checked again
  // after each of them before more callbacks are raised.
  if (!active) return;
  Invoke(onUpdate);
  if (doneLoops > completedLoops) {
    // One step-complete per loop passed (a long frame can pass several short loops).
    const int passed = std::min(doneLoops - completedLoops, 64);
    completedLoops = doneLoops;
    for (int i = 0; i < passed && active; ++i) Invoke(onStepComplete);
  } else {
    // Moving backwards lowers the count without a callback, so loops that are passed again report
    // their end again.
    completedLoops = doneLoops;
  }
  if (!active) return;
  // The flag makes onComplete fire once per arrival at the end. Moving away from the end clears
  // it, and the next arrival raises it again.
  if (atEnd && !complete) {
    complete = true;
    Invoke(onComplete);
  } else if (!atEnd) {
    complete = false;
  }
}

void TweenCore::Advance(double dt) {
  if (!active || !playing) return;
  // A zero, negative or NaN step becomes 0 but still goes on to Goto() once the delay is over, so
  // the value is written even when no time passes.
  if (!(dt > 0.0)) dt = 0.0;
  if (delayElapsed < delay) {
    delayElapsed += dt;
    if (delayElapsed < delay) return;
    // The part of the step beyond the delay goes into the tween: with a delay of 1 s, 0.9 s
    // elapsed and a step of 0.25 s, the position advances by 0.15 s.
    dt = delayElapsed - delay;
    delayElapsed = delay;
  }
  Goto(position + dt);
  // Auto-kill is applied here and not in Goto(). A sequence drives its nested tweens through
  // Goto(), so they survive their own end and can be played again in the next loop or backwards.
  if (active && complete) {
    if (autoKill) {
      Kill(false);
    } else {
      playing = false;
    }
  }
}

void TweenCore::Restart() {
  if (!active) return;
  delayElapsed = 0.0;
  playing = true;
  // started stays true, so the start values read the first time are kept and onStart isn't raised
  // again. A tween that never started has nothing to write back.
  if (started) Goto(0.0);
  completedLoops = 0;
  complete = false;
}

void TweenCore::CompleteNow() {
  if (!active || complete) return;
  if (TargetGone()) {
    Kill(false);
    return;
  }
  // Goto() can reach the end whenever the full duration is finite, which includes endless loops of
  // zero length.
  if (loops >= 0 || !(LoopDuration() > 0.0)) {
    Goto(FullDuration());
    return;
  }
  // Endless loops: the end of the first loop stands for the end.
  if (!started) {
    started = true;
    Startup();
    Invoke(onStart);
    if (!active) return;
  }
  // The full duration is infinite here, so the end of loop 0 is applied directly. This path raises
  // onUpdate and onComplete but not onStepComplete.
  position = LoopDuration();
  Apply(0, LoopDuration());
  if (!active) return;
  Invoke(onUpdate);
  complete = true;
  Invoke(onComplete);
}

void TweenCore::Kill(bool completeFirst) {
  if (!active) return;
  if (completeFirst) {
    CompleteNow();
    // The target may be gone, or a callback may have killed the tween during the jump; returning
    // here keeps onKill from being raised twice.
    if (!active) return;
  }
  // Cleared before OnKilled() and onKill, so a callback that calls Kill() again returns at once.
  active = false;
  playing = false;
  OnKilled();
  Invoke(onKill);
}

void TweenCore::ReleaseResources() {
  onStart = nullptr;
  onUpdate = nullptr;
  onStepComplete = nullptr;
  onComplete = nullptr;
  onKill = nullptr;
  customEase = nullptr;
}

void TweenCore::SetTargetObject(const Object* object) {
  target = object;
  owner = nullptr;
  life.reset();
  hasLife = false;
  if (!object) return;
  std::weak_ptr<const Object> weak = object->weak_from_this();
  // An object that no shared_ptr owns gives an expired weak_ptr. hasLife then stays false, because
  // TargetGone() would otherwise report the object as destroyed from the start.
  if (!weak.expired()) {
    life = std::move(weak);
    hasLife = true;
  }
  if (const auto* component = dynamic_cast<const Component*>(object))
    owner = component->gameObjectPtr();
}

// A plain pointer serves only for matching in MatchesTarget(). Clearing the life data matters when
// an engine object was the target before, since its destruction would still end the tween.
void TweenCore::SetTargetPointer(const void* pointer) {
  target = pointer;
  owner = nullptr;
  life.reset();
  hasLife = false;
}

bool TweenCore::TargetGone() const {
  if (!hasLife) return false;
  // The lock holds the object while IsDestroyed() is read; an object can be marked destroyed while
  // references still keep it in memory.
  auto alive = life.lock();
  return !alive || alive->IsDestroyed();
}

// ---------------------------------------------------------------------------------------------
// RotationTweener
// ---------------------------------------------------------------------------------------------

RotationTweener::RotationTweener(Getter getter, Setter setter, const Vector3& endEuler,
                                 double duration, RotateMode mode)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      endEuler_(endEuler),
      quaternionEnd_(false),
      mode_(mode),
      duration_(duration) {}

RotationTweener::RotationTweener(Getter getter, Setter setter, const Quaternion& end,
                                 double duration)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      endRotation_(end),
      quaternionEnd_(true),
      duration_(duration) {}

void RotationTweener::ReleaseResources() {
  TweenCore::ReleaseResources();
  getter_ = nullptr;
  setter_ = nullptr;
}

void RotationTweener::Startup() {
  start_ = getter_ ? getter_() : Quaternion::identity();
  if (quaternionEnd_) {
    // Multiplying on the right applies the relative turn in the axes of the start rotation, as
    // LocalAxisAdd does in Apply().
    end_ = relative ? start_ * endRotation_ : endRotation_;
    return;
  }
  startEuler_ = start_.eulerAngles();
  switch (mode_) {
    case RotateMode::Fast:
      end_ = Quaternion::Euler(relative ? startEuler_ + endEuler_ : endEuler_);
      break;
    case RotateMode::FastBeyond360:
      // The change is kept as angles instead of a quaternion, which can't tell 720 degrees from 0.
      // From 0 to 720 the tween therefore passes 360 at the halfway fraction and makes two full
      // turns.
      changeEuler_ = relative ? endEuler_ : endEuler_ - startEuler_;
      break;
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
      // These modes take the end angles as an amount to add, whether or not the tween is relative.
      changeEuler_ = endEuler_;
      break;
  }
}

void RotationTweener::Apply(int loop, double loopTime) {
  if (!setter_) return;
  const float e = EasedFraction(loop, loopTime);
  const bool incremental = loopType == LoopType::Incremental && loop > 0;
  if (quaternionEnd_ || mode_ == RotateMode::Fast) {
    Quaternion from = start_;
    if (incremental) {
      // Each loop turns once more by the start-to-end rotation.
      const Quaternion step = end_ * Quaternion::Inverse(start_);
      for (int i = 0; i < loop && i < 360; ++i) from = step * from;
      setter_(Quaternion::SlerpUnclamped(from, step * from, e));
      return;
    }
    setter_(Quaternion::SlerpUnclamped(start_, end_, e));
    return;
  }
  // Angles can simply be scaled in incremental loops: a change of 90 degrees in loop 2 at fraction
  // 0.5 gives 225.
  const Vector3 offset = changeEuler_ * (incremental ? static_cast<float>(loop) + e : e);
  switch (mode_) {
    case RotateMode::FastBeyond360:
      setter_(Quaternion::Euler(startEuler_ + offset));
      break;
    case RotateMode::WorldAxisAdd:
      // The order of the product picks the axes: the offset on the left turns about world axes, on
      // the right about the axes of the start rotation.
      setter_(Quaternion::Euler(offset) * start_);
      break;
    case RotateMode::LocalAxisAdd:
      setter_(start_ * Quaternion::Euler(offset));
      break;
    case RotateMode::Fast:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// OffsetTweener
// ---------------------------------------------------------------------------------------------

OffsetTweener::OffsetTweener(Getter getter, Setter setter, std::function<Path()> makePath,
                             double duration, bool snapping)
    : getter_(std::move(getter)),
      setter_(std::move(setter)),
      makePath_(std::move(makePath)),
      duration_(duration),
      snapping_(snapping) {}

void OffsetTweener::ReleaseResources() {
  TweenCore::ReleaseResources();
  getter_ = nullptr;
  setter_ = nullptr;
  makePath_ = nullptr;
  // The built path is dropped as well as its factory, because its captures can keep other objects
  // alive.
  path_ = nullptr;
}

void OffsetTweener::Startup() {
  start_ = getter_ ? getter_() : Vector3::zero();
  // The path is built once per tween, so all loops and restarts follow the same offsets.
  path_ = makePath_ ? makePath_() : Path();
}

void OffsetTweener::Apply(int loop, double loopTime) {
  if (!setter_) return;
  Vector3 value = start_;
  if (path_) value = value + path_(EasedFraction(loop, loopTime));
  // Rounding applies to the sum of start and offset, so the written value is whole even when the
  // start value isn't.
  if (snapping_) value = Vector3(std::round(value.x), std::round(value.y), std::round(value.z));
  setter_(value);
}

// ---------------------------------------------------------------------------------------------
// SequenceCore
// ---------------------------------------------------------------------------------------------

SequenceCore::SequenceCore() {
  // The ease maps time onto the whole timeline, so the OutQuad default of TweenCore would shift
  // the moments at which nested tweens and callbacks run.
  ease = Ease::Linear;
}

namespace {
// Depth-first search through nested sequences. If A holds B, adding A to B is refused because B is
// found inside A; such a cycle would make the recursive walks endless and keep both alive through
// their shared pointers.
bool Contains(const TweenCore& root, const TweenCore* wanted) {
  if (&root == wanted) return true;
  if (!root.IsSequence()) return false;
  for (const auto& nested : static_cast<const SequenceCore&>(root).NestedTweens()) {
    if (Contains(*nested, wanted)) return true;
  }
  return false;
}
}  // namespace

bool SequenceCore::CanEdit(const std::shared_ptr<TweenCore>* tween) const {
  if (!active) {
    Debug::LogWarning("Tween sequence: this sequence was killed; build a new one.");
    return false;
  }
  if (started) {
    Debug::LogWarning(
        "Tween sequence: it has already started; add tweens and callbacks before its first frame.");
    return false;
  }
  if (tween) {
    const auto& t = *tween;
    if (!t || !t->active) {
      Debug::LogWarning("Tween sequence: a null or killed tween can't be added.");
      return false;
    }
    if (t->nested) {
      Debug::LogWarning(
          "Tween sequence: the tween already belongs to a sequence; create a new tween.");
      return false;
    }
    if (t->started) {
      Debug::LogWarning(
          "Tween sequence: the tween has already started; add tweens before their first frame.");
      return false;
    }
    if (Contains(*t, this)) {
      Debug::LogWarning("Tween sequence: a sequence can't contain itself.");
      return false;
    }
  }
  return true;
}

// Callers must have passed CanEdit(). The tween's delay is folded into its start and then cleared
// so it isn't counted twice: at 3 s with a delay of 0.5 s it starts at 3.5. Its length is read
// once here, after endless loops are reduced to one.
bool SequenceCore::Add(const std::shared_ptr<TweenCore>& tween, double at) {
  tween->nested = true;
  if (tween->loops < 0) tween->loops = 1;  // an endless loop would never let the timeline end
  const double start = std::max(0.0, at + tween->delay);
  tween->delay = 0.0;
  tween->delayElapsed = 0.0;
  Item item;
  item.tween = tween;
  item.start = start;
  item.length = tween->FullDuration();
  item.order = nextOrder_++;
  items_.push_back(std::move(item));
  duration_ = std::max(duration_, start + items_.back().length);
  lastStart_ = start;
  sorted_ = false;
  return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
  if (!CanEdit(&tween)) return false;
  return Add(tween, duration_);
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
  if (!CanEdit(&tween)) return false;
  // lastStart_ already includes the delay of the previous tween, and the joined tween's own delay
  // is added to it: 1 s and 0.5 s give a start of 1.5 s. With no tween added yet it joins at 0.
  return Add(tween, lastStart_);
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
  if (!CanEdit(&tween)) return false;
  return Add(tween, std::max(0.0, at));
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
  if (!CanEdit(&tween)) return false;
  // Must be read before Add(), which clears the delay. All existing items, callbacks included,
  // move by the delay and length together, so nothing overlaps the new tween.
  const double shift = tween->delay + tween->FullDuration();
  for (auto& item : items_) item.start += shift;
  duration_ += shift;
  Add(tween, 0.0);
  return true;
}

bool SequenceCore::AppendInterval(double seconds) {
  if (!CanEdit(nullptr)) return false;
  // An interval is no item, only a longer timeline: the next Append() starts after it, while
  // Join() still uses the start of the last tween.
  if (seconds > 0.0) duration_ += seconds;
  return true;
}

bool SequenceCore::PrependInterval(double seconds) {
  if (!CanEdit(nullptr)) return false;
  if (!(seconds > 0.0)) return true;
  for (auto& item : items_) item.start += seconds;
  duration_ += seconds;
  // Moved along with the items so that a following Join() still meets the tween added last.
  lastStart_ += seconds;
  return true;
}

bool SequenceCore::AppendCallback(TweenCallback callback) {
  return InsertCallback(duration_, std::move(callback));
}

bool SequenceCore::InsertCallback(double at, TweenCallback callback) {
  if (!CanEdit(nullptr)) return false;
  Item item;
  item.callback = std::move(callback);
  item.start = std::max(0.0, at);
  item.order = nextOrder_++;
  // lastStart_ is left alone, so a Join() after a callback starts with the last tween and not with
  // the callback.
  duration_ = std::max(duration_, item.start);
  items_.push_back(std::move(item));
  sorted_ = false;
  return true;
}

std::vector<std::shared_ptr<TweenCore>> SequenceCore::NestedTweens() const {
  std::vector<std::shared_ptr<TweenCore>> result;
  for (const auto& item : items_) {
    if (item.tween) result.push_back(item.tween);
  }
  return result;
}

void SequenceCore::SortItems() {
  if (sorted_) return;
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    // Equal starts keep insertion order, so a callback appended at 2 s runs before a tween
    // appended after it at the same 2 s.
    if (a.start != b.start) return a.start < b.start;
    return a.order < b.order;
  });
  sorted_ = true;
}

void SequenceCore::Apply(int loop, double loopTime) {
  SortItems();
  const double target = static_cast<double>(EasedFraction(loop, loopTime)) * duration_;
  if (loop != lastLoop_) {
    if (lastLoop_ >= 0) {
      if (loop > lastLoop_) {
        // Finish the loop being left, so its remaining tweens end and its callbacks run.
        const double end = (loopType == LoopType::Yoyo && (lastLoop_ & 1) != 0) ? 0.0 : duration_;
        // Example with a 2 s Restart sequence going from 1.8 in loop 0 to 0.1 in loop 1: the
        // timeline moves from 1.8 to 2, rewinds to -1, then moves from -1 to 0.1. A Yoyo loop
        // skips the rewind because the next loop begins where this one ended.
        MoveTo(time_, end);
        time_ = end;
        if (!active) return;
        if (loopType != LoopType::Yoyo) Rewind();
      } else {
        Rewind();
      }
    }
    lastLoop_ = loop;
  }
  MoveTo(time_, target);
  time_ = target;
}

void SequenceCore::MoveTo(double from, double to) {
  if (to >= from) {
    // A callback or setter may kill the sequence, so active and the item count are read again on
    // every pass.
    for (size_t i = 0; i < items_.size() && active; ++i) {
      Item& item = items_[i];
      if (!item.tween) {
        // The range excludes from and includes to, so a callback at 2 s runs when moving from 1 to
        // 2 but not again from 2 to 3. The start time of -1 lets callbacks at 0 run.
        if (from < item.start && item.start <= to) Invoke(item.callback);
        continue;
      }
      TweenCore& t = *item.tween;
      if (!t.active || item.start > to) continue;
      if (t.TargetGone()) {
        t.Kill(false);
        continue;
      }
      const double local = std::clamp(to - item.start, 0.0, item.length);
      // Tweens already at their place are skipped. The last condition covers a tween just reached
      // at local time 0: after a rewind, or with zero length, its position already matches but its
      // value must still be written.
      if (!t.started || t.position != local || (local == 0.0 && from < item.start)) t.Goto(local);
    }
  } else {
    // Backwards, items run last to first, so when several tweens write the same value the earliest
    // one has the final word. Tweens that never started are left alone, as they have changed
    // nothing.
    for (size_t i = items_.size(); i-- > 0 && active;) {
      Item& item = items_[i];
      if (!item.tween) {
        // The mirror of the forward range: to is included and from excluded. A callback at the
        // very end runs on arrival and not again when a Yoyo loop turns back.
        if (to <= item.start && item.start < from) Invoke(item.callback);
        continue;
      }
      TweenCore& t = *item.tween;
      if (!t.active || !t.started) continue;
      if (t.TargetGone()) {
        t.Kill(false);
        continue;
      }
      const double local = std::clamp(to - item.start, 0.0, item.length);
      if (t.position != local) t.Goto(local);
    }
  }
}

void SequenceCore::Rewind() {
  for (size_t i = items_.size(); i-- > 0;) {
    auto& t = items_[i].tween;
    if (t && t->active && t->started) t->Goto(0.0);
  }
  // Puts the timeline before 0, so the next forward move passes callbacks at 0 again.
  time_ = -1.0;
}

int SequenceCore::KillNestedWithTarget(const void* wanted) {
  int killed = 0;
  for (auto& item : items_) {
    if (!item.tween || !item.tween->active) continue;
    if (item.tween->MatchesTarget(wanted)) {
      item.tween->Kill(false);
      // A killed nested sequence counts as one; its own tweens are stopped through OnKilled() and
      // aren't added to the result.
      ++killed;
    } else {
      killed += item.tween->KillNestedWithTarget(wanted);
    }
  }
  return killed;
}

void SequenceCore::OnKilled() {
  for (auto& item : items_) {
    if (item.tween && item.tween->active) {
      // The nested tweens are stopped directly and not through Kill(), so their onKill callbacks
      // aren't raised. The recursive call reaches the tweens of nested sequences.
      item.tween->active = false;
      item.tween->playing = false;
      item.tween->OnKilled();
    }
  }
}

void SequenceCore::ReleaseResources() {
  TweenCore::ReleaseResources();
  for (auto& item : items_) {
    // Handles can keep a nested tween alive after items_ is cleared, so its callbacks and
    // accessors are released first.
    if (item.tween) item.tween->ReleaseResources();
  }
  items_.clear();
}

}  // namespace QuarnEngine::Detail
