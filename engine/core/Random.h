// Random: the engine's global pseudo-random generator (xorshift128), seedable and with a
// copyable state for save/restore.
#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

// One global sequence, deterministic per seed. Main thread only (not locked).
class Random {
 public:
  // The full generator state; restoring it replays the same sequence.
  struct State {
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    bool operator==(const State&) const = default;
  };

  // Restarts the sequence from `seed`.
  static void InitState(int seed);
  static State state();
  static void SetState(const State& state);

  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform integer in [min, maxExclusive); min >= maxExclusive returns min.
  static int Range(int min, int maxExclusive);
  // Uniform in [min, maxInclusive] (the ends may be given in either order).
  static float Range(float min, float maxInclusive);

  // A point inside (or on) the circle / sphere of radius 1, uniformly distributed.
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  // A point on the sphere of radius 1, uniformly distributed.
  static Vector3 onUnitSphere();
  // A random rotation (normalised random components; not uniform over rotations).
  static Quaternion rotation();
  // A rotation uniformly distributed over all rotations.
  static Quaternion rotationUniform();

  // A colour from hue, saturation, value and alpha drawn uniformly from the given ranges
  // (defaults: hue, saturation and value 0..1, alpha 1). Ranges are clamped to 0..1.
  static Color ColorHSV();
  static Color ColorHSV(float hueMin, float hueMax);
  static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax);
  static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                        float valueMin, float valueMax);
  static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax,
                        float valueMin, float valueMax, float alphaMin, float alphaMax);
};

}  // namespace QuarnEngine
