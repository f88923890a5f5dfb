// InputSource: the seam between a platform's raw input (a window's events, a script for tests)
// and the engine's input state, and InputSnapshot, the raw state a source reports each frame.
#pragma once

#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace QuarnEngine {

// One finger currently on the screen. Fingers missing from the next snapshot have ended;
// a finger listed in `canceledTouches` instead ended by cancellation.
struct RawTouch {
  int fingerId = 0;
  Vector2 position;  // screen pixels, origin bottom left
};

// What is held down right now. The engine derives "pressed this frame", "released this frame",
// touch phases and deltas by comparing with the previous snapshot, so a source reports levels,
// never edges. A press and release between two polls is therefore not seen.
struct InputSnapshot {
  Vector2 mousePosition;      // screen pixels, origin bottom left
  bool mouseButtons[7] = {};  // 0 left, 1 right, 2 middle, 3.. extra buttons
  Vector2 mouseScrollDelta;   // scroll this frame
  bool mousePresent = true;
  std::vector<KeyCode> keysHeld;     // keyboard keys held (no mouse codes)
  std::vector<RawTouch> touches;     // fingers down, in the order the platform reports them
  std::vector<int> canceledTouches;  // fingers taken away by the system this frame
};

// Implemented by the platform layer (a windowed program's event pump, the scripted source for
// tests). Poll is called once per frame, at the start of the frame's input phase, on the main
// thread. It fills `state` (given cleared, mouse position and buttons carried over from the
// previous poll so that sources reporting changes only can leave them).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(InputSnapshot& state) = 0;
};

}  // namespace QuarnEngine
