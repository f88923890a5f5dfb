// Gradient evaluation and key editing.
#include "engine/animation/Gradient.h"

#include <algorithm>

namespace QuarnEngine {

namespace {

// Index of the first key with time >= t (size when none), keys sorted.
template <class Key>
size_t FirstAtOrAfter(const std::vector<Key>& keys, float t) {
  // The strict comparison stops at the first of several keys sharing a time: for times 0, 0.5,
  // 0.5, 1 and t 0.5 the result is 1.
  size_t i = 0;
  while (i < keys.size() && keys[i].time < t) ++i;
  return i;
}

template <class Key, class Value, class Lerp>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode,
                   Value (*get)(const Key&), Lerp lerp) {
  if (keys.empty()) return Value{};
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  // The returns above leave t strictly between the first and last key times, so `next` is at least
  // 1 and within the list, and `next - 1` is valid.
  const size_t next = FirstAtOrAfter(keys, t);
  // Fixed takes the key that ends the interval: with keys at 0, 0.4 and 1, t 0.2 gives the key at
  // 0.4.
  if (mode == GradientMode::Fixed || keys[next].time == t) return get(keys[next]);
  const Key& a = keys[next - 1];
  const Key& b = keys[next];
  const float span = b.time - a.time;
  // Keys at 0.2 and 0.6 with t 0.3 give u = 0.1 / 0.4 = 0.25.
  const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
  return lerp(get(a), get(b), u);
}

Color ColorOf(const GradientColorKey& k) {
  return k.color;
}
float AlphaOf(const GradientAlphaKey& k) {
  return k.alpha;
}

}  // namespace

Gradient::Gradient()
    : colorKeys_{GradientColorKey(Color::white(), 0.0f), GradientColorKey(Color::white(), 1.0f)},
      alphaKeys_{GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(1.0f, 1.0f)} {}

Color Gradient::Evaluate(float time) const {
  const float t = std::clamp(time, 0.0f, 1.0f);
  Color c = EvaluateKeys(
      colorKeys_, t, mode_, &ColorOf,
      [](const Color& a, const Color& b, float u) { return Color::LerpUnclamped(a, b, u); });
  // Replaces the alpha that came with the colour keys, so only the alpha keys decide it.
  c.a = EvaluateKeys(alphaKeys_, t, mode_, &AlphaOf,
                     [](float a, float b, float u) { return a + (b - a) * u; });
  return c;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
  SetColorKeys(std::move(colorKeys));
  SetAlphaKeys(std::move(alphaKeys));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> keys) {
  if (keys.empty()) return;
  // Stability keeps keys of equal time in the caller's order, which makes hard edges possible:
  // with red then blue at 0.5, blending runs up to red and continues from blue.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(keys);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> keys) {
  if (keys.empty()) return;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  alphaKeys_ = std::move(keys);
}

}  // namespace QuarnEngine
