// Mathf: the out-of-line scalar functions (rounding, angles, springs, powers of two, noise).
#include "engine/math/Mathf.h"

#include <atomic>

namespace QuarnEngine {

namespace {

// Holds the scalar functions that need more than an inline line or two. The angle functions reduce
// a difference to the shorter way round and then work as their linear counterparts do. The only
// state that changes between calls is the delta time source kept here: SetFrameDeltaTimeSource
// stores it, FrameDeltaTime calls it, and the short SmoothDamp forms depend on it. A spring's
// velocity lives with the caller, and PerlinNoise reads a fixed table built on first use.
std::atomic<Mathf::DeltaTimeSource>& DeltaSource() {
  static std::atomic<Mathf::DeltaTimeSource> source{nullptr};
  return source;
}

// Ken Perlin's reference permutation, repeated so lookups never wrap.
const uint8_t* Permutation() {
  static const uint8_t kBase[256] = {
      151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
      30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
      197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
      20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
      83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
      54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
      135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
      123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
      182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
      155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
      112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
      51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
      115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
      141, 128, 195, 78,  66,  215, 61,  156, 180};
  static const auto table = [] {
    struct Table {
      // PerlinNoise reads at most index 255 + 255 + 1 = 511, so 512 entries are just enough.
      uint8_t p[512];
    } t{};
    for (int i = 0; i < 512; ++i) t.p[i] = kBase[i & 255];
    return t;
  }();
  return table.p;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope and curvature at both ends, so neighbouring
// noise cells join without a visible seam.
float Fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Gradient(int hash, float x, float y) {
  // Eight directions: the four axes and the four diagonals.
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

// Lattice cell index in [0, 255] for any finite coordinate, without overflowing an int.
int LatticeIndex(double floored) {
  // Subtracting whole multiples of 256 also brings negatives into range: -1 becomes -1 + 256 =
  // 255.
  double wrapped = floored - 256.0 * std::floor(floored / 256.0);
  return static_cast<int>(wrapped) & 255;
}

}  // namespace

float Mathf::Min(std::span<const float> values) {
  if (values.empty()) return 0.0f;
  // Starting from the first element means a NaN there is returned, while a later NaN fails the
  // comparison and is skipped.
  float m = values[0];
  for (float v : values)
    if (v < m) m = v;
  return m;
}

int32_t Mathf::Min(std::span<const int32_t> values) {
  if (values.empty()) return 0;
  int32_t m = values[0];
  for (int32_t v : values)
    if (v < m) m = v;
  return m;
}

float Mathf::Max(std::span<const float> values) {
  if (values.empty()) return 0.0f;
  float m = values[0];
  for (float v : values)
    if (v > m) m = v;
  return m;
}

int32_t Mathf::Max(std::span<const int32_t> values) {
  if (values.empty()) return 0;
  int32_t m = values[0];
  for (int32_t v : values)
    if (v > m) m = v;
  return m;
}

float Mathf::Round(float f) {
  if (!std::isfinite(f)) return f;
  // In double the fractional part of any float is exact, so the tie test is exact too.
  double d = f;
  double floored = std::floor(d);
  double fraction = d - floored;
  // A tie moves up only from an odd floor: 3.5 has floor 3 and gives 4, while -1.5 has floor -2
  // and stays there. Testing against 0 matters because fmod of a negative odd floor is -1, not 1.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floored, 2.0) != 0.0)) floored += 1.0;
  return static_cast<float>(floored);
}

float Mathf::LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  // The result is not wrapped: from 350 to 10 the delta is 20, so t = 0.5 gives 360.
  return a + delta * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float deltaAngle = DeltaAngle(current, target);
  // Within reach, the target comes back exactly as passed, so 350 towards 10 with a step of 30
  // gives 10.
  if (-maxDelta < deltaAngle && deltaAngle < maxDelta) return target;
  // Re-expresses the target next to current so the linear move takes the short way: 350 towards 10
  // aims at 370, and a step of 5 gives 355.
  target = current + deltaAngle;
  return MoveTowards(current, target, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive,
  // so opposite angles turn in the positive direction.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ has zero slope at both ends; t = 0.25 becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;  // no time passed: nothing moves, velocity kept
  // The lower bound keeps the division below away from zero.
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x. It stays between 0 and 1 for positive x, so a long frame damps harder
  // instead of blowing up.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  // target is moved by the speed limit below, but the arrival test needs the one the caller gave.
  float originalTo = target;

  // Limit the speed by limiting how far the target may be.
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;

  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;

  // Never overshoot: arriving stops the spring.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    // Both sides of the test are true when a rising value has passed its target, and both are
    // false when a falling value has reached or passed it.
    output = originalTo;
    currentVelocity = 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
  // Moves the target to within half a turn of current, so 350 towards 10 springs to 370; the
  // result can therefore leave the 0 to 360 range.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

void Mathf::SetFrameDeltaTimeSource(DeltaTimeSource source) {
  DeltaSource().store(source);
}

float Mathf::FrameDeltaTime() {
  // One load into a local keeps the null test and the call on the same pointer, even if another
  // thread replaces the source in between.
  DeltaTimeSource source = DeltaSource().load();
  return source ? source() : 0.0f;
}

int32_t Mathf::NextPowerOfTwo(int32_t value) {
  if (value <= 0) return 0;
  if (value > (1 << 30)) return static_cast<int32_t>(0x80000000u);  // 2^31 wraps, like the engine
  // Subtracting 1 first lets exact powers map to themselves. The shifts then fill every bit below
  // the highest: 5 becomes 4, then 7, and returns 8, while 8 becomes 7 and returns 8.
  uint32_t v = static_cast<uint32_t>(value) - 1u;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int32_t>(v + 1u);
}

int32_t Mathf::ClosestPowerOfTwo(int32_t value) {
  if (value <= 0) return 0;
  // Must come before the call below, since NextPowerOfTwo returns a negative number above 2^30.
  if (value >= (1 << 30)) return 1 << 30;  // the largest power of two an int holds
  int32_t next = NextPowerOfTwo(value);
  int32_t previous = next >> 1;
  // 5 is 1 from 4 and 3 from 8, so it gives 4; 6 is 2 from both, so the strict comparison picks 8.
  return (value - previous < next - value) ? previous : next;
}

float Mathf::GammaToLinearSpace(float value) {
  // Negative input also takes this straight part, so pow never sees a negative base and returns
  // NaN. Values above 1 follow the power curve unclamped.
  if (value <= 0.04045f) return value / 12.92f;
  return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Mathf::LinearToGammaSpace(float value) {
  if (value <= 0.0031308f) return value * 12.92f;
  return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

float Mathf::PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const uint8_t* p = Permutation();
  // Splitting into cell and offset is done in double, so the wrapped cell index and the fraction
  // come from the same floor.
  double fx = std::floor(static_cast<double>(x));
  double fy = std::floor(static_cast<double>(y));
  int xi = LatticeIndex(fx);
  int yi = LatticeIndex(fy);
  float xf = static_cast<float>(static_cast<double>(x) - fx);
  float yf = static_cast<float>(static_cast<double>(y) - fy);
  float u = Fade(xf);
  float v = Fade(yf);

  // Hashes of the four cell corners: the first letter is the x side and the second the y side,
  // with b meaning one cell further.
  int aa = p[p[xi] + yi];
  int ab = p[p[xi] + yi + 1];
  int ba = p[p[xi + 1] + yi];
  int bb = p[p[xi + 1] + yi + 1];

  // Each corner's gradient is applied to the offset from that corner, hence the - 1.0f on the far
  // sides. On a lattice point the near offset and both weights are 0, so n is 0 and the result
  // 0.5.
  float x1 = LerpUnclamped(Gradient(aa, xf, yf), Gradient(ba, xf - 1.0f, yf), u);
  float x2 = LerpUnclamped(Gradient(ab, xf, yf - 1.0f), Gradient(bb, xf - 1.0f, yf - 1.0f), u);
  float n = LerpUnclamped(x1, x2, v);  // about -1..1
  return Clamp01((n + 1.0f) * 0.5f);
}

}  // namespace QuarnEngine
