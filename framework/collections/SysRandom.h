// SysRandom: one standard-library generator for the whole process, made on first use with a
// non-repeatable seed; the plain growable array and the grid kit draw from it.
#pragma once

#include <cstdint>

namespace TansyFrameWork {

// Threads: main thread only; the generator is not locked.
struct SysRandom {
  // An integer in [0, max); 0 for max 0; a negative max is an out-of-range error ("maxValue").
  static int32_t Range(int32_t max);
  // An integer in [min, max); min for min == max; max < min is an out-of-range error
  // ("minValue").
  static int32_t Range(int32_t min, int32_t max);
  // min + (max - min) * u, with u the generator's double in [0, 1) narrowed to single
  // precision and the sum formed in single precision.
  static float NextFloat(float min, float max);
  // min + (max - min) * u in double precision.
  static double NextDouble(double min, double max);
  // u, a double in [0, 1).
  static double Range01();
};

}  // namespace TansyFrameWork
