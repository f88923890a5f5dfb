// Input: the polling input API (touches, mouse buttons and position, pointer axes, keys), updated
// once per frame in the engine's input phase from the installed InputSource.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

// All state belongs to the main thread and describes the current frame: "Down"/"Up" answers
// are true for the whole frame in which the change was polled (Update, FixedUpdate and
// LateUpdate of that frame alike). Without a source everything is released and at rest.
// Engine::Reset drops the source and the state.
class Input {
 public:
  // ---- Source ----
  // Installs the source polled at the start of every frame (null: none). The state of the
  // previous source is kept until the next poll, where changes show up as releases.
  static void SetSource(std::shared_ptr<InputSource> source);
  static const std::shared_ptr<InputSource>& source();

  // ---- Touches ----
  // Fingers on the screen this frame, ended and canceled ones included for the frame they end.
  // With multi-touch off only the first finger of the source is reported.
  static int touchCount();
  // Throws System::ArgumentOutOfRangeException ("Index out of bounds.") outside 0..touchCount-1.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool value);
  static bool touchSupported();

  // ---- Mouse ----
  // Buttons 0 left, 1 right, 2 middle; other values answer false.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels, origin bottom left, z = 0.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent();

  // ---- Keys ----
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Some key or mouse button held / pressed this frame.
  static bool anyKey();
  static bool anyKeyDown();

  // ---- Axes ----
  // "Mouse X" / "Mouse Y": pointer movement since the last frame in pixels times the axis
  // sensitivity (default 0.1); "Mouse ScrollWheel": vertical scroll times the sensitivity.
  // Another name throws System::ArgumentException ("Input Axis <name> is not setup.").
  static float GetAxis(std::string_view axisName);
  // The same without smoothing; the pointer axes are never smoothed, so both agree.
  static float GetAxisRaw(std::string_view axisName);
  static float mouseAxisSensitivity();
  static void SetMouseAxisSensitivity(float value);

  // ---- Engine use ----
  // Polls the source and recomputes the frame state. The engine's input phase calls it once per
  // frame; tests that drive the state by hand may call it directly.
  static void UpdateFrame();
  static void ResetState();
};

}  // namespace QuarnEngine
