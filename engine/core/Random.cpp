// Random: xorshift128 generator and the shapes drawn from it.
#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace QuarnEngine {

namespace {

// Turns one shared stream of 32-bit words into floats, integers, points, rotations and colours.
// Draws reach that stream through Next, which advances the state held in Global, while InitState
// and SetState overwrite it. How many words a method draws, and in what order, is therefore part
// of the replayable sequence: adding, dropping or reordering a draw changes the results that
// follow for the same seed.
constexpr float kTwoPi = 6.28318530717958647692f;

Random::State Seeded(std::uint32_t seed) {
  // Each word from the previous one with the classic LCG-style initialisation multiplier.
  Random::State s;
  s.s0 = seed;
  // The + 1 keeps the state from being all zero: seed 0 gives s1 = 1.
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

Random::State& Global() {
  // Seeded from the clock at start-up; InitState makes it deterministic.
  static Random::State state = Seeded(static_cast<std::uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return state;
}

std::uint32_t Next() {
  Random::State& s = Global();
  // The oldest word is mixed into t and leaves the state, the other three move down, and the new
  // word becomes s3. From (1, 0, 0, 0), t is 2049 and the result is 2049 ^ 8 = 2057.
  std::uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

// 23 random bits over 2^23 - 1, so both 0 and 1 are reachable.
float NextValue() {
  return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

void Random::InitState(int seed) {
  Global() = Seeded(static_cast<std::uint32_t>(seed));
}
Random::State Random::state() {
  return Global();
}

void Random::SetState(const State& state) {
  // An all-zero xorshift state would yield zeros for ever.
  if (state.s0 == 0 && state.s1 == 0 && state.s2 == 0 && state.s3 == 0) {
    Global() = Seeded(0);
    return;
  }
  Global() = state;
}

float Random::value() {
  return NextValue();
}

int Random::Range(int min, int maxExclusive) {
  if (min >= maxExclusive) return min;
  // The subtraction is done in 64 bits because the full int range would overflow int, while its
  // span still fits 32 bits unsigned. For Range(-2, 3) the span is 5, so a word of 13 gives -2 + 3
  // = 1.
  const std::uint32_t span =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + Next() % span);
}

float Random::Range(float min, float maxInclusive) {
  return Lerp(min, maxInclusive, NextValue());
}

Vector2 Random::insideUnitCircle() {
  const float angle = NextValue() * kTwoPi;
  // Area grows with the square of the radius, so the root keeps points from crowding the centre: a
  // draw of 0.25 gives radius 0.5.
  const float radius = std::sqrt(NextValue());
  return Vector2(std::cos(angle) * radius, std::sin(angle) * radius);
}

Vector3 Random::onUnitSphere() {
  const float z = Lerp(-1.0f, 1.0f, NextValue());
  const float angle = NextValue() * kTwoPi;
  // Bands of equal height on a sphere have equal area, so z can be drawn evenly. The max stops
  // rounding from passing a negative number to sqrt.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vector3(std::cos(angle) * r, std::sin(angle) * r, z);
}

Vector3 Random::insideUnitSphere() {
  const Vector3 direction = onUnitSphere();
  // Volume grows with the cube of the radius: a draw of 0.125 gives 0.5.
  const float radius = std::cbrt(NextValue());
  return Vector3(direction.x * radius, direction.y * radius, direction.z * radius);
}

Quaternion Random::rotation() {
  for (;;) {
    const float x = Lerp(-1.0f, 1.0f, NextValue());
    const float y = Lerp(-1.0f, 1.0f, NextValue());
    const float z = Lerp(-1.0f, 1.0f, NextValue());
    const float w = Lerp(-1.0f, 1.0f, NextValue());
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // Near-zero lengths are redrawn to avoid dividing by them, and each retry uses four more
    // words.
    if (length > 1e-4f) return Quaternion(x / length, y / length, z / length, w / length);
  }
}

Quaternion Random::rotationUniform() {
  // Three uniforms mapped to the unit 3-sphere (uniform over rotations).
  const float u1 = NextValue();
  const float u2 = NextValue() * kTwoPi;
  const float u3 = NextValue() * kTwoPi;
  // The squares of a and b sum to 1, so the quaternion has unit length.
  const float a = std::sqrt(std::max(0.0f, 1.0f - u1));
  const float b = std::sqrt(u1);
  return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3));
}

Color Random::ColorHSV() {
  return ColorHSV(0, 1, 0, 1, 0, 1, 1, 1);
}
Color Random::ColorHSV(float hueMin, float hueMax) {
  return ColorHSV(hueMin, hueMax, 0, 1, 0, 1, 1, 1);
}
Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax) {
  return ColorHSV(hueMin, hueMax, saturationMin, saturationMax, 0, 1, 1, 1);
}
Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                       float valueMin, float valueMax) {
  return ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, 1, 1);
}
Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                       float valueMin, float valueMax, float alphaMin, float alphaMax) {
  // The clamp acts on the drawn value: with 0.5 to 1.5, a draw of 0.75 gives 1.25, which becomes
  // 1. Equal bounds still use up a word, so every overload draws four.
  auto pick = [](float lo, float hi) { return std::clamp(Lerp(lo, hi, NextValue()), 0.0f, 1.0f); };
  const float h = pick(hueMin, hueMax);
  const float s = pick(saturationMin, saturationMax);
  const float v = pick(valueMin, valueMax);
  Color c = Color::HSVToRGB(h, s, v, true);
  c.a = pick(alphaMin, alphaMax);
  return c;
}

}  // namespace QuarnEngine
