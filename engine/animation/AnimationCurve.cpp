// AnimationCurve evaluation (Hermite segments, wrap modes) and key editing.
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace QuarnEngine {

namespace {

// Evaluates a curve through sorted keyframes and edits its keys. Evaluate first maps the time into
// the key range with WrapTime, which uses Repeat and PingPong for the looping modes, then finds
// the two surrounding keys and blends them with a cubic Hermite polynomial. The binary searches in
// Evaluate and AddKey need keys_ sorted with no shared times, so whole key sets pass through Sort
// and single keys are inserted in place.
float Repeat(float t, float length) {
  return t - std::floor(t / length) * length;
}

float PingPong(float t, float length) {
  // The folded time rises to `length` and falls back over a period of twice that: with length 2, t
  // = 2.5 gives 2 - |2.5 - 2| = 1.5.
  const float r = Repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) {
  Sort();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  Sort();
}

void AnimationCurve::Sort() {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // Keys sharing a time: the first one stays.
  keys_.erase(std::unique(keys_.begin(), keys_.end(),
                          [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
              keys_.end());
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  Sort();
}

float AnimationCurve::WrapTime(float time) const {
  const float first = keys_.front().time;
  const float last = keys_.back().time;
  const float span = last - first;
  // With a single distinct time there is no range to wrap into, and Repeat would divide by zero.
  if (!(span > 0.0f)) return first;
  if (time < first) {
    switch (preWrapMode_) {
      case WrapMode::Loop:
        // The floor in Repeat makes negative offsets wrap upwards: with keys from 0 to 2, time
        // -0.5 becomes 1.5.
        return first + Repeat(time - first, span);
      case WrapMode::PingPong:
        return first + PingPong(time - first, span);
      default:
        return first;
    }
  }
  if (time > last) {
    switch (postWrapMode_) {
      case WrapMode::Loop:
        // Measured from the first key, not the last, to keep the phase: with keys from 1 to 3,
        // time 3.5 becomes 1 + 0.5 = 1.5. Time exactly at the last key isn't wrapped and yields
        // that key's value.
        return first + Repeat(time - first, span);
      case WrapMode::PingPong:
        return first + PingPong(time - first, span);
      default:
        return last;
    }
  }
  return time;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  const float t = WrapTime(time);
  // These two returns leave t strictly between the end keys, so the search below finds a key that
  // has another before it.
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float value, const Keyframe& key) { return value < key.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  const float dt = k1.time - k0.time;
  // Must come before the blend, where an infinite tangent would give infinity or NaN instead of a
  // step.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per second while s runs 0..1, hence the factor dt. For keys (0, 0) and (2,
  // 4) with slope 2, t = 1 gives s = 0.5 and 0 + 0.5 + 2 - 0.5 = 2, on the straight line.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(float time, float value) {
  return AddKey(Keyframe(time, value));
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float value) { return k.time < value; });
  if (at != keys_.end() && at->time == key.time) return -1;
  at = keys_.insert(at, key);
  return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  // Checked before erasing so that a refused move leaves the curve unchanged. The moved key itself
  // is skipped, which allows changing only its value or tangents.
  for (int i = 0; i < length(); ++i) {
    if (i != index && keys_[i].time == key.time) return -1;
  }
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  // Both inner tangents equal the line's slope, which reduces the cubic to a straight line. Equal
  // times were handled above, as they would divide by zero here.
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve(
      {Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  return AnimationCurve(
      {Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  // Equal values give slope 0, so the line is flat; equal times leave one key, which holds the
  // value everywhere.
  return Linear(timeStart, value, timeEnd, value);
}

}  // namespace QuarnEngine
