// Touch: one finger on the screen as the polling API reports it (Input::GetTouch), and its phase.
#pragma once

#include "engine/math/Vector2.h"

namespace QuarnEngine {

// Began: first frame of the contact; Moved: it moved since the last frame; Stationary: it did
// not; Ended: lifted (reported for one frame); Canceled: the system took the touch away.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };

// A value copied out of the frame's state; positions are screen pixels, origin bottom left.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;
  // Movement since the previous frame (zero in the Began frame).
  Vector2 deltaPosition;
  // Seconds since the touch last changed.
  float deltaTime = 0.0f;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
  TouchType type = TouchType::Direct;
  float pressure = 1.0f;
  float maximumPossiblePressure = 1.0f;
  float radius = 0.0f;
};

}  // namespace QuarnEngine
