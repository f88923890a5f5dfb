// AnimationCurve: keyframes (time, value, in- and out-tangent) joined by cubic Hermite segments,
// with wrap modes before the first and after the last key; and the WrapMode enumeration.
#pragma once

#include <initializer_list>
#include <vector>

namespace QuarnEngine {

// How time outside a clip or curve is mapped back into it. Once and Clamp are the same.
enum class WrapMode {
  Default = 0,  // the owner's setting (clamps for a curve)
  Once = 1,     // plays once, then stops (a curve clamps)
  Clamp = 1,
  Loop = 2,          // the time repeats with the length
  PingPong = 4,      // the time runs forward and back
  ClampForever = 8,  // holds the last value
};

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per second) arriving at and leaving the key; an infinite tangent makes the
  // segment a step (the earlier key's value holds until the next key).
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

// A value type: copies are independent. Keys are kept sorted by time; no two keys share a time.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Value at `time`. No keys: 0; one key: its value everywhere.
  float Evaluate(float time) const;

  // Adds a key with tangents 0 (the first form) and returns its index, or -1 when a key with
  // that time already exists.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  // Replaces key `index` (re-sorting); returns its new index, or -1 when `index` is out of range
  // or another key already has that time (the curve is then unchanged).
  int MoveKey(int index, const Keyframe& key);
  // Out-of-range indices are ignored.
  void RemoveKey(int index);

  const std::vector<Keyframe>& keys() const noexcept { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  int length() const noexcept { return static_cast<int>(keys_.size()); }

  WrapMode preWrapMode() const noexcept { return preWrapMode_; }
  void SetPreWrapMode(WrapMode mode) noexcept { preWrapMode_ = mode; }
  WrapMode postWrapMode() const noexcept { return postWrapMode_; }
  void SetPostWrapMode(WrapMode mode) noexcept { postWrapMode_ = mode; }

  // A straight line between (timeStart, valueStart) and (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat tangents at both ends (3t^2 - 2t^3 over the unit square).
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

 private:
  void Sort();
  float WrapTime(float time) const;

  std::vector<Keyframe> keys_;
  WrapMode preWrapMode_ = WrapMode::ClampForever;
  WrapMode postWrapMode_ = WrapMode::ClampForever;
};

}  // namespace QuarnEngine
