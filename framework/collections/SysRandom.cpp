// SysRandom: the process-wide standard-library generator.
#include "framework/collections/SysRandom.h"

#include <random>

#include "engine/system/Exceptions.h"

namespace TansyFrameWork {

namespace {

std::mt19937_64& Generator() {
  // The lambda runs once, on the first call; seed_seq mixes the four device values into the
  // engine's much larger state. Later calls return the same engine, so each draw advances the
  // sequence for every caller.
  static std::mt19937_64 generator{[] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }()};
  return generator;
}

}  // namespace

int32_t SysRandom::Range(int32_t max) {
  if (max < 0)
    throw System::ArgumentOutOfRangeException("maxValue",
                                              "'maxValue' must be greater than or equal to zero.");
  // Leaves before max - 1 could become -1, an invalid upper bound for the distribution; max 1 also
  // draws nothing.
  if (max <= 1) return 0;
  return std::uniform_int_distribution<int32_t>(0, max - 1)(Generator());
}

int32_t SysRandom::Range(int32_t min, int32_t max) {
  if (min > max)
    throw System::ArgumentOutOfRangeException("minValue",
                                              "'minValue' cannot be greater than maxValue.");
  if (min == max) return min;
  // Widened because the span can exceed int32_t: from -2147483648 to 2147483647 it is 4294967295.
  auto span = static_cast<int64_t>(max) - min;
  auto offset = std::uniform_int_distribution<int64_t>(0, span - 1)(Generator());
  return static_cast<int32_t>(min + offset);
}

// 53 random bits scaled to [0, 1): every value is exact and 1 is never reached.
double SysRandom::Range01() {
  return static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
}

// The bounds are not ordered or checked: min 5, max 3 and u 0.5 give 4.
float SysRandom::NextFloat(float min, float max) {
  auto u = static_cast<float>(Range01());
  return min + (max - min) * u;
}

double SysRandom::NextDouble(double min, double max) {
  return min + (max - min) * Range01();
}

}  // namespace TansyFrameWork
