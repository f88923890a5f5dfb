// Small value types of the tween library: loop kinds, update timings, rotation modes and the
// callback type.
#pragma once

#include <functional>

namespace QuarnEngine {

// How a tween with several loops runs its next loop.
enum class LoopType {
  Restart,      // from the start value again
  Yoyo,         // backwards on every second loop (forth and back)
  Incremental,  // continues from where the last loop ended (each loop adds the change again);
                // a sequence treats it as Restart
};

// Which part of the frame drives a tween.
enum class UpdateType {
  Normal,  // once per frame, after Update and routines, with the frame's delta
  Fixed,   // in each physics step, with the fixed delta
  Manual,  // only through Tweens::ManualUpdate
};

// How a rotation tween given Euler angles turns.
enum class RotateMode {
  Fast,           // the shortest way to the end rotation (never more than 360 degrees)
  FastBeyond360,  // Euler angles interpolated as given: turns past 360 degrees as needed
  WorldAxisAdd,   // adds the given angles about the world axes to the start rotation
  LocalAxisAdd,   // adds the given angles about the object's own axes to the start rotation
};

using TweenCallback = std::function<void()>;

}  // namespace QuarnEngine
