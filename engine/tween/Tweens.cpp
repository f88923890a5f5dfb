// Tween factories (generic, punch, shake, Transform) and the global controls.
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace QuarnEngine {

using Detail::TweenCore;
using Detail::TweenManager;

namespace {

// Builds tweener objects from getters, setters and end values, and hands them to the TweenManager
// through Register, which sets the default ease, queues the tween and returns a handle to it.
// Transform tweens first check the reference, then capture a raw pointer and name the transform as
// target, which lets the manager drop the tween once the object is gone. Punches and shakes pass a
// factory for an offset path instead of an end value. The global controls walk the manager's
// snapshot of top-level tweens, so the callbacks they set off may add or kill tweens meanwhile.
constexpr float kPi = 3.14159265358979323846f;

// Picks a direction evenly over the sphere. Equal steps of z cut bands of equal area, so a uniform
// z and a uniform turn about the z axis are enough; z = 0.6 gives a circle of radius 0.8. The max
// keeps a rounding error near z = 1 or -1 from sending a negative number to sqrt. Each call takes
// its numbers from the shared generator, so extra calls shift the later shakes.
Vector3 RandomUnitVector(std::mt19937& random) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> turn(0.0f, 2.0f * kPi);
  const float z = unit(random);
  const float phi = turn(random);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vector3(r * std::cos(phi), r * std::sin(phi), z);
}

Vector3 ScaleBy(const Vector3& a, const Vector3& b) {
  return Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
}

// Offsets of a punch: swings along `punch`, fading linearly to zero at the end.
Detail::OffsetTweener::Path MakePunchPath(const Vector3& punch, float duration, int vibrato,
                                          float elasticity) {
  // vibrato counts full swings per second. 10 over 0.5 seconds gives 2 * 10 * 0.5 = 10 half
  // swings. Rounding to a whole number ends the sine on a zero crossing, and a vibrato of zero or
  // less still leaves one half swing.
  const float halfSwings =
      std::max(1.0f, std::round(2.0f * static_cast<float>(std::max(vibrato, 0)) * duration));
  // Share of the swing kept on the far side of the start value: 0 never goes past the start, 1
  // swings back as far as forth.
  const float back = std::clamp(elasticity, 0.0f, 1.0f);
  return [punch, halfSwings, back](float e) {
    // With 2 half swings and back = 0.5, e = 0.75 gives s = -1, the fade makes it -0.25 and the
    // back share -0.125, so the offset is an eighth of the punch in the opposite direction.
    const float s = std::sin(kPi * halfSwings * e);
    float f = s * (1.0f - e);
    if (s < 0.0f) f *= back;
    return punch * f;
  };
}

// Offsets of a shake: random key points joined by straight segments, from and back to zero.
Detail::OffsetTweener::Path MakeShakePath(const Vector3& strength, float duration, int vibrato,
                                          float randomness, bool fadeOut) {
  // The generator is shared by the shakes, so the key points depend on how many numbers were drawn
  // before, not just on the arguments.
  auto& random = TweenManager::Instance().random();
  // Counts the inner key points; the zero keys at both ends come on top. vibrato 10 over 0.5
  // seconds gives 5 points, so 7 keys and 6 segments. At least one point is kept, or the shake
  // would not move.
  const int points = std::max(
      1, static_cast<int>(std::round(static_cast<float>(std::max(vibrato, 0)) * duration)));
  // In degrees. 0 makes each key point the exact reverse of the one before, 180 lets it go any
  // way.
  const float spread = std::clamp(randomness, 0.0f, 180.0f);
  std::vector<Vector3> keys;
  keys.reserve(static_cast<size_t>(points) + 2);
  keys.push_back(Vector3::zero());
  Vector3 direction = RandomUnitVector(random);
  for (int i = 1; i <= points; ++i) {
    if (i > 1) {
      // Turn the reverse of the last direction at most `spread` degrees towards a random one.
      const Vector3 base = -direction;
      const Vector3 wanted = RandomUnitVector(random);
      const float angle = Vector3::Angle(base, wanted);
      // The share of the turn from base to wanted that is allowed. With spread 90 and an angle of
      // 120, t = 0.75 stops the turn at 90 degrees; an angle within the spread takes the wanted
      // direction whole.
      const float t = angle > spread && angle > 0.0f ? spread / angle : 1.0f;
      direction = Quaternion::SlerpUnclamped(Quaternion::identity(),
                                             Quaternion::FromToRotation(base, wanted), t) *
                  base;
    }
    // Dividing by points + 1 keeps the last inner key above zero: 4 points get 0.8, 0.6, 0.4 and
    // 0.2, and the closing key makes the final step to zero.
    const float fade =
        fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(points + 1) : 1.0f;
    // The scaled value goes into the list while direction stays a unit vector, so neither the
    // strength nor the fade bends the turn to the next key.
    keys.push_back(ScaleBy(direction, strength) * fade);
  }
  keys.push_back(Vector3::zero());
  return [keys = std::move(keys)](float e) {
    const float segments = static_cast<float>(keys.size() - 1);
    const float at = std::clamp(e, 0.0f, 1.0f) * segments;
    // At e = 1 the position equals the segment count, which has no segment of its own. With 7
    // keys, at = 6 is held to index 5, local becomes 1 and the result is the last key. The
    // subtraction cannot wrap, as there are at least three keys.
    const size_t index = std::min(static_cast<size_t>(at), keys.size() - 2);
    const float local = at - static_cast<float>(index);
    return keys[index] + (keys[index + 1] - keys[index]) * local;
  };
}

// Transform tweens must pass through here: their lambdas hold a raw pointer, and the target set
// here is what TargetGone and the controls by target go by. It is set before Register so that the
// tween is never queued without it.
Tween ForTransform(const Ref<Transform>& transform, const std::shared_ptr<TweenCore>& core) {
  core->SetTargetObject(transform.Get());
  return Tweens::Register(core);
}

// Callers return an empty Tween on false, so a dead transform costs a warning and leaves nothing
// queued.
bool CheckTransform(const Ref<Transform>& transform) {
  if (transform) return true;
  Debug::LogWarning("Tweens: the transform is null or destroyed; no tween was made.");
  return false;
}

// Builds a one-number tween on a transform. get and set are copied into the lambdas because the
// tween outlives this call, and the reference is checked before its pointer is taken. A duration
// that is not above zero becomes 0.
template <class Get, class Set>
Tween FloatTween(const Ref<Transform>& transform, Get get, Set set, float end, float duration,
                 bool snapping) {
  if (!CheckTransform(transform)) return Tween();
  Transform* t = transform.Get();
  auto core = std::make_shared<Detail::ValueTweener<float>>(
      [t, get] { return get(*t); }, [t, set](const float& v) { set(*t, v); }, end,
      duration > 0.0f ? duration : 0.0, snapping);
  return ForTransform(transform, core);
}

// The counterpart of FloatTween for whole vectors. Its setter writes x, y and z together, so it
// overwrites what a single-axis tween on the same property wrote earlier in the same pass.
template <class Get, class Set>
Tween VectorTween(const Ref<Transform>& transform, Get get, Set set, const Vector3& end,
                  float duration, bool snapping) {
  if (!CheckTransform(transform)) return Tween();
  Transform* t = transform.Get();
  auto core = std::make_shared<Detail::ValueTweener<Vector3>>(
      [t, get] { return get(*t); }, [t, set](const Vector3& v) { set(*t, v); }, end,
      duration > 0.0f ? duration : 0.0, snapping);
  return ForTransform(transform, core);
}

// The comparison is also false for NaN, so NaN ends as 0 like a negative duration.
double Length(float duration) {
  return duration > 0.0f ? static_cast<double>(duration) : 0.0;
}

}  // namespace

// ---- Defaults ----

Ease Tweens::defaultEase() {
  return TweenManager::Instance().defaultEase;
}

// Unset is replaced so that Register does not hand it on as the default. Tweens already registered
// keep their ease, because Register copies the value.
void Tweens::SetDefaultEase(Ease ease) {
  TweenManager::Instance().defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease;
}

Tween Tweens::Register(std::shared_ptr<TweenCore> core) {
  if (!core) return Tween();
  auto& manager = TweenManager::Instance();
  // Replaces the ease field of a fresh tween, so an ease written there before Register is lost
  // unless customEase is set. Sequences and started tweens keep theirs.
  if (!core->IsSequence() && !core->started && !core->customEase) core->ease = manager.defaultEase;
  // Passes a copy of the pointer, since core is still needed for the handle below.
  manager.Add(core);
  return Tween(std::move(core));
}

// ---- Generic tweens ----

Tween Tweens::To(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                 const Quaternion& end, float duration) {
  return Register(std::make_shared<Detail::RotationTweener>(std::move(getter), std::move(setter),
                                                            end, Length(duration)));
}

// Tweens the alpha alone. The setter reads the colour again at each step, so red, green and blue
// changed elsewhere in the meantime survive. Without a getter the tween starts at alpha 0 and
// writes a default Color with the new alpha; without a setter it runs with no effect.
Tween Tweens::ToAlpha(std::function<Color()> getter, std::function<void(const Color&)> setter,
                      float endAlpha, float duration) {
  auto get = [getter] { return getter ? getter().a : 0.0f; };
  auto set = [getter, setter](const float& alpha) {
    if (!setter) return;
    Color c = getter ? getter() : Color();
    c.a = alpha;
    setter(c);
  };
  return To(std::move(get), std::move(set), endAlpha, duration);
}

// There is no property behind this tween: the getter gives the constant `from`, and each value
// goes to onValue. An empty onValue is allowed and the tween still takes its time.
Tween Tweens::Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
  auto get = [from] { return from; };
  auto set = [onValue = std::move(onValue)](const float& v) {
    if (onValue) onValue(v);
  };
  return To(std::move(get), std::move(set), to, duration);
}

// The delay is the whole wait: the tween behind it goes from 0 to 0 in no time, and its completion
// carries the callback. Even with a delay of 0 the callback does not run inside this call, because
// Register just queues the tween. ignoreTimeScale makes the wait count unscaled time.
Tween Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  auto core = std::make_shared<Detail::ValueTweener<float>>([] { return 0.0f; },
                                                            [](const float&) {}, 0.0f, 0.0);
  core->delay = delay > 0.0f ? delay : 0.0;
  core->ignoreTimeScale = ignoreTimeScale;
  core->onComplete = std::move(callback);
  return Register(std::move(core));
}

Tween Tweens::Punch(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                    const Vector3& punch, float duration, int vibrato, float elasticity) {
  // A factory and not a path: the swings are worked out when the tweener calls it. The values are
  // captured by copy because the tween outlives the arguments.
  auto make = [punch, duration, vibrato, elasticity] {
    return MakePunchPath(punch, duration, vibrato, elasticity);
  };
  return Register(std::make_shared<Detail::OffsetTweener>(
      std::move(getter), std::move(setter), std::move(make), Length(duration), false));
}

Tween Tweens::Shake(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                    float duration, const Vector3& strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  // The random numbers are drawn when this factory is called, not when Shake is, so that moment
  // decides which key points the shake gets.
  auto make = [strength, duration, vibrato, randomness, fadeOut] {
    return MakeShakePath(strength, duration, vibrato, randomness, fadeOut);
  };
  return Register(std::make_shared<Detail::OffsetTweener>(
      std::move(getter), std::move(setter), std::move(make), Length(duration), snapping));
}

// ---- Transforms ----

Tween Tweens::Move(const Ref<Transform>& transform, const Vector3& end, float duration,
                   bool snapping) {
  return VectorTween(
      transform, [](Transform& t) { return t.position(); },
      [](Transform& t, const Vector3& v) { t.SetPosition(v); }, end, duration, snapping);
}

Tween Tweens::MoveX(const Ref<Transform>& transform, float end, float duration, bool snapping) {
  return FloatTween(
      transform, [](Transform& t) { return t.position().x; },
      [](Transform& t, float v) {
        // The position is read afresh at each step, so tweens of different axes can run side by
        // side. If MoveX writes x = 5 and MoveY then runs, MoveY reads that 5 and puts it back
        // unchanged with its own y.
        Vector3 p = t.position();
        p.x = v;
        t.SetPosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::MoveY(const Ref<Transform>& transform, float end, float duration, bool snapping) {
  return FloatTween(
      transform, [](Transform& t) { return t.position().y; },
      [](Transform& t, float v) {
        Vector3 p = t.position();
        p.y = v;
        t.SetPosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::MoveZ(const Ref<Transform>& transform, float end, float duration, bool snapping) {
  return FloatTween(
      transform, [](Transform& t) { return t.position().z; },
      [](Transform& t, float v) {
        Vector3 p = t.position();
        p.z = v;
        t.SetPosition(p);
      },
      end, duration, snapping);
}

// Reads and writes localPosition, so `end` is a local position and not a world one as in Move.
Tween Tweens::LocalMove(const Ref<Transform>& transform, const Vector3& end, float duration,
                        bool snapping) {
  return VectorTween(
      transform, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); }, end, duration, snapping);
}

Tween Tweens::LocalMoveX(const Ref<Transform>& transform, float end, float duration,
                         bool snapping) {
  return FloatTween(
      transform, [](Transform& t) { return t.localPosition().x; },
      [](Transform& t, float v) {
        // Starts from the current local position for the same reason as MoveX, keeping the y and z
        // that others wrote.
        Vector3 p = t.localPosition();
        p.x = v;
        t.SetLocalPosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::LocalMoveY(const Ref<Transform>& transform, float end, float duration,
                         bool snapping) {
  return FloatTween(
      transform, [](Transform& t) { return t.localPosition().y; },
      [](Transform& t, float v) {
        Vector3 p = t.localPosition();
        p.y = v;
        t.SetLocalPosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::LocalMoveZ(const Ref<Transform>& transform, float end, float duration,
                         bool snapping) {
  return FloatTween(
      transform, [](Transform& t) { return t.localPosition().z; },
      [](Transform& t, float v) {
        Vector3 p = t.localPosition();
        p.z = v;
        t.SetLocalPosition(p);
      },
      end, duration, snapping);
}

// The angles go to the tweener unconverted together with the mode, because a quaternion cannot
// hold full turns: 720 degrees about one axis is the same rotation as none, yet FastBeyond360 has
// to turn twice.
Tween Tweens::Rotate(const Ref<Transform>& transform, const Vector3& endEuler, float duration,
                     RotateMode mode) {
  if (!CheckTransform(transform)) return Tween();
  Transform* t = transform.Get();
  return ForTransform(
      transform, std::make_shared<Detail::RotationTweener>(
                     [t] { return t->rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); },
                     endEuler, Length(duration), mode));
}

// Takes no RotateMode, as a quaternion names an end rotation and not a number of turns or an angle
// to add.
Tween Tweens::Rotate(const Ref<Transform>& transform, const Quaternion& end, float duration) {
  if (!CheckTransform(transform)) return Tween();
  Transform* t = transform.Get();
  return ForTransform(
      transform, std::make_shared<Detail::RotationTweener>(
                     [t] { return t->rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); },
                     end, Length(duration)));
}

// As Rotate with Euler angles, but both lambdas use the local rotation. Getter and setter must
// stay in the same space, or the first step would make the object jump.
Tween Tweens::LocalRotate(const Ref<Transform>& transform, const Vector3& endEuler, float duration,
                          RotateMode mode) {
  if (!CheckTransform(transform)) return Tween();
  Transform* t = transform.Get();
  return ForTransform(transform, std::make_shared<Detail::RotationTweener>(
                                     [t] { return t->localRotation(); },
                                     [t](const Quaternion& q) { t->SetLocalRotation(q); }, endEuler,
                                     Length(duration), mode));
}

Tween Tweens::LocalRotate(const Ref<Transform>& transform, const Quaternion& end, float duration) {
  if (!CheckTransform(transform)) return Tween();
  Transform* t = transform.Get();
  return ForTransform(
      transform, std::make_shared<Detail::RotationTweener>(
                     [t] { return t->localRotation(); },
                     [t](const Quaternion& q) { t->SetLocalRotation(q); }, end, Length(duration)));
}

Tween Tweens::Scale(const Ref<Transform>& transform, const Vector3& end, float duration) {
  return VectorTween(
      transform, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const Vector3& v) { t.SetLocalScale(v); }, end, duration, false);
}

// Goes through the vector overload, so it writes the same end value to the three axes and evens
// out a scale that was not uniform at the start.
Tween Tweens::Scale(const Ref<Transform>& transform, float end, float duration) {
  return Scale(transform, Vector3(end, end, end), duration);
}

Tween Tweens::ScaleX(const Ref<Transform>& transform, float end, float duration) {
  return FloatTween(
      transform, [](Transform& t) { return t.localScale().x; },
      [](Transform& t, float v) {
        // Reading the whole scale again lets ScaleX, ScaleY and ScaleZ run together with different
        // ends and durations.
        Vector3 s = t.localScale();
        s.x = v;
        t.SetLocalScale(s);
      },
      end, duration, false);
}

Tween Tweens::ScaleY(const Ref<Transform>& transform, float end, float duration) {
  return FloatTween(
      transform, [](Transform& t) { return t.localScale().y; },
      [](Transform& t, float v) {
        Vector3 s = t.localScale();
        s.y = v;
        t.SetLocalScale(s);
      },
      end, duration, false);
}

Tween Tweens::ScaleZ(const Ref<Transform>& transform, float end, float duration) {
  return FloatTween(
      transform, [](Transform& t) { return t.localScale().z; },
      [](Transform& t, float v) {
        Vector3 s = t.localScale();
        s.z = v;
        t.SetLocalScale(s);
      },
      end, duration, false);
}

namespace {

// Shared by the punches and shakes of transforms. get and set work on a Transform& and are bound
// here to the raw pointer, after the check. `make` is handed on uncalled, so a dead transform
// draws no random numbers.
Tween TransformOffsetTween(const Ref<Transform>& transform, std::function<Vector3(Transform&)> get,
                           std::function<void(Transform&, const Vector3&)> set,
                           std::function<Detail::OffsetTweener::Path()> make, float duration,
                           bool snapping) {
  if (!CheckTransform(transform)) return Tween();
  Transform* t = transform.Get();
  auto core = std::make_shared<Detail::OffsetTweener>([t, get] { return get(*t); },
                                                      [t, set](const Vector3& v) { set(*t, v); },
                                                      std::move(make), Length(duration), snapping);
  return ForTransform(transform, core);
}

Vector3 GetLocalPosition(Transform& t) {
  return t.localPosition();
}
void SetLocalPosition(Transform& t, const Vector3& v) {
  t.SetLocalPosition(v);
}
Vector3 GetLocalScale(Transform& t) {
  return t.localScale();
}
void SetLocalScale(Transform& t, const Vector3& v) {
  t.SetLocalScale(v);
}
Vector3 GetLocalEuler(Transform& t) {
  return t.localEulerAngles();
}
// The tweener handles the angles as a plain vector, and they become a rotation at this write. That
// is why a punch or shake strength for rotations is given as an angle for each axis.
void SetLocalEuler(Transform& t, const Vector3& v) {
  t.SetLocalRotation(Quaternion::Euler(v));
}

}  // namespace

Tween Tweens::PunchPosition(const Ref<Transform>& transform, const Vector3& punch, float duration,
                            int vibrato, float elasticity, bool snapping) {
  return TransformOffsetTween(
      transform, GetLocalPosition, SetLocalPosition,
      [=] { return MakePunchPath(punch, duration, vibrato, elasticity); }, duration, snapping);
}

Tween Tweens::PunchScale(const Ref<Transform>& transform, const Vector3& punch, float duration,
                         int vibrato, float elasticity) {
  return TransformOffsetTween(
      transform, GetLocalScale, SetLocalScale,
      [=] { return MakePunchPath(punch, duration, vibrato, elasticity); }, duration, false);
}

// The punch is in Euler angles. With (0, 30, 0) and elasticity 0 the object turns about y towards
// 30 and back, without passing its start angle on the other side.
Tween Tweens::PunchRotation(const Ref<Transform>& transform, const Vector3& punch, float duration,
                            int vibrato, float elasticity) {
  return TransformOffsetTween(
      transform, GetLocalEuler, SetLocalEuler,
      [=] { return MakePunchPath(punch, duration, vibrato, elasticity); }, duration, false);
}

Tween Tweens::ShakePosition(const Ref<Transform>& transform, float duration,
                            const Vector3& strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
  return TransformOffsetTween(
      transform, GetLocalPosition, SetLocalPosition,
      [=] { return MakeShakePath(strength, duration, vibrato, randomness, fadeOut); }, duration,
      snapping);
}

// Equal strength on the three axes keeps the key points on a sphere: a unit direction times (2, 2,
// 2) is 2 long before the fade. The vector overload stretches that sphere along each axis.
Tween Tweens::ShakePosition(const Ref<Transform>& transform, float duration, float strength,
                            int vibrato, float randomness, bool snapping, bool fadeOut) {
  return ShakePosition(transform, duration, Vector3(strength, strength, strength), vibrato,
                       randomness, snapping, fadeOut);
}

// The strength scales each axis of the random direction, so a zero locks that axis: (0, 0, 15)
// shakes about z alone, by at most 15.
Tween Tweens::ShakeRotation(const Ref<Transform>& transform, float duration,
                            const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
  return TransformOffsetTween(
      transform, GetLocalEuler, SetLocalEuler,
      [=] { return MakeShakePath(strength, duration, vibrato, randomness, fadeOut); }, duration,
      false);
}

// The strength is an offset to the scale, not a factor. From a scale of 1, a strength of 0.2 stays
// between 0.8 and 1.2.
Tween Tweens::ShakeScale(const Ref<Transform>& transform, float duration, const Vector3& strength,
                         int vibrato, float randomness, bool fadeOut) {
  return TransformOffsetTween(
      transform, GetLocalScale, SetLocalScale,
      [=] { return MakeShakePath(strength, duration, vibrato, randomness, fadeOut); }, duration,
      false);
}

// ---- Global controls ----

int Tweens::Kill(const void* target, bool complete) {
  // A null target is turned away before any tween is asked about it.
  if (!target) return 0;
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    // A matching sequence is killed whole and counts once. Otherwise the nested tweens that match
    // are killed inside their sequence and added to the count; `complete` is not passed on to
    // them.
    if (t.MatchesTarget(target)) {
      t.Kill(complete);
      ++count;
    } else {
      count += t.KillNestedWithTarget(target);
    }
  });
  return count;
}

int Tweens::Kill(const Ref<Object>& target, bool complete) {
  return Kill(static_cast<const void*>(target.Get()), complete);
}

// Compares the id of top-level tweens; those inside a sequence are not looked at, unlike in Kill
// by target.
int Tweens::KillById(std::string_view id, bool complete) {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    if (t.id == id) {
      t.Kill(complete);
      ++count;
    }
  });
  return count;
}

int Tweens::KillAll(bool complete) {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    // Killing may run callbacks. A tween they kill is skipped and not counted, and one they create
    // is outside the snapshot and lives on.
    t.Kill(complete);
    ++count;
  });
  return count;
}

int Tweens::Pause(const void* target) {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    // Tweens already paused are left out, so the result tells how many really changed. Nested
    // tweens are not searched; they stop with their sequence.
    if (t.MatchesTarget(target) && t.playing) {
      t.playing = false;
      ++count;
    }
  });
  return count;
}

int Tweens::Pause(const Ref<Object>& target) {
  return Pause(static_cast<const void*>(target.Get()));
}

int Tweens::Play(const void* target) {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    // A finished tween that is still active is not set playing again, and one already playing does
    // not count.
    if (t.MatchesTarget(target) && !t.playing && !t.complete) {
      t.playing = true;
      ++count;
    }
  });
  return count;
}

int Tweens::Play(const Ref<Object>& target) {
  return Play(static_cast<const void*>(target.Get()));
}

int Tweens::Complete(const void* target) {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    if (!t.MatchesTarget(target)) return;
    // Goes through a Tween handle, so the effect is the same as calling Complete on the handle the
    // factory returned. shared_from_this needs the core to be owned by a shared_ptr, which
    // Register's parameter ensures. Each match counts, whatever state it was in.
    Tween(t.shared_from_this()).Complete();
    ++count;
  });
  return count;
}

int Tweens::Complete(const Ref<Object>& target) {
  return Complete(static_cast<const void*>(target.Get()));
}

// Changes the tweens that exist now, queued ones included. No pause state is kept, so a tween
// registered later runs as usual.
int Tweens::PauseAll() {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    if (t.playing) {
      t.playing = false;
      ++count;
    }
  });
  return count;
}

// Does not remember who paused a tween, so it also resumes those stopped one by one through Pause.
int Tweens::PlayAll() {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    if (!t.playing && !t.complete) {
      t.playing = true;
      ++count;
    }
  });
  return count;
}

bool Tweens::IsTweening(const void* target, bool onlyPlaying) {
  bool found = false;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    // A paused tween counts unless onlyPlaying is set. ForEach cannot stop early, so the walk goes
    // on after a match.
    if (t.MatchesTarget(target) && (!onlyPlaying || t.playing)) found = true;
  });
  return found;
}

bool Tweens::IsTweening(const Ref<Object>& target, bool onlyPlaying) {
  return IsTweening(static_cast<const void*>(target.Get()), onlyPlaying);
}

// Paused and queued tweens are included, and a sequence counts as one however many tweens it
// holds. Each call builds a snapshot, which matters if it is polled every frame.
int Tweens::TotalActiveTweens() {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore&) { ++count; });
  return count;
}

int Tweens::TotalPlayingTweens() {
  int count = 0;
  TweenManager::Instance().ForEach([&](TweenCore& t) {
    if (t.playing) ++count;
  });
  return count;
}

// Advances the Manual tweens alone, though it moves queued tweens of the other kinds into the
// running list as well. Calling it from a tween callback is allowed for by the manager's nesting
// count.
void Tweens::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
  TweenManager::Instance().Update(UpdateType::Manual, deltaTime, unscaledDeltaTime);
}

// The frame loop hooks keep running, so passing Normal or Fixed here advances those tweens in
// addition to their regular step.
void Tweens::Update(UpdateType updateType, float deltaTime, float unscaledDeltaTime) {
  TweenManager::Instance().Update(updateType, deltaTime, unscaledDeltaTime);
}

// Also puts the default ease back to OutQuad and restarts the random numbers, so a SetDefaultEase
// has to be repeated afterwards.
void Tweens::Clear() {
  TweenManager::Instance().Clear();
}

}  // namespace QuarnEngine
