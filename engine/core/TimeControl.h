// TimeControl: the clock state behind Time and the frame loop's operations on it (engine use).
#pragma once

#include <cstdint>

namespace QuarnEngine {

struct TimeState {
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double fixedUnscaledTime = 0.0;
  double realtime = 0.0;
  double frameStartTime = 0.0;
  double levelLoadTime = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float smoothDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int32_t frameCount = 0;
  bool inFixedTimeStep = false;
};

class TimeControl {
 public:
  static TimeState& State();
  // Advances the clocks for a new frame of `unscaledDelta` seconds.
  static void BeginFrame(float unscaledDelta);
  // Advances fixed time by one step when it lags scaled time; false when caught up.
  static bool NextFixedStep();
  static void SetInFixedStep(bool value);
  static void MarkLevelLoaded();
};

}  // namespace QuarnEngine
