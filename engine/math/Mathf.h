// Mathf: the engine's scalar maths (constants, clamping, interpolation, angles, rounding, noise).
// All angles are degrees unless a name says radians; everything is single precision like the
// engine.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

namespace QuarnEngine {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;
  // The smallest positive (denormal) float, as the engine defines it.
  static constexpr float Epsilon = 1.401298E-45f;

  // ---- basic functions -------------------------------------------------------------------
  static float Abs(float f) { return std::fabs(f); }
  // The most negative int has no positive counterpart and comes back unchanged.
  static int32_t Abs(int32_t v) {
    return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
  }
  static float Min(float a, float b) { return a < b ? a : b; }
  static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
  // Mixed float/int arguments compare as floats.
  static float Min(float a, int32_t b) { return Min(a, static_cast<float>(b)); }
  static float Min(int32_t a, float b) { return Min(static_cast<float>(a), b); }
  static float Max(float a, int32_t b) { return Max(a, static_cast<float>(b)); }
  static float Max(int32_t a, float b) { return Max(static_cast<float>(a), b); }
  // Smallest / largest of a list; an empty list gives 0 (the engine's rule).
  static float Min(std::initializer_list<float> values) {
    return Min(std::span<const float>(values.begin(), values.size()));
  }
  static int32_t Min(std::initializer_list<int32_t> values) {
    return Min(std::span<const int32_t>(values.begin(), values.size()));
  }
  static float Max(std::initializer_list<float> values) {
    return Max(std::span<const float>(values.begin(), values.size()));
  }
  static int32_t Max(std::initializer_list<int32_t> values) {
    return Max(std::span<const int32_t>(values.begin(), values.size()));
  }
  static float Min(std::span<const float> values);
  static int32_t Min(std::span<const int32_t> values);
  static float Max(std::span<const float> values);
  static int32_t Max(std::span<const int32_t> values);

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float power) { return std::exp(power); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float p) { return std::log(f) / std::log(p); }
  static float Log10(float f) { return std::log10(f); }
  static float Sin(float radians) { return std::sin(radians); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Tan(float radians) { return std::tan(radians); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Rounds to the nearest integer; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static float Round(float f);
  // The *ToInt forms give the most negative int for NaN and values outside the int range.
  static int32_t FloorToInt(float f) { return ToInt32(std::floor(f)); }
  static int32_t CeilToInt(float f) { return ToInt32(std::ceil(f)); }
  // Half to even, like Round: 0.5 -> 0, 1.5 -> 2, -0.5 -> 0, -1.5 -> -2.
  static int32_t RoundToInt(float f) { return ToInt32(Round(f)); }
  // 1 for zero and positive values, -1 for negative ones.
  static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  // ---- clamping and interpolation ------------------------------------------------------------
  static float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static int32_t Clamp(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Lerp along the shorter way round the circle.
  static float LerpAngle(float a, float b, float t);
  // Where value lies between a and b, clamped to [0, 1]; a == b gives 0.
  static float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Shortest signed difference from current to target, in (-180, 180].
  static float DeltaAngle(float current, float target);
  // Wraps t into [0, length).
  static float Repeat(float t, float length) {
    return Clamp(t - Floor(t / length) * length, 0.0f, length);
  }
  // Goes 0 -> length -> 0 as t grows.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }
  // Hermite ease between from and to with t clamped to [0, 1].
  static float SmoothStep(float from, float to, float t);

  // Critically damped spring towards target. currentVelocity is read and updated by the call;
  // keep it per animated value. A non-positive deltaTime leaves the value where it is.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  // Same, with the frame's delta time (see SetFrameDeltaTimeSource).
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed = Infinity) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, FrameDeltaTime());
  }
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime, float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime, float maxSpeed = Infinity) {
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, maxSpeed,
                           FrameDeltaTime());
  }

  // The frame delta the short SmoothDamp forms use. The frame loop (engine/core, above this
  // module) installs its Time::deltaTime reader here; without one the delta is 0 (no movement).
  using DeltaTimeSource = float (*)();
  static void SetFrameDeltaTimeSource(DeltaTimeSource source);
  static float FrameDeltaTime();

  // True when a and b differ by less than a millionth of the larger one (or 8 * Epsilon).
  static bool Approximately(float a, float b) {
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }

  // ---- powers of two
  // ----------------------------------------------------------------------------- True for 1, 2, 4,
  // ...; zero and negative values are not powers of two.
  static bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
  // Smallest power of two >= value (0 for values <= 0).
  static int32_t NextPowerOfTwo(int32_t value);
  // Nearest power of two; a value halfway between two goes to the larger.
  static int32_t ClosestPowerOfTwo(int32_t value);

  // ---- colour space
  // -------------------------------------------------------------------------------- sRGB transfer
  // curve.
  static float GammaToLinearSpace(float value);
  static float LinearToGammaSpace(float value);

  // Deterministic 2D gradient noise, in [0, 1]. Integer lattice points give 0.5 exactly.
  static float PerlinNoise(float x, float y);

 private:
  // Truncating conversion that is defined for every input (the runtime's phone behaviour).
  static int32_t ToInt32(double value) {
    if (!(value >= -2147483648.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
  }
};

}  // namespace QuarnEngine
