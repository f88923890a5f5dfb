// Time: the frame loop's clocks (scaled and unscaled time and delta, fixed step, frame count).
#pragma once

#include <cstdint>

namespace QuarnEngine {

// Read from the main thread. The frame loop (Engine::Step) advances the clocks; tests step them
// with a fixed delta, so realtimeSinceStartup also advances by the stepped delta.
// Inside the fixed-step loop deltaTime() answers fixedDeltaTime() and time() answers fixedTime().
class Time {
 public:
  // Scaled, clamped to maximumDeltaTime before scaling.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static float fixedDeltaTime();
  // Values <= 0 are refused with an error log (the step would never end).
  static void SetFixedDeltaTime(float value);
  static float fixedUnscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float fixedTime();
  static float fixedUnscaledTime();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  // Scaled time when the current frame began (same as time() outside the fixed loop).
  static float timeSinceLevelLoad();
  static int32_t frameCount();
  static float timeScale();
  // Negative values are refused with an error log; 0 stands scaled time still.
  static void SetTimeScale(float value);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float value);
  static bool inFixedTimeStep();

  // ---- Engine use ----
  // Back to the start-up values (fixed delta 0.02, time scale 1, maximum delta 1/3 s).
  static void ResetClocks();
};

}  // namespace QuarnEngine
