// The frame loop's clocks. The state lives here; Engine advances it through TimeControl.
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/TimeControl.h"

namespace QuarnEngine {

// Keeps the single clock state and derives the public times from it. BeginFrame moves scaled and
// unscaled time on by one frame, then repeated NextFixedStep calls let fixed time catch up in
// equal steps. The Time getters read the same state, and several switch to the fixed values while
// inFixedTimeStep is set.
TimeState& TimeControl::State() {
  static TimeState state;
  return state;
}

void TimeControl::BeginFrame(float unscaledDelta) {
  auto& s = State();
  if (!(unscaledDelta >= 0.0f)) unscaledDelta = 0.0f;  // also NaN
  s.frameStartTime = s.time;
  s.unscaledDeltaTime = unscaledDelta;
  // Only the scaled clock is clamped. With a maximum of 1/3 s and a time scale of 2, a 1 s hitch
  // adds about 0.67 s to time but the full 1 s to unscaledTime and realtime.
  const float clamped = std::min(unscaledDelta, s.maximumDeltaTime);
  s.deltaTime = clamped * s.timeScale;
  s.time += s.deltaTime;
  s.unscaledTime += unscaledDelta;
  s.realtime += unscaledDelta;
  // The first frame seeds the average, so this must run before frameCount goes up. Later frames
  // blend 80% old with 20% new: 0.02 followed by 0.04 gives 0.024.
  s.smoothDeltaTime =
      s.frameCount == 0 ? s.deltaTime : s.smoothDeltaTime * 0.8f + s.deltaTime * 0.2f;
  ++s.frameCount;
}

// With a step of 0.02 and time at 0.05, two calls return true and the third false; the remaining
// 0.01 carries over to later frames.
bool TimeControl::NextFixedStep() {
  auto& s = State();
  // A small tolerance so that frames of exactly the fixed delta give one step each.
  if (s.fixedTime + s.fixedDeltaTime > s.time + 1e-6) return false;
  s.fixedTime += s.fixedDeltaTime;
  // At time scale 0.5 a 0.02 step covers 0.04 unscaled seconds. Scale 0 uses the plain step to
  // avoid dividing by zero.
  s.fixedUnscaledTime += s.timeScale > 0.0f ? s.fixedDeltaTime / s.timeScale : s.fixedDeltaTime;
  return true;
}

void TimeControl::SetInFixedStep(bool value) {
  State().inFixedTimeStep = value;
}

void TimeControl::MarkLevelLoaded() {
  State().levelLoadTime = State().time;
}

float Time::deltaTime() {
  const auto& s = TimeControl::State();
  return s.inFixedTimeStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() {
  const auto& s = TimeControl::State();
  return s.inFixedTimeStep ? fixedUnscaledDeltaTime() : s.unscaledDeltaTime;
}
float Time::smoothDeltaTime() {
  return TimeControl::State().smoothDeltaTime;
}
float Time::fixedDeltaTime() {
  return TimeControl::State().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float value) {
  // Written as a negation so that NaN is refused as well.
  if (!(value > 0.0f)) {
    Debug::LogError(
        "Time.fixedDeltaTime must be positive; keep the current value or pass a step such as "
        "0.02.");
    return;
  }
  TimeControl::State().fixedDeltaTime = value;
}
float Time::fixedUnscaledDeltaTime() {
  const auto& s = TimeControl::State();
  return s.timeScale > 0.0f ? s.fixedDeltaTime / s.timeScale : s.fixedDeltaTime;
}
float Time::time() {
  const auto& s = TimeControl::State();
  // The clocks add up in double and are narrowed only on return, so rounding to float does not
  // accumulate.
  return static_cast<float>(s.inFixedTimeStep ? s.fixedTime : s.time);
}
double Time::timeAsDouble() {
  const auto& s = TimeControl::State();
  return s.inFixedTimeStep ? s.fixedTime : s.time;
}
float Time::unscaledTime() {
  const auto& s = TimeControl::State();
  return static_cast<float>(s.inFixedTimeStep ? s.fixedUnscaledTime : s.unscaledTime);
}
float Time::fixedTime() {
  return static_cast<float>(TimeControl::State().fixedTime);
}
float Time::fixedUnscaledTime() {
  return static_cast<float>(TimeControl::State().fixedUnscaledTime);
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(TimeControl::State().realtime);
}
double Time::realtimeSinceStartupAsDouble() {
  return TimeControl::State().realtime;
}
float Time::timeSinceLevelLoad() {
  const auto& s = TimeControl::State();
  return static_cast<float>(s.time - s.levelLoadTime);
}
int32_t Time::frameCount() {
  return TimeControl::State().frameCount;
}
float Time::timeScale() {
  return TimeControl::State().timeScale;
}
void Time::SetTimeScale(float value) {
  if (!(value >= 0.0f)) {
    Debug::LogError(
        "Time.timeScale is out of range. The value must be 0 or more; use 0 to stop scaled time.");
    return;
  }
  TimeControl::State().timeScale = value;
}
float Time::maximumDeltaTime() {
  return TimeControl::State().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float value) {
  if (!(value > 0.0f)) return;
  TimeControl::State().maximumDeltaTime = value;
}
bool Time::inFixedTimeStep() {
  return TimeControl::State().inFixedTimeStep;
}

void Time::ResetClocks() {
  // Also zeroes frameCount, so the next BeginFrame seeds the smoothed delta afresh.
  TimeControl::State() = TimeState{};
}

}  // namespace QuarnEngine
