// The tween library's internals: the state and time logic every tween shares (TweenCore), the
// value tweeners (getter/setter pairs of numbers, vectors, colours and rotations) and the
// sequence. Game code uses the handles of Tween.h and the factories of Tweens.h instead.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace QuarnEngine {

class Object;

namespace Detail {

class SequenceCore;

// One tween: settings, play state and the time logic. Time runs in "position": seconds since
// the tween's delay ended, loops included (0 .. FullDuration()). Subclasses capture their start
// values in Startup() (first time the tween is reached) and write values in Apply().
//
// Lifetime: handles (Tween) and the manager share the core. Once killed a core is inert; its
// callbacks and getters/setters are released when the manager drops it (never while one of its
// own callbacks runs). Main thread only.
class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  TweenCore();
  virtual ~TweenCore();
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  virtual bool IsSequence() const { return false; }
  // Length of one loop in seconds.
  virtual double LoopDuration() const = 0;
  // Length of all loops; infinite with loops < 0 (a zero-length loop gives 0 whatever the loops).
  double FullDuration() const;

  // ---- Time ----
  // Standalone step: the delay runs first, then the position advances by the rest of `dt`.
  void Advance(double dt);
  // Moves to `newPosition` (clamped to 0 .. FullDuration()), starting the tween first when it
  // was not yet started, writes the value and raises update / step-complete / complete.
  void Goto(double newPosition);
  // Back to the start (position 0, delay again); plays it.
  void Restart();
  // Jumps to the end (the end of the current loop for endless loops) and raises complete.
  void CompleteNow();
  // Stops the tween for good. With complete, it first jumps to its end. Raises OnKill once.
  void Kill(bool complete);
  // A killed tween stays inert: IsActive() false for it and, for a sequence, its nested tweens.
  virtual void OnKilled() {}
  // True when the tween has a life-bound target that is gone (destroyed or freed).
  bool TargetGone() const;
  // Drops callbacks and value accessors (breaks reference cycles through captured handles).
  virtual void ReleaseResources();
  // Kills nested tweens whose target matches (sequences only); returns how many.
  virtual int KillNestedWithTarget(const void* target) {
    (void)target;
    return 0;
  }

  // Target bookkeeping for kill-by-target and safe mode. `owner` is the GameObject of a
  // component target (killing the tweens of a GameObject also stops those of its components).
  void SetTargetObject(const Object* object);
  void SetTargetPointer(const void* pointer);
  bool MatchesTarget(const void* target) const {
    return target != nullptr && (target == this->target || target == owner);
  }

  // Eased fraction for `loopTime` of loop `loop` (the time runs backwards on odd Yoyo loops).
  float EasedFraction(int loop, double loopTime) const;

  void Invoke(const TweenCallback& callback);

  // ---- Settings ----
  double delay = 0.0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultEaseOvershoot;
  float period = kDefaultEasePeriod;
  EaseFunction customEase;
  UpdateType updateType = UpdateType::Normal;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  bool relative = false;
  std::string id;
  const void* target = nullptr;
  const void* owner = nullptr;
  std::weak_ptr<const Object> life;  // set for engine-object targets
  bool hasLife = false;

  TweenCallback onStart;
  TweenCallback onUpdate;
  TweenCallback onStepComplete;
  TweenCallback onComplete;
  TweenCallback onKill;

  // ---- State ----
  bool active = true;     // false once killed
  bool playing = true;    // false while paused (and after completing without auto-kill)
  bool started = false;   // start values captured, OnStart raised
  bool complete = false;  // position at the end
  bool nested = false;    // owned and driven by a sequence
  bool queued = false;    // held by the manager's lists
  double delayElapsed = 0.0;
  double position = 0.0;
  int completedLoops = 0;

 protected:
  virtual void Startup() = 0;
  // Writes the value of `loop` at `loopTime` (0 .. LoopDuration()).
  virtual void Apply(int loop, double loopTime) = 0;
};

// ---- Value arithmetic of the tweened types ----
template <class T>
struct TweenValue;

template <>
struct TweenValue<float> {
  static float Sub(float a, float b) { return a - b; }
  static float Add(float a, float b) { return a + b; }
  static float At(float start, float change, float e) { return start + change * e; }
};
template <>
struct TweenValue<double> {
  static double Sub(double a, double b) { return a - b; }
  static double Add(double a, double b) { return a + b; }
  static double At(double start, double change, float e) { return start + change * e; }
};
// Integers are interpolated as doubles and rounded half to even at every step.
template <>
struct TweenValue<int> {
  static int Sub(int a, int b) { return a - b; }
  static int Add(int a, int b) { return a + b; }
  static int At(int start, int change, float e) {
    return start + Mathf::RoundToInt(static_cast<float>(static_cast<double>(change) * e));
  }
};
template <class V>
struct TweenVectorValue {
  static V Sub(const V& a, const V& b) { return a - b; }
  static V Add(const V& a, const V& b) { return a + b; }
  static V At(const V& start, const V& change, float e) { return start + change * e; }
};
template <>
struct TweenValue<Vector2> : TweenVectorValue<Vector2> {};
template <>
struct TweenValue<Vector3> : TweenVectorValue<Vector3> {};
template <>
struct TweenValue<Vector4> : TweenVectorValue<Vector4> {};
template <>
struct TweenValue<Color> : TweenVectorValue<Color> {};

template <class T>
concept Tweenable = requires {
  TweenValue<T>::At;
};

// A getter/setter pair moved from the start value (read when the tween starts) to the end.
template <class T>
class ValueTweener final : public TweenCore {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTweener(Getter getter, Setter setter, T end, double duration, bool snapping = false)
      : getter_(std::move(getter)),
        setter_(std::move(setter)),
        end_(end),
        duration_(duration),
        snapping_(snapping) {}

  double LoopDuration() const override { return duration_; }
  void ReleaseResources() override {
    TweenCore::ReleaseResources();
    getter_ = nullptr;
    setter_ = nullptr;
  }
  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void Startup() override {
    start_ = getter_ ? getter_() : T{};
    if (relative) end_ = TweenValue<T>::Add(start_, end_);
    change_ = TweenValue<T>::Sub(end_, start_);
  }
  void Apply(int loop, double loopTime) override {
    if (!setter_) return;
    T base = start_;
    if (loopType == LoopType::Incremental && loop > 0) {
      base = TweenValue<T>::At(start_, change_, static_cast<float>(loop));
    }
    T value = TweenValue<T>::At(base, change_, EasedFraction(loop, loopTime));
    if (snapping_) value = Snap(value);
    setter_(value);
  }

 private:
  static T Snap(const T& v) {
    if constexpr (std::is_same_v<T, float>) {
      return std::round(v);
    } else if constexpr (std::is_same_v<T, Vector2>) {
      return Vector2(std::round(v.x), std::round(v.y));
    } else if constexpr (std::is_same_v<T, Vector3>) {
      return Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
    } else {
      return v;
    }
  }

  Getter getter_;
  Setter setter_;
  T start_{};
  T end_{};
  T change_{};
  double duration_;
  bool snapping_;
};

// A rotation tween. Quaternion ends turn the shortest way (spherical interpolation); Euler ends
// follow the RotateMode.
class RotationTweener final : public TweenCore {
 public:
  using Getter = std::function<Quaternion()>;
  using Setter = std::function<void(const Quaternion&)>;

  // Euler end (degrees) with a mode.
  RotationTweener(Getter getter, Setter setter, const Vector3& endEuler, double duration,
                  RotateMode mode);
  // Quaternion end: shortest way.
  RotationTweener(Getter getter, Setter setter, const Quaternion& end, double duration);

  double LoopDuration() const override { return duration_; }
  void ReleaseResources() override;

 protected:
  void Startup() override;
  void Apply(int loop, double loopTime) override;

 private:
  Getter getter_;
  Setter setter_;
  Vector3 endEuler_;
  Quaternion endRotation_;
  bool quaternionEnd_;
  RotateMode mode_ = RotateMode::Fast;
  double duration_;
  Quaternion start_;
  Vector3 startEuler_;
  Vector3 changeEuler_;
  Quaternion end_;
};

// Punches and shakes: a Vector3 value moved away from its start value along an offset path that
// returns to zero at the end (the value ends where it started).
class OffsetTweener final : public TweenCore {
 public:
  using Getter = std::function<Vector3()>;
  using Setter = std::function<void(const Vector3&)>;
  using Path = std::function<Vector3(float eased)>;

  // `makePath` builds the offset path when the tween starts (shakes draw their random points
  // then).
  OffsetTweener(Getter getter, Setter setter, std::function<Path()> makePath, double duration,
                bool snapping);

  double LoopDuration() const override { return duration_; }
  void ReleaseResources() override;

 protected:
  void Startup() override;
  void Apply(int loop, double loopTime) override;

 private:
  Getter getter_;
  Setter setter_;
  std::function<Path()> makePath_;
  Path path_;
  double duration_;
  bool snapping_;
  Vector3 start_;
};

// A timeline of tweens, intervals and callbacks. Nested tweens are driven by the sequence's
// time (their own delays become offsets on the timeline); loops of a nested tween count in its
// length (endless loops count as one loop).
class SequenceCore final : public TweenCore {
 public:
  SequenceCore();

  bool IsSequence() const override { return true; }
  double LoopDuration() const override { return duration_; }
  void ReleaseResources() override;
  int KillNestedWithTarget(const void* target) override;
  void OnKilled() override;

  // Timeline building; refused (false, warning) once the sequence has started or for a tween
  // that is already nested, killed or this sequence itself.
  bool Append(const std::shared_ptr<TweenCore>& tween);
  bool Join(const std::shared_ptr<TweenCore>& tween);
  bool Insert(double at, const std::shared_ptr<TweenCore>& tween);
  bool Prepend(const std::shared_ptr<TweenCore>& tween);
  bool AppendInterval(double seconds);
  bool PrependInterval(double seconds);
  bool AppendCallback(TweenCallback callback);
  bool InsertCallback(double at, TweenCallback callback);

  // Nested tweens (for kill-by-target searches and tests).
  std::vector<std::shared_ptr<TweenCore>> NestedTweens() const;

 protected:
  void Startup() override {}
  void Apply(int loop, double loopTime) override;

 private:
  struct Item {
    std::shared_ptr<TweenCore> tween;  // null for a callback
    TweenCallback callback;
    double start = 0.0;
    double length = 0.0;
    size_t order = 0;  // insertion order, breaks ties between equal starts
  };

  bool CanEdit(const std::shared_ptr<TweenCore>* tween) const;
  bool Add(const std::shared_ptr<TweenCore>& tween, double at);
  void SortItems();
  // Moves the timeline from `from` to `to` (from < 0: the loop has not begun).
  void MoveTo(double from, double to);
  // Every started nested tween back to its start, last item first.
  void Rewind();

  std::vector<Item> items_;
  bool sorted_ = true;
  double duration_ = 0.0;
  double lastStart_ = 0.0;
  size_t nextOrder_ = 0;
  double time_ = -1.0;  // timeline time of the last Apply; -1 before the loop began
  int lastLoop_ = -1;
};

}  // namespace Detail
}  // namespace QuarnEngine
